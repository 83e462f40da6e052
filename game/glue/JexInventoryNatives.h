#pragma once
#include "core/script/Script.h"

// The native lookups of the inventory package ("jexInventory"), one for
// each of its classes with script natives (JexInventoryNatives.inc), with
// the same rules as the game base package's (game/glue/JexBaseNatives.h):
// the first row whose key equals the asked text byte for byte, or null.
// Each class defines its lookup beside its table.
#define JEXINVENTORY_LOOKUP(Class) FNativeRow* FindNativeFor##Class(const TCHAR* Key);
#include "game/glue/JexInventoryNatives.inc"
#undef JEXINVENTORY_LOOKUP

// The lookups in their slot order: after those of the AI package.
constexpr INT JexInventoryLookupCount = 8;
extern const FNativeLookup JexInventoryNativeLookups[JexInventoryLookupCount];
