// The level draw's visibility: the walk to the viewer's leaf against a
// brute-force pick of the same actors, the sorted list, the draw stamp,
// views in zone 0, portal volumes, sky and mirror views, static-mesh
// groups and draw distances.
#include "engine/actor/StaticMeshActors.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/ConvexVolume.h"
#include "tests/engine/render/LevelDrawFixture.h"

#include <algorithm>

namespace
{
	bool Holds(const FZoneFilter& Filter, const FVector& P) { return Filter.IsSphereVisible(FSphere(P, 0.f)) != 0; }

	// Static-mesh groups whose box is their primitive's.
	class ALevelDrawGroup : public AStaticMeshGroup
	{
		DECLARE_CLASS(ALevelDrawGroup, AStaticMeshGroup, UObject)
	public:
		UPrimitive* Shape = nullptr;
		ALevelDrawGroup() {}
		UPrimitive* GetPrimitive(UBOOL) override { return Shape; }
	};
} // namespace
IMPLEMENT_CLASS(ALevelDrawGroup, "EngineTest", "LevelDrawGroup", 0)

// Actors scattered over two rooms, static and dynamic, some hidden: the
// walk lists exactly those that touch the viewer's leaf and whose box the
// view's frustum does not reject, each once.
TEST_F(LevelDrawTest, TheWalkListsTheViewersLeafActorsThatTheFrustumKeeps)
{
	MakeRoomsLevel(TwoRoomsFixture());
	std::vector<AActor*> All;
	DWORD Seed = 12345;
	auto Next = [&Seed](FLOAT Range) {
		Seed = Seed * 1664525u + 1013904223u;
		return (FLOAT)(Seed >> 8) / (FLOAT)(1u << 24) * Range;
	};
	for (INT i = 0; i < 120; i++)
	{
		const FVector Where(Next(1152.f), Next(512.f), Next(256.f));
		AShapedActor* A = NewActor(Where, i % 3 != 0, 5.f + Next(60.f), 5.f + Next(40.f));
		if (i % 7 == 0)
			A->ActorFlags2 |= AActor::bHidden;
		All.push_back(A);
	}
	const FVector Eye(100.f, 256.f, 128.f);
	FCameraSceneNode Node = View(Eye, FRotator(0, 3000, 0));
	FModelRegion Region;
	Model->PointRegion(Region, nullptr, Eye);
	FConvexVolume Frustum;
	Node.BuildViewFrustum(Frustum);

	FWalkedContext Walk(Node);
	std::vector<AActor*> Listed = LevelDrawTest::Listed(Walk.Context.UnsortedActors);
	std::set<AActor*> Expected;
	for (AActor* A : All)
	{
		const FActorRenderInfo* Info = A->RenderInfo;
		if (!Info || (A->ActorFlags2 & AActor::bHidden) || !A->Leaves.ContainsItem(Region.Leaf))
			continue;
		const FVector Centre = (Info->Bounds.Min + Info->Bounds.Max) * 0.5f;
		if (Frustum.BoxCheck(Centre, Info->Bounds.Max - Centre) & CV_Inside)
			Expected.insert(A);
	}
	EXPECT_GT(Expected.size(), 5u);
	EXPECT_LT(Expected.size(), All.size() / 2);
	EXPECT_EQ(std::set<AActor*>(Listed.begin(), Listed.end()), Expected);
	EXPECT_EQ(Listed.size(), Expected.size()) << "each actor once";
	EXPECT_EQ(Walk.Context.SortedActors, nullptr);
	for (AActor* A : All)
		if ((A->ActorFlags2 & AActor::bStatic) && A->Leaves.ContainsItem(Region.Leaf))
		{
			EXPECT_EQ(A->CachedDetail, (A->ActorFlags2 & AActor::bHidden) ? SDD_NeverDraw : SDD_Draw);
		}
}

