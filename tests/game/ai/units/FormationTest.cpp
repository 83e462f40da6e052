// The unit AI's formation on the loaded mission: the heading at a
// destination (the leader's target, else the widest cover nearest the
// heading), the infantry's walk along the leader's route, the move's
// queue, and the formation cache flooded over hand-made graphs (the
// neighbour rules, the frontier passes, tank corner points, the counts).
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/CornerPoint.h"
#include "tests/game/ai/units/UnitAIFixture.h"

#include <algorithm>

namespace
{
	struct UnitAIFormation : public FUnitAITest
	{
		// Where the test graphs stand: over room B's floor.
		const FVector Origin{800.f, 300.f, 60.f};
		std::vector<UActorLite*> CachedPoints() const
		{
			std::vector<UActorLite*> Out;
			for (INT i = 0; i < Controller->FormationNavPointCache.Num; i++)
				Out.push_back(Controller->FormationNavPointCache[i].NavPoint);
			return Out;
		}
	};
}

TEST_F(UnitAIFormation, HeadingFacesTheLeadersTargetElseTheWidestCoverNearestTheHeading)
{
	AjexPawn* Leader = Pawn("HeadingLeader", 2);
	AMind* Mind = Control<AMind>(Leader);
	const struct
	{
		const char* What;
		INT Heading;
		BYTE Standing, Crouched;
		bool bLeaderTarget;
		INT Expected;
	} Cases[] = {
		{"the leader's target, whatever the cover", 57344, 0xFF, 0xFF, true, FVector(0.f, 300.f, 0.f).ToRotator().Yaw},
		{"octant 7's heading, cover in octant 1 alone (found at i = 2)", 57344, 0x02, 0, false, 8192},
		{"crouched cover counts as standing cover", 57344, 0, 0x02, false, 8192},
		{"three octants before a nearer single one", 0, 0x38, 0x02, false, 32768},
		{"two octants before a nearer single one", 0, 0x30, 0x02, false, 32768},
		{"the heading taken modulo a turn", 65536 + 57344, 0x02, 0, false, 8192},
		{"no cover keeps the heading", 12345, 0, 0, false, 12345},
	};
	UNavigationPointLite* Dest = Record(Origin);
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Dest->CoverBits[0] = 0xFF; // the lowest posture never counts
		Dest->CoverBits[1] = C.Crouched;
		Dest->CoverBits[2] = C.Standing;
		Unit->Heading = C.Heading;
		Unit->Leader = Leader;
		Mind->TopTargetLocations.Empty();
		if (C.bLeaderTarget)
			Mind->TopTargetLocations.AddItem(Origin + FVector(0.f, 300.f, 0.f));
		EXPECT_EQ(Controller->FormationDirection(Dest), C.Expected);
	}
	Mind->TopTargetLocations.Empty();
	EXPECT_EQ(Controller->FormationDirection(nullptr), 0);
	Controller->Unit = nullptr;
	EXPECT_EQ(Controller->FormationDirection(Dest), 0) << "no unit";
	Controller->ExecuteMove(Dest);
	Controller->BuildFormationNavPointCache(4);
	Controller->TickSuppression(1.f);
	Controller->StopAssault();
	Controller->Unit = Unit;
	EXPECT_EQ(Unit->Destination, nullptr);
	EXPECT_EQ(Controller->FormationNavPointCache.Num, 0);
}

TEST_F(UnitAIFormation, TheInfantryWalkGoesToTheSixthPointOfAFarRouteAndOnPastTheDestination)
{
	FControllerRoute Route = {};
	UActorLite* Points[16];
	for (INT i = 0; i < 16; i++)
		Route[i] = Points[i] = Record(Origin + FVector(100.f * (FLOAT)i, 0.f, 0.f));
	UActorLite* Far = Record(Origin + FVector(5000.f, 0.f, 0.f));
	const struct
	{
		const char* What;
		INT Length;
		INT DestAt;        // -1: not on the route
		INT CurrentAt;     // the unit's destination (-1: another)
		bool bRepeatFrom5; // entries 5 to 15 all entry 5
		INT ExpectWalked;
		INT ExpectVia;
	} Cases[] = {
		{"a far destination: the sixth point", 16, -1, -1, false, 6, 5},
		{"the sixth point already the destination: on to the next", 16, -1, 5, false, 7, 6},
		{"the destination among the first five", 16, 3, -1, false, 3, 3},
		{"a short route", 3, -1, -1, false, 3, 2},
		{"a full route still at the destination ends after entry 15", 16, -1, 5, true, 16, 5},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		FControllerRoute R = {};
		for (INT i = 0; i < C.Length; i++)
			R[i] = C.bRepeatFrom5 && i >= 5 ? Points[5] : Route[i];
		UActorLite* Via = R[0];
		UActorLite* Dest = C.DestAt >= 0 ? Points[C.DestAt] : Far;
		UActorLite* Current = C.CurrentAt >= 0 ? Points[C.CurrentAt] : Far;
		EXPECT_EQ(AUnitControllerAIInfantry::WalkRoute(R, Via, Dest, Current), C.ExpectWalked);
		EXPECT_EQ(Via, Points[C.ExpectVia]);
	}
}

