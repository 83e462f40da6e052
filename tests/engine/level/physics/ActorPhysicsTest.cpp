// Physics modes and their dispatch: changing mode, autonomous physics,
// rotation towards a desired rotation, trailers, pending touches and the
// step of movers.
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/MoverLink.h"
#include "engine/actor/Volumes.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

namespace
{
	using ActorPhysics = PhysicsRoom;

	// Runs Code (a native call by number) on Self; answers the first word
	// of its result.
	INT RunPhysicsNative(UObject* Self, UObject* Map, FScriptAssembler& Code)
	{
		INT Value = 0;
		RunScriptStatements(Self, Map, Code, 1, &Value, sizeof(Value));
		return Value;
	}
	constexpr INT NATIVE_TestSetPhysics = 3151;
	constexpr INT NATIVE_TestAutonomous = 3152;
	constexpr INT NATIVE_TestMoveSmooth = 3153;

	// A mover link that counts the key-interpolation steps that ask for the
	// mover's keys (it has none).
	struct FCountingMovers : FMoverLink
	{
		INT Steps = 0;
		bool OnlyWhenSeen = false;
		bool GetKeyMove(AActor* Mover, FMoverKeyMove& Out) override
		{
			(void)Mover;
			(void)Out;
			Steps++;
			return false;
		}
		bool RotatesOnlyWhenSeen(AActor* Mover) override
		{
			(void)Mover;
			return OnlyWhenSeen;
		}
	};
}

TEST_F(ActorPhysics, SetPhysicsSideEffects)
{
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), 0);
	P->Velocity = FVector(1.f, 2.f, 3.f);
	P->Acceleration = FVector(4.f, 5.f, 6.f);
	P->SetPhysics(PM_Rotating, nullptr, FVector(0.f, 0.f, 1.f));
	EXPECT_EQ(P->Physics, PM_Rotating);
	EXPECT_EQ(P->Velocity, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 0.f));
	// The volume hears of each change once; the same mode again is nothing.
	ASSERT_EQ(ProbeEvents.size(), 0u) << "the level's default volume has no handler";
	// A probe stands in for the volume (only its events are asked for).
	APhysicsProbe* Volume = Place("Listener", FVector(0.f, 0.f, 0.f), 0);
	APhysicsVolume* RealVolume = P->PhysicsVolume;
	P->PhysicsVolume = (APhysicsVolume*)(AActor*)Volume;
	P->SetPhysics(PM_Projectile, nullptr, FVector(0.f, 0.f, 1.f));
	P->SetPhysics(PM_Projectile, nullptr, FVector(0.f, 0.f, 1.f));
	ASSERT_EQ(ProbeEventNames(), "PhysicsChangedFor");
	EXPECT_EQ(ProbeEvents[0].Receiver, "Listener");
	EXPECT_EQ(ProbeEvents[0].Other, P);
	P->PhysicsVolume = RealVolume;
	P->Velocity = FVector(7.f, 0.f, 0.f);
	P->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	EXPECT_EQ(P->Velocity, FVector(7.f, 0.f, 0.f)) << "only none and rotating stop the actor";
}

TEST_F(ActorPhysics, AutonomousPhysicsCutsAccelerationToTenths)
{
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), 0);
	P->Acceleration = FVector(0.19f, -0.19f, 1.25f);
	P->AutonomousPhysics(0.1f);
	EXPECT_NEAR(P->Acceleration.X, 0.1f, 1e-6f);
	EXPECT_NEAR(P->Acceleration.Y, -0.1f, 1e-6f);
	EXPECT_NEAR(P->Acceleration.Z, 1.2f, 1e-6f);
	EXPECT_EQ(P->Location, FVector(256.f, 256.f, 100.f)) << "no physics in mode none";
	P->Physics = PM_Projectile;
	P->Acceleration = FVector(0.f, 0.f, 0.f);
	P->Velocity = FVector(100.f, 0.f, 0.f);
	P->AutonomousPhysics(0.1f);
	EXPECT_NEAR(P->Location.X, 266.f, 1e-3f);
}

