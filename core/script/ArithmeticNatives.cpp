/*
 * Implements script's operators and math functions on bool, byte, int and float as natives that
 * the interpreter calls while it walks the code. Apart from the two short-circuit operators, a
 * native reads its operands in code order, passes the end of parameters with P_FINISH, computes,
 * and stores through a Put helper. Macros generate the families that differ only in an expression.
 * Assigning operators work on the variable's address and give NR_NoTarget when it is null, but
 * only after the remaining operands are consumed, so that the code position stays right.
 */
#include "core/script/NativeOperands.h"
#include "core/script/ScriptCode.h"
#include "core/base/Random.h"

#include <cmath>
#include <cstring>

// Operators and scalar functions on bool, byte, int and float values.

#define P_FINISH SkipEndOfParmsInline(Stack)
#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

namespace
{
	// The clear sign bit of a float.
	inline FLOAT FloatAbs(FLOAT V)
	{
		// Working on the bits also turns -0 into +0; memcpy avoids reading a float through an
		// integer pointer.
		DWORD Bits;
		memcpy(&Bits, &V, 4);
		Bits &= 0x7FFFFFFFu;
		memcpy(&V, &Bits, 4);
		return V;
	}

	// Skips B of a short-circuit operator: the skip token, its 16-bit count
	// and the count's bytes (B's code and the end of parameters).
	void SkipSecondOperand(FFrame& Stack)
	{
		// The skip token is passed over without a look at its value.
		Stack.ReadByte();
		INT Count = Stack.ReadWord();
		if (ScriptAborted)
			return;
		// A count equal to the bytes left is accepted and puts Code exactly at the end.
		if (Count > CodeBytesLeft(Stack))
		{
			ScriptAbort(Stack, "Skip of %i bytes leaves the code", Count);
			return;
		}
		// The end of parameters lies inside the count, so the callers must not use P_FINISH after
		// this.
		Stack.Code += Count;
	}

	// Evaluates B of a short-circuit operator into the result.
	void EvaluateSecondOperand(FFrame& Stack, void* Result)
	{
		// The token and its count serve only the skipping path; passing them puts Code on B's
		// first token.
		Stack.ReadByte();
		Stack.ReadWord();
		*(UBOOL*)Result = 0;
		// B writes straight into the result, which was cleared first, so a B that writes nothing
		// leaves false.
		Stack.Step(Stack.Object, Result);
		// Taken here because AndAnd and OrOr return without finishing the parameters themselves.
		P_FINISH;
	}
}

// Bool.

NATIVE(Not_PreBool)
{
	UBOOL A = Stack.ReadBoolParm();
	P_FINISH;
	return PutBool(Result, !A);
}

NATIVE(EqualEqual_BoolBool)
{
	UBOOL A = Stack.ReadBoolParm();
	UBOOL B = Stack.ReadBoolParm();
	P_FINISH;
	// The negations reduce each side to 0 or 1, so two true values with different bits, such as 1
	// and 4, compare equal.
	return PutBool(Result, !A == !B);
}

NATIVE(NotEqual_BoolBool)
{
	UBOOL A = Stack.ReadBoolParm();
	UBOOL B = Stack.ReadBoolParm();
	P_FINISH;
	return PutBool(Result, !A != !B);
}

// Exclusive or is the same test as NotEqual_BoolBool; both operands are always evaluated, as the
// result depends on both.
NATIVE(XorXor_BoolBool)
{
	UBOOL A = Stack.ReadBoolParm();
	UBOOL B = Stack.ReadBoolParm();
	P_FINISH;
	return PutBool(Result, !A != !B);
}

// When A is false, B's code is jumped over and its side effects do not happen.
NATIVE(AndAnd_BoolBool)
{
	UBOOL A = Stack.ReadBoolParm();
	if (A)
	{
		EvaluateSecondOperand(Stack, Result);
		return NR_Written;
	}
	SkipSecondOperand(Stack);
	return PutBool(Result, false);
}

// The mirror of AndAnd: B runs only when A is false, and a true A settles the result.
NATIVE(OrOr_BoolBool)
{
	UBOOL A = Stack.ReadBoolParm();
	if (!A)
	{
		EvaluateSecondOperand(Stack, Result);
		return NR_Written;
	}
	SkipSecondOperand(Stack);
	return PutBool(Result, true);
}

// Byte (modulo 256).

