// The render-resource view of textures: level of detail and the first mip,
// copies and conversions of one mip into the device's buffer (each refused
// when the mip's bytes do not cover its sizes or a palette is missing),
// the release of package bytes after a copy, palettes and the colour-mip
// fill.
#include "core/base/Crc.h"
#include "core/object/ObjectLoading.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/StaticTexture.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// Builds a texture with a single mip of the texture's own size. Bytes are stored as given and
	// their count is not compared with the format, which lets tests make mips that are too short.
	// Loops pass a null Name to make many textures in one package.
	UTexture* MipTexture(UObject* Outer, const TCHAR* Name, BYTE Format, INT USize, INT VSize, std::vector<BYTE> Bytes)
	{
		UTexture* T = NewMaterial<UTexture>(Outer, Name);
		T->Format = Format;
		T->USize = USize;
		T->VSize = VSize;
		T->USizeLog2 = (BYTE)CeilLogTwo((DWORD)USize);
		T->VSizeLog2 = (BYTE)CeilLogTwo((DWORD)VSize);
		FTextureMip* Mip = new (T->Mips.AddNew()) FTextureMip();
		Mip->USize = USize;
		Mip->VSize = VSize;
		for (BYTE B : Bytes)
			Mip->DataArray.AddItem(B);
		return T;
	}

	// Splits each DWORD into colour bytes from the lowest up, so 0x8000FF00 is passed as 0x00,
	// 0xFF, 0x00, 0x80. Tests can then compare converted texels with the same words they gave the
	// palette.
	UPalette* NewPalette(UObject* Outer, std::vector<DWORD> Colours)
	{
		UPalette* P = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Outer, FName(), 0);
		for (DWORD C : Colours)
		{
			P->Colors.AddItem(FColor((BYTE)C, (BYTE)(C >> 8), (BYTE)(C >> 16), (BYTE)(C >> 24)));
		}
		return P;
	}

	class FDetailClient : public FClientLink
	{
	public:
		// Only group 2 gets an offset, so a case shows by its group whether the client was asked.
		INT GetTextureDetailOffset(BYTE LODGroup) override { return LODGroup == 2 ? 1 : 0; }
	};
}

TEST(StaticTexture, FirstMipFollowsTheLevelOfDetail)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	// The mip holds no bytes, since choosing a level needs only sizes and limits.
	UTexture* T = MipTexture(Pkg, "Big", TF_RGBA8, 512, 512, {});
	T->MaxMipLevel = 9;
	FStaticTexture* R = T->RenderResource;
	struct FCase
	{
		// Without other limits the shift is the answer as long as the level stays at 64 or more:
		// 512 >> 2 is 128, so a shift of 2 gives mip 2. With the damaged shift, adding the
		// client's offset to 0x7FFFFFFF would overflow an INT, yet the answer must still be 3,
		// where 512 >> 3 is 64.
		INT LODShift, MinMip, MaxMip;
		BYTE Group;
		INT First;
	} const Cases[] = {
		{4, 0, 9, 0, 3}, // 32 x 32 is under 64: one level up
		{4, 4, 9, 0, 4}, // the minimum wins
		{2, 0, 9, 0, 2},
		{2, 0, 9, 2, 3}, // the client's offset for group 2 adds one
		{6, 0, 1, 0, 1}, // the maximum caps the shift
		{0, 0, 9, 0, 0},
		{0x7FFFFFFF, 0, 9, 2, 3}, // a damaged shift does not wrap
		{-8, -8, 9, 0, 0},        // nor does a level name a mip before the first
	};
	FDetailClient Client;
	SetClientLink(&Client);
	for (const FCase& C : Cases)
	{
		T->LODShift = C.LODShift;
		T->MinMipLevel = C.MinMip;
		T->MaxMipLevel = C.MaxMip;
		T->LODGroup = C.Group;
		EXPECT_EQ(R->GetFirstMip(), C.First) << C.LODShift << " " << C.MinMip << " " << C.MaxMip << " " << (INT)C.Group;
	}
	// Client is a local of this test, so the link is cleared before it goes out of scope.
	SetClientLink(nullptr);
	// The factor 256 keeps the low byte free for 0xE0. The index is widened to QWORD first, so a
	// large one does not overflow in the multiplication.
	EXPECT_EQ(R->GetCacheId(), (QWORD)T->Index * 256 + 0xE0);
	EXPECT_EQ(R->GetUTexture(), T);
	StopMaterialTest();
}

