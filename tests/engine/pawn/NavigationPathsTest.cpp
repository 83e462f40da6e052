// Path building over two rooms joined by a doorway (edges where the scout
// walks, none through walls), the name lists that force or forbid edges,
// path checking's reports, the reachability walk, the neighbour query and
// the navigation point's own overrides.
#include "core/object/ObjectFlags.h"
#include "devkit/level/PathBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Volumes.h"
#include "engine/pawn/PawnKinds.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/NavigationRooms.h"

#include <string>

// A path node that counts the forced edges made to it (plain members: the
// object system frees it without running its destructor).
class AForcedTargetNode : public APathNode
{
	DECLARE_CLASS(AForcedTargetNode, APathNode, UObject)
public:
	INT ForcedCount = 0;
	UReachSpec* LastForced = nullptr;
	// Kept for a null comparison alone: the scout has left the level by the time a test reads
	// this, so it must not be dereferenced.
	APawn* SeenScout = nullptr;
	AForcedTargetNode() {}
	void NotifyForcedPath(APawn* Scout, UReachSpec* Spec) override
	{
		SeenScout = Scout;
		ForcedCount++;
		LastForced = Spec;
	}
};
IMPLEMENT_CLASS(AForcedTargetNode, "EngineTest", "ForcedTargetNode", 0)

namespace
{
	using NavigationPaths = NavigationRooms;

	struct ClosedNavigationRooms : public NavigationRooms
	{
		// The flag is set while the fixture is constructed, which gtest does before it calls
		// SetUp, so rooms built there already lack the doorway.
		ClosedNavigationRooms() { bDoorway = false; }
	};

	// Names follow the order of the stored edges, so comparing the result with a literal also
	// checks the order in which the edges were made. A point without edges gives an empty string.
	std::string EdgeList(ANavigationPoint* From)
	{
		std::string Out;
		for (INT i = 0; i < From->Paths.Num; i++)
			Out += std::string(i ? " " : "") + From->Paths[i]->End->GetName();
		return Out;
	}

	// An edge from Start to End of length Distance, appended to Start's paths.
	UReachSpec* Link(UObject* Outer, UActorLite* Start, UActorLite* End, INT Distance, INT Flags = 1)
	{
		auto* Spec = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Outer, FName(), 0);
		Spec->Start = Start;
		Spec->End = End;
		Spec->Distance = Distance;
		Spec->ReachFlags = Flags;
		// Only Start's list receives the edge, so a way back needs a second call. An edge that End
		// should also hold has to be added to End's list by hand. The collision size stays as
		// constructed.
		Start->Paths.AddItem(Spec);
		return Spec;
	}

	UNavigationPointLite* NewLiteRecord(UObject* Outer, const TCHAR* Name)
	{
		auto* R = (UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), Outer, FName(Name, FNAME_Add), 0);
		// A plain assignment, so any other light flag the new object had is dropped.
		R->LiteFlags = UActorLite::bLiteRecord;
		return R;
	}
}

// Builds the standard nodes' edges and compares them with two fixed lists of pairs, one that must
// have an edge and one that must not. The second list matters as much as the first: a builder that
// joined everything would pass the first.
TEST_F(NavigationPaths, ScoutConnectsNodesItWalksBetweenAndNoneThroughWalls)
{
	PlaceStandardNodes();
	EXPECT_GT(BuildPaths(), 0);
	ANavigationPoint *A1 = Node("A1"), *A2 = Node("A2"), *A3 = Node("A3"), *D = Node("D"), *B1 = Node("B1"), *B2 = Node("B2"),
					 *B3 = Node("B3");
	// Both ways along the walk from room A through the doorway to room B.
	const std::pair<ANavigationPoint*, ANavigationPoint*> Walkable[] = {
		{A1, A2}, {A2, A1}, {A2, D}, {D, A2}, {D, B1}, {B1, D}, {B1, B2}, {A2, A3}};
	for (const auto& [From, To] : Walkable)
	{
		UReachSpec* E = Edge(From, To);
		ASSERT_NE(E, nullptr) << From->GetName() << " -> " << To->GetName() << " (has: " << EdgeList(From) << ")";
		EXPECT_EQ(E->Start, From);
		// Just the walking bit is masked out here, so other reach flags may be set on the edge
		// without failing the test.
		EXPECT_EQ(E->ReachFlags & 1, 1) << "walked";
		EXPECT_EQ(E->CollisionRadius, 28);
		EXPECT_EQ(E->CollisionHeight, 90);
		// The builder stores whole units, so the measured length is truncated in the same way
		// before comparing.
		EXPECT_EQ(E->Distance, (INT)(To->Location - From->Location).Size());
		EXPECT_FALSE(E->ReachSpecFlags & UReachSpec::bForcedSpec);
	}
	// A3 and B3 stand 384 apart with the wall between them; A1 and B2 see
	// each other through no doorway either.
	const std::pair<ANavigationPoint*, ANavigationPoint*> Walled[] = {{A3, B3}, {B3, A3}, {A1, B2}, {B2, A1}, {A3, B1}};
	for (const auto& [From, To] : Walled)
		EXPECT_EQ(Edge(From, To), nullptr) << From->GetName() << " -> " << To->GetName();
	EXPECT_EQ(Checks->Count("Navigation point imbedded in level geometry"), 0);
	// The scout left the level.
	for (INT i = 0; i < Level->Actors.Num; i++)
		EXPECT_EQ(Cast<AScout>(Level->Actors[i]), nullptr);
}

