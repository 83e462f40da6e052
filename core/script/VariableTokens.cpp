// Variables, array elements, structure members and the assignments.
#include "core/script/ScriptCode.h"

#include <cstring>

namespace
{
	// Stops the script as well as reporting no target, unlike NoTarget below, after which the
	// script goes on.
	DWORD BadReference(FFrame& Stack, const TCHAR* What)
	{
		ScriptAbort(Stack, "Bad %s reference in %s", What, Stack.Node ? Stack.Node->GetFullName() : "None");
		return NR_NoTarget;
	}

	// A variable token answers with these three globals instead of a value. The next step may
	// overwrite them, so a caller that needs them later must copy them first.
	DWORD SetVariable(BYTE* Address, UProperty* Property, UObject* Owner)
	{
		ScriptPropertyAddress = Address;
		ScriptProperty = Property;
		ScriptPropertyObject = Owner;
		return NR_Variable;
	}

	// ScriptProperty is left alone on purpose: execLet still looks at it to tell whether the lost
	// target was a string. Callers that want it gone clear it themselves.
	DWORD NoTarget()
	{
		ScriptPropertyAddress = nullptr;
		ScriptPropertyObject = nullptr;
		return NR_NoTarget;
	}

	// Steps an array variable with DiscardResult on Context: the array's
	// header and property (null when it has none) and the step's bits.
	DWORD StepArrayVariable(UObject* Context, FFrame& Stack, UArrayProperty*& Property, FArray*& Array)
	{
		// Clearing the address first means that a step which sets none cannot pass off an older
		// variable as the array.
		ScriptPropertyAddress = nullptr;
		DWORD Bits = Stack.Step(Context, DiscardResult);
		Property = IsArrayProperty(ScriptProperty) ? (UArrayProperty*)ScriptProperty : nullptr;
		bool Valid = Bits != NR_NoTarget && ScriptPropertyAddress && Property && Property->ElementProperty;
		Array = Valid ? (FArray*)ScriptPropertyAddress : nullptr;
		return Bits;
	}

	// An array of Count elements of Step bytes can be held at all.
	bool CanHold(SQWORD Count, INT Step)
	{
		// Eight elements of slack are counted in, and the product is formed in 64 bits. With
		// 4-byte elements the limit is 0x7FFFFFF0 / 4 - 8 = 536870900 elements. A step of 0 counts
		// as 1.
		return Count >= 0 && Count + 8 <= MAXINT && (Count + 8) * (SQWORD)(Step > 0 ? Step : 1) <= 0x7FFFFFF0;
	}

	BYTE* ElementAt(FArray* Array, INT Index, INT Step)
	{
		return (BYTE*)Array->Data + (SQWORD)Index * Step;
	}

	// A new length for a dynamic array: new elements are cleared, removed
	// ones destroyed from the last down.
	void SetArrayLength(FFrame& Stack, UArrayProperty* Property, FArray* Array, INT Length)
	{
		UProperty* Inner = Property->ElementProperty;
		INT Step = Inner->GetSize();
		if (Length < 0 || !CanHold(Length, Step))
		{
			Stack.Logf("Attempt to set the length of array '%s' to %i", Property->GetName(), Length);
			return;
		}
		if (Length > Array->Num)
		{
			Array->AddZeroed(Length - Array->Num, Step);
		}
		else if (Length < Array->Num)
		{
			// Remove is given sizes and no property, so whatever the elements own must be released
			// before it. Going from 5 elements to 2 destroys 4, 3 and 2, then removes three from
			// index 2.
			for (INT i = Array->Num - 1; i >= Length; i--)
				ScriptDestroySingle(Inner, ElementAt(Array, i, Step));
			Array->Remove(Length, Array->Num - Length, Step);
		}
	}
}

// Variables.

DWORD UObject::execLocalVariable(UObject*, FFrame& Stack, void*)
{
	UProperty* Property = (UProperty*)Stack.ReadObject();
	if (ScriptAborted)
		return NoTarget();
	BYTE* Address = LocalVariableAddress(Stack, Property);
	if (!Address)
		return BadReference(Stack, "local variable");
	// A local has no owning object, so a later NoteNetDirty gets null for it.
	return SetVariable(Address, Property, nullptr);
}

