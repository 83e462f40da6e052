#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GePixelRasteriser.h"
#include "platform/graphics/GeState.h"
#include "tests/platform/graphics/GePixelFixture.h"

namespace
{
	class GeFragmentTest : public GePixelTest
	{
	protected:
		// One pixel at (1, 1) over Under, drawn with Abgr.
		uint32_t OnePixel(uint32_t Under, uint32_t Abgr)
		{
			Poke(1, 1, Under);
			Sprite(1, 1, 2, 2, Abgr);
			EXPECT_EQ(Run(), GE_RUN_FINISH);
			return Raw(1, 1);
		}
		void Fresh()
		{
			Words.clear();
			SetUp();
		}
	};

	// Source (100, 150, 250) alpha 40 over (200, 100, 50) alpha 200; fixed
	// colours A (30, 60, 90) and B (255, 128, 0). Each product is
	// (channel x factor + 127) / 255.
	constexpr uint32_t BLEND_SOURCE = 0x28FA9664, BLEND_DEST = 0xC83264C8;
} // namespace

TEST_F(GeFragmentTest, BlendEquationsAndFactors)
{
	const struct
	{
		uint32_t Op, A, B;
		uint8_t Rgb[3];
	} Cases[] = {
		// Each source factor against fixed B.
		{0, 0, 10, {255, 109, 49}},
		{0, 1, 10, {222, 141, 201}},
		{0, 2, 10, {216, 74, 39}},
		{0, 3, 10, {255, 176, 211}},
		{0, 4, 10, {255, 168, 196}},
		{0, 5, 10, {222, 82, 54}},
		{0, 6, 10, {231, 97, 78}},
		{0, 7, 10, {255, 255, 255}},
		{0, 8, 10, {255, 255, 255}},
		{0, 9, 10, {243, 115, 108}},
		{0, 10, 10, {212, 85, 88}},
		// Each destination factor against fixed A.
		{0, 10, 0, {90, 94, 137}},
		{0, 10, 1, {134, 76, 89}},
		{0, 10, 2, {43, 51, 96}},
		{0, 10, 3, {181, 119, 130}},
		{0, 10, 4, {169, 113, 127}},
		{0, 10, 5, {55, 57, 99}},
		{0, 10, 6, {75, 66, 104}},
		{0, 10, 7, {255, 204, 172}},
		{0, 10, 8, {255, 192, 166}},
		{0, 10, 9, {98, 78, 110}},
		// The other equations: subtract, reverse subtract, min, max and
		// absolute difference (the last three take no factors).
		{1, 4, 2, {47, 102, 188}},
		{2, 2, 3, {153, 60, 3}},
		{3, 2, 3, {100, 100, 50}},
		{4, 2, 3, {200, 150, 250}},
		{5, 2, 3, {100, 50, 200}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "op " << C.Op << " A " << C.A << " B " << C.B);
		Fresh();
		On(GE_CMD_ABE);
		Cmd(GE_CMD_ALPHA, C.A | (C.B << 4) | (C.Op << 8));
		Cmd(GE_CMD_SFIX, 0x5A3C1E);
		Cmd(GE_CMD_DFIX, 0x0080FF);
		// Without the stencil test the source alpha is written.
		const uint32_t Expected = 0x28000000u | C.Rgb[0] | (uint32_t)C.Rgb[1] << 8 | (uint32_t)C.Rgb[2] << 16;
		EXPECT_EQ(OnePixel(BLEND_DEST, BLEND_SOURCE), Expected);
	}
}

TEST_F(GeFragmentTest, DitherAddsTheMatrixByPixelPosition)
{
	// The engine's matrix, row by row.
	const int M[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};
	for (int Row = 0; Row < 4; Row++)
	{
		uint32_t Word = 0;
		for (int Col = 0; Col < 4; Col++)
			Word |= (uint32_t)(M[Row * 4 + Col] & 0xF) << (4 * Col);
		Cmd(GE_CMD_DTH0 + Row, Word);
	}
	On(GE_CMD_DTE);
	Sprite(0, 0, 6, 6, 0xFF646464);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	for (int y = 0; y < 6; y++)
		for (int x = 0; x < 6; x++)
		{
			const uint32_t V = (uint32_t)(100 + M[(y & 3) * 4 + (x & 3)]);
			EXPECT_EQ(Raw(x, y), 0xFF000000u | V | V << 8 | V << 16) << x << "," << y;
		}
}

