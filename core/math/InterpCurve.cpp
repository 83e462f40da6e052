#include "core/math/InterpCurve.h"

#include <cfloat>
#include <cmath>

namespace
{
	// The blend of a span whose float arithmetic did not give a finite value
	// although every operand is finite: an overflowing width or height, or a
	// span of zero width (In is then on both points).
	FLOAT BlendWide(const FInterpCurvePoint& Prev, const FInterpCurvePoint& Next, FLOAT In)
	{
		if (Next.InValue == Prev.InValue)
			return Prev.OutValue;
		const double Alpha = ((double)In - Prev.InValue) / ((double)Next.InValue - Prev.InValue);
		const double Out = Prev.OutValue + Alpha * ((double)Next.OutValue - Prev.OutValue);
		// Only points out of order put the blend outside the two outputs.
		if (Out > FLT_MAX)
			return INFINITY;
		if (Out < -FLT_MAX)
			return -INFINITY;
		return (FLOAT)Out;
	}

	bool AllFinite(const FInterpCurvePoint& Prev, const FInterpCurvePoint& Next, FLOAT In)
	{
		return std::isfinite(In) && std::isfinite(Prev.InValue) && std::isfinite(Prev.OutValue) && std::isfinite(Next.InValue) && std::isfinite(Next.OutValue);
	}

	// Running minimum and maximum of one field of the points.
	void Range(const TArray<FInterpCurvePoint>& Points, FLOAT FInterpCurvePoint::*Field, FLOAT& Min, FLOAT& Max)
	{
		if (Points.Num < 2)
		{
			Min = Max = 0.f;
			return;
		}
		Min = Max = Points[0].*Field;
		for (INT i = 1; i < Points.Num; i++)
		{
			const FLOAT V = Points[i].*Field;
			if (V < Min)
				Min = V;
			if (V > Max)
				Max = V;
		}
	}
}

FLOAT FInterpCurve::Eval(FLOAT In) const
{
	const INT Num = Points.Num;
	if (Num < 2 || In < Points[0].InValue || In > Points[Num - 1].InValue)
		return 0.f;
	for (INT i = 1; i < Num; i++)
	{
		if (!(Points[i].InValue < In))
		{
			const FInterpCurvePoint& Prev = Points[i - 1];
			const FInterpCurvePoint& Next = Points[i];
			const FLOAT Alpha = (In - Prev.InValue) / (Next.InValue - Prev.InValue);
			const FLOAT Out = Prev.OutValue + Alpha * (Next.OutValue - Prev.OutValue);
			if (!std::isfinite(Out) && AllFinite(Prev, Next, In))
				return BlendWide(Prev, Next, In);
			return Out;
		}
	}
	// Not reached: the last point is not below In once the range check
	// above has passed.
	return 0.f;
}

void FInterpCurve::GetOutputRange(FLOAT& Min, FLOAT& Max) const
{
	Range(Points, &FInterpCurvePoint::OutValue, Min, Max);
}

void FInterpCurve::GetInputDomain(FLOAT& Min, FLOAT& Max) const
{
	Range(Points, &FInterpCurvePoint::InValue, Min, Max);
}
