/*
 * Implements natives that decode their operands from the script's bytecode, work on those values
 * alone and, where they answer, write into the caller's storage. Each one reads its operands in
 * the order the script wrote them and then steps past the end of the parameter list, even when the
 * values go unused, because the script resumes from wherever the stream was left. The colour
 * operators share one reader, one scaling helper and one writer. The table at the end ties lookup
 * names to the functions.
 */
#include "core/base/PlatformTime.h"
#include "core/math/Color.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"

// The actor's natives that leave the world alone: colour arithmetic, the
// profiling clocks and the debug line.

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Asks for the whole struct by its size, fourth byte included, although the operators below
	// use only R, G and B.
	FColor ReadColorParm(FFrame& Stack)
	{
		FColor C;
		Stack.ReadStructParm(&C, sizeof(C));
		return C;
	}

	// A channel times a factor: truncated toward zero (saturating at the
	// 32-bit limits, NaN giving 0, as every float-to-int conversion does),
	// then its low byte.
	BYTE ScaleChannel(BYTE Channel, FLOAT Factor)
	{
		// Results wrap instead of clamping: 200 * 1.5 = 300 gives 44, and 100 * -0.5 = -50 gives
		// 206.
		return (BYTE)(DWORD)FloatToIntTruncate((FLOAT)Channel * Factor);
	}

	// Writes the three colour channels; the fourth byte of the result
	// stays as it was.
	DWORD PutColorChannels(void* Result, BYTE R, BYTE G, BYTE B)
	{
		BYTE* Out = (BYTE*)Result;
		Out[0] = R;
		Out[1] = G;
		Out[2] = B;
		return NR_Written;
	}
}

DWORD AActor::execMultiply_ColorFloat(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	const FColor A = ReadColorParm(Stack);
	const FLOAT B = Stack.ReadFloatParm();
	P_FINISH;
	return PutColorChannels(Result, ScaleChannel(A.R, B), ScaleChannel(A.G, B), ScaleChannel(A.B, B));
}

DWORD AActor::execMultiply_FloatColor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	// The factor is the first operand here, so it is read before the colour. Named locals fix that
	// order, which C++ leaves open between function arguments.
	const FLOAT A = Stack.ReadFloatParm();
	const FColor B = ReadColorParm(Stack);
	P_FINISH;
	return PutColorChannels(Result, ScaleChannel(B.R, A), ScaleChannel(B.G, A), ScaleChannel(B.B, A));
}

DWORD AActor::execAdd_ColorColor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	const FColor A = ReadColorParm(Stack);
	const FColor B = ReadColorParm(Stack);
	P_FINISH;
	// Each sum is formed as an int and cut to its low byte: 200 + 100 = 300 gives 44.
	return PutColorChannels(Result, (BYTE)(A.R + B.R), (BYTE)(A.G + B.G), (BYTE)(A.B + B.B));
}

DWORD AActor::execSubtract_ColorColor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	const FColor A = ReadColorParm(Stack);
	const FColor B = ReadColorParm(Stack);
	P_FINISH;
	// A negative difference wraps as well: 10 - 20 gives 246.
	return PutColorChannels(Result, (BYTE)(A.R - B.R), (BYTE)(A.G - B.G), (BYTE)(A.B - B.B));
}

DWORD AActor::execClock(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	P_FINISH;
	return NR_NoValue;
}

DWORD AActor::execUnClock(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	// A variable smaller than a float is left alone.
	BYTE* Time = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	P_FINISH;
	if (Time)
	{
		// Cycles into milliseconds.
		FLOAT Value;
		// Copying through a local makes no assumption about the alignment of the script variable's
		// bytes.
		memcpy(&Value, Time, sizeof(Value));
		Value = Value * SecondsPerCycle * 1000.f;
		memcpy(Time, &Value, sizeof(Value));
	}
	return NR_NoValue;
}

DWORD AActor::execPerf_Begin(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	FStringParm Label;
	ReadStringParm(Stack, Label);
	P_FINISH;
	return NR_NoValue;
}

DWORD AActor::execPerf_End(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	P_FINISH;
	return NR_NoValue;
}

DWORD AActor::execPerf_End_us(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	P_FINISH;
	return NR_NoValue;
}

DWORD AActor::execDrawDebugLine(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	// The two vectors and three bytes are read and dropped, only to move the stream past them.
	ReadVectorParm(Stack);
	ReadVectorParm(Stack);
	Stack.ReadByteParm();
	Stack.ReadByteParm();
	Stack.ReadByteParm();
	P_FINISH;
	return NR_NoValue;
}

namespace
{
	// New rows go above the all-null row, which closes the table.
	FNativeRow SmallNatives[] = {
		{"intAActorexecMultiply_ColorFloat", &AActor::execMultiply_ColorFloat, nullptr},
		{"intAActorexecMultiply_FloatColor", &AActor::execMultiply_FloatColor, nullptr},
		{"intAActorexecAdd_ColorColor", &AActor::execAdd_ColorColor, nullptr},
		{"intAActorexecSubtract_ColorColor", &AActor::execSubtract_ColorColor, nullptr},
		{"intAActorexecClock", &AActor::execClock, nullptr},
		{"intAActorexecUnClock", &AActor::execUnClock, nullptr},
		{"intAActorexecPerf_Begin", &AActor::execPerf_Begin, nullptr},
		{"intAActorexecPerf_End", &AActor::execPerf_End, nullptr},
		{"intAActorexecPerf_End_us", &AActor::execPerf_End_us, nullptr},
		{"intAActorexecDrawDebugLine", &AActor::execDrawDebugLine, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorSmallNative(const TCHAR* Name)
{
	return FindNativeRow(SmallNatives, Name);
}
