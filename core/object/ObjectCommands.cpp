// Console lines run as calls of an object's exec functions: the first word
// names the function, the rest of the line gives its parameters as text.
#include "core/object/Property.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectMessages.h"
#include "core/containers/TextParse.h"

#include <cstring>

namespace
{
	constexpr INT COMMAND_WORD_SIZE = 64;
	constexpr INT LOCAL_PARMS_SIZE = 1024;

	// A parameter that the line fills: a parameter, not the return value.
	bool IsLineParameter(UProperty* Property)
	{
		return (Property->PropFlags & (PF_Parm | PF_ReturnParm)) == PF_Parm;
	}
}

UBOOL UObject::ExecScriptCommand(const TCHAR* Cmd, FOutputDevice& Ar, UObject* Executor)
{
	if (!ScriptingEnabled || !Cmd)
		return 0;
	const TCHAR* Line = Cmd;
	TCHAR Word[COMMAND_WORD_SIZE];
	if (!ParseToken(Line, Word, COMMAND_WORD_SIZE, 1))
		return 0;
	// A word that is no name cannot name a function, and is not added.
	FName FunctionName(Word, FNAME_Find);
	if (FunctionName.IsNone())
		return 0;
	UFunction* Function = FindFunctionStrict(FunctionName);
	if (!Function || !(Function->FunctionFlags & FF_Exec))
		return 0;

	// The parameter block: the function's parameter size, and never less
	// than the parameters (the return value included) reach.
	INT Size = Function->ParamsSize;
	for (FFieldIterator It(Function); It; ++It)
		if ((It->PropFlags & PF_Parm) && It->Offset + It->GetSize() > Size)
			Size = It->Offset + It->GetSize();
	Size = (Size + 7) & ~7;
	if (Size < 8)
		Size = 8;
	alignas(16) BYTE Local[LOCAL_PARMS_SIZE];
	BYTE* Parms = Local;
	if (Size > LOCAL_PARMS_SIZE)
	{
		Parms = (BYTE*)GlobalAllocator->Malloc((DWORD)Size, "ExecParms");
		if (!Parms)
			EngineOutOfMemory((QWORD)Size, "ExecParms");
	}
	memset(Parms, 0, (size_t)Size);

	bool Failed = false;
	bool First = true;
	for (FFieldIterator It(Function); It && IsLineParameter(*It); ++It, First = false)
	{
		UProperty* Parm = *It;
		if (First && Executor && Parm->IsA(UObjectProperty::GetClassObject()))
		{
			UClass* Wanted = ((UObjectProperty*)Parm)->ObjectClass;
			if (Wanted && Executor->IsA(Wanted))
			{
				*(UObject**)(Parms + Parm->Offset) = Executor;
				continue;
			}
		}
		SkipBlanksAndComments(Line);
		if (const TCHAR* After = Parm->ImportText(Line, Parms + Parm->Offset, TF_Localized))
		{
			Line = After;
			continue;
		}
		if (Parm->PropFlags & PF_OptionalParm)
			break;
		Ar.Log(*CoreErrorMessage("BadProperty", Function->GetName(), Parm->GetName()));
		Failed = true;
		break;
	}

	if (!Failed)
		CallEvent(Function, Parms);

	// Strings and arrays in the block are released, those of a returned
	// value too.
	for (FFieldIterator It(Function); It && IsLineParameter(*It); ++It)
		It->DestroyValue(Parms + It->Offset);
	if (UProperty* Return = Function->GetReturnProperty())
		Return->DestroyValue(Parms + Return->Offset);

	if (Parms != Local)
		GlobalAllocator->Free(Parms);
	return 1;
}
