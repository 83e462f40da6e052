/*
 * Works out what one level draw can see and fills the context's lists of child views, unsorted
 * actors and sorted actors. Setup gives the viewer's own zone the view frustum, WalkBsp and
 * WalkZonePortals pass clipped volumes from zone to zone through portals, and GatherLeafActors
 * tests actors against the volumes of their leaf's zone. Setup must run before WalkBsp, and Finish
 * before the scene stack is released, because nested child draws borrow the outermost draw's leaf
 * lists through GOuterLevelDrawContext. Nodes, entries and volumes come from the scene memory
 * stack and are not freed one by one; only the child scene nodes are engine heap objects. When
 * that stack has no room, the item concerned is left out and the draw goes on.
 */
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ConvexVolume.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/SkyZoneLink.h"
#include "platform/ImageSection.h"

#include <cmath>
#include <cstring>
#include <new>

// The visibility pass of a level draw: the zone filters, the walk down the
// BSP tree to the viewer's leaf, the sky, mirror and portal surfaces on the
// way back up, the zones seen through portals from there, and the actors
// of the leaves seen sorted into the two draw lists.

ENGINE_IMAGE_DATA FLevelDrawContext* GOuterLevelDrawContext = nullptr;

namespace
{
	// Surface flags the walk reads.
	constexpr DWORD PF_Sky = 0x00000080;
	constexpr DWORD PF_TwoSided = 0x00000100;
	constexpr DWORD PF_Portal = 0x04000000;
	constexpr DWORD PF_Mirror = 0x20000000;
	// The viewer's show flags: sky views.
	constexpr DWORD SHOW_Sky = 0x00000004;
	// A viewer this close to a portal's plane sees through it unclipped.
	constexpr FLOAT PORTAL_CLIP_DISTANCE = 1.f;
	// Planes of a portal volume before the far plane.
	constexpr INT PORTAL_MAX_SIDE_PLANES = FCONVEX_MAX_PLANES - 1;
	// The field of view a group's cull distance is given for.
	constexpr FLOAT GROUP_CULL_FOV = 85.f;
	constexpr FLOAT NO_VIEWER_FOV = 85.f;
	// A unit direction shorter than this (squared) is none.
	constexpr FLOAT MIN_DIRECTION_SQUARED = 1e-7f;
	constexpr BYTE DT_None = 0;

	// Positive in front of the plane, negative behind it; a point exactly on the plane gives 0,
	// which the callers count as behind.
	FLOAT PlaneDistance(const FPlane& P, const FVector& V) { return V.X * P.X + V.Y * P.Y + V.Z * P.Z - P.W; }

	// Builds a T in scene stack memory, or returns null when the stack gives none, so callers test
	// the result. No destructor runs: the memory simply goes back with the draw's mark.
	template<class T> T* PushOnScene()
	{
		void* Mem = GetSceneMemStack().PushBytes((INT)sizeof(T), 16);
		return Mem ? new (Mem) T() : nullptr;
	}

	// Makes the actor's render record current; null when it has none.
	FActorRenderInfo* CurrentRenderInfo(AActor* A)
	{
		// The pointer is fetched before the update and returned after it, so this relies on
		// UpdateRenderData refreshing the record in place.
		FActorRenderInfo* Info = A->GetRenderInfo();
		if (Info && Info->IsStale())
			A->UpdateRenderData();
		return Info;
	}

	FLOAT ViewerFieldOfView(AActor* Viewer, FLOAT Default)
	{
		// A missing viewer and a field of view of zero or less both end in Default, so callers can
		// divide by the result.
		const FLOAT Fov = Viewer ? SceneViewLink->GetFieldOfView(Viewer) : Default;
		return Fov > 0.f ? Fov : Default;
	}

	FVector ToPoint(const FPlane& P)
	{
		// Homogeneous divide: (8, 4, 2) with W 2 becomes (4, 2, 1). W 0 has no finite point and W
		// 1 needs no division, so both keep X, Y and Z as they are.
		return P.W != 0.f && P.W != 1.f ? FVector(P.X / P.W, P.Y / P.W, P.Z / P.W) : FVector(P.X, P.Y, P.Z);
	}

	// The polygon's plane from its corners (the corners run around the
	// normal); false for fewer than three or a degenerate polygon.
	bool PolygonNormal(const FPoly& Poly, FVector& Normal)
	{
		// Adds the cross products of the triangle fan from corner 0, so collinear corners add
		// nothing instead of spoiling the result. The unit square (0,0,0), (1,0,0), (1,1,0),
		// (0,1,0) sums to (0,0,2), length 2, and gives the normal (0,0,1).
		FVector Sum(0.f, 0.f, 0.f);
		for (INT i = 1; i + 1 < Poly.VertexCount; i++)
			Sum = Sum + ((Poly.Vertices[i] - Poly.Vertices[0]) ^ (Poly.Vertices[i + 1] - Poly.Vertices[0]));
		const FLOAT Length = std::sqrt(Sum | Sum);
		// Written as a negated comparison so that a NaN length is refused too. Normal is left
		// untouched on failure, which BuildPortalVolume relies on for its fallback.
		if (!(Length > 0.f))
			return false;
		Normal = Sum * (1.f / Length);
		return true;
	}
} // namespace

