#include "engine/render/StaticMeshDraw.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/Material.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/StaticMeshGroupDraw.h"
#include "engine/render/StaticMeshDrawLink.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxStates.h"

#include <cmath>

namespace
{
	const FMatrix Identity(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f);

	UStaticMeshInstance* LitInstanceOf(AActor* A)
	{
		return A->CachedDisplayList ? Cast<UStaticMeshInstance>((UObject*)A->CachedDisplayList) : nullptr;
	}

	const FStaticMeshInstanceCacheRecord* LitRecordOf(AActor* A)
	{
		UStaticMeshInstance* I = LitInstanceOf(A);
		return I ? (const FStaticMeshInstanceCacheRecord*)I->CacheRecord : nullptr;
	}

	bool RequiresSorting(UMaterial* M) { return M && M->RequiresSorting(); }

	// The actor's own recorded list, when it draws from one.
	DWORD ActorList(FActorRenderInfo* Info)
	{
		const DWORD Offset = Info->CachedListOffset;
		return Offset && (Info->Actor->ActorFlags3 & AActor::bCacheStaticMesh) && CachedDisplayLists->HoldsList(Offset) ? Offset : 0;
	}

	struct FSectionDraw
	{
		FActorRenderInfo* Info;
		AActor* A;
		UStaticMesh* M;
		FRenderInterface* RI;
		FMatrix Transform;
		bool CachedList;

		// The skip rule: an actor drawn from its own list draws here only
		// the sections that need clipping, unless the mesh clips them all.
		bool Skipped(INT i) const
		{
			const FMeshSection& S = M->Sections[i];
			return S.PrimitiveCount == 0 || (CachedList && !S.SoftClip && !(M->UseSoftClipperWord & UStaticMesh::UseSoftClipper));
		}
		void Draw(INT i, UMaterial* Material, bool WithTransform) const
		{
			const DWORD List = StaticMeshSectionList(A, M, i);
			if (!List)
				return;
			if (WithTransform)
				RI->SetTransform(9, Transform);
			RI->SetCachedListOffset(List);
			RI->SetMaterial(Material);
			// A section's list holds its draw alone and binds no texture: the
			// material's is bound first (else the section shows whatever the
			// draw before it bound, a particle's glow say). A section with no
			// material at all is drawn untextured.
			if (Material)
				RI->CommitRenderState(0);
			else
				RI->SetTexturing(0);
			RI->CallCachedList();
			if (!Material)
				RI->SetTexturing(1);
		}
		// Every section in order (the special view).
		void Sections() const
		{
			for (INT i = 0; i < M->Sections.Num; i++)
				if (!Skipped(i))
					Draw(i, StaticMeshSectionMaterial(A, M, i), false);
		}
		// The sections that need no sorting, then those that do; Each sets
		// the transform before every section, and an actor drawn from its
		// own list draws only the deferred ones.
		void TwoPasses(bool Each) const
		{
			bool Deferred = false;
			for (INT i = 0; i < M->Sections.Num; i++)
			{
				if (Skipped(i))
					continue;
				UMaterial* Material = StaticMeshSectionMaterial(A, M, i);
				if (RequiresSorting(Material))
				{
					Deferred = true;
					continue;
				}
				if (!(Each && CachedList))
					Draw(i, Material, Each);
			}
			if (!Deferred)
				return;
			for (INT i = 0; i < M->Sections.Num; i++)
			{
				if (Skipped(i))
					continue;
				UMaterial* Material = StaticMeshSectionMaterial(A, M, i);
				if (RequiresSorting(Material))
					Draw(i, Material, true);
			}
		}
		// One section at a time, each with its transform.
		void Each() const
		{
			for (INT i = 0; i < M->Sections.Num; i++)
				if (!Skipped(i) && !CachedList)
					Draw(i, StaticMeshSectionMaterial(A, M, i), true);
		}
	};

