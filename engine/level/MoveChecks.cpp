/*
 * Overlap tests and touch upkeep for moving actors: stale touches are found with IsOverlapping and
 * ended through a shared loop that tolerates handlers changing the list.
 */
#include "engine/level/MoveChecks.h"
#include "engine/actor/Actor.h"
#include "engine/level/Primitive.h"

bool PrimitiveOverlaps(AActor* Actor, AActor* Other, UBOOL bAlternate)
{
	FCheckResult Hit;
	if (Other->Brush && Other->IsVolume())
	{
		UPrimitive* P = Other->GetPrimitive(bAlternate);
		return P && P->PointCheck(Hit, Other, Actor->Location, Actor->GetCylinderExtent(), 0) == 0;
	}
	UPrimitive* P = Actor->GetPrimitive(bAlternate);
	return P && P->PointCheck(Hit, Actor, Other->Location, Other->GetCylinderExtent(), 0) == 0;
}

bool SendEncroachingOn(AActor* Actor, AActor* Other)
{
	struct
	{
		AActor* Other;
		// Starts at 0, so the move is allowed unless a handler sets it.
		UBOOL ReturnValue;
	} Parms = {Other, 0};
	Actor->SendEvent(NAME_EncroachingOn, &Parms);
	return Parms.ReturnValue != 0;
}

void EndTouchesWhere(AActor* Actor, bool (*Ends)(AActor* Actor, AActor* Other), bool bNoNotifySelf)
{
	// The index stays put after an ended touch, because the next entry moves into its slot: ending
	// A in [A, B] leaves B at 0. The count is read anew each pass.
	for (INT i = 0; i < Actor->Touching.Num && !Actor->IsPendingDelete();)
	{
		AActor* Entry = Actor->Touching[i];
		if (!Entry || !Ends(Actor, Entry))
		{
			i++;
			continue;
		}
		AActor::EndTouch(Actor, Entry, bNoNotifySelf);
		// A handler that touched again keeps the entry here: step over it.
		if (i < Actor->Touching.Num && Actor->Touching[i] == Entry)
			i++;
	}
}

void EndStaleTouches(AActor* Actor)
{
	EndTouchesWhere(
		Actor, [](AActor* Self, AActor* Other) { return !Self->IsOverlapping(Other, nullptr); }, false);
}

bool IsCollidingEncroacher(AActor* Actor)
{
	return HasBits(Actor->ActorFlags4, AActor::bCollideActors) && Actor->IsEncroacher();
}