// Set-up and end.

void FLevelDrawContext::Setup(FLevelSceneNode* Node, FRenderInterface* InRI, DWORD Stamp)
{
	SceneNode = Node;
	RI = InRI;
	Level = Node->Level;
	Model = Node->Model;
	DrawStamp = Stamp;
	// A sky or mirror view is rendered while its parent's context is still open, so it finds the
	// outer context set and shares its lists. Those lists lie below the nested draw's mark and
	// outlive it.
	if (!GOuterLevelDrawContext)
	{
		BuildDynamicLeafLists();
		GOuterLevelDrawContext = this;
	}
	else
	{
		LeafActors = GOuterLevelDrawContext->LeafActors;
		LeafCount = GOuterLevelDrawContext->LeafCount;
	}

	const INT Surfaces = Model ? Model->SurfaceList.Num : 0;
	// One bit per surface, rounded up to whole bytes: 9 surfaces take 2 bytes. The bits must start
	// at zero, and if they cannot be had HandlePortalSurface passes nothing on.
	const INT SurfaceBytes = (Surfaces + 7) / 8;
	SurfaceBits = SurfaceBytes > 0 ? GetSceneMemStack().PushBytes(SurfaceBytes, 16) : nullptr;
	if (SurfaceBits)
		memset(SurfaceBits, 0, SurfaceBytes);
	ChildNodes = nullptr;
	UnsortedActors = nullptr;
	SortedActors = nullptr;

	// Only the viewer's zone starts with a volume. Other zones gain theirs through portals, and
	// GatherSeenZones passes over those whose filter is still empty.
	if (FZoneFilter* Own = FilterOf(Node->ViewZone))
	{
		FConvexVolume Frustum;
		Node->BuildViewFrustum(Frustum);
		if (FConvexVolume* Volume = PushOnScene<FConvexVolume>())
		{
			*Volume = Frustum;
			if (FZoneFilterVolume* Entry = NewFilterVolume(Volume))
				Own->Add(Entry);
		}
	}
	// The range test comes before the shift, as shifting a 64-bit value by a negative count or by
	// 64 and more is undefined.
	OwnZoneMask = Node->ViewZone >= 0 && Node->ViewZone < LEVEL_DRAW_ZONES ? (QWORD)1 << Node->ViewZone : 0;
	SeenZoneMask = OwnZoneMask;
	ViewerLeaf = INDEX_NONE;
}

void FLevelDrawContext::Finish()
{
	// A nested draw is not the outer context and must leave it alone, since its parent still uses
	// the lists.
	if (GOuterLevelDrawContext == this)
		GOuterLevelDrawContext = nullptr;
}

void FLevelDrawContext::BuildDynamicLeafLists()
{
	LeafActors = nullptr;
	LeafCount = 0;
	if (!Level)
		return;
	const INT Leaves = Model ? Model->LeafList.Num : 0;
	if (Leaves > 0)
		if (BYTE* Heads = GetSceneMemStack().PushBytes(Leaves * (INT)sizeof(FActorListNode*), 16))
		{
			memset(Heads, 0, Leaves * sizeof(FActorListNode*));
			LeafActors = (FActorListNode**)Heads;
			LeafCount = Leaves;
		}
	// Without a viewer zone or list heads nothing is linked to leaves, but the loop below still
	// brings the render records of the drawable actors up to date.
	const bool ByLeaf = SceneNode->ViewZone != 0 && LeafActors;
	const INT First = Level->FirstDynamicActor < 0 ? 0 : Level->FirstDynamicActor;
	for (INT i = First; i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		// Actors that draw nothing need no list.
		if (!A || (A->ActorFlags2 & AActor::bDeleted) || A->DrawType == DT_None || !SceneNode->ShouldDrawActor(A))
			continue;
		FActorRenderInfo* Info = CurrentRenderInfo(A);
		if (!Info || !ByLeaf)
			continue;
		for (INT Leaf : A->Leaves)
		{
			// LeafCount is the size of the head array, so a leaf number outside the model must not
			// index it.
			if (Leaf < 0 || Leaf >= LeafCount)
				continue;
			FActorListNode* Node = PushOnScene<FActorListNode>();
			if (!Node)
				break;
			Node->Info = Info;
			// An actor that spans several leaves gets a node in each of them; the draw stamp in
			// ListActor later keeps it from being drawn once per leaf.
			Node->Next = LeafActors[Leaf];
			LeafActors[Leaf] = Node;
		}
	}
}

