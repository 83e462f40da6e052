#include "tests/platform/graphics/GeTextureFixture.h"

namespace
{
	uint32_t Colour565(uint32_t T)
	{
		return GeTextureTest::Rgba(GeTextureTest::Widen5(T & 31), GeTextureTest::Widen6((T >> 5) & 63), GeTextureTest::Widen5(T >> 11), 255);
	}

	// A test pattern: every byte differs from its neighbours.
	std::vector<uint8_t> Pattern(size_t Size, uint32_t Seed)
	{
		std::vector<uint8_t> Out(Size);
		uint32_t X = Seed * 2654435761u + 1;
		for (auto& B : Out)
		{
			X = X * 1103515245u + 12345u;
			B = (uint8_t)(X >> 16);
		}
		return Out;
	}

	// The swizzled copy of a linear image with Stride bytes a row: blocks of
	// 16 bytes by 8 rows, block after block along the band, band after band.
	std::vector<uint8_t> Swizzle(const std::vector<uint8_t>& Linear, uint32_t Stride, uint32_t Rows)
	{
		std::vector<uint8_t> Out(Linear.size());
		for (uint32_t y = 0; y < Rows; y++)
			for (uint32_t x = 0; x < Stride; x++)
				Out[((y / 8) * (Stride / 16) + x / 16) * 128 + (y % 8) * 16 + x % 16] = Linear[y * Stride + x];
		return Out;
	}
} // namespace

TEST_F(GeTextureTest, DirectFormatsWidenEachField)
{
	const struct
	{
		uint32_t Format;
		std::vector<uint32_t> Raw;
		std::vector<uint32_t> Expected;
	} Cases[] = {
		{0, {0x001F, 0x07E0, 0xF800, 3 | (40 << 5) | (24 << 11)}, {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255), Rgba(0, 0, 255, 255), Rgba(Widen5(3), Widen6(40), Widen5(24), 255)}},
		{1, {0x8000 | (7 << 10) | (28 << 5) | 3, 0x7FFF, 0x801F, 0}, {Rgba(Widen5(3), Widen5(28), Widen5(7), 255), Rgba(255, 255, 255, 0), Rgba(255, 0, 0, 255), 0}},
		{2, {0x1234, 0xF000, 0x000F, 0xFFFF}, {Rgba(4 * 17, 3 * 17, 2 * 17, 17), Rgba(0, 0, 0, 255), Rgba(255, 0, 0, 0), 0xFFFFFFFF}},
		{3, {0x80402010, 0xFF000000, 0x00FFFFFF, 0x12345678}, {0x80402010, 0xFF000000, 0x00FFFFFF, 0x12345678}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Format);
		const uint32_t Bytes = C.Format == 3 ? 4 : 2;
		for (uint32_t i = 0; i < 4; i++)
			Put(TEX_AT + i * Bytes, &C.Raw[i], Bytes);
		Texture(C.Format, TEX_AT, 2, 0, 8);
		ASSERT_TRUE(Unit.Bind(S));
		EXPECT_EQ(All(), C.Expected);
	}
}

TEST_F(GeTextureTest, TextureOffIsNotBoundAndUndefinedFormatsAreBlack)
{
	S.Regs[GE_CMD_TME] = 0;
	EXPECT_FALSE(Unit.Bind(S));
	S.Regs[GE_CMD_TME] = 1;
	Fill(TEX_AT, 0xFF, 64);
	for (uint32_t Format = 11; Format < 16; Format++)
	{
		Texture(Format, TEX_AT, 2, Format & 1, 4);
		ASSERT_TRUE(Unit.Bind(S));
		EXPECT_EQ(All(), std::vector<uint32_t>(Width * Height, 0u)) << Format;
	}
}

