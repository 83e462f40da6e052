// Light-map textures: what the three kinds of resource report, the atlas's
// children in its model, the atlas's stored form with its pixels loaded at
// once and then dropped and read again from the loader, and pixel counts
// that disagree with the bytes or the size.
#include "core/serialize/MemoryArchive.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/LightMaps.h"
#include "engine/render/RenderResource.h"
#include "tests/engine/level/ModelRooms.h"

#include <cstring>
#include <vector>

namespace
{
	// A reader that keeps its lazy arrays as a package loader does.
	class FLightMapKeepingReader : public FBufferReader
	{
	public:
		using FBufferReader::FBufferReader;
		void AttachLazyArray(FLazyArrayBase* Lazy) override
		{
			Lazy->SavedAr = this;
			Lazy->SavedPos = Tell();
			Attached++;
		}
		void DetachLazyArray(FLazyArrayBase* Lazy) override
		{
			Lazy->SavedAr = nullptr;
			Lazy->SavedPos = 0;
			Detached++;
		}
		INT Attached = 0;
		INT Detached = 0;
	};

	class FLightMapDetailClient : public FClientLink
	{
	public:
		INT Offset = 0;
		INT GetTextureDetailOffset(BYTE LODGroup) override { return LODGroup == 7 ? Offset : 0; }
	};

	// An atlas of Width x Height RGBA8 texels, numbered.
	void FillAtlas(FLightMapTexture& T, INT Width, INT Height)
	{
		T.Pixels.Format = TF_RGBA8;
		T.Pixels.Width = Width;
		T.Pixels.Height = Height;
		for (INT i = 0; i < Width * Height * 4; i++)
			T.Pixels.Bytes.AddItem((BYTE)(i * 7));
		T.Pixels.Palette[3] = FColor(1, 2, 3, 4);
		T.LightMaps.AddItem(2);
	}

	// The atlas's stored form followed by a trailing word.
	TArray<BYTE> SaveAtlas(FLightMapTexture& T, INT Ver = 138, INT LicVer = 24)
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		Writer.Ver = Ver;
		Writer.LicenseeVer = LicVer;
		INT Trailer = 0x5EED;
		Writer << T << Trailer;
		return Bytes;
	}

	using LightMapTest = ModelRoomsTest;
}

TEST_F(LightMapTest, ResourcesReportTheirKindSizeAndIds)
{
	const QWORD Counter = RenderResourceCacheCounterValue();
	FLightMapTexture Atlas;
	EXPECT_EQ(Atlas.Pixels.GetCacheId(), Counter * 256 + 0xE0) << "the pixels' id first";
	EXPECT_EQ(Atlas.GetCacheId(), (Counter + 1) * 256 + 0xE0);
	EXPECT_EQ(RenderResourceCacheCounterValue(), Counter + 2);
	EXPECT_EQ(Atlas.GetRevision(), 1);
	EXPECT_EQ(Atlas.Pixels.GetRevision(), 1);
	EXPECT_EQ(Atlas.GetCompositeTextureInterface(), &Atlas);
	EXPECT_EQ(Atlas.GetTextureInterface(), nullptr);
	EXPECT_EQ(Atlas.Pixels.GetTextureInterface(), &Atlas.Pixels);
	EXPECT_EQ(Atlas.Pixels.GetCompositeTextureInterface(), nullptr);
	EXPECT_EQ(Atlas.GetCubemapInterface(), nullptr);

	// A side below 1 reports 256.
	EXPECT_EQ(Atlas.GetWidth(), 256);
	EXPECT_EQ(Atlas.GetHeight(), 256);
	Atlas.Pixels.Width = 64;
	Atlas.Pixels.Height = -3;
	EXPECT_EQ(Atlas.GetWidth(), 64);
	EXPECT_EQ(Atlas.GetHeight(), 256);
	EXPECT_EQ(Atlas.Pixels.GetHeight(), -3) << "the pixels report their own";
	EXPECT_EQ(Atlas.GetFormat(), TF_RRRGGGBBB);
	EXPECT_EQ(Atlas.GetNumMips(), 1);
	EXPECT_EQ(Atlas.GetUClamp() | Atlas.GetVClamp(), 0);
	Atlas.Pixels.Format = TF_P8;
	EXPECT_EQ(Atlas.Pixels.GetFormat(), TF_P8);
	EXPECT_EQ(Atlas.Pixels.GetUClamp() & Atlas.Pixels.GetVClamp(), 1);
	EXPECT_EQ(Atlas.Pixels.GetUTexture(), nullptr);

	// The pixels start one mip down while the client lowers the light-map
	// detail.
	FLightMapDetailClient Client;
	SetClientLink(&Client);
	EXPECT_EQ(Atlas.Pixels.GetFirstMip(), 0);
	Client.Offset = 1;
	EXPECT_EQ(Atlas.Pixels.GetFirstMip(), 1);
	Client.Offset = -1;
	EXPECT_EQ(Atlas.Pixels.GetFirstMip(), 0);
	SetClientLink(nullptr);

	FSurfaceLightMap Surface;
	Surface.Width = 16;
	Surface.Height = 8;
	EXPECT_EQ(Surface.GetCacheId(), 0u);
	EXPECT_EQ(Surface.GetRevision(), 1);
	EXPECT_EQ(Surface.GetWidth(), 16);
	EXPECT_EQ(Surface.GetHeight(), 8);
	EXPECT_EQ(Surface.GetFormat(), TF_RRRGGGBBB);
	EXPECT_EQ(Surface.GetFirstMip(), 0);
	EXPECT_EQ(Surface.GetUClamp() & Surface.GetVClamp(), 1);
	EXPECT_EQ(Surface.GetRawTextureData(0), nullptr);
	// Neither kind has palette colours: zeros.
	std::vector<DWORD> Table(4, 0x55555555);
	Surface.GetPaletteColors((FColor*)Table.data(), 3);
	EXPECT_EQ(Table, (std::vector<DWORD>{0, 0, 0, 0x55555555}));
	Table.assign(4, 0x55555555);
	Atlas.Pixels.GetPaletteColors((FColor*)Table.data(), 2);
	EXPECT_EQ(Table, (std::vector<DWORD>{0, 0, 0x55555555, 0x55555555}));
}