// The walk.

void FLevelDrawContext::WalkBsp()
{
	if (!Model || Model->NodeList.Num == 0)
		return;
	FBspWalkEntry* Top = PushOnScene<FBspWalkEntry>();
	if (!Top)
		return;
	Top->Node = 0;
	const FVector& Eye = SceneNode->ViewOrigin;
	// A well-formed tree is no deeper than its node count; the bound keeps
	// any other shape from looping.
	INT Pushed = 1;
	// Each entry comes to the top twice. The first time it is marked and its child on the viewer's
	// side is pushed; the second time, with everything below it done, it is visited and popped.
	// The portals nearest the viewer's leaf are therefore handled first.
	while (Top)
	{
		if (Top->Visited)
		{
			VisitNode(Top->Node);
			Top = Top->Below;
			continue;
		}
		Top->Visited = 1;
		const FModelNode& Node = Model->NodeList[Top->Node];
		// Side indexes SideLeaf directly: 1 is the front and 0 the back, with an eye on the plane
		// counted as behind.
		const INT Side = PlaneDistance(Node.Plane, Eye) > 0.f ? 1 : 0;
		const INT Child = Side ? Node.FrontChild : Node.BackChild;
		if (Model->NodeList.IsValidIndex(Child) && Pushed < Model->NodeList.Num)
		{
			FBspWalkEntry* Entry = PushOnScene<FBspWalkEntry>();
			if (!Entry)
				continue;
			Entry->Node = Child;
			Entry->Below = Top;
			Top = Entry;
			Pushed++;
		}
		else if (Child == INDEX_NONE && Node.SideLeaf[Side] != INDEX_NONE)
		{
			// No child and a leaf on the viewer's side: the descent ends here. The marked entries
			// then unwind through VisitNode.
			ViewerLeaf = Node.SideLeaf[Side];
			GatherLeafActors(ViewerLeaf);
		}
	}
	// The order matters: the walk has already filled some filters, this step spreads them further
	// and completes SeenZoneMask, and GatherSeenZones reads both.
	WalkZonePortals();
	GatherSeenZones();
}

// The zones seen through portals: from the viewer's zone outwards, each
// zone's portals that face the viewer from its side pass its volumes on
// to the zone behind them, as the walk's own portals do. The walk above
// meets only the portals on the viewer's path, so a second room behind a
// doorway would never be reached.
void FLevelDrawContext::WalkZonePortals()
{
	if (!Model || SceneNode->ViewZone == 0 || !FilterOf(SceneNode->ViewZone))
		return;
	// The portal nodes between two zones, once a draw, with their side of
	// the viewer: the zones below look only at them.
	struct FPortalNode
	{
		INT Node;
		FLOAT Distance;
	};
	const FVector& Eye = SceneNode->ViewOrigin;
	auto IsPortal = [this](const FModelNode& Node) {
		return Node.SideZone[0] != Node.SideZone[1] && Model->SurfaceList.IsValidIndex(Node.SurfaceIndex) &&
			(Model->SurfaceList[Node.SurfaceIndex].SurfaceFlags & PF_Portal);
	};
	// Counted first and filled in a second pass with the same test, so the array holds exactly the
	// portals found.
	INT PortalCount = 0;
	for (INT n = 0; n < Model->NodeList.Num; n++)
		PortalCount += IsPortal(Model->NodeList[n]) ? 1 : 0;
	if (PortalCount == 0)
		return;
	auto* Portals = (FPortalNode*)GetSceneMemStack().PushBytes(PortalCount * (INT)sizeof(FPortalNode), 16);
	if (!Portals)
		return;
	for (INT n = 0, p = 0; n < Model->NodeList.Num; n++)
		if (IsPortal(Model->NodeList[n]))
			Portals[p++] = {n, PlaneDistance(Model->NodeList[n].Plane, Eye)};

	INT Queue[LEVEL_DRAW_ZONES];
	INT Head = 0, Tail = 0;
	// A zone's bit is set when it enters the queue and is tested before another entry, so no zone
	// enters twice and LEVEL_DRAW_ZONES slots are enough.
	QWORD Queued = (QWORD)1 << SceneNode->ViewZone;
	Queue[Tail++] = SceneNode->ViewZone;
	while (Head < Tail)
	{
		const INT Zone = Queue[Head++];
		FZoneFilter* Near = FilterOf(Zone);
		for (INT p = 0; p < PortalCount; p++)
		{
			const FModelNode& Node = Model->NodeList[Portals[p].Node];
			const FLOAT Distance = Portals[p].Distance;
			// Front is the viewer's side of the portal and the other side is the zone behind it.
			// With SideZone {3, 5} and Distance 12, Front is 1: the portal is taken up when zone 5
			// leaves the queue and leads into zone 3, never the other way.
			const INT Front = Distance > 0.f ? 1 : 0;
			const INT FarZone = Node.SideZone[1 - Front];
			if (Node.SideZone[Front] != Zone || !FilterOf(FarZone))
				continue;
			const FSphere Bound(FVector(Node.SphereA[0], Node.SphereA[1], Node.SphereA[2]), Node.SphereA[3]);
			// A cheap test that spares the polygon work for portals wholly outside the volumes of
			// this zone.
			if (!Near->IsSphereVisible(Bound))
				continue;
			HandlePortalSurface(Portals[p].Node, Distance, Node.SurfaceIndex);
			const QWORD Bit = (QWORD)1 << FarZone;
			// Looks at the far filter rather than at an outcome of the call above. The walk may
			// have handled this surface already, in which case the call does nothing but the far
			// zone has its volumes and must still be queued.
			if (!FilterOf(FarZone)->IsEmpty() && !(Queued & Bit))
			{
				Queued |= Bit;
				Queue[Tail++] = FarZone;
			}
		}
	}
	SeenZoneMask |= Queued;
}

