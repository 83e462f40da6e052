#include "core/base/Memory.h"
#include "core/math/Color.h"
#include "engine/render/BitmapMaterial.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/GETextureConvert.h"
#include "tests/platform/graphics/GeTextureFixture.h"

#include <cstring>
#include <functional>
#include <vector>

// Textures in the package formats, converted for the graphics engine and
// read back through the host engine's texture unit in the layout the
// conversion reports: every texel must come back as the source gave it.
namespace
{
	using FTexelSource = std::function<uint32_t(int X, int Y)>;

	class GETextureConvertTest : public GeTextureTest
	{
	protected:
		std::vector<FGETextureMip> Mips;
		FGETextureData Data{};

		// One level of Bytes (engine heap, as textures keep them).
		void Make(BYTE Format, int W, int H, const std::vector<BYTE>& Bytes)
		{
			BYTE* Block = (BYTE*)GlobalAllocator->Malloc((DWORD)Bytes.size(), "test");
			memcpy(Block, Bytes.data(), Bytes.size());
			Mips = {FGETextureMip{Block, (DWORD)Bytes.size(), W, H, 0}};
			Data = FGETextureData{Format, 0, 0, 1, Mips.data()};
		}

		void TearDown() override
		{
			for (FGETextureMip& M : Mips)
				GlobalAllocator->Free(M.Data);
			Mips.clear();
		}

		static uint32_t Log2(int V)
		{
			uint32_t L = 0;
			while ((1 << L) < V)
				L++;
			return L;
		}

		// Puts the converted level into graphics memory and binds it. Linear
		// rows narrower than the engine's 16-byte minimum row are placed 16
		// bytes apart, as a recorder of linear levels must.
		void Bind(uint32_t GeFormat, int BufferWidth)
		{
			const FGETextureMip& M = Mips[0];
			Fill(TEX_AT, 0, 0x10000);
			int Bits = GeFormat == GFX_TPSM_T4 ? 4 : GeFormat == GFX_TPSM_T8 ? 8
				: GeFormat == GFX_TPSM_8888                                  ? 32
																			 : 16;
			int RowBytes = M.USize * Bits / 8;
			if (!M.Swizzled && GeFormat < GFX_TPSM_DXT1 && RowBytes < 16)
			{
				for (int y = 0; y < M.VSize; y++)
					Put(TEX_AT + 16 * y, M.Data + y * RowBytes, RowBytes);
				BufferWidth = 16 * 8 / Bits;
			}
			else
				Put(TEX_AT, M.Data, M.DataBytes);
			Texture(GeFormat, TEX_AT, Log2(M.USize), Log2(M.VSize), BufferWidth, M.Swizzled != 0);
			ASSERT_TRUE(Unit.Bind(S));
		}

		void ExpectTexels(const FTexelSource& Expected)
		{
			for (int y = 0; y < Mips[0].VSize; y++)
				for (int x = 0; x < Mips[0].USize; x++)
					ASSERT_EQ(At(x, y), Expected(x, y)) << x << "," << y;
		}

		// A palette in FColor order (the graphics engine's 8888), entry 0 red.
		void LoadPalette()
		{
			std::vector<FColor> Palette(256);
			for (int i = 0; i < 256; i++)
				Palette[i] = FColor((BYTE)i, (BYTE)(255 - i), (BYTE)(i ^ 0x55), (BYTE)(255 - i / 2));
			Palette[0] = FColor(255, 0, 0, 255);
			Clut(Palette.data(), Palette.size() * 4, GFX_CLUT_8888 | (0xFF << 8));
		}
		static uint32_t PaletteColour(int i)
		{
			return i == 0 ? Rgba(255, 0, 0, 255) : Rgba(i, 255 - i, i ^ 0x55, 255 - i / 2);
		}
	};

	int IndexAt(int X, int Y)
	{
		return (X * 7 + Y * 13) & 0xFF;
	}
} // namespace

