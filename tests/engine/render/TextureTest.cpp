// Textures, palettes and cubemaps: the stored form through the package
// saver (mips, palettes, the version-132 pair), what loading makes of a
// texture (grey palettes, clamps, the level cap, the menu-map list, the
// handles a load stream carries), and the small operations: sizing, texel
// reads, clearing, combining, animation and ticking.
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "core/object/ObjectLoading.h"
#include "core/serialize/MemoryArchive.h"
#include "engine/render/MaterialClasses.h"
#include "engine/render/StaticTexture.h"
#include "engine/render/TextureLink.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	// Builds a square texture in memory without post-loading it. Size should be a power of two,
	// since each mip halves it by a shift and takes one from the log. Byte i of mip m is (i * 7 +
	// m) cut to 8 bits, so a mip read from the wrong place or level shows up. A MipCount of 0
	// gives a sized texture with no pixels, which suits a load target.
	UTexture* MakeTexture(UObject* Outer, const TCHAR* Name, BYTE Format, INT Size, INT MipCount)
	{
		UTexture* T = NewMaterial<UTexture>(Outer, Name);
		T->Format = Format;
		T->USize = T->VSize = Size;
		T->USizeLog2 = T->VSizeLog2 = (BYTE)CeilLogTwo((DWORD)Size);
		T->UClampSize = T->VClampSize = Size;
		for (INT m = 0; m < MipCount; m++)
		{
			// AddNew supplies the slot and placement new constructs the mip in it, so the fields
			// below are set on a constructed object inside the array.
			FTextureMip* Mip = new (T->Mips.AddNew()) FTextureMip();
			Mip->USize = Mip->VSize = Size >> m;
			Mip->USizeLog2 = Mip->VSizeLog2 = (BYTE)(T->USizeLog2 - m);
			const INT Bytes = (INT)TextureMipCopyBytes(Format, Size >> m, Size >> m);
			for (INT i = 0; i < Bytes; i++)
				Mip->DataArray.AddItem((BYTE)(i * 7 + m));
		}
		return T;
	}

	// Entry i is (i, 255 - i, i / 2, 200), so the channels tell entries apart and a swapped
	// channel is noticed: entry 200 is (200, 55, 100, 200). A Count of 0 gives a palette object
	// without colours.
	UPalette* MakePalette(UObject* Outer, const TCHAR* Name, INT Count)
	{
		UPalette* P = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
		for (INT i = 0; i < Count; i++)
			P->Colors.AddItem(FColor((BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 200));
		return P;
	}

	// Puts the saved bytes in place as Tex.upk and loads them between BeginLoad and EndLoad,
	// handing the package back only once the load has been closed. The result can be null when the
	// bytes are damaged, so callers test it before looking anything up.
	UObject* LoadTexturePackage(const std::string& Bytes, DWORD LoadFlags = 0)
	{
		EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		PackageFiles().SetFile("Tex.upk", Bytes);
		UObject::BeginLoad();
		UObject* Pkg = UObject::LoadPackage(nullptr, "Tex.upk", LoadFlags);
		UObject::EndLoad();
		return Pkg;
	}
}