// The actors of every leaf of the zones seen: the viewer's zone through
// the frustum, the others through their portals' volumes.
void FLevelDrawContext::GatherSeenZones()
{
	if (!Model || SceneNode->ViewZone == 0)
		return;
	for (INT Leaf = 0; Leaf < Model->LeafList.Num; Leaf++)
	{
		// WalkBsp has gathered this leaf already.
		if (Leaf == ViewerLeaf)
			continue;
		const INT Zone = Model->LeafList[Leaf].LeafZone;
		FZoneFilter* Filter = FilterOf(Zone);
		// The null test has to come first: it also keeps zone numbers out of range away from the
		// shift.
		if (Filter && !Filter->IsEmpty() && (SeenZoneMask & ((QWORD)1 << Zone)))
			GatherLeafActors(Leaf);
	}
}

void FLevelDrawContext::VisitNode(INT NodeIndex)
{
	const bool ZoneZero = SceneNode->ViewZone == 0;
	const FVector& Eye = SceneNode->ViewOrigin;
	AActor* Viewer = GetViewer();
	APlayerController* Player = Cast<APlayerController>(Viewer);
	// With a limit of 3, a scene node whose Recursion is 2 may still open child views and one at 3
	// opens none, which ends mirrors that face each other.
	const bool ChildViews = SceneNode->Recursion < MAX_CHILD_VIEW_DEPTH && ClientLink->GetViewportRecursionMask(SceneNode->Viewport) != 0;
	const bool SkyViews = ChildViews && Player && (Player->ShowFlags & SHOW_Sky);

	// The node, then its coplanar chain; the step bound keeps a chain that
	// comes back on itself from looping.
	INT Steps = 0;
	for (INT n = NodeIndex; Model->NodeList.IsValidIndex(n) && Steps <= Model->NodeList.Num; n = Model->NodeList[n].CoplanarNext, Steps++)
	{
		const FModelNode& Node = Model->NodeList[n];
		if (!Model->SurfaceList.IsValidIndex(Node.SurfaceIndex))
			continue;
		const FModelSurface& Surface = Model->SurfaceList[Node.SurfaceIndex];
		const FLOAT Distance = PlaneDistance(Node.Plane, Eye);
		const INT Front = Distance > 0.f ? 1 : 0;
		// Surfaces seen from behind are skipped, except two-sided ones and portals, which can be
		// looked through from either side. A view in zone 0 skips none on this ground.
		if (!Front && !(Surface.SurfaceFlags & (PF_TwoSided | PF_Portal)) && !ZoneZero)
			continue;
		const INT NearZone = Node.SideZone[Front];
		// A view in zone 0 has its frustum in filter 0 only, so each surface is tested there
		// whatever zone its node names.
		FZoneFilter* Filter = FilterOf(ZoneZero ? 0 : NearZone);
		if (!Filter)
			continue;
		const FSphere Bound(FVector(Node.SphereA[0], Node.SphereA[1], Node.SphereA[2]), Node.SphereA[3]);
		if (!Filter->IsSphereVisible(Bound))
			continue;
		if ((Surface.SurfaceFlags & PF_Sky) && SkyViews)
			HandleSkySurface(NearZone);
		if ((Surface.SurfaceFlags & PF_Mirror) && ChildViews)
			HandleMirrorSurface(n, NearZone, Node.SurfaceIndex);
		if ((Surface.SurfaceFlags & PF_Portal) && !ZoneZero)
			HandlePortalSurface(n, Distance, Node.SurfaceIndex);
	}
}