// Rows lie the buffer width apart, in bytes rounded down to 16 (at least
// 16), so narrow buffers of small texels still take 16-byte rows.
TEST_F(GeTextureTest, RowsLieTheBufferWidthApart)
{
	const struct
	{
		uint32_t Format, BufferWidth, Stride;
	} Cases[] = {
		{0, 16, 32},
		{3, 64, 256},
		{0, 12, 16},
		{0, 4, 16},
		{0, 0, 16},
		{4, 32, 16},
		{5, 20, 16},
		{3, 0x800 | 8, 32},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.BufferWidth);
		const std::vector<uint8_t> Bytes = Pattern(C.Stride * 4, C.BufferWidth);
		Put(TEX_AT, Bytes.data(), Bytes.size());
		uint32_t Clut[256];
		for (uint32_t i = 0; i < 256; i++)
			Clut[i] = i * 0x01010101u;
		this->Clut(Clut, sizeof(Clut), 0xFF03);
		Texture(C.Format, TEX_AT, 1, 2, C.BufferWidth);
		ASSERT_TRUE(Unit.Bind(S));
		for (uint32_t y = 0; y < 4; y++)
		{
			const uint8_t* Row = Bytes.data() + y * C.Stride;
			uint32_t Expected = 0;
			if (C.Format == 0)
				Expected = Colour565(Row[2] | (Row[3] << 8));
			else if (C.Format == 3)
				Expected = Row[4] | (Row[5] << 8) | (Row[6] << 16) | ((uint32_t)Row[7] << 24);
			else if (C.Format == 4)
				Expected = (uint32_t)(Row[0] >> 4) * 0x01010101u;
			else
				Expected = Row[1] * 0x01010101u;
			EXPECT_EQ(At(1, (int)y), Expected) << y;
		}
	}
}

TEST_F(GeTextureTest, SwizzledAndLinearGiveTheSameTexels)
{
	uint32_t Clut[256];
	for (uint32_t i = 0; i < 256; i++)
		Clut[i] = (i * 0x9E3779B1u) | 0xFF000000u;
	this->Clut(Clut, sizeof(Clut), 0xFF03);
	const uint32_t Formats[] = {0, 1, 2, 3, 4, 5, 6, 7};
	for (uint32_t Format : Formats)
	{
		SCOPED_TRACE(Format);
		// 32 x 16 texels in a buffer 64 texels wide.
		const uint32_t Bits = Format == 3 || Format == 7 ? 32 : (Format == 4 ? 4 : (Format == 5 ? 8 : 16));
		const uint32_t Stride = 64 * Bits / 8;
		std::vector<uint8_t> Linear = Pattern(Stride * 16, Format);
		if (Format == 6 || Format == 7)
			for (size_t i = 0; i < Linear.size(); i += Bits / 8)
				Linear[i + 1] &= 0; // small indices, inside the CLUT with shift 0
		const std::vector<uint8_t> Swizzled = Swizzle(Linear, Stride, 16);
		ASSERT_NE(Linear, Swizzled);
		Put(TEX_AT, Linear.data(), Linear.size());
		Put(TEX_AT + 0x10000, Swizzled.data(), Swizzled.size());
		Texture(Format, TEX_AT, 5, 4, 64);
		ASSERT_TRUE(Unit.Bind(S));
		const std::vector<uint32_t> FromLinear = All();
		Texture(Format, TEX_AT + 0x10000, 5, 4, 64, true);
		ASSERT_TRUE(Unit.Bind(S));
		EXPECT_EQ(All(), FromLinear);
		// A texel past the first block column and band, read from the linear
		// bytes by hand.
		const uint32_t X = 21, Y = 11;
		const uint8_t* P = Linear.data() + Y * Stride + X * Bits / 8;
		uint32_t Expected = 0;
		switch (Format)
		{
		case 0:
			Expected = Colour565(P[0] | (P[1] << 8));
			break;
		case 3:
			Expected = P[0] | (P[1] << 8) | (P[2] << 16) | ((uint32_t)P[3] << 24);
			break;
		case 4:
			Expected = Clut[(Linear[Y * Stride + X / 2] >> 4) & 15];
			break;
		case 5:
			Expected = Clut[P[0]];
			break;
		case 6:
		case 7:
			Expected = Clut[P[0]];
			break;
		default:
			Expected = FromLinear[Y * 32 + X];
			break;
		}
		EXPECT_EQ(FromLinear[Y * 32 + X], Expected);
	}
}

