// Pawn walking and the frame step: walking across a room at the floor
// distance, steps, ledges, the velocity update (a player's stick, braking,
// the speed limits by facing), and the frame step's kill height, posture,
// dispatch and pending touch.
#include "engine/actor/Volumes.h"
#include "engine/level/CollisionHash.h"
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
	// The gap between the feet and a floor at FloorZ.
	FLOAT FloorGap(const APawn* P, FLOAT FloorZ = 0.f) { return P->Location.Z - P->CollisionHeight - FloorZ; }

	FLOAT HorizontalSpeed(const APawn* P) { return std::sqrt(P->Velocity.X * P->Velocity.X + P->Velocity.Y * P->Velocity.Y); }

	// Room A (x 0 to 512, floor 0) and room B beyond it (x 512 to 1024)
	// with its floor at FloorB: a step up for a positive one, a ledge for a
	// negative one.
	std::vector<FBspRoom> TwoFloors(FLOAT FloorB)
	{
		return {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1),
			MakeBoxRoom(FVector(512.f, 0.f, FloorB), FVector(1024.f, 512.f, 256.f), 1)};
	}
}

using PawnWalking = PawnWalkRoom;

TEST_F(PawnWalking, ControlledPawnWalksAcrossTheRoomAtItsFloorDistance)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 60.f, 256.f);
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	FLOAT TopSpeed = 0.f;
	for (INT Frame = 0; Frame < 60; ++Frame)
	{
		P->PerformPhysics(PawnWalkRoom::Frame);
		ASSERT_EQ(P->Physics, PM_Walking) << "frame " << Frame;
		EXPECT_GE(FloorGap(P), 1.9f - 1e-3f) << "frame " << Frame;
		EXPECT_LE(FloorGap(P), 2.4f + 1e-3f) << "frame " << Frame;
		TopSpeed = std::max(TopSpeed, HorizontalSpeed(P));
	}
	EXPECT_NEAR(TopSpeed, 300.f, 1.f) << "up to the ground speed and no faster";
	EXPECT_GT(P->Location.X, 512.f - 20.f - 4.f) << "it reached the far wall";
	EXPECT_LT(P->Location.X, 512.f - 20.f);
	EXPECT_EQ(P->Location.Y, 256.f) << "straight on";
	EXPECT_EQ(P->FloorNormal, FVector(0.f, 0.f, 1.f));
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level)) << "filed where the deferred moves left it";
	EXPECT_NE(ProbeEventNames().find("HitWall"), std::string::npos) << "the far wall was hit";
}

TEST_F(PawnWalking, FloorDistanceIsKeptBetween19And24)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	// Standing on the level: a floor probe that finds the base within
	// range moves nothing.
	P->SetBase(Info, FVector(0.f, 0.f, 1.f), 0);
	const struct
	{
		FLOAT Gap, Expected;
	} Cases[] = {
		{2.0f, 2.0f},  // within the range: left alone
		{1.5f, 2.15f}, // too low: lifted to the middle
		{2.3f, 2.3f},
		{3.0f, -1.f}, // too high: swept down onto the floor (into the range)
		{20.f, -1.f},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Gap);
		P->Location.Z = P->CollisionHeight + Case.Gap;
		P->PhysWalking(0.05f, 0);
		if (Case.Expected > 0.f)
			EXPECT_NEAR(FloorGap(P), Case.Expected, 1e-3f);
		else
		{
			EXPECT_GE(FloorGap(P), 1.9f);
			EXPECT_LE(FloorGap(P), 2.4f);
		}
	}
}

TEST_F(PawnWalking, SubStepsShareTheTimeWithinTheChainLimit)
{
	// At the ground speed (300 along +X): 0.12 s walks in sub-steps of
	// 0.05, 0.035 and 0.035; a chain already 6 or 7 steps long has room
	// for two or one of them, and the velocity follows the distance walked.
	const struct
	{
		INT Iterations;
		FLOAT Walked;
	} Cases[] = {
		{0, 300.f * 0.12f},
		{6, 300.f * 0.085f},
		{7, 300.f * 0.05f},
		{8, 0.f},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Iterations);
		APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
		P->Velocity = FVector(300.f, 0.f, 0.f);
		P->Acceleration = FVector(1000.f, 0.f, 0.f);
		P->PhysWalking(0.12f, Case.Iterations);
		EXPECT_NEAR(P->Location.X - 100.f, Case.Walked, 1e-3f);
		EXPECT_NEAR(P->Velocity.X, Case.Walked / 0.12f, 1e-2f);
		Level->DestroyActor(P, 0);
	}
}

