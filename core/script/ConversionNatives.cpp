/*
 * Converts a single script value to another type and rounds floats. A conversion is reached
 * through execPrimitiveCast, which has read the conversion byte, so the operand is next in the
 * code. Scalars are stored through Put helpers, while vectors and rotators are written into Result
 * directly. Text leaves in one of two ways: by pointer when it outlives the call, or through
 * SetStringResult when it was built in a local buffer.
 */
#include "core/script/NativeOperands.h"
#include "core/script/ScriptCode.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The conversions behind the conversion token and the rounding natives.
// A conversion reads its one operand and passes over no end token.

#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

namespace
{
	// Stores only the pointer, so the text must outlive the call; a local buffer has to go through
	// PutString.
	inline DWORD PutText(void*, const TCHAR* Text)
	{
		ScriptResultText = Text;
		return NR_Text;
	}
	inline DWORD PutString(void* Result, const TCHAR* Text)
	{
		SetStringResult(Result, Text);
		return NR_Written;
	}

	// Reads up to three components separated by commas; a component whose
	// comma is missing is not written.
	template<class T, class F> void ParseComponents(T* Out, F Read, const TCHAR* Text)
	{
		// A component that is left empty is still read: ",5" reads the first from the comma itself
		// and the second from "5". The third, with no comma before it, keeps what Out held.
		Out[0] = Read(Text);
		for (INT i = 1; i < 3; i++)
		{
			const TCHAR* Comma = strchr(Text, ',');
			if (!Comma)
				return;
			Text = Comma + 1;
			Out[i] = Read(Text);
		}
	}
}

NATIVE(RotatorToVector)
{
	FRotator R = ReadRotatorParm(Stack);
	// The direction is the X axis of a frame at the origin after R is applied.
	FCoords C = FCoords(FVector(0.f, 0.f, 0.f)) / R;
	WriteVector(Result, C.XAxis);
	return NR_Written;
}

NATIVE(ByteToInt) { return PutInt(Result, Stack.ReadByteParm()); }
NATIVE(ByteToBool) { return PutBool(Result, Stack.ReadByteParm() != 0); }
NATIVE(ByteToFloat) { return PutFloat(Result, (FLOAT)Stack.ReadByteParm()); }
// Keeps the low eight bits: 300 gives 44 and -1 gives 255.
NATIVE(IntToByte) { return PutByte(Result, (BYTE)Stack.ReadIntParm()); }
NATIVE(IntToBool) { return PutBool(Result, Stack.ReadIntParm() != 0); }
NATIVE(IntToFloat) { return PutFloat(Result, (FLOAT)Stack.ReadIntParm()); }
// Only bit 0 counts, so the result is 0 or 1 whatever the other bits hold.
NATIVE(BoolToByte) { return PutByte(Result, (BYTE)(Stack.ReadBoolParm() & 1)); }
NATIVE(BoolToInt) { return PutInt(Result, (INT)(Stack.ReadBoolParm() & 1)); }
NATIVE(BoolToFloat) { return PutFloat(Result, (Stack.ReadBoolParm() & 1) ? 1.f : 0.f); }
// The fraction is cut first, then the low eight bits are kept: 300.7 gives 44 and -1.5 gives 255.
NATIVE(FloatToByte) { return PutByte(Result, (BYTE)FloatToIntTruncate(Stack.ReadFloatParm())); }
NATIVE(FloatToInt) { return PutInt(Result, FloatToIntTruncate(Stack.ReadFloatParm())); }
// -0 is false, and a NaN is true because it differs from everything.
NATIVE(FloatToBool) { return PutBool(Result, Stack.ReadFloatParm() != 0.f); }
NATIVE(ObjectToBool) { return PutBool(Result, Stack.ReadObjectParm() != nullptr); }

NATIVE(NameToBool)
{
	FName Name = Stack.ReadNameParm();
	// False needs both parts zero; a name with index 0 but a number is still true.
	return PutBool(Result, Name.GetIndex() != 0 || Name.GetNumber() != 0);
}

NATIVE(StringToByte)
{
	FStringParm Text;
	ReadStringParm(Stack, Text);
	return PutByte(Result, (BYTE)TextToInt(*Text));
}

NATIVE(StringToInt)
{
	FStringParm Text;
	ReadStringParm(Stack, Text);
	return PutInt(Result, TextToInt(*Text));
}

