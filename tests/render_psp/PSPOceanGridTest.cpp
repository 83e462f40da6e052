// The ocean surface's ripple grid: impulses land on the nearest vertex or
// are dropped outside, and ripples decay under damping 0.99.
#include "render_psp/PSPOceanGrid.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
	FLOAT Energy(const FPSPOceanGrid& G)
	{
		FLOAT Sum = 0.f;
		for (INT r = 0; r < FPSPOceanGrid::Rows; r++)
			for (INT c = 0; c < FPSPOceanGrid::Columns; c++)
				Sum += fabsf(G.Height(c, r));
		return Sum;
	}

	FLOAT Highest(const FPSPOceanGrid& G)
	{
		FLOAT Most = 0.f;
		for (INT r = 0; r < FPSPOceanGrid::Rows; r++)
			for (INT c = 0; c < FPSPOceanGrid::Columns; c++)
				Most = fmaxf(Most, fabsf(G.Height(c, r)));
		return Most;
	}
}

TEST(PSPOceanGridTest, ImpulsesLandOnTheNearestVertexOrAreDropped)
{
	FPSPOceanGrid G;
	G.OriginX = 100.f;
	G.OriginY = -200.f;
	G.Poke(100.f, -200.f, 1.f);
	EXPECT_EQ(Energy(G), 0.f) << "no grid yet";
	ASSERT_TRUE(G.Build());
	struct FCase
	{
		FLOAT X, Y;
		INT Column, Row; // -1: dropped
	} Cases[] = {
		{100.f, -200.f, 23, 23},
		{100.f - 1250.f, -200.f + 1250.f, 0, 0},
		// The far corner is index 2162: outside.
		{100.f + 1250.f, -200.f - 1250.f, -1, -1},
		// Far above and left: a negative index.
		{100.f - 5000.f, -200.f + 5000.f, -1, -1},
	};
	for (const FCase& C : Cases)
	{
		const FLOAT Before = Energy(G);
		G.Poke(C.X, C.Y, 2.f);
		if (C.Column < 0)
			EXPECT_EQ(Energy(G), Before) << C.X;
		else
			EXPECT_EQ(G.Height(C.Column, C.Row), 2.f) << C.X;
	}
	G.Release();
}

TEST(PSPOceanGridTest, RipplesSpreadAndDecay)
{
	FPSPOceanGrid G;
	ASSERT_TRUE(G.Build());
	G.Poke(0.f, 0.f, 40.f);
	G.Step();
	EXPECT_GT(fabsf(G.Height(22, 23)), 0.f) << "the ripple reaches the neighbours";
	for (INT i = 0; i < 1000; i++)
		G.Step();
	EXPECT_LT(Highest(G), 40.f * 0.01f);
	// The edge vertices never move.
	for (INT c = 0; c < FPSPOceanGrid::Columns; c++)
		EXPECT_EQ(G.Height(c, 0), 0.f);
	G.Release();
}
