// The pawn's steering step toward a goal, its move timer, and the AI
// controller's per-tick view settle and tick phase.
#include "engine/actor/Volumes.h"
#include "engine/pawn/NavigationPoints.h"
#include "tests/engine/pawn/PawnMoveRoom.h"

#include <cmath>

using PawnSteering = PawnMoveRoom;

TEST_F(PawnSteering, SetMoveTimer)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	P->GroundSpeed = 500.f;
	const struct
	{
		const char* What;
		FLOAT DesiredSpeed, GroundSpeed, CrouchedFraction;
		bool bCrouched, bPrepared;
		FLOAT Expected;
	} Cases[] = {
		{"standing: 2 x 600 / (0.6 x 500) + 0.5", 1.f, 500.f, 0.25f, false, false, 4.5f},
		{"crouched at a quarter: 4 x 600 / 300 + 0.5", 1.f, 500.f, 0.25f, true, false, 8.5f},
		{"crouched at 0.8: at least 2", 1.f, 500.f, 0.8f, true, false, 4.5f},
		{"a prepared move waits 2 more", 1.f, 500.f, 0.25f, false, true, 6.5f},
		{"no desired speed", 0.f, 500.f, 0.25f, false, false, 0.5f},
		// Mends: nothing divides by a zero speed or fraction.
		{"no ground speed", 1.f, 0.f, 0.25f, false, false, 0.5f},
		{"crouched without a speed fraction", 1.f, 500.f, 0.f, true, false, 4.5f},
	};
	for (const auto& Case : Cases)
	{
		P->DesiredSpeed = Case.DesiredSpeed;
		P->GroundSpeed = Case.GroundSpeed;
		P->CrouchedSpeedFraction = Case.CrouchedFraction;
		P->PawnFlags1 = Case.bCrouched ? (P->PawnFlags1 | APawn::bIsCrouched) : (P->PawnFlags1 & ~APawn::bIsCrouched);
		C->ControllerFlags = Case.bPrepared ? (C->ControllerFlags | AController::bMovePrepared) : (C->ControllerFlags & ~AController::bMovePrepared);
		C->MovePrepValue = Case.bPrepared ? 1.f : 0.f;
		P->SetMoveTimer(600.f);
		EXPECT_FLOAT_EQ(C->MoveTimeLeft, Case.Expected) << Case.What;
	}
}

TEST_F(PawnSteering, AWalkerSteersHorizontallyAndStopsOnArrival)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	Drive(P);
	P->SmoothedDeltaTime = Frame;
	EXPECT_FALSE(P->MoveTowardGoal(P->Location + FVector(100.f, 0.f, 5.f), nullptr));
	EXPECT_EQ(P->Acceleration, FVector(P->AccelRate, 0.f, 0.f)) << "the vertical part is dropped";
	// Near the end DesiredSpeed drops to half the distance over a step's
	// reach: 0.5 x 100 / (300 / 30) = 5, so far nothing.
	EXPECT_EQ(P->DesiredSpeed, 1.f);
	P->MoveTowardGoal(P->Location + FVector(4.f + PawnWalkRoom::Radius, 0.f, 0.f), nullptr);
	EXPECT_FLOAT_EQ(P->DesiredSpeed, 0.5f * 24.f / 10.f > 1.f ? 1.f : 0.5f * 24.f / 10.f);
	EXPECT_TRUE(P->MoveTowardGoal(P->Location + FVector(10.f, 0.f, 0.f), nullptr));
	EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 0.f));
	// Mend: no step time gives no division by zero.
	P->SmoothedDeltaTime = 0.f;
	P->DesiredSpeed = 1.f;
	P->MoveTowardGoal(P->Location + FVector(100.f, 0.f, 0.f), nullptr);
	EXPECT_EQ(P->DesiredSpeed, 1.f);
}

