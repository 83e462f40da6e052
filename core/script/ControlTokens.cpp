// Statements and flow: jumps, switches, assertions, markers, line records,
// the unknown-code report, the high natives and the conversion token.
#include "core/script/ScriptCode.h"
#include "core/containers/CString.h"

#include <cstring>

DWORD UObject::execUnknownCode(UObject*, FFrame& Stack, void*)
{
	// Code has already moved past the token, so the token is the byte before it. A null Code is
	// reported as token 00.
	BYTE Token = Stack.Code ? Stack.Code[-1] : 0;
	Stack.LogfEvent(NAME_Critical, "Unknown code token %02X", Token);
	return NR_NoValue;
}

DWORD UObject::execNothing(UObject*, FFrame&, void*)
{
	return NR_NoValue;
}

// Steps back onto its own token, so each further attempt to read an operand meets the end again
// until the native passes it. This is how left-out operands are noticed.
DWORD UObject::execEndFunctionParms(UObject*, FFrame& Stack, void*)
{
	ScriptPropertyObject = nullptr;
	Stack.Code--;
	return NR_EndOfParms;
}

DWORD UObject::execIterator(UObject*, FFrame&, void*)
{
	return NR_NoValue;
}

DWORD UObject::execJump(UObject*, FFrame& Stack, void*)
{
	INT Offset = ReadWordInline(Stack);
	// After an abort the offset is meaningless and must not be jumped to.
	if (ScriptAborted)
		return NR_NoValue;
	// Every jump taken is counted, forward or backward.
	ScriptCountLoop(Stack);
	JumpToInline(Stack, Offset);
	return NR_NoValue;
}

DWORD UObject::execJumpIfNot(UObject*, FFrame& Stack, void*)
{
	// The offset stands before the condition in the code, so it is read first even when no jump
	// follows.
	INT Offset = ReadWordInline(Stack);
	UBOOL Condition = ReadBoolOperand(Stack);
	if (!Condition && !ScriptAborted)
	{
		ScriptCountLoop(Stack);
		JumpToInline(Stack, Offset);
	}
	return NR_NoValue;
}

DWORD UObject::execStop(UObject*, FFrame& Stack, void*)
{
	// A null Code is the stopped state; execUnknownCode allows for it.
	Stack.Code = nullptr;
	return NR_NoValue;
}

DWORD UObject::execAssert(UObject*, FFrame& Stack, void*)
{
	INT Line = Stack.ReadWord();
	UBOOL Value = Stack.ReadBoolParm();
	// A condition cut short by an abort says nothing, so it is not reported as a failed assertion.
	if (!Value && !ScriptAborted)
		Stack.LogfEvent(NAME_Critical, "Assertion failed, line %i", Line);
	return NR_NoValue;
}

// Runs a string expression for its side effects; the text goes into a local that ends with the
// call.
DWORD UObject::execEatString(UObject*, FFrame& Stack, void*)
{
	FStringParm Parm;
	ReadStringOperand(Stack.Object, Stack, Parm);
	return NR_NoValue;
}

DWORD UObject::execCase(UObject*, FFrame& Stack, void*)
{
	_WORD Offset = Stack.ReadWord();
	if (Offset != 0xFFFF && !ScriptAborted)
	{
		// Falling into the next case: its expression is passed over.
		FScriptBuffer Dropped(64);
		// The label holds no length for its expression, so the only way past it is to run it and
		// drop the value. A default label, 0xFFFF, has no expression.
		Stack.Step(Stack.Object, Dropped.GetData());
		// A text left here could be taken for the result of a later expression.
		ScriptResultText = nullptr;
	}
	return NR_NoValue;
}

namespace
{
	constexpr INT SWITCH_BUFFER_SIZE = 1024;

	// A switch value into a cleared buffer; a variable's value is copied in.
	DWORD SwitchValue(FFrame& Stack, BYTE* Buffer)
	{
		// Bytes that the value does not fill must be equal in both buffers, or memcmp would see
		// differences that are not there.
		memset(Buffer, 0, SWITCH_BUFFER_SIZE);
		// Cleared so that an address found after the step comes from this expression and not from
		// an earlier one.
		ScriptPropertyAddress = nullptr;
		DWORD Bits = Stack.Step(Stack.Object, Buffer);
		if (Bits == NR_Variable && ScriptPropertyAddress && ScriptProperty)
		{
			// The product is 64-bit so that it cannot overflow. An array that does not fit gives
			// only its first element: 100 elements of 16 bytes make 1600, so 16 bytes are copied.
			if ((SQWORD)ScriptProperty->ArrayCount * ScriptProperty->ElementBytes <= SWITCH_BUFFER_SIZE)
				ScriptProperty->CopyCompleteValue(Buffer, ScriptPropertyAddress, nullptr);
			else
				memcpy(Buffer, ScriptPropertyAddress, ScriptProperty->ElementBytes < SWITCH_BUFFER_SIZE ? ScriptProperty->ElementBytes : SWITCH_BUFFER_SIZE);
		}
		return Bits;
	}

	// The next case label: false when the code holds none here.
	bool ReadCaseLabel(FFrame& Stack, _WORD& Offset)
	{
		// The label token is read directly and not stepped, since execCase would evaluate and drop
		// the expression that the switch must compare.
		BYTE Token = Stack.ReadByte();
		if (ScriptAborted)
			return false;
		if (Token != EX_Case)
		{
			ScriptAbort(Stack, "Missing case label in %s", Stack.Node->GetFullName());
			return false;
		}
		Offset = Stack.ReadWord();
		return !ScriptAborted;
	}
}

