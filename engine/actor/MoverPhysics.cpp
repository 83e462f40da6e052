// The physics step of movers, whose key moves come with the mover class.
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/MoverLink.h"
#include "engine/level/physics/PhysicsMath.h"

namespace
{
	// A mover that turns only while seen stops turning this long after it
	// was last drawn.
	constexpr FLOAT UNSEEN_TURN_SECONDS = 2.f;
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
		MoverLink->InterpolateKeys(this, DeltaSeconds);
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
