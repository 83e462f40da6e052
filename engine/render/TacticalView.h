#pragma once
#include "core/base/Types.h"

// Non-zero while the game's tactical view is up: the game's tactical camera
// sets and clears it. While it is set the player's view keeps the scene's
// default distance limit instead of the level's, and the HUD's screen
// effects leave their passes out. It is not the viewport's tactical-view
// value (FClientLink::GetViewportTacticalView), which the level and terrain
// drawing read; neither replaces the other.
extern INT GOracleDesaturateActive;