TEST(TexturePackage, TexturesAndPalettesRoundTripThroughThePackageSaver)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* Rgba = MakeTexture(Pkg, "Rgba", TF_RGBA8, 256, 4);
	Rgba->StoredInt = 17;
	Rgba->StoredFloat = 3.75f;
	Rgba->UClampSize = 1000; // clamped to the size on load
	Rgba->LODGroup = 3;
	Rgba->TextureFlags |= TEXF_Alpha;
	UTexture* Indexed = MakeTexture(Pkg, "Indexed", TF_P8, 16, 1);
	Indexed->Palette = MakePalette(Pkg, "IndexedPal", 256);
	MakeTexture(Pkg, "Grey", TF_P8, 16, 1);
	MakeTexture(Pkg, "Kvo4", TF_KvoRGBA32_4, 16, 1);
	UTexture* KvoP4 = MakeTexture(Pkg, "KvoP4", TF_KvoP4, 16, 1);
	KvoP4->Palette = MakePalette(Pkg, "KvoP4Pal", 16);
	UTexture* Discard = MakeTexture(Pkg, "Discard", TF_P8, 16, 2);
	Discard->Palette = MakePalette(Pkg, "DiscardPal", 256);
	Discard->TextureFlags |= TEXF_DiscardData;
	// A reference from one texture to another in the same package. After loading it is checked by
	// name, because the loaded textures are looked up afresh in the loaded package.
	Rgba->AnimNext = Indexed;
	const std::string Bytes = SavePackageToFile(Pkg, "Tex.upk");
	ASSERT_FALSE(Bytes.empty());

	UObject* Loaded = LoadTexturePackage(Bytes);
	ASSERT_NE(Loaded, nullptr);
	UTexture* R = FindObject<UTexture>(Loaded, "Rgba");
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(R->Format, TF_RGBA8);
	EXPECT_EQ(R->USize, 256);
	EXPECT_EQ(R->LODGroup, 3);
	EXPECT_EQ(R->StoredInt, 17);
	EXPECT_EQ(R->StoredFloat, 3.75f);
	// The integer companion of StoredFloat is the value with its fraction cut off: 3.75 gives 3,
	// where rounding would give 4.
	EXPECT_EQ(R->StoredFloatInt, 3);
	EXPECT_EQ(R->UClampSize, 256);
	EXPECT_TRUE(R->RequiresSorting());
	EXPECT_EQ(R->Palette, nullptr) << "only the indexed formats keep a palette";
	ASSERT_NE(R->AnimNext, nullptr);
	EXPECT_STREQ(R->AnimNext->GetName(), "Indexed");
	ASSERT_EQ(R->Mips.Num, 4);
	for (INT m = 0; m < 4; m++)
	{
		SCOPED_TRACE(m);
		const FTextureMip& Mip = R->Mips[m];
		EXPECT_EQ(Mip.USize, 256 >> m);
		EXPECT_EQ(Mip.VSizeLog2, 8 - m);
		ASSERT_EQ(Mip.DataArray.Num, (256 >> m) * (256 >> m) * 4);
		// The last byte proves both the length and the level. Mip 3 has 32 * 32 * 4 = 4096 bytes,
		// so its last one is 4095 * 7 + 3 = 28668, which is 252 in 8 bits.
		EXPECT_EQ(Mip.DataArray[Mip.DataArray.Num - 1], (BYTE)((Mip.DataArray.Num - 1) * 7 + m));
		EXPECT_TRUE(Mip.DataArray.IsLoadedFromArchive()) << "post-load brings every mip in from the package";
	}
	EXPECT_EQ(R->MaxMipLevel, 3) << "256, 128, 64, 32: the first under 64 texels";
	// Memory size is the sum over the mips: 65536 + 16384 + 4096 + 1024 texels is 87040, and at 4
	// bytes each 348160.
	EXPECT_EQ(R->GetMemorySize(), (256 * 256 + 128 * 128 + 64 * 64 + 32 * 32) * 4);

	UTexture* I = FindObject<UTexture>(Loaded, "Indexed");
	ASSERT_NE(I, nullptr);
	ASSERT_NE(I->Palette, nullptr);
	ASSERT_EQ(I->Palette->Colors.Num, 256);
	EXPECT_EQ(I->Palette->Colors[200], FColor(200, 55, 100, 200));
	EXPECT_EQ(I->PaletteCopy, I->Palette);

	UTexture* G = FindObject<UTexture>(Loaded, "Grey");
	ASSERT_NE(G, nullptr);
	ASSERT_NE(G->Palette, nullptr) << "a P8 texture without a palette gets a grey one";
	ASSERT_EQ(G->Palette->Colors.Num, 256);
	EXPECT_EQ(G->Palette->Colors[0], FColor(0, 0, 0, 0));
	EXPECT_EQ(G->Palette->Colors[171], FColor(171, 171, 171, 0));
	EXPECT_EQ(G->Palette->GetOuter(), G->GetOuter());

	UTexture* K = FindObject<UTexture>(Loaded, "Kvo4");
	ASSERT_NE(K, nullptr);
	ASSERT_NE(K->Palette, nullptr);
	ASSERT_EQ(K->Palette->Colors.Num, 16);
	// The 16-entry grey palette climbs in wider steps than the 256-entry one: entry 15 is 15 * 16
	// = 240, where the large palette's entry 171 is simply 171. Alpha is 0 in both.
	EXPECT_EQ(K->Palette->Colors[15], FColor(240, 240, 240, 0));

	UTexture* P4 = FindObject<UTexture>(Loaded, "KvoP4");
	ASSERT_NE(P4, nullptr);
	EXPECT_EQ(P4->Palette, nullptr) << "KVO-P4 loses its palette on load";

	UTexture* D = FindObject<UTexture>(Loaded, "Discard");
	ASSERT_NE(D, nullptr);
	EXPECT_EQ(D->Mips.Num, 0) << "discard-data drops the mips";
	ASSERT_NE(D->Palette, nullptr);
	EXPECT_EQ(D->Palette->Colors.Num, 0) << "and the palette's colours";
	StopPackageSystem();
}

TEST(TexturePackage, Version132AddsTheStoredPairBeforeTheMips)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* T = MakeTexture(Pkg, "T", TF_L8, 8, 1);
	T->StoredInt = 5;
	T->StoredFloat = 2.5f;
	// The inline flag leaves the tagged properties out: only the texture's
	// own part is stored.
	GSerializeFlags |= SERIALIZE_InlineLoad;
	// Filled in loop order, version 131 first, so the difference taken at the end is what version
	// 132 adds.
	std::vector<INT> Sizes;
	for (INT Version : {131, 132})
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		Writer.Ver = Version;
		T->Serialize(Writer);
		Sizes.push_back(Bytes.Num);

		// The target starts with no mips and with 99 in both stored fields. Version 131 carries no
		// pair, and the expected zeros show that loading resets the fields instead of leaving
		// whatever the object held.
		UTexture* Back = MakeTexture(Pkg, nullptr, TF_L8, 8, 0);
		Back->StoredInt = 99;
		Back->StoredFloat = 99.f;
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		Reader.Ver = Version;
		Back->Serialize(Reader);
		EXPECT_FALSE(Reader.IsError);
		// The reader must stop exactly at the end of what the writer produced. If the two sides
		// disagreed on whether the pair is present, everything after it would shift by 8 bytes.
		EXPECT_EQ(Reader.Tell(), Bytes.Num);
		EXPECT_EQ(Back->StoredInt, Version >= 132 ? 5 : 0) << Version;
		EXPECT_EQ(Back->StoredFloat, Version >= 132 ? 2.5f : 0.f) << Version;
		ASSERT_EQ(Back->Mips.Num, 1);
		EXPECT_EQ(Back->Mips[0].DataArray.Num, 64);
		EXPECT_EQ(Back->Mips[0].DataArray[63], (BYTE)(63 * 7));
	}
	// The flag is global, so it is taken off again before the test ends, or later serialization
	// would leave out the tagged properties too.
	GSerializeFlags &= ~SERIALIZE_InlineLoad;
	// One 4-byte integer and one 4-byte float.
	EXPECT_EQ(Sizes[1] - Sizes[0], 8);
	StopMaterialTest();
}

