// The tank AI controller on a Sherman of the offline build's loaded
// mission, over a navigation list of the test's own: the turn orders and
// their refusals, the rotation step's fold and tolerance, the two
// steerings and the throttle steps, the drive step's stops, the final
// approach, the route skip, the terrain-route flag, the blocker sweep, the
// tick's yaw rate and stuck recovery, the ticks the base controller passes
// over, and the destination searches with their limits, the level's
// distance rule and the 0/0 of a preferred distance of 0.
#include "engine/actor/InfoActors.h"
#include "engine/render/Terrain.h"
#include "game/ai/sight/CornerPoint.h"
#include "tests/game/vehicles/TankAIFixture.h"

#include <cmath>

namespace
{
	// The level's tick of everything.
	constexpr INT TickAll = 2;

	struct FTankController : public FTankAITest
	{
		// The facing's unit vector at Yaw.
		static FVector AtYaw(FLOAT Radians) { return FVector(std::cos(Radians), std::sin(Radians), 0.f); }
		// Driving toward Goal along a planned route, the next step due.
		void Drive(UActorLite* Goal, UActorLite* Final)
		{
			Driver->TankFlags |= ATankController::bMoving | ATankController::bPathPlanned;
			Driver->MoveGoal = (AActor*)Goal;
			Driver->DriveGoal = (AActor*)Final;
			Driver->NextRouteSkipCheckTime = 1e9f;
		}
	};
}

