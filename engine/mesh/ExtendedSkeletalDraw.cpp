// The drawing of extended skeletal meshes: the host skinned with a palette
// made from its pose, then its attachments, those built on the host's
// skeleton skinned with the same palette in the host's transform.
#include "core/math/Coords.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "platform/ImageSection.h"

#include <cmath>
#include <cstring>

ENGINE_IMAGE_DATA FExtendedDrawState GExtendedDraw;

void ForgetExtendedDrawState()
{
	new (&GExtendedDraw) FExtendedDrawState();
}

namespace
{
	// Room left when the palette or the material flags must grow.
	constexpr INT GrowthSlack = 8;
	// The view modes in which extended meshes are lit, and the one lit
	// only with the viewer's further view value.
	constexpr INT LitViewModes[] = {5, 7, 8, 30};
	constexpr INT ValueLitViewMode = 16;
	constexpr INT TintViewMode = 7;

	// A colour as the render interface takes it: red in the low byte.
	constexpr DWORD PackColour(DWORD R, DWORD G, DWORD B, DWORD A) { return R | G << 8 | B << 16 | A << 24; }
	constexpr DWORD TintAmbient = PackColour(128, 255, 128, 255);
	constexpr DWORD UnlitAmbient = PackColour(127, 127, 127, 255);

	template<class T> void SetCount(TArray<T>& A, INT N)
	{
		if (A.Max < N)
			A.Reserve(N + GrowthSlack);
		if (A.Num < N)
			A.AddZeroed(N - A.Num);
		else if (A.Num > N)
			A.Remove(N, A.Num - N);
	}

	bool Gone(AActor* A) { return !A || A->IsPendingDelete(); }

	bool SkipsChunks(FSceneNode* Node) { return !Node || ClientLink->SkipsSkeletalMeshes(Node->Viewport); }

	APlayerController* Viewer(FSceneNode* Node)
	{
		return Node && Node->Viewport ? Cast<APlayerController>(ClientLink->GetViewportActor(Node->Viewport)) : nullptr;
	}

	// The actor whose no-dynamic-lights switch counts: up the base chain
	// while the actor is lit as its base.
	AActor* LightingRoot(AActor* A)
	{
		// A chain that comes back on itself ends the walk.
		for (INT Steps = 0; A && (A->ActorFlags1 & AActor::bLightAsBase) && A->Base && Steps < 64; Steps++)
			A = A->Base;
		return A;
	}

	bool LitView(APlayerController* V)
	{
		if (!V)
			return false;
		for (INT Mode : LitViewModes)
			if (V->RendMap == Mode)
				return true;
		return V->RendMap == ValueLitViewMode && V->ViewMisc4 != 0;
	}
}

FLOAT ExtendedDrawBrightness(const AActor* LightActor)
{
	if (!LightActor)
		return 0.3f;
	const FColor& C = LightActor->LightingColor;
	const FLOAT Y = (0.299f * C.R + 0.587f * C.G + 0.114f * C.B) / 255.f;
	const FLOAT S = std::sqrt(std::sqrt(Y));
	return S < 0.3f ? 0.3f : S > 1.f ? 1.f
									 : S;
}

bool SetupExtendedDraw(USkeletalMeshInstance* Instance, FExtendedAttachment* Record, FExtendedDrawContext& Context)
{
	FExtendedDrawState& D = GExtendedDraw;
	AActor* Owner = D.RenderInfo ? D.RenderInfo->Actor : nullptr;
	if (!Instance)
		return false;
	if (Gone(Owner))
	{
		Instance->Actor = nullptr;
		return false;
	}
	Context.LightActor = Owner;
	if ((Owner->ActorFlags1 & AActor::bUseLightingPartner) && !Gone(Owner->LightingPartner))
		Context.LightActor = Owner->LightingPartner;
	Context.Actor = Owner;
	Context.Mesh = Cast<USkeletalMesh>(Instance->GetMesh());
	Context.Instance = Instance;
	Context.MeshToWorld = Instance->GetMeshToWorld();
	USkeletalMesh* M = Context.Mesh;
	if (!M)
		return false;

	INT Result = 0;
	if (!D.bDrawingAttachments)
	{
		Instance->UpdatePose(Owner, D.SceneNode, nullptr, 0, &Result, 0, &Context.MeshToWorld);
		if (!SkipsChunks(D.SceneNode) && !Record && M->LodLevels.Num > 0 && M->LodLevels[0].Chunks.Num > 0)
		{
			if (D.RI)
				D.RI->SetTransform(TT_WorldIntoView, Context.MeshToWorld);
			BuildSkinningPalette(M, Instance, nullptr);
		}
	}

	if (Context.MaterialEnabled.Num < M->MaterialList.Num)
		SetCount(Context.MaterialEnabled, M->MaterialList.Num);
	for (INT i = 0; i < M->MaterialList.Num; i++)
		Context.MaterialEnabled[i] = 1;

	TArray<FMatrix>& Palette = D.BonePalette;
	if (D.bDrawingAttachments)
	{
		// The host's bone i drives the attachment's bone i; bones past the
		// host's get zero matrices.
		Instance->UpdatePose(Owner, D.SceneNode, nullptr, 0, &Result, 3, &Context.MeshToWorld);
		const INT N = M->SkeletonBones.Num;
		if (N != Palette.Num)
		{
			const TArray<FMatrix> Old(Palette);
			const INT Keep = Old.Num < N ? Old.Num : N;
			SetCount(Palette, N);
			for (INT i = 0; i < N; i++)
				if (i < Keep)
					Palette[i] = Old[i];
				else
					std::memset((void*)&Palette[i], 0, sizeof(FMatrix));
		}
	}
	else
	{
		const INT N = Instance->CachedPose.Num;
		SetCount(Palette, N);
		for (INT i = 0; i < N; i++)
			WriteSkinningMatrix(Palette[i], Instance->CachedPose[i], i < M->RefBasesInverse.Num ? M->RefBasesInverse[i] : FCoords(), M->VertexScale);
	}
	return true;
}

