/*
 * Evaluates script operators and functions on rotators, vectors and integer angles as native
 * handlers. A handler pulls its operands from the frame in script order, steps past the end of the
 * parameter list, computes, and hands the value to a Put helper whose code it returns. Reading an
 * operand advances the frame, so the reads must keep their order and come before P_FINISH.
 * Compound assignments and the axis functions take variable addresses instead of values and write
 * back through the store helpers. Conversions between rotations and axes start from
 * GlobalMath.UnitCoords.
 */
#include "core/script/NativeOperands.h"
#include "core/script/ScriptCode.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/base/Random.h"

#include <cstring>

// Operators and functions on vectors, rotators and integer angles.

#define P_FINISH SkipEndOfParmsInline(Stack)
#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

namespace
{
	// A vector or rotator variable as stored by script (X, Y, Z; Pitch, Yaw, Roll).
	inline FVector LoadVector(const BYTE* At)
	{
		// Copying through FScriptVector keeps the script's field layout apart from FVector's, and
		// memcpy puts no alignment demand on the address.
		FScriptVector V;
		memcpy(&V, At, sizeof(V));
		return FVector(V.X, V.Y, V.Z);
	}
	inline void StoreVector(BYTE* At, const FVector& V)
	{
		FScriptVector Out = {V.X, V.Y, V.Z};
		memcpy(At, &Out, sizeof(Out));
	}
	inline FRotator LoadRotator(const BYTE* At)
	{
		FRotator R;
		memcpy(&R, At, sizeof(R));
		return R;
	}
	inline void StoreRotator(BYTE* At, const FRotator& R) { memcpy(At, &R, sizeof(R)); }

	// Each angle scaled in single precision and truncated toward zero.
	inline FRotator ScaleRotator(const FRotator& R, FLOAT S)
	{
		// Truncation drops the fraction on both sides of zero: 100 * 0.333 gives 33 and -100 *
		// 0.333 gives -33. Angles beyond 24 bits lose low bits in the FLOAT conversion.
		return FRotator(FloatToIntTruncate((FLOAT)R.Pitch * S), FloatToIntTruncate((FLOAT)R.Yaw * S),
			FloatToIntTruncate((FLOAT)R.Roll * S));
	}

	// An angle taken into -32768 .. 32767 by its low 16 bits.
	inline INT WrapAngle(INT A)
	{
		// Masking as unsigned makes negative input work too: 40000 becomes -25536, -40000 becomes
		// 25536, and 32768 becomes -32768.
		INT V = (INT)((DWORD)A & 0xFFFFu);
		return V > 32767 ? V - 65536 : V;
	}

	// 2 * RandomInt() with wrapping, reduced by the signed remainder.
	inline INT RandomAngle() { return WrapMul(RandomInt(), 2) % 65535; }
}

// Rotators.

#define ROTATOR_BINARY(Name, Put, Expr) \
	NATIVE(Name) \
	{ \
		FRotator A = ReadRotatorParm(Stack); \
		FRotator B = ReadRotatorParm(Stack); \
		P_FINISH; \
		return Put(Result, Expr); \
	}
ROTATOR_BINARY(EqualEqual_RotatorRotator, PutBool, A == B)
ROTATOR_BINARY(NotEqual_RotatorRotator, PutBool, A != B)
ROTATOR_BINARY(Add_RotatorRotator, PutRotator, A + B)
ROTATOR_BINARY(Subtract_RotatorRotator, PutRotator, A - B)
#undef ROTATOR_BINARY

#define ROTATOR_ASSIGN(Name, Expr) \
	NATIVE(Name) \
	{ \
		BYTE* At = ReadVariableOperand(Stack); \
		FRotator B = ReadRotatorParm(Stack); \
		P_FINISH; \
		if (!At) \
			return NR_NoTarget; \
		FRotator A = LoadRotator(At); \
		FRotator V = Expr; \
		StoreRotator(At, V); \
		return PutRotator(Result, V); \
	}
