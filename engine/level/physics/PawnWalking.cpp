#include "engine/pawn/Pawn.h"

// Walking comes next; until then a walking pawn stands still.
void APawn::PhysWalking(FLOAT DeltaTime, INT Iterations)
{
	(void)DeltaTime;
	(void)Iterations;
}
