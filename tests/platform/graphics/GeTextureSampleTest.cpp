#include "platform/graphics/GeSimd.h"
#include "tests/platform/graphics/GeTextureFixture.h"

#include <cmath>

namespace
{
	// A 4 x 4 8888 texture whose texel (x, y) is red x, green y (distinct).
	class GeSampleTest : public GeTextureTest
	{
	protected:
		static uint32_t Texel(int X, int Y) { return Rgba(10 + 60 * (uint32_t)X, 20 + 70 * (uint32_t)Y, 5, 255); }
		void SetUp() override
		{
			GeTextureTest::SetUp();
			uint32_t T[16];
			for (int y = 0; y < 4; y++)
				for (int x = 0; x < 4; x++)
					T[y * 4 + x] = Texel(x, y);
			Put(TEX_AT, T, sizeof(T));
			Texture(3, TEX_AT, 2, 2, 4);
		}
		void Filter(uint32_t Minify, uint32_t Magnify) { S.Regs[GE_CMD_TFLT] = Minify | (Magnify << 8); }
		void Wrap(bool ClampU, bool ClampV) { S.Regs[GE_CMD_TWRAP] = (ClampU ? 1 : 0) | (ClampV ? 0x100 : 0); }
		// Per channel: (A (256 - F) + B F) / 256, truncated.
		static uint32_t Between(uint32_t A, uint32_t B, uint32_t F)
		{
			uint32_t Out = 0;
			for (int i = 0; i < 4; i++)
				Out |= ((((A >> (8 * i)) & 255) * (256 - F) + ((B >> (8 * i)) & 255) * F) / 256) << (8 * i);
			return Out;
		}
	};
} // namespace

TEST_F(GeSampleTest, NearestWrapsOrClampsEachAxis)
{
	const struct
	{
		bool ClampU, ClampV;
		float U, V;
		int X, Y;
	} Cases[] = {
		{false, false, -0.1f, 0.3f, 3, 1},
		{true, false, -0.1f, 0.3f, 0, 1},
		{false, false, 1.2f, 1.6f, 0, 2},
		{true, true, 1.2f, 1.6f, 3, 3},
		{false, true, 2.3f, -3.0f, 1, 0},
		{true, false, 0.99f, -0.01f, 3, 3},
		{false, false, NAN, 0.f, 0, 0},
		{true, true, 1e30f, -1e30f, 3, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(::testing::Message() << C.U << "," << C.V);
		Wrap(C.ClampU, C.ClampV);
		ASSERT_TRUE(Unit.Bind(S));
		EXPECT_EQ(Unit.Sample(C.U, C.V, 0.f), Texel(C.X, C.Y));
	}
}

TEST_F(GeSampleTest, BilinearWeighsTheFourNearestTexels)
{
	Filter(1, 1);
	Wrap(true, true);
	ASSERT_TRUE(Unit.Bind(S));
	// At a texel's centre: that texel.
	EXPECT_EQ(Unit.Sample(1.5f / 4, 2.5f / 4, 0.f), Texel(1, 2));
	// Half way between two columns, a quarter of the way down a row.
	const uint32_t Top = Between(Texel(1, 2), Texel(2, 2), 128);
	const uint32_t Bottom = Between(Texel(1, 3), Texel(2, 3), 128);
	EXPECT_EQ(Unit.Sample(2.0f / 4, 2.75f / 4, 0.f), Between(Top, Bottom, 64));
	// The edge: clamped it stays on the edge texel, wrapped it mixes in the
	// opposite one.
	EXPECT_EQ(Unit.Sample(0.f, 0.5f / 4, 0.f), Texel(0, 0));
	Wrap(false, true);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(0.f, 0.5f / 4, 0.f), Between(Texel(3, 0), Texel(0, 0), 128));
}

