#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/base/SndVolume.h"

#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <vector>

namespace
{
	double SndDb(SndFixed V)
	{
		return V / 65536.0;
	}

	SndFixed SndFromDb(double Db)
	{
		return (SndFixed)(Db * 65536.0);
	}
}

TEST(SndFixed, ProductsAndQuotientsByTheirClasses)
{
	// The product is the exact one truncated toward zero wherever it fits.
	const std::vector<SndFixed> Values = {0, 1, -1, 0x10000, -0x10000, 0x18000, -0x2C000, 0x7FFF, 123456789, -98765, 0x7FFFFFFF,
		INT_MIN + 1, 65535, -65537, 0x1234567, -0x40000000};
	for (SndFixed A : Values)
		for (SndFixed B : Values)
		{
			const int64_t Exact = (int64_t)A * B;
			const int64_t Truncated = Exact / 65536; // C++ division truncates
			if (Truncated >= INT_MIN && Truncated <= INT_MAX)
			{
				ASSERT_EQ(SND_fn_xMul(A, B), (SndFixed)Truncated) << A << " x " << B;
			}
		}
	EXPECT_EQ(SND_fn_xMulFast(0x18000, -0x20000), (0x18000 >> 8) * (-0x20000 >> 8));
	EXPECT_EQ(SND_fn_xMulFast(-1, 0x10000), -256); // arithmetic shifts

	struct FDivCase
	{
		SndFixed A, B;
		double Tolerance; // in units of the result's last place, from the precision the class keeps
	};
	for (const FDivCase& Case : std::vector<FDivCase>{
			 {0x4000, 0x30000, 0},                          // |a| < 0x8000: a x 65536 / b, exact but for truncation
			 {-0x7FFF, 7, 0},                               //
			 {0x123456, 0x54321, 65536.0 / (0x54321 >> 8)}, // |a| < 0x800000: b loses its low byte
			 {-0x700000, 0x30000, 300},                     //
			 {0x7000000, 0x7001, 65536},                    // |b| < 32769: the whole quotient's fraction is lost
			 {-0x7000000, 0x4000, 65536},
			 {0x7000000, 0x123456, 256 * 2}, // else: a / (b >> 8), then x 256
			 {INT_MIN, -0x20000, 512}})
	{
		const double Exact = (double)Case.A / Case.B * 65536.0;
		const SndFixed Got = SND_fn_xDiv(Case.A, Case.B);
		EXPECT_NEAR(Got, Exact, Case.Tolerance + 1) << Case.A << " / " << Case.B;
		EXPECT_TRUE(Got == 0 || (Got < 0) == (Exact < 0)) << Case.A << " / " << Case.B;
	}
	EXPECT_EQ(SND_fn_xDiv(0x10000, 0), 0);
	EXPECT_EQ(SND_fn_xDiv(0x100000, 0x80), 0); // the divisor's shift leaves 0
	EXPECT_EQ(SND_fn_xDivFloat(1, 3), 21845);
	EXPECT_EQ(SND_fn_xDivFloat(2147483647, 2147483647), 65536);
	EXPECT_EQ(SND_fn_xDivFloat(-5, 2), -163840);

	SndFixed A, B;
	SND_fn_vUnpackCoefficients(0xFF80'0180u, &A, &B);
	EXPECT_EQ(A, -0x8000); // -0.5
	EXPECT_EQ(B, 0x18000); // 1.5
	EXPECT_EQ(SND_fn_xApproxLength2(-0x30000, 0x10000), 0x38000);
	EXPECT_EQ(SND_fn_xApproxLength3({0x10000, -0x40000, 0x20000}), 0x58000);
	EXPECT_EQ(SND_fn_xDot({0x10000, 0x20000, -0x8000}, {0x30000, 0x8000, 0x10000}), 0x30000 + 0x10000 - 0x8000);
	EXPECT_EQ(SND_fn_xDotFast({0x10000, 0x20000, -0x8000}, {0x30000, 0x8000, 0x10000}), 0x30000 + 0x10000 - 0x8000);
}

TEST(SndVolume, CurvesFollowTheirFormulas)
{
	// Entry 64 of each curve.
	const double Half[SND_CURVE_COUNT] = {-5.886, -47.25, -9.031, -12.041, -17.658, -3.010, -4.004, -5.003, -5.909, -5.880, -6.021, -6.021};
	for (INT Curve = 0; Curve < SND_CURVE_COUNT; Curve++)
	{
		EXPECT_NEAR(SndDb(SND_fn_xCurve(64 << 9, Curve)), Half[Curve], 0.001) << "curve " << Curve;
		// Index 127 above 65535, and the curves rise to it.
		EXPECT_EQ(SND_fn_xCurve(65536, Curve), SND_fn_xCurve(127 << 9, Curve));
		EXPECT_EQ(SND_fn_xCurve(0x7FFFFFFF, Curve), SND_fn_xCurve(65535, Curve));
		for (INT i = 1; i < SND_CURVE_ENTRIES; i++)
			ASSERT_GE(SND_fn_xCurve(i << 9, Curve), SND_fn_xCurve((i - 1) << 9, Curve)) << "curve " << Curve << " entry " << i;
	}
	EXPECT_EQ(SND_fn_xCurve(0, 1), SndFromDb(-95.25));
	EXPECT_EQ(SND_fn_xCurve(0, 2), SND_DB_FLOOR);       // log of 0
	EXPECT_EQ(SND_fn_xCurve(0, 4), SND_DB_FLOOR);       // below the floor
	EXPECT_EQ(SND_fn_xCurve(0, 10), SND_DB_FLOOR);      //
	EXPECT_EQ(SND_fn_xCurve(0x8000, 12), SND_DB_FLOOR); // no such curve
	EXPECT_EQ(SND_fn_xCurve(0x8000, -1), SND_DB_FLOOR);
	EXPECT_EQ(SND_fn_xCurve(-5, 0), SND_fn_xCurve(0, 0));
	EXPECT_EQ(SND_fn_xCurve(3 << 9, 0), (SndFixed)(20 * std::log10(4 / 128.0) * 65536.0));

	// The S-shaped curves pass exactly through their known rows.
	struct FRow
	{
		INT Curve, Index;
		double Db;
	};
	for (const FRow& Row : std::vector<FRow>{{8, 0, -96}, {8, 1, -57.492}, {8, 16, -28.546}, {8, 32, -17.869}, {8, 48, -10.75},
			 {8, 96, -1.123}, {8, 112, -0.31}, {8, 127, -0.022}, {9, 0, -96}, {9, 1, -65.624}, {9, 16, -34.041}, {9, 32, -20.808},
			 {9, 48, -11.803}, {9, 96, -0.769}, {9, 112, -0.158}, {9, 127, -0.009}})
		EXPECT_EQ(SND_fn_xCurve(Row.Index << 9, Row.Curve), SndFromDb(Row.Db)) << Row.Curve << " row " << Row.Index;
}

TEST(SndVolume, DecibelsToLinearAndBack)
{
	EXPECT_EQ(SND_fn_xDbToLinear16(0), 65536);
	EXPECT_EQ(SND_fn_xDbToLinear(0), 256 << 16);
	EXPECT_EQ(SND_fn_xDbToLinearShift(SndFromDb(-6), 17), SND_fn_xDbToLinear16(SndFromDb(-6)));
	EXPECT_NEAR(SND_fn_xDbToLinear16(SndFromDb(-6.0206)), 32768, 20);
	EXPECT_GT(SND_fn_xDbToLinear16(SndFromDb(3)), 65536); // the first segment goes on above 0 dB
	EXPECT_EQ(SND_fn_xDbToLinear(SndFromDb(-92.53125)), 0);
	EXPECT_GT(SND_fn_xDbToLinear(SndFromDb(-92.5)), 0);
	EXPECT_EQ(SND_fn_xDbToLinear(SND_DB_FLOOR), 0);
	EXPECT_EQ(SND_fn_xLinearToDb(100 << 16), 0);
	EXPECT_EQ(SND_fn_xLinearToDb(0), SND_DB_FLOOR);

	// To linear, times 100, and back: within 0.05 dB down to -40 dB, and
	// never rising as the decibels fall to the floor.
	SndFixed Previous = INT_MAX;
	for (SndFixed Db = 0; Db >= SND_DB_FLOOR; Db -= 997)
	{
		const SndFixed Back = SND_fn_xLinearToDb(SND_fn_xDbToLinear16(Db) * 100);
		if (Db >= SndFromDb(-40))
		{
			ASSERT_NEAR(SndDb(Back), SndDb(Db), 0.05) << SndDb(Db);
		}
		ASSERT_LE(Back, Previous) << SndDb(Db);
		ASSERT_GE(Back, SND_DB_FLOOR);
		Previous = Back;
	}
}

TEST(SndVolume, FadesShapeTheGainBetweenTwoVolumes)
{
	// Halfway up from the floor on curve 0 is curve 0's entry 64, not the
	// -6.02 dB of an exact half amplitude.
	EXPECT_NEAR(SndDb(SND_fn_xFadeValue(0x8000, 0, SND_DB_FLOOR, 0)), -5.886, 0.03);
	// A falling fade reads the curve backwards: halfway down is as loud.
	EXPECT_NEAR(SndDb(SND_fn_xFadeValue(0x8000, 0, 0, SND_DB_FLOOR)), -5.886, 0.03);
	EXPECT_EQ(SND_fn_xFadeValue(0x8000, 12, SndFromDb(-3), SndFromDb(-3)), SndFromDb(-3));
	EXPECT_NEAR(SndDb(SND_fn_xFadeValue(65536, 0, SND_DB_FLOOR, SndFromDb(-10))), -10, 0.05);
	EXPECT_EQ(SND_fn_xFadeValue(0, 3, SND_DB_FLOOR, SndFromDb(-10)), SND_DB_FLOOR);
	// Start and end of a fall between two levels.
	EXPECT_NEAR(SndDb(SND_fn_xFadeValue(0, 0, SndFromDb(-6), SndFromDb(-20))), -6, 0.05);
	EXPECT_NEAR(SndDb(SND_fn_xFadeValue(65536, 0, SndFromDb(-6), SndFromDb(-20))), -20, 0.3);
}
