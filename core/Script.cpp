/*
 * Runs script functions and binds native routines to them by number or by name. ScriptStep takes a
 * byte from the frame's code and calls the NativeTable entry it names; that routine reads its own
 * operands by stepping the same frame further. Names are resolved through lookup routines in the
 * scratchpad registry. Operand results come back as result bits, with the value in the buffer or
 * in the shared Script globals, which the next step may overwrite.
 */
#include "core/Script.h"
#include "core/Class.h"
#include "core/CoreClasses.h"
#include "core/CoreGlobals.h"
#include "core/FatalError.h"
#include "core/TextParse.h"
#include "platform/MemoryMap.h"

#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FNative NativeTable[NATIVE_TABLE_SIZE];
ENGINE_IMAGE_DATA BYTE*      ScriptPropertyAddress = nullptr;
ENGINE_IMAGE_DATA UProperty* ScriptProperty = nullptr;
ENGINE_IMAGE_DATA UObject*   ScriptPropertyObject = nullptr;
ENGINE_IMAGE_DATA const TCHAR* ScriptResultText = nullptr;

namespace
{
	ENGINE_IMAGE_DATA bool NativeTableFilled = false;

	DWORD RunNoBytecode(UObject*, FFrame&, void*)
	{
		return NR_NotRun;
	}
}

ENGINE_IMAGE_DATA FNative RunBytecode = &RunNoBytecode;

DWORD execUnknownCode(UObject*, FFrame& Stack, void*)
{
	// ScriptStep has already moved Code past the token, so the token lies one byte back.
	BYTE Token = Stack.Code ? Stack.Code[-1] : 0;
	Stack.Logf("Unknown code token %02X", Token);
	return NR_NoValue;
}

INT RegisterNative(INT Number, FNative Routine)
{
	// Filling happens before the first store, so it can't wipe a registered routine; until then
	// the entries are null and ScriptStep must not run.
	if (!NativeTableFilled)
	{
		for (FNative& Entry : NativeTable)
			Entry = &execUnknownCode;
		NativeTableFilled = true;
	}
	if (Number >= 0 && Number < NATIVE_TABLE_SIZE)
		NativeTable[Number] = Routine;
	return 0;
}

FStateFrame::FStateFrame(UObject* InObject)
	: FFrame(InObject, InObject->Class, nullptr, nullptr), Reserved(0), StateNode(InObject->Class),
	  ProbeMask(~(QWORD)0), LatentAction(0)
{
}

FNativeLookup* NativeRegistry()
{
	PlatformMapMemory();
	return (FNativeLookup*)PlatformPtr(SCRATCHPAD_BASE);
}

void ClearNativeRegistry()
{
	// A null slot counts as free, so zeroing the registry drops every lookup.
	memset(NativeRegistry(), 0, NATIVE_REGISTRY_SLOTS * sizeof(FNativeLookup));
}

bool AddNativeLookup(FNativeLookup Lookup)
{
	FNativeLookup* Slots = NativeRegistry();
	for (INT i = 0; i < NATIVE_REGISTRY_SLOTS; i++)
	{
		if (!Slots[i])
		{
			Slots[i] = Lookup;
			return true;
		}
	}
	return false;
}

FNativeRow* FindNativeRow(FNativeRow* Rows, const TCHAR* Name)
{
	for (FNativeRow* Row = Rows; Row->Name; Row++)
		if (strcmp(Row->Name, Name) == 0)
			return Row;
	return nullptr;
}

FNativeRow* UObject::FindNativeFunction(const TCHAR* NativeName, UBOOL Complain)
{
	FNativeLookup* Slots = NativeRegistry();
	// The first lookup that knows the name wins, so an earlier registration hides a later one.
	for (INT i = 0; i < NATIVE_REGISTRY_SLOTS; i++)
		if (Slots[i])
			if (FNativeRow* Row = Slots[i](NativeName))
				return Row;
	if (Complain)
		ParseSwitch(GetCommandLineText(), "nobind");
	return nullptr;
}

void CallFunctionWithParms(UObject* Object, UFunction* Function, void* Parms, void* Result)
{
	if (!Function->NativeEntry)
	{
		if (Function->FunctionFlags & FF_Native)
			FatalErrorf("Native function %s was never bound", Function->GetFullName());
		// The runner is stored in the function for good, so RunBytecode must be installed before a
		// function's first call.
		Function->NativeEntry = RunBytecode;
	}
	FFrame Stack(Object, Function, nullptr, (BYTE*)Parms);
	// Without a Result, a native writes into the parameter block at ReturnValueOffset, or at its
	// start when the offset is 0xFFFF. Bytecode gets Result unchanged, even null.
	if (Function->FunctionFlags & FF_Native)
	{
		// Natives read their parameters from a frame over the block.
		Function->NativeEntry(Object, Stack, Result ? Result : (BYTE*)Parms + (Function->ReturnValueOffset != 0xFFFF ? Function->ReturnValueOffset : 0));
	}
	else
	{
		Function->NativeEntry(Object, Stack, Result);
	}
}

DWORD ScriptStep(UObject* Context, FFrame& Stack, void* Result)
{
	// One byte reaches only entries 0 to 255 of the table.
	BYTE Token = *Stack.Code++;
	return NativeTable[Token](Context, Stack, Result);
}

void ReadStringParm(FFrame& Stack, FString& Out)
{
	alignas(16) BYTE Buffer[sizeof(FString)];
	memset(Buffer, 0, sizeof(Buffer));
	FString* Value = (FString*)Buffer;
	DWORD Bits = ScriptStep(Stack.Object, Stack, Value);
	if (Bits == NR_Variable && ScriptPropertyAddress)
	{
		Out = **(FString*)ScriptPropertyAddress;
	}
	else if (Bits == NR_Text)
	{
		const TCHAR* Text = ScriptResultText;
		// Cleared once taken, so a later operand can't pick up this text again.
		ScriptResultText = nullptr;
		Out = Text ? Text : "";
	}
	else if (Bits == NR_Written)
	{
		Out = **Value;
	}
	else
	{
		Out = "";
	}
	// The string lives in a raw buffer, so its destructor must be called by hand, whichever branch
	// ran.
	Value->~FString();
}
