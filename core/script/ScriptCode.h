#pragma once
#include "core/base/CoreGlobals.h"
#include "core/object/Property.h"
#include "core/script/ScriptTokens.h"
#include "platform/MemoryMap.h"

#include <bit>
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

// The node's code holds Count (at least 1) more bytes from Code on: the
// answer of CodeBytesLeft(Stack) >= Count in fewer steps.
__attribute__((always_inline)) inline bool CodeHolds(const FFrame& Stack, INT Count)
{
	const UStruct* Node = Stack.Node;
	if (!Node)
		return false;
	const uintptr_t Start = (uintptr_t)Node->Script;
	const SQWORD Room = (SQWORD)Node->ScriptSize - Count;
	return Start && Room >= 0 && (uintptr_t)Stack.Code - Start <= (uintptr_t)Room;
}

// Stops the script because the code ran out (Code outside the node's code,
// or fewer bytes left than a token needs).
void ScriptCodeFault(FFrame& Stack);
// Stops the script because its expressions nest too deeply.
void ScriptNestingFault(FFrame& Stack);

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

// The value of Property fits in the block and so do Bytes from its offset:
// an operand read or written as Bytes, whatever the property's own size
// (an int operator on a byte variable reads four bytes).
inline bool HasRoomInBlock(const UProperty* Property, INT BlockSize, INT Bytes)
{
	return FitsInBlock(Property, BlockSize) && (SQWORD)Property->Offset + Bytes <= BlockSize;
}

// The data size of an object, by its class.
inline INT ObjectDataSize(const UObject* Object)
{
	return Object->Class ? Object->Class->DataSize : (INT)sizeof(UObject);
}

