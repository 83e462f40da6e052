// Falling pawns in the box room: the sub-step integration and its caps,
// the jump apex, landing with its reaction and hand-over, walls while
// falling, the controller's say in wall hits and ducking under a slab.
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "tests/engine/pawn/physics/PawnProbe.h"

#include <cmath>

namespace
{
	using PawnFalling = PawnPhysicsRoom;
	constexpr FLOAT FallerHeight = 44.f;
	// Where a pawn of that height stands on the floor (a move stops 2
	// units short).
	constexpr FLOAT FallerStandZ = FallerHeight + 2.f;

	INT CountHeard(const char* Name)
	{
		INT N = 0;
		for (const FProbeEvent& E : ProbeEvents)
			N += E.Name == Name;
		return N;
	}
}

TEST_F(PawnFalling, FallingPawnLandsOnTheFloorAndWalksWithTheLandingReaction)
{
	AProbePawn* P = PlacePawn("Jumper", FVector(256.f, 256.f, 200.f), PM_Falling);
	Possess(P);
	P->Acceleration = FVector(300.f, 0.f, 0.f);
	INT Steps = 0;
	while (P->Physics == PM_Falling && Steps < 100)
	{
		P->DispatchPhysics(0.05f, 0);
		Steps++;
	}
	ASSERT_EQ(P->Physics, PM_Walking);
	// Standing on the floor, within the walking floor distance.
	EXPECT_NEAR(P->Location.Z, FallerStandZ, 0.5f);
	EXPECT_EQ(P->Location.X, 256.f) << "no air control";
	EXPECT_EQ(P->FloorNormal, FVector(0.f, 0.f, 1.f));
	EXPECT_EQ(ProbeEventNames(), "PlayWaiting");
	EXPECT_TRUE(P->PawnMoveFlags & APawn::bLandedThisStep);
	// The landing velocity is the last partial move's: about the speed of
	// a 154-unit drop, sqrt(2 * 950 * 154) = 541, less up to half a
	// sub-step of gravity; the bob records it.
	EXPECT_NEAR(P->LandingBob, -541.f * 0.055f, 24.f * 0.055f);
	// The fall took the input away, and the landing hand-over does not
	// give it back: the controller does, next frame.
	EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 0.f));
}

TEST_F(PawnFalling, TheRestOfTheFrameAfterLandingGoesToTheNewMode)
{
	// The landing reaction switches the pawn to surface walking, which
	// moves it on along the floor for the rest of the frame: over the
	// whole frame it covers its speed times the frame time.
	AProbePawn* P = PlacePawn("Skater", FVector(200.f, 256.f, FallerStandZ + 1.f), PM_Falling);
	Possess(P);
	P->ModeOnPlayWaiting = PM_Spider;
	P->Velocity = FVector(100.f, 0.f, -400.f);
	P->DispatchPhysics(0.1f, 0);
	EXPECT_EQ(P->Physics, PM_Spider);
	EXPECT_NEAR(P->Location.X - 200.f, 100.f * 0.1f, 0.05f);
	EXPECT_NEAR(P->Location.Z, FallerStandZ, 0.1f);
}

TEST_F(PawnFalling, OneSubStepIntegratesGravityAtMidStepWithTheCaps)
{
	const struct
	{
		const char* What;
		FVector Velocity;
		FLOAT GroundSpeed;
		FVector Moved;
		FVector EndVelocity;
	} Cases[] = {
		// Mid-step speed -23.75 over 0.05 s; ends at -47.5.
		{"free fall from rest", FVector(0.f, 0.f, 0.f), 600.f, FVector(0.f, 0.f, -1.1875f), FVector(0.f, 0.f, -47.5f)},
		// Rising at 300 is cut to 100 first.
		{"rising fast", FVector(0.f, 0.f, 300.f), 600.f, FVector(0.f, 0.f, 3.8125f), FVector(0.f, 0.f, 52.5f)},
		// Horizontal 500 cut to GroundSpeed 300 along its direction, and it
		// stays there.
		{"horizontal above ground speed", FVector(400.f, 300.f, 0.f), 300.f, FVector(12.f, 9.f, -1.1875f), FVector(240.f, 180.f, -47.5f)},
		{"no cut with ground speed 0", FVector(400.f, 300.f, 0.f), 0.f, FVector(20.f, 15.f, -1.1875f), FVector(400.f, 300.f, -47.5f)},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		AProbePawn* P = PlacePawn("Faller", FVector(256.f, 256.f, 150.f), PM_Falling);
		P->Velocity = Case.Velocity;
		P->GroundSpeed = Case.GroundSpeed;
		P->PhysFalling(0.05f, 0);
		const FVector Moved = P->Location - FVector(256.f, 256.f, 150.f);
		EXPECT_NEAR(Moved.X, Case.Moved.X, 1e-3f);
		EXPECT_NEAR(Moved.Y, Case.Moved.Y, 1e-3f);
		EXPECT_NEAR(Moved.Z, Case.Moved.Z, 1e-3f);
		EXPECT_NEAR(P->Velocity.X, Case.EndVelocity.X, 0.02f);
		EXPECT_NEAR(P->Velocity.Y, Case.EndVelocity.Y, 0.02f);
		EXPECT_NEAR(P->Velocity.Z, Case.EndVelocity.Z, 0.02f);
		Level->DestroyActor(P, 0);
	}
}

