// Projectiles in the box room: the ballistic arc up to the first wall,
// where the script stops them; passes that fly on through an actor; the
// velocity bound; projectiles outside every zone; and the engine's
// projectile class as a game's package declares it, spawned through the
// level: its top speed and its shrinking flight through what it hits.
#include "core/script/NativeOperands.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/CheckResult.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>

namespace
{
	using ProjectilePhysics = PhysicsRoom;

	constexpr INT NATIVE_ShellHitWall = 3142;

	// The shell's "HitWall": heard, and the flight ends there.
	DWORD execShellHitWall(UObject* Self, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		FProbeEvent E;
		E.Receiver = Self->GetName();
		E.Name = "HitWall";
		ProbeEvents.push_back(E);
		((AActor*)Self)->SetPhysics(PM_None, nullptr, FVector(0.f, 0.f, 1.f));
		return NR_NoValue;
	}

	// The engine's default primitive: the owner's collision cylinder.
	struct FShellEngine : FGameEngineLink
	{
		UPrimitive* Primitive = nullptr;
		UPrimitive* GetDefaultPrimitive() override { return Primitive; }
	};

	struct RealProjectiles : public PhysicsRoom
	{
		FShellEngine Engine;
		void SetUp() override
		{
			PhysicsRoom::SetUp();
			RegisterNative(NATIVE_ShellHitWall, &execShellHitWall);
			// The level belongs to an engine (any object stands for it).
			Level->Engine = Map;
			Engine.Primitive = Cylinder;
			SetGameEngineLink(&Engine);
		}
		void TearDown() override
		{
			SetGameEngineLink(nullptr);
			PhysicsRoom::TearDown();
		}

		// A game's projectile class over the engine's: flying under
		// projectile physics, 5 units round, colliding with actors and the
		// world, with its top speed and shrink flag; its "HitWall" stops it.
		UClass* ShellClass(const TCHAR* Name, FLOAT MaxSpeed, bool bShrinkOnHit)
		{
			UClass* Class = MakeScriptClass(Map, Name, AProjectile::GetClassObject());
			UFunction* F = MakeFunction(Class, "HitWall", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Native(NATIVE_ShellHitWall).EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
			FinishScriptClass(Class);
			auto* Defaults = (AProjectile*)Class->GetDefaultObject();
			Defaults->Role = AActor::ROLE_Authority;
			Defaults->Physics = PM_Projectile;
			Defaults->DrawScale = 1.f;
			Defaults->DrawScale3D = FVector(1.f, 1.f, 1.f);
			Defaults->CollisionRadius = 5.f;
			Defaults->CollisionHeight = 5.f;
			Defaults->ActorFlags3 |= AActor::bMovable;
			Defaults->ActorFlags4 |= AActor::bCollideActors | AActor::bCollideWorld;
			Defaults->MaxSpeed = MaxSpeed;
			if (bShrinkOnHit)
				Defaults->ProjectileFlags |= AProjectile::bShrinkOnHit;
			return Class;
		}

		// A shell of Class fired from Start with Velocity, as the game's
		// weapons spawn one.
		AProjectile* Fire(UClass* Class, const FVector& Start, const FVector& Velocity, const FVector& Acceleration = FVector(0.f, 0.f, 0.f))
		{
			auto* Shell = (AProjectile*)Level->SpawnActor(Class, FName(), Start, FRotator());
			EXPECT_NE(Shell, nullptr);
			if (Shell)
			{
				Shell->Velocity = Velocity;
				Shell->Acceleration = Acceleration;
			}
			return Shell;
		}
	};