TEST_F(GeTextureTest, ClutIndicesTakeShiftMaskAndStart)
{
	uint32_t Clut32[256];
	for (uint32_t i = 0; i < 256; i++)
		Clut32[i] = Rgba(i, 255 - i, i / 2, 255);
	uint16_t Clut16[512];
	for (uint32_t i = 0; i < 512; i++)
		Clut16[i] = (uint16_t)(i * 37 + 5);
	const struct
	{
		uint32_t Format;   // texture format
		uint32_t Index;    // the texel's raw index
		uint32_t ClutBits; // 16 or 32
		uint32_t PaletteFormat;
		uint32_t Shift, Mask, Start;
	} Cases[] = {
		{5, 0xB7, 32, 3, 0, 0xFF, 0},
		{5, 0xB7, 32, 3, 4, 0x07, 2},
		{5, 0x13, 32, 3, 0, 0xFF, 1},  // start ORs in: 0x13 | 0x10
		{5, 0x87, 32, 3, 0, 0xFF, 31}, // 496 | 0x87 wraps to the 256 entries
		{5, 0xC1, 16, 0, 0, 0xFF, 16}, // 16-bit entries reach 511
		{5, 0x42, 16, 1, 1, 0xFF, 0},
		{5, 0x42, 16, 2, 0, 0x0F, 0},
		{6, 0xF800 | 0x7E0 | 0x1F, 32, 3, 11, 31, 0}, // the top 5 bits of a 5650 texel
		{6, 0x1234, 32, 3, 5, 63, 0},
		{6, 0x8421, 16, 0, 0, 0xFF, 31},
		{7, 0x5A000000, 32, 3, 24, 0xFF, 0},
		{7, 0x00000345, 16, 0, 4, 0xFF, 0},
		{4, 0x9, 32, 3, 0, 0xFF, 3},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(::testing::Message() << C.Format << " " << C.Index << " " << C.Shift);
		const uint32_t Mode = C.PaletteFormat | (C.Shift << 2) | (C.Mask << 8) | (C.Start << 16);
		if (C.ClutBits == 32)
			Clut(Clut32, sizeof(Clut32), Mode);
		else
			Clut(Clut16, sizeof(Clut16), Mode);
		// Four texels of the same index.
		uint8_t Row[16] = {};
		const uint32_t Bits = PlatformGeTextureBits(C.Format);
		for (uint32_t i = 0; i < 4; i++)
		{
			if (Bits == 4)
				Row[i / 2] |= (uint8_t)(C.Index << ((i & 1) * 4));
			else
				for (uint32_t b = 0; b < Bits / 8; b++)
					Row[i * Bits / 8 + b] = (uint8_t)(C.Index >> (8 * b));
		}
		Put(TEX_AT, Row, sizeof(Row));
		Texture(C.Format, TEX_AT, 2, 0, 32);
		ASSERT_TRUE(Unit.Bind(S));
		const uint32_t Entry = (((C.Index >> C.Shift) & C.Mask) | (C.Start * 16)) & (C.ClutBits == 32 ? 255 : 511);
		uint32_t Expected = C.ClutBits == 32 ? Clut32[Entry] : 0;
		if (C.ClutBits == 16)
		{
			const uint32_t T = Clut16[Entry];
			Expected = C.PaletteFormat == 0 ? Colour565(T) : (C.PaletteFormat == 1 ? PlatformGeColour5551(T) : PlatformGeColour4444(T));
		}
		EXPECT_EQ(At(0, 0), Expected);
		EXPECT_EQ(At(3, 0), Expected);
	}
}

TEST_F(GeTextureTest, Clut4ReadsTheLowNibbleFirst)
{
	uint32_t Colours[16];
	for (uint32_t i = 0; i < 16; i++)
		Colours[i] = Rgba(i * 16, 0, 0, 255);
	Clut(Colours, sizeof(Colours), 0xFF03);
	const uint8_t Row[16] = {0x21, 0x43, 0xF0};
	Put(TEX_AT, Row, sizeof(Row));
	Texture(4, TEX_AT, 3, 0, 32);
	ASSERT_TRUE(Unit.Bind(S));
	const std::vector<uint32_t> Expected = {Colours[1], Colours[2], Colours[3], Colours[4], Colours[0], Colours[15], Colours[0], Colours[0]};
	EXPECT_EQ(All(), Expected);
}