// Actors that need sorting run from the farthest to the nearest; of two
// at the same distance the one listed later comes first.
TEST_F(LevelDrawTest, SortedActorsRunFarthestFirstAndTheLaterOfEqualsFirst)
{
	MakeRoomsLevel(BoxRoomFixture());
	const FVector Eye(50.f, 256.f, 128.f);
	AShapedActor* Near = NewActor(Eye + FVector(100.f, 0.f, 0.f), true);
	AShapedActor* FarLeft = NewActor(Eye + FVector(300.f, -60.f, 0.f), true);
	AShapedActor* FarRight = NewActor(Eye + FVector(300.f, 60.f, 0.f), true);
	AShapedActor* Middle = NewActor(Eye + FVector(200.f, 0.f, 0.f), false);
	AShapedActor* Opaque = NewActor(Eye + FVector(150.f, 0.f, 0.f), true);
	for (AShapedActor* A : {Near, FarLeft, FarRight, Middle})
		A->DrawType = 10;
	FCameraSceneNode Node = View(Eye, FRotator(0, 0, 0));
	FWalkedContext Walk(Node);
	EXPECT_EQ(Listed(Walk.Context.SortedActors), (std::vector<AActor*>{FarRight, FarLeft, Middle, Near}));
	EXPECT_EQ(Listed(Walk.Context.UnsortedActors), (std::vector<AActor*>{Opaque}));
}

// An actor whose box spans several leaves is listed once per draw: the
// stamp of the draw that listed it keeps it out of the other leaves; the
// next draw lists it again.
TEST_F(LevelDrawTest, AnActorInSeveralLeavesIsListedOncePerDraw)
{
	MakeRoomsLevel(TwoRoomsFixture());
	AShapedActor* Wide = NewActor(FVector(500.f, 256.f, 60.f), true, 200.f, 50.f);
	AShapedActor* Moving = NewActor(FVector(500.f, 256.f, 60.f), false, 200.f, 50.f);
	FCameraSceneNode Node = View(FVector(100.f, 256.f, 60.f), FRotator(0, 0, 0));
	for (INT Draw = 0; Draw < 2; Draw++)
	{
		FWalkedContext Walk(Node);
		ASSERT_GT(Wide->Leaves.Num, 2);
		for (INT Leaf : Wide->Leaves)
			Walk.Context.GatherLeafActors(Leaf);
		std::vector<AActor*> Listed = LevelDrawTest::Listed(Walk.Context.UnsortedActors);
		std::sort(Listed.begin(), Listed.end());
		std::vector<AActor*> Expected{Wide, Moving};
		std::sort(Expected.begin(), Expected.end());
		EXPECT_EQ(Listed, Expected) << "draw " << Draw;
	}
}

// A view standing in zone 0 builds no per-leaf lists of the dynamic
// actors, tests everything against its own frustum and passes nothing
// through portals.
TEST_F(LevelDrawTest, AViewInZoneZeroBuildsNoLeafListsAndIgnoresPortals)
{
	MakePortalLevel();
	AShapedActor* Static = NewActor(FVector(100.f, 0.f, 0.f), true);
	AShapedActor* Moving = NewActor(FVector(100.f, 0.f, 0.f), false);
	Client.ZoneOverride = true;
	FCameraSceneNode Node = View(FVector(200.f, 0.f, 0.f), FRotator(0, 32768, 0));
	ASSERT_EQ(Node.ViewZone, 0);
	FWalkedContext Walk(Node);
	EXPECT_EQ(Listed(Walk.Context.UnsortedActors), (std::vector<AActor*>{Static}));
	(void)Moving;
	for (INT l = 0; l < Walk.Context.LeafCount; l++)
		EXPECT_EQ(Walk.Context.LeafActors[l], nullptr);
	EXPECT_EQ(CountVolumes(Walk.Context.ZoneFilters[0]), 1);
	for (INT z = 1; z < LEVEL_DRAW_ZONES; z++)
		EXPECT_TRUE(Walk.Context.ZoneFilters[z].IsEmpty()) << z;
	EXPECT_EQ(Walk.Context.OwnZoneMask, 1u);
	EXPECT_EQ(Walk.Context.SurfaceBits[0], 0);
}