#define BYTE_ASSIGN(Name, Expr) \
	NATIVE(Name) \
	{ \
		BYTE* A = ReadVariableOperand(Stack, 1); \
		BYTE B = Stack.ReadByteParm(); \
		P_FINISH; \
		if (!A) \
			return NR_NoTarget; \
		*A = (BYTE)(Expr); \
		return PutByte(Result, *A); \
	}
// The cast keeps the low eight bits: 20 * 20 = 400 stores 144, 200 + 100 stores 44, and 5 - 10
// stores 251. The result is the stored byte, not the wide value.
BYTE_ASSIGN(MultiplyEqual_ByteByte, (DWORD)*A* B)
BYTE_ASSIGN(DivideEqual_ByteByte, B ? *A / B : 0) // a zero divisor gives 0
BYTE_ASSIGN(AddEqual_ByteByte, (DWORD)*A + B)
BYTE_ASSIGN(SubtractEqual_ByteByte, (DWORD)*A - B)
#undef BYTE_ASSIGN

#define BYTE_STEP(Name, Delta, Post) \
	NATIVE(Name) \
	{ \
		BYTE* A = ReadVariableOperand(Stack, 1); \
		P_FINISH; \
		if (!A) \
			return NR_NoTarget; \
		BYTE Old = *A; \
		*A = (BYTE)(Old + (Delta)); \
		return PutByte(Result, Post ? Old : *A); \
	}
BYTE_STEP(AddAdd_PreByte, 1, false)
BYTE_STEP(SubtractSubtract_PreByte, -1, false)
BYTE_STEP(AddAdd_Byte, 1, true)
BYTE_STEP(SubtractSubtract_Byte, -1, true)
#undef BYTE_STEP

// Int (modulo 2^32).

NATIVE(Complement_PreInt)
{
	INT A = ReadIntOperand(Stack);
	P_FINISH;
	return PutInt(Result, (INT) ~(DWORD)A);
}

NATIVE(Subtract_PreInt)
{
	INT A = ReadIntOperand(Stack);
	P_FINISH;
	// Subtracting as unsigned keeps the most negative int defined: it negates to itself.
	return PutInt(Result, (INT)(0u - (DWORD)A));
}

#define INT_BINARY(Name, Put, Expr) \
	NATIVE(Name) \
	{ \
		INT A = ReadIntOperand(Stack); \
		INT B = ReadIntOperand(Stack); \
		P_FINISH; \
		return Put(Result, Expr); \
	}
// Shift counts use their low five bits, so 33 shifts by 1 and -1 by 31; C++ leaves larger or
// negative counts undefined. GreaterGreater keeps the sign, GreaterGreaterGreater shifts in zeros:
// -8 by 1 gives -4 and 2147483644.
INT_BINARY(Multiply_IntInt, PutInt, WrapMul(A, B))
INT_BINARY(Add_IntInt, PutInt, WrapAdd(A, B))
INT_BINARY(Subtract_IntInt, PutInt, WrapSub(A, B))
INT_BINARY(LessLess_IntInt, PutInt, (INT)((DWORD)A << (B & 31)))
INT_BINARY(GreaterGreater_IntInt, PutInt, A >> (B & 31))
INT_BINARY(GreaterGreaterGreater_IntInt, PutInt, (INT)((DWORD)A >> (B & 31)))
INT_BINARY(Less_IntInt, PutBool, A < B)
INT_BINARY(Greater_IntInt, PutBool, A > B)
INT_BINARY(LessEqual_IntInt, PutBool, A <= B)
INT_BINARY(GreaterEqual_IntInt, PutBool, A >= B)
INT_BINARY(EqualEqual_IntInt, PutBool, A == B)
INT_BINARY(NotEqual_IntInt, PutBool, A != B)
INT_BINARY(And_IntInt, PutInt, A& B)
INT_BINARY(Xor_IntInt, PutInt, A ^ B)
INT_BINARY(Or_IntInt, PutInt, A | B)
INT_BINARY(Min, PutInt, A < B ? A : B)
INT_BINARY(Max, PutInt, A > B ? A : B)
#undef INT_BINARY

NATIVE(Divide_IntInt)
{
	INT A = ReadIntOperand(Stack);
	INT B = ReadIntOperand(Stack);
	P_FINISH;
	// Integer division by zero is undefined in C++, so script gets a warning and 0 instead.
	if (B == 0)
	{
		Stack.LogfEvent(NAME_ScriptWarning, "Divide by zero");
		return PutInt(Result, 0);
	}
	if (B == -1)
		return PutInt(Result, (INT)(0u - (DWORD)A)); // INT_MIN / -1 stays INT_MIN
	// Rounds toward zero: -7 / 2 gives -3.
	return PutInt(Result, A / B);
}