// A CLUT load replaces only the blocks it loads; the rest of the CLUT
// keeps what earlier loads left.
TEST_F(GeTextureTest, AShortClutLoadKeepsTheEntriesAfterIt)
{
	uint32_t First[256], Second[8];
	for (uint32_t i = 0; i < 256; i++)
		First[i] = 0xFF000000u | i;
	for (uint32_t i = 0; i < 8; i++)
		Second[i] = 0xFF00FF00u | i;
	Clut(First, sizeof(First), 0xFF03);
	Clut(Second, sizeof(Second), 0xFF03);
	const uint8_t Row[16] = {7, 8, 255};
	Put(TEX_AT, Row, sizeof(Row));
	Texture(5, TEX_AT, 2, 0, 16);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Second[7]);
	EXPECT_EQ(At(1, 0), First[8]);
	EXPECT_EQ(At(2, 0), First[255]);
	// More than 32 blocks load the whole CLUT and no more.
	S.Regs[GE_CMD_CLOAD] = 0x3F;
	PlatformGeLoadClut(&S);
	EXPECT_EQ(memcmp(S.Clut, PlatformPtr(CLUT_AT), sizeof(S.Clut)), 0);
}

// Each bind sees the colours of the CLUT loads before it: a new load, a
// reload of colours seen before, no load at all, and a state copied before
// a load, which keeps the colours it had.
TEST_F(GeTextureTest, EachBindSeesTheClutItsStateLoaded)
{
	uint32_t Red[8], Green[8];
	for (uint32_t i = 0; i < 8; i++)
		Red[i] = 0xFF000000u | (i * 16), Green[i] = 0xFF000000u | (i * 16) << 8;
	const uint8_t Row[16] = {3};
	Put(TEX_AT, Row, sizeof(Row));
	Texture(5, TEX_AT, 2, 0, 16);
	struct FStep
	{
		const uint32_t* Load; // nullptr: no load before the bind
		bool Copy;            // bind the copy taken before the last load
		uint32_t Seen;
	};
	const FStep Steps[] = {
		{Red, false, Red[3]},
		{Green, false, Green[3]},
		{nullptr, false, Green[3]},
		{Red, false, Red[3]},
		{Green, true, Red[3]},
		{nullptr, false, Green[3]},
		{nullptr, true, Red[3]},
	};
	FGeState Before = S;
	for (const FStep& Step : Steps)
	{
		if (Step.Load)
		{
			Before = S;
			Clut(Step.Load, sizeof(Red), 0xFF03);
		}
		ASSERT_TRUE(Unit.Bind(Step.Copy ? Before : S));
		EXPECT_EQ(Unit.Sample(0.125f, 0.5f, 0.f), Step.Seen) << "step " << (&Step - Steps);
	}
}

namespace
{
	uint32_t Expand565Dxt(uint32_t C, uint32_t A)
	{
		// Endpoints keep blue in the low bits.
		return GeTextureTest::Rgba(GeTextureTest::Widen5(C >> 11), GeTextureTest::Widen6((C >> 5) & 63), GeTextureTest::Widen5(C & 31), A);
	}

	uint32_t Mix(uint32_t A, uint32_t B, uint32_t WA, uint32_t WB, uint32_t Div, uint32_t Alpha)
	{
		uint32_t Out = Alpha << 24;
		for (int i = 0; i < 3; i++)
			Out |= ((((A >> (8 * i)) & 255) * WA + ((B >> (8 * i)) & 255) * WB) / Div) << (8 * i);
		return Out;
	}
} // namespace