TEST(TexturePackage, ReferencesToObjectsOfOtherClassesAreDroppedOnLoad)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* T = MakeTexture(Pkg, "T", TF_P8, 16, 1);
	UMaterial* NotAPalette = NewMaterial<UConstantColor>(Pkg, "Colour");
	NotAPalette->DefaultMaterial = NotAPalette; // bytes a palette's colour count would overlay
	// The casts change only the pointer's static type. The object stays a constant colour, so code
	// that trusts the field's declared type would treat its bytes as a palette or a texture.
	T->Palette = (UPalette*)NotAPalette;
	T->AnimNext = (UTexture*)NotAPalette;
	// Loading with discard-data, and in a replayed load, empties the
	// palette's colours: not those of an object that is no palette.
	const INT Size = NotAPalette->GetClass()->GetDataSize();
	// A byte-for-byte snapshot of the object, as long as its class's data. Comparing it after both
	// loads shows a write anywhere in the object, not just in a known field.
	const std::vector<BYTE> Before((BYTE*)NotAPalette, (BYTE*)NotAPalette + Size);
	T->TextureFlags |= TEXF_DiscardData;
	GSerializeFlags |= SERIALIZE_InlineLoad;
	// The first pass is an ordinary load with discard-data set, the second adds the replay switch.
	// Each is a separate reason to empty a palette, so both are tried against the wrong object.
	for (UBOOL Replay : {0, 1})
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		T->Serialize(Writer);
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		LinearLoadReplay = Replay;
		T->Serialize(Reader);
		LinearLoadReplay = 0;
	}
	GSerializeFlags &= ~SERIALIZE_InlineLoad;
	EXPECT_EQ(std::vector<BYTE>((BYTE*)NotAPalette, (BYTE*)NotAPalette + Size), Before);
	// The discard flag comes off first so that post-load treats this as an ordinary P8 texture.
	// Afterwards neither field may still name the constant colour: the palette has a substitute,
	// while AnimNext is simply null.
	T->TextureFlags &= ~TEXF_DiscardData;
	T->PostLoad();
	ASSERT_NE(T->Palette, nullptr);
	EXPECT_TRUE(T->Palette->IsA(UPalette::GetClassObject())) << "replaced by the grey palette";
	EXPECT_EQ(T->AnimNext, nullptr);
	StopMaterialTest();
}

TEST(TextureLoad, MaxMipLevelIsTheFirstMipUnder64Texels)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	// U under 64 is enough by itself, so 32x512 stops at mip 0. V under 64 counts only when both
	// sides are under 256: for 512x32 mip 0 fails on 512, mip 1 fails because 256 is not under
	// 256, and mip 2 at 128x8 gives 2. With no match the last index is used, and with no mips 0.
	struct FCase
	{
		std::vector<std::pair<INT, INT>> Mips;
		INT Expected;
	} const Cases[] = {
		{{{256, 256}, {128, 128}, {64, 64}, {32, 32}}, 3},
		{{{256, 32}, {128, 16}, {64, 8}}, 1}, // V under 64 counts while both are under 256
		{{{512, 32}, {256, 16}, {128, 8}}, 2},
		{{{32, 512}, {16, 256}}, 0},
		{{{128, 128}, {64, 64}}, 1}, // none under 64: the last
		{{}, 0},
	};
	for (const FCase& C : Cases)
	{
		UTexture* T = NewMaterial<UTexture>(Pkg);
		T->Format = TF_RGBA8;
		for (auto [U, V] : C.Mips)
		{
			// These mips have sizes but no bytes, which is enough here because the level is worked
			// out from the sizes alone.
			FTextureMip* Mip = new (T->Mips.AddNew()) FTextureMip();
			Mip->USize = U;
			Mip->VSize = V;
		}
		T->PostLoad();
		EXPECT_EQ(T->MaxMipLevel, C.Expected) << C.Mips.size() << " mips";
	}
	StopMaterialTest();
}

TEST(TextureLoad, AMenuMapBootSkipsTheListedTexturesOnly)
{
	StartMaterialTest();
	UPackage* Engine = UObject::CreatePackage(nullptr, "Engine");
	UTexture* White = MakeTexture(Engine, "menuwhite", TF_P8, 16, 1);
	UTexture* Other = MakeTexture(Engine, "SomethingElse", TF_P8, 16, 1);
	MenuMapMode = 1;
	EXPECT_TRUE(White->IsMenuMapSkippedTexture()) << "the name is compared ignoring case";
	// Whether a palette appears is the probe for post-loading: a P8 texture without one gets the
	// grey palette, so a null palette afterwards means the call was skipped. The skip leaves the
	// texture as it was, which lets the same object be post-loaded later with the mode off.
	White->PostLoad();
	EXPECT_EQ(White->Palette, nullptr) << "not post-loaded";
	Other->PostLoad();
	EXPECT_NE(Other->Palette, nullptr);
	MenuMapMode = 0;
	EXPECT_FALSE(White->IsMenuMapSkippedTexture());
	White->PostLoad();
	EXPECT_NE(White->Palette, nullptr) << "a mission boot post-loads it";
	EXPECT_EQ(MenuMapSkippedTextureCount, 49);
	StopMaterialTest();
}

