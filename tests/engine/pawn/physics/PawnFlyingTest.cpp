// Pawn flying and swimming: flying up to speed and along walls, removal
// outside every zone, the water's surface, leaving the water, currents and
// buoyancy damping.
#include "engine/level/CollisionHash.h"
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
	// Water fills the box room up to this height.
	constexpr FLOAT WaterTop = 128.f;
}

using PawnFlying = PawnWalkRoom;

TEST_F(PawnFlying, FliesUpToItsSpeedAndSlidesAlongAWall)
{
	APhysicsTestPawn* P = PlaceWalker("Flyer", 300.f, 60.f, 0.f, 60.f);
	P->Physics = PM_Flying;
	const FLOAT StartZ = P->Location.Z;
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	FLOAT TopSpeed = 0.f;
	for (INT Frame = 0; Frame < 12; ++Frame)
	{
		P->PerformPhysics(PawnWalkRoom::Frame);
		TopSpeed = std::max(TopSpeed, P->Velocity.Size());
	}
	ASSERT_EQ(P->Physics, PM_Flying);
	EXPECT_NEAR(TopSpeed, 300.f, 0.5f) << "the air speed, straight ahead";
	EXPECT_EQ(P->Location.Z, StartZ) << "no gravity in flight";
	EXPECT_EQ(P->FloorNormal, FVector(0.f, 0.f, 1.f)) << "nothing was hit";

	// Into the +X wall at an angle: it stays off the wall and keeps
	// going along it, at the height it flew.
	P->Acceleration = FVector(1000.f, 1000.f, 0.f);
	// The wall goes straight to the pawn's "HitWall" (no ducking under).
	P->PawnMoveFlags |= APawn::bHitWallSkipsController;
	const FLOAT StartY = P->Location.Y;
	for (INT Frame = 0; Frame < 30; ++Frame)
		P->PerformPhysics(PawnWalkRoom::Frame);
	EXPECT_LT(P->Location.X, 512.f - 20.f);
	EXPECT_GT(P->Location.X, 512.f - 20.f - 4.f);
	EXPECT_GT(P->Location.Y, StartY + 100.f) << "slid along the wall";
	EXPECT_NEAR(P->Location.Z, StartZ, 0.5f) << "a step-up in the air comes back down";
	EXPECT_NE(ProbeEventNames().find("HitWall"), std::string::npos);
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}

TEST_F(PawnFlying, OutsideEveryZoneAFlyerIsDestroyedUnlessItsControllerKeepsIt)
{
	for (bool Keep : {false, true})
	{
		SCOPED_TRACE(Keep ? "kept" : "not kept");
		APhysicsTestPawn* P = PlaceWalker(Keep ? "Kept" : "Lost", 256.f, 256.f, 0.f, 60.f);
		ControllerOf(P)->bKeepPawnOutOfWorld = Keep;
		P->Physics = PM_Flying;
		P->Velocity = FVector(200.f, 0.f, 0.f);
		P->Region.ZoneNumber = 0;
		const FVector Before = P->Location;
		P->DispatchPhysics(PawnWalkRoom::Frame, 0);
		EXPECT_EQ(P->IsPendingDelete() != 0, !Keep);
		EXPECT_EQ(P->Location, Before) << "it does not move";
		P->ActorFlags4 |= AActor::bIgnoreOutOfWorld;
	}
}

struct PawnSwimming : public PawnWalkRoom
{
	APhysicsVolume* Water = nullptr;
	void SetUp() override
	{
		PawnWalkRoom::SetUp();
		Water = PlaceWater(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, WaterTop));
	}
	APhysicsTestPawn* PlaceSwimmer(const TCHAR* Name, FLOAT CentreZ, FLOAT X = 256.f)
	{
		// The test's box brush answers point checks only (not those of a
		// cylinder), so the swimmer finds its volume by its centre rather
		// than through touching it: it does not collide with actors.
		APhysicsTestPawn* P = PlaceWalker(Name, X, 256.f, CentreZ - Height, 0.f, ProbeBlocking & ~AActor::bCollideActors);
		P->Physics = PM_Swimming;
		P->WaterSpeed = 1000.f;
		P->Buoyancy = P->Mass;
		return P;
	}
};

TEST_F(PawnSwimming, WaterSurfaceIsFoundAlongTheLineOutOfTheWater)
{
	APhysicsTestPawn* P = PlaceSwimmer("Swimmer", 60.f);
	ASSERT_EQ(P->PhysicsVolume, Water);
	const FVector InWater(256.f, 256.f, 100.f), Out(256.f, 256.f, 200.f);
	// In the water, the point lies just inside it.
	EXPECT_NEAR(P->WaterSurfacePoint(InWater, Out).Z, WaterTop - 0.1f, 1e-3f);
	// Seen from outside it, just outside.
	P->PhysicsVolume = Info->GetDefaultPhysicsVolume();
	EXPECT_NEAR(P->WaterSurfacePoint(InWater, Out).Z, WaterTop + 0.1f, 1e-3f);
	// Level geometry first on the way back: no surface.
	APhysicsProbe* Slab = Place("Slab", FVector(256.f, 256.f, 170.f), ProbeBlocking, 40.f, 5.f);
	Slab->ActorFlags2 |= AActor::bWorldGeometry;
	EXPECT_EQ(P->WaterSurfacePoint(InWater, Out), Out);
	// The pawn's own owner in the way is looked through.
	P->Owner = Slab;
	EXPECT_NEAR(P->WaterSurfacePoint(InWater, Out).Z, WaterTop + 0.1f, 1e-3f);
}

