// Route planning and path following on the loaded mission: a soldier in
// the second room walking back through the doorway to the first, stuck at
// a waypoint, over a mount edge, on the final approach, and the threat's
// octant that picks a cover route's posture.
#include "core/object/Object.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/ReachEdges.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/pawns/JexPawn.h"
#include "tests/game/ai/navigation/NavigationFixture.h"

#include <cmath>
#include <string>

using namespace NavigationProbes;

namespace
{
	class NavigationPaths : public FNavigationTest
	{
	protected:
		// A soldier beside the second room's first point, sent to the first
		// room's far corner (no straight way), its route planned by the first path step.
		FSoldier Walker(const TCHAR* Name)
		{
			FSoldier S = Soldier(Name, FVector(760.f, 250.f, 46.f));
			if (!S.Navigation)
				return S;
			S.Navigation->ManeuverToActor(World.Point("PathNodeA3"), 0, 0);
			S.Navigation->StepPath();
			return S;
		}
	};
}

TEST_F(NavigationPaths, TheFirstStepPlansARouteToTheGoal)
{
	FSoldier S = Walker("NavPathPlanSoldier");
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	EXPECT_TRUE(N->NavigationFlags & ANavigationController::bRoutePlanned);
	ASSERT_NE(N->FirstMoveTarget, nullptr);
	EXPECT_EQ(S.Mind->MoveGoal, (AActor*)N->FirstMoveTarget);
	EXPECT_EQ(N->PlannedMoveTarget, N->FirstMoveTarget);
	EXPECT_NE(N->FirstMoveTarget, (UActorLite*)S.Pawn->Anchor);
	bool bToGoal = false;
	for (INT i = 0; i < 16; i++)
		bToGoal = bToGoal || S.Mind->RoutePath[i] == World.Point("PathNodeA3");
	EXPECT_TRUE(bToGoal);
	EXPECT_GT(S.Mind->MoveTimeLeft, 2.f) << "the leg's timer has two seconds to spare";
	EXPECT_GT(N->InitialRouteDistance, 0.f);
	EXPECT_EQ(IntOf(N, "Completed") + IntOf(N, "Failed"), 0);
}

TEST_F(NavigationPaths, StuckAtAWaypointBlocksItFromTwoSecondsAndTeleportsFromFour)
{
	FSoldier S = Walker("NavPathStuckSoldier");
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	UActorLite* Waypoint = (UActorLite*)S.Mind->MoveGoal;
	ASSERT_NE(Waypoint, nullptr);
	ASSERT_NE((AActor*)Waypoint, N->Goal);

	N->StuckTime = 2.5f;
	N->StepPath();
	ASSERT_EQ(N->BlockedPoints.Num, 1);
	EXPECT_EQ(N->BlockedPoints[0], Waypoint);
	EXPECT_FALSE(N->NavigationFlags & ANavigationController::bRoutePlanned) << "the next step plans round it";
	EXPECT_TRUE(N->IsManeuvering());
	// The new plan leaves the blocked point out and frees it again.
	N->StuckTime = 0.f;
	N->StepPath();
	for (INT i = 0; i < 16; i++)
		EXPECT_NE(S.Mind->RoutePath[i], Waypoint);
	EXPECT_FALSE(((ANavigationPoint*)Waypoint)->NavFlags & ANavigationPoint::bBlocked);

	// Four seconds stuck: onto the waypoint instead.
	N->BlockedPoints.Empty();
	N->NavigationFlags &= ~ANavigationController::bRoutePlanned;
	N->StepPath();
	UActorLite* Next = (UActorLite*)S.Mind->MoveGoal;
	ASSERT_NE(Next, nullptr);
	N->StuckTime = 4.5f;
	N->StepPath();
	EXPECT_LT((FVector(S.Pawn->Location.X, S.Pawn->Location.Y, 0.f) - FVector(Next->Location.X, Next->Location.Y, 0.f)).Size(), 1.f);
	EXPECT_EQ(N->StuckTime, 0.f);
	EXPECT_EQ(N->SmoothedSpeed, -1.f);
	EXPECT_EQ(N->BlockedPoints.Num, 0);
}