DWORD UObject::execInstanceVariable(UObject* Context, FFrame& Stack, void*)
{
	UProperty* Property = (UProperty*)Stack.ReadObject();
	if (ScriptAborted)
		return NoTarget();
	BYTE* Address = InstanceVariableAddress(Context, Property);
	if (!Address)
		return BadReference(Stack, "instance variable");
	// The owner goes along with the address because the assignments pass it to NoteNetDirty.
	return SetVariable(Address, Property, Context);
}

DWORD UObject::execDefaultVariable(UObject* Context, FFrame& Stack, void*)
{
	UProperty* Property = (UProperty*)Stack.ReadObject();
	if (ScriptAborted)
		return NoTarget();
	UClass* Class = Context->Class;
	// A property that is not a variable of the class aborts the script. A class without a defaults
	// block, or with one too small for the property, merely gives no target.
	if (!IsPropertyField(Property) || !IsVariableOfClass(Class, Property))
		return BadReference(Stack, "default variable");
	if (!Class || !Class->Defaults || !FitsInBlock(Property, Class->DefaultsSize))
		return NoTarget();
	return SetVariable(Class->Defaults + Property->Offset, Property, nullptr);
}

DWORD UObject::execNativeParm(UObject*, FFrame& Stack, void* Result)
{
	UProperty* Property = (UProperty*)Stack.ReadObject();
	if (ScriptAborted)
		return NoTarget();
	if (!IsPropertyField(Property))
		return BadReference(Stack, "parameter");
	ScriptProperty = Property;
	// With the result discarded, the caller learns which property the parameter has, but gets
	// neither address nor value.
	if (Result == DiscardResult)
	{
		ScriptPropertyAddress = nullptr;
		ScriptPropertyObject = nullptr;
		return NR_NoValue;
	}
	if (!Stack.LocalData || !Stack.Node || !FitsInBlock(Property, Stack.Node->DataSize))
		return BadReference(Stack, "parameter");
	ScriptPropertyAddress = Stack.LocalData + Property->Offset;
	ScriptPropertyObject = nullptr;
	// A bool is one bit of a DWORD, which an address alone does not identify, so its value is
	// copied out here. Other kinds hand back their address.
	if (IsBoolProperty(Property))
	{
		Property->CopyCompleteValue(Result, ScriptPropertyAddress, nullptr);
		return NR_Written;
	}
	return NR_Variable;
}

DWORD UObject::execBoolVariable(UObject* Context, FFrame& Stack, void* Result)
{
	ScriptPropertyAddress = nullptr;
	Stack.Step(Context, DiscardResult);
	ScriptPropertyObject = Context;
	// On the left of execLetBool the result is discarded, and the address and property set by the
	// inner step are the real answer. If that step found no target, the address is null and
	// execLetBool checks for that.
	if (Result == DiscardResult)
		return NR_NoValue;
	// Anything but a bool property gets mask 0 and reads as false. With ValueBit 4, a word of 6
	// gives 6 & 4 = 4, hence 1.
	DWORD Mask = IsBoolProperty(ScriptProperty) ? ((UBoolProperty*)ScriptProperty)->ValueBit : 0;
	*(DWORD*)Result = ScriptPropertyAddress && (*(const DWORD*)ScriptPropertyAddress & Mask) ? 1 : 0;
	return NR_Written;
}

// Arrays.

DWORD UObject::execArrayElement(UObject* Context, FFrame& Stack, void*)
{
	// The index stands before the array in the code. Evaluating it may set the variable globals,
	// so they are cleared afterwards and before the array is stepped.
	INT Index = Stack.ReadIntParm();
	ScriptProperty = nullptr;
	ScriptPropertyAddress = nullptr;
	DWORD Bits = Stack.Step(Context, DiscardResult);
	if (Bits == NR_NoTarget || !ScriptProperty || !ScriptPropertyAddress)
		return NoTarget();
	INT Count = ScriptProperty->ArrayCount;
	if (Index < 0 || Index >= Count)
	{
		Stack.Logf("Accessed array out of bounds (%i/%i)", Index, Count);
		// A bad index is moved to the nearest end: with 4 elements, 9 becomes 3 and -1 becomes 0.
		// For an index past the end of a property with no elements this gives -1, caught by the
		// next test.
		Index = Index < 0 ? 0 : Count - 1;
		if (Index < 0)
			return NoTarget();
	}
	// ScriptProperty still names the whole array; only the address moves to the element.
	ScriptPropertyAddress += (SQWORD)Index * ScriptProperty->ElementBytes;
	return NR_Variable;
}

