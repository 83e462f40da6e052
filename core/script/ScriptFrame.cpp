// Frames, the step, operand reading, runaway protection and the value
// operations of the script virtual machine.
#include "core/script/ScriptCode.h"
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "platform/MemoryMap.h"

#include <cstdarg>
#include <cstring>

BYTE* ScriptPropertyAddress = nullptr;
UProperty* ScriptProperty = nullptr;
UObject* ScriptPropertyObject = nullptr;
const TCHAR* ScriptResultText = nullptr;
DWORD ScriptRuntimeFlags = 0;
INT ScriptLineNumber = -1;
FOutputDevice* ScriptReportDevice = nullptr;
INT ScriptLoopLimit = 10000000;
UBOOL ScriptAborted = 0;
INT ScriptCallDepth = 0;
INT ScriptStepDepth = 0;
FLetTarget ScriptLetTarget = {nullptr, nullptr};
INT ScriptEntryDepth = 0;
// Scratch memory of values in flight, taken and given back in nesting
// order; requests that do not fit go to the engine heap.
alignas(16) BYTE ScriptScratchArena[SCRIPT_SCRATCH_SIZE];
INT ScriptScratchTop = 0;

namespace
{
	alignas(16) BYTE DiscardBlock[DISCARD_RESULT_SIZE];

	INT LoopCount = 0;

	void CodeFault(FFrame& Stack)
	{
		ScriptAbort(Stack, "Script code out of range in %s", Stack.Node ? Stack.Node->GetFullName() : "None");
	}

	// Takes Size bytes of the code stream into Out with one bounds check
	// and a load of that size; when the code has fewer bytes left the script
	// stops and Out is zero.
	template<INT Size> inline bool TakeCode(FFrame& Stack, void* Out)
	{
		if (!CodeHolds(Stack, Size))
		{
			CodeFault(Stack);
			memset(Out, 0, Size);
			return false;
		}
		memcpy(Out, Stack.Code, Size);
		Stack.Code += Size;
		return true;
	}

	// A plain array header whose storage is handed on by hand.
	struct FRawArray : public FArray
	{};
}

BYTE* DiscardResult = DiscardBlock;

namespace
{
	// A property of one of the plain value classes (no data of its own,
	// copied by its own copy routine), known by its exact class without a
	// walk up the class chain.
	bool IsPlainValueProperty(const UProperty* Property)
	{
		const UClass* C = Property->Class;
		return C &&
			(C == UIntProperty::PrivateStaticClass || C == UFloatProperty::PrivateStaticClass ||
				C == UByteProperty::PrivateStaticClass || C == UBoolProperty::PrivateStaticClass ||
				C == UNameProperty::PrivateStaticClass || C == UObjectProperty::PrivateStaticClass);
	}
}

bool ScriptOwnsData(const UProperty* Property)
{
	if (Property && IsPlainValueProperty(Property))
		return false;
	if (IsStrProperty(Property) || IsArrayProperty(Property))
		return true;
	if (IsStructProperty(Property))
	{
		UStruct* Type = ((const UStructProperty*)Property)->StructType;
		return Type && Type->ConstructList;
	}
	if (Property && Property->IsA(UFixedArrayProperty::GetClassObject()))
	{
		UProperty* Element = ((const UFixedArrayProperty*)Property)->ElementProperty;
		return Element && ScriptOwnsData(Element);
	}
	return false;
}

bool IsStrProperty(const UProperty* Property)
{
	return Property && Property->IsA(UStrProperty::GetClassObject());
}

bool IsBoolProperty(const UProperty* Property)
{
	return Property && Property->Class && (Property->Class->ClassFlags & CF_IsBoolProperty);
}

bool IsArrayProperty(const UProperty* Property)
{
	return Property && Property->IsA(UArrayProperty::GetClassObject());
}

bool IsStructProperty(const UProperty* Property)
{
	return Property && Property->IsA(UStructProperty::GetClassObject());
}

bool IsDelegateProperty(const UProperty* Property)
{
	return Property && Property->IsA(UDelegateProperty::GetClassObject());
}

