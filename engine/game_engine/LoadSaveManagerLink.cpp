#include "engine/game_engine/LoadSaveManagerLink.h"

namespace
{
	FLoadSaveManagerLink NoLoadSaveManager;
}

// Kept out of the memory image: it points at code and is installed again
// when the front end registers.
FLoadSaveManagerLink* LoadSaveManagerLink = &NoLoadSaveManager;

void SetLoadSaveManagerLink(FLoadSaveManagerLink* Link)
{
	LoadSaveManagerLink = Link ? Link : &NoLoadSaveManager;
}