TEST_F(ActorPhysics, TurnTowardsByTheRotationSwitches)
{
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), 0);
	constexpr DWORD Fixed = AActor::bFixedRotationDir, ToDesired = AActor::bRotateToDesired;
	struct
	{
		DWORD Flags;
		INT Current, Desired, Rate, Result;
	} const Cases[] = {
		{ToDesired, 65000, 500, 1000, 464},      // forward through 0, the short way
		{ToDesired, 65000, 500, -1000, 464},     // the rate's sign does not matter
		{ToDesired, 500, 65000, 1000, 65036},    // backward through 0
		{ToDesired, 100, 150, 1000, 150},        // stops at the desired angle
		{Fixed | ToDesired, 100, 50, 10, 110},   // the long way, by the rate's sign
		{Fixed | ToDesired, 100, 50, -100, 50},  // and stops there
		{Fixed | ToDesired, 50, 100, -10, 40},   // backward the long way
		{Fixed, 65530, 0, 10, 4},                // turns for ever, wrapping
		{0, 300, 900, 10, 300},                  // neither switch: no turn
		{ToDesired, 70000, 0, 0, 70000 & 0xFFFF} // no rate: the current, masked
	};
	for (const auto& C : Cases)
	{
		P->ActorFlags4 = (P->ActorFlags4 & ~(Fixed | ToDesired)) | C.Flags;
		EXPECT_EQ(P->TurnTowards(C.Current, C.Desired, C.Rate), C.Result) << C.Current << " to " << C.Desired << " by " << C.Rate;
	}
}

TEST_F(ActorPhysics, RotationRatesAtTheIntegerLimits)
{
	// Rates come from packages and scripts: the largest ones still turn
	// the short way to the desired angle, and a rate times a long step
	// saturates as the console converts instead of wrapping to its lowest.
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), 0);
	constexpr DWORD Fixed = AActor::bFixedRotationDir, ToDesired = AActor::bRotateToDesired;
	constexpr INT Lowest = -MAXINT - 1;
	struct
	{
		DWORD Flags;
		INT Current, Desired, Rate, Result;
	} const Cases[] = {
		{ToDesired, 100, 0, Lowest, 0},
		{ToDesired, 100, 0, MAXINT, 0},
		{ToDesired, 0, 65000, Lowest, 65000},
		{Fixed, 100, 0, MAXINT, 99},
		{Fixed, 100, 0, Lowest, 100},
	};
	for (const auto& C : Cases)
	{
		P->ActorFlags4 = (P->ActorFlags4 & ~(Fixed | ToDesired)) | C.Flags;
		EXPECT_EQ(P->TurnTowards(C.Current, C.Desired, C.Rate), C.Result) << C.Current << " to " << C.Desired << " by " << C.Rate;
	}

	P->Physics = PM_Rotating;
	P->ActorFlags4 = (P->ActorFlags4 & ~ToDesired) | Fixed;
	P->RotationRate = FRotator(0, 0x7FFF0001, 0);
	P->PerformPhysics(2.f);
	EXPECT_EQ(P->Rotation.Yaw, 0xFFFF) << "the largest whole rate: one unit short of a turn";
}