// Paletted formats: wide levels are swizzled, the narrow ones (P8 under 16
// texels, 4-bit under 32) and short ones stay linear, and each reads back
// its palette entries. Palettes keep FColor's byte order (red first), which
// is the engine's 8888: entry 0 is pinned red.
TEST_F(GETextureConvertTest, PalettedLevelsReadBackInTheLayoutReported)
{
	struct FCase
	{
		BYTE Format;
		int W, H;
		bool Swizzled;
	};
	const FCase Cases[] = {
		{TF_P8, 32, 16, true},
		{TF_P8, 16, 8, true},
		{TF_P8, 8, 8, false},
		{TF_P8, 32, 4, false},
		{TF_KvoRGBA32_8, 64, 8, true},
		{TF_KvoP4, 32, 8, true},
		{TF_KvoP4, 16, 16, false},
		{TF_KvoRGBA32_4, 64, 16, true},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << (int)C.Format << " " << C.W << "x" << C.H);
		bool Four = C.Format == TF_KvoP4 || C.Format == TF_KvoRGBA32_4;
		std::vector<BYTE> Bytes(Four ? C.W * C.H / 2 : C.W * C.H);
		for (int y = 0; y < C.H; y++)
			for (int x = 0; x < C.W; x++)
			{
				int I = Four ? IndexAt(x, y) & 15 : IndexAt(x, y);
				if (Four)
					Bytes[(y * C.W + x) / 2] |= (BYTE)(I << ((x & 1) * 4));
				else
					Bytes[y * C.W + x] = (BYTE)I;
			}
		Make(C.Format, C.W, C.H, Bytes);
		ConvertTextureForGE(Data);
		EXPECT_EQ(Mips[0].Swizzled != 0, C.Swizzled);
		EXPECT_EQ(GETextureLevelSwizzled(C.Format, C.W, C.H) != 0, C.Swizzled);
		LoadPalette();
		Bind(Four ? GFX_TPSM_T4 : GFX_TPSM_T8, C.W);
		ExpectTexels([&](int X, int Y) { return PaletteColour(Four ? IndexAt(X, Y) & 15 : IndexAt(X, Y)); });
		TearDown();
	}
}

// Direct-colour formats: RGBA8 texels are engine colours (0xAARRGGBB) and
// come out in FColor's byte order; RGB16 has its red and blue fields
// exchanged; RGB8 and RGBA7 (channels doubled) become 16-bit 5650 and the
// texture RGB16 of 16 bits a texel.
TEST_F(GETextureConvertTest, DirectColourLevelsReadBackAsTheirSourceColours)
{
	struct FCase
	{
		BYTE Format;
		int W, H;
		bool Swizzled;
	};
	const FCase Cases[] = {
		{TF_RGBA8, 8, 8, true},
		{TF_RGBA8, 2, 8, false},
		{TF_RGB16, 16, 8, true},
		{TF_RGB16, 4, 4, false},
		{TF_RGB8, 8, 16, true},
		{TF_RGBA7, 8, 8, true},
		{TF_RGBA7, 4, 2, false},
	};
	auto R = [](int X, int Y) { return (X * 37 + Y * 11) & 0xFF; };
	auto G = [](int X, int Y) { return (X * 5 + Y * 71) & 0xFF; };
	auto B = [](int X, int Y) { return (X * 101 + Y * 3 + 17) & 0xFF; };
	auto A = [](int X, int Y) { return (X + Y * 8) * 3 & 0xFF; };
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << (int)C.Format << " " << C.W << "x" << C.H);
		int Bpp = C.Format == TF_RGB16 ? 2 : C.Format == TF_RGB8 ? 3
																 : 4;
		std::vector<BYTE> Bytes(C.W * C.H * Bpp);
		for (int y = 0; y < C.H; y++)
			for (int x = 0; x < C.W; x++)
			{
				BYTE* T = &Bytes[(y * C.W + x) * Bpp];
				if (C.Format == TF_RGB16)
				{
					uint16_t V = (uint16_t)(((R(x, y) >> 3) << 11) | ((G(x, y) >> 2) << 5) | (B(x, y) >> 3));
					memcpy(T, &V, 2);
					continue;
				}
				int Shift = C.Format == TF_RGBA7 ? 1 : 0;
				DWORD V = ((DWORD)(A(x, y) >> Shift) << 24) | ((R(x, y) >> Shift) << 16) | ((G(x, y) >> Shift) << 8) | (B(x, y) >> Shift);
				memcpy(T, &V, Bpp);
			}
		Make(C.Format, C.W, C.H, Bytes);
		ConvertTextureForGE(Data);
		EXPECT_EQ(Mips[0].Swizzled != 0, C.Swizzled);
		if (C.Format == TF_RGBA8)
		{
			Bind(GFX_TPSM_8888, C.W);
			ExpectTexels([&](int X, int Y) { return Rgba(R(X, Y), G(X, Y), B(X, Y), A(X, Y)); });
		}
		else
		{
			EXPECT_EQ(Data.Format, TF_RGB16);
			if (C.Format != TF_RGB16)
			{
				EXPECT_EQ(Data.BitsPerTexel, 16);
			}
			Bind(GFX_TPSM_5650, C.W);
			// RGBA7 channels lose their low bit on the way in; alpha goes.
			auto Chan = [&](int V) { return C.Format == TF_RGBA7 ? (V >> 1) * 2 : V; };
			ExpectTexels([&](int X, int Y) { return Rgba(Widen5(Chan(R(X, Y)) >> 3), Widen6(Chan(G(X, Y)) >> 2), Widen5(Chan(B(X, Y)) >> 3), 255); });
		}
		TearDown();
	}
}

