#pragma once
#include "core/base/Types.h"

class APlayerController;
class ULevel;

// The game's part of the state report: "; mission <kind> <index> <map>
// difficulty <d>, controller <class>, pawn <class>" from the mission list
// and the local player, then for each record of the level's mission
// manager ", objective <name> <value>", then "; aim <name>" (the local
// player's aim target, or "none"). Appended to Out (OutSize characters
// with the terminator); nothing without a mission list.
void DescribeMission(ULevel* Level, APlayerController* Player, TCHAR* Out, INT OutSize);
