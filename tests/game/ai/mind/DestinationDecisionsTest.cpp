// The mind's destination decisions on the loaded mission: the five cover
// decisions, toward the threats and beside a flank, the farthest point and
// the cover check, with the unit AI controller's cache of the test's light
// records and the "DecideDestCore" calls the probe mind keeps.
#include "engine/level/Level.h"
#include "game/ai/navigation/NavigationController.h"
#include "tests/game/ai/mind/DestinationFixture.h"

#include <algorithm>

namespace
{
	// So far out along +X that, from the points these tests place, its bearing stays close to yaw
	// 0, the octant CoverEast marks.
	const FVector DecisionEast(5000.f, 250.f, 46.f);

	// Gives the mind a single threat, far to the east, and a remembered decision of kind 9. None
	// of the decisions tested here writes a 9, so a 9 still there after a call shows that the call
	// recorded nothing.
	class DestinationDecisions : public FDestinationTest
	{
	protected:
		void SetUp() override
		{
			// Has to run first, since it makes M and ticks it once; the threat is added after that
			// tick.
			FDestinationTest::SetUp();
			M->TopTargetLocations.AddItem(DecisionEast);
			M->LastDestDecision = 9;
			M->LastDestDecisionFlags = 0;
		}
		// Counts every occurrence instead of stopping at the first, so a point listed twice is
		// told apart from one listed once.
		INT Listed(UObject* Object) const
		{
			INT Count = 0;
			for (UObject* Entry : Tracker->ExcludedList)
				Count += Entry == Object;
			return Count;
		}
	};
}