namespace
{
	// A recorder that hands each recorded texture and palette a handle.
	class FHandingRecorder : public FTextureLink
	{
	public:
		// The texture receives a pointer to a cell, the palette a plain value. The palette's
		// number is taken after the push, so the first texture gets 0x1000 and its palette 0x2001,
		// and the next texture gets 0x1001. The differing ranges show in the stream which kind of
		// handle was written.
		void RecordTexture(UTexture* Texture) override
		{
			Cells.push_back(0x1000 + (DWORD)Cells.size());
			Texture->CacheHandle = &Cells.back();
			if (Texture->Palette)
				Texture->Palette->CacheHandle = 0x2000 + (DWORD)Cells.size();
			Recorded.push_back(Texture);
		}
		FHandingRecorder() { Cells.reserve(16); } // the cells stay where they are
		// Textures keep pointers into this vector, so it must not grow past the 16 reserved
		// entries: a reallocation would leave earlier CacheHandle pointers dangling. The recorder
		// must also outlive any read through them.
		std::vector<DWORD> Cells;
		std::vector<UTexture*> Recorded;
	};
}

TEST(TextureLoad, RecordedLoadsWriteTheCacheHandlesAndReplaysReadThemBack)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	FHandingRecorder Recorder;
	SetTextureLink(&Recorder);

	TArray<BYTE> Stream;
	FBufferWriter Writer(Stream);
	LinearLoadRecord = 1;
	RecordStream = &Writer;
	UTexture* Indexed = MakeTexture(Pkg, "Indexed", TF_P8, 16, 1);
	Indexed->Palette = MakePalette(Pkg, "Pal", 256);
	UTexture* Plain = MakeTexture(Pkg, "Plain", TF_RGBA8, 16, 1);
	UTexture* Luminance = MakeTexture(Pkg, "Heights", TF_G16, 16, 1);
	UTexture* Discarded = MakeTexture(Pkg, "Discarded", TF_RGBA8, 16, 1);
	Discarded->TextureFlags |= TEXF_DiscardData;
	// The order of these calls is the order of the handles in the stream. Nothing in the stream
	// names a texture, so a replay has to post-load in the same order to match them up.
	for (UTexture* T : {Indexed, Plain, Luminance, Discarded})
		T->PostLoad();
	RecordStream = nullptr;
	LinearLoadRecord = 0;
	ASSERT_EQ(Recorder.Recorded.size(), 2u) << "G16 and discard-data textures are not recorded";
	// Three 4-byte handles. The RGBA texture has no palette and adds one word, while the indexed
	// one adds two.
	ASSERT_EQ(Stream.Num, 12) << "texture, palette, texture";
	DWORD Words[3];
	memcpy(Words, Stream.GetData(), 12);
	EXPECT_EQ(Words[0], 0x1000u);
	EXPECT_EQ(Words[1], 0x2001u);
	EXPECT_EQ(Words[2], 0x1001u);

	// The replay reads them back in the same order and records nothing.
	SetTextureLink(nullptr);
	FBufferReader Reader(Stream.GetData(), Stream.Num);
	LinearLoadReplay = 1;
	ReplayStream = &Reader;
	UTexture* Indexed2 = MakeTexture(Pkg, "Indexed2", TF_P8, 16, 1);
	// A palette without colours still takes its handle from the stream. Skipping it would hand the
	// palette's word to the next texture.
	Indexed2->Palette = MakePalette(Pkg, "Pal2", 0);
	UTexture* Plain2 = MakeTexture(Pkg, "Plain2", TF_RGBA8, 16, 1);
	Indexed2->PostLoad();
	Plain2->PostLoad();
	ReplayStream = nullptr;
	LinearLoadReplay = 0;
	// No recorder is installed now, so the cell that CacheHandle points to comes from the replay
	// itself. The names differ from the recorded ones, which shows that position alone decides who
	// gets which handle.
	ASSERT_NE(Indexed2->CacheHandle, nullptr);
	EXPECT_EQ(*Indexed2->CacheHandle, 0x1000u);
	EXPECT_EQ(Indexed2->Palette->CacheHandle, 0x2001u);
	ASSERT_NE(Plain2->CacheHandle, nullptr);
	EXPECT_EQ(*Plain2->CacheHandle, 0x1001u);
	EXPECT_FALSE(Reader.IsError);
	StopMaterialTest();
}

TEST(TextureLoad, AReplayedLoadKeepsNoPixelsExceptHeightMaps)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* Indexed = MakeTexture(Pkg, "Indexed", TF_P8, 8, 1);
	Indexed->Palette = MakePalette(Pkg, "Pal", 256);
	UTexture* Heights = MakeTexture(Pkg, "Heights", TF_G16, 8, 1);
	GSerializeFlags |= SERIALIZE_InlineLoad;
	for (UTexture* T : {Indexed, Heights})
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		T->Serialize(Writer);
		// The switch goes on only after writing, so the stream holds full pixels and the missing
		// ones afterwards are the reader's doing. Each texture is read back into itself, so its
		// old mips and colours must go too.
		LinearLoadReplay = 1;
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		T->Serialize(Reader);
		LinearLoadReplay = 0;
	}
	GSerializeFlags &= ~SERIALIZE_InlineLoad;
	EXPECT_EQ(Indexed->Mips.Num, 0) << "the cache supplies the pixels";
	EXPECT_EQ(Indexed->Palette->Colors.Num, 0);
	ASSERT_EQ(Heights->Mips.Num, 1) << "height maps keep theirs";
	EXPECT_EQ(Heights->Mips[0].DataArray.Num, 8 * 8 * 2);
	StopMaterialTest();
}

