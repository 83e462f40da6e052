#include "core/script/NativeOperands.h"
#include "core/script/ScriptCode.h"
#include "core/object/ObjectLoading.h"

// Finding, loading and deleting objects from script, and the game's
// begin flag.

#define P_FINISH Stack.SkipEndOfParms()
#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

NATIVE(DynamicLoadObject)
{
	FStringParm ObjectName;
	ReadStringParm(Stack, ObjectName);
	UClass* ObjectClass = (UClass*)Stack.ReadObjectParm();
	UBOOL MayFail = Stack.ReadBoolParm();
	P_FINISH;
	return PutObject(Result, UObject::DynamicLoadObject(*ObjectName, ObjectClass, MayFail));
}

NATIVE(FindObject)
{
	FStringParm ObjectName;
	ReadStringParm(Stack, ObjectName);
	UClass* ObjectClass = (UClass*)Stack.ReadObjectParm();
	P_FINISH;
	// No outer: a dotted path names its package, a bare name only finds a
	// top-level object.
	return PutObject(Result, UObject::FindObjectByName(ObjectClass, nullptr, *ObjectName, 0));
}

NATIVE(delete)
{
	(void)Result;
	UObject* Object = Stack.ReadObjectParm();
	P_FINISH;
	UObject::DeleteObject(Object);
	return NR_NoValue;
}

NATIVE(SetGameBegin)
{
	(void)Result;
	GGameBegun = Stack.ReadBoolParm();
	P_FINISH;
	return NR_NoValue;
}

NATIVE(StaticBreakTesselScript)
{
	(void)Result;
	Stack.Step(Stack.Object, DiscardResult);
	Stack.Step(Stack.Object, DiscardResult);
	P_FINISH;
	return NR_NoValue;
}