TEST_F(PawnWalking, NothingWalksWithoutAController)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	P->Controller = nullptr;
	P->Velocity = FVector(100.f, 0.f, 0.f);
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	const FVector Before = P->Location;
	P->PerformPhysics(PawnWalkRoom::Frame);
	EXPECT_EQ(P->Location, Before);
	EXPECT_EQ(P->Velocity, FVector(100.f, 0.f, 0.f));
}

TEST_F(PawnWalking, PlayersAccelerationIsCappedByItsInputLength)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	const FLOAT Dt = 0.01f, Friction = 8.f;
	const struct
	{
		const char* What;
		bool Player;
		FLOAT Speed, Input, After;
	} Cases[] = {
		// Faster than the stick: no acceleration, braking at 100 x 8.
		{"player faster than its input brakes", true, 150.f, 100.f, 150.f - 100.f * Friction * Dt},
		// Within 1 of the stick: the full acceleration rate.
		{"player at its input accelerates", true, 100.5f, 100.f, 100.5f + 1000.f * Dt},
		{"a long input gives no more than the rate", true, 100.f, 5000.f, 100.f + 1000.f * Dt},
		// A computer's acceleration is kept as it is (below the rate).
		{"computer keeps its acceleration", false, 150.f, 100.f, 150.f + 100.f * Dt},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		if (Case.Player)
			P->Controller->ActorFlags3 |= AActor::bIsPlayerController;
		else
			P->Controller->ActorFlags3 &= ~AActor::bIsPlayerController;
		P->Velocity = FVector(Case.Speed, 0.f, 0.f);
		P->Acceleration = FVector(Case.Input, 0.f, 0.f);
		P->ComputeVelocity(FVector(1.f, 0.f, 0.f), Dt, P->GroundSpeed, Friction, 0, 1, 0);
		EXPECT_NEAR(P->Velocity.X, Case.After, 1e-3f);
		EXPECT_EQ(P->Velocity.Y, 0.f);
	}

	// Walking: a player's stick pushed to 100 holds the pawn about 100 (one
	// frame's acceleration above at most), far below the ground speed.
	P->Controller->ActorFlags3 |= AActor::bIsPlayerController;
	P->Velocity = FVector(0.f, 0.f, 0.f);
	FLOAT TopSpeed = 0.f, Sum = 0.f;
	for (INT Frame = 0; Frame < 60; ++Frame)
	{
		P->Acceleration = FVector(100.f, 0.f, 0.f);
		P->PerformPhysics(PawnWalkRoom::Frame);
		TopSpeed = std::max(TopSpeed, HorizontalSpeed(P));
		if (Frame >= 30)
			Sum += HorizontalSpeed(P);
	}
	EXPECT_LE(TopSpeed, 101.f + 1000.f * PawnWalkRoom::Frame + 0.01f);
	EXPECT_GT(Sum / 30.f, 70.f) << "it keeps going at about the stick's speed";
}

TEST_F(PawnWalking, BrakingStopsWithoutTurningRound)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	const struct
	{
		FLOAT Speed, Friction, After;
	} Cases[] = {
		{200.f, 8.f, 200.f - 100.f * 8.f * 0.01f}, // a constant deceleration
		{5.f, 0.1f, 0.f},                          // below 10 it stops
		{20.f, 30.f, 0.f},                         // it would turn round: stops
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Speed);
		P->Velocity = FVector(0.f, Case.Speed, 0.f);
		P->Acceleration = FVector(0.f, 0.f, 0.f);
		P->PawnMoveFlags &= ~APawn::bCrouchAllowed;
		P->ComputeVelocity(FVector(0.f, 0.f, 0.f), 0.01f, P->GroundSpeed, Case.Friction, 0, 1, 0);
		EXPECT_NEAR(P->Velocity.Y, Case.After, 1e-3f);
		EXPECT_EQ(P->Velocity.X, 0.f);
		EXPECT_EQ((P->PawnMoveFlags & APawn::bCrouchAllowed) != 0, Case.After == 0.f) << "a pawn at rest may crouch";
	}
}