// The portal seen from zone 1: the far zone sees through the part of the
// portal inside the view, the zone's portal distance bounds it, a viewer
// on the portal's plane passes its own volume on, and portals that the
// zones or the map data rule out add nothing.
TEST_F(LevelDrawTest, APortalGivesTheFarZoneTheVolumeSeenThroughIt)
{
	struct FCase
	{
		const char* Name;
		FLOAT EyeX;
		INT BrushPoly;
		bool Suppress, Exclude, PortalDistance;
		INT Volumes;
	};
	const FCase Cases[] = {
		{"seen", 200.f, 0, false, false, false, 1},
		{"far distance", 200.f, 0, false, false, true, 1},
		{"on the plane", 0.5f, 0, false, false, false, 1},
		{"missing polygon", 200.f, 5, false, false, false, 0},
		{"suppressed", 200.f, 0, true, false, false, 0},
		{"excluded", 200.f, 0, false, true, false, 0},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		MakePortalLevel(C.BrushPoly);
		if (C.Suppress)
			Views.Suppressing.insert(Zones[2]);
		if (C.Exclude)
			Views.Excluded.insert({Zones[1], Zones[2]});
		if (C.PortalDistance)
			Views.PortalDistance[Zones[1]] = 500.f;
		FCameraSceneNode Node = View(FVector(C.EyeX, 0.f, 0.f), FRotator(0, 32768, 0));
		ASSERT_EQ(Node.ViewZone, 1);
		FWalkedContext Walk(Node);
		const FZoneFilter& Far = Walk.Context.ZoneFilters[2];
		ASSERT_EQ(CountVolumes(Far), C.Volumes);
		EXPECT_EQ(Walk.Context.SurfaceBits[0] & 1, C.Volumes ? 1 : 0);
		if (!C.Volumes)
			continue;
		if (C.EyeX < 1.f)
		{
			EXPECT_EQ(Far.Volumes->Volume, Walk.Context.ZoneFilters[1].Volumes->Volume);
			continue;
		}
		EXPECT_TRUE(Holds(Far, FVector(-100.f, 0.f, 0.f)));
		EXPECT_TRUE(Holds(Far, FVector(-100.f, 140.f, 140.f)));
		EXPECT_FALSE(Holds(Far, FVector(-100.f, 250.f, 0.f)));
		EXPECT_FALSE(Holds(Far, FVector(100.f, 0.f, 0.f))) << "the near side of the portal";
		EXPECT_EQ(Holds(Far, FVector(-1000.f, 0.f, 0.f)), !C.PortalDistance);
		EXPECT_EQ(Far.Volumes->Volume->NumPlanes, C.PortalDistance ? 6 : 5);
	}
}

// A polygon of 32 corners gives the portal plane and 30 edge planes, and
// room for the far plane.
TEST_F(LevelDrawTest, APortalVolumeHoldsAtMostThirtyOnePlanesBeforeTheFarPlane)
{
	MakePortalLevel();
	FCameraSceneNode Node = View(FVector(200.f, 0.f, 0.f), FRotator(0, 32768, 0));
	FWalkedContext Walk(Node);
	FPoly Round;
	Round.Init();
	for (INT i = 0; i < FPOLY_MAX_VERTICES; i++)
	{
		const FLOAT A = 2.f * ROTATOR_PI * (FLOAT)i / (FLOAT)FPOLY_MAX_VERTICES;
		Round.Vertices[Round.VertexCount++] = FVector(0.f, 100.f * std::cos(A), 100.f * std::sin(A));
	}
	Round.Normal = FVector(1.f, 0.f, 0.f);
	EXPECT_EQ(Walk.Context.BuildPortalVolume(Round, 1)->NumPlanes, 31);
	Views.PortalDistance[Zones[1]] = 500.f;
	EXPECT_EQ(Walk.Context.BuildPortalVolume(Round, 1)->NumPlanes, 32);
}