// Runs each decision from the same starting state and compares four things: the returned value,
// the number of events sent, the remembered kind with its flags, and what the event carried. A
// refusal shows as no event with kind 9 and flags 1 left as the loop set them.
TEST_F(DestinationDecisions, TheCoverDecisionsRefuseSearchAndTellScriptAsTheirKindSays)
{
	UActorLite* Open = Record(FVector(800.f, 200.f, 46.f));
	UActorLite* Covered = Record(FVector(1000.f, 300.f, 46.f), CoverEast);
	// Never enters the cache the loop builds, so no search can return it. The table uses its
	// address to mean that an event is expected but with a null destination.
	UActorLite* Unrelated = Record(FVector(700.f, 100.f, 46.f), 0, false);
	const struct
	{
		const char* What;
		bool bCoverInCache;
		bool bDestination;
		bool bNoMove;
		bool bFallBack;
		UBOOL(*Decide)
		(AMind*);
		UBOOL Result;
		INT Calls;
		// With Flags below: what the mind should remember afterwards, 9 and 1 being the values the
		// loop puts in before the call.
		BYTE Kind;
		INT Flags;
		// Null where no destination is expected; otherwise the address of one of the three records
		// above, with Unrelated read as null further down.
		UActorLite* const* Found;
		UBOOL First, Second;
	} Cases[] = {
		{"better cover finds cover", true, true, false, false, [](AMind* M) { return M->DecideDestBetterCover(0, 1); }, 1, 1, 7, 0, &Covered, 0, 0},
		{"better cover without falling back and without cover keeps the kind", false, true, false, false,
			[](AMind* M) { return M->DecideDestBetterCover(0, 1); }, 0, 0, 9, 1, nullptr, 0, 0},
		{"better cover falling back takes an open point", false, true, false, true, [](AMind* M) { return M->DecideDestBetterCover(0, 1); }, 1, 1, 7,
			0, &Open, 0, 0},
		{"better cover refuses without the unit's destination", true, false, false, false,
			[](AMind* M) { return M->DecideDestBetterCover(0, 1); }, 0, 0, 9, 1, nullptr, 0, 0},
		{"better cover refuses while the soldier may not move", true, true, true, false,
			[](AMind* M) { return M->DecideDestBetterCover(0, 1); }, 0, 0, 9, 1, nullptr, 0, 0},
		{"anywhere with nothing to find tells script with kind 3", false, true, false, false,
			[](AMind* M) {
				((FDestinationTestMind*)M)->SoldierPawn->Unit->UnitController = nullptr;
				// Taking the controller off the unit leaves no cache to search, yet script is
				// still told, with a null destination and the second switch set. The loop puts the
				// controller back before the next case.
				return M->DecideDestAnywhere(1);
			},
			1, 1, 3, 1, &Unrelated, 0, 1},
		{"cover only without cover says nothing", false, true, false, false, [](AMind* M) { return M->DecideDestCoverOnly(); }, 0, 0, 9, 1, nullptr,
			0, 0},
		{"cover only with cover", true, true, false, false, [](AMind* M) { return M->DecideDestCoverOnly(); }, 1, 1, 4, 1, &Covered, 0, 0},
		{"with exclusions hands the line-of-fire switch first", true, true, false, false,
			[](AMind* M) { return M->DecideDestWithExclusions(1, 1); }, 0, 1, 2, 2, nullptr, 1, 0},
		{"plain always tells script", false, true, false, false, [](AMind* M) { return M->DecideDestPlain(1); }, 1, 1, 1, 0, &Open, 0, 0},
	};
	for (const auto& Case : Cases)
	{
		// Record already cached both points when it made them, so the cache is rebuilt for each
		// case to decide whether cover can be found at all.
		Controller->FormationNavPointCache.Empty();
		Controller->FormationNavPointCache.AddItem({Open, 0.f, 0});
		if (Case.bCoverInCache)
			Controller->FormationNavPointCache.AddItem({Covered, 0.f, 0});
		Unit->UnitController = Controller;
		Unit->Destination = Case.bDestination ? Open : nullptr;
		// Set or cleared explicitly in every case, because the mind is shared and a flag left from
		// the case before would make the next one refuse.
		M->MindFlags = Case.bNoMove ? (M->MindFlags | AMind::bNoMove) : (M->MindFlags & ~AMind::bNoMove);
		M->FallBack.Reset(0);
		if (Case.bFallBack)
			M->FallBack.Set(M, 1);
		M->LastDestDecision = 9;
		M->LastDestDecisionFlags = 1;
		DestinationProbe.Calls.clear();
		// With the line of fire required nothing passes (no enemy): script
		// answers for the case.
		DestinationProbe.Answer = Case.Result || Case.Calls == 0 ? 1 : 0;
		// The answer matters where the decision passes on what script said: the exclusions case
		// expects one event and a result of 0, so script answers 0 there, while every other case
		// gets 1.
		const UBOOL Result = Case.Decide(M);
		EXPECT_EQ(Result, Case.Result) << Case.What;
		// Has to be an assert, as the checks below read the first call.
		ASSERT_EQ((INT)DestinationProbe.Calls.size(), Case.Calls) << Case.What;
		EXPECT_EQ(M->LastDestDecision, Case.Kind) << Case.What;
		EXPECT_EQ(M->LastDestDecisionFlags, Case.Flags) << Case.What;
		if (Case.Calls)
		{
			const FDecideDestCoreCall& Call = DestinationProbe.Calls[0];
			UActorLite* Expected = Case.Found && *Case.Found != Unrelated ? *Case.Found : nullptr;
			EXPECT_EQ(Call.Destination, Expected) << Case.What;
			EXPECT_EQ(Call.bFirstSwitch, Case.First) << Case.What;
			EXPECT_EQ(Call.bSecondSwitch, Case.Second) << Case.What;
			EXPECT_EQ(M->LastDestDecisionArg, 0) << Case.What;
		}
	}
	M->MindFlags &= ~AMind::bNoMove;
	M->FallBack.Reset(0);
}