TEST_F(GeFragmentTest, FogMixesTowardsItsColourByViewDepth)
{
	const float Identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
	const float View[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -5};
	// Clip z = 0 for every vertex, w = 1.
	const float Proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
	Matrix(GE_CMD_WMS, GE_CMD_WORLD, 0, Identity, 12);
	Matrix(GE_CMD_VMS, GE_CMD_VIEW, 0, View, 12);
	Matrix(GE_CMD_PMS, GE_CMD_PROJ, 0, Proj, 16);
	Viewport();
	Cmd(GE_CMD_MAXZ, 0xFFFF);
	// Fog = (10 + view z) x 0.05 = 0.25 at view z = -5.
	Float(GE_CMD_FOG1, 10.f);
	Float(GE_CMD_FOG2, 0.05f);
	Cmd(GE_CMD_FC, 0xC82800);
	On(GE_CMD_FGE);
	const uint32_t Colour = 0xFF2864C8; // (200, 100, 40)
	struct
	{
		uint32_t Abgr;
		float X, Y, Z;
	} V[3] = {{Colour, -1.f, 1.f, 0.f}, {Colour, -1.f + 64.f / 240.f, 1.f, 0.f}, {Colour, -1.f, 1.f - 64.f / 136.f, 0.f}};
	Cmd(GE_CMD_VTYPE, (3 << 7) | (7 << 2));
	Pointer(GE_CMD_VADDR, Data(V, sizeof(V)));
	Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | 3);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	// Factor 64/255: red (200 x 64 + 127) / 255, green (100 x 64 + 40 x
	// 191 + 127) / 255, blue (40 x 64 + 200 x 191 + 127) / 255.
	EXPECT_EQ(Raw(5, 5), 0xFF000000u | 50 | 55 << 8 | 160 << 16);
	EXPECT_EQ(Raw(60, 60), 0u);
}

TEST_F(GeFragmentTest, AlphaAndColourTestsDropFragments)
{
	const struct
	{
		uint32_t Enable, Command, Argument;
		bool Drawn;
	} Cases[] = {
		// Alpha 0x80 against reference and mask.
		{GE_CMD_ATE, GE_CMD_ATST, 6 | 0x7F << 8 | 0xFF << 16, true},
		{GE_CMD_ATE, GE_CMD_ATST, 6 | 0x80 << 8 | 0xFF << 16, false},
		{GE_CMD_ATE, GE_CMD_ATST, 2 | 0x8F << 8 | 0xF0 << 16, true},
		{GE_CMD_ATE, GE_CMD_ATST, 4 | 0x8F << 8 | 0xF0 << 16, false},
		{GE_CMD_ATE, GE_CMD_ATST, 0 | 0x00 << 8 | 0xFF << 16, false},
		// Colour (0x30, 0x20, 0x10): equal and not equal under the mask.
		{GE_CMD_CTE, GE_CMD_CTST, 2, true},
		{GE_CMD_CTE, GE_CMD_CTST, 3, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << C.Command << " " << C.Argument);
		Fresh();
		On(C.Enable);
		Cmd(C.Command, C.Argument);
		Cmd(GE_CMD_CREF, 0x1F2030);
		Cmd(GE_CMD_CMSK, 0xF0FFFF);
		EXPECT_EQ(OnePixel(0x01010101, 0x80102030), C.Drawn ? 0x80102030u : 0x01010101u);
	}
}

TEST_F(GeFragmentTest, StencilTestsAndUpdatesTheAlphaBits)
{
	const struct
	{
		uint32_t Stencil;  // the target's alpha before
		uint32_t Function; // against reference 5, mask 0x0F
		uint32_t Ops;      // fail, depth fail, pass
		bool DepthPasses;
		uint32_t Expected;
	} Cases[] = {
		// Passes: the pass op (increment) on the stencil, the colour drawn.
		{0x15, 2, 0 | 1 << 8 | 4 << 16, true, 0x16302010},
		// Fails the stencil: the fail op (zero), the colour kept.
		{0x14, 2, 1 | 0 << 8 | 4 << 16, true, 0x00CCBBAA},
		// Fails the depth: the depth-fail op (replace).
		{0x15, 2, 0 | 2 << 8 | 4 << 16, false, 0x05CCBBAA},
		// Invert and decrement on passing.
		{0x15, 1, 3 << 16, true, 0xEA302010},
		{0x00, 1, 5 << 16, true, 0x00302010},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << C.Stencil << " " << C.Ops);
		Fresh();
		PokeDepth(1, 1, 100);
		On(GE_CMD_STE);
		Cmd(GE_CMD_STST, C.Function | 5 << 8 | 0x0F << 16);
		Cmd(GE_CMD_SOP, C.Ops);
		On(GE_CMD_ZTE);
		Cmd(GE_CMD_ZTST, 7);
		Poke(1, 1, C.Stencil << 24 | 0xCCBBAA);
		Sprite(1, 1, 2, 2, 0x77302010, C.DepthPasses ? 200.f : 50.f);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		EXPECT_EQ(Raw(1, 1), C.Expected);
	}
}