TEST_F(UnitAIFormation, TheMoveKeepsItsQueueAndTurnsTheFormation)
{
	UNavigationPointLite* First = Record(Origin);
	UNavigationPointLite* Second = Record(Origin + FVector(200.f, 0.f, 0.f));
	First->CoverBits[2] = 0x02;
	Unit->Heading = 57344;
	// A queued point that is not the move's: dropped with the flag.
	Controller->WaypointQueue.AddItem(Second);
	Controller->ControllerFlags |= AUnitController::bViaWaypoint;
	Controller->ExecuteMove(First);
	EXPECT_EQ(Controller->WaypointQueue.Num, 0);
	EXPECT_FALSE(Controller->ControllerFlags & AUnitController::bViaWaypoint);
	EXPECT_EQ(Unit->Destination, First);
	EXPECT_EQ(Unit->PreviousHeading, 57344);
	EXPECT_EQ(Unit->Heading, 8192);
	// The queued point that is the move's stays while walking to it.
	Controller->WaypointQueue.AddItem(Second);
	Controller->ControllerFlags |= AUnitController::bViaWaypoint;
	Controller->ExecuteMove(Second);
	EXPECT_EQ(Controller->WaypointQueue.Num, 1);
	EXPECT_EQ(Unit->Destination, Second);

	// The AI class's move ends an assault and the enemy unit.
	Controller->UnitAIFlags |= AUnitControllerAI::bAssaulting;
	Controller->AUnitControllerAI::ExecuteMove(First);
	EXPECT_FALSE(Controller->UnitAIFlags & AUnitControllerAI::bAssaulting);
	EXPECT_EQ(Unit->Destination, First);

	// Following the parent: its destination taken once the unit moves in
	// formation.
	AUnit* Parent = Make<AUnit>("FormationParent");
	Unit->ParentUnit = Parent;
	Parent->Destination = Second;
	Controller->FollowParentDestination();
	EXPECT_EQ(Unit->Destination, First) << "not in formation";
	Unit->UnitFlags |= AUnit::bFormationMove;
	Controller->FollowParentDestination();
	EXPECT_EQ(Unit->Destination, Second);
	EXPECT_EQ(Controller->FollowDestination, Second);
	Unit->ParentUnit = nullptr;
	Unit->UnitFlags &= ~AUnit::bFormationMove;
}

TEST_F(UnitAIFormation, TheCacheFloodsWithinTheRadiusThenPassesOverTheFrontier)
{
	UNavigationPointLite* D = Record(Origin);
	UNavigationPointLite* A = Record(Origin + FVector(100.f, 0.f, 0.f));
	UNavigationPointLite* B = Record(Origin + FVector(100.f, 100.f, 0.f));
	UNavigationPointLite* F = Record(Origin + FVector(500.f, 0.f, 0.f));
	UNavigationPointLite* X = Record(Origin + FVector(0.f, 50.f, 0.f));
	UNavigationPointLite* Y = Record(Origin + FVector(0.f, -60.f, 0.f), UNavigationPointLite::LITE_NoFormationFlood);
	UNavigationPointLite* Z = Record(Origin + FVector(-80.f, 0.f, 0.f));
	Edge(D, A);
	Edge(A, B);
	Edge(B, F);
	Edge(A, F);
	Edge(Z, A, UReachSpec::R_TwoWay); // seen from A, it leads back to Z
	Edge(D, X, UReachSpec::R_Proscribed);
	Edge(D, Y);
	// Tank corner points: within the first radius, within the grown one,
	// and one that blocks routes; no path leads to any.
	ATankCornerPoint* Corners[3] = {Make<ATankCornerPoint>("FloodCornerNear"), Make<ATankCornerPoint>("FloodCornerFar"),
		Make<ATankCornerPoint>("FloodCornerBlocked")};
	ASSERT_TRUE(Corners[0] && Corners[1] && Corners[2]);
	Corners[0]->Location = Origin + FVector(0.f, 200.f, 0.f);
	Corners[1]->Location = Origin + FVector(0.f, 400.f, 0.f);
	Corners[2]->Location = Origin + FVector(0.f, 100.f, 0.f);
	Corners[2]->NavFlags |= ANavigationPoint::bBlocked;
	Unit->Destination = D;

	const struct
	{
		const char* What;
		INT MinPoints;
		std::vector<UActorLite*> Expected;
	} Cases[] = {
		{"MinPoints 0: the flood within 300 and the near corner", 0, {D, A, B, Z, Corners[0]}},
		{"the frontier's point reached from two sides is cached twice; the radius grows to 500.5", 6, {D, A, B, Z, F, F, Corners[0], Corners[1]}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		for (UActorLite* R : {(UActorLite*)D, (UActorLite*)F})
			((UNavigationPointLite*)R)->FormationCacheCount = 0;
		Unit->ThreatRadius = 300.f;
		Controller->BuildFormationNavPointCache(C.MinPoints);
		EXPECT_EQ(CachedPoints(), C.Expected);
		ASSERT_GT(Controller->FormationNavPointCache.Num, 0);
		EXPECT_EQ(Controller->FormationNavPointCache[0].Distance, 0.f);
		EXPECT_EQ(Controller->FormationNavPointCache[0].Flags, 1u) << "the destination sees itself";
		EXPECT_EQ(D->FormationCacheCount, 1);
		EXPECT_EQ(F->FormationCacheCount, C.MinPoints ? 2 : 0);
	}
	EXPECT_NEAR(Controller->FormationNavPointCache[4].Distance, 500.f, 0.01f);

	// The radius grows: the cache grows in place from every entry, the
	// area points are dropped.
	UNavigationPointLite* W = Record(Origin + FVector(-80.f, 250.f, 0.f));
	Edge(Z, W);
	Unit->AreaList.AddItem(W);
	Unit->ThreatRadius = 300.f;
	Controller->ThreatRadiusGrown();
	EXPECT_EQ(Unit->AreaList.Num, 0);
	EXPECT_EQ(CachedPoints().back(), W);

	// No destination: nothing is built or grown.
	const INT Before = Controller->FormationNavPointCache.Num;
	Unit->Destination = nullptr;
	Controller->BuildFormationNavPointCache(10);
	Controller->ExpandFormationNavPointCache();
	EXPECT_EQ(Controller->FormationNavPointCache.Num, Before);
}
