// Textures and materials recorded into the display-list cache: the words of
// each texture's bind list and of a material's blend state, the copies in
// the texture arena, and a textured scene that draws the same frame from
// the recording process and, saved and loaded, from a fresh process.
#include "core/base/CoreGlobals.h"
#include "devkit/files/MemoryFileManager.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLink.h"
#include "platform/HostProcess.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeMemory.h"
#include "render_psp/PSPRenderState.h"
#include "tests/render_psp/CacheScene.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
	constexpr const char* MATERIAL_CHILD_SETTING = "QOR_MATERIAL_CACHE_CHILD_DIR";

	class DisplayListCacheMaterialsTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FPSPDisplayListCache* Cache = nullptr;
		int Names = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "RecordTest");
			PlatformGfxListInit();
			Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
			ASSERT_NE(Cache->ListStart, 0u);
		}
		void TearDown() override
		{
			LinearLoadRecord = 0;
			EngineDelete(Cache);
			PlatformGfxListTerm();
			PlatformGfxInit();
			StopPackageSystem();
		}

		template<class T> T* Make()
		{
			char Name[32];
			snprintf(Name, sizeof(Name), "M%d", Names++);
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		}
		// A texture whose one mip holds Bytes.
		UTexture* MakeTexture(BYTE Format, INT USize, INT VSize, const std::vector<BYTE>& Bytes, DWORD Flags = 0)
		{
			UTexture* T = Make<UTexture>();
			T->Format = Format;
			T->USize = USize;
			T->VSize = VSize;
			T->TextureFlags = Flags;
			FTextureMip* Mip = new (T->Mips.AddNew()) FTextureMip();
			Mip->USize = USize;
			Mip->VSize = VSize;
			for (BYTE B : Bytes)
				Mip->DataArray.AddItem(B);
			return T;
		}
		UPalette* MakePalette(INT Count)
		{
			UPalette* P = Make<UPalette>();
			for (INT i = 0; i < Count; i++)
				P->Colors.AddItem(FColor((BYTE)i, (BYTE)(255 - i), 0x40, 0xFF));
			return P;
		}
		// Words of the list at Offset, Size bytes.
		std::vector<uint32_t> ListWords(DWORD Offset, DWORD Size) const
		{
			const DWORD* W = (const DWORD*)PlatformPtr(Cache->ListStart + Offset);
			return std::vector<uint32_t>(W, W + Size / 4);
		}
		// What Body records into a list of its own.
		// Calls of bind lists recorded so far, by the list they call.
		std::vector<DWORD> Calls() const
		{
			std::vector<DWORD> Out;
			for (const FCallFixup& F : Cache->CallFixups)
				Out.push_back(F.Target);
			return Out;
		}
		template<class F> std::vector<uint32_t> Record(F Body)
		{
			const DWORD Offset = Cache->BeginList();
			EXPECT_NE(Offset, 0u);
			Body();
			return ListWords(Offset, Cache->EndList());
		}
		static int64_t LastArg(const std::vector<uint32_t>& Words, uint32_t Command)
		{
			int64_t A = -1;
			for (uint32_t W : Words)
				if (GeWordCommand(W) == Command)
					A = GeWordArgument(W);
			return A;
		}
		static int Count(const std::vector<uint32_t>& Words, uint32_t Command)
		{
			int N = 0;
			for (uint32_t W : Words)
				N += GeWordCommand(W) == Command ? 1 : 0;
			return N;
		}
	};
}