TEST_F(PawnWalking, SpeedLimitFollowsFacingAndPosture)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	P->Rotation = FRotator(0, 0, 0);
	const struct
	{
		const char* What;
		FVector Dir;
		bool Crouched;
		FLOAT Limit;
	} Cases[] = {
		{"ahead", FVector(1.f, 0.f, 0.f), false, 300.f},
		{"backwards", FVector(-1.f, 0.f, 0.f), false, 300.f * 0.6f},
		{"sideways", FVector(0.f, 1.f, 0.f), false, 300.f * 0.8f},
		{"crouched ahead", FVector(1.f, 0.f, 0.f), true, 300.f * 0.5f},
		{"crouched backwards", FVector(-1.f, 0.f, 0.f), true, 300.f * 0.6f * 0.5f},
		{"crouched sideways", FVector(0.f, -1.f, 0.f), true, 300.f * 0.8f * 0.5f},
		// Half ahead, half across: 0.707 x 1 + 0.293 x 0.8.
		{"diagonal", FVector(0.70710678f, 0.70710678f, 0.f), false, 300.f * (0.70710678f + 0.29289322f * 0.8f)},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		if (Case.Crouched)
			P->PawnFlags1 |= APawn::bIsCrouched;
		else
			P->PawnFlags1 &= ~APawn::bIsCrouched;
		P->Velocity = Case.Dir * 1000.f;
		P->Acceleration = FVector(0.f, 0.f, 0.f);
		P->ComputeVelocity(FVector(0.f, 0.f, 0.f), 0.01f, P->GroundSpeed, 0.f, 0, 0, 0);
		EXPECT_NEAR(P->Velocity.Size(), Case.Limit, 0.01f);
		EXPECT_NEAR((P->Velocity.NormalOrZero() | Case.Dir), 1.f, 1e-5f) << "the direction is kept";
	}

	// The speed factors: a computer's SpeedScale, then the load before the
	// penalty.
	P->PawnFlags1 &= ~APawn::bIsCrouched;
	P->SpeedScale = 0.5f;
	P->m_flEncumberance = 0.8f;
	P->SpeedPenalty = 0.1f;
	P->Velocity = FVector(1000.f, 0.f, 0.f);
	P->ComputeVelocity(FVector(0.f, 0.f, 0.f), 0.01f, P->GroundSpeed, 0.f, 0, 0, 0);
	EXPECT_NEAR(P->Velocity.X, 300.f * 0.5f * 0.8f, 0.01f);
	P->m_flEncumberance = 1.f;
	P->Controller->ActorFlags3 |= AActor::bIsPlayerController;
	P->Velocity = FVector(1000.f, 0.f, 0.f);
	P->ComputeVelocity(FVector(0.f, 0.f, 0.f), 0.01f, P->GroundSpeed, 0.f, 0, 0, 0);
	EXPECT_NEAR(P->Velocity.X, 300.f * 0.1f, 0.01f) << "a player ignores SpeedScale; the penalty applies";
}

TEST_F(PawnWalking, MasslessSwimmerGetsNoBuoyancy)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	P->Mass = 0.f;
	P->Buoyancy = 50.f;
	P->Velocity = FVector(0.f, 0.f, 0.f);
	P->Acceleration = FVector(0.f, 0.f, 0.f);
	P->ComputeVelocity(FVector(0.f, 0.f, 0.f), 0.1f, 200.f, 0.f, 1, 0, 1);
	EXPECT_EQ(P->Velocity, FVector(0.f, 0.f, 0.f));
	P->Mass = 100.f;
	P->ComputeVelocity(FVector(0.f, 0.f, 0.f), 0.1f, 200.f, 0.f, 1, 0, 1);
	EXPECT_NEAR(P->Velocity.Z, Gravity * 0.1f * 0.5f, 1e-3f) << "half the weight is carried";
}

TEST_F(PawnWalking, BrokenVelocityNeverReachesAMove)
{
	const FLOAT NaN = std::nanf(""), Inf = INFINITY;
	for (BYTE Mode : {PM_Walking, PM_Flying})
		for (const FVector& Bad : {FVector(NaN, 0.f, 0.f), FVector(0.f, Inf, 0.f), FVector(-Inf, Inf, 0.f)})
		{
			SCOPED_TRACE(Mode);
			APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
			P->Physics = Mode;
			P->Velocity = Bad;
			P->PerformPhysics(PawnWalkRoom::Frame);
			EXPECT_TRUE(std::isfinite(P->Location.X) && std::isfinite(P->Location.Y) && std::isfinite(P->Location.Z));
			EXPECT_TRUE(std::isfinite(P->Velocity.X) && std::isfinite(P->Velocity.Y) && std::isfinite(P->Velocity.Z));
			EXPECT_NEAR(P->Location.X, 256.f, 1e-3f);
			Level->DestroyActor(P, 0);
		}
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}

