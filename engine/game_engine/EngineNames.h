#pragma once
#include "core/containers/Name.h"

// The engine's script names: one global per event or function that native
// code finds through an object's class by name. They hold nothing until
// RegisterEngineNames has run (the engine's init).
#define ENGINE_NAME(Text) extern FName ENGINE_##Text;
#include "engine/game_engine/EngineNames.inc"
#undef ENGINE_NAME

constexpr INT EngineNameCount = 306;

// The text of each engine name, in registration order.
extern const TCHAR* const EngineNameTexts[EngineNameCount];
// The global of each engine name, in the same order.
extern FName* const EngineNameGlobals[EngineNameCount];

// Finds or adds every engine name with the native mark and stores it in its
// global, in list order. Registering again gives the same names.
void RegisterEngineNames();