ROTATOR_ASSIGN(AddEqual_RotatorRotator, A + B)
ROTATOR_ASSIGN(SubtractEqual_RotatorRotator, A - B)
#undef ROTATOR_ASSIGN

NATIVE(Multiply_RotatorFloat)
{
	FRotator R = ReadRotatorParm(Stack);
	FLOAT F = ReadFloatOperand(Stack);
	P_FINISH;
	return PutRotator(Result, ScaleRotator(R, F));
}

// The float comes first in the script code here, so this cannot share the read order of
// Multiply_RotatorFloat.
NATIVE(Multiply_FloatRotator)
{
	FLOAT F = ReadFloatOperand(Stack);
	FRotator R = ReadRotatorParm(Stack);
	P_FINISH;
	return PutRotator(Result, ScaleRotator(R, F));
}

NATIVE(Divide_RotatorFloat)
{
	FRotator R = ReadRotatorParm(Stack);
	FLOAT F = ReadFloatOperand(Stack);
	P_FINISH;
	// One reciprocal serves all three angles, so truncation acts on the product with 1/F and not
	// on an exact quotient.
	return PutRotator(Result, ScaleRotator(R, 1.f / F));
}

// Factor is pasted in as an expression over the local F. The target is loaded only after F has
// been read, so a right-hand side that changes the variable is taken into account. A null target
// is reported after P_FINISH, which leaves the frame past the whole call.
#define ROTATOR_SCALE_ASSIGN(Name, Factor) \
	NATIVE(Name) \
	{ \
		BYTE* At = ReadVariableOperand(Stack); \
		FLOAT F = ReadFloatOperand(Stack); \
		P_FINISH; \
		if (!At) \
			return NR_NoTarget; \
		FRotator V = ScaleRotator(LoadRotator(At), Factor); \
		StoreRotator(At, V); \
		return PutRotator(Result, V); \
	}
ROTATOR_SCALE_ASSIGN(MultiplyEqual_RotatorFloat, F)
ROTATOR_SCALE_ASSIGN(DivideEqual_RotatorFloat, 1.f / F)
#undef ROTATOR_SCALE_ASSIGN

NATIVE(Normalize)
{
	FRotator R = ReadRotatorParm(Stack);
	P_FINISH;
	// Wrapping happens per angle and leaves the represented direction alone, since a full turn is
	// 65536 units.
	return PutRotator(Result, FRotator(WrapAngle(R.Pitch), WrapAngle(R.Yaw), WrapAngle(R.Roll)));
}

NATIVE(RotRand)
{
	UBOOL bRoll = Stack.ReadBoolParm();
	P_FINISH;
	FRotator R;
	// Yaw is drawn before pitch, and roll uses up a random number only when asked for; changing
	// this changes the results for a given random sequence. The signed remainder bounds each angle
	// to -65534 .. 65534.
	R.Yaw = RandomAngle();
	R.Pitch = RandomAngle();
	R.Roll = bRoll ? RandomAngle() : 0;
	return PutRotator(Result, R);
}

// The three axes of a rotation written to whichever operands name variables.
static DWORD WriteAxes(FFrame& Stack, const FCoords& C)
{
	// All three addresses are read before any axis is stored, because a skipped read would leave
	// the frame in the middle of the parameters. A null address drops just that axis.
	BYTE* X = ReadVariableOperand(Stack);
	BYTE* Y = ReadVariableOperand(Stack);
	BYTE* Z = ReadVariableOperand(Stack);
	P_FINISH;
	if (X)
		StoreVector(X, C.XAxis);
	if (Y)
		StoreVector(Y, C.YAxis);
	if (Z)
		StoreVector(Z, C.ZAxis);
	return NR_NoValue;
}

NATIVE(GetAxes)
{
	(void)Result;
	FRotator R = ReadRotatorParm(Stack);
	// The rotation is read before WriteAxes runs, matching its place ahead of the three output
	// operands. Dividing by R builds the same axes that LessLess_VectorRotator uses; GetUnAxes
	// multiplies and pairs with GreaterGreater_VectorRotator.
	return WriteAxes(Stack, GlobalMath.UnitCoords / R);
}