TEST_F(PawnSteering, AFlyerInFacingModeKeepsItsAccelerationOnArrival)
{
	APhysicsTestPawn* P = PlaceWalker("Flyer", 100.f, 256.f);
	Drive(P);
	P->Physics = PM_Flying;
	P->Acceleration = FVector(300.f, 0.f, 0.f);
	EXPECT_TRUE(P->MoveTowardGoal(P->Location + FVector(5.f, 0.f, 0.f), nullptr));
	EXPECT_EQ(P->Acceleration, FVector(300.f, 0.f, 0.f));
	// Away from the goal it flies along its facing and answers true.
	P->Rotation = FRotator(0, 16384, 0);
	EXPECT_TRUE(P->MoveTowardGoal(P->Location + FVector(300.f, 0.f, 0.f), nullptr));
	EXPECT_NEAR(P->Acceleration.X, 0.f, 0.01f);
	EXPECT_NEAR(P->Acceleration.Y, P->AccelRate, 0.01f);
	// Moving independently of its facing, it steers as a walker would.
	P->PawnFlags1 |= APawn::bMoveIndependentOfFacing;
	P->SmoothedDeltaTime = Frame;
	EXPECT_FALSE(P->MoveTowardGoal(P->Location + FVector(300.f, 0.f, 0.f), nullptr));
	EXPECT_NEAR(P->Acceleration.X, P->AccelRate, 0.01f);
	P->Acceleration = FVector(300.f, 0.f, 0.f);
	EXPECT_TRUE(P->MoveTowardGoal(P->Location + FVector(5.f, 0.f, 0.f), nullptr));
	EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 0.f));
}

// A pawn goal is reached within both radii plus 0.8 x PawnReachBonus.
TEST_F(PawnSteering, APawnGoalIsReachedWithinBothRadiiAndTheBonus)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	P->SmoothedDeltaTime = Frame;
	APhysicsTestPawn* Other = PlaceWalker("Other", 400.f, 256.f);
	Other->Controller = nullptr;
	Other->CollisionRadius = 30.f;
	P->PawnReachBonus = 100.f;
	C->MoveGoal = Other;
	// ReachedDestination answers within R + min(1.5R, bonus) + Gr = 80;
	// the steering's own rule within R + Gr + 0.8 x bonus = 130.
	const struct
	{
		FLOAT Distance;
		bool Reached;
	} Cases[] = {{129.f, true}, {131.f, false}, {70.f, true}};
	for (const auto& Case : Cases)
	{
		const FVector At = P->Location + FVector(Case.Distance, 0.f, 0.f);
		EXPECT_EQ(P->MoveTowardGoal(At, Other) != 0, Case.Reached) << Case.Distance;
	}
}

// Falling under weaker gravity than the default's toward a point more than
// 192 above: the move is given up and the controller hears of it.
TEST_F(PawnSteering, AFallingPawnMissesAJumpTooHigh)
{
	APhysicsTestPawn* P = PlaceWalker("Faller", 256.f, 256.f);
	AAIController* C = Drive(P);
	((APhysicsVolume*)APhysicsVolume::GetClassObject()->GetDefaultObject())->Gravity = FVector(0.f, 0.f, -950.f);
	P->PhysicsVolume->Gravity = FVector(0.f, 0.f, -500.f);
	P->Physics = PM_Falling;
	P->Velocity = FVector(100.f, 0.f, -10.f);
	C->MoveTimeLeft = 3.f;
	EXPECT_FALSE(P->MoveTowardGoal(P->Location + FVector(0.f, 0.f, 192.f), nullptr));
	EXPECT_EQ(C->MoveTimeLeft, 3.f);
	EXPECT_TRUE(Heard.empty());
	EXPECT_FALSE(P->MoveTowardGoal(P->Location + FVector(0.f, 0.f, 193.f), nullptr));
	EXPECT_EQ(C->MoveTimeLeft, -1.f);
	ASSERT_EQ(Heard.size(), 1u);
	EXPECT_EQ(Heard[0], std::string(C->GetName()) + " NotifyMissedJump");
	// Below it, the pawn steers across and stops drifting once over it.
	EXPECT_FALSE(P->MoveTowardGoal(P->Location + FVector(200.f, 0.f, -100.f), nullptr));
	EXPECT_EQ(P->Acceleration, FVector(P->AccelRate, 0.f, 0.f));
	EXPECT_FALSE(P->MoveTowardGoal(P->Location + FVector(10.f, 0.f, -100.f), nullptr));
	EXPECT_EQ(P->Velocity.X, 0.f);
	// Under the default gravity nothing is steered.
	P->PhysicsVolume->Gravity = FVector(0.f, 0.f, -950.f);
	P->Acceleration = FVector(0.f, 0.f, 0.f);
	P->Velocity = FVector(100.f, 0.f, -10.f);
	EXPECT_FALSE(P->MoveTowardGoal(P->Location + FVector(200.f, 0.f, -100.f), nullptr));
	EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 0.f));
}

