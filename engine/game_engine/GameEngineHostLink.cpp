#include "engine/game_engine/GameEngineHostLink.h"

namespace
{
	FGameEngineHostLink NoGameEngineHost;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the launcher.
FGameEngineHostLink* GameEngineHostLink = &NoGameEngineHost;

void SetGameEngineHostLink(FGameEngineHostLink* Link)
{
	GameEngineHostLink = Link ? Link : &NoGameEngineHost;
}