TEST_F(PawnFalling, MasslessPawnFallsWithoutBuoyancy)
{
	// The net buoyancy here is 0: over a mass of 0 it must not turn the
	// fall into no number.
	APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume();
	AProbePawn* P = PlacePawn("Feather", FVector(256.f, 256.f, 150.f), PM_Falling);
	P->Mass = 0.f;
	P->Buoyancy = 50.f;
	const FVector Mid = P->FallVelocity(FVector(0.f, 0.f, 0.f), Volume->Gravity, 0.05f);
	EXPECT_FLOAT_EQ(Mid.Z, -23.75f);
	P->PhysFalling(0.05f, 0);
	EXPECT_TRUE(std::isfinite(P->Location.Z));
	EXPECT_NEAR(P->Velocity.Z, -47.5f, 0.02f);
}

TEST_F(PawnFalling, JumpApexIsNotifiedOnceWhenTheRiseEnds)
{
	AProbePawn* P = PlacePawn("Leaper", FVector(256.f, 256.f, 100.f), PM_Falling);
	AProbeController* C = Possess(P);
	C->bNotifyJumpApex = C->bJumpApexFollowUp = true;
	P->Velocity = FVector(0.f, 0.f, 60.f);
	// First sub-step: mid-step speed 36.25, still rising.
	P->DispatchPhysics(0.05f, 0);
	EXPECT_EQ(CountHeard("NotifyJumpApex"), 0);
	EXPECT_NEAR(P->Velocity.Z, 12.5f, 0.02f);
	// Second: -11.25 at mid-step. The sub-step keeps that velocity.
	P->DispatchPhysics(0.05f, 0);
	EXPECT_EQ(CountHeard("NotifyJumpApex"), 1);
	EXPECT_FALSE(C->bNotifyJumpApex);
	EXPECT_FALSE(C->bJumpApexFollowUp);
	EXPECT_NEAR(P->Velocity.Z, -11.25f, 0.02f);
	P->DispatchPhysics(0.05f, 0);
	EXPECT_EQ(CountHeard("NotifyJumpApex"), 1);
}

TEST_F(PawnFalling, LandingReactionFollowsHealthAndTheFlags)
{
	const struct
	{
		const char* What;
		FLOAT VelocityZ;
		INT Health;
		bool NoLandingAnim, NotLiving, NoReaction;
		FLOAT Bob;
		const char* Events;
		BYTE Mode;
	} Cases[] = {
		{"hard landing", -2000.f, 100, false, false, false, -110.f, "PlayWaiting", PM_Walking},
		{"landing upwards is capped", 1000.f, 100, false, false, false, 50.f, "PlayWaiting", PM_Walking},
		{"dead", -100.f, 0, false, false, false, -5.5f, "", PM_None},
		{"no landing animation", -100.f, 100, true, false, false, -5.5f, "", PM_Walking},
		{"not a living character", -100.f, 100, false, true, false, -5.5f, "", PM_Walking},
		// The bob keeps its old value.
		{"controller suppresses the reaction", -100.f, 100, false, false, true, 7.f, "", PM_Walking},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ProbeEvents.clear();
		AProbePawn* P = PlacePawn("Lander", FVector(256.f, 256.f, FallerStandZ), PM_Falling);
		AProbeController* C = Possess(P);
		C->bNoLandingReaction = Case.NoReaction;
		P->LandingBob = 7.f;
		P->Health = Case.Health;
		P->Velocity = FVector(0.f, 0.f, Case.VelocityZ);
		if (Case.NoLandingAnim)
			P->PawnMoveFlags |= APawn::bNoLandingAnim;
		if (Case.NotLiving)
			P->ActorFlags5 &= ~AActor::bLivingCharacter;
		P->ProcessLanded(FVector(0.f, 0.f, 1.f), Info, 0.f, 0);
		EXPECT_FLOAT_EQ(P->LandingBob, Case.Bob);
		EXPECT_EQ(ProbeEventNames(), Case.Events);
		EXPECT_EQ(P->Physics, Case.Mode);
		EXPECT_EQ((P->PawnMoveFlags & APawn::bLandedThisStep) != 0, !Case.NoReaction);
		Level->DestroyActor(P, 0);
	}
}