NATIVE(MultiplyEqual_IntFloat)
{
	BYTE* A = ReadVariableOperand(Stack, 4);
	FLOAT B = ReadFloatOperand(Stack);
	P_FINISH;
	if (!A)
		return NR_NoTarget;
	INT V;
	memcpy(&V, A, 4);
	// The int goes through a float, so above 2^24 low digits can be lost: 16777217 becomes
	// 16777216 before the product. The fraction of the product is cut: 10 * 0.25 stores 2.
	V = FloatToIntTruncate((FLOAT)V * B);
	memcpy(A, &V, 4);
	return PutInt(Result, V);
}

NATIVE(DivideEqual_IntFloat)
{
	BYTE* A = ReadVariableOperand(Stack, 4);
	FLOAT B = ReadFloatOperand(Stack);
	P_FINISH;
	if (!A)
		return NR_NoTarget;
	INT V;
	memcpy(&V, A, 4);
	// A zero divisor, -0 included, stores 0 in the variable, without the warning that
	// Divide_IntInt logs.
	V = B == 0.f ? 0 : FloatToIntTruncate((FLOAT)V / B);
	memcpy(A, &V, 4);
	return PutInt(Result, V);
}

#define INT_ASSIGN(Name, Op) \
	NATIVE(Name) \
	{ \
		BYTE* A = ReadVariableOperand(Stack, 4); \
		INT B = ReadIntOperand(Stack); \
		P_FINISH; \
		if (!A) \
			return NR_NoTarget; \
		INT V; \
		memcpy(&V, A, 4); \
		V = Op(V, B); \
		memcpy(A, &V, 4); \
		return PutInt(Result, V); \
	}
// The variable is loaded only after B was evaluated, so a change that B makes to the same variable
// counts in the sum.
INT_ASSIGN(AddEqual_IntInt, WrapAdd)
INT_ASSIGN(SubtractEqual_IntInt, WrapSub)
#undef INT_ASSIGN

#define INT_STEP(Name, Delta, Post) \
	NATIVE(Name) \
	{ \
		BYTE* A = ReadVariableOperand(Stack, 4); \
		P_FINISH; \
		if (!A) \
			return NR_NoTarget; \
		INT Old; \
		memcpy(&Old, A, 4); \
		INT New = WrapAdd(Old, Delta); \
		memcpy(A, &New, 4); \
		return PutInt(Result, Post ? Old : New); \
	}
INT_STEP(AddAdd_PreInt, 1, false)
INT_STEP(SubtractSubtract_PreInt, -1, false)
INT_STEP(AddAdd_Int, 1, true)
INT_STEP(SubtractSubtract_Int, -1, true)
#undef INT_STEP

NATIVE(Rand)
{
	INT Max = ReadIntOperand(Stack);
	P_FINISH;
	// The test also keeps a zero Max away from the remainder, which would be undefined.
	return PutInt(Result, Max > 0 ? RandomInt() % Max : 0);
}

NATIVE(Clamp)
{
	INT V = ReadIntOperand(Stack);
	INT Min = ReadIntOperand(Stack);
	INT Max = ReadIntOperand(Stack);
	P_FINISH;
	// With Min above Max the lower test wins first: V 5, Min 10, Max 3 gives 10, while V 12 with
	// the same limits gives 3.
	return PutInt(Result, V < Min ? Min : (V < Max ? V : Max));
}

// Float.

#define FLOAT_UNARY(Name, Expr) \
	NATIVE(Name) \
	{ \
		FLOAT A = ReadFloatOperand(Stack); \
		P_FINISH; \
		return PutFloat(Result, Expr); \
	}
// Angles are in radians. Arguments outside a function's domain are passed on unchecked, so Sqrt or
// Loge of -1 and Asin of 2 give NaN.
FLOAT_UNARY(Subtract_PreFloat, -A)
FLOAT_UNARY(Abs, FloatAbs(A))
FLOAT_UNARY(Sin, sinf(A))
FLOAT_UNARY(Asin, asinf(A))
FLOAT_UNARY(Cos, cosf(A))
FLOAT_UNARY(Acos, acosf(A))
FLOAT_UNARY(Tan, tanf(A))
FLOAT_UNARY(Exp, expf(A))
FLOAT_UNARY(Loge, logf(A))
FLOAT_UNARY(Sqrt, sqrtf(A))
FLOAT_UNARY(Square, A* A)
#undef FLOAT_UNARY