TEST_F(PawnWalking, FrameStepKillHeightSparesUncontrolledPawnsOfKillType2)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	AController* C = P->Controller;
	const struct
	{
		const char* What;
		bool Controlled;
		BYTE KillType;
		BYTE Mode;
		bool Soft;
		bool Heard;
	} Cases[] = {
		{"controlled", true, 2, PM_Walking, false, true},
		{"uncontrolled, type 2", false, 2, PM_Walking, false, false},
		{"uncontrolled, type 1", false, 1, PM_Walking, false, true},
		// A soft kill height lies 2500 lower for pawns that do not walk.
		{"soft, walking", true, 1, PM_Walking, true, true},
		{"soft, flying", true, 1, PM_Flying, true, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ProbeEvents.clear();
		P->Controller = Case.Controlled ? C : nullptr;
		P->Physics = Case.Mode;
		Info->KillHeight = P->Location.Z + 1.f;
		Info->KillHeightType = Case.KillType;
		if (Case.Soft)
			Info->ZoneFlags |= AZoneInfo::bSoftKillHeight;
		else
			Info->ZoneFlags &= ~AZoneInfo::bSoftKillHeight;
		P->PerformPhysics(PawnWalkRoom::Frame);
		if (Case.Heard)
		{
			ASSERT_EQ(ProbeEventNames(), "FellOutOfWorld");
			EXPECT_EQ(ProbeEvents[0].Byte, Case.KillType);
		}
		else
			EXPECT_EQ(ProbeEventNames(), "");
	}

	// Outside every zone the step ends after the event.
	Info->KillHeight = -100000.f;
	P->Controller = C;
	P->Physics = PM_Flying;
	P->Velocity = FVector(100.f, 0.f, 0.f);
	P->Region.ZoneNumber = 0;
	ProbeEvents.clear();
	const FVector Before = P->Location;
	P->PerformPhysics(PawnWalkRoom::Frame);
	ASSERT_EQ(ProbeEventNames(), "FellOutOfWorld");
	EXPECT_EQ(ProbeEvents[0].Byte, 0);
	EXPECT_EQ(P->Location, Before);
}

TEST_F(PawnWalking, FrameStepRunsTheMoveTimerRecordsTheStepAndPassesTheTouchOn)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	APhysicsProbe* First = Place("First", FVector(100.f, 100.f, 100.f), 0);
	APhysicsProbe* Second = Place("Second", FVector(100.f, 400.f, 100.f), 0);
	ControllerOf(P)->MoveTimer = 1.f;
	P->PendingTouch = First;
	First->PendingTouch = Second;
	P->Acceleration = FVector(500.f, 0.f, 0.f);
	P->SmoothedDeltaTime = 0.1f;
	const FLOAT StartZ = P->Location.Z;
	P->PerformPhysics(0.05f);
	EXPECT_FLOAT_EQ(ControllerOf(P)->MoveTimer, 0.95f);
	EXPECT_EQ(P->OldEyeBaseZ, StartZ) << "the Z the step started from";
	EXPECT_EQ(P->PrevAcceleration, P->Acceleration);
	EXPECT_FLOAT_EQ(P->SmoothedDeltaTime, 0.8f * 0.1f + 0.2f * 0.05f);
	EXPECT_NE(P->PawnFlags1 & APawn::bSimulateGravity, 0u);
	ASSERT_EQ(ProbeEventNames(), "PostTouch");
	EXPECT_EQ(ProbeEvents[0].Receiver, "First");
	EXPECT_EQ(ProbeEvents[0].Other, (UObject*)P);
	EXPECT_EQ(P->PendingTouch, (AActor*)Second) << "the chain moves on by one";
	EXPECT_EQ(First->PendingTouch, nullptr);

	P->Physics = PM_Flying;
	P->PerformPhysics(0.05f);
	EXPECT_EQ(P->PawnFlags1 & APawn::bSimulateGravity, 0u);

	// A controller's own move timer runs down the same way.
	auto* Mind = (AAIController*)UObject::ConstructObject(AAIController::GetClassObject(), Map, FName("Mind"), 0);
	Mind->MoveTimeLeft = 1.f;
	P->Controller = Mind;
	P->PerformPhysics(0.05f);
	EXPECT_FLOAT_EQ(Mind->MoveTimeLeft, 0.95f);
}