TEST_F(DestinationDecisions, TheOwnCoverPointIsListedOnceAndLeftOutWhileExclusionsGather)
{
	// Covers every octant and wins whenever it is allowed in, as the last two calls of this test
	// show. Finding Other instead therefore proves that Own was left out, not that it scored
	// lower.
	UActorLite* Own = Record(FVector(1000.f, 300.f, 46.f), 0xFF);
	UActorLite* Other = Record(FVector(1000.f, 200.f, 46.f), CoverEast);
	Soldier->ClaimedNavPoint = Own;
	Unit->Destination = Other;
	World.Info->TimeSeconds = 12.f;
	EXPECT_TRUE(M->DecideDestWithExclusions(0, 0));
	// The clock moves on so that a second listing, or a fresh time stamp on the first, would show
	// up below.
	World.Info->TimeSeconds = 14.f;
	EXPECT_TRUE(M->DecideDestWithExclusions(0, 0));
	EXPECT_EQ(Listed(Own), 1);
	ASSERT_EQ(Tracker->ExcludedTimes.Num, 1);
	EXPECT_FLOAT_EQ(Tracker->ExcludedTimes[0], 12.f) << "the first time stays";
	ASSERT_EQ(DestinationProbe.Calls.size(), 2u);
	EXPECT_EQ(DestinationProbe.Calls[1].Destination, Other) << "the better own point stays out";
	// The decisions that start afresh empty the tracker first.
	EXPECT_TRUE(M->DecideDestPlain(1));
	// The calls are never cleared in this test, so index 2 is this decision and index 3 the one
	// made without a tracker.
	EXPECT_EQ(Tracker->ExcludedList.Num, 0);
	EXPECT_EQ(DestinationProbe.Calls[2].Destination, Own);
	// A mind without a tracker leaves nothing out.
	M->PathExclusionTracker = nullptr;
	EXPECT_TRUE(M->DecideDestWithExclusions(0, 0));
	EXPECT_EQ(DestinationProbe.Calls[3].Destination, Own);
	Soldier->ClaimedNavPoint = nullptr;
}

// A full turn is 65536 units, so 16384 is a quarter turn. With the target facing +X, yaw - 16384
// points to -Y and yaw + 16384 to +Y. A soldier at Y 400 beside a target at Y 250 thus gets a
// point on the +Y side, the side he stands on.
TEST_F(DestinationDecisions, TheFlankPointLiesBesideTheTargetOnTheSideItsFacingGives)
{
	AjexPawn* Target = Pawn(Fresh("FlankTarget").c_str(), FVector(1000.f, 250.f, 46.f), 1);
	Target->Rotation = FRotator(0, 0, 0);
	// How far from the target's centre the point should lie: the target's own radius plus four of
	// the soldier's.
	const FLOAT Reach = Target->CollisionRadius + 4.f * Soldier->CollisionRadius;
	const struct
	{
		const char* What;
		FVector Soldier;
		FLOAT SideY;
	} Cases[] = {
		{"straight ahead (Z 0): yaw - 16384", FVector(1200.f, 250.f, 46.f), -1.f},
		{"straight behind (Z 0): yaw - 16384", FVector(800.f, 250.f, 46.f), -1.f},
		{"on its right (Z above 0): yaw - 16384", FVector(1000.f, 100.f, 46.f), -1.f},
		{"on its left (Z below 0): yaw + 16384", FVector(1000.f, 400.f, 46.f), 1.f},
	};
	for (const auto& Case : Cases)
	{
		// The location is written directly and put back before the check, so the soldier is
		// displaced only for the call itself.
		const FVector Before = Soldier->Location;
		Soldier->Location = Case.Soldier;
		const FVector Point = AMind::GetFlankPoint(Target, Soldier);
		Soldier->Location = Before;
		EXPECT_NEAR((Point - (Target->Location + FVector(0.f, Case.SideY * Reach, 0.f))).Size(), 0.f, 0.05f) << Case.What;
	}
}

