#pragma once
#include "core/object/CoreClasses.h"

// The script part of the online game service's script face: on the class
// given (GameServiceRef of "jexBase"), one native function for each native
// of the service's list (engine/game_engine/GameServiceOperations.inc) with its
// parameters in order ("Parm1" ..., int, bool or string) and its return
// value, linked and bound by name. The class's natives must be findable.
// False when a function is left without its native.
bool AddGameServiceScript(UClass* GameServiceRef);
