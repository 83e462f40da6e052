/*
 * Blends two quaternions with sine weights from the angle between them, or linearly when their dot
 * product is near 1.
 */
#include "core/Quat.h"

#include <cmath>

// 1 - 0.000499725341796875 (the half-precision constant 0x1018): from here
// on the two quaternions are close enough to blend linearly.
static constexpr FLOAT SLERP_LINEAR_THRESHOLD = 0.999500274658203125f;

FQuat SlerpQuat(const FQuat& A, const FQuat& B, FLOAT Alpha)
{
	const FLOAT Cosine = A | B;
	FLOAT ScaleA, ScaleB;
	// This branch also takes dot products rounded above 1, which acosf can't accept.
	if (Cosine >= SLERP_LINEAR_THRESHOLD)
	{
		ScaleA = 1.f - Alpha;
		ScaleB = Alpha;
		return FQuat(ScaleA * A.X + ScaleB * B.X, ScaleA * A.Y + ScaleB * B.Y, ScaleA * A.Z + ScaleB * B.Z, ScaleA * A.W + ScaleB * B.W);
	}
	const FLOAT Angle = acosf(Cosine);
	ScaleA = sinf((1.f - Alpha) * Angle);
	ScaleB = sinf(Alpha * Angle);
	// The angle's sine, taken from its cosine; near 0 it would make the division unstable.
	const FLOAT Sine = sqrtf(1.f - Cosine * Cosine);
	return FQuat((ScaleA * A.X + ScaleB * B.X) / Sine, (ScaleA * A.Y + ScaleB * B.Y) / Sine,
	             (ScaleA * A.Z + ScaleB * B.Z) / Sine, (ScaleA * A.W + ScaleB * B.W) / Sine);
}