TEST_F(PawnFalling, DeadPawnWithoutControllerLiesAlongTheSlope)
{
	const FVector Slope = FVector(0.5f, 0.f, 0.866f);
	for (const bool Controlled : {false, true})
	{
		SCOPED_TRACE(Controlled ? "controlled" : "uncontrolled");
		AProbePawn* P = PlacePawn("Body", FVector(256.f, 256.f, FallerStandZ), PM_Falling);
		if (Controlled)
			Possess(P);
		P->Health = 0;
		P->Rotation = FRotator(0, 16384, 0);
		P->ProcessLanded(Slope, Info, 0.f, 0);
		EXPECT_EQ(P->Physics, PM_None);
		EXPECT_EQ(P->Velocity, FVector(0.f, 0.f, 0.f));
		const FRotator Expected = Controlled ? FRotator(0, 16384, 0) : P->AActor::FloorSlopeRotation(Slope, FRotator(0, 16384, 0));
		EXPECT_EQ(P->Rotation, Expected);
		if (!Controlled)
		{
			EXPECT_NE(P->Rotation.Roll, 0);
		}
		Level->DestroyActor(P, 0);
	}
}

TEST_F(PawnFalling, PawnOnAnEdgeIsShovedOffAndKeepsFalling)
{
	// The pawn rests on the rim of a thin post (which the free-spot search
	// sees, as it sees movers): the edge test finds nothing under its
	// middle, and it is lifted clear of the post to fall on.
	APhysicsProbe* Post = Place("Post", FVector(256.f, 256.f, 40.f), ProbeBlocking, 4.f, 40.f);
	Post->bActsAsMover = 1;
	// The pawn stays in the collision hash: the search passes through its
	// own cylinder.
	AProbePawn* P = PlacePawn("Percher", FVector(256.f + 23.f, 256.f, 80.f + FallerHeight + 2.f), PM_Falling);
	ASSERT_TRUE(P->ActorFlags4 & AActor::bCollideActors);
	ASSERT_GT(P->OctreeNodes.Num, 0);
	P->ProcessLanded(FVector(0.f, 0.f, 1.f), Post, 0.f, 0);
	EXPECT_EQ(P->Physics, PM_Falling);
	EXPECT_EQ(ProbeEventNames(), "");
	EXPECT_FALSE(P->PawnMoveFlags & APawn::bLandedThisStep);
	EXPECT_NE(P->Location, FVector(256.f + 23.f, 256.f, 80.f + FallerHeight + 2.f));
	EXPECT_LE(std::fabs(P->Velocity.X), 30.f);
	EXPECT_LE(std::fabs(P->Velocity.Y), 30.f);
}