TEST(TextureOps, InitSizesMipZeroByTheFormatTable)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	// Sizes follow the format. Half a byte per texel makes 16x16 into 128 bytes, and 2x2 into 2,
	// raised to 16. P8 rounds the sides up first, so 100x50 takes 128 * 64 = 8192 bytes, while L8
	// keeps the exact 5000.
	struct FCase
	{
		BYTE Format;
		INT U, V;
		INT Bytes;
	} const Cases[] = {
		{TF_KvoRGBA32_4, 16, 16, 128},
		{TF_KvoRGBA32_4, 2, 2, 16}, // raised to a multiple of 16
		{TF_KvoRGBA32_8, 3, 3, 16},
		{TF_KvoP4, 16, 16, 128},
		{TF_RGBA8, 100, 50, 100 * 50 * 4},
		{TF_G16, 100, 50, 100 * 50 * 2},
		{TF_L8, 100, 50, 5000},
		{TF_AL8, 7, 3, 21},
		{TF_P8, 100, 50, 128 * 64}, // one byte per power-of-two texel
		{TF_DXT1, 64, 32, 64 * 32},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << TextureFormatName(C.Format) << " " << C.U << "x" << C.V);
		UTexture* T = NewMaterial<UTexture>(Pkg);
		T->Format = C.Format;
		T->Init(C.U, C.V);
		EXPECT_EQ(T->USize, C.U);
		EXPECT_EQ(T->VClampSize, C.V);
		EXPECT_EQ(T->USizeLog2, (BYTE)CeilLogTwo((DWORD)C.U));
		ASSERT_EQ(T->Mips.Num, 1);
		// The texture keeps the size asked for, but its mip is given the power of two above it:
		// 100 has a log of 7, so the mip is 128 wide.
		EXPECT_EQ(T->Mips[0].USize, 1 << T->USizeLog2);
		EXPECT_EQ(T->Mips[0].DataArray.Num, C.Bytes);
		if (C.Format == TF_KvoRGBA32_4 || C.Format == TF_KvoRGBA32_8)
		{
			EXPECT_EQ(T->Mips[0].DataArray.Max, C.Bytes) << "the capacity too";
		}
		EXPECT_EQ(T->Mips[0].DataArray.SavedPos, 0) << "made in memory";
	}
	StopMaterialTest();
}

TEST(TextureOps, TexelsClearsAndCombinesStayInsideTheMip)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* Indexed = MakeTexture(Pkg, "Indexed", TF_P8, 4, 1);
	Indexed->Palette = MakePalette(Pkg, "Pal", 256);
	// Byte 5 is row 1, column 1 of a mip 4 wide. Palette entry 9 is (9, 246, 4, 200), and with the
	// first channel in the lowest byte that packs to 0xC804F609.
	Indexed->Mips[0].DataArray[5] = 9;
	EXPECT_EQ(Indexed->GetTexel(1, 1), 0xC804F609u) << "palette entry 9";
	EXPECT_EQ(Indexed->GetTexel(4, 0), 0u) << "outside the mip";
	UTexture* Lum = MakeTexture(Pkg, "Lum", TF_L8, 4, 1);
	// One stored byte is read under several formats. L8 spreads 0x40 over the colours with full
	// alpha, A8 puts it in alpha over black, AL8 uses it for all four channels, and the compressed
	// format answers 0.
	Lum->Mips[0].DataArray[2] = 0x40;
	EXPECT_EQ(Lum->GetTexel(2, 0), 0xFF404040u);
	Lum->Format = TF_A8;
	EXPECT_EQ(Lum->GetTexel(2, 0), 0x40000000u);
	Lum->Format = TF_AL8;
	EXPECT_EQ(Lum->GetTexel(2, 0), 0x40404040u);
	Lum->Format = TF_DXT1;
	EXPECT_EQ(Lum->GetTexel(2, 0), 0u);
	// A mip whose sizes claim more than its bytes hold.
	UTexture* Short = MakeTexture(Pkg, "Short", TF_RGBA8, 4, 1);
	// Leaves 8 bytes, two texels of the sixteen that the sizes promise. Texel (3, 3) would start
	// at byte 60, so reading it must give 0, while clearing still fills the bytes that exist.
	Short->Mips[0].DataArray.Remove(8, Short->Mips[0].DataArray.Num - 8);
	EXPECT_EQ(Short->GetTexel(3, 3), 0u);
	Short->ClearToColor(0x11223344);
	EXPECT_EQ(Short->Mips[0].DataArray[4], 0x44);
	Short->CombineTexture(Lum, 0); // refused: the bytes do not cover the mip

	UTexture* Rgba = MakeTexture(Pkg, "Rgba", TF_RGBA8, 2, 1);
	Rgba->ClearToColor(0x11223344);
	const BYTE Cleared[4] = {0x44, 0x33, 0x22, 0x11};
	// Offset 12 is the fourth and last texel of the 2x2 mip, so the clear reached the end, with
	// the lowest byte of the colour stored first.
	EXPECT_EQ(memcmp(Rgba->Mips[0].DataArray.GetData() + 12, Cleared, 4), 0);
	Lum->Format = TF_L8;
	Lum->ClearToColor(0xAB000000);
	EXPECT_EQ(Lum->Mips[0].DataArray[15], 0xAB) << "single-byte formats take the highest byte";
	Rgba->TextureFlags = 0;
	// The argument is a set of bits. The value 1 is bit 0 and leaves the pixels alone; the value 2
	// is bit 1 and zeroes them. The flags were emptied beforehand so that the changed mark seen
	// below comes from these calls.
	Rgba->Clear(1);
	EXPECT_EQ(Rgba->Mips[0].DataArray[0], 0x44) << "bit 1 clears";
	Rgba->Clear(2);
	EXPECT_EQ(Rgba->Mips[0].DataArray[0], 0);
	EXPECT_TRUE(Rgba->TextureFlags & TEXF_Changed);
	StopMaterialTest();
}