// Reports.

void FFrame::Serialize(const TCHAR* Text, EName Event)
{
	if (ScriptReportDevice)
		ScriptReportDevice->Serialize(Text, Event);
}

void ScriptAbort(FFrame& Stack, const TCHAR* Fmt, ...)
{
	ScriptPropertyAddress = nullptr;
	ScriptPropertyObject = nullptr;
	if (ScriptAborted)
		return;
	ScriptAborted = 1;
	TCHAR Text[512];
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(Text, sizeof(Text), Fmt, Args);
	va_end(Args);
	Stack.Log(NAME_Critical, Text);
}

void ScriptCountLoop(FFrame& Stack)
{
	if (++LoopCount > ScriptLoopLimit)
		ScriptAbort(Stack, "Runaway loop detected (over %i iterations)", ScriptLoopLimit);
}

void ResetScriptRun()
{
	LoopCount = 0;
	ScriptAborted = 0;
	ScriptLetTarget = {nullptr, nullptr};
}

// Stepping and the code stream.

void ScriptCodeFault(FFrame& Stack)
{
	CodeFault(Stack);
}

void ScriptNestingFault(FFrame& Stack)
{
	ScriptAbort(Stack, "Script expressions nested too deeply in %s", Stack.Node->GetFullName());
}

DWORD FFrame::Step(UObject* Context, void* Result)
{
	return StepInline(Context, *this, Result);
}

DWORD ScriptStep(UObject* Context, FFrame& Stack, void* Result)
{
	return Stack.Step(Context, Result);
}

BYTE FFrame::ReadByte()
{
	BYTE V;
	TakeCode<1>(*this, &V);
	return V;
}

_WORD FFrame::ReadWord()
{
	_WORD V;
	TakeCode<2>(*this, &V);
	return V;
}

INT FFrame::ReadInt()
{
	INT V;
	TakeCode<4>(*this, &V);
	return V;
}

FLOAT FFrame::ReadFloat()
{
	FLOAT V;
	TakeCode<4>(*this, &V);
	return V;
}

FName FFrame::ReadName()
{
	static_assert(sizeof(FName) == 4, "a name in the code stream takes 4 bytes");
	FName V;
	if (!TakeCode<4>(*this, &V))
		V = FName();
	return V;
}

UObject* FFrame::ReadObject()
{
	uint32_t Address;
	TakeCode<4>(*this, &Address);
	return (UObject*)PlatformPtr(Address);
}

BYTE FFrame::PeekByte()
{
	if (!CodeHolds(*this, 1))
	{
		CodeFault(*this);
		return 0;
	}
	return *Code;
}

void FFrame::SkipEndOfParms()
{
	if (!CodeHolds(*this, 1))
		CodeFault(*this);
	else
		Code++;
}

void FFrame::JumpTo(INT Offset)
{
	if (!Node || !Node->Script || Offset < 0 || Offset >= Node->ScriptSize)
	{
		ScriptAbort(*this, "Jump to %i out of range in %s", Offset, Node ? Node->GetFullName() : "None");
		return;
	}
	Code = Node->Script + Offset;
}

// Operands.

namespace
{
	// Copies a scalar of 1, 4, 8 or up to 16 bytes with loads of its size.
	inline void CopyScalar(void* Dest, const void* Src, INT Size)
	{
		switch (Size)
		{
		case 1:
			memcpy(Dest, Src, 1);
			break;
		case 4:
			memcpy(Dest, Src, 4);
			break;
		case 8:
			memcpy(Dest, Src, 8);
			break;
		default:
			memcpy(Dest, Src, (size_t)(Size < 16 ? Size : 16));
			break;
		}
	}
}

void StepScalarOperand(FFrame& Stack, void* Out, INT Size)
{
	alignas(16) BYTE Buffer[32] = {};
	CopyScalar(Buffer, Out, Size);
	DWORD Bits = StepInline(Stack.Object, Stack, Buffer);
	if (Bits != NR_Variable || !ScriptPropertyAddress)
		CopyScalar(Out, Buffer, Size);
	else if (StepVariableHasRoom(Stack, ScriptPropertyAddress, Size))
		CopyScalar(Out, ScriptPropertyAddress, Size);
}