// Sky and mirror surfaces open child views: one sky view for the sky zone
// however many of its surfaces are seen, one mirror view per surface and
// zone; none at depth 3, with the viewport's mask used up, and no sky
// view without the viewer's sky flag or from a zone that suppresses it.
TEST_F(LevelDrawTest, SkyAndMirrorSurfacesOpenOneChildViewEach)
{
	struct FCase
	{
		const char* Name;
		INT Depth;
		BYTE Mask;
		bool SkyFlag, Suppress;
		INT Skies, Mirrors;
	};
	const FCase Cases[] = {
		{"top view", 0, 1, true, false, 1, 2},
		{"depth 3", 3, 1, true, false, 0, 0},
		{"mask used up", 0, 0, true, false, 0, 0},
		{"no sky flag", 0, 1, false, false, 0, 2},
		{"suppressed", 0, 1, true, true, 0, 2},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		MakePortalLevel();
		ASkyZoneInfo* Sky = (ASkyZoneInfo*)UObject::ConstructObject(ASkyZoneInfo::GetClassObject(), Map, FName(), 0);
		Sky->Region.ZoneNumber = 2;
		Views.SkyZones[Zones[1]] = Sky;
		if (C.Suppress)
			Views.Suppressing.insert(Zones[1]);
		if (!C.SkyFlag)
			Player->ShowFlags &= ~SHOW_Sky;
		Level->TimeSeconds = 12.5f;
		Client.Mask = C.Mask;
		Skies.ParallaxUpdates = 0;
		FCameraSceneNode Node = View(FVector(200.f, 0.f, 0.f), FRotator(0, 32768, 0));
		Node.Recursion = C.Depth;
		FWalkedContext Walk(Node);
		INT SkyViews = 0, MirrorViews = 0;
		std::set<INT> MirrorItems;
		for (FChildSceneNodeEntry* E = Walk.Context.ChildNodes; E; E = E->Next)
		{
			EXPECT_EQ(E->Node->Parent, &Node);
			if (E->Node->AsSkySceneNode())
			{
				SkyViews++;
				EXPECT_EQ(E->Node->ViewZone, 2);
			}
			if (FMirrorSceneNode* Mirror = E->Node->AsMirrorSceneNode())
			{
				MirrorViews++;
				MirrorItems.insert(Mirror->MirrorItem);
			}
		}
		EXPECT_EQ(SkyViews, C.Skies);
		EXPECT_EQ(MirrorViews, C.Mirrors);
		if (C.Mirrors)
		{
			EXPECT_EQ(MirrorItems, (std::set<INT>{LDS_MirrorA, LDS_MirrorB}));
		}
		EXPECT_EQ(Sky->LastRenderedTime, C.Skies ? 12.5f : 0.f);
		EXPECT_EQ(Skies.ParallaxUpdates, C.Skies ? 2 : 0);
	}
}

// A static-mesh group: beyond its cull distance (for the viewer's field of
// view) it is not drawn, in child views too; otherwise its members are
// drawn, those with soft-clipped sections only where they touch the leaf
// and the view keeps their box.
TEST_F(LevelDrawTest, AGroupDrawsTheMembersTheViewKeepsWithinItsCullDistance)
{
	MakeRoomsLevel(BoxRoomFixture());
	const FVector Eye(50.f, 256.f, 128.f);
	ALevelDrawGroup* Group = NewActor<ALevelDrawGroup>(Eye + FVector(300.f, 0.f, 0.f), true, 100.f, 100.f);
	Group->Shape = Cylinder;
	Group->ActorFlags5 |= AActor::bStaticMeshGroup;
	UStaticMesh* Clipped = (UStaticMesh*)UObject::ConstructObject(UStaticMesh::GetClassObject(), Map, FName("Clipped"), 0);
	Clipped->HasSoftClipSections = 1;
	AShapedActor* Plain = NewActor(Eye + FVector(300.f, 0.f, 0.f), false);
	AShapedActor* ClippedSeen = NewActor(Eye + FVector(300.f, 20.f, 0.f), false);
	AShapedActor* ClippedBehind = NewActor(Eye + FVector(100.f, 200.f, 0.f), false);
	ClippedSeen->StaticMesh = ClippedBehind->StaticMesh = Clipped; // the second one beside the view
	Group->Members.AddItem(Plain);
	Group->Members.AddItem(nullptr);
	Group->Members.AddItem(ClippedSeen);
	Group->Members.AddItem(ClippedBehind);
	for (INT i = 4; i < 34; i++)
		Group->Members.AddItem(nullptr);
	Group->Members.AddItem(Plain); // member 34 shares bit 2

	struct FCase
	{
		FLOAT Cull, Fov;
		bool Child;
		DWORD Result, Mask;
	};
	const DWORD Seen = 1u | 4u;
	const FCase Cases[] = {
		{0.f, 90.f, false, Seen, Seen},
		{400.f, 85.f, false, Seen, Seen},
		{200.f, 85.f, false, 0, 0},
		{200.f, 42.5f, false, Seen, Seen},
		{200.f, 85.f, true, 0, 0},
		{0.f, 90.f, true, 1, Seen},
	};
	FCameraSceneNode Top = View(Eye, FRotator(0, 0, 0));
	FLevelSceneNode Child(&Top, Top.ViewZone, IdentityMatrix);
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Cull << " " << C.Fov << " " << C.Child);
		Views.CullDistance[Group] = C.Cull;
		Views.FieldOfView = C.Fov;
		FLevelSceneNode& Node = C.Child ? (FLevelSceneNode&)Child : Top;
		FWalkedContext Walk(Node);
		FModelRegion Region;
		Model->PointRegion(Region, nullptr, Eye);
		FZoneFilter& Filter = *Walk.Context.FilterOf(Node.ViewZone);
		EXPECT_EQ(Walk.Context.IsActorVisibleFromZone(Filter, Group->RenderInfo, Region.Leaf), C.Result);
		if (C.Result)
		{
			EXPECT_EQ((DWORD)Group->VisibleMembers, C.Mask);
		}
	}
}