void FLevelDrawContext::HandleSkySurface(INT Zone)
{
	AActor* Sky = SceneViewLink->GetZoneSkyZone(GetZoneActor(Zone));
	if (!Sky || SceneViewLink->ZoneSuppressesSkyAndPortals(GetZoneActor(SceneNode->ViewZone)))
		return;
	Sky->LastRenderedTime = Level->TimeSeconds;
	SkyZoneLink->UpdateParallaxView(Sky, SceneNode->ViewOrigin);
	const INT SkyZone = Sky->Region.ZoneNumber;
	// Many surfaces can show the same sky, so one child view per sky zone is enough. The time
	// stamp and the parallax update above still run for each surface that gets here.
	for (FChildSceneNodeEntry* E = ChildNodes; E; E = E->Next)
		if (E->Node->AsSkySceneNode() && E->Node->ViewZone == SkyZone)
			return;
	AddChildNode(new (EC_EngineNew) FSkySceneNode(SceneNode, SkyZone));
}

void FLevelDrawContext::HandleMirrorSurface(INT NodeIndex, INT Zone, INT Surface)
{
	// The tree can cut one mirror into several nodes; surface and zone together identify the view,
	// so the pieces share one.
	for (FChildSceneNodeEntry* E = ChildNodes; E; E = E->Next)
		if (FMirrorSceneNode* Mirror = E->Node->AsMirrorSceneNode())
			if (Mirror->MirrorItem == Surface && Mirror->ViewZone == Zone)
				return;
	AddChildNode(new (EC_EngineNew) FMirrorSceneNode(SceneNode, Model->NodeList[NodeIndex].Plane, Zone, Surface));
}

void FLevelDrawContext::HandlePortalSurface(INT NodeIndex, FLOAT Distance, INT Surface)
{
	const FModelNode& Node = Model->NodeList[NodeIndex];
	const FModelSurface& Surf = Model->SurfaceList[Surface];
	// Surface 13 lies in byte 1 (13 >> 3) at bit 5 (13 & 7), mask 0x20.
	const BYTE Bit = (BYTE)(1 << (Surface & 7));
	if (!SurfaceBits || (SurfaceBits[Surface >> 3] & Bit) || Node.SideZone[0] == Node.SideZone[1])
		return;
	// The brush polygon the portal was made from; map data may name one
	// its brush does not have, and a loaded brush keeps no polygons at all:
	// then the node's own polygon stands for it.
	AActor* Brush = Cast<AActor>(Surf.BrushActor);
	UModel* BrushModel = Brush ? Brush->Brush : nullptr;
	UPolys* Polys = BrushModel ? BrushModel->PolyList : nullptr;
	const bool FromBrush = Polys && Polys->Element.IsValidIndex(Surf.BrushPolyIndex);
	// The node's polygon is needed only when the brush gives none, and its corner count must fit
	// the fixed array of an FPoly.
	if (!FromBrush && (Node.VertexCount < 3 || Node.VertexCount > FPOLY_MAX_VERTICES))
		return;

	const INT Front = Distance > 0.f ? 1 : 0;
	FZoneFilter* Near = FilterOf(Node.SideZone[Front]);
	FZoneFilter* Far = FilterOf(Node.SideZone[1 - Front]);
	if (!Near || !Far)
		return;
	AActor* FarZone = GetZoneActor(Node.SideZone[1 - Front]);
	AActor* OwnZone = GetZoneActor(SceneNode->ViewZone);
	if (SceneViewLink->ZoneSuppressesSkyAndPortals(FarZone) || SceneViewLink->ZoneSuppressesSkyAndPortals(OwnZone) ||
		SceneViewLink->IsZoneExcluded(OwnZone, FarZone))
		return;

	FPoly Poly;
	if (FromBrush)
	{
		// Works on a copy, because the corners are moved to world space below and the brush must
		// keep its own.
		Poly = Polys->Element[Surf.BrushPolyIndex];
		if (Poly.VertexCount < 3 || Poly.VertexCount > FPOLY_MAX_VERTICES)
			return;
		const FActorRenderInfo* BrushInfo = CurrentRenderInfo(Brush);
		if (!BrushInfo)
			return;
		Poly.Base = TransformPointBy(BrushInfo->LocalToWorld, Poly.Base);
		for (INT i = 0; i < Poly.VertexCount; i++)
			Poly.Vertices[i] = TransformPointBy(BrushInfo->LocalToWorld, Poly.Vertices[i]);
	}
	else
	{
		// The model's points are in world space.
		Poly.VertexCount = Node.VertexCount;
		for (INT i = 0; i < Poly.VertexCount; i++)
		{
			const INT Ref = Node.FirstVertexRef + i;
			// Both indices come from the model data, so each is checked; one bad corner drops the
			// whole portal for this node.
			const INT Point = Model->VertexRefs.IsValidIndex(Ref) ? Model->VertexRefs[Ref].PointIndex : INDEX_NONE;
			if (!Model->PointList.IsValidIndex(Point))
				return;
			Poly.Vertices[i] = Model->PointList[Point];
		}
		Poly.Base = Poly.Vertices[0];
	}
	// The plane from the world corners (a scaled brush turns normals), the
	// polygon facing the viewer.
	if (!PolygonNormal(Poly, Poly.Normal))
		return;
	// The side planes in BuildPortalVolume take their direction from the order of the corners, so
	// the polygon must face the viewer whichever way the brush was built.
	if (((SceneNode->ViewOrigin - Poly.Vertices[0]) | Poly.Normal) < 0.f)
		Poly.Reverse();

	// Each volume of the near zone is narrowed separately and adds its own entry to the far zone.
	// The two zones were checked to differ, so the list being walked does not grow underneath the
	// loop.
	for (FZoneFilterVolume* V = Near->Volumes; V; V = V->Next)
	{
		if (!V->Volume)
			continue;
		FConvexVolume* Through = V->Volume;
		// With the eye almost on the portal, planes through the eye and the edges collapse into
		// the portal's own plane. At a distance of 0.5 the near volume is handed on unchanged; at
		// 1.5 the portal is clipped to it first. Both zones then share one volume in the first
		// case, so a volume must not be altered once it is in a filter.
		if (fabsf(Distance) > PORTAL_CLIP_DISTANCE)
		{
			FPoly Clipped;
			V->Volume->ClipPolygon(Clipped, Poly);
			if (Clipped.VertexCount < 3)
				continue;
			Through = BuildPortalVolume(Clipped, 1);
		}
		if (FZoneFilterVolume* Entry = Through ? NewFilterVolume(Through) : nullptr)
			Far->Add(Entry);
	}
	// Set even when clipping left nothing to pass on. The early returns above leave the bit clear,
	// so another node of the same surface can still try.
	SurfaceBits[Surface >> 3] |= Bit;
}