TEST_F(PawnWalking, DispatchSkipsShortSlicesLongChainsAndLadders)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	P->Velocity = FVector(200.f, 0.f, 0.f);
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	const struct
	{
		const char* What;
		BYTE Mode;
		FLOAT DeltaTime;
		INT Iterations;
		bool Moves;
	} Cases[] = {
		{"walking", PM_Walking, 0.05f, 0, true},
		{"a slice below 0.0003 s", PM_Walking, 0.00029f, 0, false},
		{"the ninth step of a chain", PM_Walking, 0.05f, 8, false},
		{"the eighth", PM_Walking, 0.05f, 7, true},
		{"on a ladder", PM_Ladder, 0.05f, 0, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		P->Physics = Case.Mode;
		const FVector Before = P->Location;
		P->DispatchPhysics(Case.DeltaTime, Case.Iterations);
		EXPECT_EQ(P->Location != Before, Case.Moves);
	}
}

TEST_F(PawnWalking, ComputerCrouchRequestsActWhenAllowedAndTimeOut)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	P->CrouchHeight = 30.f;
	P->CrouchRadius = 20.f;
	P->PawnFlags1 |= APawn::bWantsToCrouch;
	P->PerformPhysics(0.05f);
	EXPECT_EQ(P->PawnFlags1 & APawn::bIsCrouched, 0u) << "not while crouching is not allowed";
	P->PawnMoveFlags |= APawn::bCrouchAllowed | APawn::bTimedCrouch;
	P->CrouchTimer = 0.08f;
	P->PerformPhysics(0.05f);
	EXPECT_NE(P->PawnFlags1 & APawn::bIsCrouched, 0u);
	EXPECT_EQ(P->CollisionHeight, 30.f);
	P->PerformPhysics(0.05f);
	EXPECT_NE(P->PawnFlags1 & APawn::bWantsToCrouch, 0u) << "0.03 s left";
	P->PerformPhysics(0.05f);
	EXPECT_EQ(P->PawnFlags1 & (APawn::bWantsToCrouch | APawn::bTimedCrouch), 0u) << "the timed crouch ran out";
	EXPECT_EQ(P->PawnFlags1 & APawn::bIsCrouched, 0u) << "and the pawn stood up after the step";
	EXPECT_EQ(P->CollisionHeight, 40.f);

	// A player's request acts once it has been held for the delay, which
	// then starts again.
	P->Controller->ActorFlags3 |= AActor::bIsPlayerController;
	P->PawnFlags1 |= APawn::bWantsToCrouch;
	P->CrouchHoldDelay = 0.2f;
	P->CrouchHoldTime = 0.1f;
	P->PerformPhysics(0.05f);
	EXPECT_EQ(P->PawnFlags1 & APawn::bIsCrouched, 0u) << "held too briefly";
	P->CrouchHoldTime = 0.2f;
	P->PerformPhysics(0.05f);
	EXPECT_NE(P->PawnFlags1 & APawn::bIsCrouched, 0u);
	EXPECT_EQ(P->CrouchHoldTime, 0.f);
}

TEST_F(PawnWalking, FallingAtAWallHandsTheRestOfTheStepOn)
{
	for (bool Flies : {false, true})
	{
		SCOPED_TRACE(Flies ? "the falling event makes it fly" : "it falls");
		ProbeEvents.clear();
		APhysicsTestPawn* P = PlaceWalker(Flies ? "Flier" : "Faller", 470.f, Flies ? 100.f : 400.f);
		P->bFallsAtWalls = 1;
		P->bFliesWhenFalling = Flies;
		// The wall goes straight to the pawn's "HitWall" (no ducking under).
		P->PawnMoveFlags |= APawn::bHitWallSkipsController;
		P->Velocity = FVector(300.f, 0.f, 0.f);
		P->Acceleration = FVector(1000.f, 0.f, 0.f);
		const FLOAT StartZ = P->Location.Z;
		P->PhysWalking(0.1f, 0);
		EXPECT_EQ(ProbeEventNames().rfind("HitWall Falling", 0), 0u) << ProbeEventNames();
		if (Flies)
		{
			ASSERT_EQ(P->Physics, PM_Flying);
			// Straight up at the air speed for the rest of the step.
			EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 1000.f));
			EXPECT_NEAR(P->Velocity.X, 0.f, 1e-3f);
			EXPECT_NEAR(P->Velocity.Z, 300.f * 0.8f, 0.5f) << "the air speed, across the facing";
			EXPECT_GT(P->Location.Z, StartZ + 35.f) << "up the step-up's 35 and on";
		}
		else
		{
			ASSERT_EQ(P->Physics, PM_Falling);
			EXPECT_LT(P->Velocity.Z, 0.f) << "gravity ran for the rest of the step";
		}
		EXPECT_LT(P->Location.X, 512.f - 20.f);
		EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
	}
}

