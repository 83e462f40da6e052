/*
 * Measures and normalises vectors, takes them into a coordinate frame and turns directions into
 * rotators. Both frame transforms are dot products with the axes and pass W through; the point
 * form first subtracts the origin.
 */
#include "core/math/Vector.h"
#include "core/math/Coords.h"

#include <bit>
#include <cmath>

// 6.283185, a little below two pi: the divisor of the vector-to-rotator
// conversion (which also multiplies by 65535, not 65536).
static constexpr FLOAT VECTOR_TO_ROTATOR_TWO_PI = 6.283185f;
static_assert(std::bit_cast<DWORD>(VECTOR_TO_ROTATOR_TWO_PI) == 0x40C90FDAu, "divisor of the vector-to-rotator conversion");

FLOAT FVector::Size() const
{
	return sqrtf(SizeSquared());
}

FVector FVector::NormalOrZero() const
{
	FLOAT SquareSum = SizeSquared();
	// The limit applies to the squared length, so vectors shorter than about 0.0003 become zero
	// instead of being divided by almost nothing.
	if (SquareSum < 1e-7f)
		return FVector(0.f, 0.f, 0.f);
	FLOAT Scale = 1.f / sqrtf(SquareSum);
	return FVector(X * Scale, Y * Scale, Z * Scale);
}

FVector FVector::TransformVectorBy(const FCoords& C) const
{
	return FVector(*this | C.XAxis, *this | C.YAxis, *this | C.ZAxis, W);
}

FVector FVector::TransformPointBy(const FCoords& C) const
{
	FVector D = *this - C.Origin;
	return FVector(D | C.XAxis, D | C.YAxis, D | C.ZAxis, W);
}

FRotator FVector::ToRotator() const
{
	FRotator R;
	// Example: the direction (0,1,0) gives 16383.75, cut to 16383 and not 16384.
	R.Yaw = FloatToIntTruncate(atan2f(Y, X) * 65535.f / VECTOR_TO_ROTATOR_TWO_PI);
	R.Pitch = FloatToIntTruncate(atan2f(Z, sqrtf(X * X + Y * Y)) * 65535.f / VECTOR_TO_ROTATOR_TWO_PI);
	// A direction alone says nothing about the turn around itself.
	R.Roll = 0;
	return R;
}
