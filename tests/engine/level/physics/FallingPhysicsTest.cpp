// Falling actors in the box room: landing on the floor, the sub-steps of a
// frame, walls, bounces, kill heights, buoyancy and decorations that tip
// off edges.
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>
#include <limits>

namespace
{
	using FallingPhysics = PhysicsRoom;
	// The room's floor is at z 0 and a move stops 2 units short.
	constexpr FLOAT FloorZ = 0.f;
	constexpr FLOAT StopShort = 2.f;
}

TEST_F(FallingPhysics, DroppedActorLandsOnTheFloorAndRests)
{
	APhysicsProbe* Crate = Place("Crate", FVector(256.f, 256.f, 200.f), ProbeBlocking);
	ASSERT_NE(Crate->PhysicsVolume, nullptr);
	Crate->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	const INT Steps = RunWhile(Crate, PM_Falling, 0.05f, 200);
	ASSERT_EQ(Crate->Physics, PM_None) << "landed after " << Steps << " steps";
	// At the height its cylinder gives, within the stop-short distance.
	EXPECT_GE(Crate->Location.Z, FloorZ + 20.f);
	EXPECT_LE(Crate->Location.Z, FloorZ + 20.f + StopShort + 0.01f);
	EXPECT_EQ(Crate->Location.X, 256.f);
	EXPECT_EQ(Crate->Velocity, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(ProbeEventNames(), "Landed");
	EXPECT_NEAR(ProbeEvents[0].Normal.Z, 1.f, 1e-4f);
	// Free fall from 200 to 22 takes sqrt(2 * 178 / 950) = 0.61 s.
	EXPECT_NEAR(Steps * 0.05f, 0.65f, 0.051f);
	// Resting, it stays where it is.
	const FVector Rest = Crate->Location;
	Crate->PerformPhysics(0.05f);
	EXPECT_EQ(Crate->Location, Rest);
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}

TEST_F(FallingPhysics, OneLongFrameAgreesWithItsSubSteps)
{
	APhysicsProbe* Long = Place("Long", FVector(128.f, 128.f, 230.f), ProbeBlocking);
	APhysicsProbe* Short = Place("Short", FVector(384.f, 384.f, 230.f), ProbeBlocking);
	for (APhysicsProbe* P : {Long, Short})
	{
		P->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
		P->Velocity = FVector(30.f, -20.f, 50.f);
	}
	Long->PerformPhysics(0.2f);
	for (INT i = 0; i < 4; i++)
		Short->PerformPhysics(0.05f);
	const FVector LongMoved = Long->Location - FVector(128.f, 128.f, 230.f);
	const FVector ShortMoved = Short->Location - FVector(384.f, 384.f, 230.f);
	EXPECT_NEAR(LongMoved.X, ShortMoved.X, 0.01f);
	EXPECT_NEAR(LongMoved.Y, ShortMoved.Y, 0.01f);
	EXPECT_NEAR(LongMoved.Z, ShortMoved.Z, 0.01f);
	EXPECT_NEAR(Long->Velocity.Z, Short->Velocity.Z, 0.01f);
	// Both follow the closed form of constant gravity.
	EXPECT_NEAR(LongMoved.Z, 50.f * 0.2f + 0.5f * Gravity * 0.04f, 0.05f);
	EXPECT_NEAR(LongMoved.X, 30.f * 0.2f, 0.01f);
	EXPECT_NEAR(Long->Velocity.Z, 50.f + Gravity * 0.2f, 0.05f);
}

TEST_F(FallingPhysics, FramesBeyondEightSubStepsLoseTheirRest)
{
	// 0.07 s is two passes of 0.035; 0.5 s is eight passes of 0.05 and
	// the last 0.1 s is dropped.
	struct
	{
		FLOAT Frame, Simulated;
	} const Cases[] = {{0.07f, 0.07f}, {0.4f, 0.4f}, {0.5f, 0.4f}, {1.f, 0.4f}};
	INT Index = 0;
	for (const auto& C : Cases)
	{
		const FVector Start(64.f + 96.f * Index, 256.f, 230.f);
		APhysicsProbe* P = Place(*FString::Printf("Faller%d", Index++), Start, 0);
		P->ActorFlags4 |= AActor::bCollideWorld;
		P->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
		P->PerformPhysics(C.Frame);
		EXPECT_NEAR(P->Location.Z - Start.Z, 0.5f * Gravity * C.Simulated * C.Simulated, 0.05f) << C.Frame;
		EXPECT_NEAR(P->Velocity.Z, Gravity * C.Simulated, 0.05f) << C.Frame;
	}
}

TEST_F(FallingPhysics, BouncingActorsHitWallsAndNeverLand)
{
	APhysicsProbe* Ball = Place("Ball", FVector(256.f, 256.f, 40.f), ProbeBlocking);
	Ball->ActorFlags4 |= AActor::bBounce;
	Ball->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	Ball->Velocity = FVector(0.f, 0.f, -400.f);
	Ball->PerformPhysics(0.1f);
	// The handler stops the ball at once: no landing.
	EXPECT_EQ(ProbeEventNames(), "HitWall");
	EXPECT_EQ(ProbeEvents[0].Other, Info);
	EXPECT_EQ(Ball->Physics, PM_None);
}

TEST_F(FallingPhysics, WallSlidesGoHalfSpeedUpward)
{
	// Falling sideways into the wall at x 512 while rising: the slide
	// along the wall keeps its upward part at half speed.
	APhysicsProbe* Riser = Place("Riser", FVector(480.f, 256.f, 100.f), ProbeBlocking);
	APhysicsProbe* Twin = Place("Twin", FVector(256.f, 256.f, 100.f), ProbeBlocking);
	for (APhysicsProbe* P : {Riser, Twin})
	{
		P->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
		P->Velocity = FVector(1000.f, 0.f, 600.f);
		P->bStopOnHitWall = 0;
	}
	Riser->PerformPhysics(0.05f);
	Twin->PerformPhysics(0.05f);
	ASSERT_FALSE(ProbeEvents.empty());
	EXPECT_EQ(ProbeEvents[0].Name, "HitWall");
	EXPECT_NEAR(ProbeEvents[0].Normal.X, -1.f, 1e-4f);
	EXPECT_NEAR(Riser->Location.X, 512.f - 20.f - StopShort, 0.5f);
	// The riser stopped at the wall after 10 units of its 50 along x.
	const FLOAT TwinRise = Twin->Location.Z - 100.f;
	const FLOAT HitTime = (Riser->Location.X - 480.f) / (Twin->Location.X - 256.f);
	const FLOAT ExpectedRise = TwinRise * HitTime + 0.5f * TwinRise * (1.f - HitTime);
	EXPECT_NEAR(Riser->Location.Z - 100.f, ExpectedRise, 0.6f);
}

TEST_F(FallingPhysics, KillHeightsAndTheOutsideOfTheWorld)
{
	APhysicsProbe* Faller = Place("Faller", FVector(256.f, 256.f, 100.f), ProbeBlocking);
	Faller->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	// A soft kill height lies 2500 lower for falling actors.
	Info->KillHeight = 200.f;
	Info->KillHeightType = 3;
	Info->ZoneFlags |= AZoneInfo::bSoftKillHeight;
	Faller->PerformPhysics(0.05f);
	EXPECT_EQ(ProbeEventNames(), "") << "100 is above 200 - 2500";
	Info->ZoneFlags &= ~AZoneInfo::bSoftKillHeight;
	const FVector Before = Faller->Location;
	Faller->PerformPhysics(0.05f);
	ASSERT_EQ(ProbeEventNames(), "FellOutOfWorld");
	EXPECT_EQ(ProbeEvents[0].Byte, 3);
	EXPECT_EQ(Faller->Location, Before) << "the step ends";

	// Outside every zone: kill type 0, unless the actor ignores it.
	ProbeEvents.clear();
	Info->KillHeight = -100000.f;
	Faller->Region.ZoneNumber = 0;
	Faller->PerformPhysics(0.01f);
	ASSERT_EQ(ProbeEventNames(), "FellOutOfWorld");
	EXPECT_EQ(ProbeEvents[0].Byte, 0);
	ProbeEvents.clear();
	Faller->ActorFlags4 |= AActor::bIgnoreOutOfWorld;
	Faller->PerformPhysics(0.01f);
	EXPECT_EQ(ProbeEventNames(), "");
	EXPECT_LT(Faller->Location.Z, Before.Z);
}

TEST_F(FallingPhysics, BrokenNumbersNeverReachAMove)
{
	APhysicsProbe* Faller = Place("Faller", FVector(256.f, 256.f, 100.f), ProbeBlocking);
	Faller->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	APhysicsVolume* Water = Faller->PhysicsVolume;
	ASSERT_NE(Water, nullptr);
	// A massless actor in water: buoyancy over mass has no value, and the
	// actor falls as if it had no buoyancy.
	Water->PhysicsVolumeFlags |= APhysicsVolume::bWaterVolume;
	Faller->Mass = 0.f;
	Faller->Buoyancy = 10.f;
	Faller->PerformPhysics(0.1f);
	EXPECT_TRUE(std::isfinite(Faller->Location.Z) && std::isfinite(Faller->Velocity.Z));
	EXPECT_NEAR(Faller->Location.Z - 100.f, 0.5f * Gravity * 0.01f, 0.05f);
	Water->PhysicsVolumeFlags &= ~APhysicsVolume::bWaterVolume;

	// A velocity that is not a number stops the actor where it is.
	const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
	const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
	for (const FVector& Bad : {FVector(NaN, 0.f, 0.f), FVector(0.f, Inf, 0.f), FVector(0.f, 0.f, -Inf)})
	{
		Faller->Velocity = Bad;
		const FVector Before = Faller->Location;
		Faller->PerformPhysics(0.05f);
		EXPECT_NEAR(Faller->Location.X, Before.X, 1e-4f);
		EXPECT_NEAR(Faller->Location.Y, Before.Y, 1e-4f);
		EXPECT_TRUE(std::isfinite(Faller->Location.Z) && std::isfinite(Faller->Velocity.Z));
		// The level refuses such a move or place outright.
		FCheckResult Hit;
		EXPECT_FALSE(Level->MoveActor(Faller, Bad, Faller->Rotation, Hit));
		EXPECT_FALSE(Level->MoveActorDeferred(Faller, Bad, Faller->Rotation, Hit, false));
		EXPECT_FALSE(Level->TeleportActor(Faller, Bad, false, true, false));
	}
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}

TEST_F(FallingPhysics, BuoyancyByVolume)
{
	APhysicsProbe* Floater = Place("Floater", FVector(256.f, 256.f, 100.f), ProbeBlocking);
	APhysicsVolume* Volume = Floater->PhysicsVolume;
	ASSERT_NE(Volume, nullptr);
	Floater->Buoyancy = 6.f;
	Volume->FluidFriction = 2.f;
	// The level's own volume with its gravity: the outputs stay as given.
	FLOAT NetBuoyancy = 7.f, NetFriction = 8.f;
	Floater->GetNetBuoyancy(NetBuoyancy, NetFriction);
	EXPECT_EQ(NetBuoyancy, 7.f);
	EXPECT_EQ(NetFriction, 8.f);
	// Water without a brush: wholly in.
	Volume->PhysicsVolumeFlags |= APhysicsVolume::bWaterVolume;
	Floater->GetNetBuoyancy(NetBuoyancy, NetFriction);
	EXPECT_EQ(NetBuoyancy, 6.f);
	EXPECT_EQ(NetFriction, 2.f);
}

TEST_F(FallingPhysics, FloorSlopeRotation)
{
	APhysicsProbe* P = Place("Leaner", FVector(256.f, 256.f, 100.f), 0);
	// Flat enough, or no normal at all: level, keeping the yaw.
	EXPECT_EQ(P->FloorSlopeRotation(FVector(0.f, 0.31225f, 0.95f), FRotator(100, 2000, 300)), FRotator(0, 2000, 0));
	EXPECT_EQ(P->FloorSlopeRotation(FVector(0.f, 0.f, 0.f), FRotator(100, 2000, 300)), FRotator(0, 2000, 0));
	// A slope rising along +X pitches a forward-facing actor up.
	const FLOAT S = sqrtf(0.5f);
	const FRotator Up = P->FloorSlopeRotation(FVector(-S, 0.f, S), FRotator(0, 0, 0));
	EXPECT_NEAR(Up.Pitch, 8192, 2);
	EXPECT_EQ(Up.Yaw, 0);
	EXPECT_NEAR(Up.Roll & 0xFFFF, 0, 2);
}

TEST_F(FallingPhysics, DecorationsTipOffEdgesUntilTheyLand)
{
	// Only the (+h, +h) quarter is over something; the centre is over
	// nothing: the crate tips away from that corner.
	ADecoration* Crate = PlaceDecoration("Crate", FVector(256.f, 256.f, 100.f), 40.f, 20.f);
	APhysicsProbe* Ledge = Place("Ledge", FVector(296.f, 296.f, 60.f), ProbeBlocking, 10.f, 20.f);
	(void)Ledge;
	Crate->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	Crate->Velocity = FVector(0.f, 0.f, -10.f);
	Crate->ProcessLanded(FVector(0.f, 0.f, 1.f), Info, 0.f, 1);
	EXPECT_EQ(Crate->LandingCount, 1);
	EXPECT_EQ(Crate->Physics, PM_Falling) << "it keeps falling";
	// Speed: the fall speed, at least 30.
	EXPECT_EQ(Crate->Velocity, FVector(-1.f, -1.f, 0.5f) * 60.f);
	Crate->Velocity = FVector(0.f, 0.f, -500.f);
	Crate->ProcessLanded(FVector(0.f, 0.f, 1.f), Info, 0.f, 1);
	EXPECT_EQ(Crate->Velocity, FVector(-1.f, -1.f, 0.5f) * (2.f * 70.f)) << "at most the radius plus 30";

	// After five tipping landings it lands where it is.
	Crate->LandingCount = ADecoration::MaxTippingLandings;
	Crate->ProcessLanded(FVector(0.f, 0.f, 1.f), Info, 0.f, 1);
	EXPECT_EQ(Crate->LandingCount, 0);
	EXPECT_EQ(Crate->Physics, PM_None);
	EXPECT_EQ(Crate->Velocity, FVector(0.f, 0.f, 0.f));

	// On the floor itself it is supported and lands at once.
	ADecoration* Box = PlaceDecoration("Box", FVector(100.f, 100.f, 23.f), 20.f, 20.f);
	Box->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	Box->LandingCount = 3;
	RunWhile(Box, PM_Falling, 0.05f, 50);
	EXPECT_EQ(Box->Physics, PM_None);
	EXPECT_EQ(Box->LandingCount, 0);
}

TEST_F(FallingPhysics, TheLevelTickRunsTheFall)
{
	APhysicsProbe* Crate = Place("Crate", FVector(256.f, 256.f, 120.f), ProbeBlocking);
	Crate->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	Info->TimeDilation = 1.f;
	for (INT i = 0; i < 40 && Crate->Physics == PM_Falling; i++)
		Level->Tick(2, 0.05f);
	EXPECT_EQ(Crate->Physics, PM_None);
	EXPECT_NEAR(Crate->Location.Z, FloorZ + 20.f + 1.f, 1.01f);
	EXPECT_EQ(ProbeEventNames(), "Landed");
}