// The step's dispatch once the code is known to hold the token: the
// nesting check, then the token's native.
__attribute__((always_inline)) inline DWORD DispatchInline(UObject* Context, FFrame& Stack, void* Result)
{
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

// FFrame::Step written out where the machine's own loops call it.
__attribute__((always_inline)) inline DWORD StepInline(UObject* Context, FFrame& Stack, void* Result)
{
	if (ScriptAborted)
	{
		ScriptPropertyAddress = nullptr;
		return NR_NoTarget;
	}
	if (!CodeHolds(Stack, 1))
	{
		ScriptCodeFault(Stack);
		return NR_NoTarget;
	}
	return DispatchInline(Context, Stack, Result);
}

// Whether Property is a variable of objects of Class: declared by the class
// or by one it derives from. A variable of another class would read or
// write this object's data as another layout.
__attribute__((always_inline)) inline bool IsVariableOfClass(const UStruct* Class, const UProperty* Property)
{
	const UObject* Owner = Property->Outer;
	for (const UStruct* S = Class; S; S = S->GetSuperStruct())
		if (S == Owner)
			return true;
	return false;
}

// The address of a local variable of the frame (an out parameter's is the
// caller's variable); null when the reference is bad (not a property of
// the frame's function, no local block, or outside it) or the block lacks
// room for Bytes from it.
__attribute__((always_inline)) inline BYTE* LocalVariableAddress(const FFrame& Stack, const UProperty* Property, INT Bytes = 0)
{
	if (!IsPropertyField(Property) || !Stack.LocalData || !Stack.Node || Property->Outer != Stack.Node ||
		!HasRoomInBlock(Property, Stack.Node->DataSize, Bytes))
		return nullptr;
	BYTE* Address = Stack.LocalData + Property->Offset;
	if (Stack.OutParmCount && (Property->PropFlags & PF_OutParm))
		for (INT i = 0; i < Stack.OutParmCount; i++)
			if (Stack.OutParms[i].Parm == Property && !Stack.OutParms[i].BoolMask)
				Address = Stack.OutParms[i].Address;
	return Address;
}

// The address of an instance variable of Context; null when the reference
// is bad (not a property of the object's class, or outside the object's
// data) or the data lacks room for Bytes from it.
__attribute__((always_inline)) inline BYTE* InstanceVariableAddress(UObject* Context, const UProperty* Property, INT Bytes = 0)
{
	if (!IsPropertyField(Property) || !HasRoomInBlock(Property, ObjectDataSize(Context), Bytes) || !IsVariableOfClass(Context->Class, Property))
		return nullptr;
	return (BYTE*)Context + Property->Offset;
}

// A local or instance variable token at Code taken without a step: the
// variable's address, with Code past the token and the variable globals
// set as the token's routine sets them. Null, with nothing moved, when the
// next token is another one or when the step must run to report (a bad
// reference, code that ends, a stopped script, nesting too deep): the step
// then does exactly what it always did. Bytes: the size the caller reads or
// writes there; a variable without room for it is left to the step.
__attribute__((always_inline)) inline BYTE* TakeVariableOperand(FFrame& Stack, UObject* Context, INT Bytes = 0)
{
	constexpr INT TokenBytes = 5; // the token and a 4-byte property address
	if (!CodeHolds(Stack, TokenBytes))
		return nullptr;
	const BYTE Token = *Stack.Code;
	if (Token > EX_InstanceVariable || ScriptAborted || ScriptStepDepth >= MAX_SCRIPT_STEP_DEPTH)
		return nullptr;
	if (NativeTable[Token] != (Token == EX_LocalVariable ? &UObject::execLocalVariable : &UObject::execInstanceVariable))
		return nullptr;
	uint32_t Reference;
	memcpy(&Reference, Stack.Code + 1, 4);
	UProperty* Property = (UProperty*)PlatformPtr(Reference);
	const bool Local = Token == EX_LocalVariable;
	BYTE* Address = Local ? LocalVariableAddress(Stack, Property, Bytes) : InstanceVariableAddress(Context, Property, Bytes);
	if (!Address)
		return nullptr;
	// The globals first: the code position then stays in a register for the
	// next read.
	ScriptPropertyAddress = Address;
	ScriptProperty = Property;
	ScriptPropertyObject = Local ? nullptr : Context;
	Stack.Code += TokenBytes;
	return Address;
}

// A variable the step gave: false when it lies in the frame's local block
// or its object's data (or at their end) and that block lacks room for
// Bytes from it.
bool StepVariableHasRoom(const FFrame& Stack, const BYTE* Address, INT Bytes);

// A scalar operand of Size bytes (at most 16) that is not a variable taken
// by the fast path: stepped into a cleared buffer, the buffer's value or the
// variable's copied to Out (Out keeps its value when the operand gives
// none, or is a variable without room for Size bytes).
void StepScalarOperand(FFrame& Stack, void* Out, INT Size);

// Operand readers of the machine's own natives: FFrame's readers with the
// variable case written out in place.
__attribute__((always_inline)) inline INT ReadIntOperand(FFrame& Stack)
{
	INT V = 0;
	if (const BYTE* Variable = TakeVariableOperand(Stack, Stack.Object, 4))
		memcpy(&V, Variable, 4);
	else
		StepScalarOperand(Stack, &V, 4);
	return V;
}
__attribute__((always_inline)) inline FLOAT ReadFloatOperand(FFrame& Stack)
{
	return std::bit_cast<FLOAT>(ReadIntOperand(Stack));
}
// A condition: a variable's value, or the value its step gives (the step
// of StepScalarOperand written out).
__attribute__((always_inline)) inline UBOOL ReadBoolOperand(FFrame& Stack)
{
	UBOOL V = 0;
	if (const BYTE* Variable = TakeVariableOperand(Stack, Stack.Object, 4))
		memcpy(&V, Variable, 4);
	else
		StepScalarOperand(Stack, &V, 4);
	return V;
}
// A variable to write to: its address (null when it has none, or when it
// lacks room for the Bytes the caller reads and writes there).
BYTE* StepVariableOperand(FFrame& Stack, INT Bytes = 0);
__attribute__((always_inline)) inline BYTE* ReadVariableOperand(FFrame& Stack, INT Bytes = 0)
{
	if (BYTE* Variable = TakeVariableOperand(Stack, Stack.Object, Bytes))
		return Variable;
	return StepVariableOperand(Stack, Bytes);
}
// FFrame::ReadWord written out: the slow read runs only to report code
// that ends.
__attribute__((always_inline)) inline _WORD ReadWordInline(FFrame& Stack)
{
	if (!CodeHolds(Stack, 2))
		return Stack.ReadWord();
	_WORD V;
	memcpy(&V, Stack.Code, 2);
	Stack.Code += 2;
	return V;
}
// FFrame::ReadObject written out (the same rule as ReadWordInline).
__attribute__((always_inline)) inline UObject* ReadObjectInline(FFrame& Stack)
{
	if (!CodeHolds(Stack, 4))
		return Stack.ReadObject();
	uint32_t Address;
	memcpy(&Address, Stack.Code, 4);
	Stack.Code += 4;
	return (UObject*)PlatformPtr(Address);
}
// FFrame::JumpTo written out: the slow jump runs only to report a bad
// offset.
__attribute__((always_inline)) inline void JumpToInline(FFrame& Stack, INT Offset)
{
	const UStruct* Node = Stack.Node;
	if (Node && Node->Script && Offset >= 0 && Offset < Node->ScriptSize)
		Stack.Code = Node->Script + Offset;
	else
		Stack.JumpTo(Offset);
}
// FFrame::SkipEndOfParms written out.
__attribute__((always_inline)) inline void SkipEndOfParmsInline(FFrame& Stack)
{
	if (!CodeHolds(Stack, 1))
		ScriptCodeFault(Stack);
	else
		Stack.Code++;
}

// Runs a function's statements from Stack.Code on Context until the code
// reaches the return token (Code then on it), ends (reported) or the
// script stops. Jumps, conditional jumps on int comparisons and int
// assignment operators and steps on variables run on their own, with the
// code position in a register; every other statement takes the step.
void RunFunctionStatements(UObject* Context, FFrame& Stack);
// Every token those integer statements are made of still runs its own
// routine: RegisterNative keeps IntStatementTokensIntact up to date with
// the answer, and the statements run on their own only while it is set.
bool IntStatementTokensRegistered();
extern bool IntStatementTokensIntact;

// The bookkeeping of a script entry (a function body, an event, state
// code): the first entry of a run resets the loop count and lifts an old
// stop; when the last one returns, a stop is lifted.
extern INT ScriptEntryDepth;
void ResetScriptRun();
struct FScriptEntry
{
	FScriptEntry()
	{
		if (ScriptEntryDepth++ == 0)
			ResetScriptRun();
	}
	~FScriptEntry()
	{
		if (--ScriptEntryDepth == 0)
			ResetScriptRun();
	}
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

// ScriptAssignComplete of a single int or float (its copy routine's four
// bytes) written out; false, with nothing done, for any other property.
__attribute__((always_inline)) inline bool AssignFourByteScalar(const UProperty* Property, void* Dest, const void* Src)
{
	const UClass* C = Property->Class;
	if (Property->ArrayCount != 1 || (C != UIntProperty::PrivateStaticClass && C != UFloatProperty::PrivateStaticClass))
		return false;
	if (Dest && Src && Dest != DiscardResult)
		memmove(Dest, Src, 4);
	return true;
}

// Online build: the object hears that one of its replicated variables
// changes.
inline void NoteNetDirty(UObject* Owner, UProperty* Property)
{
	if (Owner && Property && !IsOfflineBuild())
		Owner->MarkNetDirty(Property);
}
