#pragma once
#include "core/object/Class.h"

// The network classes of the "Engine" package (the online build registers
// them with the engine's): channels, connections, the driver and the
// connections' package maps. Also fills the channel class table and
// installs networking's link for the level and the game engine.
UClass* RegisterNetClasses();
