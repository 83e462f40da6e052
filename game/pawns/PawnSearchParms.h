#pragma once
#include "core/script/NativeOperands.h"

#include <cstring>

class APawn;

// The pawn searches' natives take the found pawn in an out parameter, last:
// the caller's variable (when it gave one) is read first, so that a search
// that leaves the pawn as it was writes the same value back.
struct FOutPawnParm
{
	BYTE* Variable;
	APawn* Value = nullptr;
	explicit FOutPawnParm(FFrame& Stack) : Variable(ReadOutVariable(Stack, (INT)sizeof(APawn*)))
	{
		if (Variable)
			memcpy(&Value, Variable, sizeof(Value));
	}
	void Store() const
	{
		if (Variable)
			memcpy(Variable, &Value, sizeof(Value));
	}
};

// Reads the out pawn and the end of the parameters, runs Search(Start, P)
// and writes the pawn and the next index (the native's int result).
template<class FSearch> DWORD RunPawnSearchNative(FFrame& Stack, void* Result, INT Start, FSearch&& Search)
{
	FOutPawnParm P(Stack);
	Stack.SkipEndOfParms();
	const INT Next = Search(Start, P.Value);
	P.Store();
	return PutInt(Result, Next);
}
