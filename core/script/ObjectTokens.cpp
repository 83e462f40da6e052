// Member access through an object or a class, casts between object types
// and object creation.
#include "core/script/ScriptCode.h"
#include "core/object/CoreClasses.h"

#include <cstring>

namespace
{
	// An object operand stepped on Context. A value that is no object (the
	// code made it up: another type's bytes read as a reference) is
	// reported and taken as None.
	UObject* ObjectOperandOn(UObject* Context, FFrame& Stack)
	{
		alignas(16) BYTE Buffer[32];
		memset(Buffer, 0, sizeof(Buffer));
		UObject* Object;
		if (Stack.Step(Context, Buffer) == NR_Variable && ScriptPropertyAddress)
			memcpy(&Object, ScriptPropertyAddress, sizeof(Object));
		else
			memcpy(&Object, Buffer, sizeof(Object));
		if (Object && !UObject::IsLiveObject(Object))
		{
			Stack.Logf("Accessed a context that is no object");
			Object = nullptr;
		}
		return Object;
	}

	// The member expression behind a None context is passed over.
	void SkipMember(FFrame& Stack, _WORD Skip)
	{
		if (Skip > CodeBytesLeft(Stack))
			ScriptAbort(Stack, "Context skip out of range in %s", Stack.Node ? Stack.Node->GetFullName() : "None");
		else
			Stack.Code += Skip;
		ScriptPropertyAddress = nullptr;
		ScriptPropertyObject = nullptr;
	}
}

DWORD UObject::execContext(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* Object = ObjectOperandOn(Context, Stack);
	_WORD Skip = Stack.ReadWord();
	BYTE Size = Stack.ReadByte();
	if (ScriptAborted)
		return NR_NoTarget;
	if (Object)
		return Stack.Step(Object, Result);
	SkipMember(Stack, Skip);
	if (Size != 4 && Size != 1)
		Stack.Logf("Accessed None with a size of %i", Size);
	ClearNoTargetResult(Result, Size);
	return NR_NoTarget;
}

DWORD UObject::execClassContext(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* Object = ObjectOperandOn(Context, Stack);
	_WORD Skip = Stack.ReadWord();
	BYTE Size = Stack.ReadByte();
	if (ScriptAborted)
		return NR_NoTarget;
	UClass* Class = Object && Object->IsA(UClass::GetClassObject()) ? (UClass*)Object : nullptr;
	if (Class && Class->Defaults)
		return Stack.Step((UObject*)Class->Defaults, Result);
	Stack.Logf("Accessed null class context");
	SkipMember(Stack, Skip);
	if (Size == 4 || Size == 1)
		ClearNoTargetResult(Result, Size);
	return NR_NoTarget;
}

DWORD UObject::execMetaCast(UObject*, FFrame& Stack, void* Result)
{
	UObject* Target = Stack.ReadObject();
	UObject* Object = Stack.ReadObjectParm();
	bool Fits = Object && Object->IsA(UClass::GetClassObject()) && Target && ((UClass*)Object)->IsChildOf((UClass*)Target);
	*(UObject**)Result = Fits ? Object : nullptr;
	return NR_Written;
}

DWORD UObject::execDynamicCast(UObject*, FFrame& Stack, void* Result)
{
	UClass* Target = (UClass*)Stack.ReadObject();
	UObject* Object = Stack.ReadObjectParm();
	*(UObject**)Result = Object && Object->IsA(Target) ? Object : nullptr;
	return NR_Written;
}

DWORD UObject::execNew(UObject*, FFrame& Stack, void* Result)
{
	// Four operands and no end of parameters.
	UObject* Outer = Stack.ReadObjectParm();
	FStringParm Name;
	ReadStringParm(Stack, Name);
	INT Flags = Stack.ReadIntParm();
	UObject* ClassObject = Stack.ReadObjectParm();
	if (ScriptAborted)
		return NR_Written;
	if (!Outer)
		Outer = (UObject*)GetTransientPackage();
	FName NewName = (*Name)[0] ? FName(*Name, FNAME_Add) : FName();
	UClass* Class = ClassObject && ClassObject->IsA(UClass::GetClassObject()) ? (UClass*)ClassObject : nullptr;
	// The object flags that script may set.
	const DWORD ScriptFlags = 0x784085;
	*(UObject**)Result = ConstructObject(Class, Outer, NewName, (DWORD)Flags & ScriptFlags, nullptr, &Stack);
	return NR_Written;
}