DWORD UObject::execDynArrayElement(UObject* Context, FFrame& Stack, void* Result)
{
	INT Index = Stack.ReadIntParm();
	ScriptProperty = nullptr;
	UArrayProperty* Property;
	FArray* Array;
	StepArrayVariable(Context, Stack, Property, Array);
	if (!Array)
	{
		ScriptProperty = nullptr;
		return NoTarget();
	}
	UProperty* Inner = Property->ElementProperty;
	INT Step = Inner->GetSize();
	ScriptPropertyObject = Context;
	// From here on the element's property stands for the variable, so that an assignment copies by
	// the element's type and not as an array.
	ScriptProperty = Inner;
	if (Index >= 0 && Index < Array->Num)
	{
		ScriptPropertyAddress = ElementAt(Array, Index, Step);
		return NR_Variable;
	}
	// A discarded result is how execLet steps its left side. Index 6 in an array of 4 adds 6 + 1 -
	// 4 = 3 cleared elements. A read beyond the end does not grow the array and falls through to
	// the message.
	if (Index >= 0 && Result == DiscardResult && CanHold((SQWORD)Index + 1, Step))
	{
		// The element is about to be written: the array grows to it.
		Array->AddZeroed((INT)((SQWORD)Index + 1 - Array->Num), Step);
		ScriptPropertyAddress = ElementAt(Array, Index, Step);
		return NR_Variable;
	}
	Stack.Logf("Accessed array '%s' out of bounds (%i/%i)", Property->GetName(), Index, Array->Num);
	ScriptProperty = nullptr;
	return NoTarget();
}

DWORD UObject::execDynArrayLength(UObject* Context, FFrame& Stack, void* Result)
{
	UArrayProperty* Property;
	FArray* Array;
	StepArrayVariable(Context, Stack, Property, Array);
	ScriptPropertyObject = Context;
	if (!Array)
		return NoTarget();
	if (Result == DiscardResult)
	{
		// The flag tells execLet that the address is an array header whose length is to be set, so
		// it calls SetArrayLength instead of storing a value there.
		ScriptRuntimeFlags |= SRF_ArrayLengthSet;
		return NR_Variable;
	}
	*(INT*)Result = Array->Num;
	return NR_Written;
}

namespace
{
	// The operands of an array insertion or removal: the array variable, the
	// index and the count. Answers 0 when the edit goes ahead, else the
	// result bits to return (no target, or nothing to do).
	DWORD ReadArrayEdit(UObject* Context, FFrame& Stack, const TCHAR* Verb, UArrayProperty*& Property, FArray*& Array,
		INT& Index, INT& Count)
	{
		ScriptProperty = nullptr;
		ScriptPropertyObject = Context;
		if (StepArrayVariable(Context, Stack, Property, Array) == NR_NoTarget)
		{
			ScriptProperty = nullptr;
			return NoTarget();
		}
		// Both operands are read before the tests below, so an edit that turns out to do nothing
		// has still moved past them.
		Index = Stack.ReadIntParm();
		Count = Stack.ReadIntParm();
		if (!Array || Count == 0)
			return NR_NoValue;
		if (Count < 0)
		{
			Stack.Logf("Attempt to %s a negative number of elements", Verb);
			return NR_NoValue;
		}
		return 0;
	}
}

DWORD UObject::execDynArrayInsert(UObject* Context, FFrame& Stack, void*)
{
	UArrayProperty* Property;
	FArray* Array;
	INT Index, Count;
	if (DWORD Bits = ReadArrayEdit(Context, Stack, "insert", Property, Array, Index, Count))
		return Bits;
	// An index equal to Num is valid and appends. Others outside the array are reported and moved
	// to the nearer end, and the insertion goes on.
	if (Index < 0 || Index > Array->Num)
	{
		Stack.Logf("Attempt to insert %i elements at %i an %i-element array", Count, Index, Array->Num);
		Index = Index < 0 ? 0 : Array->Num;
	}
	INT Step = Property->ElementProperty->GetSize();
	// The sum is taken in 64 bits so that a huge Count cannot wrap round and pass the test.
	if (!CanHold((SQWORD)Array->Num + Count, Step))
	{
		Stack.Logf("Attempt to insert %i elements at %i an %i-element array", Count, Index, Array->Num);
		return NR_NoValue;
	}
	Array->Insert(Index, Count, Step);
	// New elements must start out as zero bytes, because later assignments and destruction treat
	// their contents as values.
	memset(ElementAt(Array, Index, Step), 0, (size_t)Count * (size_t)Step);
	return NR_NoValue;
}

