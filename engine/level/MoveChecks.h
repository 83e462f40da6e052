#pragma once
#include "core/base/Types.h"

class AActor;

// What moving and encroaching actors share.

// Whether Actor, where it is now, overlaps Other by one primitive's point
// check (alternate primitives with bAlternate): a volume with a brush
// checks Actor's box, otherwise Actor's primitive checks Other's box. An
// actor without a primitive overlaps nothing.
bool PrimitiveOverlaps(AActor* Actor, AActor* Other, UBOOL bAlternate);
// Sends "EncroachingOn"(Other) to Actor; true when it refuses the move.
bool SendEncroachingOn(AActor* Actor, AActor* Other);
// Ends Actor's touches of the actors it no longer overlaps.
void EndStaleTouches(AActor* Actor);
// Ends each of Actor's touches for which Ends(Actor, Other) holds (null
// entries are passed over), stepping over an entry that a handler touched
// again; stops once Actor is destroyed.
void EndTouchesWhere(AActor* Actor, bool (*Ends)(AActor* Actor, AActor* Other), bool bNoNotifySelf);
// Whether the actor is an encroacher that collides with actors.
bool IsCollidingEncroacher(AActor* Actor);
