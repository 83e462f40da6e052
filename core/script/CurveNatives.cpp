#include "core/script/NativeOperands.h"
#include "core/script/ScriptCode.h"
#include "core/math/Color.h"
#include "core/math/InterpCurve.h"
#include "core/math/Quat.h"

#include <cstring>

// Interpolation curves, quaternions and the blend of two colours.

#define P_FINISH Stack.SkipEndOfParms()
#define NATIVE(Name) DWORD UObject::exec##Name(UObject*, FFrame& Stack, void* Result)

namespace
{
	// A curve operand: a curve variable is used where it lives; any other
	// value is stepped into a local curve, which owns its points and frees
	// them when the native returns.
	struct FCurveParm
	{
		FInterpCurve Local;
		FInterpCurve* Curve = &Local;

		explicit FCurveParm(FFrame& Stack)
		{
			if (Stack.Step(Stack.Object, &Local) == NR_Variable && ScriptPropertyAddress)
				Curve = (FInterpCurve*)ScriptPropertyAddress;
		}
		FCurveParm(const FCurveParm&) = delete;
		FCurveParm& operator=(const FCurveParm&) = delete;
	};

	// Script quaternions and colours are laid out as in C++ (X, Y, Z, W;
	// R, G, B, A); results are copied, the buffer having no alignment to
	// count on.
	inline FQuat ReadQuatParm(FFrame& Stack)
	{
		FQuat Q;
		Stack.ReadStructParm(&Q, sizeof(Q));
		return Q;
	}
	inline FColor ReadColorParm(FFrame& Stack)
	{
		FColor C;
		Stack.ReadStructParm(&C, sizeof(C));
		return C;
	}
	inline DWORD PutQuat(void* Result, const FQuat& Q)
	{
		const FLOAT Out[4] = {Q.X, Q.Y, Q.Z, Q.W};
		memcpy(Result, Out, sizeof(Out));
		return NR_Written;
	}

	// The range the curve reports is found before the out operands are
	// stepped; each is written when it names a variable.
	DWORD WriteRange(FFrame& Stack, FLOAT Min, FLOAT Max)
	{
		BYTE* MinAt = Stack.ReadVariableParm();
		BYTE* MaxAt = Stack.ReadVariableParm();
		P_FINISH;
		if (MinAt)
			memcpy(MinAt, &Min, sizeof(Min));
		if (MaxAt)
			memcpy(MaxAt, &Max, sizeof(Max));
		return NR_NoValue;
	}
}

// Curves.

NATIVE(InterpCurveEval)
{
	FCurveParm C(Stack);
	FLOAT In = Stack.ReadFloatParm();
	P_FINISH;
	return PutFloat(Result, C.Curve->Eval(In));
}

NATIVE(InterpCurveGetOutputRange)
{
	(void)Result;
	FLOAT Min, Max;
	{
		FCurveParm C(Stack);
		C.Curve->GetOutputRange(Min, Max);
	}
	return WriteRange(Stack, Min, Max);
}

NATIVE(InterpCurveGetInputDomain)
{
	(void)Result;
	FLOAT Min, Max;
	{
		FCurveParm C(Stack);
		C.Curve->GetInputDomain(Min, Max);
	}
	return WriteRange(Stack, Min, Max);
}

// Quaternions.

NATIVE(QuatProduct)
{
	FQuat A = ReadQuatParm(Stack);
	FQuat B = ReadQuatParm(Stack);
	P_FINISH;
	return PutQuat(Result, A * B);
}

NATIVE(QuatSlerp)
{
	FQuat A = ReadQuatParm(Stack);
	FQuat B = ReadQuatParm(Stack);
	FLOAT Alpha = Stack.ReadFloatParm();
	P_FINISH;
	return PutQuat(Result, SlerpQuat(A, B, Alpha));
}

NATIVE(QuatInvert)
{
	FQuat A = ReadQuatParm(Stack);
	P_FINISH;
	return PutQuat(Result, A.Conjugate());
}

NATIVE(QuatRotateVector)
{
	FQuat A = ReadQuatParm(Stack);
	FVector B = ReadVectorParm(Stack);
	P_FINISH;
	WriteVector(Result, A.RotateVector(B));
	return NR_Written;
}

NATIVE(QuatFindBetween)
{
	FVector A = ReadVectorParm(Stack);
	FVector B = ReadVectorParm(Stack);
	P_FINISH;
	return PutQuat(Result, QuatFindBetween(A, B));
}

NATIVE(QuatFromAxisAndAngle)
{
	FVector Axis = ReadVectorParm(Stack);
	FLOAT Angle = Stack.ReadFloatParm();
	P_FINISH;
	return PutQuat(Result, QuatFromAxisAndAngle(Axis, Angle));
}

NATIVE(QuatFromRotator)
{
	FRotator A = ReadRotatorParm(Stack);
	P_FINISH;
	return PutQuat(Result, QuatFromRotator(A));
}

NATIVE(QuatToRotator)
{
	FQuat A = ReadQuatParm(Stack);
	P_FINISH;
	WriteRotator(Result, QuatToRotator(A));
	return NR_Written;
}

// Colours.

NATIVE(InterpolateColor)
{
	FLOAT Alpha = Stack.ReadFloatParm();
	FColor A = ReadColorParm(Stack);
	FColor B = ReadColorParm(Stack);
	P_FINISH;
	const FColor Out = InterpolateColorHSV(Alpha, A, B);
	memcpy(Result, &Out, sizeof(Out));
	return NR_Written;
}
