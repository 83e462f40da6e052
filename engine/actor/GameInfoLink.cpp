#include "engine/actor/GameInfoLink.h"

namespace
{
	FGameInfoLink NoGameRules;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the game rules.
FGameInfoLink* GameInfoLink = &NoGameRules;

void SetGameInfoLink(FGameInfoLink* Link)
{
	GameInfoLink = Link ? Link : &NoGameRules;
}