// Each format's bind list: image size and pitch (narrow paletted textures
// widened, 4-bit ones folded), texel format, the layout the conversion
// left, and the palette load of the paletted ones.
TEST_F(DisplayListCacheMaterialsTest, BindListDescribesEachFormat)
{
	struct FCase
	{
		const char* What;
		BYTE Format;
		INT U, V, Bytes;
		int64_t Psm, Width, SizeWord, Swizzled, ClutBlocks;
	};
	const FCase Cases[] = {
		{"P8 8 wide", TF_P8, 8, 8, 64, GFX_TPSM_T8, 16, 0x303, 0, 32},
		{"P8 16 wide", TF_P8, 16, 16, 256, GFX_TPSM_T8, 16, 0x404, 1, 32},
		{"4-bit 16 x 64", TF_KvoP4, 16, 64, 512, GFX_TPSM_T4, 32, 0x504, 0, 2},
		{"RGBA8", TF_RGBA8, 16, 16, 1024, GFX_TPSM_8888, 16, 0x404, 1, -1},
		{"RGB8 made 16-bit", TF_RGB8, 8, 8, 192, GFX_TPSM_5650, 8, 0x303, 1, -1},
		{"DXT1", TF_DXT1, 8, 8, 32, GFX_TPSM_DXT1, 8, 0x303, 0, -1},
		{"DXT5", TF_DXT5, 8, 8, 64, GFX_TPSM_DXT5, 8, 0x303, 0, -1},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		UTexture* T = MakeTexture(C.Format, C.U, C.V, std::vector<BYTE>((size_t)C.Bytes, 0x11));
		if (C.ClutBlocks > 0)
			T->Palette = MakePalette(C.Format == TF_KvoP4 ? 16 : 256);
		Cache->RecordTexture(T);
		ASSERT_NE(T->CacheHandle, nullptr);
		ASSERT_TRUE(Cache->IsListOffset(*T->CacheHandle));
		ASSERT_NE(T->CacheCopy, 0u);
		const std::vector<uint32_t> W = ListWords(*T->CacheHandle, 256);
		const int End = [&] {
			for (size_t i = 0; i < W.size(); i++)
				if (GeWordCommand(W[i]) == GE_CMD_RET)
					return (int)i;
			return (int)W.size();
		}();
		const std::vector<uint32_t> Body(W.begin(), W.begin() + End);
		EXPECT_EQ(LastArg(Body, GE_CMD_TBP0), T->CacheCopy & 0xFFFFFF);
		EXPECT_EQ(LastArg(Body, GE_CMD_TBW0) & 0xFFFF, C.Width);
		EXPECT_EQ(LastArg(Body, GE_CMD_TSIZE0), C.SizeWord);
		EXPECT_EQ(LastArg(Body, GE_CMD_TPSM), C.Psm);
		EXPECT_EQ(LastArg(Body, GE_CMD_TMODE), C.Swizzled);
		EXPECT_EQ(LastArg(Body, GE_CMD_CLOAD), C.ClutBlocks);
		EXPECT_EQ(Count(Body, GE_CMD_CMODE), C.ClutBlocks > 0 ? 1 : 0);
	}
	EXPECT_EQ(Cache->Errors.BadAddresses + Cache->Errors.ArenaExhausted + Cache->Errors.ListOverflows, 0u);
}

// A paletted texture narrower than 16 texels is read 16 texels a row: the
// cache's copy holds its rows that far apart, zeros between them.
TEST_F(DisplayListCacheMaterialsTest, NarrowPalettedRowsLieSixteenApart)
{
	std::vector<BYTE> Texels(8 * 8);
	for (size_t i = 0; i < Texels.size(); i++)
		Texels[i] = (BYTE)(i + 1);
	UTexture* T = MakeTexture(TF_P8, 8, 8, Texels);
	T->Palette = MakePalette(256);
	Cache->RecordTexture(T);
	ASSERT_NE(T->CacheCopy, 0u);
	const BYTE* Copy = (const BYTE*)PlatformPtr(T->CacheCopy);
	for (INT Row = 0; Row < 8; Row++)
		for (INT X = 0; X < 16; X++)
			ASSERT_EQ(Copy[Row * 16 + X], X < 8 ? Texels[Row * 8 + X] : 0) << Row << " " << X;
}

// A narrow paletted texture whose bytes do not cover its rows gets no copy
// in the cache (it would be read past it).
TEST_F(DisplayListCacheMaterialsTest, NarrowPalettedShortOfItsRowsIsNotCopied)
{
	UTexture* T = MakeTexture(TF_P8, 8, 8, std::vector<BYTE>(32, 5));
	T->Palette = MakePalette(256);
	Cache->RecordTexture(T);
	EXPECT_EQ(T->CacheCopy, 0u);
}

