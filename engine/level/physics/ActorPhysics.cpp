// The physics modes of actors: changing mode, the per-tick step and its
// dispatch, rotation physics and trailers.
#include "engine/actor/Actor.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"

#include <algorithm>
#include <cmath>

namespace
{
	// A rotating actor not drawn for longer than this skips its physics.
	constexpr FLOAT UNSEEN_ROTATION_SECONDS = 1.f;
	// Below this on every axis an owner counts as standing still.
	constexpr FLOAT STILL_VELOCITY = 1e-5f;
	// The rotation a trailer of a still owner takes.
	constexpr INT STILL_TRAILER_PITCH = 16384;
	// Angles count 65536 units to a turn, so masking with 0xFFFF brings any sum back into one
	// turn.
	constexpr INT HALF_TURN = 32768;
	constexpr INT FULL_TURN = 65536;

	// Modes in which an actor may rest on a base; SetPhysics detaches it when it enters any other
	// mode.
	bool IsFloorMode(BYTE Mode)
	{
		return Mode == PM_Walking || Mode == PM_None || Mode == PM_RootMotion || Mode == PM_Rotating || Mode == PM_Spider;
	}

	// Drops everything past the first decimal without changing sign: 12.37 gives 12.3 and -12.37
	// gives -12.3.
	FLOAT TenthsTowardZero(FLOAT Value) { return truncf(Value * 10.f) * 0.1f; }
}

// Base and velocity are settled before the volume is notified, so its handler sees the finished
// change.
void AActor::SetPhysics(BYTE NewPhysics, AActor* NewFloor, FVector NewFloorNormal)
{
	// Repeating the current mode does nothing at all, even when NewFloor differs from the current
	// base.
	if (NewPhysics == Physics)
		return;
	Physics = NewPhysics;
	if (IsFloorMode(NewPhysics))
	{
		if (!NewFloor)
			FindFloorBase();
		else if (NewFloor != Base)
			SetBase(NewFloor, NewFloorNormal, 1);
	}
	else if (Base)
		SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
	if (NewPhysics == PM_None || NewPhysics == PM_Rotating)
	{
		Velocity = FVector(0.f, 0.f, 0.f);
		Acceleration = FVector(0.f, 0.f, 0.f);
	}
	if (PhysicsVolume)
		PhysicsVolume->SendObjectEvent(FName("PhysicsChangedFor"), this);
}

// The coarser acceleration is written back to the actor and remains after the step.
void AActor::AutonomousPhysics(FLOAT DeltaSeconds)
{
	Acceleration.X = TenthsTowardZero(Acceleration.X);
	Acceleration.Y = TenthsTowardZero(Acceleration.Y);
	Acceleration.Z = TenthsTowardZero(Acceleration.Z);
	if (Physics != PM_None)
		PerformPhysics(DeltaSeconds);
}

void AActor::PerformPhysics(FLOAT DeltaSeconds)
{
	if (IsMover())
	{
		PerformMoverPhysics(DeltaSeconds);
		return;
	}
	const bool Interpolating = (ActorFlags4 & bInterpolating) != 0;
	// This return also skips the delivery of a pending touch, which waits for a later step. An
	// interpolating actor is exempt.
	if (Physics == PM_Rotating && !Interpolating && Level && Level->TimeSeconds - LastRenderedTime > UNSEEN_ROTATION_SECONDS)
		return;
	switch (Physics)
	{
	case PM_Falling:
		PhysFalling(DeltaSeconds, 0);
		break;
	case PM_Projectile:
		PhysProjectile(DeltaSeconds, 0);
		break;
	case PM_Trailer:
		PhysTrailer(DeltaSeconds);
		break;
	case PM_RootMotion:
		PhysRootMotion(DeltaSeconds);
		break;
	default:
		break;
	}
	// The step's events may have destroyed the actor: it turns no more
	// and passes no touch on.
	if (ActorFlags2 & bDeleted)
		return;
	if (HasRotationRate(RotationRate) && !Interpolating)
		PhysRotation(DeltaSeconds);
	DeliverPendingTouch();
}

// PendingTouch heads a chain linked through the touchers' own PendingTouch, and one call takes off
// one link. With A pointing to B and B to C, B gets the event, A then points to C and B to
// nothing. The link is read after the event, so changes its handler makes to the chain count.
void AActor::DeliverPendingTouch()
{
	AActor* Toucher = PendingTouch;
	if (!Toucher)
		return;
	Toucher->SendObjectEvent(NAME_PostTouch, this);
	PendingTouch = Toucher->PendingTouch;
	Toucher->PendingTouch = nullptr;
}

