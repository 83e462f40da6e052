/*
 * Runs assembled script through a temporary struct and frame, and binds engine natives to the
 * numbers such script calls.
 */
#include "tests/engine/ScriptRun.h"
#include "core/script/Script.h"
#include "engine/game_engine/EngineClasses.h"

#include <cstring>

void RunScriptStatements(UObject* Self, UObject* Outer, FScriptAssembler& Code, INT Statements, void* Result, size_t ResultBytes)
{
	UStruct* Holder = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), Outer, FName(), 0);
	Code.Token(Tok::Nothing);
	Code.InstallInto(Holder);
	// One frame serves the whole loop, so each Step continues after the last.
	FFrame Frame(Self, Holder, Holder->Script);
	alignas(16) BYTE Out[64] = {};
	for (INT i = 0; i < Statements; i++)
	{
		// A statement that writes no result leaves zeros, not its predecessor's bytes.
		memset(Out, 0, sizeof(Out));
		Frame.Step(Self, Out);
	}
	if (Result)
		memcpy(Result, Out, ResultBytes < sizeof(Out) ? ResultBytes : sizeof(Out));
}

bool BindEngineNative(INT Number, const TCHAR* Name)
{
	FNativeRow* Row = FindEngineNative(Name);
	if (!Row)
		return false;
	RegisterNative(Number, Row->Routine);
	return true;
}