// A texture is recorded once; a format the graphics engine cannot draw is
// not recorded at all (it keeps the direct bind path); a palette shorter
// than the table the load reads is copied with zeros behind it.
TEST_F(DisplayListCacheMaterialsTest, RecordsEachTextureOnce)
{
	UTexture* T = MakeTexture(TF_P8, 16, 16, std::vector<BYTE>(256, 3));
	T->Palette = MakePalette(4);
	Cache->RecordTexture(T);
	ASSERT_NE(T->CacheHandle, nullptr);
	const DWORD Handle = *T->CacheHandle;
	const DWORD Cursor = Cache->ListCursor, TextureCursor = Cache->TextureCursor;
	Cache->RecordTexture(T);
	EXPECT_EQ(*T->CacheHandle, Handle);
	EXPECT_EQ(Cache->ListCursor, Cursor);
	EXPECT_EQ(Cache->TextureCursor, TextureCursor);
	EXPECT_EQ(Cache->TextureFixups.Num, 1);
	EXPECT_EQ(Cache->ClutFixups.Num, 1);

	const DWORD Clut = Cache->ResolvePaletteAddress((INT)T->GetPalette()->CacheHandle);
	ASSERT_NE(Clut, 0u);
	const BYTE* Colours = (const BYTE*)PlatformPtr(Clut);
	EXPECT_EQ(Colours[3 * 4 + 0], 3);
	EXPECT_EQ(Colours[3 * 4 + 1], 252);
	for (INT i = 4 * 4; i < 256 * 4; i++)
		ASSERT_EQ(Colours[i], 0) << "byte " << i;

	UTexture* Grey = MakeTexture(TF_L8, 16, 16, std::vector<BYTE>(256, 9));
	Cache->RecordTexture(Grey);
	EXPECT_TRUE(Grey->CacheHandle == nullptr || *Grey->CacheHandle == 0);
	EXPECT_EQ(Cache->ListCursor, Cursor);
}

// A texture's post-load reaches the global cache through the texture
// link, which also answers where the texture's copy lies.
TEST_F(DisplayListCacheMaterialsTest, TheTextureLinkRecordsIntoTheGlobalCache)
{
	UTexture* T = MakeTexture(TF_RGBA8, 8, 8, std::vector<BYTE>(256, 0x40));
	InstallCacheTextureRecorder();
	TextureLink->RecordTexture(T);
	EXPECT_TRUE(T->CacheHandle == nullptr || *T->CacheHandle == 0) << "no global cache, nothing recorded";
	GPSPDisplayListCache = Cache;
	TextureLink->RecordTexture(T);
	GPSPDisplayListCache = nullptr;
	SetTextureLink(nullptr);
	ASSERT_TRUE(T->CacheHandle && *T->CacheHandle);
	ASSERT_NE(T->CacheCopy, 0u);
	InstallCacheTextureRecorder();
	EXPECT_EQ(T->GetCacheAddress(), T->CacheCopy);
	SetTextureLink(nullptr);
	EXPECT_EQ(T->GetCacheAddress(), 0u);
}