TEST_F(GeTextureTest, DxtBlocksInTheEngineOrder)
{
	// Colour block: four rows of 2-bit indices, then the two endpoints.
	const uint16_t Red = 0xF800, Blue = 0x001F, Grey = (12 << 11) | (40 << 5) | 20;
	const uint8_t RowIdx[4] = {0xE4, 0x1B, 0x00, 0xFF}; // 0 1 2 3 / 3 2 1 0 / 0s / 3s
	auto ColourBlock = [&](uint8_t* B, uint16_t C0, uint16_t C1) {
		memcpy(B, RowIdx, 4);
		B[4] = (uint8_t)C0;
		B[5] = (uint8_t)(C0 >> 8);
		B[6] = (uint8_t)C1;
		B[7] = (uint8_t)(C1 >> 8);
	};
	auto Palette = [&](uint16_t C0, uint16_t C1, bool Dxt1, uint32_t* P) {
		const uint32_t A = Expand565Dxt(C0, 255), B = Expand565Dxt(C1, 255);
		P[0] = A;
		P[1] = B;
		if (C0 > C1)
		{
			P[2] = Mix(A, B, 2, 1, 3, 255);
			P[3] = Mix(A, B, 1, 2, 3, 255);
		}
		else
		{
			P[2] = Mix(A, B, 1, 1, 2, 255);
			P[3] = Dxt1 ? 0 : Rgba(0, 0, 0, 255);
		}
	};
	auto IndexAt = [&](int x, int y) { return (RowIdx[y] >> (2 * x)) & 3; };

	// DXT1: two blocks side by side (four colours, then three and
	// transparent black), and a second row of blocks a buffer width on.
	{
		uint8_t Blocks[32] = {};
		ColourBlock(Blocks, Red, Blue);
		ColourBlock(Blocks + 8, Blue, Grey);
		ColourBlock(Blocks + 24, Grey, Red); // buffer width 12: 3 blocks a row
		Put(TEX_AT, Blocks, sizeof(Blocks));
		Texture(8, TEX_AT, 3, 3, 12);
		ASSERT_TRUE(Unit.Bind(S));
		uint32_t P0[4], P1[4], P2[4];
		Palette(Red, Blue, true, P0);
		Palette(Blue, Grey, true, P1);
		Palette(Grey, Red, true, P2);
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 4; x++)
			{
				EXPECT_EQ(At(x, y), P0[IndexAt(x, y)]) << x << "," << y;
				EXPECT_EQ(At(x + 4, y), P1[IndexAt(x, y)]) << x << "," << y;
				EXPECT_EQ(At(x, y + 4), P2[IndexAt(x, y)]) << x << "," << y;
			}
		EXPECT_EQ(At(4, 0) >> 24, 255u);
		EXPECT_EQ(At(7, 0), 0u); // index 3 with the first endpoint below the second
	}
	// DXT3: colour block, then one 16-bit row of 4-bit alphas per row.
	{
		uint8_t Block[16];
		ColourBlock(Block, Blue, Red); // three colours: black stays opaque
		const uint16_t Alpha[4] = {0xF0A5, 0x0123, 0xFFFF, 0x0000};
		memcpy(Block + 8, Alpha, 8);
		Put(TEX_AT, Block, sizeof(Block));
		Texture(9, TEX_AT, 2, 2, 4);
		ASSERT_TRUE(Unit.Bind(S));
		uint32_t P[4];
		Palette(Blue, Red, false, P);
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 4; x++)
			{
				const uint32_t A = ((Alpha[y] >> (4 * x)) & 15) * 17;
				EXPECT_EQ(At(x, y), (P[IndexAt(x, y)] & 0xFFFFFF) | (A << 24)) << x << "," << y;
			}
	}
	// DXT5: colour block, 48 bits of 3-bit alpha indices, then the two
	// alpha endpoints; both interpolation modes.
	for (const auto& Ends : {std::pair<uint8_t, uint8_t>{200, 100}, std::pair<uint8_t, uint8_t>{40, 240}})
	{
		uint8_t Block[16];
		ColourBlock(Block, Red, Grey);
		uint64_t Bits = 0;
		for (int i = 0; i < 16; i++)
			Bits |= (uint64_t)((i * 5 + 3) & 7) << (3 * i);
		for (int i = 0; i < 6; i++)
			Block[8 + i] = (uint8_t)(Bits >> (8 * i));
		Block[14] = Ends.first;
		Block[15] = Ends.second;
		Put(TEX_AT, Block, sizeof(Block));
		Texture(10, TEX_AT, 2, 2, 4);
		ASSERT_TRUE(Unit.Bind(S));
		uint32_t Levels[8] = {Ends.first, Ends.second};
		for (uint32_t k = 1; k <= 6; k++)
			if (Ends.first > Ends.second)
				Levels[k + 1] = ((7 - k) * Ends.first + k * Ends.second) / 7;
			else
				Levels[k + 1] = k <= 4 ? ((5 - k) * Ends.first + k * Ends.second) / 5 : (k == 5 ? 0 : 255);
		uint32_t P[4];
		Palette(Red, Grey, false, P);
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 4; x++)
			{
				const uint32_t A = Levels[(Bits >> (12 * y + 3 * x)) & 7];
				EXPECT_EQ(At(x, y), (P[IndexAt(x, y)] & 0xFFFFFF) | (A << 24)) << x << "," << y;
			}
	}
}

