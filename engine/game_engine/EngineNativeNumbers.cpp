#include "core/script/Script.h"
#include "engine/game_engine/EngineClasses.h"

const FEngineNativeNumber EngineNativeNumbers[] = {
#define ENGINE_NATIVE_NUMBER(Number, Name) {Number, Name},
#include "engine/game_engine/EngineNativeNumbers.inc"
#undef ENGINE_NATIVE_NUMBER
};
static_assert(sizeof(EngineNativeNumbers) / sizeof(EngineNativeNumbers[0]) == EngineNativeNumberCount, "every numbered native counted");

namespace
{
	FNative RoutineOf(const FEngineNativeNumber& Row)
	{
		FNativeRow* Found = FindEngineNative(Row.Name);
		return Found ? Found->Routine : nullptr;
	}
}

void RegisterEngineNativeNumbers()
{
	// A native that is not built yet keeps the default entry: script that
	// calls it by number reports an unknown code.
	for (const FEngineNativeNumber& Row : EngineNativeNumbers)
		if (FNative Routine = RoutineOf(Row))
			RegisterNative(Row.Number, Routine);
}

INT ListUnboundEngineNativeNumbers(TArray<INT>& Unbound)
{
	Unbound.Empty();
	for (const FEngineNativeNumber& Row : EngineNativeNumbers)
		if (!RoutineOf(Row))
			Unbound.AddItem(Row.Number);
	return Unbound.Num;
}
