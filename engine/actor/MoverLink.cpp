#include "engine/actor/MoverLink.h"
#include "engine/actor/Mover.h"

namespace
{
	FMoverClassLink MoverClassLink;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table); a test may install a link of its own.
FMoverLink* MoverLink = &MoverClassLink;

void SetMoverLink(FMoverLink* Link)
{
	MoverLink = Link ? Link : &MoverClassLink;
}
