// Constants of the code stream and the object the code runs on.
#include "core/script/ScriptCode.h"

#include <cstring>

DWORD UObject::execIntConst(UObject*, FFrame& Stack, void* Result)
{
	*(INT*)Result = Stack.ReadInt();
	return NR_Written;
}

DWORD UObject::execFloatConst(UObject*, FFrame& Stack, void* Result)
{
	*(FLOAT*)Result = Stack.ReadFloat();
	return NR_Written;
}

// The text is not copied: the result points into the code itself, and NR_Text tells the caller to
// look at ScriptResultText instead of Result.
DWORD UObject::execStringConst(UObject*, FFrame& Stack, void*)
{
	// The search is bounded by the code that is left, so a missing terminator ends in an abort
	// rather than a read beyond the code.
	INT Left = CodeBytesLeft(Stack);
	const void* End = Left > 0 ? memchr(Stack.Code, 0, (size_t)Left) : nullptr;
	if (!End)
	{
		ScriptAbort(Stack, "Unterminated text in %s", Stack.Node ? Stack.Node->GetFullName() : "None");
		return NR_NoValue;
	}
	ScriptResultText = (const TCHAR*)Stack.Code;
	// Execution goes on behind the terminator.
	Stack.Code = (BYTE*)End + 1;
	return NR_Text;
}

DWORD UObject::execUnicodeStringConst(UObject*, FFrame& Stack, void* Result)
{
	// The 16-bit text made 8-bit: at most 1023 characters, those of 256 and
	// above becoming 127.
	TCHAR Text[1024];
	INT Length = 0;
	for (;;)
	{
		_WORD Ch = Stack.ReadWord();
		if (ScriptAborted)
			return NR_NoValue;
		if (Ch == 0)
			break;
		// Characters beyond the limit are still read, so that Code ends up behind the terminator.
		// For example 0x00E9 is kept as the byte E9, while 0x20AC becomes 127.
		if (Length < 1023)
			Text[Length++] = Ch > 255 ? (TCHAR)127 : (TCHAR)(BYTE)Ch;
	}
	Text[Length] = 0;
	// Text is a local array, so its address cannot be handed out through ScriptResultText as
	// execStringConst does with the code.
	SetStringResult(Result, Text);
	return NR_Written;
}

DWORD UObject::execObjectConst(UObject*, FFrame& Stack, void* Result)
{
	*(UObject**)Result = Stack.ReadObject();
	return NR_Written;
}

DWORD UObject::execNameConst(UObject*, FFrame& Stack, void* Result)
{
	*(FName*)Result = Stack.ReadName();
	return NR_Written;
}

DWORD UObject::execRotationConst(UObject*, FFrame& Stack, void* Result)
{
	// Separate statements fix the order in which the three values leave the code; memcpy then asks
	// no alignment of Result.
	INT Angles[3];
	Angles[0] = Stack.ReadInt();
	Angles[1] = Stack.ReadInt();
	Angles[2] = Stack.ReadInt();
	memcpy(Result, Angles, sizeof(Angles));
	return NR_Written;
}

DWORD UObject::execVectorConst(UObject*, FFrame& Stack, void* Result)
{
	FLOAT Components[3];
	Components[0] = Stack.ReadFloat();
	Components[1] = Stack.ReadFloat();
	Components[2] = Stack.ReadFloat();
	memcpy(Result, Components, sizeof(Components));
	return NR_Written;
}

// Writes a single byte and leaves the rest of the result slot as it was; execIntConstByte fills a
// whole int.
DWORD UObject::execByteConst(UObject*, FFrame& Stack, void* Result)
{
	*(BYTE*)Result = Stack.ReadByte();
	return NR_Written;
}

// The byte is unsigned, so this short form covers 0 to 255.
DWORD UObject::execIntConstByte(UObject*, FFrame& Stack, void* Result)
{
	*(INT*)Result = Stack.ReadByte();
	return NR_Written;
}

DWORD UObject::execIntZero(UObject*, FFrame&, void* Result)
{
	*(INT*)Result = 0;
	return NR_Written;
}

DWORD UObject::execIntOne(UObject*, FFrame&, void* Result)
{
	*(INT*)Result = 1;
	return NR_Written;
}

DWORD UObject::execTrue(UObject*, FFrame&, void* Result)
{
	*(UBOOL*)Result = 1;
	return NR_Written;
}

DWORD UObject::execFalse(UObject*, FFrame&, void* Result)
{
	*(UBOOL*)Result = 0;
	return NR_Written;
}

DWORD UObject::execNoObject(UObject*, FFrame&, void* Result)
{
	*(UObject**)Result = nullptr;
	return NR_Written;
}

DWORD UObject::execSelf(UObject* Context, FFrame&, void* Result)
{
	*(UObject**)Result = Context;
	return NR_Written;
}