TEST_F(GeSampleTest, MagnifyAndMinifyFiltersFollowTheLevelOfDetail)
{
	Filter(0, 1); // nearest when minifying, bilinear when magnifying
	Wrap(true, true);
	ASSERT_TRUE(Unit.Bind(S));
	const float U = 2.0f / 4, V = 0.5f / 4;
	EXPECT_EQ(Unit.Sample(U, V, 0.f), Between(Texel(1, 0), Texel(2, 0), 128));
	EXPECT_EQ(Unit.Sample(U, V, -1.f), Between(Texel(1, 0), Texel(2, 0), 128));
	EXPECT_EQ(Unit.Sample(U, V, 0.5f), Texel(2, 0));
	// Without mipmapping a large level of detail still reads level 0.
	EXPECT_EQ(Unit.Sample(U, V, 3.f), Texel(2, 0));
}

TEST_F(GeSampleTest, MipLevelsFromTheLevelOfDetail)
{
	// Level 1: 2 x 2 of its own texels; level 2: 1 x 1.
	const uint32_t L1[4] = {Rgba(0, 200, 0, 255), Rgba(0, 100, 0, 255), Rgba(0, 50, 0, 255), Rgba(0, 0, 0, 255)};
	const uint32_t L2 = Rgba(0, 0, 240, 255);
	Put(TEX_AT + 0x100, L1, sizeof(L1));
	Put(TEX_AT + 0x200, &L2, 4);
	Level(1, TEX_AT + 0x100, 1, 1, 4);
	Level(2, TEX_AT + 0x200, 0, 0, 4);
	S.Regs[GE_CMD_TMODE] = 2 << 16; // three levels
	const float U = 3.5f / 4, V = 0.5f / 4;
	// Nearest level: rounded.
	Filter(4, 0);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(U, V, 0.f), Texel(3, 0));
	EXPECT_EQ(Unit.Sample(U, V, 0.4f), Texel(3, 0));
	EXPECT_EQ(Unit.Sample(U, V, 0.6f), L1[1]); // the same normalised place on level 1
	EXPECT_EQ(Unit.Sample(U, V, 1.6f), L2);
	EXPECT_EQ(Unit.Sample(U, V, 7.f), L2);
	// Between levels: mixed by the fraction.
	Filter(6, 0);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(U, V, 0.5f), Between(Texel(3, 0), L1[1], 128));
	EXPECT_EQ(Unit.Sample(U, V, 1.25f), Between(L1[1], L2, 64));
	EXPECT_EQ(Unit.Sample(U, V, 2.5f), L2);
	// The level count caps the levels read.
	S.Regs[GE_CMD_TMODE] = 1 << 16;
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(U, V, 5.f), L1[1]);
}

// With a CLUT for each level, level n reads its entries 16 further on.
TEST_F(GeSampleTest, EachLevelMayHaveItsOwnClut)
{
	uint32_t Colours[32];
	for (uint32_t i = 0; i < 32; i++)
		Colours[i] = Rgba(i, 0, 0, 255);
	Clut(Colours, sizeof(Colours), 0xFF03);
	const uint8_t Indices[16] = {0x11, 0x11};
	Put(TEX_AT + 0x400, Indices, sizeof(Indices));
	S.Regs[GE_CMD_TPSM] = 4;
	Level(0, TEX_AT + 0x400, 1, 0, 32);
	Level(1, TEX_AT + 0x400, 0, 0, 32);
	Filter(4, 0);
	S.Regs[GE_CMD_TMODE] = (1 << 16) | (1 << 8);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(0.25f, 0.5f, 0.f), Colours[1]);
	EXPECT_EQ(Unit.Sample(0.25f, 0.5f, 1.f), Colours[17]);
	S.Regs[GE_CMD_TMODE] = 1 << 16; // shared
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(0.25f, 0.5f, 1.f), Colours[1]);
}