// Steps: a pawn walking at a step of room B's floor height climbs it when
// it is below the step height of 35 and stops at it when above.
struct StepCase
{
	const char* Name;
	FLOAT Height;
	bool Climbs;
};

struct PawnSteps : public PawnWalkRoom, public testing::WithParamInterface<StepCase>
{
	std::vector<FBspRoom> Rooms() const override { return TwoFloors(GetParam().Height); }
};

TEST_P(PawnSteps, ClimbsOnlyStepsBelowTheStepHeight)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 400.f, 256.f);
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	Run(P, 45);
	ASSERT_EQ(P->Physics, PM_Walking);
	if (GetParam().Climbs)
	{
		EXPECT_GT(P->Location.X, 600.f);
		EXPECT_GE(FloorGap(P, GetParam().Height), 1.9f);
		EXPECT_LE(FloorGap(P, GetParam().Height), 2.4f);
	}
	else
	{
		EXPECT_LT(P->Location.X, 512.f - 20.f);
		EXPECT_GE(FloorGap(P), 1.9f);
		EXPECT_LE(FloorGap(P), 2.4f);
		EXPECT_NE(ProbeEventNames().find("HitWall"), std::string::npos);
	}
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}

INSTANTIATE_TEST_SUITE_P(Heights, PawnSteps, testing::Values(StepCase{"Step33", 33.f, true}, StepCase{"Step37", 37.f, false}),
	[](const testing::TestParamInfo<StepCase>& Info) { return std::string(Info.param.Name); });

// A ledge: room B's floor lies 200 below room A's.
struct PawnLedge : public PawnWalkRoom
{
	std::vector<FBspRoom> Rooms() const override { return TwoFloors(-200.f); }
};

TEST_F(PawnLedge, WalksOffOnlyWhenItsFlagsLetIt)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 400.f, 256.f);
	const FLOAT StandZ = P->Location.Z;
	const struct
	{
		const char* What;
		DWORD MoveFlags;
		DWORD PostureFlags;
		bool Falls;
	} Cases[] = {
		{"ledges not allowed", 0, 0, false},
		{"ledges allowed", APawn::bWalksOffLedges, 0, true},
		{"allowed, walking slowly", APawn::bWalksOffLedges, APawn::bIsWalking, false},
		{"allowed, crouched", APawn::bWalksOffLedges, APawn::bIsCrouched | APawn::bWantsToCrouch, false},
		{"allowed, prone", APawn::bWalksOffLedges, APawn::bIsProne | APawn::bWantsToProne, false},
		{"at any pace, crouched", APawn::bWalksOffLedges | APawn::bLeaveLedgesAtAnyPace, APawn::bIsCrouched | APawn::bWantsToCrouch, true},
		{"at any pace without leave", APawn::bLeaveLedgesAtAnyPace, 0, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ProbeEvents.clear();
		Level->TeleportActor(P, FVector(400.f, 256.f, StandZ), false, true, false);
		P->SetPhysics(PM_Walking, Info, FVector(0.f, 0.f, 1.f));
		P->Velocity = FVector(0.f, 0.f, 0.f);
		P->Acceleration = FVector(1000.f, 0.f, 0.f);
		P->PawnMoveFlags = Case.MoveFlags;
		P->PawnFlags1 = (P->PawnFlags1 & ~(APawn::bIsWalking | APawn::bIsCrouched | APawn::bWantsToCrouch | APawn::bIsProne | APawn::bWantsToProne)) |
			Case.PostureFlags;
		ControllerOf(P)->MoveTimer = 5.f;
		FLOAT FarthestX = 0.f;
		bool Stopped = false;
		for (INT Frame = 0; Frame < 60 && P->Physics == PM_Walking; ++Frame)
		{
			P->Acceleration = FVector(1000.f, 0.f, 0.f);
			P->PerformPhysics(PawnWalkRoom::Frame);
			FarthestX = std::max(FarthestX, P->Location.X);
			// The move ends (-1), then the frame step runs the timer on.
			Stopped = Stopped || ControllerOf(P)->MoveTimer < 0.f;
		}
		if (Case.Falls)
		{
			ASSERT_EQ(P->Physics, PM_Falling);
			EXPECT_EQ(ProbeEventNames(), "Falling");
			EXPECT_GT(P->Location.X, 512.f);
			EXPECT_NEAR(P->Location.Z, StandZ - 35.f, 0.5f) << "swept 35 down before the fall";
			EXPECT_EQ(P->Velocity.Z, 0.f);
			EXPECT_GT(P->Velocity.X, 0.f);
		}
		else
		{
			EXPECT_EQ(P->Physics, PM_Walking);
			EXPECT_EQ(ProbeEventNames().find("Falling"), std::string::npos);
			EXPECT_TRUE(Stopped) << "the controller heard its move end";
			EXPECT_LT(FarthestX, 512.f + 20.f) << "never past the edge";
			EXPECT_NEAR(P->Location.Z, StandZ, 0.5f);
		}
		EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
	}
}