void DrawExtendedChunks(USkeletalMeshInstance* Instance, FExtendedAttachment* Record, FExtendedDrawContext& Context)
{
	(void)Record;
	FExtendedDrawState& D = GExtendedDraw;
	FRenderInterface* RI = D.RI;
	USkeletalMesh* M = Context.Mesh;
	AActor* A = Context.Actor;
	if (!RI || !M || !A || !Instance)
		return;
	if (!D.bDrawingAttachments)
		RI->SetTransform(TT_WorldIntoView, Context.MeshToWorld);

	APlayerController* V = Viewer(D.SceneNode);
	const BYTE* AmbientBytes = D.RenderInfo ? D.RenderInfo->AmbientColorBytes : nullptr;
	INT LightsSet = 0;
	if (A->bTintedDraw && V && V->bTintView)
	{
		RI->SetLighting(1, 0, 0, 0);
		RI->SetAmbientColor(TintAmbient);
	}
	else if ((LightingRoot(A)->ActorFlags2 & AActor::bNoDynamicLight) || !LitView(V))
	{
		RI->SetLighting(0, 0, 1, 0);
		RI->SetAmbientColor(UnlitAmbient);
	}
	else
	{
		RI->SetLighting(1, 0, 1, 0);
		// Kept for the lights: this render interface's lights take no
		// scale of their own.
		D.LightScale = ExtendedDrawBrightness(Context.LightActor);
		RI->SetAmbientColor(AmbientBytes ? PackColour(AmbientBytes[0] >> 1, AmbientBytes[1] >> 1, AmbientBytes[2] >> 1, AmbientBytes[3] >> 1) : 0);
		for (FLightSetNode* L = D.LightList; L; L = L->Next)
			RI->SetLights(LightsSet++, L->Light);
	}

	if (!SkipsChunks(D.SceneNode) && M->LodLevels.Num > 0)
	{
		const FSkeletalMeshLOD& Lod = M->LodLevels[0];
		// The lists are taken by chunk index: a mesh without one per chunk
		// draws no chunk.
		const bool HasLists = M->HasSkinBatches();
		for (INT i = 0; i < Lod.Chunks.Num; i++)
		{
			const FSkeletalLODChunk& Chunk = Lod.Chunks[i];
			if (Chunk.TriangleCount == 0)
				continue;
			// A slot past the pair list takes its last entry; a chunk with
			// no entry, or one naming a material past the mesh's list, or
			// without a material, is not drawn.
			const INT Slot = Chunk.BatchKey < M->PairList.Num ? Chunk.BatchKey : M->PairList.Num - 1;
			if (Slot < 0)
				continue;
			const INT T = M->PairList[Slot].Second;
			if (T < 0 || T >= M->MaterialList.Num || T >= Context.MaterialEnabled.Num || !HasLists)
				continue;
			if (Context.MaterialEnabled[T])
			{
				UMaterial* Material = Instance->GetMaterial(T, A);
				if (!Material)
					continue;
				RI->SetMaterial(Material);
			}
			RI->SetLighting(1, 1, 0, 0);
			RI->DrawSkinnedBatch(M->SkinBatchLists[i], D.BonePalette);
		}
	}
	for (INT k = 0; k < LightsSet; k++)
		RI->SetLights(k, nullptr);
}

void UExtendedSkeletalMeshInstance::Render(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI)
{
	FExtendedDrawState& D = GExtendedDraw;
	D.SceneNode = SceneNode;
	D.LightList = Lights;
	D.RenderInfo = RenderInfo;
	D.RI = RI;
	D.bDrawingAttachments = 0;
	if (RI && SetupExtendedDraw(this, nullptr, D.HostContext))
	{
		DrawExtendedChunks(this, nullptr, D.HostContext);
		AActor* Host = RenderInfo->Actor;
		D.bDrawingAttachments = 1;
		for (INT i = 0; i < ExtendedAttachments.Num; i++)
		{
			FExtendedAttachment& Record = ExtendedAttachments[i];
			AActor* Attached = Record.AttachedActor;
			UMesh* AttachedMesh = Gone(Attached) ? nullptr : Cast<UMesh>(Attached->Mesh);
			if (!AttachedMesh || !AttachedMesh->IsExtendedSkeletalMesh())
				continue;
			Attached->Location = Host->Location;
			auto* AttachedInstance = Cast<USkeletalMeshInstance>(AttachedMesh->GetInstance(Attached));
			if (AttachedInstance && SetupExtendedDraw(AttachedInstance, &Record, D.AttachContext))
				DrawExtendedChunks(AttachedInstance, &Record, D.AttachContext);
		}
		D.bDrawingAttachments = 0;
		FLevelSceneNode* Level = SceneNode ? SceneNode->AsLevelSceneNode() : nullptr;
		for (INT i = 0; i < ExtendedAttachments.Num && Level; i++)
		{
			AActor* Attached = ExtendedAttachments[i].AttachedActor;
			UMesh* AttachedMesh = Gone(Attached) ? nullptr : Cast<UMesh>(Attached->Mesh);
			if (AttachedMesh && !AttachedMesh->IsExtendedSkeletalMesh())
				RenderActor(GetCurrentRenderInfo(Attached), Level, Lights, RI);
		}
	}
	if (RI)
		RI->SetTransform(TT_ViewRestored, IdentityMatrix);
}