bool StepVariableHasRoom(const FFrame& Stack, const BYTE* Address, INT Bytes)
{
	const auto Within = [Address, Bytes](const void* Block, INT BlockSize, bool& Room) {
		const uintptr_t At = (uintptr_t)Address, Start = (uintptr_t)Block;
		// The block's end counts as in it: an empty variable lies there.
		if (!Block || At < Start || At - Start > (uintptr_t)BlockSize)
			return false;
		Room = At - Start + (uintptr_t)Bytes <= (uintptr_t)BlockSize;
		return true;
	};
	bool Room = true;
	if (Stack.Node && Stack.Node->DataSize > 0 && Within(Stack.LocalData, Stack.Node->DataSize, Room))
		return Room;
	if (Stack.Object && Within(Stack.Object, ObjectDataSize(Stack.Object), Room))
		return Room;
	return true;
}

namespace
{
	// Reads an operand of Size bytes into Out: the variable's value, or the
	// value the step gives.
	template<INT Size> inline void ReadScalarOperand(FFrame& Stack, void* Out)
	{
		static_assert(Size <= 16, "a scalar fits the first half of the buffer");
		if (const BYTE* Variable = TakeVariableOperand(Stack, Stack.Object, Size))
			memcpy(Out, Variable, Size);
		else
			StepScalarOperand(Stack, Out, Size);
	}
}

INT FFrame::ReadIntParm(INT Default)
{
	INT V = Default;
	ReadScalarOperand<4>(*this, &V);
	return V;
}

FLOAT FFrame::ReadFloatParm(FLOAT Default)
{
	FLOAT V = Default;
	ReadScalarOperand<4>(*this, &V);
	return V;
}

UBOOL FFrame::ReadBoolParm(UBOOL Default)
{
	UBOOL V = Default;
	ReadScalarOperand<4>(*this, &V);
	return V;
}

BYTE FFrame::ReadByteParm(BYTE Default)
{
	BYTE V = Default;
	ReadScalarOperand<1>(*this, &V);
	return V;
}

FName FFrame::ReadNameParm(FName Default)
{
	FName V = Default;
	ReadScalarOperand<(INT)sizeof(FName)>(*this, &V);
	return V;
}

UObject* FFrame::ReadObjectParm()
{
	UObject* V = nullptr;
	ReadScalarOperand<(INT)sizeof(UObject*)>(*this, &V);
	// Natives follow the objects they are given: one the code made up (the
	// bytes of another type) is none.
	return V && UObject::IsLiveObject(V) ? V : nullptr;
}

void FFrame::ReadStructParm(void* Out, INT Size)
{
	if (const BYTE* Variable = TakeVariableOperand(*this, Object))
	{
		memmove(Out, Variable, (size_t)Size);
		return;
	}
	memset(Out, 0, (size_t)Size);
	DWORD Bits = Step(Object, Out);
	if (Bits == NR_Variable && ScriptPropertyAddress && ScriptPropertyAddress != Out)
		memmove(Out, ScriptPropertyAddress, (size_t)Size);
}

void FFrame::ReadStructParmWithDefault(void* InOut, INT Size)
{
	if (Size > 16)
	{
		ReadStructParm(InOut, Size);
		return;
	}
	if (const BYTE* Variable = TakeVariableOperand(*this, Object, Size))
		memmove(InOut, Variable, (size_t)Size);
	else
		StepScalarOperand(*this, InOut, Size);
}

BYTE* StepVariableOperand(FFrame& Stack, INT Bytes)
{
	ScriptPropertyAddress = nullptr;
	ScriptRuntimeFlags &= ~SRF_ArrayLengthSet;
	if (StepInline(Stack.Object, Stack, DiscardResult) == NR_NoTarget)
		ScriptPropertyAddress = nullptr;
	// A dynamic array's length names the array itself, which only an
	// assignment of the length may change: no value is written there.
	if (ScriptRuntimeFlags & SRF_ArrayLengthSet)
	{
		ScriptRuntimeFlags &= ~SRF_ArrayLengthSet;
		return nullptr;
	}
	if (ScriptPropertyAddress && !StepVariableHasRoom(Stack, ScriptPropertyAddress, Bytes))
		return nullptr;
	return ScriptPropertyAddress;
}