TEST_F(DestinationDecisions, AFlankKeepsThePointsOnTheWayOutAndARerunWithoutItsTargetDoesNothing)
{
	AjexPawn* Target = Pawn(Fresh("FlankFoe").c_str(), FVector(1080.f, 450.f, 46.f), 1);
	Target->Rotation = FRotator(0, 0, 0);
	auto* Navigation = Make<ANavigationController>(Fresh("FlankNavigation").c_str());
	M->NavigationController = Navigation;
	// A leftover from an earlier move. The list must afterwards hold OnTheWay alone, so the
	// decision has to empty it before adding its own points.
	Navigation->OneShotBlockedPoints.AddItem(Record(FVector(0.f, 0.f, 0.f), 0, false));
	// The flank point lies west of the target (the soldier is behind it on
	// its left): straight from the soldier toward it, at 45 degrees, behind
	// him, and beyond it.
	const FVector Flank = AMind::GetFlankPoint(Target, Soldier);
	// The four points are laid out from the returned flank point, not from fixed coordinates, so
	// the layout holds whatever the pawns' radii are.
	const FVector Toward = (Flank - Soldier->Location).NormalOrZero();
	const FLOAT Reach = (Flank - Soldier->Location).Size();
	// Toward turned a quarter turn in the plane; the sum of the two, normalized, points 45 degrees
	// off the way.
	const FVector Across = FVector(-Toward.Y, Toward.X, 0.f);
	UActorLite* OnTheWay = Record(Soldier->Location + Toward * (Reach * 0.5f), 0, false);
	UActorLite* Aside = Record(Soldier->Location + (Toward + Across).NormalOrZero() * (Reach * 0.5f), 0, false);
	UActorLite* Behind = Record(Soldier->Location - Toward * (Reach * 0.5f), 0, false);
	UActorLite* Past = Record(Soldier->Location + Toward * (Reach * 1.5f), 0, false);
	// Every point scores the same: the one gathered last wins unless it is
	// left out.
	auto CacheAll = [&] {
		Controller->FormationNavPointCache.Empty();
		// The order carries the proof. With nothing left out OnTheWay wins, and with only OnTheWay
		// left out Aside does, so Behind can win only if both were kept from the search. Just
		// OnTheWay ends up in the blocked list, so the search leaves out a wider spread of points
		// than the navigation controller is given.
		for (UActorLite* P : {Behind, Aside, OnTheWay})
			Controller->FormationNavPointCache.AddItem({P, 0.f, 0});
	};
	CacheAll();
	LevelList({OnTheWay, Aside, Behind, Past});
	Unit->Destination = Behind;
	const FVector Data(1.f, 2.f, 3.f);
	EXPECT_TRUE(M->DecideDestFlank(Target, Data));
	ASSERT_EQ(Navigation->OneShotBlockedPoints.Num, 1);
	EXPECT_EQ(Navigation->OneShotBlockedPoints[0], OnTheWay);
	ASSERT_EQ(DestinationProbe.Calls.size(), 1u);
	EXPECT_EQ(DestinationProbe.Calls[0].Destination, Behind) << "the points ahead stay out of the search";
	EXPECT_EQ(M->LastDestDecision, 6);
	EXPECT_EQ(M->LastDestDecisionTarget, Target);
	EXPECT_EQ(M->LastDestDecisionData, Data);
	EXPECT_EQ(Tracker->ExcludedList.Num, 0) << "emptied again";

	// Nothing left to find: no event, the kind kept.
	Controller->FormationNavPointCache.Empty();
	// Any value but 6 would do: if it is still there after the failed flank, the decision records
	// its kind only when it finds a point.
	M->LastDestDecision = 2;
	EXPECT_FALSE(M->DecideDestFlank(Target, Data));
	EXPECT_EQ(DestinationProbe.Calls.size(), 1u);
	EXPECT_EQ(M->LastDestDecision, 2);

	// The global timer's re-run goes to the kept target; once it is gone,
	// nothing happens.
	CacheAll();
	// Kind 6 is what sends the re-run to the flank, and it has to be set again because the step
	// above replaced it.
	M->LastDestDecision = 6;
	M->LastDestDecisionTarget = Target;
	M->RerunLastDestDecision();
	EXPECT_EQ(DestinationProbe.Calls.size(), 2u);
	// Dropped from the fixture's list before the pawn is destroyed, so that teardown does not
	// reach for an actor already gone.
	Made.erase(std::find(Made.begin(), Made.end(), Target));
	World.Destroy(Target);
	// The re-run meets the target in three states: destroyed but not yet cleaned up, freed, and
	// null. The call count checked after the last one covers all three.
	M->RerunLastDestDecision();
	// Freed by the level, which clears only script references: the mind's
	// kept target is forgotten, not followed.
	World.Level->CleanupDestroyed(1);
	M->RerunLastDestDecision();
	EXPECT_EQ(M->LastDestDecisionTarget, nullptr);
	M->LastDestDecisionTarget = nullptr;
	M->RerunLastDestDecision();
	EXPECT_EQ(DestinationProbe.Calls.size(), 2u);
	// Without a tracker the flank searches with nothing left out.
	AjexPawn* Again = Pawn(Fresh("FlankFoeAgain").c_str(), FVector(1080.f, 450.f, 46.f), 1);
	CacheAll();
	M->PathExclusionTracker = nullptr;
	EXPECT_TRUE(M->DecideDestFlank(Again, Data));
	// With nothing left out, the last point gathered wins the tie.
	EXPECT_EQ(DestinationProbe.Calls.back().Destination, OnTheWay);
	M->NavigationController = nullptr;
}