TEST_F(NavigationPaths, OneShotPointsHoldingTheOnlyWayAreDroppedForASecondSearch)
{
	FSoldier S = Soldier("NavPathOneShotSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	ASSERT_TRUE(N->ManeuverToActor(World.Point("PathNodeA3"), 0, 0));
	N->OneShotBlockedPoints.AddItem(World.Point("PathNodeDoor"));
	ASSERT_TRUE(N->PlanRoute());
	EXPECT_EQ(N->OneShotBlockedPoints.Num, 0);
	EXPECT_NE(N->FirstMoveTarget, nullptr) << "the second search goes through the doorway";
	EXPECT_FALSE(World.Point("PathNodeDoor")->NavFlags & ANavigationPoint::bBlocked);
}

TEST_F(NavigationPaths, ACoverManeuverKeepsThePlainRouteUpToItsLimit)
{
	FSoldier S = Soldier("NavPathCoverSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	ASSERT_TRUE(N->ManeuverToActorWithCover(World.Point("PathNodeA3"), FVector(600.f, 900.f, 60.f), 0, 0.7f));
	ASSERT_TRUE(N->PlanRoute());
	const FLOAT Plain = S.Mind->RouteLength;
	ASSERT_GT(Plain, 0.f);
	// Equal: the plain route stands (the cover search's posture untouched).
	N->DesiredPosture = 7;
	N->MaxPlainRouteDistance = Plain;
	ASSERT_TRUE(N->PlanRoute());
	EXPECT_EQ(N->DesiredPosture, 7);
	// One unit shorter limit: the cover-aware search takes over.
	N->MaxPlainRouteDistance = Plain - 1.f;
	N->PlanRoute();
	EXPECT_NE(N->DesiredPosture, 7);
}

TEST_F(NavigationPaths, AMountEdgeStartsTheAnimationAndPlansAgainAfterIt)
{
	FSoldier S = Walker("NavPathMountSoldier");
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	UActorLite* Next = (UActorLite*)S.Mind->MoveGoal;
	ASSERT_NE(Next, nullptr);
	// A point with an edge to the first move target, as if just touched
	// (not the anchor: the route search keeps off a mount edge).
	ANavigationPoint* From = nullptr;
	UReachSpec* Spec = nullptr;
	for (const TCHAR* Name : {"PathNodeB1", "PathNodeB2", "PathNodeB3", "PathNodeDoor", "PathNodeA2"})
	{
		ANavigationPoint* P = World.Point(Name);
		if (!Spec && P && (UActorLite*)P != Next && P != S.Pawn->Anchor && (Spec = NavigationRecords::ReachSpecBetween(P, Next)) != nullptr)
			From = P;
	}
	ASSERT_NE(Spec, nullptr);
	const INT SavedFlags = Spec->ReachFlags;
	Spec->ReachFlags |= UReachSpec::R_ForcedD;
	S.Pawn->RecentlyTouchedNavPoint = From;
	N->NavigationFlags &= ~ANavigationController::bRoutePlanned;
	N->StepPath();
	EXPECT_TRUE(N->NavigationFlags & ANavigationController::bMounting);
	EXPECT_FALSE(N->NavigationFlags & ANavigationController::bRoutePlanned);
	EXPECT_EQ(S.Pawn->Velocity, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(S.Mind->FocalPoint, N->MountFocus);
	EXPECT_EQ(N->SavedFacingPolicy, S.Mind->FacingPolicy) << "the mind's policy, put back when the mount ends";
	// Steps wait while the mount runs.
	N->StepPath();
	EXPECT_FALSE(N->NavigationFlags & ANavigationController::bRoutePlanned);
	Spec->ReachFlags = SavedFlags;
	// The script ends the animation: the next step plans again.
	N->NavigationFlags &= ~ANavigationController::bMounting;
	S.Pawn->RecentlyTouchedNavPoint = nullptr;
	N->StepPath();
	EXPECT_TRUE(N->NavigationFlags & ANavigationController::bRoutePlanned);
}

TEST_F(NavigationPaths, TheFinalApproachCompletesWithinTwoRadiiAtAnyHeight)
{
	FSoldier S = Soldier("NavPathFinalSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	const FLOAT R = S.Pawn->CollisionRadius;
	// A goal point well above the pawn, just inside two radii across.
	ASSERT_TRUE(N->ManeuverToActor(nullptr, 0, 0));
	N->GoalLocation = S.Pawn->Location + FVector(2.f * R - 1.f, 0.f, 300.f);
	// Following a far waypoint, so that the move itself does not arrive.
	N->NavigationFlags |= ANavigationController::bRoutePlanned;
	S.Mind->MoveGoal = World.Point("PathNodeA1");
	S.Mind->MoveTimeLeft = 10.f;
	N->StepPath();
	EXPECT_FALSE(N->IsManeuvering());
	EXPECT_EQ(IntOf(N, "Completed"), 1);
	EXPECT_EQ(IntOf(N, "Failed"), 0);
}

TEST_F(NavigationPaths, TheManeuverTickSmoothsSpeedAndCountsStuckTime)
{
	FSoldier S = Walker("NavPathTickSoldier");
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	N->SmoothedSpeed = -1.f;
	S.Pawn->Velocity = FVector(100.f, 0.f, 0.f);
	World.Level->TimeSeconds = World.Info->TimeSeconds = 10.f;
	N->NextStepTime = 100.f;
	N->Tick(0, 0.1f);
	EXPECT_FLOAT_EQ(N->SmoothedSpeed, 100.f) << "the first sample unfiltered";
	S.Pawn->Velocity = FVector(0.f, 0.f, 0.f);
	N->Tick(0, 0.1f);
	EXPECT_FLOAT_EQ(N->SmoothedSpeed, 90.f);
	EXPECT_EQ(N->StuckTime, 0.f);
	N->SmoothedSpeed = 4.f;
	N->Tick(0, 0.25f);
	EXPECT_FLOAT_EQ(N->StuckTime, 0.25f);
	// A step due now is paced 0.1 to 0.2 s on.
	N->NextStepTime = 0.f;
	N->Tick(0, 0.1f);
	EXPECT_GE(N->NextStepTime, 10.1f);
	EXPECT_LE(N->NextStepTime, 10.2f);
}

TEST_F(NavigationPaths, ASoldierInTheWayIsPassedBehindWhenCrossingAndBesideWhenParallel)
{
	// Heading down room B toward the doorway with the other soldier 100
	// units ahead: past the ramp's low end, where the way to the other
	// soldier's -Y side crosses the ramp's corner, and further in between
	// the ramp and the crate stack, where neither side can be walked to
	// straight.
	struct FObstacleCase
	{
		INT ObstacleYaw;
		FVector At;
		enum
		{
			Behind,
			Beside,
			Nowhere
		} Step;
	} Cases[] = {{49152, FVector(830.f, 280.f, 46.f), FObstacleCase::Behind}, {32768, FVector(830.f, 280.f, 46.f), FObstacleCase::Beside},
		{32768, FVector(920.f, 250.f, 46.f), FObstacleCase::Nowhere}};
	INT Serial = 0;
	for (const FObstacleCase& C : Cases)
	{
		const std::string Tag = std::to_string(Serial++);
		SCOPED_TRACE(Tag);
		FSoldier S = Walker(("NavPathSideSoldier" + Tag).c_str());
		ASSERT_NE(S.Navigation, nullptr);
		ANavigationController* N = S.Navigation;
		ASSERT_NE(S.Mind->MoveGoal, nullptr);
		// Following its route, further into the room than where it planned.
		ASSERT_TRUE(World.Level->TeleportActor(S.Pawn, C.At, false, true, false));
		S.Pawn->Rotation = FRotator(0, 32768, 0);
		AjexPawn* Other = Pawn(("NavPathObstacle" + Tag).c_str(), C.At - FVector(100.f, 0.f, 0.f), 2);
		ASSERT_NE(Other, nullptr);
		Other->Rotation = FRotator(0, C.ObstacleYaw, 0);
		Other->ActorFlags3 |= AActor::bNavigationObstacle;
		N->StepPath();
		const FLOAT Clear = Other->CollisionRadius + 3.f * S.Pawn->CollisionRadius;
		const FVector Step = S.Mind->AdjustLocation;
		if (C.Step == FObstacleCase::Nowhere)
			EXPECT_FALSE(S.Mind->ControllerFlags & AController::bAdjusting);
		else
		{
			ASSERT_TRUE(S.Mind->ControllerFlags & AController::bAdjusting) << "yaw " << C.ObstacleYaw;
			if (C.Step == FObstacleCase::Behind)
			{
				// Behind a soldier facing -Y: on its +Y side.
				EXPECT_NEAR(Step.X, Other->Location.X, 3.f);
				EXPECT_NEAR(Step.Y, Other->Location.Y + Clear, 3.f);
			}
			else
			{
				// Beside it across the way, on the side the pawn can walk to.
				const FVector Gap = Step - Other->Location;
				EXPECT_NEAR(FVector(Gap.X, Gap.Y, 0.f).Size(), Clear, 3.f);
				EXPECT_GT(Gap.Y, 0.f);
			}
			EXPECT_EQ(N->IgnoredObstacle, Other);
		}
		Other->ActorFlags3 &= ~AActor::bNavigationObstacle;
		// Out of the next case's way.
		World.Level->TeleportActor(Other, FVector(200.f, 400.f + 80.f * (FLOAT)Serial, 46.f), false, true, false);
		World.Level->TeleportActor(S.Pawn, FVector(200.f, 160.f + 80.f * (FLOAT)Serial, 46.f), false, true, false);
	}
}

TEST_F(NavigationPaths, ASideStepNeverHeadsForACrateBehindTheSoldierItPasses)
{
	// In room A on the way to the doorway, a soldier stands ahead beside
	// the crates there: his -Y side lies among the crates by the doorway's
	// wall, his +Y side beyond the crate in the room ("Crate0"), which the
	// walker's way there passes behind that soldier.
	FSoldier S = Soldier("NavPathCrateSoldier", FVector(396.f, 269.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	N->ManeuverToActor(World.Point("PathNodeB1"), 0, 0);
	N->StepPath();
	ASSERT_TRUE(N->NavigationFlags & ANavigationController::bRoutePlanned);
	S.Mind->MoveGoal = (AActor*)World.Point("PathNodeB1");
	S.Pawn->Rotation = FRotator(0, 0, 0);
	AjexPawn* Other = Pawn("NavPathCrateObstacle", FVector(461.f, 300.f, 46.f), 2);
	ASSERT_NE(Other, nullptr);
	Other->Rotation = FRotator(0, 0, 0);
	Other->ActorFlags3 |= AActor::bNavigationObstacle;
	AActor* Crate = World.Find("Crate0");
	ASSERT_NE(Crate, nullptr);

	// The +Y side point, and the crate across the way to it.
	const FVector Side = Other->Location + FVector(0.f, Other->CollisionRadius + 3.f * S.Pawn->CollisionRadius, 0.f);
	FCheckResult Hit;
	const FVector Extent(S.Pawn->CollisionRadius, S.Pawn->CollisionRadius, S.Pawn->CollisionHeight * 0.75f);
	World.Level->LineCheckFirstHit(Hit, S.Pawn, Side, S.Pawn->Location, TRACE_Level | TRACE_Others | TRACE_Blocking | TRACE_LevelGeometry, Extent);
	EXPECT_EQ(Hit.Actor, Crate) << "the crate closes the way to the +Y side";

	N->StepPath();
	EXPECT_FALSE(S.Mind->ControllerFlags & AController::bAdjusting)
		<< "stepped toward " << S.Mind->AdjustLocation.X << ", " << S.Mind->AdjustLocation.Y;
	Other->ActorFlags3 &= ~AActor::bNavigationObstacle;
}