// A red engine colour (0xFFFF0000) is, once converted, the bytes of
// FColor's red: the channel order the graphics engine's 8888 reads.
TEST_F(GETextureConvertTest, RedEngineTexelBecomesFColorRed)
{
	std::vector<BYTE> Bytes(16 * 8 * 4);
	for (size_t i = 0; i < Bytes.size(); i += 4)
	{
		DWORD Red = 0xFFFF0000u;
		memcpy(&Bytes[i], &Red, 4);
	}
	Make(TF_RGBA8, 16, 8, Bytes);
	ConvertTextureForGE(Data);
	FColor Red(255, 0, 0, 255);
	EXPECT_EQ(memcmp(Mips[0].Data, &Red, 4), 0);
}

// DXT blocks move from the package's order (endpoints first, alpha first)
// to the engine's (indices first, colour block first). DXT1 keeps both
// endpoints, so a block with the smaller first endpoint keeps its
// transparent texels; DXT3 keeps its alpha rows in order; DXT5 keeps both
// alpha endpoints and its 48 index bits. Levels under 4 x 4 take a whole
// block. None is swizzled.
TEST_F(GETextureConvertTest, DxtBlocksReadBackAsTheirSourceTexels)
{
	const uint16_t Blue = 0x001F, Red = 0xF800;
	const uint32_t BlueTexel = Rgba(0, 0, 255, 255), RedTexel = Rgba(255, 0, 0, 255);
	auto ColourIndex = [](int X, int Y) { return (X + Y) % 2; };
	// A package colour block: endpoints, then 2-bit indices row by row.
	auto ColourBlock = [&](BYTE* Out, uint16_t C0, uint16_t C1, int Transparent) {
		memcpy(Out, &C0, 2);
		memcpy(Out + 2, &C1, 2);
		for (int y = 0; y < 4; y++)
		{
			BYTE Row = 0;
			for (int x = 0; x < 4; x++)
				Row |= (BYTE)(((x == Transparent && y == 1) ? 3 : ColourIndex(x, y)) << (2 * x));
			Out[4 + y] = Row;
		}
	};
	for (int Size : {8, 2})
	{
		SCOPED_TRACE(Size);
		int Blocks = Size == 8 ? 4 : 1;
		// DXT1 in three-colour mode: blue < red, index 3 transparent black.
		std::vector<BYTE> Bytes(8 * Blocks);
		for (int b = 0; b < Blocks; b++)
			ColourBlock(&Bytes[8 * b], Blue, Red, 1);
		Make(TF_DXT1, Size, Size, Bytes);
		ConvertTextureForGE(Data);
		EXPECT_FALSE(Mips[0].Swizzled);
		Bind(GFX_TPSM_DXT1, Size < 4 ? 4 : Size);
		ExpectTexels([&](int X, int Y) {
			if (X % 4 == 1 && Y % 4 == 1)
				return 0u;
			return ColourIndex(X % 4, Y % 4) ? RedTexel : BlueTexel;
		});
		TearDown();

		// DXT3: alpha rows 1, 5, 9, 15 (times 17), then a red/blue block.
		Bytes.assign(16 * Blocks, 0);
		const int RowAlpha[4] = {1, 5, 9, 15};
		for (int b = 0; b < Blocks; b++)
		{
			for (int y = 0; y < 4; y++)
			{
				uint16_t Row = 0;
				for (int x = 0; x < 4; x++)
					Row |= (uint16_t)(((RowAlpha[y] + x) & 15) << (4 * x));
				memcpy(&Bytes[16 * b + 2 * y], &Row, 2);
			}
			ColourBlock(&Bytes[16 * b + 8], Red, Blue, -1);
		}
		Make(TF_DXT3, Size, Size, Bytes);
		ConvertTextureForGE(Data);
		Bind(GFX_TPSM_DXT3, Size < 4 ? 4 : Size);
		ExpectTexels([&](int X, int Y) {
			uint32_t Colour = ColourIndex(X % 4, Y % 4) ? BlueTexel : RedTexel;
			return (Colour & 0xFFFFFF) | ((uint32_t)((RowAlpha[Y % 4] + X % 4) & 15) * 17 << 24);
		});
		TearDown();

		// DXT5: a0 200, a1 100, 3-bit indices 0 or 1 in a pattern.
		Bytes.assign(16 * Blocks, 0);
		auto AlphaIndex = [](int X, int Y) { return (X * 3 + Y) % 3 == 0 ? 1 : 0; };
		for (int b = 0; b < Blocks; b++)
		{
			Bytes[16 * b] = 200;
			Bytes[16 * b + 1] = 100;
			uint64_t Bits = 0;
			for (int y = 0; y < 4; y++)
				for (int x = 0; x < 4; x++)
					Bits |= (uint64_t)AlphaIndex(x, y) << (12 * y + 3 * x);
			for (int k = 0; k < 6; k++)
				Bytes[16 * b + 2 + k] = (BYTE)(Bits >> (8 * k));
			ColourBlock(&Bytes[16 * b + 8], Red, Blue, -1);
		}
		Make(TF_DXT5, Size, Size, Bytes);
		ConvertTextureForGE(Data);
		Bind(GFX_TPSM_DXT5, Size < 4 ? 4 : Size);
		ExpectTexels([&](int X, int Y) {
			uint32_t Colour = ColourIndex(X % 4, Y % 4) ? BlueTexel : RedTexel;
			return (Colour & 0xFFFFFF) | ((AlphaIndex(X % 4, Y % 4) ? 100u : 200u) << 24);
		});
		TearDown();
	}
}

