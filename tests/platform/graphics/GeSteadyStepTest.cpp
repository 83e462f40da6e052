#include "platform/graphics/GeSimd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
	uint32_t SteadyBits(float V)
	{
		uint32_t B;
		std::memcpy(&B, &V, sizeof(B));
		return B;
	}

	// The first step k (below Count) where the chain of additions the span
	// routines take (V, then Step added to each value) and V + k D differ,
	// or -1 when they agree everywhere (bit for bit).
	int FirstStepApart(float V, float Step, int Count, float D)
	{
		float Chain = V;
		for (int k = 0; k < Count; k++)
		{
			const float Steady = V + (float)k * D;
			if (SteadyBits(Chain) != SteadyBits(Steady))
				return k;
			Chain = Chain + Step;
		}
		return -1;
	}

	// The binade [1, 2) in its units.
	float InOneTwo(float Units)
	{
		return 1.f + std::ldexp(Units, -23);
	}
	float OneTwoUnits(float Count)
	{
		return std::ldexp(Count, -23);
	}
} // namespace

TEST(GeSteadyStepTest, AStepFoundSteadyGivesTheChainsValues)
{
	const float Inf = std::numeric_limits<float>::infinity(), NaN = std::numeric_limits<float>::quiet_NaN();
	const float Lowest = std::numeric_limits<float>::min();
	const struct
	{
		const char* Name;
		float V, Step;
		int Count;
		bool Steady;
	} Cases[] = {
		{"a depth within its binade", 40000.25f, 13.37f, 480, true},
		{"a falling depth", 65000.f, -31.1f, 400, true},
		{"a negative coordinate", -3.1f, -0.0071f, 120, true},
		{"a step the values keep", 1000.f, 1e-6f, 64, true},
		{"a depth that leaves its binade upward", 32000.f, 3.f, 400, false},
		{"a depth that leaves its binade downward", 33000.f, -3.f, 400, false},
		{"a coordinate that crosses zero", 0.01f, -0.001f, 40, false},
		{"a span too short to test", 40000.f, 1.f, 2, false},
		// Ties: a step of 2.5 units rounds to 2 from an even value, and
		// from an odd one first to 3, then to 2 (the first two moves differ).
		{"a tie from an even value", InOneTwo(20.f), OneTwoUnits(2.5f), 200, true},
		{"a tie from an odd value", InOneTwo(21.f), OneTwoUnits(2.5f), 9, false},
		// Falling by a tie onto the binade's lowest value: the sum below it
		// takes the finer unit there, 1 - 2^-24, not 1.
		{"a falling tie onto the lowest value", InOneTwo(20.f), -OneTwoUnits(2.5f), 11, false},
		{"a falling tie that stops above it", InOneTwo(20.f), -OneTwoUnits(2.5f), 10, true},
		{"a rising tie onto the next binade", InOneTwo(8388600.f), OneTwoUnits(2.5f), 5, false},
		{"a zero", 0.f, 0.f, 16, false},
		{"a negative zero and a zero step", -0.f, 0.f, 16, false},
		{"a subnormal value", Lowest / 4.f, Lowest / 64.f, 16, false},
		{"an infinite value", Inf, 1.f, 16, false},
		{"an infinite step", 1.5f, Inf, 16, false},
		{"a NaN", NaN, 1.f, 16, false},
		{"a NaN step", 1.5f, NaN, 16, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		float D = 123.f;
		const bool Steady = GeSteadyStep(C.V, C.Step, C.Count, &D);
		EXPECT_EQ(Steady, C.Steady);
		if (Steady)
		{
			EXPECT_EQ(FirstStepApart(C.V, C.Step, C.Count, D), -1);
		}
	}
	// The falling tie's chain does leave the binade's unit at its last step
	// (what the test of the lowest value guards).
	EXPECT_EQ(FirstStepApart(InOneTwo(20.f), -OneTwoUnits(2.5f), 11, -OneTwoUnits(2.f)), 10);
	// And an odd start's first move is not the rest's.
	EXPECT_EQ(FirstStepApart(InOneTwo(21.f), OneTwoUnits(2.5f), 9, OneTwoUnits(3.f)), 2);
}

TEST(GeSteadyStepTest, SeededValuesAndStepsFoundSteadyGiveTheChainsValues)
{
	std::mt19937 Random(20261231u);
	std::uniform_real_distribution<float> Unit(0.f, 1.f);
	int Accepted = 0;
	constexpr int CASES = 4000;
	for (int i = 0; i < CASES; i++)
	{
		// Depths, coordinates near and far from zero, and steps that are
		// whole, half (ties) or arbitrary numbers of the value's unit.
		const int Kind = i % 4;
		float V = Kind == 0 ? Unit(Random) * 65535.f : (Unit(Random) - 0.5f) * std::ldexp(1.f, (int)(Unit(Random) * 12.f) - 6);
		const int Exponent = std::ilogb(V);
		const float Ulp = std::ldexp(1.f, Exponent - 23);
		float Step = (Unit(Random) - 0.5f) * std::fabs(V) * 0.01f;
		if (Kind == 2)
			Step = Ulp * (std::floor(Unit(Random) * 64.f) + 0.5f) * (Unit(Random) < 0.5f ? -1.f : 1.f);
		if (Kind == 3)
			Step = Ulp * std::floor((Unit(Random) - 0.5f) * 64.f);
		const int Count = 3 + (int)(Unit(Random) * 600.f);
		float D = 0.f;
		if (!GeSteadyStep(V, Step, Count, &D))
			continue;
		Accepted++;
		ASSERT_EQ(FirstStepApart(V, Step, Count, D), -1) << V << " + " << Step << " x " << Count;
	}
	// Most spans of these kinds stay in their binade: the test reaches the
	// steady case often.
	EXPECT_GT(Accepted, CASES / 4);
}