DWORD UObject::execDynArrayRemove(UObject* Context, FFrame& Stack, void*)
{
	UArrayProperty* Property;
	FArray* Array;
	INT Index, Count;
	if (DWORD Bits = ReadArrayEdit(Context, Stack, "remove", Property, Array, Index, Count))
		return Bits;
	if (Index < 0 || Index >= Array->Num || (SQWORD)Index + Count > Array->Num)
	{
		// The last index is summed unsigned, since Index + Count may exceed the range of an INT.
		if (Count == 1)
			Stack.Logf("Attempt to remove element %i in an %i-element array", Index, Array->Num);
		else
			Stack.Logf("Attempt to remove elements %i through %i in an %i-element array", Index,
				(INT)((DWORD)Index + (DWORD)Count - 1u), Array->Num);
		Index = Index < 0 ? 0 : (Index > Array->Num ? Array->Num : Index);
		// Cuts the range at the array's end. Removing 4 elements at index 3 of 5 leaves Count 2;
		// an index at or past the end leaves 0, and nothing is removed.
		if (Count > Array->Num - Index)
			Count = Array->Num - Index;
	}
	if (Count <= 0)
		return NR_NoValue;
	UProperty* Inner = Property->ElementProperty;
	INT Step = Inner->GetSize();
	// Elements are destroyed while still in place; Remove then closes the gap by size alone.
	for (INT i = Index + Count - 1; i >= Index; i--)
		ScriptDestroySingle(Inner, ElementAt(Array, i, Step));
	Array->Remove(Index, Count, Step);
	return NR_NoValue;
}

// Structures.

DWORD UObject::execStructMember(UObject* Context, FFrame& Stack, void* Result)
{
	UProperty* Member = (UProperty*)Stack.ReadObject();
	if (ScriptAborted)
		return NoTarget();
	if (!IsPropertyField(Member) || !Member->Outer || !Member->Outer->IsA(UStruct::GetClassObject()))
		return BadReference(Stack, "struct member");
	UStruct* Struct = (UStruct*)Member->Outer;
	if (!FitsInBlock(Member, Struct->DataSize))
		return BadReference(Stack, "struct member");
	ScriptPropertyAddress = nullptr;
	// The inner expression may give a variable or a whole struct by value, so room for the struct
	// is provided before it is known which.
	FScriptBuffer Value(Struct->DataSize);
	DWORD Bits = Stack.Step(Context, Value.GetData());
	if (Bits == NR_NoTarget)
		return NR_NoTarget;
	if (Bits == NR_Variable)
	{
		// The variable must hold a struct of the member's layout.
		UStruct* Held = IsStructProperty(ScriptProperty) ? ((UStructProperty*)ScriptProperty)->StructType : nullptr;
		// The member's offset has a meaning only inside its own struct or one derived from it, so
		// other variables are refused before the offset is added.
		if (!ScriptPropertyAddress || !Held || !Held->IsChildOf(Struct))
			return NoTarget();
		ScriptProperty = Member;
		// The offsets of nested members add up: a struct at offset 32 with a member at 8 ends at
		// 40 from the start of the block.
		ScriptPropertyAddress += Member->Offset;
		return NR_Variable;
	}
	// A struct value: the member is copied out and the rest released.
	ScriptProperty = Member;
	ScriptPropertyAddress = nullptr;
	BYTE* Source = Value.GetData() + Member->Offset;
	if (Result != DiscardResult)
	{
		// The copy must come before the loop below, which destroys every member of the temporary
		// struct, this one included.
		ScriptAssignComplete(Member, Result, Source);
	}
	else if (!ScriptOwnsData(Member) && (SQWORD)Member->ArrayCount * Member->ElementBytes <= DISCARD_RESULT_SIZE)
	{
		// A reader of the member's address (a bool, an element of a static
		// array) finds a copy of the value there.
		memcpy(DiscardResult, Source, (size_t)Member->ArrayCount * Member->ElementBytes);
		ScriptPropertyAddress = DiscardResult;
	}
	for (UProperty* P = Struct->ConstructList; P; P = P->NextConstructed)
		if (FitsInBlock(P, Struct->DataSize))
			P->DestroyValue(Value.GetData() + P->Offset);
	return NR_Written;
}

