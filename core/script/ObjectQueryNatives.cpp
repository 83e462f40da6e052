/*
 * Answers script questions about identity, class ancestry, enumerations and states, and switches
 * an object's probe events on and off. Each native reads its operands in the order the code holds
 * them, ends the parameters and writes a result or changes the context object. Class questions
 * walk the super chain under a shared bound, while Enable and Disable edit the 64-bit ProbeMask of
 * the object's state frame.
 */
#include "core/script/NativeOperands.h"
#include "core/script/ScriptCode.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"

#include <cstring>

// Comparisons of objects and names, and questions about classes,
// enumerations and states.

#define P_FINISH Stack.SkipEndOfParms()
// The context parameter is left unnamed, so natives that need the object they are called on are
// written out in full instead.
#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

namespace
{
	// Super chains are finite; the bound only guards against a broken one.
	constexpr INT MAX_SUPER_CHAIN = 4096;

	// Whether a node of the chain from Node up through its supers is named Name.
	bool ChainHasName(UStruct* Node, FName Name)
	{
		// The walk starts at Node itself, so a class matches its own name; a null Node gives false
		// at once.
		for (INT Guard = 0; Node && Guard < MAX_SUPER_CHAIN; Node = Node->GetSuperStruct(), Guard++)
			if (Node->GetFName() == Name)
				return true;
		return false;
	}
}

NATIVE(EqualEqual_ObjectObject)
{
	UObject* A = Stack.ReadObjectParm();
	UObject* B = Stack.ReadObjectParm();
	P_FINISH;
	return PutBool(Result, A == B);
}

NATIVE(NotEqual_ObjectObject)
{
	UObject* A = Stack.ReadObjectParm();
	UObject* B = Stack.ReadObjectParm();
	P_FINISH;
	return PutBool(Result, A != B);
}

NATIVE(EqualEqual_NameName)
{
	FName A = Stack.ReadNameParm();
	FName B = Stack.ReadNameParm();
	P_FINISH;
	return PutBool(Result, A == B);
}

NATIVE(NotEqual_NameName)
{
	FName A = Stack.ReadNameParm();
	FName B = Stack.ReadNameParm();
	P_FINISH;
	return PutBool(Result, !(A == B));
}

NATIVE(ClassIsChildOf)
{
	UObject* Test = Stack.ReadObjectParm();
	UObject* Parent = Stack.ReadObjectParm();
	P_FINISH;
	// None is a child of nothing, not even of None.
	if (!Test || !Parent)
		return PutBool(Result, false);
	UStruct* Node = (UStruct*)Test;
	// Test is compared before its supers, so a class counts as a child of itself.
	for (INT Guard = 0; Node && Guard < MAX_SUPER_CHAIN; Node = Node->GetSuperStruct(), Guard++)
		if (Node == (UStruct*)Parent)
			return PutBool(Result, true);
	return PutBool(Result, false);
}

DWORD UObject::execIsA(UObject* Context, FFrame& Stack, void* Result)
{
	FName ClassName = Stack.ReadNameParm();
	P_FINISH;
	return PutBool(Result, ChainHasName(Context->GetClass(), ClassName));
}

DWORD UObject::execIsInState(UObject* Context, FFrame& Stack, void* Result)
{
	FName StateName = Stack.ReadNameParm();
	P_FINISH;
	return PutBool(Result, Context->IsInState(StateName));
}

DWORD UObject::execGetStateName(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutName(Result, Context->GetStateName());
}

NATIVE(GetEnum)
{
	UObject* Object = Stack.ReadObjectParm();
	INT Index = Stack.ReadIntParm();
	P_FINISH;
	UEnum* Enum = Cast<UEnum>(Object);
	// With three names, indices 0 to 2 answer a name; 3, -1 or an object that is no enumeration
	// answers the default name.
	if (Enum && Index >= 0 && Index < Enum->Names.Num)
		return PutName(Result, Enum->Names[Index]);
	return PutName(Result, FName());
}

