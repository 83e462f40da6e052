#include "engine/game_engine/ClientLink.h"

namespace
{
	FClientLink NoClient;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the client that owns it.
FClientLink* ClientLink = &NoClient;

void SetClientLink(FClientLink* Link)
{
	ClientLink = Link ? Link : &NoClient;
}
