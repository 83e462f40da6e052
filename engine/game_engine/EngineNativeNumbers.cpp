#include "core/script/Script.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "platform/ImageSection.h"

#include <array>
#include <utility>

const FEngineNativeNumber EngineNativeNumbers[] = {
#define ENGINE_NATIVE_NUMBER(Number, Class, Name) {Number, Name, &Class::GetClassObject},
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

	// The routine of each row, found by its name; its slot holds the row's
	// ClassCheckedNative, which runs it only on objects of its class.
	ENGINE_IMAGE_DATA FNative EngineNativeRoutines[EngineNativeNumberCount];

	template<INT R> DWORD ClassCheckedNative(UObject* Context, FFrame& Stack, void* Result)
	{
		UClass* Required = EngineNativeNumbers[R].Class();
		if (!Context || !Context->IsA(Required)) [[unlikely]]
			return NativeClassFault(Stack, Context, Required);
		return EngineNativeRoutines[R](Context, Stack, Result);
	}

	template<INT... R> constexpr std::array<FNative, sizeof...(R)> MakeClassChecked(std::integer_sequence<INT, R...>)
	{
		return {&ClassCheckedNative<R>...};
	}
	constexpr std::array<FNative, EngineNativeNumberCount> ClassCheckedNatives =
		MakeClassChecked(std::make_integer_sequence<INT, EngineNativeNumberCount>());
}

FNative EngineNativeRoutine(INT Number)
{
	for (INT i = 0; i < EngineNativeNumberCount; i++)
		if (EngineNativeNumbers[i].Number == Number && NativeTable[Number] == ClassCheckedNatives[i])
			return EngineNativeRoutines[i];
	return nullptr;
}

void RegisterEngineNativeNumbers()
{
	// A native that is not built yet keeps the default entry: script that
	// calls it by number reports an unknown code.
	for (INT i = 0; i < EngineNativeNumberCount; i++)
		if (FNative Routine = RoutineOf(EngineNativeNumbers[i]))
		{
			EngineNativeRoutines[i] = Routine;
			RegisterNative(EngineNativeNumbers[i].Number, ClassCheckedNatives[i]);
		}
}

INT ListUnboundEngineNativeNumbers(TArray<INT>& Unbound)
{
	Unbound.Empty();
	for (const FEngineNativeNumber& Row : EngineNativeNumbers)
		if (!RoutineOf(Row))
			Unbound.AddItem(Row.Number);
	return Unbound.Num;
}
