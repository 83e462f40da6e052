/*
 * Combines, applies and interpolates rotations held as quaternions and converts them to and from
 * frames and rotators. Rotators pass through a frame's axes in both directions. The two axis
 * conversions share one sign convention and undo each other for a unit quaternion, up to the sign
 * of the whole quaternion, so they must change together.
 */
#include "core/math/Quat.h"
#include "core/math/MathGlobals.h"

#include <cmath>

// 1 - 0.000499725341796875 (the half-precision constant 0x1018): from here
// on the two quaternions are close enough to blend linearly.
static constexpr FLOAT SLERP_LINEAR_THRESHOLD = 0.999500274658203125f;

FQuat SlerpQuat(const FQuat& A, const FQuat& B, FLOAT Alpha)
{
	const FLOAT Cosine = A | B;
	FLOAT ScaleA, ScaleB;
	// Close to a cosine of 1 the sine divided by further down approaches 0, so this case must
	// leave first.
	if (Cosine >= SLERP_LINEAR_THRESHOLD)
	{
		ScaleA = 1.f - Alpha;
		ScaleB = Alpha;
		return FQuat(ScaleA * A.X + ScaleB * B.X, ScaleA * A.Y + ScaleB * B.Y, ScaleA * A.Z + ScaleB * B.Z, ScaleA * A.W + ScaleB * B.W);
	}
	const FLOAT Angle = acosf(Cosine);
	ScaleA = sinf((1.f - Alpha) * Angle);
	ScaleB = sinf(Alpha * Angle);
	// This is the sine of Angle, taken from its cosine. Example: a cosine of 0 and Alpha 0.5 give
	// both weights 0.707 and a divisor of 1.
	const FLOAT Sine = sqrtf(1.f - Cosine * Cosine);
	return FQuat((ScaleA * A.X + ScaleB * B.X) / Sine, (ScaleA * A.Y + ScaleB * B.Y) / Sine,
		(ScaleA * A.Z + ScaleB * B.Z) / Sine, (ScaleA * A.W + ScaleB * B.W) / Sine);
}

FQuat FQuat::operator*(const FQuat& Q) const
{
	return FQuat(
		W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
		W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
		W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
		W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
}

FVector FQuat::RotateVector(const FVector& V) const
{
	const FVector Q(X, Y, Z);
	// A unit quaternion keeps the length of V; any other scales it by its own squared length.
	// Example: a quarter turn about Z, (0, 0, 0.707, 0.707), takes (1,0,0) to (0,1,0).
	return (Q ^ V) * (2.f * W) + V * (W * W - (Q | Q)) + Q * (2.f * (Q | V));
}

FQuat QuatFindBetween(const FVector& A, const FVector& B)
{
	const FVector Cross = A ^ B;
	const FLOAT Length = Cross.Size();
	if (Length < 1e-5f)
		return IdentityQuat;
	// Unit directions can give a length a rounding step above 1, where the
	// arcsine has no value: that is a right angle.
	FLOAT Angle = asinf(Length > 1.f ? 1.f : Length);
	// The arcsine can't tell an angle from pi minus it, so the sign of the dot product decides:
	// directions 135 degrees apart first give 45, then 135.
	if ((A | B) < 0.f)
		Angle = ROTATOR_PI - Angle;
	const FLOAT S = sinf(Angle / 2.f);
	const FLOAT C = cosf(Angle / 2.f);
	const FVector Axis = Cross * (1.f / Length);
	return FQuat(Axis.X * S, Axis.Y * S, Axis.Z * S, C);
}

FQuat QuatFromAxisAndAngle(const FVector& Axis, FLOAT Angle)
{
	const FLOAT S = sinf(Angle / 2.f);
	const FLOAT C = cosf(Angle / 2.f);
	const FVector Unit = Axis.NormalOrZero();
	return FQuat(Unit.X * S, Unit.Y * S, Unit.Z * S, C);
}

FQuat QuatFromAxes(const FCoords& C)
{
	const FLOAT XX = C.XAxis.X, XY = C.XAxis.Y, XZ = C.XAxis.Z;
	const FLOAT YX = C.YAxis.X, YY = C.YAxis.Y, YZ = C.YAxis.Z;
	const FLOAT ZX = C.ZAxis.X, ZY = C.ZAxis.Y, ZZ = C.ZAxis.Z;
	// The trace when it is positive, else the largest diagonal element,
	// gives the component that the others are divided by.
	const FLOAT Trace = XX + YY + ZZ + 1.f;
	// For a rotation this sum is 4W^2, so it yields W and the differences across the diagonal
	// yield the rest. The identity has a sum of 4, F = 0.25 and W = 1.
	if (Trace > 0.f)
	{
		const FLOAT F = 0.5f * (1.f / sqrtf(Trace));
		return FQuat((ZY - YZ) * F, (XZ - ZX) * F, (YX - XY) * F, 0.25f / F);
	}
	// A half turn about X has the diagonal 1, -1, -1 and a sum of 0, so it comes here: F = 0.25
	// and X = 1. Choosing the largest element keeps the square root away from 0.
	if (XX > YY && XX > ZZ)
	{
		const FLOAT F = 0.5f * (1.f / sqrtf(1.f + XX - YY - ZZ));
		return FQuat(0.25f / F, (XY + YX) * F, (XZ + ZX) * F, (ZY - YZ) * F);
	}
	if (YY > ZZ)
	{
		const FLOAT F = 0.5f * (1.f / sqrtf(1.f + YY - XX - ZZ));
		return FQuat((XY + YX) * F, 0.25f / F, (YZ + ZY) * F, (XZ - ZX) * F);
	}
	const FLOAT F = 0.5f * (1.f / sqrtf(1.f + ZZ - XX - YY));
	return FQuat((XZ + ZX) * F, (YZ + ZY) * F, 0.25f / F, (YX - XY) * F);
}

FCoords QuatToAxes(const FQuat& Q)
{
	const FLOAT X = Q.X, Y = Q.Y, Z = Q.Z, W = Q.W;
	// The axes are the rows of the rotation, so for a unit Q the dot products of a vector with
	// them equal RotateVector of that vector.
	return FCoords(FVector(0.f, 0.f, 0.f),
		FVector(1.f - 2.f * (Y * Y + Z * Z), 2.f * (X * Y - W * Z), 2.f * (X * Z + W * Y)),
		FVector(2.f * (X * Y + W * Z), 1.f - 2.f * (X * X + Z * Z), 2.f * (Y * Z - W * X)),
		FVector(2.f * (X * Z - W * Y), 2.f * (Y * Z + W * X), 1.f - 2.f * (X * X + Y * Y)));
}

FQuat QuatFromRotator(const FRotator& R)
{
	return QuatFromAxes(GlobalMath.UnitCoords / R);
}

FRotator QuatToRotator(const FQuat& Q)
{
	return QuatToAxes(Q).ToRotator();
}