NATIVE(IsUsingOnlineEngine)
{
	P_FINISH;
	return PutBool(Result, !IsOfflineBuild());
}

// States by number, and the probe events an object listens to.

namespace
{
	// The probe events are the names 300 to 363; a number suffix makes a
	// name no probe name.
	constexpr DWORD FIRST_PROBE_NAME = 300;
	constexpr DWORD PROBE_NAME_COUNT = 64;

	inline DWORD NameValue(FName Name) { return (DWORD)Name.GetIndex() | ((DWORD)Name.GetNumber() << 16); }
	// The unsigned subtraction checks both ends at once: 299 wraps to 4294967295 and fails, 363
	// gives 63 and passes. Index 300 with number 1 packs to 65836, gives 65536 and fails.
	inline bool IsProbeName(FName Name) { return NameValue(Name) - FIRST_PROBE_NAME < PROBE_NAME_COUNT; }

	// The name a left-out state or label operand keeps: the value -1.
	FName NotGivenName()
	{
		FName Name;
		const DWORD All = 0xFFFFFFFFu;
		memcpy((void*)&Name, &All, sizeof(All));
		return Name;
	}
}

DWORD UObject::execGotoStateAndLabel(UObject* Context, FFrame& Stack, void*)
{
	// The special default lets GotoStateAndLabel tell an omitted operand from a name that was
	// given.
	FName State = Stack.ReadNameParm(NotGivenName());
	FName Label = Stack.ReadNameParm(NotGivenName());
	P_FINISH;
	// The parameters are ended first, so Stack is already past the call when the state changes.
	Context->GotoStateAndLabel(State, Label);
	return NR_NoValue;
}

DWORD UObject::execIsInStateByNumber(UObject* Context, FFrame& Stack, void* Result)
{
	FName StateName = Stack.ReadNameParm();
	P_FINISH;
	return PutBool(Result, Context->IsInState(StateName));
}

DWORD UObject::execEnable(UObject* Context, FFrame& Stack, void*)
{
	FName ProbeFunc = Stack.ReadNameParm();
	FStateFrame* Frame = Context->StateFrame;
	if (IsProbeName(ProbeFunc) && Frame)
	{
		// Name 302 gives bit 2, value 4. The one is widened before the shift because name 363
		// needs bit 63.
		const QWORD Bit = (QWORD)1 << (NameValue(ProbeFunc) - FIRST_PROBE_NAME);
		UClass* Class = Context->GetClass();
		// An object in no state uses its class as the state node.
		UState* Node = Frame->StateNode ? Frame->StateNode : (UState*)Class;
		const QWORD Implemented = (Class ? Class->ProbeEventMask : 0) | (Node ? Node->ProbeEventMask : 0);
		const QWORD Listened = Node ? Node->IgnoredEventMask : 0;
		// A bit is added only if the class or state implements the event and the node's
		// IgnoredEventMask has that bit set; otherwise the mask stays as it was, without a log
		// line.
		Frame->ProbeMask |= Implemented & Listened & Bit;
	}
	else
	{
		Stack.Logf("Enable: '%s' is not a probe function", ProbeFunc.ToText());
	}
	P_FINISH;
	return NR_NoValue;
}

DWORD UObject::execDisable(UObject* Context, FFrame& Stack, void*)
{
	FName ProbeFunc = Stack.ReadNameParm();
	P_FINISH;
	FStateFrame* Frame = Context->StateFrame;
	// Clearing needs no test of the class or state masks.
	if (IsProbeName(ProbeFunc) && Frame)
		Frame->ProbeMask &= ~((QWORD)1 << (NameValue(ProbeFunc) - FIRST_PROBE_NAME));
	else
		Stack.Logf("Disable: '%s' is not a probe function", ProbeFunc.ToText());
	return NR_NoValue;
}
