#pragma once
#include "core/base/Types.h"

// The flags and counts the game engine's console commands keep
// (UGameEngine::Exec, engine/game_engine/GameEngineCommands.cpp).

// Set by the front end's pages when the player loads the last checkpoint
// from a menu, cleared by the others.
extern INT ReloadFromMenu;
// Checkpoint loads made from a menu since the last checkpoint save;
// "GETHEALRECOVER" answers whether there were three or more.
extern INT HealRecoverCount;
// The value "SoundFade" stores and "IsSoundFade" writes.
extern INT SoundFadeValue;
// Set while "CANCEL" runs, so that it does not run inside itself.
extern INT CancelInProgress;
