#include "engine/pawn/Pawn.h"

// Flying and swimming come next; until then such a pawn hangs still.
void APawn::PhysFlying(FLOAT DeltaTime)
{
	(void)DeltaTime;
}

void APawn::PhysSwimming(FLOAT DeltaTime, INT Iterations)
{
	(void)DeltaTime;
	(void)Iterations;
}