FConvexVolume* FLevelDrawContext::BuildPortalVolume(const FPoly& Poly, UBOOL FarPlane)
{
	FConvexVolume* Volume = PushOnScene<FConvexVolume>();
	if (!Volume || Poly.VertexCount < 3)
		return Volume;
	const FVector& Eye = SceneNode->ViewOrigin;
	// The polygon's stored normal stands in when the corners are too degenerate to give one.
	// Normals point out of the volume: this one towards the viewer, the far plane's away from the
	// viewer.
	FVector Normal = Poly.Normal;
	PolygonNormal(Poly, Normal);
	Volume->AddPlane(FPlane(Normal, Normal | Poly.Vertices[0]));
	const INT Count = Poly.VertexCount > FPOLY_MAX_VERTICES ? FPOLY_MAX_VERTICES : Poly.VertexCount;
	// Stops one plane short of the volume's capacity so that the far plane always has a slot. The
	// modulo joins the last corner to the first.
	for (INT i = 0; i < Count && Volume->NumPlanes < PORTAL_MAX_SIDE_PLANES; i++)
		Volume->AddPlane(FPlane::FromPoints(Eye, Poly.Vertices[i], Poly.Vertices[(i + 1) % Count]));
	if (!FarPlane)
		return Volume;

	AActor* Zone = GetZoneActor(SceneNode->ViewZone);
	const FLOAT Portal = Zone ? SceneViewLink->GetZonePortalDistance(Zone) : 0.f;
	FLOAT FogEnd = 0.f;
	AActor* Viewer = GetViewer();
	FLOAT FarDistance = 0.f;
	// With fog on for both zone and viewer, the fog end is the limit unless a shorter portal
	// distance is set: portal 3000 and fog 5000 give 3000, portal 0 gives 5000. Without fog the
	// portal distance counts alone, and 0 means no far plane.
	if (Zone && SceneViewLink->GetZoneDistanceFog(Zone, FogEnd) && Viewer && SceneViewLink->HasDistanceFog(Viewer))
		FarDistance = Portal != 0.f && Portal < FogEnd ? Portal : FogEnd;
	else if (Portal != 0.f)
		FarDistance = Portal;
	if (FarDistance == 0.f)
		return Volume;
	// The middle of the screen taken back into the world, minus the eye, gives the view direction.
	FVector Direction = ToPoint(SceneNode->Deproject(FPlane(0.f, 0.f, 0.f, RenderNearClip))) - Eye;
	const FLOAT Squared = Direction | Direction;
	Direction = Squared < MIN_DIRECTION_SQUARED ? FVector(0.f, 0.f, 0.f) : Direction * (1.f / std::sqrt(Squared));
	Volume->AddPlane(FPlane(Direction, (Eye + Direction * FarDistance) | Direction));
	return Volume;
}

// The actors.