TEST_F(DestinationDecisions, TowardTheThreatsTheRadiusGrowsThenTheLevelListIsSearched)
{
	UNavigationPointLite* Goal = Record(FVector(900.f, 250.f, 46.f), 0, false);
	// The goal is itself in the level's list, at distance 0, and this flag keeps it from being
	// chosen.
	Goal->LiteNavFlags |= UNavigationPointLite::LITE_NoDestination;
	// 300 units from the goal, while Far is 700 away. The radius grows 100, 200, 300 and the list
	// is searched within twice that, 600, so only Near is in reach. Neither is cached, which
	// leaves the level's list as the only place to find them.
	UActorLite* Near = Record(FVector(900.f, 700.f - 150.f, 46.f), 0, false);
	UActorLite* Far = Record(FVector(900.f, 250.f + 700.f, 46.f), 0, false);
	LevelList({Goal, Far, Near});
	Unit->Destination = Goal;
	Unit->ThreatRadius = 100.f;
	Unit->ThreatRadiusGrowth = 100.f;
	Unit->MaxThreatRadius = 300.f;
	M->LastDestDecisionFlags = 1;
	// True although no point was found: the event still goes out with a null destination, and the
	// probe's answer of 1 is what comes back.
	EXPECT_TRUE(M->DecideDestTowardThreats(1));
	EXPECT_FLOAT_EQ(Unit->ThreatRadius, 300.f) << "grown to its maximum";
	ASSERT_EQ(DestinationProbe.Calls.size(), 1u);
	// Within twice the radius (600) of the destination; the line of fire
	// needs an enemy, so with it required nothing passes.
	EXPECT_EQ(DestinationProbe.Calls[0].Destination, nullptr);
	EXPECT_EQ(M->LastDestDecision, 5);
	EXPECT_EQ(M->LastDestDecisionFlags, 2);
	DestinationProbe.Calls.clear();
	// The run before left the radius at its maximum, so it is set back for the growth to happen
	// again.
	Unit->ThreatRadius = 100.f;
	EXPECT_TRUE(M->DecideDestTowardThreats(0));
	ASSERT_EQ(DestinationProbe.Calls.size(), 1u);
	EXPECT_EQ(DestinationProbe.Calls[0].Destination, Near);
	EXPECT_EQ(M->LastDestDecisionFlags, 0);
	// Without a tracker it runs the same.
	M->PathExclusionTracker = nullptr;
	Unit->ThreatRadius = 100.f;
	EXPECT_TRUE(M->DecideDestTowardThreats(0));
	EXPECT_EQ(DestinationProbe.Calls.back().Destination, Near);
}

TEST_F(DestinationDecisions, TheFarthestPointAndWhetherTheCoverStillHolds)
{
	const FVector From(900.f, 380.f, 46.f);
	AjexPawn* Other = Pawn(Fresh("FarthestOther").c_str(), FVector(700.f, 100.f, 46.f), 2);
	// Exactly 300 from From, the limit used below, while Toward is 200 away and Beyond, at 300.5,
	// just misses.
	UActorLite* Edge = Record(From + FVector(0.f, 300.f, 0.f), 0, false);
	UActorLite* Toward = Record(From + FVector(-200.f, 0.f, 0.f), 0, false);
	UActorLite* Beyond = Record(From + FVector(300.5f, 0.f, 0.f), 0, false);
	UNavigationPointLite* Claimed = (UNavigationPointLite*)Record(From + FVector(0.f, -299.f, 0.f), 0, false);
	Claimed->ClaimedBy = Other;
	LevelList({Toward, Edge, Beyond, Claimed});
	// Dot 0 ignores direction; a point exactly at the distance passes.
	EXPECT_EQ(M->FindFarthestDestinationFromVector(From, 300.f, 0, 0.f), Edge);
	// Away from From as the soldier stands (west of it on its row): only
	// Toward.
	EXPECT_EQ(M->FindFarthestDestinationFromVector(From, 300.f, 0, 0.5f), Toward);
	// The nearest record is 200 away, so a limit of 100 leaves nothing.
	EXPECT_EQ(M->FindFarthestDestinationFromVector(From, 100.f, 0, 0.f), nullptr);
	Claimed->ClaimedBy = nullptr;
}