TEST_F(LightMapTest, ChildrenAreTheModelsSurfaceLightMaps)
{
	UModel* Model = NewModel(BoxRoomFixture());
	for (INT i = 0; i < 3; i++)
	{
		FSurfaceLightMap* Map = new (Model->LightMapList.AddNew()) FSurfaceLightMap();
		Map->OffsetX = 10 * i;
		Map->OffsetY = 100 + i;
	}
	FLightMapTexture Atlas;
	Atlas.Level = Model;
	Atlas.LightMaps.AddItem(2);
	Atlas.LightMaps.AddItem(0);
	Atlas.LightMaps.AddItem(3);  // past the model's light maps
	Atlas.LightMaps.AddItem(-1); // before them
	EXPECT_EQ(Atlas.GetChildCount(), 4);
	INT X = -1, Y = -1;
	EXPECT_EQ(Atlas.GetChildOffset(0, X, Y), &Model->LightMapList[2]);
	EXPECT_EQ(X, 20);
	EXPECT_EQ(Y, 102);
	EXPECT_EQ(Model->LightMapList[2].Level, Model) << "the child learns the atlas's owner";
	EXPECT_EQ(Atlas.GetChildOffset(1, X, Y), &Model->LightMapList[0]);
	EXPECT_EQ(X, 0);
	EXPECT_EQ(Y, 100);
	for (INT Index : {2, 3, 4, -1})
	{
		X = Y = -1;
		EXPECT_EQ(Atlas.GetChildOffset(Index, X, Y), nullptr) << Index;
		EXPECT_EQ(X | Y, 0);
	}
	// An atlas stored with its level finds the level's model.
	ULevel* Owner = MakeRoomsLevel(UObject::CreatePackage(nullptr, "OwnerMap"), BoxRoomFixture());
	Owner->Model = Model;
	Atlas.Level = Owner;
	EXPECT_EQ(Atlas.GetChildOffset(1, X, Y), &Model->LightMapList[0]);
	Atlas.Level = nullptr;
	EXPECT_EQ(Atlas.GetChildOffset(1, X, Y), nullptr);
	Model->LightMapList.Empty();
}

