#include "game/pawns/PawnQueries.h"

namespace
{
	FPawnQueries NoGameClasses;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the classes that answer.
FPawnQueries* PawnQueries = &NoGameClasses;

void SetPawnQueries(FPawnQueries* Queries)
{
	PawnQueries = Queries ? Queries : &NoGameClasses;
}
