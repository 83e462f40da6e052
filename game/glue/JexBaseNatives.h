#pragma once
#include "core/script/Script.h"

// The native lookups of the game base package ("jexBase"), one for each of
// its classes with script natives (JexBaseNatives.inc). Each answers the
// row of its class's table whose key ("int" + class + "exec" + function)
// equals the asked text byte for byte, the first such row, or null; a key
// of another class, in another case or of no native is not found. Each
// table lives in its class's file.
#define JEXBASE_LOOKUP(Class) FNativeRow* FindNativeFor##Class(const TCHAR* Key);
#include "game/glue/JexBaseNatives.inc"
#undef JEXBASE_LOOKUP

// The lookups in their slot order: they take the registry's slots right
// after the engine package's.
constexpr INT JexBaseLookupCount = 23;
extern const FNativeLookup JexBaseNativeLookups[JexBaseLookupCount];
