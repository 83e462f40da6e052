#include "game/weapons/CrosshairQueries.h"

namespace
{
	FCrosshairQueries NoGamePlayerController;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the class that answers.
FCrosshairQueries* CrosshairQueries = &NoGamePlayerController;

void SetCrosshairQueries(FCrosshairQueries* Queries)
{
	CrosshairQueries = Queries ? Queries : &NoGamePlayerController;
}