// The swizzle itself: one 16 x 8 block keeps its order, two blocks along a
// row interleave, rows past the last band stay, and rows wider than the
// work buffer are refused and counted without a byte changed.
TEST(GETextureSwizzleTest, BlocksBandsAndRefusedRows)
{
	std::vector<BYTE> One(16 * 8), Before;
	for (size_t i = 0; i < One.size(); i++)
		One[i] = (BYTE)i;
	Before = One;
	EXPECT_TRUE(SwizzleTextureInPlace(One.data(), 16, 8));
	EXPECT_EQ(One, Before);

	std::vector<BYTE> Two(32 * 10);
	for (size_t i = 0; i < Two.size(); i++)
		Two[i] = (BYTE)(i * 7);
	Before = Two;
	EXPECT_TRUE(SwizzleTextureInPlace(Two.data(), 32, 10));
	for (int Row = 0; Row < 8; Row++)
		for (int Half = 0; Half < 2; Half++)
			ASSERT_EQ(memcmp(&Two[Half * 128 + Row * 16], &Before[Row * 32 + Half * 16], 16), 0) << Row << " " << Half;
	EXPECT_EQ(memcmp(&Two[256], &Before[256], 64), 0);

	std::vector<BYTE> Wide(8192 * 8, 3);
	Wide[5] = 9;
	Before = Wide;
	DWORD Refused = GETextureErrorCounts().RowsTooWide;
	EXPECT_FALSE(SwizzleTextureInPlace(Wide.data(), 8192, 8));
	EXPECT_EQ(Wide, Before);
	EXPECT_EQ(GETextureErrorCounts().RowsTooWide, Refused + 1);

	// Rows of part of a column would lose their last bytes: refused too.
	std::vector<BYTE> Ragged(24 * 8);
	for (size_t i = 0; i < Ragged.size(); i++)
		Ragged[i] = (BYTE)i;
	Before = Ragged;
	EXPECT_FALSE(SwizzleTextureInPlace(Ragged.data(), 24, 8));
	EXPECT_EQ(Ragged, Before);
}