TEST_F(PawnSwimming, SwimMoveOutOfTheWaterIsClippedToTheSurface)
{
	APhysicsTestPawn* P = PlaceSwimmer("Swimmer", 120.f);
	FCheckResult Hit;
	const FLOAT AirFraction = P->SwimMove(FVector(0.f, 0.f, 20.f), Hit);
	EXPECT_NEAR(P->Location.Z, WaterTop + 0.1f, 1e-3f);
	EXPECT_NEAR(AirFraction, (140.f - (WaterTop + 0.1f)) / 20.f, 1e-4f);
	// Within the water: no time out of it.
	APhysicsTestPawn* Deep = PlaceSwimmer("Deep", 60.f, 100.f);
	EXPECT_EQ(Deep->SwimMove(FVector(0.f, 0.f, 20.f), Hit), 0.f);
	EXPECT_EQ(Deep->Location.Z, 80.f);
	// A move of no length out of the water has no air fraction to divide.
	P->PhysicsVolume = Info->GetDefaultPhysicsVolume();
	P->Location.Z = 140.f;
	EXPECT_EQ(P->SwimMove(FVector(0.f, 0.f, 0.f), Hit), 0.f);
}

TEST_F(PawnSwimming, SwimmerLeavingTheWaterStopsAtTheSurfaceAndFalls)
{
	APhysicsTestPawn* P = PlaceSwimmer("Swimmer", 126.f);
	P->Velocity = FVector(0.f, 0.f, 50.f);
	P->PerformPhysics(0.1f);
	ASSERT_EQ(P->Physics, PM_Falling);
	EXPECT_EQ(P->PhysicsVolume, Info->GetDefaultPhysicsVolume());
	// Clipped to the surface 0.1 above the water after rising 5 of which
	// 2.9 were out of it; then a little jump out (40 straight up, nothing
	// across) that falls for what was left of the step.
	const FLOAT Left = 0.1f * (131.f - (WaterTop + 0.1f)) / 5.f;
	EXPECT_NEAR(P->Velocity.Z, 40.f + Gravity * Left, 0.5f);
	EXPECT_GT(P->Location.Z, WaterTop + 0.1f);
	EXPECT_LT(P->Location.Z, WaterTop + 0.1f + 40.f * Left);
	EXPECT_EQ(ProbeEventNames().find("Landed"), std::string::npos);
}

TEST_F(PawnSwimming, CurrentsCarryPlayersAndOnlyFastOnesCarryOthers)
{
	APhysicsTestPawn* P = PlaceSwimmer("Swimmer", 60.f);
	const struct
	{
		const char* What;
		bool Player;
		FLOAT Current;
		bool Carried;
	} Cases[] = {
		{"computer, slow current", false, 200.f, false},
		{"player, slow current", true, 200.f, true},
		{"computer, fast current", false, 400.f, true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		if (Case.Player)
			P->Controller->ActorFlags3 |= AActor::bIsPlayerController;
		else
			P->Controller->ActorFlags3 &= ~AActor::bIsPlayerController;
		Water->ZoneVelocity = FVector(0.f, Case.Current, 0.f);
		P->Velocity = FVector(0.f, 0.f, 0.f);
		P->Acceleration = FVector(0.f, 0.f, 0.f);
		const FVector Before = P->Location;
		P->PhysSwimming(0.01f, 0);
		// The swimming current counts 25 times over: 25 x Current x dt x dt.
		EXPECT_NEAR(P->Location.Y - Before.Y, Case.Carried ? 25.f * Case.Current * 0.01f * 0.01f : 0.f, 1e-3f);
		EXPECT_EQ(P->Physics, PM_Swimming);
	}
}

TEST_F(PawnSwimming, FastRiseIsDampedByTheShareOfBuoyancyInTheWater)
{
	APhysicsTestPawn* P = PlaceSwimmer("Swimmer", 60.f);
	P->Velocity = FVector(0.f, 0.f, 300.f);
	P->PawnFlags1 |= APawn::bKeepVelocityOnce;
	P->PhysSwimming(0.01f, 0);
	EXPECT_NEAR(P->Velocity.Z, 300.f, 1e-3f) << "wholly in the water: as fast as before";
	EXPECT_EQ(P->PawnFlags1 & APawn::bKeepVelocityOnce, 0u) << "kept once";
	EXPECT_NEAR(P->Location.Z, 63.f, 1e-3f);

	// Half in the water (the centre at the surface): half the rise.
	APhysicsTestPawn* Half = PlaceSwimmer("Half", WaterTop - 1.f, 100.f);
	Half->Velocity = FVector(0.f, 0.f, 300.f);
	FLOAT NetBuoyancy = 0.f, NetFriction = 0.f;
	Half->GetNetBuoyancy(NetBuoyancy, NetFriction);
	ASSERT_GT(NetBuoyancy, 0.4f * Half->Buoyancy);
	ASSERT_LT(NetBuoyancy, 0.6f * Half->Buoyancy);
	Half->PawnFlags1 |= APawn::bKeepVelocityOnce;
	Half->PhysSwimming(0.001f, 0);
	ASSERT_EQ(Half->Physics, PM_Swimming) << "the centre stays in the water";
	EXPECT_NEAR(Half->Velocity.Z, 300.f * NetBuoyancy / Half->Buoyancy, 1e-3f);
}
