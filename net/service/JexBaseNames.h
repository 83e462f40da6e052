#pragma once
#include "core/containers/Name.h"

// The script event and function names of the game base package
// ("jexBase") that its native code raises, calls or looks up by name:
// JEXBASE_<Name> for each name of JexBaseNames.inc.
#define JEXBASE_NAME(Text) extern FName JEXBASE_##Text;
#include "net/service/JexBaseNames.inc"
#undef JEXBASE_NAME

constexpr INT JexBaseNameCount = 94;
extern const TCHAR* const JexBaseNameTexts[JexBaseNameCount];

// Registers the names in the name table, each marked native, and stores
// them in their globals; once per name table (a later table, after the
// core starts again, gets them again), later calls return at once. Every
// native and native event call of the package calls it first.
void RegisterJexBaseNames();
