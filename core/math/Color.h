#pragma once
#include "core/serialize/Archive.h"

// A 32-bit colour: four bytes in memory order, red, green and blue, then A
// (alpha, or whatever the user of the colour keeps there).
struct FColor
{
	BYTE R, G, B, A;

	constexpr FColor() : R(0),
						 G(0),
						 B(0),
						 A(0) {}
	constexpr FColor(BYTE InR, BYTE InG, BYTE InB, BYTE InA = 255) : R(InR),
																	 G(InG),
																	 B(InB),
																	 A(InA) {}

	bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	bool operator!=(const FColor& C) const { return !(*this == C); }

	friend FArchive& operator<<(FArchive& Ar, FColor& C) { return Ar << C.R << C.G << C.B << C.A; }
};
static_assert(sizeof(FColor) == 4, "a colour is four bytes");

// A colour as hue (degrees, 0 up to 360), saturation and value (0 ... 1).
struct FColorHSV
{
	FLOAT H, S, V;
};

// Hue, saturation and value of R, G and B (A is not used).
FColorHSV ColorToHSV(const FColor& C);
// The colour of a hue, saturation and value: the hue is clamped to
// 0 ... 360 (360 is red again), each channel scaled by 255, floored and
// clamped to 0 ... 255; A is 255.
FColor ColorFromHSV(const FColorHSV& HSV);
// The blend of two colours through hue, saturation and value: A at Alpha 0,
// B at Alpha 1, the hue going the shorter way round the colour circle. A of
// the result is 255.
FColor InterpolateColorHSV(FLOAT Alpha, const FColor& A, const FColor& B);