// The code holds a size byte, the switch value, then the first label. Each label's offset leads to
// the next label, and 0xFFFF marks the default, which ends the search. Size 0 means a string. On
// return Code stands at the start of the chosen body.
DWORD UObject::execSwitch(UObject*, FFrame& Stack, void*)
{
	BYTE Size = Stack.ReadByte();
	if (ScriptAborted)
		return NR_NoValue;
	if (Size > 0)
	{
		FScriptBuffer SwitchBuffer(SWITCH_BUFFER_SIZE), CaseBuffer(SWITCH_BUFFER_SIZE);
		DWORD SwitchBits = SwitchValue(Stack, SwitchBuffer.GetData());
		_WORD Offset;
		while (ReadCaseLabel(Stack, Offset) && Offset != 0xFFFF)
		{
			DWORD CaseBits = SwitchValue(Stack, CaseBuffer.GetData());
			if (ScriptAborted)
				break;
			// A side without a target never matches. Size comes from one byte, so the comparison
			// stays within 255 of the 1024 buffer bytes.
			if (CaseBits != NR_NoTarget && SwitchBits != NR_NoTarget && memcmp(SwitchBuffer.GetData(), CaseBuffer.GetData(), Size) == 0)
				break;
			// Counted like a loop, because a chain of offsets could lead back to an earlier label.
			ScriptCountLoop(Stack);
			Stack.JumpTo(Offset);
		}
		return NR_NoValue;
	}

	// A switch on a string: its own copy of the text, compared without case.
	FStringParm Value;
	ReadStringOperand(Stack.Object, Stack, Value);
	// Text held outside the Parm's own buffer may be replaced while the case expressions run, so
	// it is copied before the first label is read.
	if (Value.Text && Value.Text != *Value.Buffer)
	{
		Value.Buffer = Value.Text;
		Value.Text = *Value.Buffer;
	}
	_WORD Offset;
	while (ReadCaseLabel(Stack, Offset) && Offset != 0xFFFF)
	{
		FStringParm Case;
		ReadStringOperand(Stack.Object, Stack, Case);
		if (ScriptAborted)
			break;
		// A null text on either side matches nothing.
		if (Value.Text && Case.Text && StrCompareNoCase(Value.Text, Case.Text) == 0)
		{
			// The labels right behind a matching one are passed over.
			while (!ScriptAborted && Stack.PeekByte() == EX_Case && !ScriptAborted)
			{
				// Stacked labels share one body; their expressions are evaluated and dropped, as
				// execCase does when code falls into a label.
				Stack.Code++;
				if (Stack.ReadWord() != 0xFFFF && !ScriptAborted)
				{
					FStringParm Dropped;
					ReadStringOperand(Stack.Object, Stack, Dropped);
				}
			}
			break;
		}
		ScriptCountLoop(Stack);
		Stack.JumpTo(Offset);
	}
	return NR_NoValue;
}

DWORD UObject::execLineInfo(UObject*, FFrame& Stack, void*)
{
	INT Version = Stack.ReadInt();
	if (ScriptAborted)
		return NR_NoValue;
	if (Version != 100)
	{
		// A record of another kind cannot be passed over: the code stops.
		Stack.Code -= 5;
		// Code was moved back by the token byte and the four version bytes, so it stands on the
		// record's token again.
		ScriptAbort(Stack, "Unknown line record version %i in %s", Version, Stack.Node->GetFullName());
		return NR_NoValue;
	}
	ScriptLineNumber = Stack.ReadInt();
	Stack.ReadInt();
	// The record ends with a zero-terminated text that is not used; the abort test ends the loop
	// if the code runs out first.
	while (!ScriptAborted && Stack.ReadByte() != 0)
	{
	}
	return NR_NoValue;
}

DWORD UObject::execPrimitiveCast(UObject* Context, FFrame& Stack, void* Result)
{
	BYTE Conversion = Stack.ReadByte();
	if (ScriptAborted)
		return NR_NoTarget;
	// The conversion reads the operand itself, and its return code is passed on unchanged.
	return CastTable[Conversion](Context, Stack, Result);
}

// High natives: the token's low four bits and one more byte give natives
// 0 ... 4095.
#define IMPLEMENT_HIGH_NATIVE(K) \
	DWORD UObject::execHighNative##K(UObject* Context, FFrame& Stack, void* Result) \
	{ \
		BYTE Low = Stack.ReadByte(); \
		if (ScriptAborted) \
			return NR_NoTarget; \
		return NativeTable[K * 256 + Low](Context, Stack, Result); \
	}
// K is the high part of the native's number: execHighNative2 followed by the byte 16 calls native
// 2 * 256 + 16 = 528.
IMPLEMENT_HIGH_NATIVE(0)
IMPLEMENT_HIGH_NATIVE(1)
IMPLEMENT_HIGH_NATIVE(2)
IMPLEMENT_HIGH_NATIVE(3)
IMPLEMENT_HIGH_NATIVE(4)
IMPLEMENT_HIGH_NATIVE(5)
IMPLEMENT_HIGH_NATIVE(6)
IMPLEMENT_HIGH_NATIVE(7)
IMPLEMENT_HIGH_NATIVE(8)
IMPLEMENT_HIGH_NATIVE(9)
IMPLEMENT_HIGH_NATIVE(10)
IMPLEMENT_HIGH_NATIVE(11)
IMPLEMENT_HIGH_NATIVE(12)
IMPLEMENT_HIGH_NATIVE(13)
IMPLEMENT_HIGH_NATIVE(14)
IMPLEMENT_HIGH_NATIVE(15)
#undef IMPLEMENT_HIGH_NATIVE