	class FStaticMeshDrawing : public FStaticMeshDrawLink
	{
	public:
		void DrawStaticMeshActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI) override
		{
			::DrawStaticMeshActor(Info, Node, Lights, RI);
		}
		void DrawStaticMeshGroup(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI) override
		{
			::DrawStaticMeshGroup(Info, Node, Lights, RI);
		}
	};
}

UMaterial* StaticMeshSectionMaterial(AActor* Actor, UStaticMesh* Mesh, INT Section)
{
	if (UMaterial* Skin = Actor->GetSkin(Section))
		return Skin;
	if (Section < Mesh->Materials.Num && Mesh->Materials[Section].Material)
		return Mesh->Materials[Section].Material;
	UMaterial* Defaults = (UMaterial*)UMaterial::GetClassObject()->GetDefaultObject();
	return Defaults ? Defaults->DefaultMaterial : nullptr;
}

DWORD StaticMeshSectionList(AActor* Actor, UStaticMesh* Mesh, INT Section)
{
	DWORD List = 0;
	const FStaticMeshInstanceCacheRecord* Lit = LitRecordOf(Actor);
	if (Lit && Section < Lit->SectionLists.Num)
		List = Lit->SectionLists[Section];
	else if (const auto* Own = (const FStaticMeshSectionCacheRecord*)Mesh->Sections[Section].CacheRecord)
		List = Own->ListOffset;
	const auto* Record = (const FStaticMeshCacheRecord*)Mesh->CacheRecord;
	// Offsets come from a load stream in a replaying boot: a list the
	// loaded cache does not hold, or a mesh whose record was refused, is
	// not called.
	if (!Record || !Record->Valid || !List || (List & 3) || !CachedDisplayLists->HoldsList(List))
		return 0;
	return List;
}

bool StaticMeshClipGeometry(AActor* Actor, UStaticMesh* Mesh, INT Section, FClippedStaticMesh& Out)
{
	const auto* Record = (const FStaticMeshCacheRecord*)Mesh->CacheRecord;
	if (!Record || !Record->Valid || Section < 0 || Section >= Mesh->Sections.Num)
		return false;
	const FMeshSection& S = Mesh->Sections[Section];
	const auto* Own = (const FStaticMeshSectionCacheRecord*)S.CacheRecord;
	FDisplayListBases Bases;
	if (!Own || !S.PrimitiveCount || !CachedDisplayLists->GetBases(Bases))
		return false;
	DWORD VertexType = Record->VertexType;
	INT VertexReference = Record->VertexReference;
	if (const FStaticMeshInstanceCacheRecord* Lit = LitRecordOf(Actor))
	{
		VertexType = Lit->VertexType;
		VertexReference = Lit->VertexReference;
	}
	const bool Colour = VertexType == SMVT_Colour8 || VertexType == SMVT_Colour16;
	if (!Colour && VertexType != SMVT_Normal8 && VertexType != SMVT_Normal16)
		return false;
	const bool WideIndices = VertexType == SMVT_Normal16 || VertexType == SMVT_Colour16;
	// The references come from a load stream in a replaying boot: what
	// they name is read only when it lies wholly in the cache.
	const QWORD VertexBytes = (QWORD)Record->VertexCount * (Colour ? 16u : 14u);
	const QWORD IndexBytes = (QWORD)S.IndexCount() * (WideIndices ? 2u : 1u);
	const DWORD Vertices = Bases.Resolve(VertexReference);
	const DWORD Indices = Bases.Resolve(Own->IndexReference);
	if (!Record->VertexCount || VertexBytes > 0xFFFFFFFFull || !CachedDisplayLists->HoldsGeometry(Vertices, (DWORD)VertexBytes) ||
		!CachedDisplayLists->HoldsGeometry(Indices, (DWORD)IndexBytes))
		return false;
	Out.VertexType = VertexType;
	Out.Vertices = PlatformPtr(Vertices);
	Out.VertexCount = Record->VertexCount > 0x7FFFFFFFu ? 0x7FFFFFFF : (INT)Record->VertexCount;
	Out.Indices = PlatformPtr(Indices);
	Out.PrimitiveType = S.IsStrip ? 1 : 0;
	Out.PrimitiveCount = S.PrimitiveCount;
	return true;
}

