#include "engine/actor/MoverLink.h"

namespace
{
	FMoverLink NoMovers;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the mover class.
FMoverLink* MoverLink = &NoMovers;

void SetMoverLink(FMoverLink* Link)
{
	MoverLink = Link ? Link : &NoMovers;
}
