#include "tests/platform/graphics/GePixelFixture.h"

#include <random>
#include <vector>

namespace
{
	class GeRasteriserTest : public GePixelTest
	{
	protected:
		// Each fragment adds 1 to red, so a pixel's red counts the
		// primitives that covered it.
		void Counting()
		{
			On(GE_CMD_ABE);
			Cmd(GE_CMD_ALPHA, 10 | (10 << 4));
			Cmd(GE_CMD_SFIX, 0xFFFFFF);
			Cmd(GE_CMD_DFIX, 0xFFFFFF);
		}
		// The rows of red counts over an area, for printing on failure.
		std::string Counts(int W, int H) const
		{
			std::string S;
			for (int y = 0; y < H; y++, S += '\n')
				for (int x = 0; x < W; x++)
					S += (char)('0' + (Raw(x, y) & 0xFF));
			return S;
		}
	};
} // namespace

TEST_F(GeRasteriserTest, TrianglesSharingEdgesCoverEachPixelOnce)
{
	Counting();
	const uint32_t One = 0xFF000001;
	// A square with its edges through pixel centres, split on a diagonal:
	// the top and left edges' centres belong to it, the others do not.
	Draw(GE_PRIM_TRIANGLES, {{One, 1.5f, 1.5f, 0}, {One, 4.5f, 1.5f, 0}, {One, 4.5f, 4.5f, 0}, {One, 1.5f, 1.5f, 0}, {One, 4.5f, 4.5f, 0}, {One, 1.5f, 4.5f, 0}});
	// A fan of eight triangles about a pixel centre, either winding.
	const float Cx = 10.5f, Cy = 3.5f;
	const float Ring[9][2] = {{8, 1}, {10.5f, 1}, {13, 1}, {13, 3.5f}, {13, 6}, {10.5f, 6}, {8, 6}, {8, 3.5f}, {8, 1}};
	for (int i = 0; i < 8; i++)
	{
		if (i & 1)
			Draw(GE_PRIM_TRIANGLES, {{One, Cx, Cy, 0}, {One, Ring[i][0], Ring[i][1], 0}, {One, Ring[i + 1][0], Ring[i + 1][1], 0}});
		else
			Draw(GE_PRIM_TRIANGLES, {{One, Ring[i + 1][0], Ring[i + 1][1], 0}, {One, Ring[i][0], Ring[i][1], 0}, {One, Cx, Cy, 0}});
	}
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(Counts(15, 7), "000000000000000\n"
							 "011100001111100\n"
							 "011100001111100\n"
							 "011100001111100\n"
							 "000000001111100\n"
							 "000000001111100\n"
							 "000000000000000\n");
}

// Random triangles (long and thin ones, level edges, corners outside the
// scissor, either winding) cover exactly the pixels whose centres their
// three edges hold: E(x, y) = A x + B y + C over 1/16 pixels at least 0 on
// a top or left edge, at least 1 on the others.
TEST_F(GeRasteriserTest, RandomTrianglesCoverThePixelsTheirEdgesHold)
{
	Counting();
	const uint32_t One = 0xFF000001;
	std::mt19937 Rng(2024);
	auto Coordinate = [&](int Lo, int Hi) { return (float)std::uniform_int_distribution<int>(Lo * 16, Hi * 16)(Rng) / 16.f; };
	std::vector<int> Expected(64 * 64, 0);
	for (int t = 0; t < 120; t++)
	{
		float X[3], Y[3];
		for (int i = 0; i < 3; i++)
			X[i] = Coordinate(-10, 74), Y[i] = Coordinate(-10, 74);
		if (t % 4 == 1)
			Y[1] = Y[0]; // a level edge
		if (t % 4 == 2)
			X[2] = X[0] + Coordinate(0, 2), Y[2] = Y[0] + Coordinate(-40, 40); // long and thin
		Draw(GE_PRIM_TRIANGLES, {{One, X[0], Y[0], 0}, {One, X[1], Y[1], 0}, {One, X[2], Y[2], 0}});
		int64_t Fx[3], Fy[3];
		for (int i = 0; i < 3; i++)
			Fx[i] = (int64_t)(X[i] * 16.f), Fy[i] = (int64_t)(Y[i] * 16.f);
		const int64_t Area = (Fx[1] - Fx[0]) * (Fy[2] - Fy[0]) - (Fx[2] - Fx[0]) * (Fy[1] - Fy[0]);
		if (Area == 0)
			continue;
		if (Area < 0)
			std::swap(Fx[1], Fx[2]), std::swap(Fy[1], Fy[2]);
		for (int y = 0; y < 64; y++)
			for (int x = 0; x < 64; x++)
			{
				bool Inside = true;
				for (int e = 0; e < 3; e++)
				{
					const int i = e, j = (e + 1) % 3;
					const int64_t A = -(Fy[j] - Fy[i]), B = Fx[j] - Fx[i], C = -(B * Fy[i]) - A * Fx[i];
					const int64_t Bias = (A > 0 || (A == 0 && B > 0)) ? 0 : 1;
					Inside &= A * (16 * x + 8) + B * (16 * y + 8) + C >= Bias;
				}
				Expected[(size_t)y * 64 + x] += Inside;
			}
	}
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	int Wrong = 0;
	for (int y = 0; y < 64; y++)
		for (int x = 0; x < 64; x++)
			if ((int)(Raw(x, y) & 0xFF) != Expected[(size_t)y * 64 + x] && Wrong++ < 5)
				ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << (Raw(x, y) & 0xFF) << " triangles, expected " << Expected[(size_t)y * 64 + x];
	EXPECT_EQ(Wrong, 0);
}

