/*
 * Draws a static-mesh group in layers: the recorded group lists first, then the visible members
 * with soft-clip sections if the group's box crosses the enlarged clip planes. In the special view
 * the lists are left out and each visible member goes through DrawStaticMeshActor instead. The
 * index builder is a separate path that sorts the members' sections by material into two flat
 * arrays. Both paths take materials from StaticMeshSectionMaterial and split them by
 * RequiresSorting, so they agree on which sections are deferred.
 */
#include "engine/render/StaticMeshGroupDraw.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/ClipPlanes.h"
#include "engine/render/Material.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/StaticMeshDraw.h"
#include "platform/graphics/GfxStates.h"

#include <cmath>

namespace
{
	const FMatrix Identity(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f);
	// Used for the crossing tests only; the planes a member is clipped against are built with a
	// scale of 1.
	constexpr FLOAT GuardBandCornerScale = 8.3f;
	// Member numbers are stored plus one in a single byte: 254 becomes 255, the largest that fits.
	constexpr INT MaxIndexedMember = 254;
	constexpr INT IndexGrowth = 8;

	// The offset sits in the last row, so in a product this matrix goes on the left to be applied
	// first.
	FMatrix Translation(const FVector& V) { return FMatrix(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, V.X, V.Y, V.Z, 1.f); }

	void CallGroupList(FRenderInterface* RI, INT Offset)
	{
		// The sign is tested before the cast, since a negative offset would turn into a huge
		// unsigned one. A list that fails the test is passed over silently.
		if (Offset > 0 && (Offset & 3) == 0 && CachedDisplayLists->HoldsList((DWORD)Offset))
		{
			RI->SetCachedListOffset((DWORD)Offset);
			RI->CallCachedList();
		}
	}

	// A member near the guard band: its sorted sections (which the group's
	// lists leave out) drawn on their own, through the software clipper
	// against the screen's edges when its box crosses the band (the
	// graphics engine would draw them wrongly there), from their lists
	// when it does not but the member has lights.
	void DrawCrossingMember(AActor* Member, FActorRenderInfo* Info, FLevelSceneNode* Node, FRenderInterface* RI)
	{
		UStaticMesh* M = Cast<UStaticMesh>((UObject*)Member->StaticMesh);
		const FMatrix L2W = Info->LocalToWorld;
		FLocalClipPlanes Planes;
		// The planes are built in the member's own space, so the mesh's box can be tested without
		// being transformed.
		BuildLocalClipPlanes(Planes, *Node, L2W, L2W.Inverse(), GuardBandCornerScale);
		const bool Crosses = BoxCrossesClipPlanes(Planes, M->BoundingBox);
		if (!Crosses && !Info->Lights)
			return;
		// The band planes are overwritten here, which is why Crosses is worked out first.
		BuildLocalClipPlanes(Planes, *Node, L2W, L2W.Inverse(), 1.f);
		RI->SetClipPlanes(Planes.Planes, Planes.Count);
		const FMatrix Scale = StaticMeshPositionScale(M);
		// A mirrored member in an unmirrored view gives a negative product and mode 1; when both
		// are mirrored the signs cancel and the mode is 0 again.
		RI->SetCullMode(L2W.Determinant() * Node->Determinant < 0.f ? 1 : 0);
		const bool All = (M->UseSoftClipperWord & UStaticMesh::UseSoftClipper) != 0;
		bool Deferred = false;
		// This pass draws nothing: it commits the state of the unsorted materials and finds out
		// whether a sorted one exists.
		for (INT i = 0; i < M->Sections.Num; i++)
		{
			const FMeshSection& S = M->Sections[i];
			if (!S.PrimitiveCount || !(S.SoftClip || All))
				continue;
			UMaterial* Material = StaticMeshSectionMaterial(Member, M, i);
			if (Material && Material->RequiresSorting())
				Deferred = true;
			else
			{
				RI->SetMaterial(Material);
				RI->CommitRenderState(-1);
			}
		}
		if (!Deferred && !Info->Lights)
			return;
		// Recorded positions are scaled to mesh units first, then placed in the world.
		const FMatrix Transform = Scale * L2W;
		for (INT i = 0; i < M->Sections.Num; i++)
		{
			const FMeshSection& S = M->Sections[i];
			if (!S.PrimitiveCount || !(S.SoftClip || All))
				continue;
			UMaterial* Material = StaticMeshSectionMaterial(Member, M, i);
			if (!Material || !Material->RequiresSorting())
				continue;
			if (!Crosses)
			{
				const DWORD List = StaticMeshSectionList(Member, M, i);
				if (!List)
					continue;
				RI->SetMaterial(Material);
				RI->SetCachedListOffset(List);
				RI->SetTransform(9, Transform);
				RI->CallCachedList();
				continue;
			}
			// The clipper reads the recorded vertices (16-bit positions of
			// L / 32767 units each) and draws in the member's own space.
			FClippedStaticMesh Geometry;
			if (!StaticMeshClipGeometry(Member, M, i, Geometry))
				continue;
			// M[0][0] is L, five times the half diagonal. For a half diagonal of 100, L is 500 and
			// one recorded step is about 0.0153 units.
			Geometry.PositionScale = Scale.M[0][0] / 32767.f;
			RI->SetMaterial(Material);
			RI->CommitRenderState(0);
			// Only the member's matrix is set, because PositionScale already carries the scale;
			// Transform would apply it twice.
			RI->SetTransform(9, L2W);
			RI->DrawClippedStaticMesh(Geometry);
		}
	}
}