TEST_F(GeTextureTest, AddressesTakeTheHighBitsOfTheBufferWidth)
{
	// The placeholder the engine points textures at while it has no
	// arenas: TBP 0xEB8100 and TBW 0x09xxxx read main memory at 0x09EB8100.
	const uint32_t Texel = 0xFF123456;
	Put(0x09EB8100, &Texel, 4);
	S.Regs[GE_CMD_TPSM] = 3;
	S.Regs[GE_CMD_TBP0] = 0xEB8100;
	S.Regs[GE_CMD_TBW0] = 0x090000 | 4;
	S.Regs[GE_CMD_TSIZE0] = 0;
	Width = Height = 1;
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Texel);
	// The low four bits of the pointer are ignored: texture data is
	// 16-byte aligned.
	const uint32_t Row[4] = {1, 2, 3, 4};
	Put(TEX_AT, Row, sizeof(Row));
	Texture(3, TEX_AT + 4, 2, 0, 4);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), 1u);
}

// Size fields are four bits each, and sizes stop at 512.
TEST_F(GeTextureTest, SizeFieldsAreFourBitsUpTo512)
{
	const uint32_t Row[4] = {10, 11, 12, 13};
	Put(TEX_AT, Row, sizeof(Row));
	Texture(3, TEX_AT, 2, 0, 4);
	S.Regs[GE_CMD_TSIZE0] = 0xF0F2; // width 4, height 1; the high nibbles are not read
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(0.6f, 0.5f, 0.f), 12u);
	Texture(3, TEX_AT, 0xC, 0, 1024);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(Unit.Sample(2.5f / 512.f, 0.5f, 0.f), 12u);
}

TEST_F(GeTextureTest, BytesOutsideTheMappedRegionsReadAsZero)
{
	// A 4 x 4 8888 texture whose first row is the last 16 bytes of
	// graphics memory.
	const uint32_t At0 = EDRAM_BASE + EDRAM_SIZE - 16;
	const uint32_t Row[4] = {0xFF0000FF, 2, 3, 4};
	Put(At0, Row, sizeof(Row));
	Texture(3, At0, 2, 2, 4);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(0, 0), Row[0]);
	EXPECT_EQ(At(3, 0), Row[3]);
	EXPECT_EQ(At(0, 1), 0u);
	EXPECT_EQ(At(3, 3), 0u);
	// Wholly unmapped.
	Texture(3, 0x00000000, 2, 2, 4);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(All(), std::vector<uint32_t>(16, 0u));
}

// What the frame's post-processing relies on: the 512 x 512 texture over a
// 272-row frame reads on into the memory after it, and a 32-bit surface
// can be read as 16-bit texels twice as wide.
TEST_F(GeTextureTest, SurfacesReadAsTexturesOfAnotherShape)
{
	const uint32_t Frame = EDRAM_BASE;
	const uint16_t Below = 0xABCD; // row 300, texel 5: past a 272-row frame
	Put(Frame + 300 * 1024 + 5 * 2, &Below, 2);
	Texture(0, Frame, 9, 9, 512);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(5, 300), Colour565(Below));

	const uint32_t Surface = EDRAM_BASE + 0x88000;
	const uint32_t Pixel = 0xAABBCCDD; // 8888 pixel (3, 2) of a 256-wide surface
	Put(Surface + (2 * 256 + 3) * 4, &Pixel, 4);
	Texture(0, Surface, 9, 3, 512);
	ASSERT_TRUE(Unit.Bind(S));
	EXPECT_EQ(At(6, 2), Colour565(0xCCDD));
	EXPECT_EQ(At(7, 2), Colour565(0xAABB));
}