TEST_F(GeSampleTest, DecodedTexturesLastUntilAWriteOrAFlush)
{
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(1, 1), Texel(1, 1));
	const uint32_t New = 0xFF00FF00;
	Poke(TEX_AT + (1 * 4 + 1) * 4, &New, 4);
	// Not told: the decoded texture stays.
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(1, 1), Texel(1, 1));
	// A write elsewhere (just past the texture) changes nothing.
	Unit.MemoryWritten(TEX_AT + 64, 64);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(1, 1), Texel(1, 1));
	// A write into it, through the uncached alias, does.
	Unit.MemoryWritten((TEX_AT | 0x40000000u) + 60, 4);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(1, 1), New);

	const uint32_t Newer = 0xFF0000FF;
	Poke(TEX_AT + (1 * 4 + 1) * 4, &Newer, 4);
	Unit.Flush();
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(1, 1), Newer);
}

TEST_F(GeSampleTest, AnotherTextureOrClutIsDecodedAfresh)
{
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(2, 0), Texel(2, 0));
	// The same bytes seen as 5650 texels twice as wide.
	Texture(0, TEX_AT, 3, 2, 8);
	ASSERT_TRUE(Unit.Bind(S));
	const uint32_t T = Texel(1, 0);
	EXPECT_EQ(At(2, 0), PlatformGeColour5650(T & 0xFFFF));
	EXPECT_EQ(At(3, 0), PlatformGeColour5650(T >> 16));
	// A CLUT texture sees a new CLUT load at once, with no flush.
	uint32_t Colours[16] = {0xFF000001};
	Clut(Colours, sizeof(Colours), 0xFF03);
	const uint8_t Zero[16] = {};
	Put(TEX_AT + 0x800, Zero, sizeof(Zero));
	Texture(5, TEX_AT + 0x800, 2, 0, 16);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Colours[0]);
	Colours[0] = 0xFF000002;
	Clut(Colours, sizeof(Colours), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Colours[0]);
	// Back to the first texture: still right.
	Texture(3, TEX_AT, 2, 2, 4);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(All()[5], Texel(1, 1));
}

// Paletted textures each load their own colours before they are drawn: a
// load of colours seen before finds the texels decoded through them (they
// stand until a flush, as any decoded texture does), and other colours
// never do.
TEST_F(GeSampleTest, ALoadOfColoursSeenBeforeFindsWhatWasDecodedThroughThem)
{
	const uint32_t First[16] = {0xFF000001, 0xFF0000A1}, Second[16] = {0xFF000002, 0xFF0000B1};
	const uint8_t Zero[16] = {}, One[16] = {1};
	Put(TEX_AT + 0x800, Zero, sizeof(Zero));
	Texture(5, TEX_AT + 0x800, 2, 0, 16);
	Clut(First, sizeof(First), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), First[0]);
	Clut(Second, sizeof(Second), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Second[0]);
	// The texel's index changed unseen: without a flush each palette's
	// decoded texels stand.
	Poke(TEX_AT + 0x800, One, sizeof(One));
	Clut(First, sizeof(First), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), First[0]);
	Clut(Second, sizeof(Second), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Second[0]);
	// After a flush both take the new index; colours not seen before are
	// decoded afresh.
	Unit.Flush();
	Clut(First, sizeof(First), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), First[1]);
	const uint32_t Third[16] = {0xFF000003, 0xFF0000C1};
	Clut(Third, sizeof(Third), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Third[1]);
	Clut(Second, sizeof(Second), 0xFF03);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Second[1]);
}