#define FLOAT_BINARY(Name, Put, Expr) \
	NATIVE(Name) \
	{ \
		FLOAT A = ReadFloatOperand(Stack); \
		FLOAT B = ReadFloatOperand(Stack); \
		P_FINISH; \
		return Put(Result, Expr); \
	}
FLOAT_BINARY(MultiplyMultiply_FloatFloat, PutFloat, (A == 0.f && B < 0.f) ? INFINITY : powf(A, B))
FLOAT_BINARY(Multiply_FloatFloat, PutFloat, A* B)
FLOAT_BINARY(Divide_FloatFloat, PutFloat, A / B)
FLOAT_BINARY(Percent_FloatFloat, PutFloat, fmodf(A, B))
FLOAT_BINARY(Add_FloatFloat, PutFloat, A + B)
FLOAT_BINARY(Subtract_FloatFloat, PutFloat, A - B)
FLOAT_BINARY(Less_FloatFloat, PutBool, A < B)
FLOAT_BINARY(Greater_FloatFloat, PutBool, !(A <= B))
FLOAT_BINARY(LessEqual_FloatFloat, PutBool, A <= B)
FLOAT_BINARY(GreaterEqual_FloatFloat, PutBool, !(A < B))
FLOAT_BINARY(EqualEqual_FloatFloat, PutBool, A == B)
FLOAT_BINARY(NotEqual_FloatFloat, PutBool, !(A == B))
FLOAT_BINARY(ComplementEqual_FloatFloat, PutBool, FloatAbs(A - B) < 1e-4f)
FLOAT_BINARY(Atan, PutFloat, atan2f(A, B))
FLOAT_BINARY(FMin, PutFloat, A <= B ? A : B)
FLOAT_BINARY(FMax, PutFloat, A < B ? B : A)
#undef FLOAT_BINARY

#define FLOAT_ASSIGN(Name, Op) \
	NATIVE(Name) \
	{ \
		BYTE* A = ReadVariableOperand(Stack, 4); \
		FLOAT B = ReadFloatOperand(Stack); \
		P_FINISH; \
		if (!A) \
			return NR_NoTarget; \
		FLOAT V; \
		memcpy(&V, A, 4); \
		V = V Op B; \
		memcpy(A, &V, 4); \
		return PutFloat(Result, V); \
	}
FLOAT_ASSIGN(MultiplyEqual_FloatFloat, *)
FLOAT_ASSIGN(DivideEqual_FloatFloat, /)
FLOAT_ASSIGN(AddEqual_FloatFloat, +)
FLOAT_ASSIGN(SubtractEqual_FloatFloat, -)
#undef FLOAT_ASSIGN

NATIVE(FRand)
{
	// There are no operands, yet the end of parameters is in the code and must be passed.
	P_FINISH;
	return PutFloat(Result, RandomFloat());
}

NATIVE(FClamp)
{
	FLOAT V = ReadFloatOperand(Stack);
	FLOAT Min = ReadFloatOperand(Stack);
	FLOAT Max = ReadFloatOperand(Stack);
	P_FINISH;
	// A NaN fails the first comparison and gives Min. As in Clamp, limits in the wrong order give
	// Min for a V below Min and Max otherwise.
	return PutFloat(Result, Min <= V ? (Max <= V ? Max : V) : Min);
}

NATIVE(Lerp)
{
	FLOAT Alpha = ReadFloatOperand(Stack);
	FLOAT A = ReadFloatOperand(Stack);
	FLOAT B = ReadFloatOperand(Stack);
	P_FINISH;
	// Alpha is the first operand and is not limited to 0 to 1: A 10, B 20 and Alpha 1.5 give 25.
	return PutFloat(Result, A + Alpha * (B - A));
}

NATIVE(Smerp)
{
	FLOAT Alpha = ReadFloatOperand(Stack);
	FLOAT A = ReadFloatOperand(Stack);
	FLOAT B = ReadFloatOperand(Stack);
	P_FINISH;
	// The weight is 3a^2 - 2a^3, which is flat at both ends: Alpha 0.25 weighs 0.15625, so A 0 and
	// B 100 give 15.625. Alpha is not limited here either.
	return PutFloat(Result, ((3.f * Alpha) * Alpha - ((2.f * Alpha) * Alpha) * Alpha) * (B - A) + A);
}
