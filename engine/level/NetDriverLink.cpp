#include "engine/level/NetDriverLink.h"

namespace
{
	FNetDriverLink NoNetwork;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by networking.
FNetDriverLink* NetDriverLink = &NoNetwork;

void SetNetDriverLink(FNetDriverLink* Link)
{
	NetDriverLink = Link ? Link : &NoNetwork;
}