TEST_F(FTankController, TurnOrdersAreRefusedWhileDrivingAndWithoutAnEnemy)
{
	auto* Corner = (ATankCornerPoint*)UObject::ConstructObject(ATankCornerPoint::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Corner->SetCoverBits(7, 7, 7);
	Tank->CornerPoints[2] = Corner;
	Driver->TankFlags = ATankController::bMoving;
	EXPECT_FALSE(Driver->RotateTowardLocation(FVector(0.f, 0.f, 0.f)));
	EXPECT_EQ(Driver->TankFlags, ATankController::bMoving) << "nothing changes";
	EXPECT_EQ(Corner->CoverBits[1], 7);
	Driver->TankFlags = 0;
	Driver->Enemy = nullptr;
	EXPECT_FALSE(Driver->RotateTowardTarget());
	EXPECT_EQ(Driver->TankFlags, 0u);

	const FVector Point = Tank->Location + FVector(0.f, 500.f, 0.f);
	EXPECT_TRUE(Driver->RotateTowardLocation(Point));
	EXPECT_EQ(Driver->TankFlags, ATankController::bRotating | ATankController::bTurnOrdered);
	EXPECT_EQ(Driver->Focus, nullptr);
	EXPECT_EQ(Driver->FocalPoint, Point);
	EXPECT_FLOAT_EQ(Driver->RotateDeadline, 22.f);
	EXPECT_TRUE(Corner->NavFlags & ANavigationPoint::bBlockedByTank);
	EXPECT_EQ(Corner->CoverBits[0] | Corner->CoverBits[1] | Corner->CoverBits[2], 0);

	AjexPawn* Enemy = Pawn("TurnEnemy", Tank->Location + FVector(-150.f, 0.f, 0.f), 2);
	Driver->Enemy = Enemy;
	EXPECT_TRUE(Driver->RotateTowardTarget());
	EXPECT_EQ(Driver->Focus, Enemy);
	Driver->Enemy = nullptr;
	Tank->CornerPoints[2] = nullptr;
}

TEST_F(FTankController, TheRotationStepFoldsTheYawAndCompletesUnder1000)
{
	EXPECT_EQ(ATankController::FoldedYawDifference(1000, 0), 1000);
	EXPECT_EQ(ATankController::FoldedYawDifference(0, 999), 999);
	EXPECT_EQ(ATankController::FoldedYawDifference(40000, 0), 25536);
	EXPECT_EQ(ATankController::FoldedYawDifference(0, 40000), 25536);
	EXPECT_EQ(ATankController::FoldedYawDifference(65000, 500), 1036);

	const struct
	{
		const char* What;
		INT Yaw;
		FVector Goal;
		bool bHeld;
		FLOAT Recovery;
		bool bComplete;
		FLOAT Steering;
	} Cases[] = {
		{"ahead: complete", 0, FVector(500.f, 0.f, 300.f), false, 0.f, true, 0.f},
		{"to the left: turn left", 0, FVector(0.f, 500.f, 0.f), false, 0.f, false, -1.f},
		{"to the right: turn right", 0, FVector(0.f, -500.f, 0.f), false, 0.f, false, 1.f},
		{"behind and a little right", 0, FVector(-500.f, -10.f, 0.f), false, 0.f, false, 1.f},
		{"held: never complete", 0, FVector(500.f, 0.f, 0.f), true, 0.f, false, 0.f},
		{"recovering: complete, inputs kept", 0, FVector(0.f, 500.f, 0.f), false, 1.f, true, 0.5f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Tank->Rotation = FRotator(0, C.Yaw, 0);
		Tank->RecoveryTime = C.Recovery;
		Tank->Steering = 0.5f;
		Driver->TankFlags = C.bHeld ? ATankController::bHeld : 0;
		Driver->Focus = nullptr;
		Driver->FocalPoint = Tank->Location + C.Goal;
		EXPECT_EQ(Driver->RotationStep() != 0, C.bComplete);
		EXPECT_EQ(Tank->Steering, C.Steering);
	}
	Tank->RecoveryTime = 0.f;
}

TEST_F(FTankController, TheTwoSteeringsAndTheThrottleSteps)
{
	// The drive step's steering reaches 0 at an alignment of 1 only.
	EXPECT_EQ(ATankController::DriveSteering(1.f, true), 0.f);
	EXPECT_NEAR(ATankController::DriveSteering(0.997f, true), 0.3f, 1e-4f);
	EXPECT_NEAR(ATankController::DriveSteering(0.997f, false), -0.3f, 1e-4f);
	EXPECT_EQ(ATankController::DriveSteering(0.5f, false), -1.f);
	const struct
	{
		FLOAT D, Throttle;
	} Steps[] = {{0.985f, 1.f}, {0.984f, 0.5f}, {0.956f, 0.5f}, {0.955f, 0.2f}, {0.867f, 0.2f}, {0.866f, 0.f}};
	for (const auto& S : Steps)
		EXPECT_EQ(ATankController::ThrottleForAlignment(S.D), S.Throttle) << S.D;

	// Toward a goal at an alignment of 0.998: the latent drive toward one
	// actor steers none, the drive step still turns.
	UActorLite* Goal = Near(AtYaw(std::acos(0.998f)) * 1000.f, true, true);
	UActorLite* Final = Near(FVector(3000.f, 0.f, 0.f), true, true);
	Driver->MoveGoal = (AActor*)Goal;
	EXPECT_FALSE(Driver->MoveTowardStep());
	EXPECT_EQ(Tank->Steering, 0.f);
	EXPECT_EQ(Tank->Throttle, 1.f);
	Drive(Goal, Final);
	Driver->MoveStep();
	EXPECT_NEAR(Tank->Steering, -0.2f, 0.01f) << "the goal lies left: turning left";
	EXPECT_EQ(Tank->Throttle, 1.f);
	// Reversing: the facing is taken backwards and the throttle turned.
	Tank->TankDriveFlags |= ATank::bReversing;
	Tank->Rotation = FRotator(0, 32768, 0);
	Driver->MoveStep();
	EXPECT_EQ(Tank->Throttle, -1.f);
	// During a push recovery the throttle is inverted once more.
	Tank->RecoveryTime = 1.f;
	Driver->MoveStep();
	EXPECT_EQ(Tank->Throttle, 1.f);
	Tank->RecoveryTime = 0.f;
	Tank->TankDriveFlags &= ~ATank::bReversing;
	// Reached: the drive toward one actor ends with the inputs at 0.
	Driver->MoveGoal = (AActor*)Near(FVector(0.f, 0.f, 0.f), true, true);
	EXPECT_TRUE(Driver->MoveTowardStep());
	EXPECT_EQ(Tank->Throttle, 0.f);
}

TEST_F(FTankController, TheDriveStepStopsAtItsGoalWithoutARouteAndWhenBackingAway)
{
	// Held or disabled: both inputs 0, the drive goes on.
	UActorLite* Ahead = Near(FVector(1000.f, 0.f, 0.f), true, true);
	Drive(Ahead, Ahead);
	Tank->Throttle = Tank->Steering = 1.f;
	Tank->TankDriveFlags |= ATank::bTankDisabled;
	Driver->MoveStep();
	EXPECT_EQ(Tank->Throttle, 0.f);
	EXPECT_TRUE(Driver->TankFlags & ATankController::bMoving);
	Tank->TankDriveFlags &= ~ATank::bTankDisabled;

	// The goal reached: the stop clears reversing and updates the claims.
	UActorLite* Here = Near(FVector(0.f, 0.f, 0.f), true, true);
	Drive(Here, Here);
	Tank->TankDriveFlags |= ATank::bReversing;
	Driver->MoveStep();
	EXPECT_FALSE(Driver->TankFlags & ATankController::bMoving);
	EXPECT_FALSE(Tank->TankDriveFlags & ATank::bReversing);
	EXPECT_EQ(Tank->LastReachedNavPoint, Here);
	EXPECT_EQ(ClaimerOf(Here), Tank) << "the stop brings the claims up to date";

	// A route point reached short of the goal: a new route next step.
	Drive(Here, Ahead);
	Driver->MoveStep();
	EXPECT_TRUE(Driver->TankFlags & ATankController::bMoving);
	EXPECT_FALSE(Driver->TankFlags & ATankController::bPathPlanned);
	// No route to a goal the search cannot reach: stop.
	Driver->DriveGoal = nullptr;
	Driver->MoveStep();
	EXPECT_FALSE(Driver->TankFlags & ATankController::bMoving);

	// The final approach: within 400 of the goal with the approach vector
	// backwards along the facing, the tank stops.
	UActorLite* Close = Near(FVector(300.f, 0.f, 0.f), true, true);
	Drive(Close, Close);
	Tank->ApproachVector = FVector(-600.f, 0.f, 0.f);
	Tank->Throttle = 1.f;
	Driver->MoveStep();
	EXPECT_FALSE(Driver->TankFlags & ATankController::bMoving);
	EXPECT_EQ(Tank->Throttle, 0.f);
	// Forward: the throttle eases to the smoothed approach.
	Drive(Close, Close);
	Tank->ApproachVector = FVector(60.f, 0.f, 0.f);
	Driver->SmoothedThrottle = 1.f;
	Driver->MoveStep();
	// u = 0.25 - 0.1 = 0.15; smoothed 0.5 + 0.075.
	EXPECT_NEAR(Tank->Throttle, 0.575f, 1e-4f);
	EXPECT_NEAR(Driver->SmoothedThrottle, 0.575f, 1e-4f);
	Tank->ApproachVector = FVector(0.f, 0.f, 0.f);
}

TEST_F(FTankController, TheRouteSkipAndTheTerrainRouteFlag)
{
	UActorLite* First = Near(FVector(200.f, 0.f, 0.f), true, true);
	UActorLite* Second = Near(FVector(200.f, 150.f, 0.f), true, true);
	Driver->RoutePath[0] = First;
	Driver->RoutePath[1] = Second;
	Driver->NextRouteSkipCheckTime = 0.f;
	EXPECT_FALSE(Driver->ShouldAdvanceRoute()) << "no edge between the two";
	EXPECT_FLOAT_EQ(Driver->NextRouteSkipCheckTime, 22.f);
	Edge(First, Second);
	EXPECT_FALSE(Driver->ShouldAdvanceRoute()) << "at most every 2 s";
	SetTime(22.5f);
	EXPECT_TRUE(Driver->ShouldAdvanceRoute());

	// The drive step drops the first point and heads for the second.
	Drive(First, Near(FVector(2000.f, 0.f, 0.f), true, true));
	Driver->NextRouteSkipCheckTime = 0.f;
	Driver->MoveStep();
	EXPECT_EQ(Tank->LastReachedNavPoint, First);
	EXPECT_EQ(Driver->RoutePath[0], Second);
	EXPECT_EQ(Driver->MoveGoal, (AActor*)Second);
	EXPECT_EQ(Driver->CurrentPathNode, Second);

	// The terrain route: both ends on terrain and the tank within 200 of
	// the segment's line.
	ATerrainInfo* Terrain = nullptr;
	for (INT i = 0; i < World.Level->Actors.Num && !Terrain; i++)
		Terrain = Cast<ATerrainInfo>(World.Level->Actors[i]);
	ASSERT_NE(Terrain, nullptr);
	Tank->LastReachedNavPoint = First;
	Driver->MoveGoal = (AActor*)Second;
	First->Base = Second->Base = Terrain;
	const FVector Home = Tank->Location;
	// The segment runs along Y through First: the tank 199.9 off its line,
	// then 200.
	Tank->Location.X = First->Location.X - 199.9f;
	Driver->UpdateTerrainRoute();
	EXPECT_TRUE(Tank->PawnFlags2 & APawn::bOnTerrainRoute);
	Tank->Location.X = First->Location.X - 200.f;
	Driver->UpdateTerrainRoute();
	EXPECT_FALSE(Tank->PawnFlags2 & APawn::bOnTerrainRoute) << "200 from the line is out";
	Tank->Location.X = First->Location.X;
	Driver->UpdateTerrainRoute();
	EXPECT_TRUE(Tank->PawnFlags2 & APawn::bOnTerrainRoute);
	Second->Base = nullptr;
	Driver->UpdateTerrainRoute();
	EXPECT_FALSE(Tank->PawnFlags2 & APawn::bOnTerrainRoute);
	First->Base = nullptr;
	Tank->Location = Home;
	Driver->RoutePath[0] = Driver->RoutePath[1] = nullptr;
}

TEST_F(FTankController, TheBlockerSweepStopsForFriendsOnlyAndPassesAnEntryAtItsStart)
{
	Tank->LookAheadDistance = 500.f;
	// The sweep starts 1.1 radii ahead: an entry there adds no sweep.
	UActorLite* AtStart = Near(FVector(1.1f * Tank->CollisionRadius, 0.f, 0.f));
	UActorLite* Ahead = Near(FVector(400.f, 0.f, 0.f));
	Driver->RoutePath[0] = AtStart;
	Driver->RoutePath[1] = Ahead;
	AjexPawn* Foe = Pawn("SweepFoe", Tank->Location + FVector(150.f, 0.f, 0.f), 2);
	Driver->NextBlockerCheckTime = 0.f;
	EXPECT_FALSE(Driver->CheckPathBlockers()) << "an enemy in the way";
	EXPECT_FLOAT_EQ(Driver->NextBlockerCheckTime, 20.1f);
	EXPECT_FALSE(Driver->CheckPathBlockers()) << "at most every 0.1 s";
	World.Destroy(Foe);
	AjexPawn* Friend = Pawn("SweepFriend", Tank->Location + FVector(300.f, 0.f, 0.f), 1);
	Driver->NextBlockerCheckTime = 0.f;
	EXPECT_TRUE(Driver->CheckPathBlockers());
	EXPECT_EQ(Driver->NextBlockerCheckTime, 0.f) << "checked again at once";
	// Beyond the look-ahead it is not met; nor when dead.
	Tank->LookAheadDistance = 200.f;
	EXPECT_FALSE(Driver->CheckPathBlockers());
	Tank->LookAheadDistance = 500.f;
	Driver->NextBlockerCheckTime = 0.f;
	Friend->Health = 0;
	EXPECT_FALSE(Driver->CheckPathBlockers());
	Driver->RoutePath[0] = Driver->RoutePath[1] = nullptr;
}

TEST_F(FTankController, TheTickKeepsTheYawRateAndRecoversAStuckTankOrStopsItNearItsGoal)
{
	// A tick of no time leaves the smoothed yaw rate as it was.
	Tank->SmoothedYawRate = 3.f;
	Tank->PreviousRotation = FRotator(0, 100, 0);
	Driver->Tick(TickAll, 0.f);
	EXPECT_EQ(Tank->SmoothedYawRate, 3.f);
	Tank->PreviousRotation = FRotator(0, 300, 0);
	Driver->Tick(TickAll, 0.1f);
	// 0.9 x 3 + 0.1 x 300 / 3.
	EXPECT_NEAR(Tank->SmoothedYawRate, 12.7f, 1e-3f);
	EXPECT_EQ(Tank->PreviousRotation, Tank->Rotation);

	const struct
	{
		const char* What;
		FLOAT GoalDistance, Throttle, Steering;
		bool bStops;
		FLOAT Recovery;
		bool bReverses;
	} Cases[] = {
		{"600 from the goal: stop", 600.f, 1.f, 0.f, true, 0.f, false},
		{"beyond, pushing: 1.5 s inverted", 601.f, 1.f, 0.f, false, 1.5f, false},
		{"beyond, turning only: 3 s reversed", 601.f, 0.f, 1.f, false, 3.f, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Drive(Near(FVector(3000.f, 0.f, 0.f), true, true), Near(FVector(0.f, C.GoalDistance, 500.f), true, true));
		Driver->NextMoveStepTime = 1e9f;
		Tank->Velocity = FVector(0.f, 0.f, 0.f);
		Tank->SmoothedYawRate = 0.f;
		Tank->PreviousRotation = Tank->Rotation;
		Tank->Throttle = C.Throttle;
		Tank->Steering = C.Steering;
		Tank->RecoveryTime = Tank->RecoveryReverse = 0.f;
		Tank->TankDriveFlags &= ~ATank::bReversing;
		Tank->StuckTime = 4.95f;
		Driver->Tick(TickAll, 0.1f);
		EXPECT_EQ(Tank->StuckTime, 0.f);
		EXPECT_EQ(!(Driver->TankFlags & ATankController::bMoving), C.bStops);
		EXPECT_EQ(Tank->RecoveryTime, C.Recovery);
		EXPECT_EQ((Tank->TankDriveFlags & ATank::bReversing) != 0, C.bReverses);
	}
	// The reversing recovery runs out: reversing toggled back while the
	// drive goes on, the marker cleared.
	Driver->Tick(TickAll, 3.f);
	EXPECT_FALSE(Tank->TankDriveFlags & ATank::bReversing);
	EXPECT_EQ(Tank->RecoveryReverse, 0.f);
	// A moving tank is not stuck.
	Tank->StuckTime = 2.f;
	Tank->Velocity = FVector(50.f, 0.f, 0.f);
	Driver->Tick(TickAll, 0.1f);
	EXPECT_EQ(Tank->StuckTime, 0.f);
	Tank->Velocity = FVector(0.f, 0.f, 0.f);
	Driver->TankFlags = 0;
}

TEST_F(FTankController, ATickTheBaseControllerPassesOverNeitherDrivesNorCountsStuckTime)
{
	const BYTE Physics = Tank->Physics;
	// The offline level serves; the pause offstage holds in standalone play.
	const BYTE NetMode = World.Info->NetMode;
	const struct
	{
		const char* What;
		INT TickType;
		bool bControllerUnseen, bPawnUnseen;
	} Cases[] = {
		{"the level ticks its viewports only", 1, false, false},
		{"the controller skips ticks while unseen", TickAll, true, false},
		{"the tank is paused unseen", TickAll, false, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Drive(Near(FVector(3000.f, 0.f, 0.f), true, true), Near(FVector(0.f, 3000.f, 0.f), true, true));
		Driver->NextMoveStepTime = 0.f;
		Driver->ActorFlags2 = C.bControllerUnseen ? (Driver->ActorFlags2 | AActor::bSkipTickWhenUnseen) : (Driver->ActorFlags2 & ~AActor::bSkipTickWhenUnseen);
		Tank->ActorFlags2 = C.bPawnUnseen ? (Tank->ActorFlags2 | AActor::bSkipTickWhenUnseen) : (Tank->ActorFlags2 & ~AActor::bSkipTickWhenUnseen);
		Tank->Physics = C.bPawnUnseen ? AActor::PHYS_None : Physics;
		Tank->LastRenderedTime = World.Level->TimeSeconds - 6.f;
		World.Info->NetMode = C.bPawnUnseen ? ALevelInfo::NM_Standalone : NetMode;
		ASSERT_EQ(Driver->IsPausedUnseen(), C.bPawnUnseen);
		Tank->Velocity = FVector(0.f, 0.f, 0.f);
		Tank->SmoothedYawRate = 0.f;
		Tank->PreviousRotation = Tank->Rotation;
		Tank->Throttle = 1.f;
		Tank->Steering = 0.f;
		Tank->RecoveryTime = Tank->RecoveryReverse = 0.f;
		Tank->StuckTime = 4.95f;
		EXPECT_TRUE(Driver->Tick(C.TickType, 0.1f));
		EXPECT_EQ(Driver->NextMoveStepTime, 0.f) << "no drive step";
		EXPECT_EQ(Tank->StuckTime, 4.95f);
		EXPECT_EQ(Tank->RecoveryTime, 0.f) << "no recovery";
		EXPECT_TRUE(Driver->TankFlags & ATankController::bMoving);
	}
	Driver->ActorFlags2 &= ~AActor::bSkipTickWhenUnseen;
	Tank->ActorFlags2 &= ~AActor::bSkipTickWhenUnseen;
	Tank->Physics = Physics;
	World.Info->NetMode = NetMode;
	// The next full tick drives again.
	Driver->Tick(TickAll, 0.1f);
	EXPECT_GT(Driver->NextMoveStepTime, 0.f);
	Driver->TankFlags = 0;
}

TEST_F(FTankController, TheNearestUsablePointLiesWithin2000)
{
	const struct
	{
		const char* What;
		FLOAT Distance;
		bool bFound;
	} Cases[] = {{"at 2000", 2000.f, true}, {"at 2000.001", 2000.001f, false}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		World.Info->NavigationPointList = nullptr;
		UActorLite* P = Near(FVector(0.f, C.Distance, 0.f));
		EXPECT_EQ(Driver->GetNearestTankFriendlyNavpoint(Tank), C.bFound ? P : nullptr);
	}
	EXPECT_EQ(Driver->GetNearestTankFriendlyNavpoint(nullptr), nullptr);
	// On a tie the earlier in the list; claimed, excluded or unfriendly
	// points are passed over.
	World.Info->NavigationPointList = nullptr;
	UActorLite* Later = Near(FVector(0.f, 300.f, 0.f));
	UActorLite* Earlier = Near(FVector(0.f, -300.f, 0.f));
	Near(FVector(0.f, 10.f, 0.f), false);
	ClaimerOf(Near(FVector(0.f, 20.f, 0.f))) = Driver;
	((UNavigationPointLite*)Near(FVector(0.f, 30.f, 0.f)))->LiteNavFlags |= 0x2;
	((UNavigationPointLite*)Near(FVector(0.f, 40.f, 0.f)))->LiteNavFlags |= 0x4;
	EXPECT_EQ(Driver->GetNearestTankFriendlyNavpoint(Tank), Earlier);
	(void)Later;
}

TEST_F(FTankController, DestinationRatingsTheirLimitsAndTheLevelsDistanceRule)
{
	// a 1, b 0.25, c 0.5, falloff 2000 (the package's defaults).
	ASSERT_FLOAT_EQ(Driver->DestDistanceWeight, 1.f);
	ASSERT_FLOAT_EQ(Driver->DestHighSightBonus, 0.25f);
	ASSERT_FLOAT_EQ(Driver->DestLowSightBonus, 0.5f);
	ASSERT_FLOAT_EQ(Driver->DestFalloffDistance, 2000.f);
	const FVector From = Tank->Location;
	UActorLite* OnFrom = Near(FVector(0.f, 0.f, 0.f));
	// A point on From with no preferred distance rates a (and the clear
	// low sight), not 0/0.
	const FLOAT Own = Driver->RateDestination(From, OnFrom, 0.f);
	EXPECT_TRUE(std::isfinite(Own));
	EXPECT_FLOAT_EQ(Own, 1.5f);
	UActorLite* Short = Near(FVector(0.f, 100.f, 0.f));
	EXPECT_FLOAT_EQ(Driver->RateDestination(From, Short, 200.f), 0.5f + 0.5f);
	UActorLite* Long = Near(FVector(0.f, 200.f, 0.f));
	EXPECT_FLOAT_EQ(Driver->RateDestination(From, Long, 100.f), 1.f - 0.05f + 0.5f);
	// Seen from neither height: room B behind the wall.
	UActorLite* Walled = Point(FVector(800.f, 100.f, 60.f));
	EXPECT_NEAR(Driver->RateDestination(FVector(250.f, 100.f, 60.f), Walled, 550.f), 1.f, 1e-4f);

	// The search stops at the first rating that reaches a + b, though a
	// later point rates higher (the list runs First, Best, Far, along room
	// A's diagonal).
	World.Info->NavigationPointList = nullptr;
	const FVector Corner(100.f, 100.f, Tank->Location.Z);
	const FVector Diagonal(0.6f, 0.8f, 0.f);
	UActorLite* Far = Point(Corner + Diagonal * 400.f);
	UActorLite* Best = Point(Corner + Diagonal * 200.f);
	UActorLite* First = Point(Corner + Diagonal * 300.f);
	// 1.5 against 1.45, both over the limit of 1.25.
	EXPECT_FLOAT_EQ(Driver->RateDestination(Corner, Best, 200.f), 1.5f);
	EXPECT_FLOAT_EQ(Driver->RateDestination(Corner, First, 200.f), 1.45f);
	EXPECT_EQ(Driver->GetBestTankDestination(Corner, 200.f), First);
	// Short of the limit (now 1.3) the best wins: 0.95, 1 and 0.9.
	Driver->DestLowSightBonus = 0.f;
	Driver->DestHighSightBonus = 0.3f;
	EXPECT_EQ(Driver->GetBestTankDestination(Corner, 200.f), Best);

	// The level's rule: a doubled, b and c halved in every rating; the best
	// search's limit 2a + b/2, the assault search's still a + b.
	Driver->DestLowSightBonus = 0.5f;
	Driver->DestHighSightBonus = 0.25f;
	World.Info->MindRuleFlags |= ALevelInfo::bTankDestinationsByDistance;
	EXPECT_FLOAT_EQ(Driver->RateDestination(From, Short, 200.f), 1.f + 0.25f);
	EXPECT_FLOAT_EQ(Driver->RateDestination(From, Long, 100.f), 1.f - 0.1f + 0.25f);
	// Preferring 400: First 1.75 and Best 1.25 stay under 2.125, Far's 2.25
	// reaches it; the assault search (no neighbour) takes First's 1.75 at
	// once, over a + b.
	EXPECT_EQ(Driver->GetBestTankDestination(Corner, 400.f), Far);
	UActorLite* AtCorner = Point(Corner, false);
	EXPECT_EQ(Driver->FindAssaultPoint(AtCorner, 400.f), First);
	World.Info->MindRuleFlags &= ~ALevelInfo::bTankDestinationsByDistance;
}

TEST_F(FTankController, TheAssaultPointTakesASuitableNeighbourFirstAndTheSideTest)
{
	UActorLite* Near0 = Near(FVector(0.f, 0.f, 0.f));
	UActorLite* Unfriendly = Near(FVector(0.f, 50.f, 0.f), false);
	UActorLite* OtherSide = Near(FVector(0.f, 60.f, 0.f));
	((UNavigationPointLite*)OtherSide)->TeamOnly = 2;
	UActorLite* Claimed = Near(FVector(0.f, 70.f, 0.f));
	ClaimerOf(Claimed) = Pawn("AssaultHolder", 1);
	Edge(Near0, Unfriendly);
	Edge(Near0, OtherSide);
	Edge(Near0, Claimed);
	EXPECT_EQ(Driver->FindAssaultPoint(Near0, 100.f), Claimed) << "the neighbour's claim is not tested";
	EXPECT_EQ(Driver->FindAssaultPoint(nullptr, 100.f), nullptr);
	// The destination searches keep to the tank's side (team 1).
	World.Info->NavigationPointList = nullptr;
	UActorLite* Theirs = Near(FVector(0.f, 100.f, 0.f));
	((UNavigationPointLite*)Theirs)->TeamOnly = 2;
	EXPECT_EQ(Driver->GetBestTankDestination(Tank->Location, 100.f), nullptr);
	((UNavigationPointLite*)Theirs)->TeamOnly = 1;
	EXPECT_EQ(Driver->GetBestTankDestination(Tank->Location, 100.f), Theirs);
}