TEST(TextureOps, CombineOperationsPerChannel)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	// A single texel combined with a 2x2 texture: the same sample must serve each of the four, so
	// the other texture's smaller size may not be overrun.
	UTexture* Other = MakeTexture(Pkg, "Other", TF_RGBA8, 1, 1);
	const BYTE Sample[4] = {10, 20, 30, 200};
	memcpy(Other->Mips[0].DataArray.GetData(), Sample, 4);
	// Operation 1 adds and stops at 255 (250 + 20), 2 subtracts and stops at 0 (5 - 30), 3
	// multiplies and scales back to a byte (100 * 10 / 255 gives 3). 4 spreads the sample's alpha
	// over the colours, and 5 scales the texel by its inverse, 100 * 55 / 255 = 21; both set alpha
	// to 255. 6 to 9 put the sample's first byte into one channel, and 10 changes nothing.
	struct FCase
	{
		INT Operation;
		BYTE Out[4];
	} const Cases[] = {
		{0, {10, 20, 30, 200}},
		{1, {110, 255, 35, 240}},
		{2, {90, 230, 0, 0}},
		{3, {3, 19, 0, 31}},
		{4, {200, 200, 200, 255}},
		{5, {21, 53, 1, 255}},
		{6, {10, 250, 5, 40}},
		{7, {100, 10, 5, 40}},
		{8, {100, 250, 10, 40}},
		{9, {100, 250, 5, 10}},
		{10, {100, 250, 5, 40}},
	};
	for (const FCase& C : Cases)
	{
		UTexture* T = MakeTexture(Pkg, nullptr, TF_RGBA8, 2, 1);
		const BYTE Texel[4] = {100, 250, 5, 40};
		for (INT i = 0; i < 4; i++)
			memcpy(T->Mips[0].DataArray.GetData() + i * 4, Texel, 4);
		T->CombineTexture(Other, C.Operation);
		for (INT i = 0; i < 4; i++)
			EXPECT_EQ(memcmp(T->Mips[0].DataArray.GetData() + i * 4, C.Out, 4), 0) << "operation " << C.Operation << " texel " << i;
	}
	StopMaterialTest();
}

TEST(TextureOps, AnimationPrimingAndTicking)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* A = MakeTexture(Pkg, "A", TF_RGBA8, 4, 1);
	UTexture* B = MakeTexture(Pkg, "B", TF_RGBA8, 4, 1);
	UTexture* C = MakeTexture(Pkg, "C", TF_RGBA8, 4, 1);
	A->AnimNext = B;
	B->AnimNext = C;
	A->StepAnimation();
	EXPECT_EQ(A->AnimCurrent, B);
	A->StepAnimation();
	EXPECT_EQ(A->AnimCurrent, C);
	A->StepAnimation();
	EXPECT_EQ(A->AnimCurrent, A) << "the end of the chain falls back to the texture";
	// A null current frame counts as the texture itself, so priming starts from A and two steps
	// lead through B to C. PrimeCurrent then equals PrimeCount, and that is why the second call
	// takes no step.
	A->AnimCurrent = nullptr;
	A->PrimeCount = 2;
	A->Prime();
	EXPECT_EQ(A->PrimeCurrent, 2);
	EXPECT_EQ(A->AnimCurrent, C);
	A->Prime();
	EXPECT_EQ(A->AnimCurrent, C) << "primed once";

	A->TextureFlags = TEXF_Realtime;
	A->LastUpdateTime = 1000;
	// The time passed lies before the last update. Get takes it as the new last time without
	// marking a change, so the later Tick(600) is again a step forward and does mark one.
	EXPECT_EQ(A->Get(500, nullptr), C) << "the current frame";
	EXPECT_FALSE(A->TextureFlags & TEXF_Changed) << "an earlier time changes nothing";
	EXPECT_EQ(A->LastUpdateTime, 500u);
	A->Tick(600);
	EXPECT_TRUE(A->TextureFlags & TEXF_Changed);
	ASSERT_NE(A->RenderResource, nullptr);
	// Asking for the revision is what takes in a pending change, so a second call with nothing new
	// in between returns the same number.
	EXPECT_EQ(A->RenderResource->GetRevision(), 2);
	EXPECT_EQ(A->RenderResource->GetRevision(), 2) << "once per change";

	A->Init(8, 8);
	A->TextureFlags = 0;
	A->DropExtraMips();
	EXPECT_FALSE(A->TextureFlags & TEXF_Changed) << "one mip: nothing to drop";
	UTexture* Many = MakeTexture(Pkg, "Many", TF_RGBA8, 64, 4);
	Many->DropExtraMips();
	EXPECT_EQ(Many->Mips.Num, 1);
	EXPECT_TRUE(Many->TextureFlags & TEXF_Changed);
	StopMaterialTest();
}

