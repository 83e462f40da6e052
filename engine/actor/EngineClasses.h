#pragma once
#include "core/object/Class.h"
#include "engine/render/MaterialClassCount.h"
#include "engine/render/RenderClassCount.h"

// The native classes of the "Engine" package, in registration order. Each
// registers with its member list (core/object/NativeMembers.h) and, where
// saved games treat it specially, its saved-game rule.
typedef UClass* (*FEngineClassAccessor)();
constexpr INT EngineClassCount = 65 + MaterialClassCount + RenderClassCount;
extern const FEngineClassAccessor EngineClassAccessors[EngineClassCount];

// Registers every native class of the engine library: creates the class
// objects and attaches their member lists. Idempotent.
void RegisterEngineClasses();

// The natives of the engine classes by their registered names ("int",
// class, "exec", function), or null.
struct FNativeRow;
FNativeRow* FindEngineNative(const TCHAR* Name);
// The rows of the actor's placement, collision, drawing and lifetime
// natives, and of its colour, profiling and debug natives.
FNativeRow* FindActorPlacementNative(const TCHAR* Name);
FNativeRow* FindActorSmallNative(const TCHAR* Name);
// The name rows of the actor's trace, relative placement and bounds natives.
FNativeRow* FindActorTraceNative(const TCHAR* Name);
// The iterator natives of the actor and the zone alone.
FNativeRow* FindActorIteratorNative(const TCHAR* Name);