BYTE* FFrame::ReadVariableParm(INT Bytes)
{
	return ReadVariableOperand(*this, Bytes);
}

void ReadStringOperand(UObject* Context, FFrame& Stack, FStringParm& Parm)
{
	// A string variable is borrowed where it lies.
	if (const BYTE* Variable = TakeVariableOperand(Stack, Context))
	{
		Parm.Text = **(const FString*)Variable;
		return;
	}
	Parm.Text = nullptr;
	DWORD Bits = Stack.Step(Context, &Parm.Buffer);
	if (Bits == NR_Variable)
	{
		if (ScriptPropertyAddress)
			Parm.Text = **(const FString*)ScriptPropertyAddress;
	}
	else if (Bits == NR_Text)
	{
		Parm.Text = ScriptResultText ? ScriptResultText : FString::EmptyText;
		ScriptResultText = nullptr;
	}
	else if (Bits == NR_Written)
	{
		Parm.Text = *Parm.Buffer;
	}
}

void ReadStringParm(FFrame& Stack, FStringParm& Out)
{
	ReadStringOperand(Stack.Object, Stack, Out);
}

void ReadStringParm(FFrame& Stack, FString& Out)
{
	FStringParm Parm;
	ReadStringOperand(Stack.Object, Stack, Parm);
	Out = *Parm;
}

void SetStringResult(void* Result, const TCHAR* Text)
{
	if (Result && Result != DiscardResult)
		*(FString*)Result = Text ? Text : "";
}

// Iterators.

UBOOL RunIteratorBody(FFrame& Stack, BYTE* BodyStart)
{
	Stack.Code = BodyStart;
	ScriptCountLoop(Stack);
	while (!ScriptAborted)
	{
		if (!CodeHolds(Stack, 1))
		{
			CodeFault(Stack);
			return 0;
		}
		BYTE Token = *Stack.Code;
		if (Token == EX_IteratorNext || Token == EX_IteratorPop)
		{
			Stack.Code++;
			return Token == EX_IteratorNext;
		}
		DispatchInline(Stack.Object, Stack, DiscardResult);
	}
	return 0;
}

void EndIteratorLoop(FFrame& Stack, INT EndOffset)
{
	Stack.JumpTo(EndOffset + 1);
}

FIteratorLoop::FIteratorLoop(FFrame& InStack) : Stack(InStack)
{
	EndOffset = Stack.ReadWord();
	Body = Stack.Code;
	if (ScriptAborted)
		return;
	// The final pop lies behind the body start (a loop that jumped back
	// could run for ever without a body pass) with a byte behind it.
	const UStruct* Node = Stack.Node;
	if (!Node || !Node->Script || Body < Node->Script || EndOffset < Body - Node->Script || EndOffset + 1 >= Node->ScriptSize)
	{
		CodeFault(Stack);
		return;
	}
	bValid = 1;
}

// Scratch buffers.

// A block the arena cannot take with the fixed-size clear.
void FScriptBuffer::TakeLarge(INT Rounded)
{
	OnHeap = Rounded > SCRIPT_SCRATCH_SIZE - ScriptScratchTop;
	if (OnHeap)
	{
		Data = (BYTE*)GlobalAllocator->Malloc((DWORD)Rounded, "ScriptBuffer");
		if (!Data)
			EngineOutOfMemory((QWORD)Rounded, "ScriptBuffer");
	}
	else
	{
		Data = ScriptScratchArena + ScriptScratchTop;
		ScriptScratchTop += Rounded;
	}
	memset(Data, 0, (size_t)Rounded);
}

void FScriptBuffer::FreeOnHeap()
{
	GlobalAllocator->Free(Data);
}