void FLevelDrawContext::GatherLeafActors(INT Leaf)
{
	if (!Model || !Model->LeafList.IsValidIndex(Leaf))
		return;
	// A view in zone 0 uses filter 0, the only one Setup filled, for whichever leaf it gathers.
	const INT Zone = SceneNode->ViewZone != 0 ? Model->LeafList[Leaf].LeafZone : 0;
	if (Zone == SceneNode->PortalZone)
		return;
	FZoneFilter* Filter = FilterOf(Zone);
	if (!Filter)
		return;
	if (Level && Level->LeafActors.IsValidIndex(Leaf))
	{
		const TArray<AActor*>& Static = Level->LeafActors[Leaf];
		for (INT i = 0; i < Static.Num; i++)
		{
			AActor* A = Static[i];
			if (!A)
				continue;
			// Decided once for a leaf's static actors and then reused by later draws, so a change
			// in what ShouldDrawActor would answer has no effect while the cached value stands.
			// Dynamic actors are asked again whenever their lists are built.
			if (A->CachedDetail == SDD_Undecided)
				A->CachedDetail = SceneNode->ShouldDrawActor(A) && !(A->ActorFlags5 & AActor::bNoLeafList) ? SDD_Draw : SDD_NeverDraw;
			if (A->CachedDetail != SDD_Draw)
				continue;
			if (FActorRenderInfo* Info = CurrentRenderInfo(A))
				ListActor(Info, Leaf, *Filter);
		}
	}
	if (LeafActors && Leaf < LeafCount)
		for (FActorListNode* Node = LeafActors[Leaf]; Node; Node = Node->Next)
			ListActor(Node->Info, Leaf, *Filter);
}

void FLevelDrawContext::ListActor(FActorRenderInfo* Info, INT Leaf, FZoneFilter& Filter)
{
	// Comes before the stamp test and has a side effect: it rewrites a group's VisibleMembers even
	// if the record is already listed. Swapping the two would change the mask that a group in
	// several leaves ends up with.
	const DWORD Visible = IsActorVisibleFromZone(Filter, Info, Leaf);
	if (Info->DrawStamp == DrawStamp)
		return;
	const INT DrawEverything = ClientLink->GetViewportDrawEverything(SceneNode->Viewport);
	// A nonzero draw-everything setting lists the record whatever the visibility and distance
	// tests say.
	if (!((Visible && PassesDrawDistance(SceneNode->ViewOrigin, Info, SceneNode->Viewport, GetViewer())) || DrawEverything))
		return;
	if (Info->bNeedsSorting)
	{
		FSortedActorEntry* Entry = PushOnScene<FSortedActorEntry>();
		if (!Entry)
			return;
		Entry->Info = Info;
		const FVector& Eye = SceneNode->ViewOrigin;
		auto DistanceOf = [&Eye](const FActorRenderInfo* I) {
			const FVector D = FVector(I->BoundingSphere.X, I->BoundingSphere.Y, I->BoundingSphere.Z) - Eye;
			return D | D;
		};
		const FLOAT Mine = DistanceOf(Info);
		FSortedActorEntry** Link = &SortedActors;
		// Insertion by squared distance to the sphere's centre. Into a list of 900, 400, 100 a new
		// 400 goes after the 900 and before the old 400, as the search stops at the first entry
		// that is not farther.
		while (*Link && DistanceOf((*Link)->Info) > Mine)
			Link = &(*Link)->Next;
		Entry->Next = *Link;
		*Link = Entry;
	}
	else
	{
		FActorListNode* Node = PushOnScene<FActorListNode>();
		if (!Node)
			return;
		Node->Info = Info;
		Node->Next = UnsortedActors;
		UnsortedActors = Node;
	}
	// Stamped only once the record is really listed, so one refused in this leaf, or for want of
	// memory, can still be listed from another leaf.
	Info->DrawStamp = DrawStamp;
}