TEST(StaticTexture, ConversionsIntoTheDevicesBuffer)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	// A marker in the destination tells a texel that was never written from one written as 0.
	const DWORD Untouched = 0xDEADBEEF;
	struct FCase
	{
		const TCHAR* Name;
		BYTE Format;
		INT U, V;
		// Source bytes in file order. A G16 texel is little-endian: 0x34, 0x12 is 0x1234, and its
		// high byte 0x12 becomes red, green and blue, giving 0xFF121212.
		std::vector<BYTE> Bytes;
		// Indices select from this list. The KVO-P4 byte 0x21 holds index 1 in its low nibble and
		// 2 in its high one, giving 0xB and then 0xC. An index past the end, such as 200 with one
		// colour, gives 0.
		std::vector<DWORD> Palette; // none when empty
		// Masking turns index 0 into a zero texel whatever its palette colour, while other indices
		// keep theirs. That is why the masked P8 case expects 0 where the unmasked one expects
		// 0xFF0000FF.
		bool Masked;
		BYTE Requested;
		// Bytes from one destination row to the next. In the case of 1 x 2 texels the row is 4
		// bytes and the pitch 8, so words 0 and 2 are written and words 1 and 3 keep the marker.
		INT Pitch;
		std::vector<DWORD> Expected; // words of the buffer
	} const Cases[] = {
		{"P8 masked", TF_P8, 2, 1, {0, 1}, {0xFF0000FF, 0x8000FF00}, true, TF_RGBA8, 8, {0, 0x8000FF00}},
		{"P8 unmasked", TF_P8, 2, 1, {0, 1}, {0xFF0000FF, 0x8000FF00}, false, TF_RGBA8, 8, {0xFF0000FF, 0x8000FF00}},
		{"P8 without palette", TF_P8, 2, 1, {0, 1}, {}, false, TF_RGBA8, 8, {Untouched, Untouched}},
		{"P8 short palette", TF_P8, 2, 1, {0, 200}, {0x11111111}, false, TF_RGBA8, 8, {0x11111111, 0}},
		{"KVO-P4 low nibble first", TF_KvoP4, 2, 1, {0x21}, {0xA, 0xB, 0xC}, true, TF_RGBA8, 8, {0xB, 0xC}},
		{"KVO-P4 without palette", TF_KvoP4, 2, 1, {0x21}, {}, false, TF_RGBA8, 8, {Untouched, Untouched}},
		{"KVO-32/4 masked", TF_KvoRGBA32_4, 2, 1, {0x10}, {0xA, 0xB}, true, TF_RGB16, 8, {0, 0xB}},
		{"KVO-32/8", TF_KvoRGBA32_8, 2, 1, {1, 0}, {0xA, 0xB}, false, TF_P8, 8, {0xB, 0xA}},
		{"G16", TF_G16, 2, 1, {0x34, 0x12, 0xFF, 0x80}, {}, false, TF_RGBA8, 8, {0xFF121212, 0xFF808080}},
		{"L8", TF_L8, 2, 1, {0x10, 0x20}, {}, false, TF_RGBA8, 8, {0xFF101010, 0xFF202020}},
		{"A8", TF_A8, 2, 1, {0x10, 0x20}, {}, false, TF_RGBA8, 8, {0x10000000, 0x20000000}},
		{"AL8", TF_AL8, 2, 1, {0x10, 0x20}, {}, false, TF_RGBA8, 8, {0x10101010, 0x20202020}},
		{"L8 as A8", TF_L8, 4, 1, {1, 2, 3, 4}, {}, false, TF_A8, 4, {0x04030201}},
		{"RGBA8 rows by pitch", TF_RGBA8, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {}, false, TF_RGBA8, 8, {0x04030201, Untouched, 0x08070605, Untouched}},
		{"no rule", TF_RGB16, 2, 1, {1, 2, 3, 4}, {}, false, TF_RGBA8, 8, {Untouched, Untouched}},
		{"short RGBA8", TF_RGBA8, 2, 2, {1, 2, 3, 4}, {}, false, TF_RGBA8, 8, {Untouched, Untouched, Untouched, Untouched}},
		{"short L8 to RGBA8", TF_L8, 4, 4, {1, 2}, {}, false, TF_RGBA8, 16, {Untouched, Untouched, Untouched, Untouched}},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		UTexture* T = MipTexture(Pkg, nullptr, C.Format, C.U, C.V, C.Bytes);
		// With an empty list no palette object is attached at all, which is the missing-palette
		// case and not a palette of zero colours.
		if (!C.Palette.empty())
			T->Palette = NewPalette(Pkg, C.Palette);
		if (C.Masked)
			T->TextureFlags |= TEXF_Masked;
		// Four extra words of marker behind the expected ones catch a conversion that writes too
		// far.
		std::vector<DWORD> Buffer(C.Expected.size() + 4, Untouched);
		T->RenderResource->GetTextureData(0, Buffer.data(), C.Pitch, C.Requested, 0);
		for (size_t i = 0; i < C.Expected.size(); i++)
			EXPECT_EQ(Buffer[i], C.Expected[i]) << "word " << i;
		for (size_t i = C.Expected.size(); i < Buffer.size(); i++)
			EXPECT_EQ(Buffer[i], Untouched) << "past the buffer, word " << i;
		EXPECT_EQ(T->Mips[0].DataArray.Num, (INT)C.Bytes.size()) << "bytes made in memory are never released";
	}
	StopMaterialTest();
}