// A pawn wider than the scout takes no edge of the scout's size; widening
// gives every edge a scout of the pawn's size walks that size (the pawn's
// route search then crosses the doorway), and a second widening to the
// same size finds nothing more to do.
TEST_F(NavigationPaths, WideningSizesTheEdgesForAWiderPawn)
{
	PlaceStandardNodes();
	ASSERT_GT(BuildPaths(), 0);
	Info->TimeSeconds = 1.f;
	ANavigationPoint *A1 = Node("A1"), *A2 = Node("A2"), *D = Node("D"), *B1 = Node("B1");
	APhysicsTestPawn* Wide = PlaceWalker("Wide", 128.f, 160.f);
	Wide->PawnFlags1 |= APawn::bCanWalk;
	// The radius alone shuts this pawn out: 34 is more than the 28 of the built edges, while its
	// height of 44 is well under their 90.
	Wide->SetCollisionSize(34.f, 44.f);
	const FVector NoThreat(0.f, 0.f, 0.f);
	EXPECT_EQ(Wide->FindRouteToward(B1, B1->Location, nullptr, 0, nullptr, 0, NoThreat, 0.f, 0.f), 0.f) << "no edge fits the wider pawn";

	// The result counts the work done, so it is above zero here and must be zero when the same
	// size is asked for again below.
	EXPECT_GT(WidenLevelPaths(Level, Info, 34.f, 90.f), 0);
	for (const auto& [From, To] : {std::pair{A1, A2}, {A2, D}, {D, A2}, {D, B1}, {B1, D}})
	{
		UReachSpec* E = Edge(From, To);
		ASSERT_NE(E, nullptr) << From->GetName() << " -> " << To->GetName();
		EXPECT_EQ(E->CollisionRadius, 34) << From->GetName() << " -> " << To->GetName();
		EXPECT_EQ(E->CollisionHeight, 90);
		EXPECT_EQ(E->ReachFlags & 1, 1);
	}
	EXPECT_EQ(WidenLevelPaths(Level, Info, 34.f, 90.f), 0) << "already as wide";
	for (INT i = 0; i < Level->Actors.Num; i++)
		EXPECT_EQ(Cast<AScout>(Level->Actors[i]), nullptr) << "no scout stays behind";

	// With the anchor cleared, the second search has to find its starting point again and cannot
	// lean on one kept from the failed search.
	Wide->Anchor = nullptr;
	EXPECT_GT(Wide->FindRouteToward(B1, B1->Location, nullptr, 0, nullptr, 0, NoThreat, 0.f, 0.f), 0.f);
	ASSERT_NE(Wide->Controller, nullptr);
	bool bThroughDoorway = false;
	// The route may hold the doorway node at any position, so the whole array is scanned.
	// Comparing pointers also makes null entries harmless.
	for (UActorLite* Point : Wide->Controller->RoutePath)
		bThroughDoorway = bThroughDoorway || Point == D;
	EXPECT_TRUE(bThroughDoorway);
}