bool BoxCrossesClipPlanes(const FLocalClipPlanes& Planes, const FBox& Box)
{
	if (!Box.IsValid || Planes.Count == 0)
		return false;
	const FVector C = (Box.Min + Box.Max) * 0.5f;
	const FVector E = Box.Max - C;
	bool Crossing = false;
	for (INT i = 0; i < Planes.Count; i++)
	{
		const FPlane& P = Planes.Planes[i];
		const FLOAT D = C.X * P.X + C.Y * P.Y + C.Z * P.Z - P.W;
		// R is the box's reach along the plane's normal. For the plane X = 10 and a box centred at
		// 8 with half width 3, D is -2 and R is 3, so D + R = 1 and the box crosses.
		const FLOAT R = std::fabs(P.X) * E.X + std::fabs(P.Y) * E.Y + std::fabs(P.Z) * E.Z;
		// One plane with the whole box outside settles the answer, even after an earlier crossing,
		// so the loop can't stop at the first crossing.
		if (D - R > 0.f)
			return false;
		if (D + R > 0.f)
			Crossing = true;
	}
	return Crossing;
}

void DrawStaticMeshGroup(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
{
	AStaticMeshGroup* G = Info ? Cast<AStaticMeshGroup>(Info->Actor) : nullptr;
	if (!G || !Node || !RI)
		return;
	RI->SetCachedGeometryTexCoords(1);
	RI->SetZoneFogRange(0.f, 0.f);
	RI->SetLighting(0, 1, 0, 0);
	// Full material colours, the ambient one following the vertices'
	// colours where a member's vertices carry them.
	PlatformGfxColour(0xFFFFFFFF);
	PlatformGfxColourMaterial(GFX_AMBIENT);
	RI->PushState();
	const FVector Centre = (Info->Bounds.Min + Info->Bounds.Max) * 0.5f;
	RI->SetTransform(1, Translation(Centre) * Node->WorldToCamera);
	const bool Special = ClientLink->GetViewportSpecialView(Node->Viewport) != 0;
	if (!Special)
	{
		// A mirrored view reverses the winding of every triangle, so the cull modes of the first
		// two lists swap with the sign of the determinant.
		const bool Front = Node->Determinant > 0.f;
		RI->SetCullMode(Front ? 0 : 1);
		CallGroupList(RI, G->GroupListA);
		RI->SetCullMode(Front ? 1 : 0);
		CallGroupList(RI, G->GroupListB);
		RI->SetCullMode(2);
		CallGroupList(RI, G->GroupListTwoSided);
		RI->ResetRenderState();
	}
	RI->PopState();

	FLocalClipPlanes Band;
	// Identity matrices leave the planes in world space, where the group's bounds are.
	BuildLocalClipPlanes(Band, *Node, Identity, Identity, GuardBandCornerScale);
	RI->SetClipPlanes(Band.Planes, Band.Count);
	if (BoxCrossesClipPlanes(Band, Info->Bounds))
		for (INT i = 0; i < G->Members.Num; i++)
		{
			AActor* Member = Cast<AActor>((UObject*)G->Members[i]);
			UStaticMesh* M = Member ? Cast<UStaticMesh>((UObject*)Member->StaticMesh) : nullptr;
			// The mask of 32 bits is indexed with i & 31, which keeps the shift in range.
			if (!M || !(G->VisibleMembers & (1u << (i & 31))) || !(M->HasSoftClipSections || (M->UseSoftClipperWord & UStaticMesh::UseSoftClipper)))
				continue;
			if (FActorRenderInfo* MemberInfo = GetCurrentRenderInfo(Member))
				DrawCrossingMember(Member, MemberInfo, Node, RI);
		}
	if (Special)
		for (INT i = 0; i < G->Members.Num; i++)
		{
			AActor* Member = Cast<AActor>((UObject*)G->Members[i]);
			if (Member && (G->VisibleMembers & (1u << (i & 31))))
				if (FActorRenderInfo* MemberInfo = GetCurrentRenderInfo(Member))
					DrawStaticMeshActor(MemberInfo, Node, Lights, RI);
		}
	// Set after the member draws, because DrawStaticMeshActor leaves transform 10 at identity.
	RI->SetTransform(10, Info->LocalToWorld);
	RI->SetCachedGeometryTexCoords(0);
}

void AddGroupMaterialEntry(UMaterial* Material, INT Member, INT Section, INT Lod, TArray<INT>& Index)
{
	// A section with no material anywhere has no run (a 0 word ends one).
	if (!Material)
		return;
	// Level 1, member 2, section 3 gives 0x01030003. Adding one to the member keeps the word of
	// level 0, member 0, section 0 from being 0, which would end the run.
	const INT Word = (INT)(((DWORD)Lod << 24) | ((DWORD)(Member + 1) << 16) | ((DWORD)Section & 0xFFFF));
	// Objects live in engine memory: their 32-bit address is the word.
	const INT MaterialWord = (INT)(DWORD)(uintptr_t)Material;
	INT Run = -1;
	for (INT i = 0; i < Index.Num;)
	{
		// Only the first word of a run is compared; the steps below skip its entries and closing
		// 0, so an entry that happens to equal the address is not taken for a material.
		if (Index[i] == MaterialWord)
		{
			Run = i;
			break;
		}
		i++;
		while (i < Index.Num && Index[i] != 0)
			i++;
		i++;
	}
	const auto Reserve = [&](INT Needed) {
		if (Index.Max < Needed)
			Index.Reserve(Needed + IndexGrowth);
	};
	if (Run < 0)
	{
		// Room for the material, its first entry and the 0. With 10 words in a full array, 13 are
		// needed and 21 reserved.
		Reserve(Index.Num + 3);
		Run = Index.Num;
		Index.AddItem(MaterialWord);
		Index.AddItem(0);
	}
	Reserve(Index.Num + 1);
	// The entry goes right behind the material word, turning M, 0 into M, Word, 0. Later runs move
	// up by one, so positions kept from before the call no longer hold.
	Index.Insert(Run + 1, 1);
	Index[Run + 1] = Word;
}

void BuildGroupMaterialIndex(AStaticMeshGroup* G)
{
	if (!G)
		return;
	G->OpaqueMaterialIndex.Empty();
	G->SortedMaterialIndex.Empty();
	for (INT i = 0; i < G->Members.Num && i <= MaxIndexedMember; i++)
	{
		AActor* Member = Cast<AActor>((UObject*)G->Members[i]);
		UStaticMesh* M0 = Member ? Cast<UStaticMesh>((UObject*)Member->StaticMesh) : nullptr;
		if (!M0)
			continue;
		// With two lower levels the order is 2, 1, 0. As each entry goes to the front of its run,
		// a member's level 0 entries end up ahead of its others.
		for (INT d = M0->StaticMeshLods.Num; d >= 0; d--)
		{
			UStaticMesh* Md = d == 0 ? M0 : M0->StaticMeshLods[d - 1].StaticMesh;
			if (!Md)
				continue;
			for (INT k = 0; k < Md->Sections.Num; k++)
			{
				UMaterial* Material = StaticMeshSectionMaterial(Member, Md, k);
				// A null material takes the opaque branch and is dropped by AddGroupMaterialEntry.
				AddGroupMaterialEntry(Material, i, k, d, Material && Material->RequiresSorting() ? G->SortedMaterialIndex : G->OpaqueMaterialIndex);
			}
		}
	}
	G->GroupFlags |= 1;
}