TEST(StaticTexture, DamagedMipSizesWriteNothing)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	const DWORD Untouched = 0xDEADBEEF;
	// Several sizes are chosen so that their products leave 32 bits. 65536 x 65536 texels of DXT5
	// take 2^32 bytes, which would wrap to 0, and 32768 x 32768 RGBA8 texels reach the same
	// number. The DXT1 case, at half a byte per texel, fits with 2^29 bytes but far exceeds the 16
	// present.
	struct FCase
	{
		INT U, V;
		BYTE Format, Requested;
	} const Cases[] = {
		{-4, 4, TF_RGBA8, TF_RGBA8},
		{4, 0, TF_L8, TF_RGBA8},
		{0x40000000, 0x40000000, TF_RGBA8, TF_RGBA8},
		{0x40000000, 2, TF_P8, TF_RGBA8},
		{65536, 65536, TF_DXT5, TF_DXT5},
		{32768, 32768, TF_RGBA8, TF_RGBA8}, // a real size, but not these bytes
		{32768, 32768, TF_DXT1, TF_DXT1},
		{32768, 32768, TF_KvoRGBA32_4, TF_RGBA8},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.U << "x" << C.V);
		// The texture starts out as a sound 2 x 2 one and only the sizes are overwritten below, so
		// the damage lies in the sizes alone.
		UTexture* T = MipTexture(Pkg, nullptr, C.Format, 2, 2, std::vector<BYTE>(16, 9));
		// With a palette present, the indexed formats cannot be refused for lack of one; the sizes
		// have to be the reason.
		T->Palette = NewPalette(Pkg, {1, 2, 3});
		T->Mips[0].USize = C.U;
		T->Mips[0].VSize = C.V;
		T->USize = C.U;
		T->VSize = C.V;
		std::vector<DWORD> Buffer(8, Untouched);
		T->RenderResource->GetTextureData(0, Buffer.data(), 8, C.Requested, 0);
		EXPECT_EQ(Buffer, std::vector<DWORD>(8, Untouched));
		EXPECT_EQ(T->GetTexel(1, 1), 0u);
		EXPECT_GE(T->GetMemorySize(), 0);
		// These two calls have no result to compare. They pass by returning without touching
		// memory outside the 16 bytes, with the damaged texture as both source and target of the
		// combining.
		T->ClearToColor(0x01020304);
		T->CombineTexture(T, 1);
	}
	StopMaterialTest();
}

TEST(StaticTexture, DxtBlocksCopyByBlockRows)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	// 8 x 8 DXT1: two block rows of two 8-byte blocks.
	std::vector<BYTE> Bytes(32);
	// Byte i holds i + 1, so a value found in the output names the place it came from.
	for (INT i = 0; i < 32; i++)
		Bytes[i] = (BYTE)(i + 1);
	UTexture* T = MipTexture(Pkg, "Dxt", TF_DXT1, 8, 8, Bytes);
	std::vector<BYTE> Packed(32, 0xEE);
	T->RenderResource->GetTextureData(0, Packed.data(), 16, TF_DXT1, 0);
	EXPECT_EQ(Packed, Bytes) << "one copy when the pitch is the block row";
	std::vector<BYTE> Wide(48, 0xEE);
	// The pitch of 24 leaves 8 bytes after each 16-byte block row. Source byte 16, with value 17,
	// therefore lands at 24, and bytes 16 to 23 and 40 to 47 keep their filler.
	T->RenderResource->GetTextureData(0, Wide.data(), 24, TF_DXT1, 0);
	EXPECT_EQ(Wide[15], 16);
	EXPECT_EQ(Wide[16], 0xEE);
	EXPECT_EQ(Wide[24], 17);
	EXPECT_EQ(Wide[40], 0xEE);
	// A 2 x 2 level still takes one whole block.
	UTexture* Small = MipTexture(Pkg, "Small", TF_DXT1, 2, 2, {1, 2, 3, 4, 5, 6, 7});
	std::vector<BYTE> Block(8, 0xEE);
	Small->RenderResource->GetTextureData(0, Block.data(), 8, TF_DXT1, 0);
	EXPECT_EQ(Block[0], 0xEE) << "seven bytes do not make a block";
	StopMaterialTest();
}