NATIVE(GetUnAxes)
{
	(void)Result;
	FRotator R = ReadRotatorParm(Stack);
	return WriteAxes(Stack, GlobalMath.UnitCoords * R);
}

NATIVE(OrthoRotation)
{
	FVector X = ReadVectorParm(Stack);
	FVector Y = ReadVectorParm(Stack);
	FVector Z = ReadVectorParm(Stack);
	P_FINISH;
	// The axes go in as given, with a zero origin; nothing here normalises them or makes them
	// perpendicular.
	return PutRotator(Result, FCoords(FVector(0.f, 0.f, 0.f), X, Y, Z).ToRotator());
}

// Integer angles.

NATIVE(AngleDiff)
{
	INT A = ReadIntOperand(Stack);
	INT B = ReadIntOperand(Stack);
	P_FINISH;
	// The signed short way from A to B: 65000 to 500 is -64500, which wraps to 1036. Exactly
	// opposite angles give -32768.
	return PutInt(Result, WrapAngle(WrapSub(B, A)));
}

NATIVE(ClockwiseFrom_IntInt)
{
	INT A = (INT)((DWORD)ReadIntOperand(Stack) & 0xFFFFu);
	INT B = (INT)((DWORD)ReadIntOperand(Stack) & 0xFFFFu);
	P_FINISH;
	INT Gap = A > B ? A - B : B - A;
	// A gap above half a turn means the short way crosses zero, so the comparison flips: A = 100,
	// B = 65000 has a gap of 64900 and gives true. Equal angles give false, and at a gap of
	// exactly 32768 the larger A wins.
	return PutBool(Result, Gap <= 32768 ? B < A : A < B);
}

// Vectors.

NATIVE(Subtract_PreVector)
{
	FVector V = ReadVectorParm(Stack);
	P_FINISH;
	return PutVector(Result, -V);
}

// Operands are read into A and B in separate statements, which fixes the order that subtraction
// and the cross product depend on.
#define VECTOR_BINARY(Name, Put, Expr) \
	NATIVE(Name) \
	{ \
		FVector A = ReadVectorParm(Stack); \
		FVector B = ReadVectorParm(Stack); \
		P_FINISH; \
		return Put(Result, Expr); \
	}
VECTOR_BINARY(Add_VectorVector, PutVector, A + B)
VECTOR_BINARY(Subtract_VectorVector, PutVector, A - B)
VECTOR_BINARY(Multiply_VectorVector, PutVector, A* B)
VECTOR_BINARY(EqualEqual_VectorVector, PutBool, A == B)
VECTOR_BINARY(NotEqual_VectorVector, PutBool, A != B)
VECTOR_BINARY(Dot_VectorVector, PutFloat, A | B)
VECTOR_BINARY(Cross_VectorVector, PutVector, A ^ B)
#undef VECTOR_BINARY

NATIVE(Multiply_VectorFloat)
{
	FVector V = ReadVectorParm(Stack);
	FLOAT F = ReadFloatOperand(Stack);
	P_FINISH;
	return PutVector(Result, V * F);
}

NATIVE(Multiply_FloatVector)
{
	FLOAT F = ReadFloatOperand(Stack);
	FVector V = ReadVectorParm(Stack);
	P_FINISH;
	return PutVector(Result, V * F);
}

NATIVE(Divide_VectorFloat)
{
	FVector V = ReadVectorParm(Stack);
	FLOAT F = ReadFloatOperand(Stack);
	P_FINISH;
	return PutVector(Result, V * (1.f / F));
}

NATIVE(LessLess_VectorRotator)
{
	FVector V = ReadVectorParm(Stack);
	FRotator R = ReadRotatorParm(Stack);
	P_FINISH;
	return PutVector(Result, V.TransformVectorBy(GlobalMath.UnitCoords / R));
}

