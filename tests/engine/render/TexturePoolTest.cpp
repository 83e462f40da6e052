// The texture pool: loads under a count and a byte budget with the
// keep-bit sweep and stamp-ordered eviction, strict and lenient pools,
// unloads that reset stamps, and mirrors of a texture (or of none) that
// stay within both palettes.
#include "core/base/Crc.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/TexturePool.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// A 16 x 16 L8 texture: 256 bytes in one mip.
	UTexture* PoolTexture(UObject* Outer, const TCHAR* Name)
	{
		UTexture* T = NewMaterial<UTexture>(Outer, Name);
		T->Format = TF_L8;
		T->Init(16, 16);
		return T;
	}

	// A limit of 0 means no limit, and pools are lenient unless Flags says otherwise.
	UTexturePool* NewPool(UObject* Outer, INT MaxTextures, INT MaxBytes, INT Flags = 0)
	{
		UTexturePool* Pool = (UTexturePool*)UObject::ConstructObject(UTexturePool::GetClassObject(), Outer, FName(), 0);
		Pool->MaxPoolTextures = MaxTextures;
		Pool->MaxPoolBytes = MaxBytes;
		Pool->PoolFlags = Flags;
		return Pool;
	}

	// Adding an entry does not load it. Texture may really point to another kind of object, as the
	// first test does with a cast.
	void AddEntry(UTexturePool* Pool, UTexture* Texture, INT Flags = 0)
	{
		Pool->PoolEntries.AddItem({Texture, Flags, 0});
	}

	// Tests compare this whole list, because LoadTexture may answer false for an entry that it did
	// load.
	std::vector<bool> LoadedFlags(UTexturePool* Pool)
	{
		std::vector<bool> Out;
		for (INT i = 0; i < Pool->PoolEntries.Num; i++)
			Out.push_back((Pool->PoolEntries[i].Flags & TPE_Loaded) != 0);
		return Out;
	}
}

TEST(TexturePool, WithoutLimitsEveryLoadSucceeds)
{
	UPackage* Pkg = StartMaterialTest();
	UTexturePool* Pool = NewPool(Pkg, 0, 0);
	for (INT i = 0; i < 5; i++)
		AddEntry(Pool, PoolTexture(Pkg, nullptr));
	for (INT i = 0; i < 5; i++)
		EXPECT_TRUE(Pool->LoadTexture(i));
	EXPECT_EQ(Pool->PoolTextures, 5);
	EXPECT_EQ(Pool->PoolBytes, 5 * 256);
	EXPECT_EQ(Pool->PeakPoolBytes, 5 * 256);
	// A second load must answer true without counting the entry again, or a single unload could
	// not bring the totals back.
	EXPECT_TRUE(Pool->LoadTexture(2)) << "already loaded";
	EXPECT_EQ(Pool->PoolTextures, 5);
	// Index 5 is one past the end here; the same index becomes valid once the next entry is added.
	EXPECT_FALSE(Pool->LoadTexture(5));
	// An entry that names no texture loads as one without pixels.
	AddEntry(Pool, (UTexture*)NewMaterial<UConstantColor>(Pkg));
	// The entry adds 1 to the count and 0 to the bytes, which is why the peak count below is 6
	// while the bytes stay at 1280.
	EXPECT_TRUE(Pool->LoadTexture(5));
	EXPECT_EQ(Pool->PoolBytes, 5 * 256);
	Pool->UnloadEntry(5);
	EXPECT_FALSE(Pool->LoadTexture(-1));
	EXPECT_FALSE(Pool->LoadTexture(6));
	Pool->UnloadEntry(7); // nothing
	Pool->UnloadEntry(1);
	EXPECT_EQ(Pool->PoolTextures, 4);
	EXPECT_EQ(Pool->PeakPoolTextures, 6) << "the entry without pixels counted while loaded";
	StopMaterialTest();
}