DWORD FLevelDrawContext::IsActorVisibleFromZone(FZoneFilter& Filter, FActorRenderInfo* Info, INT Leaf)
{
	AActor* A = Info->Actor;
	const bool Child = SceneNode->Parent != nullptr;
	AStaticMeshGroup* Group = (A->ActorFlags5 & AActor::bStaticMeshGroup) ? Cast<AStaticMeshGroup>(A) : nullptr;
	if (!Group)
	{
		const UBOOL Seen = Filter.IsBoxVisible(Info->Bounds, 0);
		// A child view takes ordinary actors without regard to the box test.
		return Child ? 1 : Seen;
	}
	const FLOAT Cull = SceneViewLink->GetGroupCullDistance(A);
	if (Cull > 0.f)
	{
		const FVector D = FVector(Info->BoundingSphere.X, Info->BoundingSphere.Y, Info->BoundingSphere.Z) - SceneNode->ViewOrigin;
		// The distance is scaled by the field of view, so zooming in keeps groups longer: a cull
		// distance of 2000 holds at 85 degrees and becomes 4000 at 42.5.
		if (std::sqrt(D | D) > Cull * GROUP_CULL_FOV / ViewerFieldOfView(GetViewer(), GROUP_CULL_FOV))
			return 0;
	}
	const UBOOL BoxSeen = Filter.IsBoxVisible(Info->Bounds, 0);
	DWORD Mask = 0;
	Group->VisibleMembers = 0;
	if (!BoxSeen)
		return Child ? 1 : 0;
	for (INT i = 0; i < Group->Members.Num; i++)
	{
		AActor* Member = Group->Members[i];
		// The mask has 32 bits, so members 0 and 32 share bit 0. It is set if either passes, and
		// once it is set the later one needs no test.
		const DWORD Bit = 1u << (i % 32);
		if (!Member || (Mask & Bit))
			continue;
		// Members with soft-clip sections must lie in this leaf and pass their own box test; the
		// others count as seen along with the group's box.
		if (Member->StaticMesh && Member->StaticMesh->HasSoftClipSections)
		{
			FActorRenderInfo* MemberInfo = CurrentRenderInfo(Member);
			if (MemberInfo && Member->Leaves.ContainsItem(Leaf) && Filter.IsBoxVisible(MemberInfo->Bounds, 0))
				Mask |= Bit;
		}
		else
			Mask |= Bit;
	}
	Group->VisibleMembers = (INT)Mask;
	// A child view gets plain 1 here, not the mask; the mask itself is kept in VisibleMembers.
	return Child ? 1 : Mask;
}

// Helpers.

void FLevelDrawContext::AddChildNode(FLevelSceneNode* Node)
{
	// A full engine heap gives no node: the frame goes on without that view.
	if (!Node)
		return;
	FChildSceneNodeEntry* Entry = PushOnScene<FChildSceneNodeEntry>();
	if (!Entry)
	{
		// The list owns its nodes until the draw has rendered and deleted them. A node that cannot
		// be listed would have no owner, so it is deleted here.
		EngineDelete(Node);
		return;
	}
	Entry->Node = Node;
	Entry->Next = ChildNodes;
	ChildNodes = Entry;
}

FZoneFilterVolume* FLevelDrawContext::NewFilterVolume(FConvexVolume* Volume)
{
	FZoneFilterVolume* Entry = PushOnScene<FZoneFilterVolume>();
	if (Entry)
		Entry->Volume = Volume;
	return Entry;
}

AActor* FLevelDrawContext::GetZoneActor(INT Zone) const
{
	// A zone without an actor of its own, or a number out of range, falls back to the level's info
	// actor. The result is null only when there is no level or it has no such actor.
	if (Model && Zone >= 0 && Zone < MAX_MODEL_ZONES)
		if (AActor* ZoneActor = Cast<AActor>(Model->ZoneTable[Zone].ZoneInfoActor))
			return ZoneActor;
	return Level ? Level->GetLevelInfo() : nullptr;
}

AActor* FLevelDrawContext::GetViewer() const
{
	return SceneNode->Viewport ? ClientLink->GetViewportActor(SceneNode->Viewport) : nullptr;
}

FLOAT BoxDistanceSquared(const FActorRenderInfo* Info, const FVector& Point)
{
	const FBox& Box = Info->Bounds;
	// A record without a valid box counts as distance 0, so it passes every draw distance.
	if (!Box.IsValid)
		return 0.f;
	// How far P lies outside the range on one axis: for 10 to 20, 4 gives 6, 15 gives 0 and 23
	// gives 3.
	auto Outside = [](FLOAT P, FLOAT Min, FLOAT Max) { return P < Min ? Min - P : (P > Max ? P - Max : 0.f); };
	const FLOAT X = Outside(Point.X, Box.Min.X, Box.Max.X);
	const FLOAT Y = Outside(Point.Y, Box.Min.Y, Box.Max.Y);
	const FLOAT Z = Outside(Point.Z, Box.Min.Z, Box.Max.Z);
	return X * X + Y * Y + Z * Z;
}

bool PassesDrawDistance(const FVector& Origin, FActorRenderInfo* Info, UObject* Viewport, AActor* Viewer)
{
	const FLOAT D = SceneViewLink->GetDrawDistance(Info->Actor);
	// A draw distance of zero or less means no limit.
	if (D == 0.f || D < 0.f || ClientLink->GetViewportDrawEverything(Viewport) == 1)
		return true;
	// Degrees times pi / 360 is half the field of view in radians. At 90 degrees the tangent is 1
	// and D holds as given; a narrower view has a smaller tangent and so reaches farther.
	// Comparing squares is valid because D is positive here, and it saves a square root.
	const FLOAT Tan = std::tan(ViewerFieldOfView(Viewer, NO_VIEWER_FOV) * ROTATOR_PI / 360.f);
	return BoxDistanceSquared(Info, Origin) * Tan * Tan <= D * D;
}