TEST_F(ActorPhysics, RotationPhysicsTurnsAndEndsItsTurn)
{
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), 0);
	P->Physics = PM_Rotating;
	P->ActorFlags4 |= AActor::bFixedRotationDir;
	// A whole turn a second counts as no rate at all.
	P->RotationRate = FRotator(0, 65536, 0);
	P->PerformPhysics(0.1f);
	EXPECT_EQ(P->Rotation, FRotator(0, 0, 0));
	P->RotationRate = FRotator(0, 65537, 0);
	P->PerformPhysics(0.1f);
	EXPECT_EQ(P->Rotation, FRotator(0, 6553, 0));
	// Not drawn for more than a second: a rotating actor skips its physics.
	Info->TimeSeconds = 5.f;
	P->PerformPhysics(0.1f);
	EXPECT_EQ(P->Rotation, FRotator(0, 6553, 0));
	P->LastRenderedTime = 4.5f;
	P->PerformPhysics(0.1f);
	EXPECT_EQ(P->Rotation, FRotator(0, 13106, 0));

	// Towards a desired rotation: "EndedRotation" once it is reached.
	P->ActorFlags4 = (P->ActorFlags4 & ~AActor::bFixedRotationDir) | AActor::bRotateToDesired;
	P->RotationRate = FRotator(0, 20000, 0);
	P->DesiredRotation = FRotator(0, 15000, 0);
	P->PerformPhysics(0.1f);
	EXPECT_EQ(P->Rotation.Yaw, 15000);
	EXPECT_EQ(ProbeEventNames(), "EndedRotation");
	P->PerformPhysics(0.1f);
	EXPECT_EQ(ProbeEventNames(), "EndedRotation") << "reached: nothing more";

	// A desired angle outside one turn is reached but never counts as equal.
	ProbeEvents.clear();
	P->DesiredRotation = FRotator(0, -16384, 0);
	P->RotationRate = FRotator(0, 200000, 0);
	for (INT i = 0; i < 10; i++)
		P->PerformPhysics(0.1f);
	EXPECT_EQ(P->Rotation.Yaw, 49152);
	EXPECT_EQ(ProbeEventNames(), "");
	// While a key move interpolates the actor, rotation physics waits.
	P->DesiredRotation = FRotator(0, 0, 0);
	P->ActorFlags4 |= AActor::bInterpolating;
	P->PerformPhysics(0.1f);
	EXPECT_EQ(P->Rotation.Yaw, 49152);
}

TEST_F(ActorPhysics, TrailersFollowTheirOwners)
{
	APhysicsProbe* Owner = Place("Owner", FVector(100.f, 100.f, 100.f), 0);
	Owner->Rotation = FRotator(0, 16384, 0);
	APhysicsProbe* Sprite = Place("Sprite", FVector(300.f, 300.f, 100.f), 0);
	APhysicsProbe* Mesh = Place("Mesh", FVector(300.f, 200.f, 100.f), 0);
	for (APhysicsProbe* T : {Sprite, Mesh})
	{
		T->Owner = Owner;
		T->Physics = PM_Trailer;
		T->Rotation = FRotator(1, 2, 3);
	}
	Sprite->DrawType = 1;
	Mesh->DrawType = 2;
	Sprite->PerformPhysics(0.1f);
	Mesh->PerformPhysics(0.1f);
	EXPECT_EQ(Sprite->Location, Owner->Location);
	EXPECT_EQ(Sprite->Rotation, FRotator(1, 2, 3)) << "a sprite trailer keeps its rotation";
	EXPECT_EQ(Mesh->Location, Owner->Location);
	EXPECT_EQ(Mesh->Rotation, FRotator(16384, 0, 0)) << "the owner stands still";
	// A moving owner: the trailer looks back along its path.
	Owner->Velocity = FVector(-50.f, 0.f, 0.f);
	Mesh->PerformPhysics(0.1f);
	EXPECT_EQ(Mesh->Rotation, FRotator(0, 0, 0));
	// Behind the owner by Mass, along its facing.
	Sprite->ActorFlags2 |= AActor::bTrailerOwnerRotation;
	Sprite->Mass = 30.f;
	Sprite->PerformPhysics(0.1f);
	EXPECT_NEAR(Sprite->Location.X, 100.f, 1e-3f);
	EXPECT_NEAR(Sprite->Location.Y, 70.f, 1e-3f);
	// Or at its pivot offset.
	Sprite->ActorFlags2 |= AActor::bTrailerPrePivotOffset;
	Sprite->PrePivot = FVector(0.f, 0.f, 15.f);
	Sprite->PerformPhysics(0.1f);
	EXPECT_EQ(Sprite->Location, FVector(100.f, 100.f, 115.f));
}