TEST(TexturePool, TheFirstSweepUnloadsEveryEntryWithoutTheKeepBit)
{
	UPackage* Pkg = StartMaterialTest();
	UTexturePool* Pool = NewPool(Pkg, 2, 0);
	for (INT i = 0; i < 3; i++)
		AddEntry(Pool, PoolTexture(Pkg, nullptr));
	EXPECT_TRUE(Pool->LoadTexture(0));
	EXPECT_TRUE(Pool->LoadTexture(1));
	// The third load goes over the count of 2. The sweep does not stop once there is room: both
	// earlier entries go, although one would have been enough, and only the new one is left.
	EXPECT_TRUE(Pool->LoadTexture(2));
	EXPECT_EQ(LoadedFlags(Pool), (std::vector<bool>{false, false, true}));
	EXPECT_EQ(Pool->PoolTextures, 1);
	StopMaterialTest();
}

TEST(TexturePool, KeptEntriesGoInStampOrderAndStampZeroNever)
{
	UPackage* Pkg = StartMaterialTest();
	// Room for three textures' bytes.
	UTexturePool* Pool = NewPool(Pkg, 0, 3 * 256);
	for (INT i = 0; i < 4; i++)
		AddEntry(Pool, PoolTexture(Pkg, nullptr), TPE_Keep);
	for (INT i = 0; i < 3; i++)
		EXPECT_TRUE(Pool->LoadTexture(i));
	// Stamps are set by hand after loading. The candidate is the lowest stamp above 0, so entry 1
	// with stamp 3 comes before entry 0 with 5, and entry 2 is passed over.
	Pool->PoolEntries[0].UseStamp = 5;
	Pool->PoolEntries[1].UseStamp = 3;
	Pool->PoolEntries[2].UseStamp = 0;
	EXPECT_EQ(Pool->FindEvictionCandidate(), 1);
	// 768 bytes are in use and 256 more are wanted. Evicting entry 1 leaves 512, and 512 + 256 =
	// 768 just fits, so a total equal to the budget is within it.
	EXPECT_TRUE(Pool->LoadTexture(3));
	EXPECT_EQ(LoadedFlags(Pool), (std::vector<bool>{true, false, true, true})) << "stamp 3 went first, and was enough";
	EXPECT_EQ(Pool->PoolEntries[1].UseStamp, 0) << "unloading resets the stamp";

	// Now nothing with a stamp is left but entry 0; a bigger texture evicts
	// it and still does not fit: loaded anyway, answered false.
	UTexture* Big = NewMaterial<UTexture>(Pkg);
	Big->Format = TF_L8;
	Big->Init(32, 32);
	AddEntry(Pool, Big, TPE_Keep);
	// Evicting entry 0 leaves 512 bytes, and 512 + 1024 = 1536 is still over 768. False here means
	// over budget, not missing.
	EXPECT_FALSE(Pool->LoadTexture(4));
	EXPECT_EQ(LoadedFlags(Pool), (std::vector<bool>{false, false, true, true, true})) << "stamp 0 is never evicted";
	EXPECT_EQ(Pool->PoolBytes, 2 * 256 + 1024);
	StopMaterialTest();
}

TEST(TexturePool, AStrictPoolLeavesAnEntryThatDoesNotFitUnloaded)
{
	UPackage* Pkg = StartMaterialTest();
	UTexturePool* Pool = NewPool(Pkg, 0, 100, TEXTURE_POOL_Strict);
	AddEntry(Pool, PoolTexture(Pkg, nullptr));
	// 256 bytes can never fit into 100, and there is nothing to evict. The strict pool must leave
	// both the flag and the byte count untouched.
	EXPECT_FALSE(Pool->LoadTexture(0));
	EXPECT_EQ(LoadedFlags(Pool), (std::vector<bool>{false}));
	EXPECT_EQ(Pool->PoolBytes, 0);
	Pool->PoolFlags = 0;
	EXPECT_FALSE(Pool->LoadTexture(0));
	EXPECT_EQ(LoadedFlags(Pool), (std::vector<bool>{true})) << "a lenient pool loads it all the same";
	StopMaterialTest();
}

