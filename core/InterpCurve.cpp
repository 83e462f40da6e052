#include "core/InterpCurve.h"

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
			return Prev.OutValue + Alpha * (Next.OutValue - Prev.OutValue);
		}
	}
	// Not reached: the last point is not below In once the range check
	// above has passed.
	return 0.f;
}