// Name lists override the walk test: a proscribed name yields a marker edge, a forced name yields
// an edge even through walls, and a manual point gets nothing beyond these two kinds.
TEST_F(NavigationPaths, ForcedAndProscribedNamesMakeTheirEdgesAndManualPointsGetNoOther)
{
	PlaceStandardNodes();
	ANavigationPoint *A1 = Node("A1"), *A2 = Node("A2"), *B2 = Node("B2"), *B3 = Node("B3"), *D = Node("D");
	// Slot 2 is filled while 0 and 1 are left alone, so the lookup must go on past unfilled slots.
	A1->ProscribedNames[2] = A2->GetFName();
	// B2 is beyond the walls and in two forced lists; B3 in the last one.
	A1->ForcedNamesB[1] = B2->GetFName();
	// The same target in lists B and C must give one edge carrying both list flags, not two edges.
	A1->ForcedNamesC[0] = B2->GetFName();
	A1->ForcedNameD = B3->GetFName();
	A2->NavFlags |= ANavigationPoint::bManualPathsOnly;
	A2->ForcedNames[0] = D->GetFName();
	A2->ProscribedNames[0] = Node("A3")->GetFName();
	BuildPaths();

	UReachSpec* Forbidden = Edge(A1, A2);
	ASSERT_NE(Forbidden, nullptr);
	// The ban is itself stored as an edge of length 0 whose flags are exactly R_Proscribed. A
	// search must therefore test the flag: finding an edge does not mean the way may be used.
	EXPECT_EQ(Forbidden->ReachFlags, UReachSpec::R_Proscribed);
	EXPECT_EQ(Forbidden->Distance, 0);

	const struct
	{
		ANavigationPoint* From;
		ANavigationPoint* To;
		INT Flags;
	} Forced[] = {
		{A1, B2, UReachSpec::R_Forced | UReachSpec::R_ForcedB | UReachSpec::R_ForcedC},
		{A1, B3, UReachSpec::R_Forced | UReachSpec::R_ForcedD},
		{A2, D, UReachSpec::R_Forced},
	};
	for (const auto& C : Forced)
	{
		UReachSpec* E = Edge(C.From, C.To);
		ASSERT_NE(E, nullptr) << C.To->GetName();
		// The flags are compared whole, so a forced edge must not carry the walking bit. R_Forced
		// is present for every list, and lists B, C and D add their own bit to it.
		EXPECT_EQ(E->ReachFlags, C.Flags) << C.To->GetName();
		// Forced edges get a fixed 72 by 100 instead of the scout's 28 by 90, since no walk
		// measured them.
		EXPECT_EQ(E->CollisionRadius, 72);
		EXPECT_EQ(E->CollisionHeight, 100);
		EXPECT_EQ(E->Distance, (INT)(C.To->Location - C.From->Location).Size());
		EXPECT_TRUE(E->ReachSpecFlags & UReachSpec::bForcedSpec);
	}
	// The manual point: its forced edge and its proscribed one, nothing
	// walked (A1 and A3 are in reach of it).
	EXPECT_EQ(EdgeList(A2), "A3 D");
	EXPECT_EQ(Edge(A2, Node("A3"))->ReachFlags, UReachSpec::R_Proscribed);
	// Others still walk to it.
	EXPECT_NE(Edge(D, A2), nullptr);
}

// The two flags act on opposite ends: bNoIncomingPaths removes edges that would end at the point,
// while bForwardPathsOnly removes edges that would start at it and lead backwards.
TEST_F(NavigationPaths, NoIncomingPathsAndForwardOnlyPointsLimitTheEdges)
{
	PlaceStandardNodes();
	ANavigationPoint *A2 = Node("A2"), *D = Node("D");
	Node("A3")->NavFlags |= ANavigationPoint::bNoIncomingPaths;
	// D faces +X: room A lies behind it.
	D->NavFlags |= ANavigationPoint::bForwardPathsOnly;
	D->Rotation = FRotator(0, 0, 0);
	BuildPaths();
	for (ANavigationPoint* P : Nodes)
		EXPECT_EQ(Edge(P, Node("A3")), nullptr) << P->GetName();
	EXPECT_NE(Node("A3")->Paths.Num, 0) << "it still leads elsewhere";
	EXPECT_EQ(Edge(D, A2), nullptr);
	EXPECT_NE(Edge(D, Node("B1")), nullptr);
}

// Calls the classification directly, without a build, so range, facing and name matching are
// checked apart from whether the scout could walk the way.
TEST_F(NavigationPaths, ClassifyPathToRangeFacingAndMarkedNames)
{
	ANavigationPoint* From = PlaceNode("From", 100.f, 100.f);
	ANavigationPoint* Far = PlaceNode("Far", 100.f + 1500.5f, 100.f);
	// The range limit is inclusive: exactly 1500 units still connects, while Far at 1500.5 is
	// skipped.
	ANavigationPoint* Edge1500 = PlaceNode("Edge1500", 100.f + 1500.f, 100.f);
	ANavigationPoint* Behind = PlaceNode("Behind", 50.f, 100.f);
	ANavigationPoint* Side = PlaceNode("Side", 100.f, 300.f);
	auto* Marker = (AAIMarker*)PlaceNode("Marker", 200.f, 100.f, AAIMarker::GetClassObject());
	ANavigationPoint* Marked = PlaceNode("MarkedThing", 300.f, 300.f);
	// A marker answers to the name of the actor it marks, so one entry in the proscribed list bans
	// both the marker and that actor.
	Marker->MarkedActor = Marked;
	From->ProscribedNames[3] = FName("MarkedThing", FNAME_Add);
	EXPECT_EQ(From->ClassifyPathTo(Far), ANavigationPoint::PATH_Skip);
	EXPECT_EQ(From->ClassifyPathTo(Edge1500), ANavigationPoint::PATH_Connect);
	EXPECT_EQ(From->ClassifyPathTo(Marker), ANavigationPoint::PATH_Proscribed) << "the marked actor's name names the marker";
	EXPECT_EQ(From->ClassifyPathTo(Marked), ANavigationPoint::PATH_Proscribed);
	EXPECT_EQ(From->ClassifyPathTo(Behind), ANavigationPoint::PATH_Connect);
	From->NavFlags |= ANavigationPoint::bForwardPathsOnly;
	EXPECT_EQ(From->ClassifyPathTo(Behind), ANavigationPoint::PATH_Skip);
	// From faces +X and Side is offset by (0, 200), so the dot product is 0. Being in front needs
	// a value above zero.
	EXPECT_EQ(From->ClassifyPathTo(Side), ANavigationPoint::PATH_Skip) << "on the plane counts as behind";
	EXPECT_EQ(From->ClassifyPathTo(Edge1500), ANavigationPoint::PATH_Connect);
	// None identifies no point, so an unfilled slot of a name list cannot pick one out.
	EXPECT_FALSE(From->IsIdentifiedBy(NAME_None));
}