TEST(TexturePool, UnloadingReleasesPackageBytesAndLoadingReadsThemAgain)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Pool");
	// The texture is saved and loaded back because only bytes that came from a package can be
	// released and read again. The fill of 0x3C tells bytes that were read from zeroed memory.
	UTexture* T = PoolTexture(Pkg, "Pic");
	memset(T->Mips[0].DataArray.GetData(), 0x3C, 256);
	const std::string File = SavePackageToFile(Pkg, "Pool.upk");
	ASSERT_FALSE(File.empty());
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	PackageFiles().SetFile("Pool.upk", File);
	// The load runs between BeginLoad and EndLoad, and the texture is looked up only after
	// EndLoad.
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "Pool.upk", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	UTexture* Pic = FindObject<UTexture>(Loaded, "Pic");
	ASSERT_NE(Pic, nullptr);
	UTexturePool* Pool = NewPool(Loaded, 0, 0);
	AddEntry(Pool, Pic);

	// Through the script native.
	RegisterNative(3201, &UTexturePool::execLoadTexture);
	RegisterNative(3202, &UTexturePool::execUnloadTexture);
	// Runs the statements with the pool as the object and returns the native's result as an
	// integer. Value starts at 0, so a result of 1 has to come from the script.
	auto Run = [&](FScriptAssembler& Code) {
		INT Value = 0;
		RunScriptStatements(Pool, Loaded, Code, 1, &Value, sizeof(Value));
		return Value;
	};
	FScriptAssembler Load;
	Load.Native(3201).IntConst(0).EndParms();
	EXPECT_EQ(Run(Load), 1);
	FScriptAssembler Unload;
	Unload.Native(3202).IntConst(0).EndParms();
	Run(Unload);
	EXPECT_EQ(Pic->Mips[0].DataArray.Num, 0) << "released";
	EXPECT_EQ(Pool->PoolTextures, 0);
	FScriptAssembler Again;
	Again.Native(3201).IntConst(0).EndParms();
	EXPECT_EQ(Run(Again), 1);
	ASSERT_EQ(Pic->Mips[0].DataArray.Num, 256) << "read again from the package";
	EXPECT_EQ(Pic->Mips[0].DataArray[255], 0x3C);
	// The first load added 256 and the unload took it back, so the total is 256 again and not 512.
	EXPECT_EQ(Pool->PoolBytes, 256);
	FScriptAssembler Outside;
	Outside.Native(3201).IntConst(9).EndParms();
	EXPECT_EQ(Run(Outside), 0);
	StopPackageSystem();
}