TEST_F(ActorPhysics, OnePendingTouchIsDeliveredPerStep)
{
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), 0);
	APhysicsProbe* A = Place("A", FVector(100.f, 100.f, 100.f), 0);
	APhysicsProbe* B = Place("B", FVector(150.f, 100.f, 100.f), 0);
	P->Physics = PM_Flying;
	P->PendingTouch = A;
	A->PendingTouch = B;
	P->PerformPhysics(0.1f);
	ASSERT_EQ(ProbeEventNames(), "PostTouch");
	EXPECT_EQ(ProbeEvents[0].Receiver, "A");
	EXPECT_EQ(ProbeEvents[0].Other, P);
	EXPECT_EQ(P->PendingTouch, B);
	EXPECT_EQ(A->PendingTouch, nullptr);
	P->PerformPhysics(0.1f);
	EXPECT_EQ(ProbeEventNames(), "PostTouch PostTouch");
	EXPECT_EQ(ProbeEvents[1].Receiver, "B");
	EXPECT_EQ(P->PendingTouch, nullptr);
}

TEST_F(ActorPhysics, MoversStepThroughTheirLink)
{
	FCountingMovers Movers;
	SetMoverLink(&Movers);
	APhysicsProbe* Door = Place("Door", FVector(256.f, 256.f, 100.f), 0);
	Door->bActsAsMover = 1;
	Door->Physics = PM_MovingBrush;
	Door->ActorFlags3 |= AActor::bDirtyWhileMoving;
	Door->PerformPhysics(0.1f);
	EXPECT_EQ(Movers.Steps, 1);
	EXPECT_FALSE(HasBits(Door->ActorFlags2, AActor::bNetDirty)) << "a key move is not dirty";
	Door->Physics = PM_Projectile;
	Door->PerformPhysics(0.1f);
	EXPECT_TRUE(HasBits(Door->ActorFlags2, AActor::bNetDirty));
	// A rotating mover turns unseen unless it turns only when seen, and
	// then only for two seconds after it was last drawn.
	Door->Physics = PM_Rotating;
	Door->ActorFlags4 |= AActor::bFixedRotationDir;
	Door->RotationRate = FRotator(0, 1000, 0);
	Info->TimeSeconds = 10.f;
	Door->PerformPhysics(0.1f);
	EXPECT_EQ(Door->Rotation.Yaw, 100);
	Movers.OnlyWhenSeen = true;
	Door->PerformPhysics(0.1f);
	EXPECT_EQ(Door->Rotation.Yaw, 100);
	Door->LastRenderedTime = 8.5f;
	Door->PerformPhysics(0.1f);
	EXPECT_EQ(Door->Rotation.Yaw, 200);
	EXPECT_EQ(Movers.Steps, 1);
	SetMoverLink(nullptr);
}

namespace
{
	// A mover link with one key move, kept here.
	struct FKeyedMovers : FMoverLink
	{
		FMoverKeyMove Move;
		FVector Offsets[MoverKeyCount];
		FRotator Rotations[MoverKeyCount];
		INT AlphaStores = 0;
		FKeyedMovers()
		{
			Move.KeyOffsets = Offsets;
			Move.KeyRotations = Rotations;
		}
		bool GetKeyMove(AActor* Mover, FMoverKeyMove& Out) override
		{
			(void)Mover;
			Out = Move;
			return true;
		}
		void SetMoveAlpha(AActor* Mover, FLOAT MoveAlpha) override
		{
			(void)Mover;
			Move.MoveAlpha = MoveAlpha;
			AlphaStores++;
		}
	};
}