// The ramp room: the floor rises 256 over 1024 along +X.
struct PawnRamp : public PawnWalkRoom
{
	std::vector<FBspRoom> Rooms() const override { return {MakeRampRoom(FVector(0.f, 0.f, 0.f), FVector(1024.f, 512.f, 512.f), 256.f, 1)}; }
};

TEST_F(PawnRamp, WalksUpTheSlopeAtItsFloorDistance)
{
	APhysicsTestPawn* P = PlaceWalker("Climber", 100.f, 256.f, 25.f, 10.f);
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	Run(P, 60);
	ASSERT_EQ(P->Physics, PM_Walking);
	EXPECT_GT(P->Location.X, 500.f);
	// The box's bottom rests on the slope at its uphill edge.
	const FLOAT FloorUnderFront = (P->Location.X + P->CollisionRadius) * 0.25f;
	EXPECT_GE(FloorGap(P, FloorUnderFront), 1.9f - 1e-3f);
	EXPECT_LE(FloorGap(P, FloorUnderFront), 2.4f + 1e-3f);
	EXPECT_LT(P->FloorNormal.Z, 0.98f) << "it knows the slope";
	EXPECT_GT(P->FloorNormal.Z, 0.96f);
}

// The whole way down: walk off the edge, fall 200 and land walking on the
// lower floor with the landing event, the landing bob and no vertical speed.
TEST_F(PawnLedge, WalksOffTheEdgeFallsAndLands)
{
	APhysicsTestPawn* P = PlaceWalker("Jumper", 400.f, 256.f);
	P->PawnMoveFlags = APawn::bWalksOffLedges;
	P->ActorFlags5 |= AActor::bLivingCharacter;
	P->Health = 100;
	P->LandingBob = 0.f;
	ControllerOf(P)->MoveTimer = 5.f;
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	Run(P, 60);
	ASSERT_EQ(P->Physics, PM_Falling);
	const FLOAT EdgeX = P->Location.X;
	Run(P, 120, PM_Falling);
	ASSERT_EQ(P->Physics, PM_Walking) << "landed";
	EXPECT_EQ(ProbeEventNames().rfind("PlayWaiting"), ProbeEventNames().size() - strlen("PlayWaiting"));
	EXPECT_NE(ProbeEventNames().find("Falling"), std::string::npos);
	EXPECT_TRUE(P->PawnMoveFlags & APawn::bLandedThisStep);
	EXPECT_LT(P->LandingBob, 0.f) << "a downward landing bobs the view down";
	EXPECT_EQ(P->Velocity.Z, 0.f);
	EXPECT_GT(P->Location.X, EdgeX) << "kept its forward speed through the fall";
	// Landing based it on the level; the next walking step settles it at
	// its floor distance.
	EXPECT_EQ(P->Base, Info);
	Run(P, 1);
	EXPECT_GE(FloorGap(P, -200.f), 1.9f - 1e-3f);
	EXPECT_LE(FloorGap(P, -200.f), 2.4f + 1e-3f);
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}