TEST(TexturePool, MirrorsCopyWhatTheSourceHoldsWithinBothPalettes)
{
	UPackage* Pkg = StartMaterialTest();
	UTexturePool* Pool = NewPool(Pkg, 0, 0);
	UTexture* Source = NewMaterial<UTexture>(Pkg, "Source");
	Source->Format = TF_P8;
	Source->Init(8, 4);
	Source->Mips[0].DataArray[31] = 0x77;
	// The second mip has only its log2 sizes. The mirror must work out 1 << 2 = 4 and 1 << 1 = 2
	// from them and cope with an empty byte array.
	FTextureMip* Released = new (Source->Mips.AddNew()) FTextureMip();
	Released->USizeLog2 = 2;
	Released->VSizeLog2 = 1; // its bytes are not in memory
	Source->SourceFlags = 1;
	Source->UWrapMode = 1;
	Source->Palette = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Pkg, FName(), 0);
	// 300 colours are more than the 256 a mirror keeps. The cast wraps red from 256 on, but entry
	// 255, the last one copied, still has red 255.
	for (INT i = 0; i < 300; i++)
		Source->Palette->Colors.AddItem(FColor((BYTE)i, 1, 2, 3));

	UTexture* Dest = NewMaterial<UTexture>(Pkg, "Dest");
	Dest->Format = TF_RGBA8;
	Dest->Init(2, 2);
	Dest->TextureFlags = TEXF_Realtime;
	Pool->MirrorTexture(Dest, Source);
	EXPECT_EQ(Dest->Format, TF_P8);
	EXPECT_EQ(Dest->USize, 8);
	EXPECT_EQ(Dest->VSizeLog2, 2);
	EXPECT_EQ(Dest->UWrapMode, 1);
	EXPECT_EQ(Dest->SourceFlags & 1, 1u);
	EXPECT_EQ(Dest->TextureFlags & 7, 7u);
	EXPECT_TRUE(Dest->TextureFlags & TEXF_Changed);
	ASSERT_EQ(Dest->Mips.Num, 2);
	ASSERT_EQ(Dest->Mips[0].DataArray.Num, 32);
	EXPECT_EQ(Dest->Mips[0].DataArray[31], 0x77);
	EXPECT_EQ(Dest->Mips[1].USize, 4);
	EXPECT_EQ(Dest->Mips[1].VSize, 2);
	EXPECT_EQ(Dest->Mips[1].DataArray.Num, 0) << "released source bytes copy as empty";
	ASSERT_NE(Dest->Palette, nullptr);
	// The pool makes a palette of its own for the destination, so shortening the source's palette
	// below does not touch it until the next mirror.
	EXPECT_EQ(Dest->Palette->GetOuter(), Pool);
	ASSERT_EQ(Dest->Palette->Colors.Num, 256) << "at most 256 colours";
	EXPECT_EQ(Dest->Palette->Colors[255], FColor(255, 1, 2, 3));

	// A source with a short palette, then none: the rest stays zero.
	Source->Palette->Colors.Remove(2, Source->Palette->Colors.Num - 2);
	Pool->MirrorTexture(Dest, Source);
	ASSERT_EQ(Dest->Palette->Colors.Num, 256);
	EXPECT_EQ(Dest->Palette->Colors[1], FColor(1, 1, 2, 3));
	EXPECT_EQ(Dest->Palette->Colors[2], FColor(0, 0, 0, 0));
	// Without a source palette the destination keeps a palette, but with every colour it had
	// copied cleared.
	Source->Palette = nullptr;
	Pool->MirrorTexture(Dest, Source);
	EXPECT_EQ(Dest->Palette->Colors[0], FColor(0, 0, 0, 0));

	// Without a source: one blank mip of the destination's own format.
	struct FCase
	{
		BYTE Format;
		INT Bytes;
	} const Cases[] = {{TF_RGBA8, 8 * 4 * 4}, {TF_G16, 8 * 4 * 2}, {TF_A8, 32}, {TF_DXT1, 8 * 4}};
	for (const FCase& C : Cases)
	{
		Dest->Format = C.Format;
		Dest->USize = 8;
		Dest->VSize = 4;
		Dest->USizeLog2 = 3;
		Dest->VSizeLog2 = 2;
		// Flags are cleared on each round so that the changed flag can only come from this call.
		// The first round also starts with the two mips of the last mirror, which must shrink to
		// one.
		Dest->TextureFlags = 0;
		Pool->MirrorTexture(Dest, nullptr);
		ASSERT_EQ(Dest->Mips.Num, 1);
		EXPECT_EQ(Dest->Mips[0].DataArray.Num, C.Bytes) << (INT)C.Format;
		EXPECT_TRUE(Dest->TextureFlags & TEXF_Changed);
	}
	Pool->MirrorTexture(nullptr, Source); // nothing
	StopMaterialTest();
}