TEST(Cubemap, FollowsItsFirstFace)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UCubemap* Cube = NewMaterial<UCubemap>(Pkg, "Cube");
	// Fetched while the cubemap has no faces and kept throughout, so the later checks show that
	// the resource reads its owner live instead of holding the sizes it began with.
	FBaseTexture* Resource = Cube->GetRenderResource();
	ASSERT_NE(Resource, nullptr);
	ASSERT_NE(Resource->GetCubemapInterface(), nullptr);
	EXPECT_EQ(Resource->GetTextureInterface(), nullptr);
	EXPECT_EQ(Resource->GetWidth(), 4) << "without face 0";
	EXPECT_EQ(Resource->GetHeight(), 4);
	EXPECT_EQ(Resource->GetNumMips(), 1);
	EXPECT_EQ(Resource->GetFormat(), TF_RGBA8);
	EXPECT_EQ(Resource->GetCubemapInterface()->GetFace(0), nullptr);
	// Without a face to copy from, the cubemap's own size stays 0, although its resource reports
	// 4x4.
	Cube->PostLoad();
	EXPECT_EQ(Cube->USize, 0);

	UTexture* Face = MakeTexture(Pkg, "Face", TF_DXT1, 64, 2);
	Face->UWrapMode = 1;
	UTexture* Frame = MakeTexture(Pkg, "Frame", TF_DXT1, 64, 1);
	Face->AnimCurrent = Frame;
	Cube->Faces[0] = Face;
	Cube->Faces[3] = Face;
	Cube->PostEditChange();
	EXPECT_EQ(Cube->USize, 64);
	EXPECT_EQ(Cube->Format, TF_DXT1);
	EXPECT_EQ(Cube->UWrapMode, 1);
	EXPECT_EQ(Resource->GetWidth(), 64);
	// Two mips come from the face itself, not from its current frame, which has one. Only GetFace
	// follows the animation.
	EXPECT_EQ(Resource->GetNumMips(), 2);
	EXPECT_EQ(Resource->GetCubemapInterface()->GetFace(3), Frame->GetRenderResource()) << "the face's current frame";
	// Faces run from 0 to 5, so 6 is the first index past the end and must give null.
	EXPECT_EQ(Resource->GetCubemapInterface()->GetFace(6), nullptr);
	// The cubemap's own change and each changed face count once each.
	Face->MarkChanged();
	EXPECT_EQ(Resource->GetRevision(), 3);
	EXPECT_EQ(Resource->GetRevision(), 3);
	// The cubemap hands the call on to its face, which had two mips. The face and the cubemap are
	// both marked, taking the revision from 3 to 5.
	Cube->DropExtraMips();
	EXPECT_EQ(Face->Mips.Num, 1);
	EXPECT_EQ(Resource->GetRevision(), 5);
	EXPECT_EQ(Resource->GetCacheId() & 0xFF, 0xE0u);
	// The id is the object's index shifted up by 8 bits with 0xE0 in the low byte: an index of 5
	// would give 0x5E0.
	EXPECT_EQ(Resource->GetCacheId() >> 8, (QWORD)Cube->Index);
	StopMaterialTest();
}

TEST(Cubemap, CubemapsAmongTheFacesDropTheirMipsWithoutGoingRound)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UCubemap* Cube = NewMaterial<UCubemap>(Pkg, "Cube");
	UCubemap* Other = NewMaterial<UCubemap>(Pkg, "Other");
	UTexture* Face = MakeTexture(Pkg, "Face", TF_RGBA8, 16, 3);
	// A loop of cubemaps: this one, and another that names this one.
	Cube->Faces[0] = Cube;
	Cube->Faces[1] = Other;
	Cube->Faces[2] = Face;
	Other->Faces[0] = Cube;
	for (UCubemap* C : {Cube, Other})
		for (INT m = 0; m < 2; m++)
			new (C->Mips.AddNew()) FTextureMip();
	// The walk meets the cubemap itself in face 0 and comes back to it through the other one. It
	// has to stop at a cubemap already being handled, yet still go on to the plain texture in face
	// 2; otherwise it would recurse without end or miss that texture.
	Cube->DropExtraMips();
	EXPECT_EQ(Cube->Mips.Num, 1);
	EXPECT_EQ(Other->Mips.Num, 1);
	EXPECT_EQ(Face->Mips.Num, 1);
	EXPECT_TRUE(Cube->TextureFlags & TEXF_Changed);
	StopMaterialTest();
}

TEST(Cubemap, FacesRoundTripThroughThePackageSaver)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UCubemap* Cube = NewMaterial<UCubemap>(Pkg, "Sky");
	UTexture* FaceA = MakeTexture(Pkg, "FaceA", TF_RGBA8, 32, 1);
	UTexture* FaceB = MakeTexture(Pkg, "FaceB", TF_RGBA8, 32, 1);
	Cube->Faces[0] = FaceA;
	// The first and last slots are filled and those between stay null, so a load that packed the
	// faces together would put FaceB in the wrong place.
	Cube->Faces[5] = FaceB;
	const std::string Bytes = SavePackageToFile(Pkg, "Tex.upk");
	ASSERT_FALSE(Bytes.empty());

	UObject* Loaded = LoadTexturePackage(Bytes);
	ASSERT_NE(Loaded, nullptr);
	UCubemap* Back = FindObject<UCubemap>(Loaded, "Sky");
	ASSERT_NE(Back, nullptr);
	ASSERT_NE(Back->Faces[0], nullptr);
	EXPECT_STREQ(Back->Faces[0]->GetName(), "FaceA");
	EXPECT_EQ(Back->Faces[1], nullptr);
	ASSERT_NE(Back->Faces[5], nullptr);
	EXPECT_STREQ(Back->Faces[5]->GetName(), "FaceB");
	// Nothing here gives the cubemap a size before it is saved, so the 32 can only come from face
	// 0 during loading.
	EXPECT_EQ(Back->USize, 32) << "face 0's sizes after loading";
	EXPECT_EQ(Back->Format, TF_RGBA8);
	StopPackageSystem();
}