// The draw distance scales with the view's width: the box's distance
// times tan(FOV / 2) against it.
TEST_F(LevelDrawTest, TheDrawDistanceScalesWithTheFieldOfView)
{
	MakeRoomsLevel(BoxRoomFixture());
	AShapedActor* A = NewActor(FVector(300.f, 256.f, 128.f), true, 50.f, 50.f);
	FActorRenderInfo* Info = A->GetRenderInfo();
	A->UpdateRenderData();
	const FVector Eye(100.f, 256.f, 128.f); // 149 units from the box
	struct FCase
	{
		FLOAT Distance, Fov;
		INT DrawEverything;
		bool Passes;
	};
	const FCase Cases[] = {
		{0.f, 90.f, 0, true},
		{-1.f, 90.f, 0, true},
		{100.f, 90.f, 0, false},
		{100.f, 90.f, 1, true},
		{100.f, 90.f, 2, false},
		{150.f, 90.f, 0, true},
		{100.f, 60.f, 0, true},
	};
	for (const FCase& C : Cases)
	{
		Views.DrawDistance[A] = C.Distance;
		Views.FieldOfView = C.Fov;
		Client.DrawEverything = C.DrawEverything;
		EXPECT_EQ(PassesDrawDistance(Eye, Info, Map, Player), C.Passes) << C.Distance << " " << C.Fov << " " << C.DrawEverything;
	}
	EXPECT_FLOAT_EQ(BoxDistanceSquared(Info, Eye), 149.f * 149.f);
	EXPECT_FLOAT_EQ(BoxDistanceSquared(Info, A->Location), 0.f);
}

// The devkit's rooms give each node of the model the sphere round its
// polygon, which the walk tests before it looks at the node's surface.
TEST_F(LevelDrawTest, TheRoomsNodesCarryTheSphereRoundTheirPolygons)
{
	MakeRoomsLevel(TwoRoomsFixture());
	INT WithPolygons = 0;
	for (INT n = 0; n < Model->NodeList.Num; n++)
	{
		const FModelNode& Node = Model->NodeList[n];
		if (Node.VertexCount < 3)
			continue;
		SCOPED_TRACE(n);
		WithPolygons++;
		const FVector Centre(Node.SphereA[0], Node.SphereA[1], Node.SphereA[2]);
		EXPECT_GT(Node.SphereA[3], 0.f);
		for (INT i = 0; i < Node.VertexCount; i++)
		{
			const FVector& Corner = Model->PointList[Model->VertexRefs[Node.FirstVertexRef + i].PointIndex];
			EXPECT_LE((Corner - Centre).Size(), Node.SphereA[3] * 1.0001f);
		}
	}
	EXPECT_GT(WithPolygons, 0);
}