// Products are rounded (a x b / 255); the environment colour is (10, 220,
// 30). Texel T (200, 100, 0, 128) over fragment F (100, 255, 50, 200)
// unless named; without texture alpha the texel's alpha counts as 255.
TEST(GeTextureFunction, EachFunctionWithAndWithoutTextureAlpha)
{
	FGeState S;
	PlatformGeResetState(&S);
	S.Regs[GE_CMD_TEC] = GeTextureTest::Rgba(10, 220, 30, 0);
	const uint32_t T = GeTextureTest::Rgba(200, 100, 0, 128), F = GeTextureTest::Rgba(100, 255, 50, 200);
	const uint32_t T2 = GeTextureTest::Rgba(0, 64, 250, 0), F2 = GeTextureTest::Rgba(255, 3, 140, 77);
	const struct
	{
		uint32_t Func, Alpha, Double, Texel, Fragment, Expected;
	} Cases[] = {
		{0, 1, 0, T, F, GeTextureTest::Rgba(78, 100, 0, 100)}, // modulate
		{0, 0, 0, T, F, GeTextureTest::Rgba(78, 100, 0, 200)},
		{0, 1, 0, T2, F2, GeTextureTest::Rgba(0, 1, 137, 0)},
		{0, 1, 1, T, F, GeTextureTest::Rgba(156, 200, 0, 100)},  // doubled colour, not alpha
		{1, 1, 0, T, F, GeTextureTest::Rgba(150, 177, 25, 200)}, // decal by the texel's alpha
		{1, 0, 0, T, F, GeTextureTest::Rgba(200, 100, 0, 200)},
		{1, 1, 0, T2, F2, GeTextureTest::Rgba(255, 3, 140, 77)},
		{1, 1, 1, T, F, GeTextureTest::Rgba(255, 255, 50, 200)}, // doubled, clamped
		{2, 1, 0, T, F, GeTextureTest::Rgba(30, 241, 50, 100)},  // blend towards the environment
		{2, 0, 0, T, F, GeTextureTest::Rgba(30, 241, 50, 200)},
		{2, 1, 1, T, F, GeTextureTest::Rgba(60, 255, 100, 100)},
		{3, 1, 0, T, F, GeTextureTest::Rgba(200, 100, 0, 128)}, // replace
		{3, 0, 0, T, F, GeTextureTest::Rgba(200, 100, 0, 200)},
		{4, 1, 0, T, F, GeTextureTest::Rgba(255, 255, 50, 100)}, // add, clamped
		{4, 0, 0, T, F, GeTextureTest::Rgba(255, 255, 50, 200)},
		{6, 1, 0, T, F, GeTextureTest::Rgba(255, 255, 50, 100)}, // 5..7 as add
		{4, 1, 0, T2, F2, GeTextureTest::Rgba(255, 67, 255, 0)},
	};
	for (const auto& C : Cases)
	{
		S.Regs[GE_CMD_TFUNC] = C.Func | (C.Alpha << 8) | (C.Double << 16);
		EXPECT_EQ(PlatformGeTextureFunction(S, C.Texel, C.Fragment), C.Expected)
			<< C.Func << " " << C.Alpha << " " << C.Double << " " << std::hex << C.Texel << " " << C.Fragment;
	}
}

TEST_F(GeSampleTest, AFlushSeesAChangeInAnyLevel)
{
	const uint32_t L1[4] = {Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8), 0, 0};
	Put(TEX_AT + 0x100, L1, sizeof(L1));
	Level(1, TEX_AT + 0x100, 1, 1, 4);
	S.Regs[GE_CMD_TMODE] = 1 << 16;
	Filter(4, 0);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(0.75f, 0.25f, 1.f), L1[1]);
	const uint32_t New = 0xFFABCDEF;
	Poke(TEX_AT + 0x104, &New, 4);
	Unit.Flush();
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(0.75f, 0.25f, 1.f), New);
	EXPECT_EQ(Unit.Sample(0.75f, 0.25f, 0.f), Texel(3, 1));
}