// One build has to produce several reports at once. Each kind is counted on the point that earns
// it, and the points that should stay clear of a report are checked for zero.
TEST_F(NavigationPaths, BuildReportsBadPlacementAndPlayerStartsThatDoNotFit)
{
	ANavigationPoint* Inside = PlaceNode("Inside", 100.f, 100.f);
	ANavigationPoint* Buried = PlaceNode("Buried", 100.f, 100.f);
	Buried->Location = FVector(100.f, 100.f, -500.f);
	// Writing Location directly leaves the zone of the old place behind, so the zone is set again
	// for the new one.
	Buried->SetZone(0, 1);
	ANavigationPoint* Close = PlaceNode("Close", 105.f, 100.f);
	// The flag goes on the class, which is shared by its other nodes and outlives this test. It is
	// taken off again right after the build so that later tests do not inherit it.
	Close->GetClass()->ClassFlags |= CF_Bit200;
	// Inside the wall between the rooms.
	auto* Wedged = PlaceNode("Wedged", 576.f, 96.f, APlayerStart::GetClassObject());
	auto* Roomy = PlaceNode("Roomy", 300.f, 100.f, APlayerStart::GetClassObject());
	AActor* NoBase = PlaceNode("NoBase", 200.f, 400.f);
	NoBase->ActorFlags3 |= ANavigationPoint::NoNavigationBaseFlag;
	// The base's own name, NoBase, ends the expected report, which is logged on the point standing
	// on it rather than on the base.
	Inside->Base = NoBase;
	BuildPaths();
	Close->GetClass()->ClassFlags &= ~CF_Bit200;
	EXPECT_EQ(Checks->Count("Navigation point imbedded in level geometry", Buried), 1);
	EXPECT_EQ(Checks->Count("Navigation point imbedded in level geometry", Inside), 0);
	EXPECT_EQ(Checks->Count("May be too close to other navigation points", Inside), 1);
	EXPECT_EQ(Checks->Count("PlayerStart is not useable", Wedged), 1) << "a standing player does not fit in the wall";
	EXPECT_EQ(Checks->Count("PlayerStart is not useable", Roomy), 0);
	EXPECT_EQ(Checks->Count("This type of NavigationPoint cannot be based on NoBase", Inside), 1);
	// Every entry is checked, including reports not counted above: the closeness report has
	// severity 1 and the others have 0.
	for (const FMapCheckEntry& E : Checks->Entries)
		EXPECT_EQ(E.Severity, E.Text == "May be too close to other navigation points" ? 1 : 0) << E.Text;
}

TEST_F(NavigationPaths, TeleporterLinksToTheFirstOtherTeleporterItsDestinationTagNames)
{
	auto* From = (ATeleporter*)PlaceNode("From", 100.f, 100.f, ATeleporter::GetClassObject());
	auto* Wrong = (ATeleporter*)PlaceNode("Wrong", 400.f, 100.f, ATeleporter::GetClassObject());
	auto* To = (ATeleporter*)PlaceNode("To", 900.f, 100.f, ATeleporter::GetClassObject());
	auto* Second = (ATeleporter*)PlaceNode("Second", 1000.f, 400.f, ATeleporter::GetClassObject());
	// Tags match without regard to case, so "exit" finds To's "EXIT". Wrong is passed over for its
	// different tag, and Second matches too but comes after To.
	From->DestinationTag = FString("exit");
	Wrong->Tag = FName("Entry", FNAME_Add);
	To->Tag = FName("EXIT", FNAME_Add);
	Second->Tag = FName("Exit", FNAME_Add);
	BuildPaths();
	UReachSpec* Jump = Edge(From, To);
	ASSERT_NE(Jump, nullptr);
	EXPECT_EQ(From->Paths[0], Jump) << "made before the point's other edges";
	EXPECT_EQ(Jump->ReachFlags, UReachSpec::R_Teleporter);
	// The length is a fixed 100 although the teleporters stand 800 units apart, so a route search
	// sees the jump as a short edge.
	EXPECT_EQ(Jump->Distance, 100);
	EXPECT_EQ(Jump->CollisionRadius, 120);
	EXPECT_EQ(Jump->CollisionHeight, 120);
	EXPECT_EQ(Edge(From, Second), nullptr) << "one teleporter at most";
	EXPECT_EQ(Edge(To, From), nullptr) << "To names no destination";
}

