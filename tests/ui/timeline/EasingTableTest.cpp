#include "ui/timeline/EasingTable.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(UiEasingTable, TablesAgainstTheirFormulas)
{
	OrvelEasingTable Table;
	ASSERT_TRUE(Table.IsValid());
	auto Curve5 = [](double X) { return (float)sqrt(1.0 - (X - 1.0) * (X - 1.0)); };
	for (INT I : {0, 150, 299})
	{
		const double X = I / 300.0;
		EXPECT_EQ(Table.Entry(1, I), (float)X) << I;
		EXPECT_EQ(Table.Entry(2, I), (float)(X * X)) << I;
		EXPECT_EQ(Table.Entry(3, I), (float)sqrt(X)) << I;
		EXPECT_EQ(Table.Entry(4, I), (float)sin(X * 1.5707963705062866)) << I;
		EXPECT_EQ(Table.Entry(5, I), Curve5(X)) << I;
		// Curve 6 is curve 5 mirrored in both directions. The mirror uses 299 - I, so index 299
		// gives exactly 1 while index 0 is slightly above 0.
		EXPECT_EQ(Table.Entry(6, I), 1.0f - Curve5((299 - I) / 300.0)) << I;
	}
}

TEST(UiEasingTable, EaseAndItsClamps)
{
	OrvelEasingTable Table;
	// Elapsed time is scaled to an index: 50 of 100 gives 150, where the square curve holds 0.25.
	// A table curve at its end stops at index 299, so root yields about 19.98 and not 20.
	const struct
	{
		DWORD Duration, Elapsed;
		INT Curve;
		float Expected;
	} Cases[] = {
		{100, 50, ORVEL_CURVE_LINEAR, 15.0f}, // 10 + 10 x 0.5, no table
		{300, 150, ORVEL_CURVE_SQUARE, 10.0f + 10.0f * Table.Entry(2, 150)},
		{100, 50, ORVEL_CURVE_CIRCLEDECEL, 10.0f + 10.0f * Table.Entry(6, 150)},
		{0, 0, ORVEL_CURVE_SQUARE, 20.0f}, // no duration: the to-value
		{0, 7, ORVEL_CURVE_LINEAR, 20.0f},
		{100, 250, ORVEL_CURVE_LINEAR, 20.0f},                             // past the end: fraction 1
		{100, 100, ORVEL_CURVE_ROOT, 10.0f + 10.0f * Table.Entry(3, 299)}, // index at most 299
		{100, 50, 9, 15.0f},                                               // unknown curves ease linearly
		{100, 50, -3, 15.0f},
		{100, 50, ORVEL_CURVE_NONE, 10.0f}, // a step holds until the end
		{100, 100, ORVEL_CURVE_NONE, 20.0f},
	};
	for (const auto& Case : Cases)
	{
		OrvelKeyframePair Pair;
		Pair.Duration = Case.Duration;
		Pair.Elapsed = Case.Elapsed;
		Pair.Curve = Case.Curve;
		EXPECT_FLOAT_EQ(Table.Ease(Pair, 10.0f, 20.0f), Case.Expected) << Case.Duration << " " << Case.Elapsed << " curve " << Case.Curve;
	}
}