NATIVE(StringToBool)
{
	FStringParm Text;
	ReadStringParm(Stack, Text);
	// The language's word counts only when there is one; otherwise an empty text would equal it
	// and become true.
	if (StrCompareNoCase(*Text, "True") == 0 || (LocalizedTrueText[0] && StrCompareNoCase(*Text, LocalizedTrueText) == 0))
		return PutBool(Result, true);
	if (StrCompareNoCase(*Text, "False") == 0)
		return PutBool(Result, false);
	// Other texts are judged by their number, so "2" is true.
	return PutBool(Result, TextToInt(*Text) != 0);
}

NATIVE(StringToFloat)
{
	FStringParm Text;
	ReadStringParm(Stack, Text);
	// strtod stops at the first character that does not fit, so "1.5abc" gives 1.5, and a text
	// without a number gives 0.
	return PutFloat(Result, (FLOAT)strtod(*Text, nullptr));
}

NATIVE(StringToVector)
{
	FStringParm Text;
	ReadStringParm(Stack, Text);
	// The components go straight into Result, so those missing from the text keep its earlier
	// contents.
	ParseComponents((FLOAT*)Result, [](const TCHAR* T) { return (FLOAT)strtod(T, nullptr); }, *Text);
	return NR_Written;
}

NATIVE(StringToRotator)
{
	FStringParm Text;
	ReadStringParm(Stack, Text);
	ParseComponents((INT*)Result, [](const TCHAR* T) { return TextToInt(T); }, *Text);
	return NR_Written;
}

NATIVE(VectorToBool)
{
	FVector V = ReadVectorParm(Stack);
	return PutBool(Result, V.X != 0.f || V.Y != 0.f || V.Z != 0.f);
}

NATIVE(VectorToRotator)
{
	WriteRotator(Result, ReadVectorParm(Stack).ToRotator());
	return NR_Written;
}

NATIVE(RotatorToBool)
{
	FRotator R = ReadRotatorParm(Stack);
	// Only the low 16 bits of an angle count, so 65536 is the same as 0. Joining the three angles
	// with OR lets one test cover them all.
	return PutBool(Result, ((R.Pitch | R.Yaw | R.Roll) & 0xFFFF) != 0);
}

NATIVE(ByteToString)
{
	TCHAR Text[8];
	snprintf(Text, sizeof(Text), "%u", (unsigned)Stack.ReadByteParm());
	return PutString(Result, Text);
}

NATIVE(IntToString)
{
	TCHAR Text[16];
	snprintf(Text, sizeof(Text), "%i", Stack.ReadIntParm());
	return PutString(Result, Text);
}

NATIVE(BoolToString)
{
	return PutText(Result, Stack.ReadBoolParm() ? "True" : "False");
}

NATIVE(FloatToString)
{
	// The largest float takes 39 digits, and with sign, point and four decimals 45 characters, so
	// it fits.
	TCHAR Text[64];
	snprintf(Text, sizeof(Text), "%.4f", (double)Stack.ReadFloatParm());
	return PutString(Result, Text);
}

NATIVE(ObjectToString)
{
	UObject* Object = Stack.ReadObjectParm();
	return PutText(Result, Object ? Object->GetPathName() : "None");
}

NATIVE(NameToString)
{
	return PutText(Result, Stack.ReadNameParm().ToText());
}

NATIVE(VectorToString)
{
	FVector V = ReadVectorParm(Stack);
	// Three such numbers, two commas and the terminator need at most 138 characters.
	TCHAR Text[160];
	snprintf(Text, sizeof(Text), "%0.4f,%0.4f,%0.4f", (double)V.X, (double)V.Y, (double)V.Z);
	return PutString(Result, Text);
}

NATIVE(RotatorToString)
{
	FRotator R = ReadRotatorParm(Stack);
	TCHAR Text[32];
	// Angles are shown as 0 to 65535, so -1 prints as 65535.
	snprintf(Text, sizeof(Text), "%i,%i,%i", R.Pitch & 0xFFFF, R.Yaw & 0xFFFF, R.Roll & 0xFFFF);
	return PutString(Result, Text);
}

NATIVE(Ceil)
{
	FLOAT A = Stack.ReadFloatParm();
	// The rounding natives are called as functions, so unlike the conversions they have an end of
	// parameters to pass.
	Stack.SkipEndOfParms();
	FLOAT T = truncf(A);
	// Truncation already rounds negative values up: -1.5 gives -1. Only a positive value with a
	// fraction needs the step: 1.2 is cut to 1 and becomes 2.
	if (A > 0.f && T != A)
		T += 1.f;
	return PutFloat(Result, T);
}

NATIVE(Round)
{
	FLOAT A = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
	return PutFloat(Result, floorf(A + 0.5f));
}