TEST(StaticTexture, ColourMipsFillOneColourPerLevel)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* T = MipTexture(Pkg, "Levels", TF_RGBA8, 2, 2, std::vector<BYTE>(16, 1));
	// The added levels are 8 x 8 with zeroed data, so a nonzero colour in the output can only come
	// from the fill and not from the mip's bytes.
	for (INT m = 1; m < 3; m++)
	{
		FTextureMip* Mip = new (T->Mips.AddNew()) FTextureMip();
		Mip->USize = Mip->VSize = 8;
		Mip->DataArray.AddZeroed(8 * 8 / 2);
	}
	// Level 1 of 3: x = 85, red 85, blue 170, green the low byte of 255.
	std::vector<DWORD> Rgba(4, 0);
	// The last argument of 1 asks for the colour fill. A pitch of 2 over 8 rows is 16 bytes,
	// exactly the four words of the buffer.
	T->RenderResource->GetTextureData(1, Rgba.data(), 2, TF_RGBA8, 1);
	EXPECT_EQ(Rgba[0], 0x80AAFF55u);
	EXPECT_EQ(Rgba[3], 0x80AAFF55u) << "pitch x rows bytes";
	std::vector<DWORD> Dxt1(8, 0xEEEEEEEE);
	T->RenderResource->GetTextureData(1, Dxt1.data(), 16, TF_DXT1, 1);
	// Five bits are kept of each colour: 170 / 8 = 21, 255 / 8 = 31 and 85 / 8 = 10, which pack to
	// 0x57EA.
	const DWORD Value = (170 / 8) << 10 | (255 / 8) << 5 | (85 / 8);
	// A DXT1 block is 8 bytes, or two words: the first is 0 and the second carries the colour.
	// Word 2 starts the second block, and the pitch of 16 bytes puts the next block row at word 4.
	EXPECT_EQ(Dxt1[0], 0u);
	EXPECT_EQ(Dxt1[1], Value);
	EXPECT_EQ(Dxt1[2], 0u) << "two blocks a row";
	EXPECT_EQ(Dxt1[4], 0u) << "the next block row, a pitch on";
	std::vector<DWORD> Dxt5(16, 0);
	// DXT5 blocks are 16 bytes, so two blocks fill the pitch of 32 and two block rows fill the 16
	// words.
	T->RenderResource->GetTextureData(2, Dxt5.data(), 32, TF_DXT5, 1);
	EXPECT_EQ(Dxt5[0], 0xFFFFFFFFu);
	EXPECT_EQ(Dxt5[1], 0x8081FFFFu);
	StopMaterialTest();
}