// The span sampler over a 16 x 64 8888 texture decoded band by band: the
// same samples as Sample whether a few rows or all of them are decoded,
// and a band written into after every row was decoded is read afresh.
TEST_F(GeSampleTest, TheSpanSamplerReadsRowsDecodedOnceAndAgainAfterAWrite)
{
	constexpr uint32_t W = 16, H = 64, AT = TEX_AT + 0x1000;
	std::vector<uint32_t> T(W * H);
	for (uint32_t i = 0; i < W * H; i++)
		T[i] = Rgba(i & 255, (i >> 4) * 3 & 255, 255 - (i & 255), 255);
	Put(AT, T.data(), T.size() * 4);
	Texture(3, AT, 4, 6, W);
	Filter(1, 1);
	// Row Y's bilinear samples across the texture, through the span
	// sampler and one by one.
	auto Row = [&](uint32_t Y, std::vector<uint32_t>* Spans, std::vector<uint32_t>* Single) {
		FGeSpanSampler Sampler;
		ASSERT_TRUE(Unit.PrepareSpans(0.f, &Sampler));
		const float V = ((float)Y + 0.25f) / (float)H, Du = 0.7f / (float)W;
		Spans->assign(3 * W + 8, 0);
		Sampler.Sample(Sampler, 0.1f / (float)W, V, 1.f, Du, 0.f, 0.f, 3 * W, Spans->data());
		Spans->resize(3 * W);
		Single->clear();
		float U = 0.1f / (float)W;
		for (uint32_t k = 0; k < 3 * W; k++, U += Du)
			Single->push_back(Unit.Sample(U, V, 0.f));
	};
	std::vector<uint32_t> Spans, Single;
	ASSERT_TRUE(Unit.Bind(S));
	Row(40, &Spans, &Single);
	EXPECT_EQ(Spans, Single);
	for (uint32_t Y = 0; Y < H; Y++)
	{
		Row(Y, &Spans, &Single);
		ASSERT_EQ(Spans, Single) << "row " << Y;
	}
	// Every row is decoded now; a write into row 50 is seen there.
	Row(50, &Spans, &Single);
	const std::vector<uint32_t> Old = Spans;
	const uint32_t New[W] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
	Put(AT + 50 * W * 4, New, sizeof(New));
	ASSERT_TRUE(Unit.Bind(S));
	Row(50, &Spans, &Single);
	EXPECT_EQ(Spans, Single);
	EXPECT_NE(Spans, Old);
	for (uint32_t Y = 0; Y < H; Y++)
	{
		Row(Y, &Spans, &Single);
		ASSERT_EQ(Spans, Single) << "row " << Y;
	}
}

// The span sampler's lanes hold each coordinate to the texture's reach
// before converting it: at the edges of float (NaN, infinities, values
// far past the texture, signed zeros, texel edges) every sample is the
// one Sample gives, nearest and bilinear, clamped and wrapped, in the
// AVX2 form (where the processor has it) and the baseline form, from rows
// decoded as they are reached and from the whole decoded level.
TEST_F(GeSampleTest, TheSpanSamplerTakesCoordinatesAtFloatsEdgesAsSampleDoes)
{
	const float Edges[] = {NAN, -NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 1e8f, -1e8f, 0.f, -0.f, 0.125f, 0.375f, 1.f, -1.f, 0.999999f};
	const float Steps[] = {0.f, 0.0625f, -0.0625f, 1e-8f};
	constexpr int COUNT = 11;
	auto Check = [&](float U0, float Du, float V) {
		FGeSpanSampler Sampler;
		ASSERT_TRUE(Unit.PrepareSpans(0.f, &Sampler));
		uint32_t Spans[COUNT + 8] = {};
		Sampler.Sample(Sampler, U0, V, 1.f, Du, 0.f, 0.f, COUNT, Spans);
		float U = U0;
		for (int k = 0; k < COUNT; k++, U += Du)
			ASSERT_EQ(Spans[k], Unit.Sample(U, V, 0.f)) << "u " << U0 << " step " << Du << " v " << V << " sample " << k;
	};
	for (const bool Avx2 : {true, false})
		for (const uint32_t Mode : {0u, 1u})
			for (const bool Clamp : {false, true})
			{
				SCOPED_TRACE(::testing::Message() << "avx2 " << Avx2 << " filter " << Mode << " clamp " << Clamp);
				PlatformGeAllowAvx2(Avx2);
				Filter(Mode, Mode);
				Wrap(Clamp, Clamp);
				ASSERT_TRUE(Unit.Bind(S));
				// Twice over: first with rows decoded as the samples reach
				// them, then with the whole level decoded.
				for (int Pass = 0; Pass < 2; Pass++)
					for (const float E : Edges)
					{
						for (const float Du : Steps)
							Check(E, Du, 0.3f);
						Check(0.2f, 0.0625f, E);
					}
			}
	PlatformGeAllowAvx2(true);
}