// Values.

void ScriptDestroySingle(UProperty* Property, void* Data)
{
	if (!Property || !Data || Data == DiscardResult)
		return;
	if (IsStrProperty(Property))
	{
		((FString*)Data)->~FString();
	}
	else if (IsArrayProperty(Property))
	{
		FArray* Array = (FArray*)Data;
		UProperty* Inner = ((UArrayProperty*)Property)->ElementProperty;
		if (Inner && ScriptOwnsData(Inner))
		{
			INT Step = Inner->GetSize();
			for (INT i = Array->Num - 1; i >= 0; i--)
				ScriptDestroySingle(Inner, (BYTE*)Array->Data + (SQWORD)i * Step);
		}
		Array->FreeStorage();
	}
	else if (IsStructProperty(Property))
	{
		if (UStruct* Type = ((UStructProperty*)Property)->StructType)
			for (UProperty* P = Type->ConstructList; P; P = P->NextConstructed)
				P->DestroyValue((BYTE*)Data + P->Offset);
	}
	else if (Property->IsA(UFixedArrayProperty::GetClassObject()))
	{
		Property->DestroyValue(Data);
	}
}

void ScriptAssignSingle(UProperty* Property, void* Dest, const void* Src)
{
	if (!Property || !Dest || !Src || Dest == Src || Dest == DiscardResult)
		return;
	if (IsPlainValueProperty(Property) || IsStrProperty(Property) || !ScriptOwnsData(Property))
	{
		Property->CopySingleValue(Dest, Src, nullptr);
		return;
	}
	if (IsArrayProperty(Property))
	{
		// Build the copy aside: the source may lie inside the destination.
		const FArray* Source = (const FArray*)Src;
		UProperty* Inner = ((UArrayProperty*)Property)->ElementProperty;
		FRawArray Copy;
		if (Inner && Source->Num > 0)
		{
			INT Step = Inner->GetSize();
			Copy.Max = Source->Num;
			Copy.Realloc(Step);
			if (ScriptOwnsData(Inner))
			{
				Copy.AddZeroed(Source->Num, Step);
				for (INT i = 0; i < Source->Num; i++)
					Inner->CopyCompleteValue((BYTE*)Copy.Data + (SQWORD)i * Step, (const BYTE*)Source->Data + (SQWORD)i * Step, nullptr);
			}
			else
			{
				Copy.Add(Source->Num, Step);
				memcpy(Copy.Data, Source->Data, (size_t)Source->Num * (size_t)Step);
			}
		}
		ScriptDestroySingle(Property, Dest);
		FArray* Target = (FArray*)Dest;
		Target->Data = Copy.Data;
		Target->Num = Copy.Num;
		Target->Max = Copy.Max;
		return;
	}
	// Structs and fixed arrays that own data: a copy built into zeroes,
	// then moved in place of the old value.
	FScriptBuffer Copy(Property->ElementBytes);
	Property->CopySingleValue(Copy.GetData(), Src, nullptr);
	ScriptDestroySingle(Property, Dest);
	memcpy(Dest, Copy.GetData(), Property->ElementBytes);
}

void ScriptAssignComplete(UProperty* Property, void* Dest, const void* Src)
{
	if (!Property)
		return;
	if (AssignFourByteScalar(Property, Dest, Src))
		return;
	for (INT i = 0; i < Property->ArrayCount; i++)
		ScriptAssignSingle(Property, (BYTE*)Dest + (SQWORD)i * Property->ElementBytes, (const BYTE*)Src + (SQWORD)i * Property->ElementBytes);
}

void ClearNoTargetResult(void* Result, INT Bytes)
{
	if (!Result || Result == DiscardResult)
		return;
	if (Result == ScriptLetTarget.Address && ScriptLetTarget.Property)
	{
		ScriptDestroySingle(ScriptLetTarget.Property, Result);
		memset(Result, 0, ScriptLetTarget.Property->ElementBytes);
		return;
	}
	if (Bytes > 0)
		memset(Result, 0, (size_t)Bytes);
}
