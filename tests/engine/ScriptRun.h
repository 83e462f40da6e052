#pragma once
// Running a few assembled script statements on an object, as the tests of
// script natives do.
#include "core/object/CoreClasses.h"
#include "devkit/script/ScriptBuilder.h"

#include <cstddef>

// Closes Code with a Nothing token, installs it in a new struct in Outer
// and runs Statements statements of it on Self, each into fresh result
// bytes; the last statement's first ResultBytes (at most 64) go to Result.
void RunScriptStatements(UObject* Self, UObject* Outer, FScriptAssembler& Code, INT Statements = 1, void* Result = nullptr,
	size_t ResultBytes = 0);

// Registers the engine native registered under Name (FindEngineNative) in
// the native table under a test Number; false when no native has that name.
bool BindEngineNative(INT Number, const TCHAR* Name);
