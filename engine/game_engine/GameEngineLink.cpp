#include "engine/game_engine/GameEngineLink.h"

namespace
{
	FGameEngineLink NoGameEngine;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by whoever owns the engine.
FGameEngineLink* GameEngineLink = &NoGameEngine;

void SetGameEngineLink(FGameEngineLink* Link)
{
	GameEngineLink = Link ? Link : &NoGameEngine;
}

bool GameEngineLinkInstalled()
{
	return GameEngineLink != &NoGameEngine;
}