// Registers come from display lists, which are untrusted: any values bind,
// read only mapped memory, and two units given the same state read the same
// texels.
TEST_F(GeTextureTest, AnyRegistersBindAndSampleTheSameTwice)
{
	uint32_t X = 12345;
	auto Next = [&X]() {
		X = X * 1664525u + 1013904223u;
		return X;
	};
	const std::vector<uint8_t> Bytes = Pattern(0x10000, 7);
	Put(TEX_AT, Bytes.data(), Bytes.size());
	for (int Round = 0; Round < 80; Round++)
	{
		SCOPED_TRACE(Round);
		PlatformGeResetState(&S);
		S.Regs[GE_CMD_TME] = 1;
		for (uint32_t i = 0; i < 8; i++)
		{
			// Mostly inside the pattern, sometimes anywhere at all.
			const bool Anywhere = (Next() & 7) == 0;
			const uint32_t Address = Anywhere ? Next() : TEX_AT + (Next() & 0xFFF0);
			S.Regs[GE_CMD_TBP0 + i] = Address & 0xFFFFFF;
			S.Regs[GE_CMD_TBW0 + i] = (Anywhere ? (Next() & 0xFF0000) : ((Address >> 24) << 16)) | (Next() & 0xFFFF);
			S.Regs[GE_CMD_TSIZE0 + i] = Next() & (Round % 40 == 0 ? 0xFFFF : 0x0606);
		}
		S.Regs[GE_CMD_TPSM] = Next() & 0xF;
		S.Regs[GE_CMD_TMODE] = Next() & 0xFFFFFF;
		S.Regs[GE_CMD_TFLT] = Next() & 0xFFFFFF;
		S.Regs[GE_CMD_TWRAP] = Next() & 0xFFFFFF;
		S.Regs[GE_CMD_CMODE] = Next() & 0xFFFFFF;
		S.Regs[GE_CMD_CBP] = Next() & 0xFFFFFF;
		S.Regs[GE_CMD_CBPH] = Next() & 0xFFFFFF;
		S.Regs[GE_CMD_CLOAD] = Next() & 0xFFFFFF;
		PlatformGeLoadClut(&S);
		FGeTextureUnit Fresh;
		ASSERT_TRUE(Unit.Bind(S));
		ASSERT_TRUE(Fresh.Bind(S));
		const float Odd[] = {NAN, INFINITY, -INFINITY, 1e9f, -1e9f, 0.f, 1.f};
		for (int i = 0; i < 16; i++)
		{
			const float U = i < 7 ? Odd[i] : (float)(int32_t)Next() / 1e8f;
			const float V = (float)(int32_t)Next() / 1e8f;
			const float Lod = i < 7 ? Odd[6 - i] : (float)(Next() % 1000) / 100.f - 1.f;
			EXPECT_EQ(Unit.Sample(U, V, Lod), Fresh.Sample(U, V, Lod));
		}
	}
}

// A texture is decoded only where samples reach it, and after a write the
// parts whose bytes changed are decoded again: whatever was sampled before
// and wherever the write falls (one row, inside a swizzled band or a row
// of DXT blocks, rows that overlap because the buffer is narrower than the
// texture), it samples as a unit that sees it for the first time.
TEST_F(GeTextureTest, APartlyRewrittenTextureSamplesAsAFreshOne)
{
	struct FCase
	{
		uint32_t Format, BufferWidth;
		bool Swizzled;
	};
	const FCase Cases[] = {
		{GE_TFMT_8888, 64, false},
		{GE_TFMT_5650, 64, true},
		{GE_TFMT_DXT1, 64, false},
		{GE_TFMT_DXT5, 64, false},
		{GE_TFMT_CLUT8, 32, false},
	};
	std::vector<uint8_t> Colours = Pattern(1024, 3);
	Clut(Colours.data(), Colours.size(), GE_TFMT_8888 | (0xFF << 8));
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Format);
		const std::vector<uint8_t> Bytes = Pattern(0x8000, C.Format + 1);
		Put(TEX_AT, Bytes.data(), Bytes.size());
		Texture(C.Format, TEX_AT, 6, 6, C.BufferWidth, C.Swizzled);
		ASSERT_TRUE(Unit.Bind(S));
		// The top rows only, then all of it after each write.
		for (int y = 0; y < 8; y++)
			At(3, y);
		const uint32_t Writes[][2] = {{0x10, 4}, {0x400, 0x30}, {0x1000, 0x200}, {0x3FF0, 0x20}};
		for (const auto& W : Writes)
		{
			SCOPED_TRACE(W[0]);
			const std::vector<uint8_t> New = Pattern(W[1], W[0]);
			Put(TEX_AT + W[0], New.data(), New.size());
			ASSERT_TRUE(Unit.Bind(S));
			FGeTextureUnit Fresh;
			ASSERT_TRUE(Fresh.Bind(S));
			for (uint32_t y = 0; y < Height; y++)
				for (uint32_t x = 0; x < Width; x++)
				{
					const float U = ((float)x + 0.5f) / (float)Width, V = ((float)y + 0.5f) / (float)Height;
					ASSERT_EQ(Unit.Sample(U, V, 0.f), Fresh.Sample(U, V, 0.f)) << x << ", " << y;
				}
		}
	}
}