// The walk first asks whether it stands on the target, then whether any budget is left, and only
// then spends each edge's length on the points beyond. The cases below pin down that order.
TEST_F(NavigationPaths, ReachabilityWalkAcrossPointsAndLightRecords)
{
	ANavigationPoint* P = PlaceNode("P", 100.f, 100.f);
	ANavigationPoint* Q = PlaceNode("Q", 200.f, 100.f);
	UNavigationPointLite* R = NewLiteRecord(Map, "R");
	ANavigationPoint* T = PlaceNode("T", 400.f, 100.f);
	ANavigationPoint* Zero = PlaceNode("Zero", 400.f, 300.f);
	// A length of 1 already counts as no length: the edge is reported and then left out of the
	// walk.
	Link(Map, P, Zero, 1);
	// A tempting shortcut of 50 that the walk must ignore. If it were taken, the budgets of 200
	// and 150 below would reach T.
	Link(Map, P, T, 50, UReachSpec::R_Proscribed);
	Link(Map, P, Q, 100);
	Link(Map, Q, R, 100);
	Link(Map, R, T, 100);
	// Each walk leaves its budget in SearchWeight, and a later walk with no more budget stops at
	// such a point. Without this reset one case would spoil the next.
	auto Fresh = [&]() {
		for (UActorLite* N : std::vector<UActorLite*>{P, Q, T, Zero})
			((ANavigationPoint*)N)->SearchWeight = 0;
		R->SearchWeight = 0;
		Checks->Entries.clear();
	};
	const struct
	{
		FLOAT Budget;
		bool Reached;
	} Cases[] = {{200.5f, true}, {200.f, false}, {150.f, false}};
	for (const auto& C : Cases)
	{
		Fresh();
		EXPECT_EQ(P->CanReachWithin(T, C.Budget) != 0, C.Reached) << C.Budget;
		EXPECT_EQ(Checks->Count("negative or zero distance to Zero!", P), 1) << "reported and not walked";
	}
	Fresh();
	// The target is reached with whatever budget is left: the last edge
	// may be longer than that.
	EXPECT_TRUE(P->CanReachWithin(P, 0.f)) << "the target itself with any budget";
	Fresh();
	EXPECT_FALSE(Q->CanReachWithin(R, 0.f));
	EXPECT_FALSE(R->CanReachWithin(T, -1.f));
	Fresh();
	EXPECT_TRUE(R->CanReachWithin(T, 101.f)) << "a record walks on to an actor";
	// A point entered before with as much budget is not walked again.
	Fresh();
	// P passes 600 - 100 = 500 on to Q, which equals the stored weight, so Q is not entered again
	// and the way to T is lost. An equal budget is enough to stop the walk.
	Q->SearchWeight = 500;
	EXPECT_FALSE(P->CanReachWithin(T, 600.f));
	EXPECT_EQ(Q->SearchWeight, 500);
	EXPECT_EQ(P->SearchWeight, 600);
}

TEST_F(NavigationPaths, PathCheckingReportsUnreachablePointsLongEdgesAndMissingReturns)
{
	// One way from Src to Dst and nothing back: Dst cannot reach Src, and
	// Src's check of the way back finds that Src should be a jump
	// destination for Dst.
	ANavigationPoint* Src = PlaceNode("Src", 100.f, 100.f);
	ANavigationPoint* Dst = PlaceNode("Dst", 300.f, 100.f);
	Link(Map, Src, Dst, 200);
	Src->NavFlags |= ANavigationPoint::bReachableFromAll;
	// No build runs in this test, so the navigation list is linked by hand for the check that
	// involves the other points.
	LinkNavigationList(Level, Info);
	// Two reports are made but the result is 1, so it must not be read as the number of reports.
	EXPECT_EQ(Src->CheckPaths(), 1);
	EXPECT_EQ(Checks->Count("Cannot reach Src from this node!", Dst), 1);
	// Without a point given, the count covers every point, which shows that Dst alone was
	// reported.
	EXPECT_EQ(Checks->Count("Cannot reach Src from this node!"), 1);
	EXPECT_EQ(Checks->Count("Should be JumpDest for Dst!", Src), 1);
	// With an edge back there is nothing to report.
	Link(Map, Dst, Src, 200);
	Checks->Entries.clear();
	Src->CheckPaths();
	EXPECT_TRUE(Checks->Entries.empty());

	// A long edge (L0 -> L1) with a short detour whose walk keeps some
	// budget before its last edge is fine (the budget: max(700, the rest x
	// 1.25)); one without is reported, unless it climbs 500 or is forced.
	ANavigationPoint* L0 = PlaceNode("L0", 100.f, 400.f);
	ANavigationPoint* L1 = PlaceNode("L1", 1101.f, 400.f);
	ANavigationPoint* Mid = PlaceNode("Mid", 500.f, 400.f);
	ANavigationPoint* Mid2 = PlaceNode("Mid2", 900.f, 400.f);
	UReachSpec* Long = Link(Map, L0, L1, 1001);
	const std::string Text = "Path to L1 is very long - add a pathnode in between.";
	auto Check = [&]() {
		// Weights left by the previous check would cut the next walk short and hide the detour.
		for (ANavigationPoint* N : Nodes)
			N->SearchWeight = 0;
		Checks->Entries.clear();
		L0->CheckPaths();
		return Checks->Count(Text, L0);
	};
	EXPECT_EQ(Check(), 1) << "no short edge";
	Link(Map, L0, Mid, 400);
	UReachSpec* Detour = Link(Map, Mid, Mid2, 752);
	Link(Map, Mid2, L1, 10);
	EXPECT_EQ(Check(), 1) << "752 >= max(700, 601 x 1.25)";
	// The budget is 601 x 1.25 = 751.25. A length of 751 leaves 0.25 at Mid2, enough to step onto
	// L1 although that last edge is 10 long. At 752 the budget is overdrawn at Mid2 and the detour
	// fails.
	Detour->Distance = 751;
	EXPECT_EQ(Check(), 0);
	Detour->Distance = 5000;
	EXPECT_EQ(Check(), 1);
	L1->Location.Z += 500.f;
	EXPECT_EQ(Check(), 0) << "a climb of 500";
	// The climb is undone so that the forced flag alone has to silence the report, with the detour
	// still far too long.
	L1->Location.Z -= 500.f;
	Long->ReachFlags |= UReachSpec::R_ForcedB;
	EXPECT_EQ(Check(), 0);
}