TEST(StaticTexture, PackageBytesAreReleasedAfterACopyAndReadAgain)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	std::vector<BYTE> Bytes(64 * 64 * 4);
	// Neighbouring bytes differ, so data shifted by a few bytes does not compare equal.
	for (size_t i = 0; i < Bytes.size(); i++)
		Bytes[i] = (BYTE)(i * 13);
	MipTexture(Pkg, "Pic", TF_RGBA8, 64, 64, Bytes);
	UTexture* Kept = MipTexture(Pkg, "Kept", TF_RGBA8, 64, 64, Bytes);
	// A 64 x 32 G16 mip needs 4096 bytes but gets all 16384. Surplus bytes are kept, and the check
	// at the end counts them all.
	UTexture* Heights = MipTexture(Pkg, "Heights", TF_G16, 64, 32, Bytes);
	UTexture* Mipped = MipTexture(Pkg, "Mipped", TF_RGBA8, 64, 64, Bytes);
	for (INT m = 1; m < 3; m++)
	{
		FTextureMip* Mip = new (Mipped->Mips.AddNew()) FTextureMip();
		Mip->USize = Mip->VSize = 64 >> m;
		Mip->DataArray.AddZeroed((64 >> m) * (64 >> m) * 4);
	}
	(void)Kept;
	(void)Heights;
	(void)Mipped;
	const std::string File = SavePackageToFile(Pkg, "Tex.upk");
	ASSERT_FALSE(File.empty());

	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	// Registers the saved bytes under the name that LoadPackage asks for below.
	PackageFiles().SetFile("Tex.upk", File);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "Tex.upk", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	UTexture* T = FindObject<UTexture>(Loaded, "Pic");
	ASSERT_NE(T, nullptr);
	ASSERT_EQ(T->Mips.Num, 1);
	// The first round ends with the bytes released, so the second can only match if the copy
	// fetches them from the package again.
	for (INT Round = 0; Round < 2; Round++)
	{
		SCOPED_TRACE(Round);
		std::vector<BYTE> Out(Bytes.size());
		T->RenderResource->GetTextureData(0, Out.data(), 64 * 4, TF_RGBA8, 0);
		EXPECT_EQ(Out, Bytes) << "read again from the package";
		EXPECT_EQ(T->Mips[0].DataArray.Num, 0) << "released after the copy";
		// The saved position is what allows the reread, so it must survive the release.
		EXPECT_GT(T->Mips[0].DataArray.SavedPos, 0);
	}
	// Raw access loads the bytes and leaves them in place, unlike a copy. They stay until
	// UnloadRawTextureData is called.
	EXPECT_NE(T->RenderResource->GetRawTextureData(0), nullptr);
	EXPECT_EQ(T->Mips[0].DataArray.Num, (INT)Bytes.size());
	T->RenderResource->UnloadRawTextureData(0);
	EXPECT_EQ(T->Mips[0].DataArray.Num, 0);

	// Dropping the smaller mips moves the first one; it still reloads from
	// the package, and the loader forgets it cleanly at the end.
	UTexture* M = FindObject<UTexture>(Loaded, "Mipped");
	ASSERT_NE(M, nullptr);
	ASSERT_EQ(M->Mips.Num, 3);
	M->DropExtraMips();
	ASSERT_EQ(M->Mips.Num, 1);
	// Two rounds again, because a wrong position after the move would show once the bytes have to
	// be fetched anew.
	for (INT Round = 0; Round < 2; Round++)
	{
		std::vector<BYTE> Out(64 * 64 * 4);
		M->RenderResource->GetTextureData(0, Out.data(), 64 * 4, TF_RGBA8, 0);
		EXPECT_EQ(Out, Bytes) << Round;
		EXPECT_GT(M->Mips[0].DataArray.SavedPos, 0);
	}

	UTexture* K = FindObject<UTexture>(Loaded, "Kept");
	ASSERT_NE(K, nullptr);
	// The flag is set before the first copy, and it must withstand both the release after a copy
	// and the explicit unload.
	K->TextureFlags |= TEXF_KeepData;
	std::vector<BYTE> Out(Bytes.size());
	K->RenderResource->GetTextureData(0, Out.data(), 64 * 4, TF_RGBA8, 0);
	K->RenderResource->UnloadRawTextureData(0);
	EXPECT_EQ(K->Mips[0].DataArray.Num, (INT)Bytes.size()) << "keep-data textures hold on to their bytes";
	UTexture* H = FindObject<UTexture>(Loaded, "Heights");
	ASSERT_NE(H, nullptr);
	std::vector<DWORD> Grey(64 * 32);
	H->RenderResource->GetTextureData(0, Grey.data(), 64 * 4, TF_RGBA8, 0);
	// No keep flag is set here: the G16 format alone holds the bytes, where the RGBA8 picture
	// above lost them after the same kind of copy.
	EXPECT_EQ(H->Mips[0].DataArray.Num, (INT)Bytes.size()) << "height maps stay for the terrain";
	StopPackageSystem();
}

TEST(StaticTexture, PaletteColoursAreCopiedUpToTheirCount)
{
	StartMaterialTest();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Tex");
	UTexture* T = MipTexture(Pkg, "P", TF_P8, 2, 2, {0, 0, 0, 0});
	std::vector<DWORD> Table(4, 0x55555555);
	// Asks for three of the four entries, so the last one shows whether the count is respected.
	T->RenderResource->GetPaletteColors((FColor*)Table.data(), 3);
	EXPECT_EQ(Table, (std::vector<DWORD>{0, 0, 0, 0x55555555})) << "no palette: zeros";
	T->Palette = NewPalette(Pkg, {7, 8});
	Table.assign(4, 0x55555555);
	// Asks for four colours from a palette of two. Unlike the case without a palette, the rest is
	// not zeroed, so a caller must not count on entries past the palette's end being written.
	T->RenderResource->GetPaletteColors((FColor*)Table.data(), 4);
	EXPECT_EQ(Table[0], 7u);
	EXPECT_EQ(Table[1], 8u);
	EXPECT_EQ(Table[2], 0x55555555u) << "only the palette's colours";
	// A null destination must simply return; there is nothing to compare afterwards.
	T->RenderResource->GetPaletteColors(nullptr, 4);
	StopMaterialTest();
}