// While a cache is recorded for saving, a texture of a full name already
// recorded shares the first one's bind list and palette copy, even when
// the first one is gone.
TEST_F(DisplayListCacheMaterialsTest, SavingSharesTexturesOfOneFullName)
{
	LinearLoadRecord = 1;
	auto MakeShared = [&](BYTE Fill) {
		UTexture* T = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Pkg, FName("Shared", FNAME_Add), 0);
		T->Format = TF_P8;
		T->USize = T->VSize = 16;
		FTextureMip* Mip = new (T->Mips.AddNew()) FTextureMip();
		Mip->USize = Mip->VSize = 16;
		for (INT i = 0; i < 256; i++)
			Mip->DataArray.AddItem(Fill);
		T->Palette = MakePalette(256);
		return T;
	};
	UTexture* First = MakeShared(1);
	Cache->RecordTexture(First);
	ASSERT_TRUE(First->CacheHandle && *First->CacheHandle);
	const DWORD BindList = *First->CacheHandle, Copy = First->CacheCopy;
	const DWORD PaletteReference = First->GetPalette()->CacheHandle;
	ASSERT_NE(PaletteReference, 0u);
	const DWORD Cursor = Cache->ListCursor, TextureCursor = Cache->TextureCursor;

	// A new object in the first one's place.
	UTexture* Second = MakeShared(2);
	ASSERT_TRUE(Second->CacheHandle == nullptr || *Second->CacheHandle == 0);
	Cache->RecordTexture(Second);
	ASSERT_NE(Second->CacheHandle, nullptr);
	EXPECT_EQ(*Second->CacheHandle, BindList);
	EXPECT_EQ(Second->CacheCopy, Copy);
	EXPECT_EQ(Second->GetPalette()->CacheHandle, PaletteReference);
	EXPECT_EQ(Cache->ListCursor, Cursor);
	EXPECT_EQ(Cache->TextureCursor, TextureCursor);

	// Without saving, every texture gets its own.
	LinearLoadRecord = 0;
	UTexture* Third = MakeShared(3);
	Cache->RecordTexture(Third);
	ASSERT_TRUE(Third->CacheHandle && *Third->CacheHandle);
	EXPECT_NE(*Third->CacheHandle, BindList);
}

// Blend modes and flags as the state words a material records.
TEST_F(DisplayListCacheMaterialsTest, BlendStateWords)
{
	struct FCase
	{
		BYTE Mode;
		DWORD Flags;
		BYTE Ref;
		int64_t Blend, Dither, DepthMask, DepthTest, DepthFunc, AlphaTest, AlphaWord, Fog;
	};
	const DWORD DW = PSF_DepthWrite, DT = PSF_DepthTest;
	const FCase Cases[] = {
		{PSB_Opaque, DW | DT, 0, 0, 1, 0, 1, GFX_GEQUAL, 0, -1, -1},
		{PSB_Opaque, DW, 0, 0, 1, 0, 1, GFX_ALWAYS, 0, -1, -1},
		{PSB_Opaque, DT, 0, 0, 1, 1, 1, GFX_GEQUAL, 0, -1, -1},
		{PSB_Opaque, PSF_NoFog, 0, 0, 1, 1, 0, -1, 0, -1, 0},
		// Alpha blending turns the alpha test on and depth writes off.
		{PSB_Alpha, DW | DT, 0, 1, 0, 1, 1, GFX_GEQUAL, 1, GFX_GREATER | (10 << 8) | (0xFF << 16), -1},
		{PSB_Additive, DW | DT, 0, 1, 0, 1, 1, GFX_GEQUAL, 0, -1, -1},
		{PSB_AdditiveSorted, DW, 0, 1, 0, 1, 0, -1, 0, -1, -1},
		{PSB_Subtract, DW | DT, 0, 1, 0, 0, 1, GFX_GEQUAL, 0, -1, -1},
		{PSB_KeepDestination, 0, 0, 1, 0, 1, 0, -1, 0, -1, -1},
		// The reference plus its margin stays a byte.
		{PSB_Opaque, PSF_AlphaTest, 127, 0, 1, 1, 0, -1, 1, GFX_GREATER | (137 << 8) | (0xFF << 16), -1},
		{PSB_Opaque, PSF_AlphaTest, 250, 0, 1, 1, 0, -1, 1, GFX_GREATER | (255 << 8) | (0xFF << 16), -1},
		{PSB_Opaque, PSF_AlphaTest, 255, 0, 1, 1, 0, -1, 1, GFX_GREATER | (255 << 8) | (0xFF << 16), -1},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "mode " << (int)C.Mode << " flags " << C.Flags << " ref " << (int)C.Ref);
		FPSPRenderState S;
		S.BlendMode = C.Mode;
		S.Flags = C.Flags;
		S.SetAlphaRef(C.Ref);
		const std::vector<uint32_t> W = Record([&] { Cache->RecordBlendState(S); });
		EXPECT_EQ(LastArg(W, GE_CMD_ABE), C.Blend);
		EXPECT_EQ(LastArg(W, GE_CMD_DTE), C.Dither);
		EXPECT_EQ(LastArg(W, GE_CMD_ZMSK), C.DepthMask);
		EXPECT_EQ(LastArg(W, GE_CMD_ZTE), C.DepthTest);
		EXPECT_EQ(LastArg(W, GE_CMD_ZTST), C.DepthFunc);
		EXPECT_EQ(LastArg(W, GE_CMD_ATE), C.AlphaTest);
		EXPECT_EQ(LastArg(W, GE_CMD_ATST), C.AlphaWord);
		EXPECT_EQ(LastArg(W, GE_CMD_FGE), C.Fog);
		EXPECT_EQ(Count(W, GE_CMD_ALPHA), C.Blend == 1 ? 1 : 0);
	}
}