// Claims the neighbours one after another, so each call has to fall back to the next best: the
// nearest first, then the equal one stored later, then the farthest, then none.
TEST_F(NavigationPaths, NearestUnclaimedNeighbourOfPointsAndRecords)
{
	ANavigationPoint* P = PlaceNode("P", 100.f, 100.f);
	ANavigationPoint* Near = PlaceNode("Near", 150.f, 100.f);
	ANavigationPoint* Tie = PlaceNode("Tie", 100.f, 150.f);
	UNavigationPointLite* Record = NewLiteRecord(Map, "Record");
	UNavigationPointLite* Lonely = NewLiteRecord(Map, "Lonely");
	EXPECT_EQ(P->FindNearestUnclaimedNeighbor(), nullptr) << "no paths";
	EXPECT_EQ(Lonely->FindNearestUnclaimedNeighbor(), nullptr);
	Link(Map, P, Record, 300);
	Link(Map, P, Near, 60, UReachSpec::R_Proscribed);
	Link(Map, P, Tie, 60);
	// Seen from Record, a two-way edge it ends names its start.
	Link(Map, Near, Record, 40, 1 | UReachSpec::R_TwoWay);
	// Both lists now hold the same edge object. Record is its End, so the neighbour has to be
	// taken from the other end, or Record would find itself.
	Record->Paths.AddItem(Near->Paths[0]);
	EXPECT_EQ(P->FindNearestUnclaimedNeighbor(), Near) << "proscribed edges count; ties keep the earlier";
	Near->ClaimedBy = P;
	EXPECT_EQ(P->FindNearestUnclaimedNeighbor(), Tie);
	Tie->ClaimedBy = P;
	EXPECT_EQ(P->FindNearestUnclaimedNeighbor(), Record);
	Record->ClaimedBy = P;
	EXPECT_EQ(P->FindNearestUnclaimedNeighbor(), nullptr) << "every neighbour claimed";
	EXPECT_EQ(Record->FindNearestUnclaimedNeighbor(), nullptr);
	Near->ClaimedBy = nullptr;
	EXPECT_EQ(Record->FindNearestUnclaimedNeighbor(), Near);
	// The lookup from the far end returns that same shared edge, even though its End is Record and
	// not Near.
	EXPECT_EQ(Record->GetReachSpecTo(Near), Near->Paths[0]);
	EXPECT_EQ(Near->GetReachSpecTo(Record), Near->Paths[0]);
}