TEST_F(GeRasteriserTest, SpritesCoverHalfOpenRectanglesWithinTheScissor)
{
	const struct
	{
		float X0, Y0, X1, Y1;
		int Scissor[4];
		const char* Expected;
	} Cases[] = {
		{1, 1, 4, 3, {0, 0, 63, 63}, "000000\n011100\n011100\n000000\n"},
		// Corners given the other way round.
		{4, 3, 1, 1, {0, 0, 63, 63}, "000000\n011100\n011100\n000000\n"},
		// Left of the buffer: clipped at x = 0, nothing wraps to the far side.
		{-2, 0, 2, 2, {0, 0, 63, 63}, "110000\n110000\n000000\n000000\n"},
		// The scissor's edges are inclusive.
		{0, 0, 6, 4, {2, 1, 3, 2}, "000000\n001100\n001100\n000000\n"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Expected);
		Words.clear();
		SetUp();
		Counting();
		Scissor(C.Scissor[0], C.Scissor[1], C.Scissor[2], C.Scissor[3]);
		Sprite(C.X0, C.Y0, C.X1, C.Y1, 0xFF000001);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		EXPECT_EQ(Counts(6, 4), C.Expected);
		EXPECT_EQ(Raw(63, 0) & 0xFF, 0u);
	}
}

TEST_F(GeRasteriserTest, SpritesTakeTheSecondCornersColour)
{
	Draw(GE_PRIM_SPRITES, {{0xFF0000FF, 0, 0, 0}, {0xFF00FF00, 2, 1, 0}});
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(Raw(0, 0), 0xFF00FF00u);
	EXPECT_EQ(Raw(1, 0), 0xFF00FF00u);
}

TEST_F(GeRasteriserTest, LinesStopBeforeTheirEndAndPointsTakeTheirPixel)
{
	Counting();
	Draw(GE_PRIM_LINES, {{0xFF000001, 1.5f, 1.5f, 0}, {0xFF000001, 5.5f, 1.5f, 0}, {0xFF000001, 1.5f, 2.5f, 0}, {0xFF000001, 1.5f, 4.5f, 0}});
	Draw(GE_PRIM_POINTS, {{0xFF000001, 4.7f, 3.2f, 0}});
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(Counts(7, 5), "0000000\n"
							"0111100\n"
							"0100000\n"
							"0100100\n"
							"0000000\n");
}

// A long straight line covers every pixel it passes once: its steps are
// whole pixels, with no rounding that lands two on one pixel and skips the
// next.
TEST_F(GeRasteriserTest, LongStraightLinesSkipNoPixel)
{
	Target(GE_PSM_8888, TARGET, 512);
	Scissor(0, 0, 479, 100);
	Counting();
	Draw(GE_PRIM_LINES, {{0xFF000001, 50.f, 2.f, 0}, {0xFF000001, 400.f, 2.f, 0}, {0xFF000001, 3.f, 5.f, 0}, {0xFF000001, 3.f, 100.f, 0}});
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	for (int x = 50; x < 400; x++)
		ASSERT_EQ(Raw(x, 2) & 0xFF, 1u) << x;
	for (int y = 5; y < 100; y++)
		ASSERT_EQ(Raw(3, y) & 0xFF, 1u) << y;
}

TEST_F(GeRasteriserTest, TheNearerOfTwoOverlappingTrianglesWinsEitherOrder)
{
	// The engine's depth: 0xFFFF near, 0 far, GEQUAL, cleared to 0.
	for (int NearFirst = 0; NearFirst < 2; NearFirst++)
	{
		SCOPED_TRACE(NearFirst);
		Words.clear();
		SetUp();
		On(GE_CMD_ZTE);
		Cmd(GE_CMD_ZTST, 7);
		const std::vector<FGePixelVertex> Far = {{0xFF0000FF, 0, 0, 1000}, {0xFF0000FF, 8, 0, 1000}, {0xFF0000FF, 0, 8, 1000}};
		// Slanted: depth 3000 at x = 0 down to 0 at x = 8.
		const std::vector<FGePixelVertex> Near = {{0xFF00FF00, 0, 0, 3000}, {0xFF00FF00, 8, 0, 0}, {0xFF00FF00, 8, 8, 0}};
		Draw(GE_PRIM_TRIANGLES, NearFirst ? Near : Far);
		Draw(GE_PRIM_TRIANGLES, NearFirst ? Far : Near);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		// (4, 1): both cover it; Near's depth there is 3000 x 3.5 / 8.
		EXPECT_EQ(Raw(4, 1), 0xFF00FF00u);
		EXPECT_EQ(DepthAt(4, 1), 1313);
		// (5, 1): Near's depth 3000 x 2.5 / 8 = 938 is below Far's 1000.
		EXPECT_EQ(Raw(5, 1), 0xFF0000FFu);
		EXPECT_EQ(DepthAt(5, 1), 1000);
		// Only Far, only Near.
		EXPECT_EQ(Raw(1, 5), 0xFF0000FFu);
		EXPECT_EQ(Raw(7, 5), 0xFF00FF00u);
	}
}

