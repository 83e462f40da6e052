#include "engine/render/ActorDrawing.h"
#include "core/math/Matrix.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/effects/Emitter.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/StaticMeshDrawLink.h"
#include "platform/ImageSection.h"

// Its storage is on the engine heap, which a memory image restores.
ENGINE_IMAGE_DATA TArray<FDeferredActorDraw> GDeferredActorDraws;

namespace
{
	constexpr BYTE DT_Mesh = 2;
	constexpr BYTE DT_StaticMesh = 8;
	constexpr BYTE DT_ParticleSystem = 10;
	constexpr INT SCRATCH_CHUNK_BYTES = 32768;

	// Whether the attachment T of a bone is drawn in Node's view: shown,
	// attached when it must be, and not hidden from the viewer by its
	// owners. Its bone name is left out of the test.
	bool IsAttachmentVisible(FLevelSceneNode* Node, AActor* T)
	{
		const FName Bone = T->AttachmentBone;
		T->AttachmentBone = FName();
		const bool Visible = !(T->ActorFlags2 & AActor::bHidden) && (!(T->ActorFlags2 & AActor::bOnlyDrawIfAttached) || T->Base) &&
			!Node->IsHiddenByOwnership(T, true);
		T->AttachmentBone = Bone;
		return Visible;
	}

	// Places and draws the actors on the bones of A's skeletal mesh: mesh
	// and static-mesh attachments wait for the end of the level draw,
	// others are drawn now.
	void RenderBoneAttachments(AActor* A, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
	{
		for (INT i = 0; i < A->Attached.Num; i++)
		{
			AActor* T = A->Attached[i];
			if (!T || T->IsPendingDelete() || T->AttachmentBone == FName())
				continue;
			const bool Visible = IsAttachmentVisible(Node, T);
			T->RenderStamps = A->RenderStamps;
			if (!Visible || !MeshLink->PlaceAttachment(A->GetMeshObject(), A, T))
				continue;
			if (T->DrawType == DT_StaticMesh || T->DrawType == DT_Mesh)
			{
				GDeferredActorDraws.AddItem(FDeferredActorDraw{GetCurrentRenderInfo(T), Node, Lights});
				T->MarkRenderDataDirty();
			}
			else
			{
				T->MarkRenderDataDirty();
				RenderActor(GetCurrentRenderInfo(T), Node, Lights, RI);
			}
		}
	}
} // namespace

FActorRenderInfo* GetCurrentRenderInfo(AActor* Actor)
{
	FActorRenderInfo* Info = Actor->GetRenderInfo();
	if (Info->IsStale())
		Actor->UpdateRenderData();
	return Info;
}

FMemStack& GetRenderScratchStack()
{
	// Its chunks are on the engine heap, which a memory image restores.
	ENGINE_IMAGE_DATA static FMemStack Stack;
	if (Stack.DefaultChunkSize == 0)
		Stack.Init(SCRATCH_CHUNK_BYTES);
	return Stack;
}

void RenderActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
{
	AActor* A = Info ? Info->Actor : nullptr;
	if (!A || !Node || !RI)
		return;
	if (A->Level)
		A->LastRenderedTime = A->Level->TimeSeconds;

	if (A->ActorFlags5 & AActor::bStaticMeshGroup)
	{
		if (!ClientLink->SuppressesStaticMeshGroups(Node->Viewport))
			StaticMeshDrawLink->DrawStaticMeshGroup(Info, Node, Lights, RI);
		return;
	}
	if (A->DrawType == DT_StaticMesh && A->StaticMesh)
	{
		StaticMeshDrawLink->DrawStaticMeshActor(Info, Node, Lights, RI);
		return;
	}
	if (A->DrawType == DT_Mesh && A->Mesh)
	{
		// A mirrored transform in an unmirrored view, or the other way
		// round, turns the faces' winding.
		RI->SetCullMode(Info->LocalToWorld.Determinant() * Node->Determinant < 0.f ? CM_CounterClockwise : CM_Clockwise);
		if (UMeshInstance* Instance = Cast<UMeshInstance>(MeshLink->GetInstance(A->GetMeshObject(), A)))
			Instance->Render(Info, Node, Lights, RI);
		if (MeshLink->IsSkeletalMesh(A->GetMeshObject()))
			RenderBoneAttachments(A, Node, Lights, RI);
		return;
	}
	if (A->DrawType == DT_ParticleSystem)
		if (AEmitter* Emitter = Cast<AEmitter>(A))
			Emitter->RenderEmitters(Info, Node, Lights, RI, 0);
}