// A material is a call of its texture's bind list with the state the
// texture's flags ask for; a chain without a bitmap, combiner or shader
// records nothing.
TEST_F(DisplayListCacheMaterialsTest, MaterialsCallTheirTexturesBindList)
{
	UTexture* Masked = MakeTexture(TF_RGBA8, 8, 8, std::vector<BYTE>(256, 0x80), TEXF_Masked);
	Masked->UWrapMode = 1;
	UTexture* Translucent = MakeTexture(TF_RGBA8, 8, 8, std::vector<BYTE>(256, 0x80), TEXF_Alpha);
	Cache->RecordTexture(Masked);
	Cache->RecordTexture(Translucent);
	ASSERT_TRUE(Masked->CacheHandle && *Masked->CacheHandle);

	UTexture* Bound = nullptr;
	std::vector<uint32_t> W = Record([&] { Bound = Cache->RecordMaterial(Masked, 2.f, 4.f); });
	EXPECT_EQ(Bound, Masked);
	EXPECT_EQ(Calls(), std::vector<DWORD>{*Masked->CacheHandle});
	EXPECT_EQ(LastArg(W, GE_CMD_TWRAP), GFX_CLAMP | (GFX_REPEAT << 8));
	EXPECT_EQ(LastArg(W, GE_CMD_ATST), GFX_GREATER | (137 << 8) | (0xFF << 16));
	EXPECT_EQ(LastArg(W, GE_CMD_ABE), 0);
	EXPECT_EQ(LastArg(W, GE_CMD_USCALE), (int64_t)GeFloat24(2.f));
	EXPECT_EQ(LastArg(W, GE_CMD_VSCALE), (int64_t)GeFloat24(4.f));

	// With the scale left to a block that scene drawing patches.
	DWORD Block = 0;
	W = Record([&] { Bound = Cache->RecordMaterial(Masked, 0.f, 1.f, &Block); });
	EXPECT_EQ(Bound, Masked);
	EXPECT_EQ(Count(W, GE_CMD_USCALE), 1);
	ASSERT_TRUE(Cache->IsListOffset(Block, 16));
	EXPECT_EQ(GeWordCommand(ListWords(Block, 16)[2]), (DWORD)GE_CMD_USCALE);

	// Through a shader's base layer: an additive shader blends.
	UShader* Shader = Make<UShader>();
	Shader->BaseMaterial = Translucent;
	Shader->BlendMode = 3;
	W = Record([&] { Bound = Cache->RecordMaterial(Shader, 1.f, 1.f); });
	EXPECT_EQ(Bound, Translucent);
	EXPECT_EQ(Calls().back(), *Translucent->CacheHandle);
	EXPECT_EQ(LastArg(W, GE_CMD_ABE), 1);
	EXPECT_EQ(LastArg(W, GE_CMD_ZMSK), 1);

	// Through a combiner's first material.
	UCombiner* Combiner = Make<UCombiner>();
	Combiner->Material1 = Translucent;
	size_t Before = Calls().size();
	W = Record([&] { Bound = Cache->RecordMaterial(Combiner, 1.f, 1.f); });
	EXPECT_EQ(Bound, Translucent);
	ASSERT_EQ(Calls().size(), Before + 1);
	EXPECT_EQ(Calls().back(), *Translucent->CacheHandle);
	EXPECT_EQ(LastArg(W, GE_CMD_ABE), 1) << "an alpha texture blends";
	EXPECT_EQ(LastArg(W, GE_CMD_ZMSK), 1);

	// Nothing to bind.
	UCombiner* Empty = Make<UCombiner>();
	Before = Calls().size();
	W = Record([&] { Bound = Cache->RecordMaterial(Empty, 1.f, 1.f); });
	EXPECT_EQ(Bound, nullptr);
	EXPECT_EQ(Calls().size(), Before);
	EXPECT_EQ(Count(W, GE_CMD_ABE), 0);
	EXPECT_EQ(Cache->RecordMaterial(nullptr, 1.f, 1.f), nullptr);
}

