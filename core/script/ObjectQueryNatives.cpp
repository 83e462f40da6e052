#include "core/script/ScriptCode.h"
#include "core/CoreClasses.h"
#include "core/CoreGlobals.h"

// Comparisons of objects and names, and questions about classes,
// enumerations and states.

#define P_FINISH Stack.SkipEndOfParms()
#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

namespace
{
	inline DWORD PutBool(void* Result, bool V) { *(UBOOL*)Result = V ? 1 : 0; return NR_Written; }
	inline DWORD PutName(void* Result, FName V) { *(FName*)Result = V; return NR_Written; }

	// Super chains are finite; the bound only guards against a broken one.
	constexpr INT MAX_SUPER_CHAIN = 4096;

	// Whether a node of the chain from Node up through its supers is named Name.
	bool ChainHasName(UStruct* Node, FName Name)
	{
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
	if (!Test || !Parent)
		return PutBool(Result, false);
	UStruct* Node = (UStruct*)Test;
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
	return PutBool(Result, Context->StateFrame && ChainHasName(Context->StateFrame->StateNode, StateName));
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
	if (Enum && Index >= 0 && Index < Enum->Names.Num)
		return PutName(Result, Enum->Names[Index]);
	return PutName(Result, FName());
}

NATIVE(IsUsingOnlineEngine)
{
	P_FINISH;
	return PutBool(Result, !IsOfflineBuild());
}
