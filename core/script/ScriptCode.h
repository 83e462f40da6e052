#pragma once
#include "core/base/CoreGlobals.h"
#include "core/object/Property.h"
#include "core/script/ScriptTokens.h"
#include "platform/MemoryMap.h"

#include <cstring>

// Shared by the machine's own sources: the checks that keep every read
// inside the code and every value access inside its owner.

// Bytes left in the node's code from Code on (0 when Code is outside it).
inline INT CodeBytesLeft(const FFrame& Stack)
{
	const UStruct* Node = Stack.Node;
	if (!Node || !Node->Script || !Stack.Code)
		return 0;
	uintptr_t Start = (uintptr_t)Node->Script, At = (uintptr_t)Stack.Code;
	if (At < Start || At - Start >= (uintptr_t)Node->ScriptSize)
		return 0;
	return (INT)((uintptr_t)Node->ScriptSize - (At - Start));
}

// Stops the script because the code ran out (Code outside the node's code,
// or fewer bytes left than a token needs).
void ScriptCodeFault(FFrame& Stack);
// Stops the script because its expressions nest too deeply.
void ScriptNestingFault(FFrame& Stack);

// FFrame::Step written out where the machine's own loops call it.
inline DWORD StepInline(UObject* Context, FFrame& Stack, void* Result)
{
	if (ScriptAborted)
	{
		ScriptPropertyAddress = nullptr;
		return NR_NoTarget;
	}
	if (CodeBytesLeft(Stack) <= 0)
	{
		ScriptCodeFault(Stack);
		return NR_NoTarget;
	}
	if (ScriptStepDepth >= MAX_SCRIPT_STEP_DEPTH)
	{
		ScriptNestingFault(Stack);
		return NR_NoTarget;
	}
	BYTE Token = *Stack.Code++;
	ScriptStepDepth++;
	DWORD Bits = NativeTable[Token](Context, Stack, Result);
	ScriptStepDepth--;
	return Bits;
}

// The field is a property (the flag of its class).
inline bool IsPropertyField(const UObject* Field)
{
	return Field && Field->Class && (Field->Class->ClassFlags & CF_IsProperty);
}
inline bool IsStateField(const UObject* Field)
{
	return Field && Field->Class && (Field->Class->ClassFlags & CF_IsState);
}
inline bool IsFunctionField(const UObject* Field)
{
	return Field && Field->Class && (Field->Class->ClassFlags & CF_IsFunction);
}

// The value of Property (all its elements) fits in a block of BlockSize.
inline bool FitsInBlock(const UProperty* Property, INT BlockSize)
{
	return Property->Offset >= 0 && (SQWORD)Property->Offset + (SQWORD)Property->ArrayCount * Property->ElementBytes <= BlockSize;
}

// The data size of an object, by its class.
inline INT ObjectDataSize(const UObject* Object)
{
	return Object->Class ? Object->Class->DataSize : (INT)sizeof(UObject);
}