TEST_F(LightMapTest, PixelsComeFromTheLoaderAndGoAfterACopy)
{
	FLightMapTexture Saved;
	FillAtlas(Saved, 4, 2);
	const TArray<BYTE> File = SaveAtlas(Saved);
	const std::vector<BYTE> Pixels(Saved.Pixels.Bytes.begin(), Saved.Pixels.Bytes.end());

	FLightMapKeepingReader Reader(File.GetData(), File.Num);
	{
		FLightMapTexture Loaded;
		INT Trailer = 0;
		Reader << Loaded << Trailer;
		ASSERT_FALSE(Reader.IsError);
		EXPECT_EQ(Trailer, 0x5EED);
		EXPECT_EQ(Reader.Attached, 1);
		EXPECT_EQ(Loaded.Pixels.Width, 4);
		EXPECT_EQ(Loaded.Pixels.Height, 2);
		EXPECT_EQ(Loaded.Pixels.Format, TF_RGBA8);
		EXPECT_EQ(Loaded.Pixels.Palette[3].B, 3);
		ASSERT_EQ(Loaded.LightMaps.Num, 1);
		EXPECT_EQ(Loaded.LightMaps[0], 2);
		// Read at once, and known to have come from the loader.
		FLightMapPixels::FPixelArray& Bytes = Loaded.Pixels.Bytes;
		EXPECT_EQ(Bytes.Num, 32);
		EXPECT_LT(Bytes.SavedPos, 0);

		for (INT Round = 0; Round < 2; Round++)
		{
			SCOPED_TRACE(Round);
			std::vector<BYTE> Out(32, 0);
			Loaded.Pixels.GetTextureData(0, Out.data(), 16, TF_RGBA8, 0);
			EXPECT_EQ(Out, Pixels);
			EXPECT_EQ(Bytes.Num, 0) << "dropped after the copy";
			EXPECT_GT(Bytes.SavedPos, 0) << "waiting in the loader again";
		}
		const BYTE* Raw = (const BYTE*)Loaded.Pixels.GetRawTextureData(0);
		ASSERT_NE(Raw, nullptr);
		EXPECT_EQ(std::vector<BYTE>(Raw, Raw + 32), Pixels);
		Loaded.Pixels.UnloadRawTextureData(0);
		EXPECT_EQ(Bytes.Num, 0);
		EXPECT_NE(Loaded.Pixels.GetTextureInterface()->GetRawTextureData(0), nullptr) << "read again";
		EXPECT_EQ(Bytes.Num, 32);
		EXPECT_EQ(Reader.Detached, 0);
	}
	EXPECT_EQ(Reader.Detached, 1) << "the pixels leave their loader with the atlas";

	// Pixels that live only in memory stay after a copy.
	std::vector<BYTE> Out(32, 0);
	Saved.Pixels.GetTextureData(0, Out.data(), 16, TF_RGBA8, 0);
	EXPECT_EQ(Out, Pixels);
	EXPECT_EQ(Saved.Pixels.Bytes.Num, 32);
	Saved.Pixels.UnloadRawTextureData(0);
	EXPECT_EQ(Saved.Pixels.Bytes.Num, 32);
}

TEST_F(LightMapTest, StoredFormFollowsTheVersions)
{
	FLightMapTexture Saved;
	FillAtlas(Saved, 2, 2);
	EXPECT_EQ(SaveAtlas(Saved, 130).Num - SaveAtlas(Saved, 129).Num, 1024) << "the palette from version 130";
	EXPECT_EQ(SaveAtlas(Saved, 138, 8).Num - SaveAtlas(Saved, 138, 9).Num, 16) << "padding below licensee version 9";
	EXPECT_EQ(SaveAtlas(Saved, 138, 4).Num - SaveAtlas(Saved, 138, 5).Num, 5) << "a second, empty pixel array below 5";
	for (const auto& [Ver, LicVer] : {std::pair{129, 4}, std::pair{138, 8}, std::pair{138, 24}})
	{
		SCOPED_TRACE(testing::Message() << Ver << " " << LicVer);
		const TArray<BYTE> File = SaveAtlas(Saved, Ver, LicVer);
		FBufferReader Reader(File.GetData(), File.Num);
		Reader.Ver = Ver;
		Reader.LicenseeVer = LicVer;
		FLightMapTexture Loaded;
		INT Trailer = 0;
		Reader << Loaded << Trailer;
		EXPECT_FALSE(Reader.IsError);
		EXPECT_EQ(Trailer, 0x5EED);
		EXPECT_EQ(Loaded.Pixels.Bytes.Num, 16);
		EXPECT_EQ(Loaded.Pixels.Bytes.SavedPos, 0) << "a reader that keeps no lazy arrays: in memory";
		EXPECT_EQ(Loaded.Pixels.Palette[3].B, Ver >= 130 ? 3 : 0);
	}

	// The surface light map keeps every value it stores.
	FSurfaceLightMap Surface;
	Surface.TextureIndex = 1;
	Surface.BlockValue1 = -2;
	Surface.OffsetX = 64;
	Surface.OffsetY = 128;
	Surface.Width = 32;
	Surface.Height = 16;
	Surface.WorldToTexel.M[3][1] = 5.f;
	Surface.BlockVectorC = FVector(1.f, 2.f, 3.f);
	Surface.LightRecords.AddItem(FModelLightRecord());
	Surface.LightRecords[0].LightValue[6] = 77;
	Surface.LightRecords[0].ByteData.AddItem(9);
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << Surface;
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	FSurfaceLightMap Back;
	Reader << Back;
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), Bytes.Num);
	EXPECT_EQ(Back.TextureIndex, 1);
	EXPECT_EQ(Back.BlockValue1, -2);
	EXPECT_EQ(Back.OffsetX, 64);
	EXPECT_EQ(Back.OffsetY, 128);
	EXPECT_EQ(Back.GetWidth(), 32);
	EXPECT_EQ(Back.GetHeight(), 16);
	EXPECT_EQ(Back.WorldToTexel.M[3][1], 5.f);
	EXPECT_EQ(Back.BlockVectorC, FVector(1.f, 2.f, 3.f));
	ASSERT_EQ(Back.LightRecords.Num, 1);
	EXPECT_EQ(Back.LightRecords[0].LightValue[6], 77);
	EXPECT_EQ(Back.LightRecords[0].ByteData.Num, 1);
}