	// Blocks projectiles and swept boxes, not rays.
	constexpr DWORD RayTransparent = AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockProjectiles |
		AActor::bBlockExtentTraces | AActor::bCollideWorld;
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

TEST_F(RealProjectiles, TheClassBoundsItsSpeedByMaxSpeed)
{
	// Gravity pulls for a hundredth of a second: the shell keeps its speed
	// up to its class's top speed (not down to the length of its
	// acceleration), and its heading.
	const struct
	{
		FLOAT MaxSpeed;
		FLOAT Speed;
	} Cases[] = {{3000.f, sqrtf(2000.f * 2000.f + 9.5f * 9.5f)}, {1500.f, 1500.f}};
	for (const auto& C : Cases)
	{
		UClass* Class = ShellClass(*FString::Printf("Shell%d", (INT)C.MaxSpeed), C.MaxSpeed, false);
		AProjectile* Shell = Fire(Class, FVector(40.f, 256.f, 200.f), FVector(2000.f, 0.f, 0.f), FVector(0.f, 0.f, Gravity));
		ASSERT_NE(Shell, nullptr);
		Shell->Tick(2, 0.01f);
		EXPECT_NEAR(Shell->Velocity.Size(), C.Speed, 0.01f) << C.MaxSpeed;
		EXPECT_NEAR(Shell->Velocity.Z / Shell->Velocity.X, -9.5f / 2000.f, 1e-5f) << C.MaxSpeed;
		EXPECT_GT(Shell->Location.X, 40.f + 0.01f * C.Speed - 0.5f) << C.MaxSpeed;
	}
}

TEST_F(RealProjectiles, AShrinkingShellFliesThroughAndTakesItsSizeBack)
{
	UClass* Class = ShellClass("Shrinking", 5000.f, true);
	APhysicsProbe* Target = Place("Target", FVector(200.f, 256.f, 100.f), RayTransparent);
	AProjectile* Shell = Fire(Class, FVector(100.f, 256.f, 100.f), FVector(1000.f, 0.f, 0.f));
	ASSERT_NE(Shell, nullptr);
	Shell->Tick(2, 0.1f);
	// Hit at the target's edge (x 175), shrunk, then the whole step again
	// as a point that the target lets through.
	EXPECT_EQ(ProbeEventNames(), "");
	EXPECT_EQ(Shell->PassThroughActor, Target);
	EXPECT_EQ(Shell->CollisionRadius, 0.f);
	EXPECT_EQ(Shell->CollisionHeight, 0.f);
	EXPECT_GT(Shell->Location.X, 260.f);
	EXPECT_EQ(Shell->Physics, PM_Projectile);
	// Clear of the target: the next step gives the class's size back.
	Shell->Tick(2, 0.01f);
	EXPECT_EQ(Shell->PassThroughActor, nullptr);
	EXPECT_EQ(Shell->CollisionRadius, 5.f);
	EXPECT_EQ(Shell->CollisionHeight, 5.f);
}

TEST_F(RealProjectiles, WhatBlocksRaysOrAShellThatDoesNotShrinkStopsIt)
{
	const struct
	{
		const char* Case;
		bool Shrinks;
		DWORD TargetBits;
	} Cases[] = {
		{"a shell that does not shrink", false, RayTransparent},
		{"a target that blocks rays", true, RayTransparent | AActor::bBlockRayTraces},
	};
	INT Made = 0;
	for (const auto& C : Cases)
	{
		ProbeEvents.clear();
		UClass* Class = ShellClass(*FString::Printf("Stopped%d", Made), 5000.f, C.Shrinks);
		APhysicsProbe* Target = Place(*FString::Printf("Target%d", Made++), FVector(200.f, 256.f, 100.f), C.TargetBits);
		AProjectile* Shell = Fire(Class, FVector(100.f, 256.f, 100.f), FVector(1000.f, 0.f, 0.f));
		ASSERT_NE(Shell, nullptr) << C.Case;
		Shell->Tick(2, 0.1f);
		EXPECT_EQ(ProbeEventNames(), "HitWall") << C.Case;
		EXPECT_EQ(Shell->PassThroughActor, nullptr) << C.Case;
		EXPECT_EQ(Shell->CollisionRadius, 5.f) << C.Case;
		EXPECT_LT(Shell->Location.X, 180.f) << C.Case;
		Target->SetCollision(false, false, false);
	}

	// A static mesh that lets projectiles through passes a shrinking shell
	// even while it blocks rays; one that does not, and a shell already
	// shrunk, do not.
	UClass* Class = ShellClass("Asking", 5000.f, true);
	AProjectile* Shell = Fire(Class, FVector(100.f, 100.f, 100.f), FVector(0.f, 0.f, 0.f));
	ASSERT_NE(Shell, nullptr);
	auto* Mesh = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Map, FName("Mesh"), 0);
	Mesh->ActorFlags4 |= AActor::bBlockRayTraces;
	EXPECT_FALSE(Shell->PassThroughHit(Mesh));
	Mesh->StaticMeshActorFlags |= AStaticMeshActor::bProjectilePassThrough;
	EXPECT_TRUE(Shell->PassThroughHit(Mesh));
	EXPECT_EQ(Shell->PassThroughActor, Mesh);
	EXPECT_FALSE(Shell->PassThroughHit(Mesh)) << "already shrunk";
}