// Data that does not cover a level's size is counted, and its texture is
// left alone whole; keep-data textures and formats without a rule are not
// touched.
TEST_F(GETextureConvertTest, ShortKeptAndUnknownLevelsStayAsTheyAre)
{
	std::vector<BYTE> Bytes(16 * 8 * 4 - 1, 0x21);
	Make(TF_RGBA8, 16, 8, Bytes);
	DWORD Short = GETextureErrorCounts().ShortData;
	ConvertTextureForGE(Data);
	EXPECT_EQ(GETextureErrorCounts().ShortData, Short + 1);
	EXPECT_FALSE(Mips[0].Swizzled);
	TearDown();

	// One short mip among several: no mip is converted, the format stays.
	for (BYTE Format : {(BYTE)TF_RGB8, (BYTE)TF_RGBA8})
	{
		const DWORD Bpp = Format == TF_RGB8 ? 3 : 4;
		const int Sizes[3] = {32, 16, 8};
		std::vector<std::vector<BYTE>> Levels;
		for (int Level = 0; Level < 3; Level++)
		{
			DWORD Bytes = Sizes[Level] * Sizes[Level] * Bpp - (Level == 1 ? 1 : 0);
			Levels.emplace_back(Bytes);
			for (DWORD i = 0; i < Bytes; i++)
				Levels.back()[i] = (BYTE)(i * 5 + Level);
			BYTE* Block = (BYTE*)GlobalAllocator->Malloc(Bytes, "test");
			memcpy(Block, Levels.back().data(), Bytes);
			Mips.push_back(FGETextureMip{Block, Bytes, Sizes[Level], Sizes[Level], 0});
		}
		Data = FGETextureData{Format, (BYTE)(Bpp * 8), 0, 3, Mips.data()};
		Short = GETextureErrorCounts().ShortData;
		ConvertTextureForGE(Data);
		EXPECT_EQ(GETextureErrorCounts().ShortData, Short + 1);
		EXPECT_EQ(Data.Format, Format);
		EXPECT_EQ(Data.BitsPerTexel, Bpp * 8);
		for (int Level = 0; Level < 3; Level++)
		{
			ASSERT_EQ(Mips[Level].DataBytes, Levels[Level].size());
			EXPECT_EQ(memcmp(Mips[Level].Data, Levels[Level].data(), Levels[Level].size()), 0) << (int)Format << " " << Level;
			EXPECT_FALSE(Mips[Level].Swizzled);
		}
		TearDown();
	}

	std::vector<BYTE> Texels(16 * 8 * 4);
	for (size_t i = 0; i < Texels.size(); i++)
		Texels[i] = (BYTE)i;
	for (BYTE Format : {(BYTE)TF_RGBA8, (BYTE)TF_L8, (BYTE)TF_G16})
	{
		Make(Format, 16, 8, Texels);
		if (Format == TF_RGBA8)
			Data.TextureFlags = GE_TEXTURE_KEEP_DATA;
		ConvertTextureForGE(Data);
		EXPECT_EQ(memcmp(Mips[0].Data, Texels.data(), Texels.size()), 0) << (int)Format;
		EXPECT_EQ(Data.Format, Format);
		TearDown();
	}
}
