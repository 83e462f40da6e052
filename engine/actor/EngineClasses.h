#pragma once
#include "core/object/Class.h"

// The native classes of the "Engine" package, in registration order. Each
// registers with its member list (core/object/NativeMembers.h) and, where
// saved games treat it specially, its saved-game rule.
typedef UClass* (*FEngineClassAccessor)();
constexpr INT EngineClassCount = 11;
extern const FEngineClassAccessor EngineClassAccessors[EngineClassCount];

// Registers every native class of the engine library: creates the class
// objects and attaches their member lists. Idempotent.
void RegisterEngineClasses();