TEST_F(PawnSteering, TheSideStepAlternatesAcrossTheAxis)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	Drive(P);
	// Without a strafe move: a side from the axis turned a quarter, toward
	// the focus's side, and a distance within what the reference leaves.
	P->SetupSideStep(FVector(1.f, 0.f, 0.f), P->Location + FVector(0.f, 50.f, 0.f));
	EXPECT_FLOAT_EQ(P->SideStepTimer, 9999.f);
	EXPECT_EQ(P->SideStepDistance, 0.f) << "no reference: no room";
	EXPECT_EQ(std::fabs(P->SideStepDir.Y), 1.f);
	P->ClearSideStep();
	EXPECT_EQ(P->SideStepDistance, 0.f);
	EXPECT_EQ(P->SideStepTimer, APawn::SideStepIdle);
}

TEST_F(PawnSteering, TheAIViewSettleClearsTheRollAndTheEyeGoesBackUnlessWatched)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	P->BaseEyeHeight = 30.f;
	P->EyeHeight = 10.f;
	P->PawnFlags1 |= APawn::bEyeHeightUpdates;
	C->Rotation = FRotator(1000, 70000, 500);
	C->RestorePawnView(0.05f);
	EXPECT_EQ(P->EyeHeight, 30.f);
	EXPECT_FALSE(P->PawnFlags1 & APawn::bEyeHeightUpdates);
	EXPECT_EQ(C->Rotation.Roll, 500) << "the eye stopped updating: nothing settles";

	// Watched by a player: the eye stays, the rotation settles to its own
	// pitch and yaw (as 16-bit angles) with roll 0.
	auto* Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Watcher"), 0);
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	Player->ViewTarget = P;
	Level->Actors.AddItem(Player);
	P->EyeHeight = 10.f;
	P->PawnFlags1 |= APawn::bEyeHeightUpdates;
	C->RestorePawnView(0.05f);
	EXPECT_EQ(P->EyeHeight, 10.f);
	EXPECT_EQ(C->Rotation, FRotator(1000, 70000 & 0xffff, 0));
	// A long step or an enemy leaves the rotation alone.
	C->Rotation = FRotator(1000, 2000, 500);
	C->RestorePawnView(0.2f);
	EXPECT_EQ(C->Rotation.Roll, 500);
}

TEST_F(PawnSteering, AnAIControllerTicksInItsPawnsPhase)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	const struct
	{
		INT ControllerDivider, PawnDivider, PawnPhase, Phase;
	} Cases[] = {{4, 2, 1, 1}, {2, 4, 3, 1}, {3, 1, 0, 0}};
	for (const auto& Case : Cases)
	{
		AActor::ResetInterlacePhaseCounters();
		P->InterlacedTick = (BYTE)(Case.PawnDivider | (Case.PawnPhase << 4));
		P->InterlacedTickFlags = Case.PawnDivider >= 2 ? AActor::bInterlacedPhaseSet : 0;
		C->InterlacedTick = (BYTE)Case.ControllerDivider;
		C->InterlacedTickFlags = 0;
		C->ConfigureInterlacedTick();
		EXPECT_EQ(C->InterlacedTick >> 4, Case.Phase) << Case.ControllerDivider << " " << Case.PawnDivider;
		EXPECT_TRUE(C->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
	}
}

