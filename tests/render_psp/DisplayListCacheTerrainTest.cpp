// Terrain sectors recorded into the display-list cache in the order the
// terrain's loading records them: layer lists with the layer vertices in
// graphics memory (alpha from the layer's alpha map, colour from the
// terrain colour), layer 0's index copy, the pass list with one call per
// drawn layer, the table passes, and the source arrays given up.
#include "devkit/render/TerrainBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Level.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	class DisplayListCacheTerrainTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FPSPDisplayListCache* Cache = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "TerrainRecord");
			PlatformGfxListInit();
			Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
			ASSERT_NE(Cache->ListStart, 0u);
		}
		void TearDown() override
		{
			EngineDelete(Cache);
			PlatformGfxListTerm();
			PlatformGfxInit();
			StopPackageSystem();
		}

		// A 64 x 64 terrain (2 x 2 sectors) with Layers layers of one P8
		// texture; layer i's alpha map is 16 x (i + 1) at every texel.
		ATerrainInfo* MakeTerrain(INT LayerCount)
		{
			ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Pkg, FName("MyLevel", FNAME_Add), 0);
			auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Pkg, FName("Info", FNAME_Add), 0);
			UTexture* Height = BuildG16Heightmap(Pkg, "Height", 64, 64, [](INT x, INT y) { return 32000 + x * 8 + y; });
			UTexture* Skin = BuildP8Texture(
				Pkg, "Skin", 16, 16, [](INT x, INT) { return (BYTE)x; }, [](INT i) { return 0xFF000000u | (DWORD)i; });
			FTerrainLayerSpec Specs[5];
			for (INT i = 0; i < LayerCount; i++)
			{
				TCHAR Name[16];
				snprintf(Name, sizeof(Name), "Alpha%d", i);
				Specs[i] = {Skin, BuildByteTexture(Pkg, Name, TF_AL8, 64, 64, [i](INT, INT) { return (BYTE)(16 * (i + 1)); }), 4.f, 4.f};
			}
			ATerrainInfo* T = PlaceTerrain(Pkg, Level, Info, "Terrain", FVector(0.f, 0.f, 0.f), FVector(64.f, 64.f, 64.f), Height, Specs, LayerCount);
			T->TerrainColour = FPlane(1.f, -1.f, 0.f, 1.f);
			return T;
		}

		// As the terrain's loading records: every layer of every sector,
		// then the table passes, then the passes.
		void Record(ATerrainInfo* T, INT LayerCount)
		{
			for (INT j = 0; j < LayerCount; j++)
				for (INT s = 0; s < T->Sectors.Num; s++)
					Cache->RecordTerrainSectorLayer(T, s, j);
			for (INT s = 0; s < T->Sectors.Num; s++)
				Cache->RecordTerrainSectorTablePasses(T, s);
			for (INT s = 0; s < T->Sectors.Num; s++)
				Cache->RecordTerrainSectorPasses(T, s);
		}

		// Calls recorded inside [Start, End) of the list buffer to Target.
		INT CallsTo(DWORD Start, DWORD End, DWORD Target) const
		{
			INT Count = 0;
			for (INT i = 0; i < Cache->CallFixups.Num; i++)
				if (Cache->CallFixups[i].ListOffset >= Start && Cache->CallFixups[i].ListOffset < End && Cache->CallFixups[i].Target == Target)
					Count++;
			return Count;
		}
	};
}

