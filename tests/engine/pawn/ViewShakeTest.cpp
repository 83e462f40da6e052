// One axis of the player's view shake: where the swing stops, turns,
// shrinks and ends.
#include "engine/pawn/Controllers.h"

#include <gtest/gtest.h>

// The four values go in and come out by reference. With one swing or none left, limit, offset and
// rate become 0 and the count stays. Otherwise the offset stops at the limit, the rate turns and
// the count drops by one. At rate 4, 2 x |10 / 4| is 5, not below 1, so the limit merely changes
// sign.
TEST(ViewShake, ShakeAxisStopsTurnsShrinksAndEnds)
{
	const struct
	{
		const char* What;
		FLOAT Limit, Offset, Rate, Count;
		FLOAT OutLimit, OutOffset, OutRate, OutCount;
	} Cases[] = {
		{"within the limit: nothing changes", 10.f, 5.f, 100.f, 3.f, 10.f, 5.f, 100.f, 3.f},
		{"within a negative limit", -10.f, -9.f, -100.f, 3.f, -10.f, -9.f, -100.f, 3.f},
		{"the last swing ends the shake", 10.f, 12.f, 100.f, 1.f, 0.f, 0.f, 0.f, 1.f},
		{"no swings left", 10.f, 12.f, 100.f, 0.f, 0.f, 0.f, 0.f, 0.f},
		{"a long way back: the limit reverses", 10.f, 12.f, 4.f, 3.f, -10.f, 10.f, -4.f, 2.f},
		// 2 x |10 / 40| = 0.5: the limit shrinks by 1 / 2 - 1.
		{"a short way back: the limit shrinks", 10.f, 11.f, 40.f, 2.f, -5.f, 10.f, -40.f, 1.f},
		{"a rate of 0: the limit reverses", 10.f, 12.f, 0.f, 3.f, -10.f, 10.f, 0.f, 2.f},
	};
	for (const auto& C : Cases)
	{
		// Fresh copies, because ShakeAxis writes to its arguments and the table must keep the
		// inputs.
		FLOAT Limit = C.Limit, Offset = C.Offset, Rate = C.Rate, Count = C.Count;
		ShakeAxis(Limit, Offset, Rate, Count);
		EXPECT_EQ(Limit, C.OutLimit) << C.What;
		EXPECT_EQ(Offset, C.OutOffset) << C.What;
		EXPECT_EQ(Rate, C.OutRate) << C.What;
		EXPECT_EQ(Count, C.OutCount) << C.What;
	}
}
