/*
 * Implements the script's string operators and functions as natives. Each one reads its operands
 * from the stack in the order they stand in the code, passes the end of the parameter list, and
 * then computes and stores the result. That order keeps the code position right whether or not the
 * result is wanted. Text results go through StringResult or SetStringResult, numbers and truth
 * values through PutInt and PutBool.
 */
#include "core/script/NativeOperands.h"
#include "core/script/ScriptCode.h"
#include "core/containers/CString.h"

#include <cstring>

// String operators and functions. A string operand that gives no text
// counts as the empty text.

#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

namespace
{
	// The string result buffer, or null when the result is discarded.
	FString* StringResult(void* Result)
	{
		return Result && Result != DiscardResult ? (FString*)Result : nullptr;
	}

	// Count characters of Text from Start (both within its length).
	DWORD PutPart(void* Result, const TCHAR* Text, INT Start, INT Count)
	{
		if (FString* Out = StringResult(Result))
			Out->AssignJoined(Text + Start, Count > 0 ? Count : 0, nullptr, 0);
		return NR_Written;
	}

	INT TextLength(const FStringParm& Parm) { return (INT)strlen(*Parm); }

	// Byte comparison: the difference of the first unlike bytes.
	INT CompareBytes(const TCHAR* A, const TCHAR* B)
	{
		for (;; A++, B++)
		{
			// Bytes compare as unsigned, so 0xE9 sorts after 'z'. A text that is the start of
			// another sorts first: "ab" against "abc" gives 0 - 99 = -99.
			INT D = (INT)(BYTE)*A - (INT)(BYTE)*B;
			if (D != 0 || !*A)
				return D;
		}
	}

	// An int operand that stays Default when the call leaves it out.
	INT ReadOptionalInt(FFrame& Stack, INT Default)
	{
		// The default is placed in the buffer beforehand, so a step that writes nothing leaves it
		// there. A variable is read through its address instead, and one without a target counts
		// as 0.
		alignas(16) BYTE Buffer[16] = {};
		memcpy(Buffer, &Default, 4);
		DWORD Bits = Stack.Step(Stack.Object, Buffer);
		INT V;
		if (Bits == NR_Variable && ScriptPropertyAddress)
			memcpy(&V, ScriptPropertyAddress, 4);
		else if (Bits == NR_Variable || Bits == NR_NoTarget)
			V = 0;
		else
			memcpy(&V, Buffer, 4);
		return V;
	}
}

// The joins build their result once, in place of the result's old text;
// the operands may be that text.

NATIVE(Concat_StringString)
{
	FStringParm A, B;
	ReadStringParm(Stack, A);
	ReadStringParm(Stack, B);
	Stack.SkipEndOfParms();
	if (FString* Out = StringResult(Result))
		Out->AssignJoined(*A, TextLength(A), *B, TextLength(B));
	return NR_Written;
}

NATIVE(At_StringString)
{
	FStringParm A, B;
	ReadStringParm(Stack, A);
	ReadStringParm(Stack, B);
	Stack.SkipEndOfParms();
	if (FString* Out = StringResult(Result))
		Out->AssignJoined(*A, TextLength(A), " ", 1, *B, TextLength(B));
	return NR_Written;
}

#define STRING_COMPARE(Name, Expr) \
	NATIVE(Name) \
	{ \
		FStringParm A, B; \
		ReadStringParm(Stack, A); \
		ReadStringParm(Stack, B); \
		Stack.SkipEndOfParms(); \
		INT D = CompareBytes(*A, *B); \
		return PutBool(Result, Expr); \
	}
STRING_COMPARE(Less_StringString, D < 0)
STRING_COMPARE(Greater_StringString, D > 0)
STRING_COMPARE(LessEqual_StringString, D <= 0)
STRING_COMPARE(GreaterEqual_StringString, D >= 0)
STRING_COMPARE(EqualEqual_StringString, D == 0)
STRING_COMPARE(NotEqual_StringString, D != 0)
#undef STRING_COMPARE

NATIVE(ComplementEqual_StringString)
{
	FStringParm A, B;
	ReadStringParm(Stack, A);
	ReadStringParm(Stack, B);
	Stack.SkipEndOfParms();
	return PutBool(Result, StrCompareNoCase(*A, *B) == 0);
}

NATIVE(Len)
{
	FStringParm S;
	ReadStringParm(Stack, S);
	Stack.SkipEndOfParms();
	return PutInt(Result, (INT)strlen(*S));
}

NATIVE(InStr)
{
	FStringParm S, T;
	ReadStringParm(Stack, S);
	ReadStringParm(Stack, T);
	Stack.SkipEndOfParms();
	// An empty T is found at position 0, and a text that does not occur gives -1.
	const TCHAR* Found = strstr(*S, *T);
	return PutInt(Result, Found ? (INT)(Found - *S) : -1);
}

NATIVE(Mid)
{
	FStringParm S;
	ReadStringParm(Stack, S);
	// Unsigned arithmetic makes a negative start larger than any length, which yields the empty
	// text. For "hello" with I 1 and J 3, Start is 1 and Stop is 4, giving "ell". Without J, at
	// most 65535 characters are taken.
	DWORD I = (DWORD)Stack.ReadIntParm();
	DWORD J = (DWORD)ReadOptionalInt(Stack, 65535);
	Stack.SkipEndOfParms();
	DWORD Len = (DWORD)strlen(*S);
	DWORD End = I + J;
	DWORD Start = I < Len ? I : Len;
	DWORD Stop = End < Start ? Start : (End < Len ? End : Len);
	return PutPart(Result, *S, (INT)Start, (INT)(Stop - Start));
}

NATIVE(Left)
{
	FStringParm S;
	ReadStringParm(Stack, S);
	INT I = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	INT Len = (INT)strlen(*S);
	// Clamping N to 0..Len keeps the part inside the text.
	INT N = I < 0 ? 0 : (I > Len ? Len : I);
	return PutPart(Result, *S, 0, N);
}

NATIVE(Right)
{
	FStringParm S;
	ReadStringParm(Stack, S);
	INT I = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	INT Len = (INT)strlen(*S);
	INT N = I < 0 ? 0 : (I > Len ? Len : I);
	// The part starts N characters before the end: "hello" with 2 starts at 3 and gives "lo".
	return PutPart(Result, *S, Len - N, N);
}

NATIVE(Caps)
{
	FStringParm S;
	ReadStringParm(Stack, S);
	Stack.SkipEndOfParms();
	if (FString* Out = StringResult(Result))
	{
		Out->AssignJoined(*S, TextLength(S), nullptr, 0);
		// The change is made in the result's copy and touches the letters a to z alone; accented
		// bytes stay as they are.
		for (INT i = 0; i < Out->Len(); i++)
			if (Out->Data[i] >= 'a' && Out->Data[i] <= 'z')
				Out->Data[i] = (TCHAR)(Out->Data[i] - 32);
	}
	return NR_Written;
}

NATIVE(Chr)
{
	INT I = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	// The low eight bits are kept, so 321 gives "A" (65), and 256 gives the empty text.
	TCHAR Text[2] = {(TCHAR)(BYTE)I, 0};
	SetStringResult(Result, Text);
	return NR_Written;
}

NATIVE(Asc)
{
	FStringParm S;
	ReadStringParm(Stack, S);
	Stack.SkipEndOfParms();
	// The byte is read as signed: 0xE9 gives -23, which Chr turns back into 0xE9. The empty text
	// gives 0.
	return PutInt(Result, (INT)(signed char)(*S)[0]);
}