TEST_F(NavigationPaths, ScriptAsksForTheNeighbourAndTheCover)
{
	constexpr INT NATIVE_PointNeighbour = 3301, NATIVE_LiteNeighbour = 3302, NATIVE_PointCover = 3303, NATIVE_PointDoubleCover = 3304;
	ASSERT_TRUE(BindEngineNative(NATIVE_PointNeighbour, "intANavigationPointexecFindNearestUnclaimedNeighbor"));
	ASSERT_TRUE(BindEngineNative(NATIVE_LiteNeighbour, "intUNavigationPointLiteexecFindNearestUnclaimedNeighbor"));
	ASSERT_TRUE(BindEngineNative(NATIVE_PointCover, "intANavigationPointexecProvidesCoverFrom"));
	ASSERT_TRUE(BindEngineNative(NATIVE_PointDoubleCover, "intANavigationPointexecProvidesDoubleCoverFrom"));
	ANavigationPoint* P = PlaceNode("P", 100.f, 100.f);
	UNavigationPointLite* Record = NewLiteRecord(Map, "Record");
	Link(Map, P, Record, 30);
	Link(Map, Record, P, 30);
	// Runs one native call as script on Self and hands back the object it returned. Result starts
	// as null, so the non-null expectations are the ones that prove the native wrote something.
	auto Neighbour = [&](UObject* Self, INT Number) {
		UObject* Result = nullptr;
		FScriptAssembler Code;
		Code.Native(Number).EndParms();
		RunScriptStatements(Self, Map, Code, 1, &Result, sizeof(Result));
		return Result;
	};
	EXPECT_EQ(Neighbour(P, NATIVE_PointNeighbour), Record);
	EXPECT_EQ(Neighbour(Record, NATIVE_LiteNeighbour), P);
	P->ClaimedBy = Record;
	EXPECT_EQ(Neighbour(Record, NATIVE_LiteNeighbour), nullptr);

	P->CoverBits[2] = 0x03; // sectors 0 and 1, toward +X and beyond
	auto Cover = [&](INT Number, INT Band) {
		// Seven is neither answer, so a native that returned without writing its result would fail
		// whichever value is expected.
		DWORD Result = 7;
		FScriptAssembler Code;
		// The threat lies at (100, 30) from the point, about 3040 yaw units from +X. That is below
		// the border at 4096, hence in the upper half of sector 0.
		Code.Native(Number).VectorConst(P->Location.X + 100.f, P->Location.Y + 30.f, 0.f).IntConst(Band).EndParms();
		RunScriptStatements(P, Map, Code, 1, &Result, sizeof(Result));
		return Result;
	};
	EXPECT_EQ(Cover(NATIVE_PointCover, 2), 1u);
	EXPECT_EQ(Cover(NATIVE_PointCover, 1), 0u);
	EXPECT_EQ(Cover(NATIVE_PointDoubleCover, 2), 1u) << "the upper half of sector 0 pairs with 1";
	EXPECT_EQ(Cover(NATIVE_PointDoubleCover, -1), 0u);
}

// Eight sectors share the 65536 yaw units, 8192 each, with sector 0 centred on +X from -4096 to
// 4096. Double cover also needs the neighbour on the side of the sector where the threat lies.
TEST_F(NavigationPaths, CoverSectorsOfAPoint)
{
	ANavigationPoint* P = PlaceNode("P", 0.f, 0.f);
	// The point is moved to the origin so that the directions made by At are measured from it
	// exactly.
	P->Location = FVector(0.f, 0.f, 0.f);
	P->CoverBits[1] = 0x81; // sectors 0 and 7
	auto At = [](INT Yaw) {
		const FLOAT A = Yaw * (6.283185307f / 65536.f);
		return FVector(1000.f * std::cos(A), 1000.f * std::sin(A), 0.f);
	};
	EXPECT_TRUE(P->ProvidesCoverFrom(At(100), 1));
	EXPECT_FALSE(P->ProvidesCoverFrom(At(100), 0));
	EXPECT_FALSE(P->ProvidesCoverFrom(At(100), 3)) << "no band 3";
	EXPECT_FALSE(P->ProvidesCoverFrom(At(4096 + 4), 1)) << "past the border: sector 1";
	// 65436 is the same as -100, still in sector 0 but on its lower side, so bit 7 is the partner
	// and it is set.
	EXPECT_TRUE(P->ProvidesDoubleCoverFrom(At(65536 - 100), 1)) << "lower half of sector 0 pairs with 7";
	EXPECT_FALSE(P->ProvidesDoubleCoverFrom(At(100), 1)) << "upper half pairs with 1";
	P->CoverBits[1] = 0x03; // sectors 0 and 1
	EXPECT_FALSE(P->ProvidesDoubleCoverFrom(At(65536 - 100), 1));
	// At 4000 the threat is just short of the border, so sector 0 still answers and its upper
	// partner, bit 1, is now set.
	EXPECT_TRUE(P->ProvidesDoubleCoverFrom(At(4000), 1));
}

