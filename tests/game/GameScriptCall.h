#pragma once
// Test support: one script statement that calls a function, run as the
// script machine runs it, for the game's natives called as script calls
// them.
#include "core/object/CoreClasses.h"
#include "devkit/script/ScriptBuilder.h"

#include <cstring>

// The result buffer of a call, whole.
struct FScriptCallResult
{
	alignas(16) BYTE Bytes[32];
};

// Installs Code (a call expression, then an empty statement) as Holder's
// code and steps it once on Self with Locals (Holder's data, or none):
// the result's first bytes as T. End, when given, receives where the code
// stands after the call, so that a test sees the operands it read; the
// result buffer starts filled with Fill, so that a test sees what a call
// wrote.
template<class T>
T RunScriptCall(UObject* Self, UStruct* Holder, FScriptAssembler& Code, BYTE* Locals = nullptr, const BYTE** End = nullptr, BYTE Fill = 0)
{
	Code.Token(Tok::Nothing);
	Code.InstallInto(Holder);
	FFrame Frame(Self, Holder, Holder->Script, Locals);
	FScriptCallResult Result;
	memset(Result.Bytes, Fill, sizeof(Result.Bytes));
	Frame.Step(Self, Result.Bytes);
	if (End)
		*End = Frame.Code;
	T Value;
	memcpy(&Value, Result.Bytes, sizeof(T));
	return Value;
}

// The same with an empty holder and no locals.
template<class T> T RunScriptCall(UObject* Self, FScriptAssembler& Code)
{
	UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "ScriptCall");
	LinkStruct(Holder);
	return RunScriptCall<T>(Self, Holder, Code);
}
