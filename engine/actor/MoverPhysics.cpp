// The physics step of movers and their key interpolation; the mover's
// keys are read through the mover link.
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/MoverLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"

namespace
{
	// A mover that turns only while seen stops turning this long after it
	// was last drawn.
	constexpr FLOAT UNSEEN_TURN_SECONDS = 2.f;
	// A key move's step tries again with what is left of the step after
	// passing its key; a move that keeps failing stops trying after this
	// many tries.
	constexpr INT MAX_KEY_MOVE_TRIES = 8;

	// Start + (Target - Start) x Alpha, each component truncated.
	INT Blend(INT Start, INT Target, FLOAT Alpha)
	{
		const FLOAT Value = (FLOAT)Start + ((FLOAT)Target - (FLOAT)Start) * Alpha;
		return FloatToIntTruncate(Value);
	}
}

void AActor::MovingBrickPhysics(FLOAT DeltaSeconds)
{
	FMoverKeyMove Move;
	if (!OwningLevel || !MoverLink->GetKeyMove(this, Move) || !Move.KeyOffsets || !Move.KeyRotations)
		return;
	const FVector OldLocation = Location;
	// The key index stays on the last of the keys; the step moves toward
	// the key it started with.
	const INT Key = Move.CurrentKey < MoverKeyCount ? Move.CurrentKey : MoverKeyCount - 1;
	FLOAT Remaining = DeltaSeconds;
	INT Tries = MAX_KEY_MOVE_TRIES;
	for (bool First = true; (ActorFlags5 & bInterpolatingMove) && Remaining > 0.f && Tries-- > 0; First = false)
	{
		// The move's fields are read afresh at each try: the end event
		// before it may have started the next move.
		if (!First && (!MoverLink->GetKeyMove(this, Move) || !Move.KeyOffsets || !Move.KeyRotations))
			break;
		const FVector Target = Move.OriginLocation + Move.KeyOffsets[Key];
		const FRotator TargetRotation = Move.OriginRotation + Move.KeyRotations[Key];
		FLOAT Alpha = Move.MoveAlpha + Remaining * Move.MoveRate;
		if (Alpha > 1.f)
		{
			// A move that makes no headway (no rate) has nothing to hand on.
			const FLOAT Gained = Alpha - Move.MoveAlpha;
			Remaining = Gained > 0.f ? Remaining * (Alpha - 1.f) / Gained : 0.f;
			Alpha = 1.f;
		}
		else
		{
			Remaining = 0.f;
		}
		const FLOAT Render = Move.GlideMode == 1 ? 3.f * Alpha * Alpha - 2.f * Alpha * Alpha * Alpha : Alpha;
		const FVector Goal = Move.MoveStartLocation + (Target - Move.MoveStartLocation) * Render;
		const FRotator GoalRotation(Blend(Move.MoveStartRotation.Pitch, TargetRotation.Pitch, Render),
			Blend(Move.MoveStartRotation.Yaw, TargetRotation.Yaw, Render), Blend(Move.MoveStartRotation.Roll, TargetRotation.Roll, Render));
		FCheckResult Hit;
		if (!OwningLevel->MoveActor(this, Goal - Location, GoalRotation, Hit))
			continue;
		MoverLink->SetMoveAlpha(this, Alpha);
		if (Alpha == 1.f)
		{
			ActorFlags5 &= ~bInterpolatingMove;
			SendObjectEvent(FName("InterpolateEnd"), nullptr);
		}
	}
	// The step's velocity; a step of no time has none.
	Velocity = DeltaSeconds > 0.f ? (Location - OldLocation) / DeltaSeconds : FVector(0.f, 0.f, 0.f);
}

void AActor::PerformMoverPhysics(FLOAT DeltaSeconds)
{
	switch (Physics)
	{
	case PM_Falling:
		PhysFalling(DeltaSeconds, 0);
		break;
	case PM_Projectile:
		PhysProjectile(DeltaSeconds, 0);
		break;
	case PM_MovingBrush:
		MovingBrickPhysics(DeltaSeconds);
		break;
	case PM_Trailer:
		PhysTrailer(DeltaSeconds);
		break;
	default:
		break;
	}
	// The step's events may have destroyed the mover: it turns no more and
	// passes no touch on.
	if (ActorFlags2 & bDeleted)
		return;
	if ((ActorFlags3 & bDirtyWhileMoving) && Physics != PM_None && Physics != PM_Rotating && Physics != PM_MovingBrush)
		SetNetDirty();
	if (HasRotationRate(RotationRate) && !(ActorFlags4 & bInterpolating))
	{
		const bool Seen = Level && Level->TimeSeconds - LastRenderedTime < UNSEEN_TURN_SECONDS;
		if (Physics != PM_Rotating || !MoverLink->RotatesOnlyWhenSeen(this) || Seen)
			PhysRotation(DeltaSeconds);
	}
	DeliverPendingTouch();
}