NATIVE(GreaterGreater_VectorRotator)
{
	FVector V = ReadVectorParm(Stack);
	FRotator R = ReadRotatorParm(Stack);
	P_FINISH;
	return PutVector(Result, V.TransformVectorBy(GlobalMath.UnitCoords * R));
}

// B takes the type its reader returns, so one macro serves vector and float right-hand sides. A is
// loaded after B has been read, as in ROTATOR_SCALE_ASSIGN.
#define VECTOR_ASSIGN(Name, ReadB, Expr) \
	NATIVE(Name) \
	{ \
		BYTE* At = ReadVariableOperand(Stack); \
		auto B = ReadB; \
		P_FINISH; \
		if (!At) \
			return NR_NoTarget; \
		FVector A = LoadVector(At); \
		FVector V = Expr; \
		StoreVector(At, V); \
		return PutVector(Result, V); \
	}
VECTOR_ASSIGN(AddEqual_VectorVector, ReadVectorParm(Stack), A + B)
VECTOR_ASSIGN(SubtractEqual_VectorVector, ReadVectorParm(Stack), A - B)
VECTOR_ASSIGN(MultiplyEqual_VectorVector, ReadVectorParm(Stack), A* B)
VECTOR_ASSIGN(MultiplyEqual_VectorFloat, ReadFloatOperand(Stack), A* B)
VECTOR_ASSIGN(DivideEqual_VectorFloat, ReadFloatOperand(Stack), A*(1.f / B))
#undef VECTOR_ASSIGN

#define VECTOR_MEASURE(Name, Expr) \
	NATIVE(Name) \
	{ \
		FVector V = ReadVectorParm(Stack); \
		P_FINISH; \
		return PutFloat(Result, Expr); \
	}
VECTOR_MEASURE(VSize, V.Size())
VECTOR_MEASURE(VSizeSquared, V.SizeSquared())
VECTOR_MEASURE(VSizeSquared2D, V.X* V.X + V.Y * V.Y)
VECTOR_MEASURE(VSizeIgnoreZ, FVector(V.X, V.Y, 0.f).Size())
#undef VECTOR_MEASURE

NATIVE(Normal)
{
	FVector V = ReadVectorParm(Stack);
	P_FINISH;
	return PutVector(Result, V.NormalOrZero());
}

NATIVE(MirrorVectorByNormal)
{
	FVector V = ReadVectorParm(Stack);
	FVector N = ReadVectorParm(Stack).NormalOrZero();
	P_FINISH;
	// Reflects V by taking away twice its part along N. With V = (1, 0, -1) and N = (0, 0, 2), N
	// becomes (0, 0, 1), the dot product is -1 and the result is (1, 0, 1). A zero N returns V as
	// it was.
	return PutVector(Result, V - (N * 2.f) * (N | V));
}

NATIVE(VRand)
{
	// Even without operands the end of the parameter list has to be consumed.
	P_FINISH;
	FVector V;
	RandomUnitVector(V);
	return PutVector(Result, V);
}

NATIVE(Invert)
{
	(void)Result;
	BYTE* X = ReadVariableOperand(Stack);
	BYTE* Y = ReadVariableOperand(Stack);
	BYTE* Z = ReadVariableOperand(Stack);
	P_FINISH;
	// Each variable is input as well as output, so one null address refuses the whole call, unlike
	// WriteAxes.
	if (!X || !Y || !Z)
		return NR_NoTarget;
	// The inverse is complete before the first store, so no output can disturb an axis still to be
	// loaded.
	FCoords Inverse = FCoords(FVector(0.f, 0.f, 0.f), LoadVector(X), LoadVector(Y), LoadVector(Z)).Inverse();
	StoreVector(X, Inverse.XAxis);
	StoreVector(Y, Inverse.YAxis);
	StoreVector(Z, Inverse.ZAxis);
	return NR_NoValue;
}