// A count that the bytes left cannot hold, or that disagrees with the
// atlas's size, gives no pixels; the archive goes on past them.
TEST_F(LightMapTest, APixelCountThatDisagreesGivesNoPixels)
{
	struct FCase
	{
		const char* What;
		BYTE Format;
		INT Width, Height, Stored, Count;
		bool bPixels;
	} const Cases[] = {
		{"as stored", TF_RGBA8, 4, 2, 32, 32, true},
		{"a side of 0 counts as 256", TF_L8, 0, 1, 256, 256, true},
		{"fewer bytes than the size", TF_RGBA8, 4, 2, 24, 24, false},
		{"more bytes than the size", TF_RGBA8, 4, 2, 40, 40, false},
		{"a count past the bytes left", TF_RGBA8, 4, 2, 32, 0x100000, false},
		{"a count past the file", TF_RGBA8, 4, 2, 32, 0x7FFFFFF0, false},
		{"a negative count", TF_RGBA8, 4, 2, 32, -5, false},
		{"a format without a size", 6, 4, 2, 32, 32, false},
		{"sides no atlas has", TF_RGBA8, 0x7FFFFFFF, 0x7FFFFFFF, 32, 32, false},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		FLightMapTexture Saved;
		Saved.Pixels.Format = C.Format;
		Saved.Pixels.Width = C.Width;
		Saved.Pixels.Height = C.Height;
		Saved.Pixels.Bytes.AddZeroed(C.Stored);
		TArray<BYTE> File = SaveAtlas(Saved);
		// The count is the compact index after the empty index list and
		// the end position (a memory writer stores no object references):
		// rewrite it, and move the end position by its change of length.
		const INT CountAt = 1 + 4;
		if (C.Count != C.Stored)
		{
			TArray<BYTE> Count;
			FBufferWriter CountWriter(Count);
			INT Value = C.Count;
			CountWriter << AR_INDEX(Value);
			TArray<BYTE> Old;
			FBufferWriter OldWriter(Old);
			INT OldValue = C.Stored;
			OldWriter << AR_INDEX(OldValue);
			TArray<BYTE> Patched;
			for (INT i = 0; i < CountAt; i++)
				Patched.AddItem(File[i]);
			for (BYTE B : Count)
				Patched.AddItem(B);
			for (INT i = CountAt + Old.Num; i < File.Num; i++)
				Patched.AddItem(File[i]);
			// The end position moves with the count's length.
			INT End = 0;
			memcpy(&End, &Patched[1], 4);
			End += Count.Num - Old.Num;
			memcpy(&Patched[1], &End, 4);
			File = Patched;
		}
		for (bool bKeeping : {false, true})
		{
			SCOPED_TRACE(bKeeping ? "a loader" : "a plain reader");
			FLightMapKeepingReader Keeping(File.GetData(), File.Num);
			FBufferReader Plain(File.GetData(), File.Num);
			FArchive& Reader = bKeeping ? (FArchive&)Keeping : (FArchive&)Plain;
			FLightMapTexture Loaded;
			INT Trailer = 0;
			Reader << Loaded << Trailer;
			EXPECT_FALSE(Reader.IsError);
			EXPECT_EQ(Trailer, 0x5EED);
			EXPECT_EQ(Loaded.Pixels.Bytes.Num, C.bPixels ? C.Count : 0);
			EXPECT_EQ(Loaded.Pixels.GetRawTextureData(0) != nullptr, C.bPixels) << "and none later";
		}
	}

	// Pixels that changed in the loader since they were read are checked
	// again when they are read again.
	FLightMapTexture Saved;
	FillAtlas(Saved, 4, 2);
	TArray<BYTE> File = SaveAtlas(Saved);
	FLightMapKeepingReader Reader(File.GetData(), File.Num);
	FLightMapTexture Loaded;
	Reader << Loaded;
	std::vector<BYTE> Out(32);
	Loaded.Pixels.GetTextureData(0, Out.data(), 16, TF_RGBA8, 0);
	File[1 + 4 + 4] = 31; // the count, after the one-entry index list and the end position
	EXPECT_EQ(Loaded.Pixels.GetRawTextureData(0), nullptr);
	EXPECT_FALSE(Reader.IsError);
}