namespace
{
	// One operand of a structure comparison: the variable's address, or the
	// value evaluated into Buffer.
	const BYTE* StructOperand(UObject* Context, FFrame& Stack, FScriptBuffer& Buffer)
	{
		ScriptPropertyAddress = nullptr;
		DWORD Bits = Stack.Step(Context, Buffer.GetData());
		// A variable is compared where it lies, without copying the struct. The caller's buffer
		// must outlive the returned pointer, which may point into it.
		if (Bits == NR_Variable && ScriptPropertyAddress)
			return ScriptPropertyAddress;
		return Buffer.GetData();
	}

	// One routine serves both operators: the result is 1 when the outcome matches WantEqual, so
	// two unlike structs give 1 for execStructCmpNe.
	DWORD CompareStructs(UObject* Context, FFrame& Stack, void* Result, bool WantEqual)
	{
		UObject* Reference = Stack.ReadObject();
		if (ScriptAborted)
			return NoTarget();
		if (!Reference || !Reference->IsA(UStruct::GetClassObject()))
			return BadReference(Stack, "struct");
		UStruct* Struct = (UStruct*)Reference;
		FScriptBuffer BufferA(Struct->DataSize), BufferB(Struct->DataSize);
		const BYTE* A = StructOperand(Context, Stack, BufferA);
		const BYTE* B = StructOperand(Context, Stack, BufferB);
		bool Equal = true;
		// Members are compared one by one through their properties, not as raw memory, and static
		// arrays element by element. The first difference ends both loops.
		for (FFieldIterator It(Struct); It && Equal; ++It)
		{
			UProperty* P = *It;
			if (!FitsInBlock(P, Struct->DataSize))
				continue;
			for (INT i = 0; i < P->ArrayCount && Equal; i++)
			{
				SQWORD At = P->Offset + (SQWORD)i * P->ElementBytes;
				Equal = P->IsIdentical(A + At, B + At) != 0;
			}
		}
		// Only the buffers are released. An operand that was a variable keeps its data.
		for (UProperty* P = Struct->ConstructList; P; P = P->NextConstructed)
		{
			if (!FitsInBlock(P, Struct->DataSize))
				continue;
			P->DestroyValue(BufferA.GetData() + P->Offset);
			P->DestroyValue(BufferB.GetData() + P->Offset);
		}
		*(UBOOL*)Result = Equal == WantEqual ? 1 : 0;
		return NR_Written;
	}
}

DWORD UObject::execStructCmpEq(UObject* Context, FFrame& Stack, void* Result)
{
	return CompareStructs(Context, Stack, Result, true);
}

DWORD UObject::execStructCmpNe(UObject* Context, FFrame& Stack, void* Result)
{
	return CompareStructs(Context, Stack, Result, false);
}

// Assignments.

DWORD UObject::execLet(UObject*, FFrame& Stack, void*)
{
	// A flag left over from an earlier length access would turn this assignment into a change of
	// array length.
	ScriptRuntimeFlags &= ~SRF_ArrayLengthSet;
	DWORD LeftBits = NR_Variable;
	if (!TakeVariableOperand(Stack, Stack.Object))
	{
		ScriptPropertyAddress = nullptr;
		LeftBits = StepInline(Stack.Object, Stack, DiscardResult);
	}
	// The right side sets the same globals when it is evaluated, so the target is copied out
	// first.
	BYTE* Address = ScriptPropertyAddress;
	UProperty* Left = ScriptProperty;
	UObject* Owner = ScriptPropertyObject;
	if (LeftBits == NR_NoTarget || !Address)
	{
		// The warning is for a missing target alone. After an abort the script has already been
		// stopped with its own message, so none is added.
		if (LeftBits == NR_NoTarget && !ScriptAborted)
		{
			Stack.Log(NAME_ScriptWarning, "Attempt to assign variable through None");
			if (IsStrProperty(Left))
				Stack.Log(NAME_Critical, "Attempt to assign a string variable through None => Memory Leak");
		}
		// The left side may have set the flag before the target turned out to be missing.
		ScriptRuntimeFlags &= ~SRF_ArrayLengthSet;
		// The value is still read, so that the code stays in step.
		FScriptBuffer Scratch(1024);
		Stack.Step(Stack.Object, Scratch.GetData());
		ScriptResultText = nullptr;
		return NR_NoValue;
	}
	NoteNetDirty(Owner, Left);

	if (ScriptRuntimeFlags & SRF_ArrayLengthSet)
	{
		ScriptRuntimeFlags &= ~SRF_ArrayLengthSet;
		// The value is read as an int of its own: Address is the array's header, and writing the
		// number there would destroy it.
		INT Length = Stack.ReadIntParm();
		if (IsArrayProperty(Left) && ((UArrayProperty*)Left)->ElementProperty && !ScriptAborted)
			SetArrayLength(Stack, (UArrayProperty*)Left, (FArray*)Address, Length);
		return NR_NoValue;
	}

	// The right side can contain calls whose bodies assign too, so the target is saved and put
	// back for the assignment around this one.
	FLetTarget Saved = ScriptLetTarget;
	ScriptLetTarget = FLetTarget{Address, Left};
	// Address is handed over as the result buffer, so a value that is written directly is already
	// in place. Only a variable or a text still has to be stored below.
	DWORD Bits = StepInline(Stack.Object, Stack, Address);
	ScriptLetTarget = Saved;
	if (Bits == NR_Variable && ScriptPropertyAddress)
	{
		ScriptAssignSingle(ScriptProperty, Address, ScriptPropertyAddress);
	}
	else if (Bits == NR_Text)
	{
		// Text is stored only in a string variable, a null text as the empty one. The pending text
		// is dropped in either case, so that no later statement picks it up.
		if (IsStrProperty(Left))
			*(FString*)Address = ScriptResultText ? ScriptResultText : "";
		ScriptResultText = nullptr;
	}
	return NR_NoValue;
}

