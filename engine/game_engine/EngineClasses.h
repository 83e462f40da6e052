#pragma once
#include "core/object/Class.h"
#include "engine/render/MaterialClassCount.h"
#include "engine/render/RenderClassCount.h"

// The native classes of the "Engine" package, in registration order. Each
// registers with its member list (core/object/NativeMembers.h) and, where
// saved games treat it specially, its saved-game rule.
typedef UClass* (*FEngineClassAccessor)();
constexpr INT EngineClassCount = 184 + MaterialClassCount + RenderClassCount;
extern const FEngineClassAccessor EngineClassAccessors[EngineClassCount];

// Registers every native class of the engine library: creates the class
// objects, attaches their member lists, registers the numbered natives and
// installs the engine's links. Idempotent.
void RegisterEngineClasses();
// The links by which lower layers reach the engine's pawn, canvas, mesh
// and particle material classes; they point at code, so a memory image
// does not carry them.
void InstallEngineLinks();

// The natives of the engine classes by their registered names ("int",
// class, "exec", function), or null.
struct FNativeRow;
FNativeRow* FindEngineNative(const TCHAR* Name);

// The natives that compiled script calls by a fixed number: the number and
// the registered name of each (EngineNativeNumbers.inc).
struct FEngineNativeNumber
{
	INT Number;
	const TCHAR* Name;
	UClass* (*Class)(); // the class whose objects it runs on
};
constexpr INT EngineNativeNumberCount = 82;
extern const FEngineNativeNumber EngineNativeNumbers[EngineNativeNumberCount];

// Puts each numbered native into its native-table slot, found by its name
// through FindEngineNative and run only on objects of its class; a native
// not built yet leaves its slot with the default entry. No other code
// registers these numbers.
void RegisterEngineNativeNumbers();
// The routine the slot of a numbered native runs (on objects of its
// class), or null when the slot holds none.
FNative EngineNativeRoutine(INT Number);
// The numbers whose natives FindEngineNative does not know yet, in table
// order; answers their count.
INT ListUnboundEngineNativeNumbers(TArray<INT>& Unbound);
