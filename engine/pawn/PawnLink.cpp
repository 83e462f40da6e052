#include "engine/pawn/PawnLink.h"

namespace
{
	FPawnLink NoPawnClasses;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the classes that own it.
FPawnLink* PawnLink = &NoPawnClasses;

void SetPawnLink(FPawnLink* Link)
{
	PawnLink = Link ? Link : &NoPawnClasses;
}

bool HasDefaultPawnLink()
{
	return PawnLink == &NoPawnClasses;
}