namespace
{
	constexpr DWORD MATERIAL_SCENE_CLEAR = 0xFF302010u;

	// Two textured sprites drawn through recorded materials: a 32-bit
	// texture (red left half, green right half) and an 8-bit paletted one
	// (blue top half, yellow bottom half). Answers the top list's offset.
	DWORD RecordMaterialScene(FPSPDisplayListCache& C, UTexture* Colour, UTexture* Paletted)
	{
		C.RecordTexture(Colour);
		C.RecordTexture(Paletted);
		FCacheTexturedVertex* Corners = (FCacheTexturedVertex*)C.AllocGeometry(4 * sizeof(FCacheTexturedVertex));
		const FCacheTexturedVertex CornerData[4] = {{0, 0, 100, 50, 0}, {16, 16, 164, 114, 0}, {0, 0, 300, 100, 0}, {16, 16, 332, 132, 0}};
		memcpy(Corners, CornerData, sizeof(CornerData));
		PlatformGfxClearColour(MATERIAL_SCENE_CLEAR);
		PlatformGfxClearDepth(0);
		const DWORD Top = C.BeginList();
		C.RecordClear(GFX_CLEAR_COLOUR | GFX_CLEAR_DEPTH);
		PlatformGfxEnable(GFX_TEXTURE_2D);
		PlatformGfxTexFunc(GFX_TFX_REPLACE, GFX_TCC_RGBA);
		PlatformGfxTexFilter(GFX_NEAREST, GFX_NEAREST);
		C.RecordMaterial(Colour, 1.f, 1.f);
		C.RecordDraw(GFX_SPRITES, CACHE_TEXTURED_VERTEX, 2, 0, PlatformAddr32(Corners));
		C.RecordMaterial(Paletted, 1.f, 1.f);
		C.RecordDraw(GFX_SPRITES, CACHE_TEXTURED_VERTEX, 2, 0, PlatformAddr32(Corners + 2));
		C.EndList();
		return Top;
	}

	DWORD Pixel(const std::vector<BYTE>& Rgb, INT X, INT Y)
	{
		const BYTE* P = &Rgb[(Y * DISPLAY_WIDTH + X) * 3];
		return ((DWORD)P[0] << 16) | ((DWORD)P[1] << 8) | P[2];
	}
}