TEST_F(ActorPhysics, MoverKeyInterpolation)
{
	const FVector Origin(256.f, 256.f, 100.f);
	FKeyedMovers Movers;
	SetMoverLink(&Movers);
	Movers.Offsets[1] = FVector(100.f, 0.f, 0.f);
	Movers.Rotations[1] = FRotator(0, 1000, 0);
	Movers.Offsets[23] = FVector(0.f, 40.f, 0.f);
	Movers.Move.OriginLocation = Origin;
	Movers.Move.MoveStartLocation = Origin;
	Movers.Move.CurrentKey = 1;
	Movers.Move.MoveAlpha = 0.9f;
	Movers.Move.MoveRate = 1.f;
	APhysicsProbe* Door = Place("Door", Origin + FVector(90.f, 0.f, 0.f), 0);
	Door->bActsAsMover = 1;
	Door->Physics = PM_MovingBrush;
	Door->ActorFlags5 |= AActor::bInterpolatingMove;

	// 0.9 + 0.5 passes the key: the move stops on it, ends once, and the
	// 0.4 s left over moves nothing more.
	Door->PerformPhysics(0.5f);
	EXPECT_EQ(Door->Location, Origin + FVector(100.f, 0.f, 0.f));
	EXPECT_EQ(Door->Rotation.Yaw, 1000);
	EXPECT_EQ(Movers.Move.MoveAlpha, 1.f);
	EXPECT_EQ(Movers.AlphaStores, 1);
	EXPECT_FALSE(HasBits(Door->ActorFlags5, AActor::bInterpolatingMove));
	EXPECT_EQ(ProbeEventNames(), "InterpolateEnd");
	EXPECT_EQ(ProbeEvents[0].Other, nullptr);
	EXPECT_NEAR(Door->Velocity.X, 20.f, 1e-4f) << "10 units over the whole 0.5 s step";
	// Ended: nothing moves, the step has no velocity.
	Door->PerformPhysics(0.5f);
	EXPECT_EQ(ProbeEvents.size(), 1u);
	EXPECT_EQ(Door->Velocity, FVector(0.f, 0.f, 0.f));

	// Gliding eases in: a quarter of the way renders at 3/16 - 2/64.
	ProbeEvents.clear();
	Door->ActorFlags5 |= AActor::bInterpolatingMove;
	Movers.Move.MoveAlpha = 0.f;
	Movers.Move.GlideMode = 1;
	Movers.Move.MoveStartLocation = Door->Location = Origin;
	Door->MovingBrickPhysics(0.25f);
	EXPECT_NEAR(Door->Location.X, Origin.X + 100.f * (3.f / 16.f - 2.f / 64.f), 1e-3f);
	EXPECT_NEAR(Door->Rotation.Yaw, 156, 1);
	EXPECT_TRUE(ProbeEvents.empty());
	Movers.Move.GlideMode = 0;

	// A key past the last one moves to the last (index 23).
	Door->Location = Origin;
	Movers.Move.CurrentKey = 30;
	Movers.Move.MoveAlpha = 0.f;
	Door->MovingBrickPhysics(1.f);
	EXPECT_EQ(Door->Location, Origin + FVector(0.f, 40.f, 0.f));
	EXPECT_EQ(ProbeEventNames(), "InterpolateEnd");

	// No time: no move and no velocity that is no number.
	ProbeEvents.clear();
	Movers.Move.CurrentKey = 1;
	Door->ActorFlags5 |= AActor::bInterpolatingMove;
	Door->Location = Origin;
	Movers.Move.MoveAlpha = 0.5f;
	Door->Velocity = FVector(1.f, 1.f, 1.f);
	Door->MovingBrickPhysics(0.f);
	EXPECT_EQ(Door->Location, Origin);
	EXPECT_EQ(Door->Velocity, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Movers.Move.MoveAlpha, 0.5f);
	EXPECT_TRUE(ProbeEvents.empty());

	// No rate: the mover stands where its alpha puts it, and one at (or
	// past) its key arrives there and ends the move.
	const struct
	{
		FLOAT Alpha;
		FLOAT X;
		bool Ends;
	} NoRate[] = {{0.5f, 50.f, false}, {1.f, 100.f, true}, {1.5f, 100.f, true}};
	for (const auto& C : NoRate)
	{
		ProbeEvents.clear();
		Door->ActorFlags5 |= AActor::bInterpolatingMove;
		Door->Location = Origin;
		Movers.Move.MoveAlpha = C.Alpha;
		Movers.Move.MoveRate = 0.f;
		Door->MovingBrickPhysics(0.5f);
		EXPECT_EQ(Door->Location, Origin + FVector(C.X, 0.f, 0.f)) << C.Alpha;
		EXPECT_EQ(HasBits(Door->ActorFlags5, AActor::bInterpolatingMove), !C.Ends) << C.Alpha;
		EXPECT_EQ(ProbeEventNames(), C.Ends ? "InterpolateEnd" : "") << C.Alpha;
		EXPECT_NEAR(Door->Velocity.X, C.X / 0.5f, 1e-3f) << C.Alpha;
	}
	ProbeEvents.clear();

	// At its key already while a move keeps failing (the door cannot
	// move): each try leaves the whole step, and the tries stop.
	Door->ActorFlags5 |= AActor::bInterpolatingMove;
	Door->Location = Origin;
	Movers.Move.MoveAlpha = 1.f;
	Movers.Move.MoveRate = 1.f;
	Door->ActorFlags3 &= ~AActor::bMovable;
	Door->MovingBrickPhysics(0.5f);
	EXPECT_TRUE(HasBits(Door->ActorFlags5, AActor::bInterpolatingMove));
	EXPECT_TRUE(ProbeEvents.empty());

	// An end event that starts the next move (key 2, from where the door
	// stands): the rest of the step goes on with that move's own fields,
	// toward the key the step began with, and does not end it.
	Door->ActorFlags3 |= AActor::bMovable;
	Door->ActorFlags5 |= AActor::bInterpolatingMove;
	Door->Location = Origin + FVector(90.f, 0.f, 0.f);
	Movers.Offsets[2] = FVector(100.f, 100.f, 0.f);
	Movers.Move.MoveStartLocation = Origin;
	Movers.Move.MoveAlpha = 0.9f;
	Movers.Move.MoveRate = 1.f;
	ProbeEventHook = [&](APhysicsProbe* Probe, const FProbeEvent& E) {
		if (E.Name != "InterpolateEnd" || Movers.Move.CurrentKey != 1)
			return;
		Movers.Move.CurrentKey = 2;
		Movers.Move.MoveAlpha = 0.f;
		Movers.Move.MoveStartLocation = Probe->Location;
		Probe->ActorFlags5 |= AActor::bInterpolatingMove;
	};
	Door->MovingBrickPhysics(0.5f);
	EXPECT_EQ(ProbeEventNames(), "InterpolateEnd");
	EXPECT_TRUE(HasBits(Door->ActorFlags5, AActor::bInterpolatingMove));
	EXPECT_EQ(Door->Location, Origin + FVector(100.f, 0.f, 0.f));
	EXPECT_NEAR(Movers.Move.MoveAlpha, 0.4f, 1e-5f);
	SetMoverLink(nullptr);
}