DWORD UObject::execLetBool(UObject*, FFrame& Stack, void*)
{
	ScriptPropertyAddress = nullptr;
	ScriptProperty = nullptr;
	ScriptPropertyObject = nullptr;
	DWORD LeftBits = Stack.Step(Stack.Object, DiscardResult);
	BYTE* Address = ScriptPropertyAddress;
	UProperty* Left = ScriptProperty;
	NoteNetDirty(ScriptPropertyObject, Left);
	// The value is read even without a target, which keeps the code position right. Address and
	// Left were copied before, since this read may change the globals.
	UBOOL Value = Stack.ReadBoolParm();
	if (LeftBits != NR_NoTarget && Address && IsBoolProperty(Left) && !ScriptAborted)
	{
		// Other bools may share the DWORD, so only this bit changes. With word 5 and mask 2, true
		// gives 7; from 7, false gives 5 again.
		DWORD Mask = ((UBoolProperty*)Left)->ValueBit;
		if (Value)
			*(DWORD*)Address |= Mask;
		else
			*(DWORD*)Address &= ~Mask;
	}
	return NR_NoValue;
}

DWORD UObject::execLetDelegate(UObject*, FFrame& Stack, void*)
{
	ScriptPropertyAddress = nullptr;
	ScriptProperty = nullptr;
	ScriptPropertyObject = nullptr;
	DWORD LeftBits = Stack.Step(Stack.Object, DiscardResult);
	bool HasTarget = LeftBits != NR_NoTarget && ScriptPropertyAddress && IsDelegateProperty(ScriptProperty);
	// Without a usable target the right side still has to be evaluated, so its value goes to the
	// discard buffer.
	BYTE* Target = HasTarget ? ScriptPropertyAddress : DiscardResult;
	FLetTarget Saved = ScriptLetTarget;
	// The let target is published only for a real delegate variable; otherwise the one of the
	// surrounding assignment stays visible.
	if (HasTarget)
		ScriptLetTarget = FLetTarget{Target, ScriptProperty};
	DWORD Bits = Stack.Step(Stack.Object, Target);
	ScriptLetTarget = Saved;
	// A delegate variable on the right gives its address: its value is
	// copied.
	if (HasTarget && Bits == NR_Variable && ScriptPropertyAddress && IsDelegateProperty(ScriptProperty))
		ScriptAssignSingle(ScriptProperty, Target, ScriptPropertyAddress);
	return NR_NoValue;
}

DWORD UObject::execDelegateFromName(UObject* Context, FFrame& Stack, void* Result)
{
	FName Name = Stack.ReadName();
	FScriptDelegate* Delegate = (FScriptDelegate*)Result;
	// The name None makes an unbound delegate with no object. Any other name is bound to the
	// object the code runs on, without looking the function up here.
	Delegate->Object = Name.IsNone() ? nullptr : Context;
	Delegate->FunctionName = Name;
	return NR_Written;
}
