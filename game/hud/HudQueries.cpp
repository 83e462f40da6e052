#include "game/hud/HudQueries.h"

namespace
{
	FHudPlayerQueries NoGamePlayerControllers;
	FInWorldIconQueries NoInWorldIcons;
}

// Kept out of the memory image: they point at code (through the objects'
// virtual tables) and are installed again by the classes that answer.
FHudPlayerQueries* HudPlayerQueries = &NoGamePlayerControllers;
FInWorldIconQueries* InWorldIconQueries = &NoInWorldIcons;

void SetHudPlayerQueries(FHudPlayerQueries* Queries)
{
	HudPlayerQueries = Queries ? Queries : &NoGamePlayerControllers;
}

void SetInWorldIconQueries(FInWorldIconQueries* Queries)
{
	InWorldIconQueries = Queries ? Queries : &NoInWorldIcons;
}