TEST_F(PawnFalling, WallsWhileFallingSlideAndComputerPawnsSteerInstead)
{
	enum Driver
	{
		Nobody,
		Computer,
		Player
	};
	const struct
	{
		const char* What;
		Driver Who;
		INT HitWalls;
		bool Steers;
	} Cases[] = {
		// Without a controller the wall goes straight to "HitWall".
		{"uncontrolled", Nobody, 1, false},
		// No input: a computer pawn accelerates along its flight instead.
		{"computer", Computer, 0, true},
		// A falling pawn has no acceleration, so a controlled pawn's wall
		// hit ends before the controller hears of it.
		{"player", Player, 0, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ProbeEvents.clear();
		AProbePawn* P = PlacePawn("Diver", FVector(480.f, 256.f, 150.f), PM_Falling);
		if (Case.Who != Nobody)
			Possess(P, Case.Who == Player);
		P->Velocity = FVector(400.f, 200.f, 0.f);
		P->DispatchPhysics(0.05f, 0);
		EXPECT_EQ(P->Physics, PM_Falling);
		// Stopped 2 short of the wall at x 512, slid along it in Y and
		// falling on.
		EXPECT_NEAR(P->Location.X, 512.f - 20.f - 2.f, 0.5f);
		EXPECT_GT(P->Location.Y, 256.f + 5.f);
		EXPECT_LT(P->Location.Z, 150.f);
		EXPECT_EQ(CountHeard("HitWall"), Case.HitWalls);
		EXPECT_EQ(CountHeard("NotifyHitWall"), 0);
		if (Case.HitWalls)
		{
			EXPECT_NEAR(ProbeEvents[0].Normal.X, -1.f, 1e-4f);
		}
		const FVector Steer = Case.Steers ? FVector(400.f, 200.f, 0.f).NormalOrZero() * P->AccelRate : FVector(0.f, 0.f, 0.f);
		EXPECT_NEAR(P->Acceleration.X, Steer.X, 0.01f);
		EXPECT_NEAR(P->Acceleration.Y, Steer.Y, 0.01f);
		EXPECT_EQ(P->Acceleration.Z, 0.f);
		Level->DestroyActor(P, 0);
	}
}

TEST_F(PawnFalling, WallHitsGoThroughTheControllerFirst)
{
	APhysicsProbe* Wall = Place("Wall", FVector(300.f, 256.f, 60.f), ProbeBlocking, 20.f, 60.f);
	AProbePawn* Other = PlacePawn("Other", FVector(100.f, 100.f, FallerStandZ), PM_Walking);
	const FVector Into(-1.f, 0.f, 0.f);
	const struct
	{
		const char* What;
		AActor* HitActor;
		FVector Normal;
		FVector Destination;
		FLOAT MinDot;
		bool Skip, Takes, NoAcceleration;
		const char* Events;
		INT Native;
		FVector PassedNormal;
	} Cases[] = {
		{"no wall actor", nullptr, Into, FVector(384.f, 256.f, FallerStandZ), -0.5f, false, false, false, "", 0, Into},
		{"another pawn", Other, Into, FVector(384.f, 256.f, FallerStandZ), -0.5f, false, false, false, "", 0, Into},
		{"no input", Wall, Into, FVector(384.f, 256.f, FallerStandZ), -0.5f, false, false, true, "", 0, Into},
		// With MinHitWallDot -1 only a pawn heading straight in passes it on.
		{"straight in at -1", Wall, Into, FVector(384.f, 256.f, FallerStandZ), -1.f, false, false, false, "NotifyHitWall HitWall", 1, Into},
		{"glancing at -1", Wall, Into, FVector(384.f, 300.f, FallerStandZ), -1.f, false, false, false, "", 0, Into},
		{"controller takes it", Wall, Into, FVector(384.f, 256.f, FallerStandZ), -0.5f, false, true, false, "NotifyHitWall", 0, Into},
		{"pawn skips the controller", Wall, Into, FVector(384.f, 256.f, FallerStandZ), -0.5f, true, false, false, "HitWall", 0, Into},
		// A walking pawn's normal is flattened in the caller's record.
		{"sloped wall, flattened", Wall, FVector(-0.6f, 0.f, 0.8f), FVector(384.f, 256.f, FallerStandZ), -0.5f, false, false, false,
			"NotifyHitWall HitWall", 1, Into},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ProbeEvents.clear();
		AProbePawn* P = PlacePawn("Runner", FVector(256.f, 256.f, FallerStandZ), PM_Walking);
		AProbeController* C = Possess(P);
		C->MoveDestination = Case.Destination;
		C->MinHitWallDot = Case.MinDot;
		C->bTakesHitWall = Case.Takes;
		if (Case.Skip)
			P->PawnMoveFlags |= APawn::bHitWallSkipsController;
		P->Acceleration = Case.NoAcceleration ? FVector(0.f, 0.f, 0.f) : FVector(500.f, 0.f, 0.f);
		FVector Normal = Case.Normal;
		P->ProcessHitWall(Normal, Case.HitActor);
		EXPECT_EQ(ProbeEventNames(), Case.Events);
		EXPECT_EQ(C->PawnHitWallCount, Case.Native);
		for (const FProbeEvent& E : ProbeEvents)
		{
			EXPECT_NEAR(E.Normal.X, Case.PassedNormal.X, 1e-4f);
			EXPECT_NEAR(E.Normal.Z, Case.PassedNormal.Z, 1e-4f);
			EXPECT_EQ(E.Other, Wall);
		}
		if (*Case.Events)
		{
			EXPECT_EQ(Normal, ProbeEvents.back().Normal);
		}
		Level->DestroyActor(P, 0);
	}
}

TEST_F(PawnFalling, SmoothMoveWallHitsFlattenAWalkersNormalWithoutNormalising)
{
	AProbePawn* P = PlacePawn("Shuffler", FVector(256.f, 256.f, FallerStandZ), PM_Walking);
	AProbeController* C = Possess(P);
	FVector Normal(-0.6f, 0.f, 0.8f);
	P->SendHitWall(Normal, Info);
	EXPECT_EQ(Normal, FVector(-0.6f, 0.f, 0.f));
	EXPECT_EQ(ProbeEventNames(), "NotifyHitWall HitWall");
	ProbeEvents.clear();
	C->bTakesHitWall = 1;
	P->Physics = PM_Flying;
	Normal = FVector(-0.6f, 0.f, 0.8f);
	P->SendHitWall(Normal, Info);
	EXPECT_EQ(Normal, FVector(-0.6f, 0.f, 0.8f));
	EXPECT_EQ(ProbeEventNames(), "NotifyHitWall");
}

TEST_F(PawnFalling, ComputerWalkerDucksUnderASlabItFitsUnderCrouched)
{
	// A pawn 44 high (crouched 30) heading +X at a slab over the floor.
	// Standing it reaches z 90, crouched 62.
	const struct
	{
		const char* What;
		FLOAT SlabBottom;
		bool CrouchAllowed;
		bool Ducks;
	} Cases[] = {
		{"slab above the crouched pawn", 70.f, true, true},
		{"slab too low to pass", 50.f, true, false},
		{"crouching not allowed", 70.f, false, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ProbeEvents.clear();
		APhysicsProbe* Slab = Place("Slab", FVector(340.f, 256.f, Case.SlabBottom + 10.f), ProbeBlocking, 60.f, 10.f);
		// Level geometry: the crouch probes ask for nothing else.
		Slab->ActorFlags2 |= AActor::bWorldGeometry;
		AProbePawn* P = PlacePawn("Ducker", FVector(256.f, 256.f, FallerStandZ), PM_Walking);
		P->CrouchHeight = 30.f;
		P->CrouchRadius = 20.f;
		if (Case.CrouchAllowed)
			P->PawnMoveFlags |= APawn::bCrouchAllowed;
		AProbeController* C = Possess(P);
		C->MoveDestination = FVector(500.f, 256.f, FallerStandZ);
		C->MinHitWallDot = -0.5f;
		P->Acceleration = FVector(500.f, 0.f, 0.f);
		FVector Normal(-1.f, 0.f, 0.f);
		P->ProcessHitWall(Normal, Slab);
		EXPECT_EQ((P->PawnFlags1 & APawn::bWantsToCrouch) != 0, Case.Ducks);
		EXPECT_EQ((P->PawnMoveFlags & APawn::bTimedCrouch) != 0, Case.Ducks);
		EXPECT_EQ(P->CrouchTimer, Case.Ducks ? 0.5f : 0.f);
		EXPECT_EQ(ProbeEventNames(), Case.Ducks ? "NotifyHitWall" : "NotifyHitWall HitWall");
		EXPECT_EQ(C->PawnHitWallCount, Case.Ducks ? 0 : 1);
		// The pawn stands on the floor: the drop before the second test
		// leaves it where it was.
		EXPECT_NEAR(P->Location.Z, FallerStandZ, 0.01f);
		Level->DestroyActor(P, 0);
		Level->DestroyActor(Slab, 0);
	}
}

TEST_F(PawnFalling, PlayersNeverDuck)
{
	APhysicsProbe* Slab = Place("Slab", FVector(340.f, 256.f, 80.f), ProbeBlocking, 60.f, 10.f);
	AProbePawn* P = PlacePawn("Hero", FVector(256.f, 256.f, FallerStandZ), PM_Walking);
	P->CrouchHeight = 30.f;
	P->CrouchRadius = 20.f;
	P->PawnMoveFlags |= APawn::bCrouchAllowed;
	AProbeController* C = Possess(P, true);
	C->MoveDestination = FVector(500.f, 256.f, FallerStandZ);
	C->MinHitWallDot = -0.5f;
	P->Acceleration = FVector(500.f, 0.f, 0.f);
	FVector Normal(-1.f, 0.f, 0.f);
	P->ProcessHitWall(Normal, Slab);
	EXPECT_FALSE(P->PawnFlags1 & APawn::bWantsToCrouch);
	EXPECT_EQ(ProbeEventNames(), "NotifyHitWall HitWall");
	// Asked directly, the crouched cylinder does pass.
	EXPECT_TRUE(P->CanPassCrouched(P->Location, P->Location + FVector(20.f, 0.f, 0.f)));
}