TEST_F(DisplayListCacheTerrainTest, LayersPassesAndTheSourceArraysGivenUp)
{
	ATerrainInfo* T = MakeTerrain(2);
	ASSERT_EQ(T->Sectors.Num, 4);
	const TArray<FTerrainVertex> Source = [&] {
		TArray<FTerrainVertex> Copy;
		for (INT i = 0; i < T->VertexStreams[0]->Vertices.Num; i++)
			Copy.AddItem(T->VertexStreams[0]->Vertices[i]);
		return Copy;
	}();
	const INT IndexCount = T->Sectors[0]->IndexCount;
	Record(T, 2);

	EXPECT_EQ(T->RecordedLayerIndex, 1);
	const DWORD EdramBase = EDRAM_BASE;
	for (INT j = 0; j < 2; j++)
	{
		SCOPED_TRACE(j);
		const DWORD Array = T->LayerVertexArrays[j];
		ASSERT_GE(Array, EdramBase + 0x0CC000u) << "in the cache's graphics-memory window";
		const BYTE* V = (const BYTE*)PlatformPtr(Array) + 10 * 130; // vertex 130
		EXPECT_EQ(V[0], Source[130].U);
		EXPECT_EQ(V[1], Source[130].V);
		const _WORD Colour = (_WORD)(V[2] | V[3] << 8);
		EXPECT_EQ(Colour >> 12, (16 * (j + 1)) >> 4) << "the alpha map's texel";
		EXPECT_EQ(Colour & 0xF, 255 >> 4) << "red 1.0";
		EXPECT_EQ((Colour >> 4) & 0xF, 0) << "green -1.0";
		EXPECT_EQ((Colour >> 8) & 0xF, 127 >> 4) << "blue 0.0";
		EXPECT_EQ((SWORD)(V[8] | V[9] << 8), Source[130].Z);
	}
	EXPECT_EQ(T->RecordedVertices, PlatformPtr(T->LayerVertexArrays[1]));

	for (INT s = 0; s < 4; s++)
	{
		SCOPED_TRACE(s);
		UTerrainSector* S = T->Sectors[s];
		ASSERT_NE(S->CacheRecord, nullptr);
		EXPECT_TRUE(Cache->IsListOffset(S->CacheRecord->LayerLists[0]));
		EXPECT_TRUE(Cache->IsListOffset(S->CacheRecord->LayerLists[1]));
		EXPECT_EQ(S->CacheRecord->LayerLists[2], 0u);
		EXPECT_TRUE(Cache->IsListOffset(S->CacheRecord->PassList));
		EXPECT_TRUE(Cache->IsListOffset(S->CacheRecord->TablePassList));
		EXPECT_NE(S->CacheRecord->IndexAddress, 0u);
		EXPECT_EQ(S->Indices.Num, 0) << "the indices live in the cache";
	}
	const _WORD* Indices = (const _WORD*)PlatformPtr(T->Sectors[0]->CacheRecord->IndexAddress);
	EXPECT_EQ(Indices[0], 64) << "the first quad's unturned winding starts at (0, 1)";
	EXPECT_EQ(T->Sectors[0]->IndexCount, IndexCount);
	EXPECT_EQ(T->VertexStreams[0]->Vertices.Num, 0) << "the source vertices live in the cache";

	// The pass list calls each layer's list once (before the next list).
	UTerrainSector* S0 = T->Sectors[0];
	const DWORD PassEnd = S0->CacheRecord->PassList + 4096;
	EXPECT_EQ(CallsTo(S0->CacheRecord->PassList, PassEnd, S0->CacheRecord->LayerLists[0]), 1);
	EXPECT_EQ(CallsTo(S0->CacheRecord->PassList, PassEnd, S0->CacheRecord->LayerLists[1]), 1);
	EXPECT_EQ(Cache->Errors.ListOverflows + Cache->Errors.ArenaExhausted + Cache->Errors.OutsideList, 0u);
}

TEST_F(DisplayListCacheTerrainTest, OnlyTheFirstFourLayersAreRecorded)
{
	ATerrainInfo* T = MakeTerrain(5);
	ASSERT_EQ(T->CountLayers(), 5);
	Record(T, 5);
	EXPECT_EQ(T->RecordedLayerIndex, 3);
	for (INT j = 0; j < 4; j++)
		EXPECT_NE(T->LayerVertexArrays[j], 0u);
	EXPECT_TRUE(Cache->IsListOffset(T->Sectors[0]->CacheRecord->LayerLists[3]));
}
