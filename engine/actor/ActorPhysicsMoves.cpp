/*
 * Moves the actor by Delta at its present rotation, answering 0 without a level.
 */
#include "engine/actor/Actor.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"

INT AActor::MoveSmooth(FVector Delta)
{
	if (!OwningLevel)
		return 0;
	FCheckResult Hit;
	return OwningLevel->MoveActor(this, Delta, Rotation, Hit) ? 1 : 0;
}