// A pillar between the walker and its destination: the detour lies to
// one side by 1.5 R + 16, plus R for the pillar the eye sees (66). From
// 66 aside the way on still clips the pillar, so the wider probe at eye
// height (1.4 x 66 aside, 30 up) is taken; the move walks there first and
// then on to the destination.
TEST_F(PawnSteering, AWallAdjustDetoursRoundAPillar)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	P->BaseEyeHeight = 30.f;
	Place("Pillar", FVector(200.f, 256.f, 60.f), ProbeBlocking, 30.f, 60.f)->ActorFlags2 |= AActor::bWorldGeometry;
	const FVector Target(400.f, 256.f, P->Location.Z);
	MoveTo(C, Target);
	ASSERT_TRUE(P->PickWallAdjust(FVector(-1.f, 0.f, 0.f)));
	EXPECT_TRUE(C->ControllerFlags & AController::bAdjusting);
	const FVector Detour = C->AdjustLocation - P->Location;
	EXPECT_FLOAT_EQ(Detour.X, 0.f);
	EXPECT_FLOAT_EQ(Detour.Y, -1.4f * 66.f);
	EXPECT_FLOAT_EQ(Detour.Z, 30.f);
	const INT Ticks = RunMove(C, 300);
	EXPECT_LE(Ticks, 300);
	EXPECT_FALSE(C->ControllerFlags & AController::bAdjusting);
	EXPECT_LE((P->Location - Target).Size(), PawnWalkRoom::Radius + 1.f);

	P->Physics = PM_Falling;
	EXPECT_FALSE(P->PickWallAdjust(FVector(-1.f, 0.f, 0.f))) << "falling";
}

// A low wall across the room: no detour gets round it, so a walker that
// may jump obstacles jumps toward its destination.
TEST_F(PawnSteering, AWallAdjustJumpsALowWallItCannotGoRound)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	P->BaseEyeHeight = 30.f;
	P->JumpZ = 420.f;
	Place("Wall", FVector(450.f, 256.f, 20.f), ProbeBlocking, 300.f, 20.f)->ActorFlags2 |= AActor::bWorldGeometry;
	C->Destination = FVector(400.f, 256.f, P->Location.Z);
	EXPECT_FALSE(P->PickWallAdjust(FVector(-1.f, 0.f, 0.f))) << "without bCanJumpObstacles";
	EXPECT_EQ(P->Physics, PM_Walking);
	P->PawnFlags1 |= APawn::bCanJumpObstacles;
	ASSERT_TRUE(P->PickWallAdjust(FVector(-1.f, 0.f, 0.f)));
	EXPECT_EQ(P->Physics, PM_Falling);
	EXPECT_EQ(P->Velocity, FVector(300.f, 0.f, 420.f));
	EXPECT_TRUE(P->PawnFlags1 & APawn::bJumpedObstacle);
	EXPECT_EQ(C->ControllerFlags & ((1u << 16) | (1u << 14)), (1u << 16) | (1u << 14));
}

// A blocker head-on turns the acceleration to the right of the way (the
// way plus twice its cross with up), keeping its length; one beside the
// way pushes it away; one out of reach is dropped.
TEST_F(PawnSteering, SteeringAroundAvoidedActors)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	APhysicsProbe* Ahead = Place("Ahead", P->Location + FVector(30.f, 0.f, 0.f), 0, 20.f, 40.f);
	C->AvoidActors[0] = Ahead;
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	C->SteerAroundAvoidActors();
	EXPECT_NEAR(P->Acceleration.Size(), 1000.f, 0.01f);
	EXPECT_NEAR(P->Acceleration.X, 1000.f / std::sqrt(5.f), 0.01f);
	EXPECT_NEAR(P->Acceleration.Y, -2000.f / std::sqrt(5.f), 0.01f) << "(1, 0, 0) + 2 x (0, -1, 0)";
	// Beside the way: pushed away from it.
	Ahead->Location = P->Location + FVector(20.f, 20.f, 0.f);
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	C->SteerAroundAvoidActors();
	EXPECT_NEAR(P->Acceleration.Size(), 1000.f, 0.01f);
	EXPECT_LT(P->Acceleration.Y, 0.f);
	// Out of reach: cleared, the acceleration left alone.
	Ahead->Location = P->Location + FVector(41.f, 0.f, 0.f);
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	C->SteerAroundAvoidActors();
	EXPECT_EQ(C->AvoidActors[0], nullptr);
	EXPECT_EQ(P->Acceleration, FVector(1000.f, 0.f, 0.f));
}
