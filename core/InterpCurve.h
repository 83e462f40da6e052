#pragma once
#include "core/Array.h"

struct FInterpCurvePoint
{
	FLOAT InValue;
	FLOAT OutValue;

	constexpr FInterpCurvePoint() : InValue(0.f), OutValue(0.f) {}
	constexpr FInterpCurvePoint(FLOAT In, FLOAT Out) : InValue(In), OutValue(Out) {}

	friend FArchive& operator<<(FArchive& Ar, FInterpCurvePoint& P) { return Ar << P.InValue << P.OutValue; }
};

// A piecewise-linear curve. Whoever fills Points keeps them in ascending
// InValue order.
struct FInterpCurve
{
	TArray<FInterpCurvePoint> Points;

	FInterpCurve() = default;

	// The linear blend of the two points around In; 0 with fewer than two
	// points and outside the first and last InValue (no clamping).
	FLOAT Eval(FLOAT In) const;

	friend FArchive& operator<<(FArchive& Ar, FInterpCurve& C) { return Ar << C.Points; }
};