TEST_F(NavigationPaths, ClearPathsModifyAndEditing)
{
	ANavigationPoint* P = PlaceNode("P", 100.f, 100.f);
	ANavigationPoint* Q = PlaceNode("Q", 200.f, 100.f);
	LinkNavigationList(Level, Info);
	Link(Map, P, Q, 100);
	// The three route links are filled first, so the nulls below show that clearing drops search
	// state as well as edges.
	P->NextOnRoute = P->OpenListLink = P->PreviousOnRoute = Q;
	P->ClearPaths();
	EXPECT_EQ(P->Paths.Num, 0);
	EXPECT_EQ(P->Paths.Max, 0) << "storage released";
	EXPECT_EQ(P->NextNavPoint, nullptr);
	EXPECT_EQ(P->NextOnRoute, nullptr);
	EXPECT_EQ(P->OpenListLink, nullptr);
	EXPECT_EQ(P->PreviousOnRoute, nullptr);

	Q->Location = FVector(5.f, 6.f, 7.f);
	Q->Modify();
	EXPECT_EQ(Q->SavedLocation, FVector(5.f, 6.f, 7.f));
	// The lock freezes the saved location only. The point itself still moves, and the second
	// Modify must leave the old copy alone.
	Q->ActorFlags3 |= ANavigationPoint::LockedLocationFlag;
	Q->Location = FVector(1.f, 1.f, 1.f);
	Q->Modify();
	EXPECT_EQ(Q->SavedLocation, FVector(5.f, 6.f, 7.f)) << "locked";

	UNavigationPointLite* Record = NewLiteRecord(Map, "Record");
	Q->LiteRecord = Record;
	Q->DesignCost = 77;
	// An edit to the point is copied to its light record, both cost and location. The link to the
	// record has to be set before this call.
	Q->PostEditChange();
	EXPECT_EQ(Record->DesignCost, 77);
	EXPECT_EQ(Record->Location, Q->Location);

	Link(Map, Record, Q, 50);
	Record->NextNavPoint = Q;
	Record->ClearPaths();
	EXPECT_EQ(Record->Paths.Num, 0);
	EXPECT_EQ(Record->NextNavPoint, nullptr);
}

// The same bytes are read back under two version numbers, so any difference in the outcome comes
// from the version check alone.
TEST_F(NavigationPaths, PointsStoredBeforeVersion11DropTheirPathData)
{
	ANavigationPoint* P = PlaceNode("P", 100.f, 100.f);
	ANavigationPoint* Q = PlaceNode("Q", 200.f, 100.f);
	TArray<BYTE> Bytes;
	FIndexTables Tables;
	FIndexedWriter Writer(Bytes, Tables);
	// P is written before it has any edges. The edge linked later survives the read at version 11,
	// so the read itself does not replace the list.
	P->Serialize(Writer);
	for (const INT Version : {11, 10})
	{
		LinkNavigationList(Level, Info);
		// Removes the edge that the pass at version 11 kept, so each pass starts with exactly one.
		P->Paths.Empty();
		Link(Map, P, Q, 100);
		// Cleared beforehand so that finding the bit set afterwards proves the read at version 10
		// put it there.
		P->LiteFlags &= ~UActorLite::bActorRecord;
		FIndexedReader Reader(Bytes, Tables);
		// The version has to be set before the read below, which decides by it whether the path
		// data is kept.
		Reader.LicenseeVer = Version;
		P->Serialize(Reader);
		EXPECT_EQ(P->Paths.Num, Version < 11 ? 0 : 1) << Version;
		EXPECT_EQ(P->NextNavPoint, Version < 11 ? nullptr : (UActorLite*)Q) << Version;
		EXPECT_EQ((P->LiteFlags & UActorLite::bActorRecord) != 0, Version < 11) << Version;
	}
}

TEST_F(NavigationPaths, TheFarEndHearsOfEachForcedEdge)
{
	ANavigationPoint* From = PlaceNode("From", 100.f, 100.f);
	auto* Target = (AForcedTargetNode*)PlaceNode("Target", 900.f, 100.f, AForcedTargetNode::GetClassObject());
	From->ForcedNames[1] = Target->GetFName();
	BuildPaths();
	ASSERT_EQ(Target->ForcedCount, 1);
	// The edge passed to the target is the very object stored in From's list, not a temporary or a
	// copy.
	EXPECT_EQ(Target->LastForced, Edge(From, Target));
	EXPECT_NE(Target->SeenScout, nullptr);
}

// Repeats the build with the doorway filled in and tries every pair across the wall in both
// directions, 18 lookups in all.
TEST_F(ClosedNavigationRooms, NoEdgeLeadsFromOneClosedRoomToTheOther)
{
	PlaceStandardNodes();
	BuildPaths();
	const char* RoomA[] = {"A1", "A2", "A3"};
	const char* RoomB[] = {"B1", "B2", "B3"};
	for (const char* A : RoomA)
		for (const char* B : RoomB)
		{
			EXPECT_EQ(Edge(Node(A), Node(B)), nullptr) << A << " -> " << B;
			EXPECT_EQ(Edge(Node(B), Node(A)), nullptr) << B << " -> " << A;
		}
	// Edges inside each room must still exist. Otherwise a build that made no edges at all would
	// pass the checks above.
	EXPECT_NE(Edge(Node("A1"), Node("A2")), nullptr);
	EXPECT_NE(Edge(Node("B1"), Node("B2")), nullptr);
	EXPECT_EQ(Checks->Count("Navigation point imbedded in level geometry", Node("D")), 1) << "the doorway is solid now";
}