FMatrix StaticMeshPositionScale(const UStaticMesh* Mesh)
{
	const FVector H = (Mesh->BoundingBox.Max - Mesh->BoundingBox.Min) * 0.5f;
	const FLOAT L = 5.f * std::sqrt(H.X * H.X + H.Y * H.Y + H.Z * H.Z);
	return FMatrix(L, 0.f, 0.f, 0.f, 0.f, L, 0.f, 0.f, 0.f, 0.f, L, 0.f, 0.f, 0.f, 0.f, 1.f);
}

bool UsesLitInstance(AActor* Actor, FLevelSceneNode* Node)
{
	if (!LitRecordOf(Actor) || (Actor->ActorFlags3 & AActor::bPlainLighting))
		return false;
	APlayerController* Viewer = Node && Node->Viewport ? Cast<APlayerController>(ClientLink->GetViewportActor(Node->Viewport)) : nullptr;
	if (!Viewer)
		return false;
	const INT Mode = Viewer->RendMap;
	const bool LitMode = Mode == 5 || Mode == 7 || Mode == 8 || Mode == 30 || (Mode == 16 && (Viewer->PlayerFlags1 & APlayerController::bInstanceLighting16));
	UStaticMesh* Mesh = Cast<UStaticMesh>((UObject*)Actor->StaticMesh);
	return LitMode && !(Mesh && Mesh->LitInstanceBlock);
}

void DrawStaticMeshActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
{
	(void)Lights;
	AActor* A = Info ? Info->Actor : nullptr;
	UStaticMesh* M = A ? Cast<UStaticMesh>((UObject*)A->StaticMesh) : nullptr;
	if (!M || !RI)
		return;
	if (Info->IsStale())
		A->UpdateRenderData();
	RI->PushState();
	RI->SetCachedGeometryTexCoords(1);
	RI->SetAmbientColor(0xFFFFFFFF);
	PlatformGfxAmbient(0xFFFFFFFF);
	RI->SetLighting(0, 1, 0, 0);
	// Half of full colour on every material component: fragment doubling
	// brings a texture out as it is.
	PlatformGfxColour(0xFF7F7F7F);
	RI->SetCullMode(2);
	const DWORD Own = ActorList(Info);
	const FSectionDraw D{Info, A, M, RI, StaticMeshPositionScale(M) * Info->LocalToWorld, Own != 0};
	const bool Lit = UsesLitInstance(A, Node);
	if (Node && ClientLink->GetViewportSpecialView(Node->Viewport))
	{
		RI->SetTransform(9, D.Transform);
		// An actor without an instance that draws from its own list is not
		// drawn in this view.
		if (Lit)
			D.TwoPasses(false);
		else if (LitRecordOf(A) || !Own)
			D.Sections();
	}
	else
	{
		// Each section's texture transform goes into the actor's own list;
		// a section without a texture leaves that list uncalled.
		bool OwnTextured = Own != 0;
		for (INT i = 0; i < M->Sections.Num && OwnTextured; i++)
			if (M->Sections[i].PrimitiveCount)
				OwnTextured = RI->PatchCachedTextureBlock(StaticMeshSectionMaterial(A, M, i), Own) != 0;
		if (OwnTextured)
		{
			RI->SetTransform(9, D.Transform);
			RI->SetCachedListOffset(Own);
			RI->CallCachedList();
			RI->ResetRenderState();
		}
		if (Lit)
			D.TwoPasses(true);
		else
			D.Each();
	}
	RI->SetTransform(10, Identity);
	RI->SetCachedGeometryTexCoords(0);
	RI->PopState();
}

FStaticMeshDrawLink* GetStaticMeshDrawing()
{
	static FStaticMeshDrawing Drawing;
	return &Drawing;
}