TEST(TexturePackage, DamagedTexturePackagesLoadWithoutReadingPastTheirMips)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* T = MakeTexture(Pkg, "Pic", TF_P8, 8, 2);
	T->Palette = MakePalette(Pkg, "Pal", 256);
	const std::string Good = SavePackageToFile(Pkg, "Tex.upk");
	ASSERT_FALSE(Good.empty());
	// Each damaged copy sets one byte to 0xFF or 0x7F; every load must end
	// and every texture it yields must answer its operations within its
	// bytes (ASan watches the reads).
	// The damage goes over the texture's own data: what precedes its mip 0
	// bytes (the stored pair, the mip count, the end position), the mips
	// and what follows them.
	std::string Mip0;
	// Rebuilds mip 0 by the same rule as MakeTexture, 8 * 8 bytes of i * 7, to find the texture's
	// data in the package without knowing the file layout.
	for (INT i = 0; i < 64; i++)
		Mip0 += (char)(BYTE)(i * 7);
	const size_t Mips = Good.find(Mip0);
	ASSERT_NE(Mips, std::string::npos);
	// The offset is unsigned, so subtracting 48 from a smaller one would wrap to a huge value. The
	// window is at most 48 + 64 + 48 = 160 bytes, and each byte in it costs one package load.
	const size_t From = Mips > 48 ? Mips - 48 : 0;
	const size_t To = std::min(Good.size(), Mips + 64 + 48);
	INT Loaded = 0;
	for (size_t At = From; At < To; At++)
	{
		std::string Bad = Good;
		// The two values disturb a number differently: in the top byte of a little-endian signed
		// integer 0xFF makes it negative and 0x7F makes it very large.
		Bad[At] = At % 2 ? (char)0xFF : (char)0x7F;
		UObject* Back = LoadTexturePackage(Bad, LOAD_Forgiving);
		if (!Back)
			continue;
		Loaded++;
		if (UTexture* Pic = FindObject<UTexture>(Back, "Pic"))
		{
			// Room for an 8x8 mip at 4 bytes a texel, with some to spare. Damaged sizes above 8
			// are skipped below because they could overrun this buffer, which would be the test's
			// own mistake and not the texture's.
			std::vector<DWORD> Buffer(8 * 8 + 16);
			for (INT m = 0; m < Pic->Mips.Num && m < 4; m++)
				if (Pic->Mips[m].USize > 0 && Pic->Mips[m].USize <= 8 && Pic->Mips[m].VSize > 0 && Pic->Mips[m].VSize <= 8)
					Pic->RenderResource->GetTextureData(m, Buffer.data(), 8 * 4, TF_RGBA8, 0);
			// The answers are ignored, since damaged data has no right value; what matters is that
			// the calls return without reading outside the mips.
			Pic->GetTexel(7, 7);
			Pic->GetMemorySize();
			Pic->RenderResource->GetFirstMip();
		}
	}
	// Null is an accepted outcome for a damaged copy, so this makes sure that at least one load
	// got far enough to be examined.
	EXPECT_GT(Loaded, 0);
	StopPackageSystem();
}

// The texture fuzz target's corpus, replayed through its body (each input
// in a child process), and its seeds: QOR_WRITE_TEXTURE_CORPUS=1 refreshes
// tests/fuzz/corpus/TexturePackage with a paletted and a colour texture, a
// cubemap with its faces, and a copy whose mip count is damaged.
TEST(TexturePackage, TexturePackageFuzzCorpusReplays)
{
	// An ordinary run skips this block and only replays the stored inputs. When it does run, the
	// fresh files are written before the corpus is read, so they are replayed in the same run.
	if (getenv("QOR_WRITE_TEXTURE_CORPUS"))
	{
		ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
		UTexture* Paletted = MakeTexture(Pkg, "Pic", TF_P8, 8, 2);
		Paletted->Palette = MakePalette(Pkg, "Pal", 256);
		MakeTexture(Pkg, "Rgba", TF_RGBA8, 16, 3);
		UCubemap* Cube = NewMaterial<UCubemap>(Pkg, "Sky");
		Cube->Faces[0] = MakeTexture(Pkg, "FaceA", TF_RGBA8, 8, 1);
		Cube->Faces[5] = MakeTexture(Pkg, "FaceB", TF_RGBA8, 8, 1);
		const std::string Bytes = SavePackageToFile(Pkg, "Tex.upk");
		ASSERT_FALSE(Bytes.empty());
		StopPackageSystem();
		std::string Mip0;
		for (INT i = 0; i < 64; i++)
			Mip0 += (char)(BYTE)(i * 7);
		std::string Damaged = Bytes;
		const size_t Mips = Damaged.find(Mip0);
		ASSERT_NE(Mips, std::string::npos);
		// The byte changed lies just ahead of mip 0's pixels, so the pixels stay intact and only
		// the data that leads to them is wrong.
		Damaged[Mips - 6] = (char)0x7F;
		std::filesystem::create_directories(FuzzCorpusFolder("TexturePackage"));
		std::ofstream(FuzzCorpusFolder("TexturePackage") / "textures", std::ios::binary) << Bytes;
		std::ofstream(FuzzCorpusFolder("TexturePackage") / "textures-damaged-before-the-mips", std::ios::binary) << Damaged;
	}
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("TexturePackage");
	// An empty or misplaced corpus folder would otherwise pass without having run anything.
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("TexturePackage");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		// A null result means the input passed. A fault is printed and turned into an abort, which
		// ends only the child, so a crash on one input is reported under its name and the
		// remaining inputs still run.
		EXPECT_TRUE(RunsInOrderInChild([&Input] {
			if (const char* Fault = RunTexturePackageFuzzInput(Input.Bytes.data(), Input.Bytes.size()))
			{
				fprintf(stderr, "%s\n", Fault);
				abort();
			}
		}));
	}
}
