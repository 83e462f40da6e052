// Projectiles in the box room: the ballistic arc up to the first wall,
// where the script stops them; passes that fly on through an actor; the
// velocity bound; and projectiles outside every zone.
#include "engine/level/CheckResult.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>

namespace
{
	using ProjectilePhysics = PhysicsRoom;
}

TEST_F(ProjectilePhysics, FollowsTheBallisticArcUntilTheFirstWall)
{
	const FVector Start(40.f, 256.f, 40.f), V0(600.f, 0.f, 400.f), A(0.f, 0.f, Gravity);
	APhysicsProbe* Shell = Place("Shell", Start, ProbeBlocking, 10.f, 10.f);
	Shell->SetPhysics(PM_Projectile, nullptr, FVector(0.f, 0.f, 1.f));
	Shell->Velocity = V0;
	Shell->Acceleration = A;
	constexpr FLOAT Dt = 0.02f;
	INT Steps = 0;
	while (Shell->Physics == PM_Projectile && Steps < 200)
	{
		const FVector Before = Shell->Location;
		Shell->PerformPhysics(Dt);
		Steps++;
		if (Shell->Physics != PM_Projectile)
			break;
		// The closed form; each step takes the velocity at its end, which
		// leads the arc by half a step of gravity.
		const FLOAT T = Steps * Dt;
		const FVector Arc = Start + V0 * T + A * (0.5f * T * T);
		EXPECT_NEAR(Shell->Location.X, Arc.X, 0.01f) << T;
		EXPECT_NEAR(Shell->Location.Y, Arc.Y, 0.01f) << T;
		EXPECT_NEAR(Shell->Location.Z, Arc.Z, 0.5f * fabsf(Gravity) * Dt * T + 0.01f) << T;
		EXPECT_GT(Shell->Location.X, Before.X);
	}
	// Stopped by its script at the first "HitWall": the wall at x 512.
	ASSERT_EQ(ProbeEventNames(), "HitWall");
	EXPECT_EQ(ProbeEvents[0].Other, Info);
	EXPECT_NEAR(ProbeEvents[0].Normal.X, -1.f, 1e-4f);
	EXPECT_EQ(Shell->Physics, PM_None);
	EXPECT_NEAR(Shell->Location.X, 512.f - 10.f - 2.f, 0.5f);
	// (512 - 10 - 40) / 600 = 0.77 s of flight.
	EXPECT_NEAR(Steps * Dt, 0.78f, 0.021f);
	const FVector Rest = Shell->Location;
	Shell->PerformPhysics(Dt);
	EXPECT_EQ(Shell->Location, Rest);
}

TEST_F(ProjectilePhysics, EachPassMovesTheWholeStep)
{
	// Hitting an actor half-way and flying on through it: the second pass
	// moves the whole step again.
	APhysicsProbe* Shell = Place("Shell", FVector(100.f, 256.f, 100.f), ProbeBlocking, 5.f, 5.f);
	APhysicsProbe* Target = Place("Target", FVector(120.f, 256.f, 100.f), ProbeBlocking, 10.f, 10.f);
	Shell->SetPhysics(PM_Projectile, nullptr, FVector(0.f, 0.f, 1.f));
	Shell->Velocity = FVector(100.f, 0.f, 0.f);
	Shell->PassThroughs = 1;
	Shell->PerformPhysics(0.1f);
	// 5 units to the target's edge (less the stop-short), then 10 more.
	EXPECT_NEAR(Shell->Location.X, 100.f + 5.f - 2.f + 10.f, 0.05f);
	EXPECT_EQ(ProbeEventNames(), "");
	EXPECT_FALSE(HasBits(Target->ActorFlags4, AActor::bCollideActors));
}

TEST_F(ProjectilePhysics, TwoBouncesAStepConsumeTime)
{
	// A bouncing shell whose handler leaves its velocity as it is: the
	// first two hits each give the rest of the step another pass, the
	// third only sends its event.
	APhysicsProbe* Shell = Place("Shell", FVector(480.f, 256.f, 100.f), ProbeBlocking, 5.f, 5.f);
	Shell->SetPhysics(PM_Projectile, nullptr, FVector(0.f, 0.f, 1.f));
	Shell->ActorFlags4 |= AActor::bBounce;
	Shell->bStopOnHitWall = 0;
	Shell->Velocity = FVector(1000.f, 0.f, 0.f);
	Shell->PerformPhysics(0.1f);
	EXPECT_EQ(ProbeEventNames(), "HitWall HitWall HitWall");
	EXPECT_NEAR(Shell->Location.X, 512.f - 5.f - 2.f, 0.05f);
}

TEST_F(ProjectilePhysics, RunawayPassThroughsEndTheStep)
{
	// A handler that lets the projectile on at every hit, with nothing
	// taken out of its way, would never end the step.
	APhysicsProbe* Shell = Place("Shell", FVector(480.f, 256.f, 100.f), ProbeBlocking, 5.f, 5.f);
	Shell->SetPhysics(PM_Projectile, nullptr, FVector(0.f, 0.f, 1.f));
	Shell->Velocity = FVector(1000.f, 0.f, 0.f);
	Shell->PassThroughs = 1000;
	Shell->PerformPhysics(0.1f);
	EXPECT_GT(Shell->PassThroughs, 900);
	EXPECT_LT(Shell->Location.X, 512.f);
}

TEST_F(ProjectilePhysics, VelocityBoundAndTheOutsideOfTheWorld)
{
	APhysicsProbe* Shell = Place("Shell", FVector(256.f, 256.f, 100.f), 0);
	// A plain actor's velocity is bounded by the length of its acceleration.
	Shell->Acceleration = FVector(0.f, 30.f, 40.f);
	Shell->Velocity = FVector(100.f, 0.f, 0.f);
	Shell->BoundVelocity();
	EXPECT_NEAR(Shell->Velocity.X, 50.f, 1e-4f);
	Shell->Acceleration = FVector(0.f, 0.f, 0.f);
	Shell->Velocity = FVector(100.f, 0.f, 0.f);
	Shell->BoundVelocity();
	EXPECT_EQ(Shell->Velocity.X, 100.f) << "no acceleration, no bound";

	// Outside every zone the projectile is destroyed, unless it ignores that.
	Shell->SetPhysics(PM_Projectile, nullptr, FVector(0.f, 0.f, 1.f));
	Shell->Region.ZoneNumber = 0;
	Shell->ActorFlags4 |= AActor::bIgnoreOutOfWorld;
	Shell->PerformPhysics(0.1f);
	EXPECT_FALSE(HasBits(Shell->ActorFlags2, AActor::bDeleted));
	EXPECT_NEAR(Shell->Location.X, 266.f, 1e-3f);
	Shell->Region.ZoneNumber = 0;
	Shell->ActorFlags4 &= ~AActor::bIgnoreOutOfWorld;
	Shell->PerformPhysics(0.1f);
	EXPECT_TRUE(HasBits(Shell->ActorFlags2, AActor::bDeleted));
}