TEST_F(GeRasteriserTest, DepthIsKeptWhenTheMaskOrTheTestIsOff)
{
	PokeDepth(1, 1, 500);
	PokeDepth(3, 1, 500);
	On(GE_CMD_ZTE);
	Cmd(GE_CMD_ZTST, 1);
	Cmd(GE_CMD_ZMSK, 1);
	Sprite(1, 1, 2, 2, 0xFFFFFFFF, 900);
	Cmd(GE_CMD_ZTE, 0);
	Cmd(GE_CMD_ZMSK, 0);
	Sprite(3, 1, 4, 2, 0xFFFFFFFF, 900);
	On(GE_CMD_ZTE);
	Sprite(5, 1, 6, 2, 0xFFFFFFFF, 900);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(DepthAt(1, 1), 500);
	EXPECT_EQ(DepthAt(3, 1), 500);
	EXPECT_EQ(DepthAt(5, 1), 900);
	EXPECT_EQ(Raw(1, 1), 0xFFFFFFFFu);
	EXPECT_EQ(Raw(3, 1), 0xFFFFFFFFu);
}

TEST_F(GeRasteriserTest, EachTargetFormatPacksAtItsOffsetAndStride)
{
	// Colour 0x80C04020: alpha 0x80, blue 0xC0, green 0x40, red 0x20.
	const struct
	{
		uint32_t Psm;
		uint32_t Packed;
	} Cases[] = {
		{GE_PSM_5650, 0xC204},
		{GE_PSM_5551, 0xE104},
		{GE_PSM_4444, 0x8C42},
		{GE_PSM_8888, 0x80C04020},
	};
	for (const auto& C : Cases)
	{
		for (int ClearMode = 0; ClearMode < 2; ClearMode++)
		{
			SCOPED_TRACE(testing::Message() << C.Psm << " clear " << ClearMode);
			Words.clear();
			SetUp();
			Target(C.Psm, TARGET + 0x2000, 48);
			if (ClearMode)
				Cmd(GE_CMD_CLEAR, 0x701);
			Sprite(1, 1, 3, 2, 0x80C04020);
			ASSERT_EQ(Run(), GE_RUN_FINISH);
			EXPECT_EQ(Raw(1, 1, TARGET + 0x2000), C.Psm == GE_PSM_5650 ? C.Packed & 0xFFFF : C.Packed);
			EXPECT_EQ(Raw(2, 1, TARGET + 0x2000), Raw(1, 1, TARGET + 0x2000));
			for (const auto& Around : {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, 2}})
				EXPECT_EQ(Raw(Around.first, Around.second, TARGET + 0x2000), 0u);
		}
	}
}

TEST_F(GeRasteriserTest, ClearModeWritesWhatItsFlagsName)
{
	const struct
	{
		uint32_t Flags;
		uint32_t Pixel;
		uint16_t Depth;
	} Cases[] = {
		{0x100, 0x11102030, 77},
		{0x200, 0xAACCBBAA, 77},
		{0x400, 0x11CCBBAA, 900},
		{0x700, 0xAA102030, 900},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Flags);
		Words.clear();
		SetUp();
		Poke(2, 2, 0x11CCBBAA);
		PokeDepth(2, 2, 77);
		// Clear mode ignores the tests and blending.
		On(GE_CMD_ZTE);
		Cmd(GE_CMD_ZTST, 0);
		On(GE_CMD_ABE);
		Cmd(GE_CMD_CLEAR, C.Flags | 1);
		Sprite(0, 0, 4, 4, 0xAA102030, 900);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		EXPECT_EQ(Raw(2, 2), C.Pixel);
		EXPECT_EQ(DepthAt(2, 2), C.Depth);
	}
}

TEST_F(GeRasteriserTest, TargetsNeverReachPastGraphicsMemory)
{
	// A 512-wide 8888 target 16 rows before the end, scissored to 1024
	// pixels a row: only the rows whose scissored width fits are drawn.
	const uint32_t Offset = EDRAM_SIZE - 16 * 512 * 4;
	memset(PlatformPtr(EDRAM_BASE + Offset), 0, 16 * 512 * 4);
	Target(GE_PSM_8888, Offset, 512);
	Scissor(0, 0, 1023, 1023);
	Sprite(0, 0, 500, 1000, 0xFFFFFFFF);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(Raw(0, 14, Offset), 0xFFFFFFFFu);
	EXPECT_EQ(Raw(0, 15, Offset), 0u);
}
