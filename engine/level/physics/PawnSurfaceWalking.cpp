#include "engine/pawn/Pawn.h"

// Walking on walls and ceilings comes next; until then such a pawn stands
// still.
void APawn::PhysSpider(FLOAT DeltaTime, INT Iterations)
{
	(void)DeltaTime;
	(void)Iterations;
}