TEST_F(ActorPhysics, ScriptNatives)
{
	for (const TCHAR* Name : {"intAActorexecSetPhysics", "intAActorexecAutonomousPhysics", "intAActorexecMoveSmooth"})
		EXPECT_NE(FindEngineNative(Name), nullptr) << Name;
	RegisterNative(NATIVE_TestSetPhysics, &AActor::execSetPhysics);
	RegisterNative(NATIVE_TestAutonomous, &AActor::execAutonomousPhysics);
	RegisterNative(NATIVE_TestMoveSmooth, &AActor::execMoveSmooth);
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), ProbeBlocking);
	FScriptAssembler Set;
	Set.Native(NATIVE_TestSetPhysics).ByteConst(PM_Projectile).EndParms();
	RunPhysicsNative(P, Map, Set);
	EXPECT_EQ(P->Physics, PM_Projectile);
	P->Velocity = FVector(0.f, 100.f, 0.f);
	P->Acceleration = FVector(0.f, 0.f, 0.19f);
	FScriptAssembler Autonomous;
	Autonomous.Native(NATIVE_TestAutonomous).FloatConst(0.1f).EndParms();
	RunPhysicsNative(P, Map, Autonomous);
	EXPECT_NEAR(P->Acceleration.Z, 0.1f, 1e-6f);
	// A plain actor's velocity is held to the length of its acceleration.
	EXPECT_NEAR(P->Velocity.Y, 0.1f, 1e-3f);
	EXPECT_NEAR(P->Location.Y, 256.01f, 1e-3f);
	// A smooth move clears bJustTeleported and answers whether it moved.
	P->ActorFlags4 |= AActor::bJustTeleported;
	FScriptAssembler Smooth;
	Smooth.Native(NATIVE_TestMoveSmooth).VectorConst(-30.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(RunPhysicsNative(P, Map, Smooth), 1);
	EXPECT_NEAR(P->Location.X, 226.f, 1e-3f);
	EXPECT_FALSE(HasBits(P->ActorFlags4, AActor::bJustTeleported));
}
