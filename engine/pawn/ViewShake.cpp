#include "engine/pawn/Controllers.h"

#include <cmath>

void ShakeAxis(FLOAT& Limit, FLOAT& Offset, FLOAT& Rate, FLOAT& Count)
{
	if (std::fabs(Offset) < std::fabs(Limit))
		return;
	Offset = Limit;
	if (Count <= 1.f)
	{
		Limit = 0.f;
		Offset = 0.f;
		Rate = 0.f;
		return;
	}
	// A Rate of 0 makes the swing endless: it reverses.
	if (Rate != 0.f && Count * std::fabs(Limit / Rate) <= 1.f)
		Limit = Limit * (1.f / Count - 1.f);
	else
		Limit = -Limit;
	Rate = -Rate;
	Count = Count - 1.f;
}