// A local or instance variable token at Code taken without a step: the
// variable's address, with Code past the token and the variable globals
// set as the token's routine sets them. Null, with nothing moved, when the
// next token is another one or when the step must run to report (a bad
// reference, code that ends, a stopped script, nesting too deep): the step
// then does exactly what it always did.
__attribute__((always_inline)) inline BYTE* TakeVariableOperand(FFrame& Stack, UObject* Context)
{
	constexpr INT TokenBytes = 5; // the token and a 4-byte property address
	if (ScriptAborted || ScriptStepDepth >= MAX_SCRIPT_STEP_DEPTH || CodeBytesLeft(Stack) < TokenBytes)
		return nullptr;
	const BYTE Token = *Stack.Code;
	if (Token > EX_InstanceVariable || NativeTable[Token] != (Token == EX_LocalVariable ? &UObject::execLocalVariable : &UObject::execInstanceVariable))
		return nullptr;
	uint32_t Reference;
	memcpy(&Reference, Stack.Code + 1, 4);
	UProperty* Property = (UProperty*)PlatformPtr(Reference);
	if (!IsPropertyField(Property))
		return nullptr;
	BYTE* Address;
	UObject* Owner;
	if (Token == EX_LocalVariable)
	{
		if (!Stack.LocalData || !FitsInBlock(Property, Stack.Node->DataSize))
			return nullptr;
		Address = Stack.LocalData + Property->Offset;
		if (Stack.OutParmCount && (Property->PropFlags & PF_OutParm))
			for (INT i = 0; i < Stack.OutParmCount; i++)
				if (Stack.OutParms[i].Parm == Property && !Stack.OutParms[i].BoolMask)
					Address = Stack.OutParms[i].Address;
		Owner = nullptr;
	}
	else
	{
		if (!FitsInBlock(Property, ObjectDataSize(Context)))
			return nullptr;
		Address = (BYTE*)Context + Property->Offset;
		Owner = Context;
	}
	Stack.Code += TokenBytes;
	ScriptPropertyAddress = Address;
	ScriptProperty = Property;
	ScriptPropertyObject = Owner;
	return Address;
}

// Operand readers of the machine's own natives: FFrame's readers with the
// variable case written out in place.
inline INT ReadIntOperand(FFrame& Stack)
{
	if (const BYTE* Variable = TakeVariableOperand(Stack, Stack.Object))
	{
		INT V;
		memcpy(&V, Variable, 4);
		return V;
	}
	return Stack.ReadIntParm();
}
inline FLOAT ReadFloatOperand(FFrame& Stack)
{
	if (const BYTE* Variable = TakeVariableOperand(Stack, Stack.Object))
	{
		FLOAT V;
		memcpy(&V, Variable, 4);
		return V;
	}
	return Stack.ReadFloatParm();
}
inline BYTE* ReadVariableOperand(FFrame& Stack)
{
	if (BYTE* Variable = TakeVariableOperand(Stack, Stack.Object))
		return Variable;
	return Stack.ReadVariableParm();
}
// FFrame::SkipEndOfParms written out.
inline void SkipEndOfParmsInline(FFrame& Stack)
{
	if (CodeBytesLeft(Stack) < 1)
		ScriptCodeFault(Stack);
	else
		Stack.Code++;
}

// The bookkeeping of a script entry (a function body, an event, state
// code): the first entry of a run resets the loop count and lifts an old
// stop; when the last one returns, a stop is lifted.
struct FScriptEntry
{
	FScriptEntry();
	~FScriptEntry();
	FScriptEntry(const FScriptEntry&) = delete;
	FScriptEntry& operator=(const FScriptEntry&) = delete;
};

// Reads a string operand's text into Parm by the operand rule.
void ReadStringOperand(UObject* Context, FFrame& Stack, FStringParm& Parm);

// Clears a result buffer for a variable expression that had no target:
// Bytes is the size the code gives. A buffer that is the target of the
// running assignment loses what it owned and becomes zero; DiscardResult is
// left alone.
void ClearNoTargetResult(void* Result, INT Bytes);

// The assignment in progress (execLet, execLetDelegate): its target and
// the target's property, saved and restored around nested assignments.
struct FLetTarget
{
	void* Address;
	UProperty* Property;
};
extern FLetTarget ScriptLetTarget;

// The class of properties for type checks.
bool IsStrProperty(const UProperty* Property);
bool IsBoolProperty(const UProperty* Property);
bool IsArrayProperty(const UProperty* Property);
bool IsStructProperty(const UProperty* Property);
bool IsDelegateProperty(const UProperty* Property);
// The value owns memory (strings, dynamic arrays, structs holding them).
bool ScriptOwnsData(const UProperty* Property);

// Online build: the object hears that one of its replicated variables
// changes.
inline void NoteNetDirty(UObject* Owner, UProperty* Property)
{
	if (Owner && Property && !IsOfflineBuild())
		Owner->MarkNetDirty(Property);
}