TEST_F(DestinationDecisions, TheCoverHoldsUntilAContactedTargetThatSeesTheSoldierIsUncoveredOrClose)
{
	// On the soldier's row and east of him, so CoverEast is the octant that has to shield him.
	AjexPawn* Foe = Pawn(Fresh("CoverFoe").c_str(), FVector(1100.f, 380.f, 46.f), 1);
	EXPECT_TRUE(M->CoverNoLongerValid()) << "no cover point";
	UNavigationPointLite* Cover = (UNavigationPointLite*)Record(Soldier->Location, 0, false);
	Soldier->ClaimedNavPoint = Cover;
	const INT At = Queue(M, Foe);
	M->TargetQueue[At].bUncontacted = 0;
	M->TargetQueue[At].ExposureToTarget = 1.f;
	M->TargetQueue[At].Distance = 1000.f;
	M->CloseRange = 600.f;
	EXPECT_FALSE(M->CoverNoLongerValid()) << "without top targets, whatever the queue holds";
	// From here on the loop changes only the queue's entry and the results follow it, so the check
	// must use the queue's current distance, exposure and contact for a top target.
	M->TopTargets.AddItem(M->TargetQueue[At]);
	// Unless he is in standing cover, either the low or the crouched band is enough; in standing
	// cover only the standing band counts. The 599 case lies one unit inside the CloseRange of
	// 600, where even good cover no longer holds, and an exposure of 1e-7 counts as not being
	// seen.
	const struct
	{
		const char* What;
		BYTE Crouched, Low, Standing;
		bool bCoverStanding;
		FLOAT Distance;
		FLOAT Exposure;
		INT bUncontacted;
		UBOOL Invalid;
	} Cases[] = {
		{"covered low", 0, CoverEast, 0, false, 1000.f, 1.f, 0, 0},
		{"covered crouched", CoverEast, 0, 0, false, 1000.f, 1.f, 0, 0},
		{"uncovered", 0, 0, 0, false, 1000.f, 1.f, 0, 1},
		{"standing needs the standing band", CoverEast, CoverEast, 0, true, 1000.f, 1.f, 0, 1},
		{"covered standing", 0, 0, CoverEast, true, 1000.f, 1.f, 0, 0},
		{"covered but inside CloseRange", 0, CoverEast, 0, false, 599.f, 1.f, 0, 1},
		{"a target that cannot see him", 0, 0, 0, false, 1000.f, 1e-7f, 0, 0},
		{"an uncontacted target", 0, 0, 0, false, 1000.f, 1.f, 1, 0},
	};
	for (const auto& Case : Cases)
	{
		// The record keeps its bands as low, crouched, standing, while the table's columns start
		// with crouched.
		Cover->CoverBits[0] = Case.Low;
		Cover->CoverBits[1] = Case.Crouched;
		Cover->CoverBits[2] = Case.Standing;
		Soldier->CoverFlags = Case.bCoverStanding ? (Soldier->CoverFlags | AjexPawn::bCoverStanding) : (Soldier->CoverFlags & ~AjexPawn::bCoverStanding);
		M->TargetQueue[At].Distance = Case.Distance;
		M->TargetQueue[At].ExposureToTarget = Case.Exposure;
		M->TargetQueue[At].bUncontacted = Case.bUncontacted;
		EXPECT_EQ(M->CoverNoLongerValid(), Case.Invalid) << Case.What;
	}
	// Pawn state set by the loop is undone before the fixture takes the soldier down.
	Soldier->CoverFlags &= ~AjexPawn::bCoverStanding;
	Soldier->ClaimedNavPoint = nullptr;
}