TEST_F(GeFragmentTest, LogicOpAndPixelMasks)
{
	const struct
	{
		uint32_t Logic; // with the logic op on; 16 = off
		uint32_t MaskRgb, MaskAlpha;
		uint32_t Expected;
	} Cases[] = {
		{6, 0, 0, 0x12345678 ^ 0xF0F0F0F0},
		{1, 0, 0, 0x12345678 & 0xF0F0F0F0},
		{12, 0, 0, ~0xF0F0F0F0u},
		{5, 0, 0, 0x12345678},
		// 0xFF000000 keeps an 8888 target's alpha; red masked too.
		{16, 0x0000FF, 0xFF, 0x12F0F078},
		{16, 0x0F0F0F, 0x00, 0xF0F4F6F8},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Logic);
		Fresh();
		if (C.Logic < 16)
		{
			On(GE_CMD_LOE);
			Cmd(GE_CMD_LOP, C.Logic);
		}
		Cmd(GE_CMD_PMSKC, C.MaskRgb);
		Cmd(GE_CMD_PMSKA, C.MaskAlpha);
		EXPECT_EQ(OnePixel(0x12345678, 0xF0F0F0F0), C.Expected);
	}
}

TEST_F(GeFragmentTest, UntexturedFragmentsAreNotDoubled)
{
	// Fragment doubling belongs to the texture function.
	Cmd(GE_CMD_TFUNC, 0x10000);
	EXPECT_EQ(OnePixel(0, 0xFF7F7F7F), 0xFF7F7F7Fu);
}

TEST(GeLevelOfDetail, EachLevelModeAndTheBias)
{
	FGeState S;
	PlatformGeResetState(&S);
	S.Regs[GE_CMD_TSLOPE] = GeFloat24(0.25f);
	const struct
	{
		uint32_t Level;
		float Step, W, Lod;
	} Cases[] = {
		{0, 4.f, 1.f, 2.f},                // automatic: log2 of the texel step
		{0 | 0x10 << 16, 4.f, 1.f, 3.f},   // plus a bias of 1
		{0 | 0xE0 << 16, 0.5f, 1.f, -3.f}, // and of -2
		{1 | 0x18 << 16, 64.f, 1.f, 1.5f}, // constant: the bias alone
		{3 | 0x18 << 16, 64.f, 1.f, 1.5f}, // 3 as constant
		{2, 1.f, 32.f, 3.f},               // slope: log2(slope x W)
		{2 | 0xA0 << 16, 1.f, 32.f, -3.f}, // with the engine's bias of -6
	};
	for (const auto& C : Cases)
	{
		S.Regs[GE_CMD_TLEVEL] = C.Level;
		EXPECT_FLOAT_EQ(PlatformGeLevelOfDetail(S, C.Step, C.W), C.Lod) << std::hex << C.Level;
	}
}

TEST_F(GeFragmentTest, DepthBufferIsReachedOnlyWhenUsed)
{
	// A depth buffer at the very end of graphics memory: neither reached
	// nor fitted (the scissor stays) unless the depth test or a depth clear
	// needs it.
	FGeState S;
	PlatformGeResetState(&S);
	S.Regs[GE_CMD_FBW] = 64;
	S.Regs[GE_CMD_SCISSOR2] = 20;
	S.Regs[GE_CMD_ZBP] = 0x1FFFF0;
	S.Regs[GE_CMD_ZBW] = 0x7FC;
	FGeFragmentSetup F;
	ASSERT_TRUE(PlatformGeFragmentSetup(S, true, &F));
	EXPECT_EQ(F.Depth, nullptr);
	EXPECT_EQ(F.X1, 20);
	uint32_t First = 0, End = 0;
	PlatformGeTargetRange(F, 0, 0, &First, &End);
	EXPECT_EQ(End, EDRAM_BASE + 21 * 2);
	for (uint32_t Clear : {0u, 0x401u})
	{
		S.Regs[GE_CMD_ZTE] = Clear ? 0 : 1;
		S.Regs[GE_CMD_CLEAR] = Clear;
		ASSERT_TRUE(PlatformGeFragmentSetup(S, true, &F));
		EXPECT_EQ(F.Depth, (uint8_t*)PlatformPtr(EDRAM_BASE + 0x1FFFF0));
		EXPECT_EQ(F.X1, 7);
	}
}
