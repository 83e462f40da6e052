#pragma once
#include "core/containers/Array.h"

struct FInterpCurvePoint
{
	FLOAT InValue;
	FLOAT OutValue;

	constexpr FInterpCurvePoint() : InValue(0.f),
									OutValue(0.f) {}
	constexpr FInterpCurvePoint(FLOAT In, FLOAT Out) : InValue(In),
													   OutValue(Out) {}

	friend FArchive& operator<<(FArchive& Ar, FInterpCurvePoint& P) { return Ar << P.InValue << P.OutValue; }
};

// A piecewise-linear curve. Whoever fills Points keeps them in ascending
// InValue order.
struct FInterpCurve
{
	TArray<FInterpCurvePoint> Points;

	FInterpCurve() = default;

	// The linear blend of the two points around In; 0 with fewer than two
	// points and outside the first and last InValue (no clamping). Finite
	// points and a finite In give a finite value: a span whose width or
	// height overflows single precision is blended in double precision, and
	// a span of zero width gives its first point's output.
	FLOAT Eval(FLOAT In) const;
	// The smallest and largest OutValue (InValue) of the points, the first
	// point's value standing until a later one is smaller (larger); both 0
	// with fewer than two points.
	void GetOutputRange(FLOAT& Min, FLOAT& Max) const;
	void GetInputDomain(FLOAT& Min, FLOAT& Max) const;

	friend FArchive& operator<<(FArchive& Ar, FInterpCurve& C) { return Ar << C.Points; }
};
