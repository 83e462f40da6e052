/*
 * Keeps the tables through which script reaches C++: NativeTable and CastTable lead from a number
 * to a routine, and the name registry holds finders that lead from a name to its row. The registry
 * must be cleared before finders are added, since only a null slot counts as free.
 * FindNativeFunction asks finders in slot order, and the first match wins.
 */
#include "core/script/Script.h"
#include "core/script/ScriptCode.h"
#include "core/object/Class.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/containers/TextParse.h"
#include "platform/MemoryMap.h"

#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FNative NativeTable[NATIVE_TABLE_SIZE];
ENGINE_IMAGE_DATA FNative CastTable[CAST_TABLE_SIZE];
ENGINE_IMAGE_DATA FNative RunBytecode = &UObject::ProcessScript;
ENGINE_IMAGE_DATA bool IntStatementTokensIntact = false;

namespace
{
	ENGINE_IMAGE_DATA bool NativeTableFilled = false;
	ENGINE_IMAGE_DATA bool CastTableFilled = false;

	INT RegisterInTable(FNative* Table, INT Size, bool& Filled, INT Number, FNative Routine)
	{
		// Static initializers of different files run in no fixed order, so whichever registration
		// comes first fills the table. Filling it again would wipe stored routines.
		if (!Filled)
		{
			for (INT i = 0; i < Size; i++)
				Table[i] = &UObject::execUnknownCode;
			Filled = true;
		}
		// A number out of range, such as -1, stores nothing but has still caused the filling
		// above.
		if (Number >= 0 && Number < Size)
			Table[Number] = Routine;
		return 0;
	}

	// Both tables hold the default entry before anything is registered.
	[[maybe_unused]] const INT TablesReady = RegisterNative(-1, nullptr) + RegisterCast(-1, nullptr);
}

INT RegisterNative(INT Number, FNative Routine)
{
	RegisterInTable(NativeTable, NATIVE_TABLE_SIZE, NativeTableFilled, Number, Routine);
	// Checked again after each call, so the flag follows a later replacement of a token.
	IntStatementTokensIntact = IntStatementTokensRegistered();
	return 0;
}

DWORD NativeClassFault(FFrame& Stack, UObject* Object, UClass* Class)
{
	ScriptAbort(Stack, "A native of %s called on %s in %s", Class ? Class->GetName() : "None", UObject::FullNameOf(Object),
		Stack.Node ? Stack.Node->GetFullName() : "None");
	return NR_NoValue;
}

INT RegisterCast(INT Number, FNative Routine)
{
	return RegisterInTable(CastTable, CAST_TABLE_SIZE, CastTableFilled, Number, Routine);
}

// InObject must not be null, as its Class is read here. The frame starts with all 64 probe bits
// set.
FStateFrame::FStateFrame(UObject* InObject)
	: FFrame(InObject, InObject->Class, nullptr, nullptr),
	  Reserved(0),
	  StateNode(InObject->Class),
	  ProbeMask(~(QWORD)0),
	  LatentAction(0)
{
}

FNativeLookup* NativeRegistry()
{
	PlatformMapMemory();
	return (FNativeLookup*)PlatformPtr(SCRATCHPAD_BASE);
}

void ClearNativeRegistry()
{
	memset(NativeRegistry(), 0, NATIVE_REGISTRY_SLOTS * sizeof(FNativeLookup));
}

// Answers false when every slot is taken; a finder added twice takes two slots.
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
	for (INT i = 0; i < NATIVE_REGISTRY_SLOTS; i++)
		if (Slots[i])
			if (FNativeRow* Row = Slots[i](NativeName))
				return Row;
	if (Complain)
		ParseSwitch(GetCommandLineText(), "nobind");
	return nullptr;
}