// The scene drawn from the recording process, and, written and loaded,
// from a fresh process of this program: the same frame.
TEST_F(DisplayListCacheMaterialsTest, MaterialSceneDrawsTheSameInAFreshProcess)
{
	std::vector<BYTE> Texels(16 * 16 * 4);
	for (INT i = 0; i < 256; i++)
	{
		// Engine colours: 0xAARRGGBB.
		const DWORD C = i % 16 < 8 ? 0xFFFF0000u : 0xFF00FF00u;
		memcpy(&Texels[4 * i], &C, 4);
	}
	UTexture* Colour = MakeTexture(TF_RGBA8, 16, 16, Texels);
	std::vector<BYTE> Indexes(256);
	for (INT i = 0; i < 256; i++)
		Indexes[i] = i < 128 ? 1 : 2;
	UTexture* Paletted = MakeTexture(TF_P8, 16, 16, Indexes);
	UPalette* Palette = Make<UPalette>();
	Palette->Colors.AddItem(FColor(0, 0, 0, 255));
	Palette->Colors.AddItem(FColor(0, 0, 255, 255));
	Palette->Colors.AddItem(FColor(255, 255, 0, 255));
	Paletted->Palette = Palette;

	// Recorded as a boot that saves its cache records it.
	LinearLoadRecord = 1;
	const DWORD Top = RecordMaterialScene(*Cache, Colour, Paletted);
	LinearLoadRecord = 0;
	ASSERT_NE(Top, 0u);
	ASSERT_EQ(Cache->Errors.BadAddresses + Cache->Errors.ArenaExhausted + Cache->Errors.ListOverflows, 0u);
	EXPECT_EQ(Texels[0], Colour->Mips[0].DataArray[0]) << "the texture's own mip stays as loaded";
	Cache->EndRecording();
	Cache->RelocateAll();
	DWORD Errors = 1;
	const std::vector<BYTE> Frame = DrawCacheFrame(Cache->ListStart + Top, &Errors);
	ASSERT_EQ(Errors, 0u);
	EXPECT_EQ(Pixel(Frame, 110, 60), 0xFF0000u);
	EXPECT_EQ(Pixel(Frame, 150, 100), 0x00FF00u);
	EXPECT_EQ(Pixel(Frame, 310, 105), 0x0000FFu);
	EXPECT_EQ(Pixel(Frame, 320, 125), 0xFFFF00u);
	EXPECT_EQ(Pixel(Frame, 20, 20), 0x102030u);

	FMemoryFileManager Files;
	SetDisplayListCacheFileManager(&Files);
	SetDisplayListCacheFileName("MATS.DSL");
	ASSERT_TRUE(Cache->Save(VOLATILE_SIZE));
	SetDisplayListCacheFileManager(nullptr);

	const std::filesystem::path Dir =
		std::filesystem::temp_directory_path() / ("qor_material_child_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	WriteWholeFile(Dir / "MATS.DSX", Files.GetFile("MATS.DSX"));
	WriteWholeFile(Dir / "frame.rgb", std::string(Frame.begin(), Frame.end()));
	WriteWholeFile(Dir / "top.txt", std::to_string(Top));
	const int Status = RunThisTestProgram("DisplayListCacheMaterialsChild.LoadsTheMaterialSceneItIsGiven", Dir.string(),
		{std::string(MATERIAL_CHILD_SETTING) + "=" + Dir.string(), "QOR_EDRAM_FD="});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above: the "ll" form only.
TEST(DisplayListCacheMaterialsChild, LoadsTheMaterialSceneItIsGiven)
{
	const char* Dir = getenv(MATERIAL_CHILD_SETTING);
	if (!Dir)
		GTEST_SKIP() << "run by MaterialSceneDrawsTheSameInAFreshProcess in a fresh process";
	const std::filesystem::path Folder = Dir;
	const std::string Expected = ReadWholeFile(Folder / "frame.rgb");
	const DWORD Top = (DWORD)std::stoul(ReadWholeFile(Folder / "top.txt"));
	ASSERT_EQ(Expected.size(), (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
	FMemoryFileManager Files;
	Files.SetFile("MATS.DSX", ReadWholeFile(Folder / "MATS.DSX"));
	SetDisplayListCacheFileManager(&Files);
	SetDisplayListCacheFileName("MATS.DSL");
	PlatformGfxListInit();
	FPSPDisplayListCache* Loaded = LoadDisplayListCache();
	ASSERT_NE(Loaded, nullptr);
	ASSERT_TRUE(Loaded->HoldsList(Top));
	DWORD Errors = 1;
	const std::vector<BYTE> Frame = DrawCacheFrame(Loaded->ListBase() + Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	EXPECT_TRUE(std::string(Frame.begin(), Frame.end()) == Expected) << "the loaded lists draw another frame";
	EngineDelete(Loaded);
	ForgetDisplayListCache();
	SetDisplayListCacheFileManager(nullptr);
}