// Returns an angle in 0..65535. A fixed direction without a target spins freely; with neither flag
// the angle stays as it is.
INT AActor::TurnTowards(INT Current, INT Desired, INT DeltaRate) const
{
	if (DeltaRate == 0)
		return Current & 0xFFFF;
	const INT C = Current & 0xFFFF;
	INT D = Desired & 0xFFFF;
	const bool Fixed = (ActorFlags4 & bFixedRotationDir) != 0;
	const bool ToDesired = (ActorFlags4 & bRotateToDesired) != 0;
	INT Result = C;
	// Rates near the 32-bit limits (rotation rates come from outside) wrap
	// or are measured in unsigned: only the low 16 bits of the sum count.
	if (Fixed && !ToDesired)
		Result = (INT)((DWORD)C + (DWORD)DeltaRate);
	else if (Fixed)
	{
		// Keeps turning the way the rate points, however far that is.
		if (DeltaRate > 0)
		{
			// Unwraps the target so that it lies ahead: from 65000 to 500 it becomes 66036, a step
			// of 2000 is cut to 1036, and the mask gives 500.
			if (D < C)
				D += FULL_TURN;
			Result = C + std::min(DeltaRate, D - C);
		}
		else
		{
			// The mirror case: from 500 down to 65000 the start counts as 66036, leaving -1036 to
			// go.
			const INT From = C < D ? C + FULL_TURN : C;
			Result = C + std::max(DeltaRate, D - From);
		}
	}
	else if (ToDesired)
	{
		// The shorter way round.
		const INT Speed = DeltaRate < 0 ? (DeltaRate < -MAXINT ? MAXINT : -DeltaRate) : DeltaRate;
		// From 1000 to 64000 the direct way is 63000, over half a turn, so it goes down by at most
		// 2536 through zero.
		if (D < C)
			Result = C - D < HALF_TURN ? C - std::min(Speed, C - D) : C + std::min(Speed, D - C + FULL_TURN);
		else
			Result = D - C < HALF_TURN ? C + std::min(Speed, D - C) : C - std::min(Speed, C - D + FULL_TURN);
	}
	return Result & 0xFFFF;
}

void AActor::PhysRotation(FLOAT DeltaSeconds)
{
	const bool ToDesired = (ActorFlags4 & bRotateToDesired) != 0;
	if (!ToDesired && !(ActorFlags4 & bFixedRotationDir))
		return;
	if (ToDesired && Rotation == DesiredRotation)
		return;
	// Each axis turns on its own. A step that comes out as zero leaves the axis alone, as does a
	// target already reached.
	auto Turn = [&](INT& Component, INT Rate, INT Desired) {
		const INT DeltaRate = FloatToIntTruncate((FLOAT)Rate * DeltaSeconds);
		if (DeltaRate != 0 && (!ToDesired || Desired != Component))
			Component = TurnTowards(Component, Desired, DeltaRate);
	};
	FRotator NewRotation = Rotation;
	Turn(NewRotation.Yaw, RotationRate.Yaw, DesiredRotation.Yaw);
	Turn(NewRotation.Pitch, RotationRate.Pitch, DesiredRotation.Pitch);
	Turn(NewRotation.Roll, RotationRate.Roll, DesiredRotation.Roll);
	// The turn goes through the level as a move of zero length, and Rotation is read again
	// afterwards: the event depends on the rotation the actor really has.
	if (NewRotation != Rotation && OwningLevel)
	{
		FCheckResult Hit;
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
	}
	if (ToDesired && Rotation == DesiredRotation)
		SendEvent(NAME_EndedRotation, nullptr);
}

void AActor::PhysTrailer(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	// A trailer follows its owner only while it has no base of its own.
	if (!Owner || Base || !OwningLevel)
		return;
	const DWORD Flags = ActorFlags2;
	// This draw type takes a position only and keeps its rotation. The pre-pivot offset wins when
	// both flags are set. Mass serves as a distance here: 20 places the trailer 20 units back
	// along the owner's X axis.
	if (DrawType == 1)
	{
		FVector Destination = Owner->Location;
		if (Flags & bTrailerPrePivotOffset)
			Destination = Owner->Location + PrePivot;
		else if (Flags & bTrailerOwnerRotation)
			Destination = Owner->Location - (GlobalMath.UnitCoords / Owner->Rotation).XAxis * Mass;
		OwningLevel->TeleportActor(this, Destination, false, true, false);
		return;
	}
	// The position comes first, then the turn in place: the owner's rotation, the fixed pitch for
	// a still owner, or facing against its velocity.
	OwningLevel->TeleportActor(this, Owner->Location, false, true, false);
	if (Flags & bTrailerKeepRotation)
		return;
	FRotator NewRotation;
	const FVector& V = Owner->Velocity;
	if (Flags & bTrailerOwnerRotation)
		NewRotation = Owner->Rotation;
	else if (fabsf(V.X) < STILL_VELOCITY && fabsf(V.Y) < STILL_VELOCITY && fabsf(V.Z) < STILL_VELOCITY)
		NewRotation = FRotator(STILL_TRAILER_PITCH, 0, 0);
	else
		NewRotation = (-V).ToRotator();
	FCheckResult Hit;
	OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
}