TEST(TexturePool, AMirrorOntoItselfKeepsTheBytesItHolds)
{
	UPackage* Pkg = StartMaterialTest();
	UTexturePool* Pool = NewPool(Pkg, 0, 0);
	UTexture* T = NewMaterial<UTexture>(Pkg, "Self");
	T->Format = TF_P8;
	T->Init(8, 4);
	T->Mips[0].DataArray[31] = 0x55;
	T->Mips[0].DataArray.SavedPos = -40; // as if loaded from a package
	T->Mips[0].USize = 7;                // sizes become 2 to the log2 sizes
	FTextureMip* Second = new (T->Mips.AddNew()) FTextureMip();
	Second->USizeLog2 = 2;
	Second->VSizeLog2 = 1;
	Second->DataArray.AddZeroed(8);
	T->Palette = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Pkg, FName(), 0);
	T->Palette->Colors.AddItem(FColor(9, 8, 7, 6));

	// Source and destination share the same mips and palette, so the mirror must not empty or
	// resize anything before it has taken the contents over.
	Pool->MirrorTexture(T, T);
	ASSERT_EQ(T->Mips.Num, 2);
	ASSERT_EQ(T->Mips[0].DataArray.Num, 32);
	EXPECT_EQ(T->Mips[0].DataArray[31], 0x55);
	EXPECT_EQ(T->Mips[0].USize, 8);
	EXPECT_EQ(T->Mips[1].USize, 4);
	EXPECT_EQ(T->Mips[1].VSize, 2);
	EXPECT_EQ(T->Mips[1].DataArray.Num, 8);
	// The bytes are now the texture's own copy: nothing releases them.
	T->Mips[0].DataArray.Unload();
	EXPECT_EQ(T->Mips[0].DataArray.Num, 32);
	ASSERT_NE(T->Palette, nullptr);
	EXPECT_EQ(T->Palette->GetOuter(), Pool);
	// The palette of one colour is replaced by one the pool owns, filled up to 256, with colour 0
	// carried over.
	ASSERT_EQ(T->Palette->Colors.Num, 256);
	EXPECT_EQ(T->Palette->Colors[0], FColor(9, 8, 7, 6));
	EXPECT_TRUE(T->TextureFlags & TEXF_Changed);
	StopMaterialTest();
}

TEST(TexturePool, TheByteCountWrapsAtThirtyTwoBitsAndComesBack)
{
	// Sizes from a damaged package: each texture counts 2^31 - 1 bytes.
	UPackage* Pkg = StartMaterialTest();
	UTexturePool* Pool = NewPool(Pkg, 0, 0);
	for (INT i = 0; i < 3; i++)
	{
		UTexture* Huge = NewMaterial<UTexture>(Pkg, nullptr);
		Huge->Format = TF_RGBA8;
		Huge->USize = Huge->VSize = 1 << 16;
		new (Huge->Mips.AddNew()) FTextureMip();
		// 65536 * 65536 * 4 is 2^34 bytes, so the size is capped at the largest signed 32-bit
		// value. It follows from the dimensions, as the mip holds no bytes.
		ASSERT_EQ(Huge->GetMemorySize(), 0x7FFFFFFF);
		AddEntry(Pool, Huge);
	}
	// The running total goes 2^31 - 1, then -2 after wrapping, then 2^31 - 3. The peak therefore
	// stays at the first value.
	for (INT i = 0; i < 3; i++)
		EXPECT_TRUE(Pool->LoadTexture(i));
	EXPECT_EQ(Pool->PoolTextures, 3);
	EXPECT_EQ(Pool->PeakPoolBytes, 0x7FFFFFFF);
	// Subtracting the same three sizes modulo 2^32 ends at exactly 0, even though the total passes
	// through a negative value on the way.
	for (INT i = 0; i < 3; i++)
		Pool->UnloadEntry(i);
	EXPECT_EQ(Pool->PoolBytes, 0) << "each unload takes back what its load added";
	EXPECT_EQ(Pool->PoolTextures, 0);
	StopMaterialTest();
}
