// Terrain: the sector layout and triangle lists, the line and point checks
// against hand-computed hits and against a test of every quad on seeded
// random terrains, and the stored form through the package saver.
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/TerrainCollision.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
	constexpr const char* TerrainChildSetting = "QOR_TERRAIN_CHILD_DIR";

	// A G16 heightmap of W x H vertices with heights from Height(x, y).
	UTexture* Heightmap(UObject* Outer, const TCHAR* Name, INT W, INT H, const std::function<INT(INT, INT)>& Height)
	{
		UTexture* T = NewMaterial<UTexture>(Outer, Name);
		T->Format = TF_G16;
		T->Init(W, H);
		TArray<BYTE>& Bytes = T->Mips[0].DataArray;
		for (INT y = 0; y < H; y++)
			for (INT x = 0; x < W; x++)
			{
				const INT V = Height(x, y);
				Bytes[(x + y * W) * 2] = (BYTE)(V & 0xFF);
				Bytes[(x + y * W) * 2 + 1] = (BYTE)(V >> 8);
			}
		return T;
	}

	// A terrain set up as editing sets it up: sectors, frames, geometry.
	ATerrainInfo* MakeTerrain(UObject* Outer, UTexture* Map, const FVector& Scale, DWORD Flags = 0, const TCHAR* Name = nullptr)
	{
		ATerrainInfo* T =
			(ATerrainInfo*)UObject::ConstructObject(ATerrainInfo::GetClassObject(), Outer, Name ? FName(Name, FNAME_Add) : FName(), OF_Importable);
		T->HeightmapTexture = Map;
		T->TerrainScale = Scale;
		T->TerrainFlags = (INT)Flags;
		T->SectorQuads = 32;
		T->SetupSectors();
		T->CalcCoords();
		T->Update(0, 0, 0, 0, 0);
		return T;
	}

	void SetBit(TArray<DWORD>& Bits, INT Quad, bool On)
	{
		if (On)
			Bits[Quad / 32] |= 1u << (Quad & 31);
		else
			Bits[Quad / 32] &= ~(1u << (Quad & 31));
	}

	class TerrainTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
			Pkg = UObject::CreatePackage(nullptr, "TerrainTest");
		}
		void TearDown() override { StopPackageSystem(); }
		UObject* Pkg = nullptr;
	};

	const auto Flat = [](INT, INT) { return 32767; };
}

TEST_F(TerrainTest, SectorLayoutAndTriangleLists)
{
	ATerrainInfo* T = MakeTerrain(Pkg, Heightmap(Pkg, "Flat128", 128, 128, Flat), FVector(64.f, 64.f, 64.f));
	ASSERT_EQ(T->SectorCountX, 4);
	ASSERT_EQ(T->SectorCountY, 4);
	ASSERT_EQ(T->Sectors.Num, 16);
	EXPECT_EQ(T->QuadVisibleBits.Num, 128 * 128 / 32);
	EXPECT_EQ(T->QuadVisibleBits[0], 0xFFFFFFFFu);
	struct
	{
		INT Sector, QuadsX, QuadsY, Triangles;
	} const Rows[] = {{0, 32, 32, 2048}, {3, 31, 32, 1984}, {12, 32, 31, 1984}, {15, 31, 31, 1922}};
	for (const auto& R : Rows)
	{
		SCOPED_TRACE(R.Sector);
		UTerrainSector* S = T->Sectors[R.Sector];
		EXPECT_EQ(S->QuadsX, R.QuadsX);
		EXPECT_EQ(S->QuadsY, R.QuadsY);
		EXPECT_EQ(S->TriangleCount, R.Triangles);
		EXPECT_EQ(S->IndexCount, R.Triangles * 3);
		EXPECT_TRUE(S->Bounds.IsValid);
	}
	EXPECT_EQ(T->VertexStreams.Num, 1);
	EXPECT_EQ(T->VertexStreams[0]->Vertices.Num, 128 * 128);
	EXPECT_EQ(T->VertexStreams[0]->Revision, 2);
	EXPECT_EQ(T->VertexStreams[0]->Vertices[127 + 127 * 128].U, 127) << "128 / 128: a step of 1";
	EXPECT_EQ(T->PackHalfExtent.Z, 0.f);
	EXPECT_EQ(T->VertexStreams[0]->Vertices[500].Z, 0) << "a flat heightmap stores 0";

	// The two windings of quad (0, 0) of sector 0: unturned b, d, a / a, d, c;
	// turned a, b, c / c, b, d.
	UTerrainSector* S0 = T->Sectors[0];
	const INT a = 0, b = 128, c = 1, d = 129;
	const INT Unturned[6] = {b, d, a, a, d, c};
	for (INT k = 0; k < 6; k++)
		EXPECT_EQ(S0->Indices[k], Unturned[k]);
	SetBit(T->EdgeTurnBits, 0, true);
	S0->Build();
	const INT Turned[6] = {a, b, c, c, b, d};
	for (INT k = 0; k < 6; k++)
		EXPECT_EQ(S0->Indices[k], Turned[k]);

	// All holes: no indices.
	for (DWORD& W : T->QuadVisibleBits)
		W = 0;
	S0->Build();
	EXPECT_EQ(S0->IndexCount, 0);
	EXPECT_EQ(S0->MinIndex, 0);
	EXPECT_EQ(S0->MaxIndex, 0);
	EXPECT_EQ(S0->CombinationIndices.Num, 0) << "no layer 0 material: no render combination";
}

TEST_F(TerrainTest, ChecksHitWhereComputedByHand)
{
	// 64-unit quads; heights 32767 give world Z = 0 at the actor's place.
	ATerrainInfo* T = MakeTerrain(Pkg, Heightmap(Pkg, "FlatHits", 32, 32, Flat), FVector(64.f, 64.f, 256.f));
	FCheckResult Hit;
	ASSERT_EQ(T->LineCheck(Hit, FVector(100.f, 100.f, -50.f), FVector(100.f, 100.f, 50.f), FVector(0.f, 0.f, 0.f), 0, 0), 0);
	EXPECT_NEAR(Hit.Time, 0.495f, 1e-5f) << "s - 0.5 / |D|";
	EXPECT_NEAR(Hit.Location.Z, 0.5f, 1e-4f);
	EXPECT_NEAR(Hit.Normal.Z, 1.f, 1e-6f);
	EXPECT_EQ(Hit.Actor, T);

	// From below a plain terrain passes.
	FCheckResult Below;
	EXPECT_EQ(T->LineCheck(Below, FVector(100.f, 100.f, 50.f), FVector(100.f, 100.f, -50.f), FVector(0.f, 0.f, 0.f), 0, 0), 1);

	// Beyond the edge on one side: nothing, even with a wide extent.
	FCheckResult Out;
	EXPECT_EQ(T->LineCheck(Out, FVector(5000.f, 0.f, -50.f), FVector(5000.f, 0.f, 50.f), FVector(200.f, 200.f, 10.f), 0, 0), 1);

	// A hole passes.
	const INT QX = (INT)(100.f / 64.f + 16), QY = QX;
	SetBit(T->QuadVisibleBits, QX + QY * 32, false);
	FCheckResult Hole;
	EXPECT_EQ(T->LineCheck(Hole, FVector(100.f, 100.f, -50.f), FVector(100.f, 100.f, 50.f), FVector(0.f, 0.f, 0.f), 0, 0), 1);
	SetBit(T->QuadVisibleBits, QX + QY * 32, true);

	// The point check: a box resting on the surface reports extent.Z above it.
	FCheckResult Point;
	ASSERT_EQ(T->PointCheck(Point, FVector(100.f, 100.f, 10.f), FVector(20.f, 20.f, 20.f), 0), 0);
	EXPECT_NEAR(Point.Location.Z, 0.5f + 20.f, 1e-3f) << "the sweep's pulled-back hit raised by extent.Z";

	// No collision: nothing ever hits.
	T->TerrainFlags = TERRAIN_NoCollision;
	FCheckResult None;
	EXPECT_EQ(T->LineCheck(None, FVector(100.f, 100.f, -50.f), FVector(100.f, 100.f, 50.f), FVector(0.f, 0.f, 0.f), 0, 0), 1);

	// Inverted: from below hits with the normal down; a box is lowered.
	T->TerrainFlags = TERRAIN_Inverted;
	FCheckResult Inv;
	ASSERT_EQ(T->LineCheck(Inv, FVector(100.f, 100.f, 50.f), FVector(100.f, 100.f, -50.f), FVector(0.f, 0.f, 0.f), 0, 0), 0);
	EXPECT_NEAR(Inv.Normal.Z, -1.f, 1e-6f);
	EXPECT_NEAR(Inv.Time, 0.495f, 1e-5f);
	FCheckResult Above;
	EXPECT_EQ(T->LineCheck(Above, FVector(100.f, 100.f, -50.f), FVector(100.f, 100.f, 50.f), FVector(0.f, 0.f, 0.f), 0, 0), 1);
	FCheckResult InvBox;
	ASSERT_EQ(T->LineCheck(InvBox, FVector(100.f, 100.f, 50.f), FVector(100.f, 100.f, -50.f), FVector(10.f, 10.f, 10.f), 0, 0), 0);
	EXPECT_NEAR(InvBox.Location.Z, -10.f - 0.5f, 1e-3f) << "the plane is lowered by extent.Z";
}

TEST_F(TerrainTest, RampNormalAndEdgeTolerance)
{
	// A ramp rising 256 height units (64 world units at S.Z 64) per column.
	ATerrainInfo* T = MakeTerrain(Pkg, Heightmap(Pkg, "Ramp", 32, 32, [](INT x, INT) { return 16384 + x * 256; }), FVector(64.f, 64.f, 64.f));
	FCheckResult Hit;
	ASSERT_EQ(T->LineCheck(Hit, FVector(32.f, 32.f, -6000.f), FVector(32.f, 32.f, 6000.f), FVector(0.f, 0.f, 0.f), 0, 0), 0);
	const FLOAT R = 1.f / sqrtf(2.f);
	EXPECT_NEAR(Hit.Normal.X, -R, 1e-5f);
	EXPECT_NEAR(Hit.Normal.Z, R, 1e-5f);
	// Ground at x = 32: heightmap column 16.5, height 16384 + 16.5 * 256,
	// world Z = (that - 32767) / 4.
	const FLOAT Ground = (16384.f + 16.5f * 256.f - 32767.f) * 64.f / 256.f;
	EXPECT_NEAR(Hit.Location.Z, Ground + 0.5f, 1e-2f);

	// A swept box passing beside the one quad left (all others holes):
	// within extent.X of the edge plane (edge length 64, extent 32: half a
	// world unit) it hits.
	ATerrainInfo* F = MakeTerrain(Pkg, Heightmap(Pkg, "EdgeFlat", 32, 32, Flat), FVector(64.f, 64.f, 256.f));
	for (DWORD& W : F->QuadVisibleBits)
		W = 0;
	SetBit(F->QuadVisibleBits, 16 + 16 * 32, true);
	const auto Slanted = [&](FLOAT X, FCheckResult& Hit) {
		return F->LineCheck(Hit, FVector(X + 20.f, 32.f, -50.f), FVector(X - 20.f, 32.f, 50.f), FVector(32.f, 32.f, 0.f), 0, 0);
	};
	FCheckResult Near, Far;
	EXPECT_EQ(Slanted(64.4f, Near), 0);
	EXPECT_EQ(Slanted(64.6f, Far), 1);
}

TEST_F(TerrainTest, WalkFindsTheHitsOfEveryQuadTest)
{
	std::mt19937 Rng(54321);
	std::uniform_int_distribution<INT> HeightDist(20000, 45000);
	std::vector<INT> Heights(32 * 32);
	for (INT& H : Heights)
		H = HeightDist(Rng);
	ATerrainInfo* T = MakeTerrain(Pkg, Heightmap(Pkg, "Random", 32, 32, [&](INT x, INT y) { return Heights[x + y * 32]; }), FVector(64.f, 64.f, 128.f));
	for (INT q = 0; q < 31 * 31; q += 7)
		SetBit(T->EdgeTurnBits, q, true);
	for (INT q = 3; q < 31 * 31; q += 53)
		SetBit(T->QuadVisibleBits, q, false);
	std::uniform_real_distribution<FLOAT> Pos(-1200.f, 1200.f), Z(-1500.f, 1500.f), Ext(0.f, 40.f);
	INT Hits = 0;
	for (INT i = 0; i < 10000; i++)
	{
		const FVector Start(Pos(Rng), Pos(Rng), Z(Rng));
		const FVector End(Pos(Rng), Pos(Rng), Z(Rng));
		const bool Box = i & 1;
		const FLOAT E = Box ? Ext(Rng) : 0.f;
		const FVector Extent(E, E, E);
		FCheckResult Walk;
		const UBOOL WalkClear = T->LineCheck(Walk, End, Start, Extent, 0, 0);
		FCheckResult Every;
		Every.Actor = nullptr;
		bool EveryHit = false;
		// Every quad that can hold a hit: those whose square, grown by a
		// quad and the extent, meets the segment's box (64-unit quads,
		// the terrain centred on the origin).
		const FLOAT Margin = 64.f + E;
		const FLOAT MinX = std::min(Start.X, End.X) - Margin, MaxX = std::max(Start.X, End.X) + Margin;
		const FLOAT MinY = std::min(Start.Y, End.Y) - Margin, MaxY = std::max(Start.Y, End.Y) + Margin;
		for (INT y = 0; y < 31; y++)
			for (INT x = 0; x < 31; x++)
			{
				const FLOAT QX = (x - 16) * 64.f, QY = (y - 16) * 64.f;
				if (QX + 64.f < MinX || QX > MaxX || QY + 64.f < MinY || QY > MaxY)
					continue;
				EveryHit = T->LineCheckQuad(x, y, Every, End, Start, Extent, 0, 0) || EveryHit;
			}
		ASSERT_EQ(WalkClear == 0, EveryHit) << "segment " << i;
		if (EveryHit)
		{
			Hits++;
			ASSERT_NEAR(Walk.Time, Every.Time, 1e-5f) << "segment " << i;
			ASSERT_NEAR((Walk.Location - Every.Location).Size(), 0.f, 1e-2f) << "segment " << i;
		}
	}
	EXPECT_GT(Hits, 1000);
}

// Heights and layer alphas by format: 8-bit heightmaps in steps of 256,
// alphas through the palette (red), RGBA8's alpha byte, 8-bit bytes and
// KVO-P4 nibbles; a palette index past the colours and a short mip read 0.
TEST_F(TerrainTest, HeightsAndAlphasByFormat)
{
	ATerrainInfo* T = MakeTerrain(Pkg, Heightmap(Pkg, "Sampled", 32, 32, [](INT x, INT y) { return 1000 + x + 100 * y; }), FVector(64.f, 64.f, 64.f));
	EXPECT_EQ(T->GetHeight(3, 2), 1203);
	auto Bytes = [&](const TCHAR* Name, BYTE Format, INT W, INT H, const std::vector<BYTE>& Data) {
		UTexture* Tex = NewMaterial<UTexture>(Pkg, Name);
		Tex->Format = Format;
		Tex->Init(W, H);
		TArray<BYTE>& Mip = Tex->Mips[0].DataArray;
		Mip.Empty();
		for (BYTE B : Data)
			Mip.AddItem(B);
		return Tex;
	};
	UPalette* Palette = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Pkg, FName("Pal", FNAME_Add), 0);
	for (INT i = 0; i < 4; i++)
		Palette->Colors.AddItem(FColor((BYTE)(10 + i), 0, 0, 255));
	UTexture* P8 = Bytes("P8", TF_P8, 2, 2, {0, 3, 2, 9});
	P8->Palette = Palette;
	// KVO-P4 rows step the texture's width in bytes, two texels a byte.
	UTexture* P4 = Bytes("P4", TF_KvoP4, 4, 2, {0x21, 0x03, 0, 0, 0x10, 0x32, 0, 0});
	P4->Palette = Palette;
	UTexture* Rgba = Bytes("Rgba", TF_RGBA8, 2, 1, {1, 2, 3, 44, 5, 6, 7, 88});
	UTexture* L8 = Bytes("L8", TF_L8, 2, 2, {7, 8, 9});
	const struct
	{
		UTexture* Texture;
		INT X, Y, Alpha;
	} Rows[] = {{P8, 1, 0, 13}, {P8, 0, 1, 12}, {P8, 1, 1, 0}, {P4, 0, 0, 11}, {P4, 1, 0, 12}, {P4, 2, 0, 13}, {P4, 3, 1, 13},
		{Rgba, 1, 0, 88}, {L8, 0, 1, 9}, {L8, 1, 1, 0}};
	for (const auto& R : Rows)
	{
		SCOPED_TRACE(testing::Message() << R.Texture->GetName() << " " << R.X << "," << R.Y);
		EXPECT_EQ(T->GetLayerAlpha(R.X, R.Y, -2, R.Texture), R.Alpha);
	}
	// Heightmap coordinates are scaled to the texture's size.
	EXPECT_EQ(T->GetLayerAlpha(16, 0, 0, L8), 8);
	EXPECT_EQ(T->GetLayerAlpha(5, 5, 0, nullptr), 0) << "no layer texture";

	UTexture* L8Height = Bytes("L8Height", TF_L8, 32, 32, std::vector<BYTE>(32 * 32, 5));
	T->HeightmapTexture = L8Height;
	EXPECT_EQ(T->GetHeight(4, 4), 5 * 256);
	T->HeightmapTexture = Bytes("P4Height", TF_KvoP4, 32, 32, std::vector<BYTE>(16 * 32, 0x55));
	EXPECT_EQ(T->GetHeight(4, 4), 0) << "KVO-P4 heightmaps give no height";
}

TEST_F(TerrainTest, RefusesTerrainsThatDisagreeWithTheirHeightmap)
{
	UTexture* Map = Heightmap(Pkg, "Refused", 64, 64, Flat);
	ATerrainInfo* T = MakeTerrain(Pkg, Map, FVector(64.f, 64.f, 64.f));
	ASSERT_EQ(T->Sectors.Num, 4);
	T->Sectors.Remove(3);
	T->Update(0, 0, 0, 0, 0);
	EXPECT_TRUE(T->bRefused);
	FCheckResult Hit;
	EXPECT_EQ(T->LineCheck(Hit, FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 50.f), FVector(0.f, 0.f, 0.f), 0, 0), 1);
	ATerrainInfo* Wide = MakeTerrain(Pkg, Heightmap(Pkg, "TooWide", 512, 256, Flat), FVector(64.f, 64.f, 64.f));
	EXPECT_TRUE(Wide->bRefused) << "more vertices than 16-bit indices reach";
}

// Loading puts the actor at its heightmap's centre when it stands more
// than sqrt(5) away; editing drops the decorations and makes new sectors
// only when their number changes.
TEST_F(TerrainTest, PostLoadPlacesTheActorAndEditingRebuilds)
{
	ATerrainInfo* T = MakeTerrain(Pkg, Heightmap(Pkg, "Placed", 64, 64, Flat), FVector(16.f, 16.f, 64.f));
	const FVector Centre = T->Location;
	const struct
	{
		FVector Offset;
		bool Moved;
	} Cases[] = {{FVector(1.f, 1.f, 1.f), false}, {FVector(2.f, 1.f, 0.f), false}, {FVector(2.f, 1.f, 1.f), true}, {FVector(0.f, 0.f, 40.f), true}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Offset.SizeSquared());
		T->Location = Centre + C.Offset;
		T->PostLoad();
		EXPECT_EQ((T->Location - Centre).SizeSquared() == 0.f, C.Moved);
	}

	UTerrainSector* First = T->Sectors[0];
	new (T->DecoLayerData.AddNew()) TArray<FDecoSectorInfo>();
	T->TerrainScale = FVector(32.f, 32.f, 64.f);
	T->PostEditChange();
	EXPECT_EQ(T->DecoLayerData.Num, 0);
	ASSERT_EQ(T->Sectors.Num, 4);
	EXPECT_EQ(T->Sectors[0], First) << "the same number of sectors: kept";
	EXPECT_EQ(T->HeightmapToWorld.XAxis.X, 32.f);
	EXPECT_NEAR(T->Sectors[3]->Bounds.Max.X - T->Sectors[3]->Bounds.Min.X, 31.f * 32.f, 1e-3f) << "rebuilt at the new scale";

	T->HeightmapTexture = Heightmap(Pkg, "Bigger", 128, 64, Flat);
	T->PostEditChange();
	ASSERT_EQ(T->Sectors.Num, 8);
	EXPECT_NE(T->Sectors[0], First);
	EXPECT_FALSE(T->bRefused);
}

TEST_F(TerrainTest, StoredFormRoundTripsIntoAFreshProcess)
{
	UTexture* Map = Heightmap(Pkg, "Stored", 64, 64, [](INT x, INT y) { return 30000 + x * 10 + y; });
	ATerrainInfo* T = MakeTerrain(Pkg, Map, FVector(32.f, 32.f, 64.f), 0, "Land");
	TArray<FDecoSectorInfo>* Layer = new (T->DecoLayerData.AddNew()) TArray<FDecoSectorInfo>();
	FDecoSectorInfo* Info = new (Layer->AddNew()) FDecoSectorInfo();
	Info->Radius = 12.5f;
	Info->Location = FVector(1.f, 2.f, 3.f);
	Info->Object = Map;
	FDecoInfo* D = new (Info->DecoInfo.AddNew()) FDecoInfo();
	D->Values[2] = 77;
	D->Bytes[3] = 9;
	T->DecoLayerDataWord = 41;
	T->StoredColours.AddItem(FColor(1, 2, 3, 4));
	SetBit(T->QuadVisibleBits, 70, false);
	const std::string Bytes = SavePackageToFile(Pkg, "Terrain.upk");
	ASSERT_FALSE(Bytes.empty());

	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_terrain_child_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	WriteWholeFile(Dir / "Engine.u", EngineScriptPackageBytes());
	WriteWholeFile(Dir / "Terrain.upk", Bytes);
	WriteWholeFile(Dir / "expected.txt",
		std::to_string(T->HeightmapToWorld.Origin.X) + " " + std::to_string(T->WorldToHeightmap.XAxis.X) + " " + std::to_string(T->PackCentre.Z));
	const int Status = RunThisTestProgram("TerrainTest.LoadsTheTerrainItIsGiven", Dir.string(), {std::string(TerrainChildSetting) + "=" + Dir.string()});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// A package written before version 138 holds no decoration data: the
// file of version 138 read as 137 takes the decoration count byte for the
// colours' count and leaves the word as it was.
TEST_F(TerrainTest, AVersion137PackageReadsNoDecorationData)
{
	UTexture* Map = Heightmap(Pkg, "Old", 32, 32, Flat);
	ATerrainInfo* T = MakeTerrain(Pkg, Map, FVector(32.f, 32.f, 64.f), 0, "OldLand");
	T->DecoLayerDataWord = 0x05050505;
	T->StoredColours.AddItem(FColor(9, 9, 9, 9));
	std::string Bytes = SavePackageToFile(Pkg, "Old.upk");
	ASSERT_GT(Bytes.size(), 8u);
	ASSERT_EQ((BYTE)Bytes[4], 138);
	for (const BYTE Version : {138, 137})
	{
		SCOPED_TRACE((INT)Version);
		Bytes[4] = (char)Version;
		StopPackageSystem();
		UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), "Old.upk", Bytes);
		ASSERT_NE(Loaded, nullptr);
		ATerrainInfo* L = FindObject<ATerrainInfo>(Loaded, "OldLand");
		ASSERT_NE(L, nullptr);
		EXPECT_EQ(L->DecoLayerDataWord, Version == 138 ? 0x05050505 : 0);
		EXPECT_EQ(L->StoredColours.Num, Version == 138 ? 1 : 0);
		EXPECT_EQ(L->HeightmapWidth, 32);
	}
}

// The fresh process's half of the test above: the stored fields come back,
// the transient ones are rebuilt by the load.
TEST_F(TerrainTest, LoadsTheTerrainItIsGiven)
{
	const char* Dir = getenv(TerrainChildSetting);
	if (!Dir)
		GTEST_SKIP() << "run by StoredFormRoundTripsIntoAFreshProcess in a fresh process";
	const std::filesystem::path Folder = Dir;
	UObject* Loaded = LoadMapPackage(ReadWholeFile(Folder / "Engine.u"), "Terrain.upk", ReadWholeFile(Folder / "Terrain.upk"));
	ASSERT_NE(Loaded, nullptr);
	ATerrainInfo* L = FindObject<ATerrainInfo>(Loaded, "Land");
	ASSERT_NE(L, nullptr);
	EXPECT_EQ(L->HeightmapWidth, 64);
	EXPECT_EQ(L->SectorCountX, 2);
	ASSERT_EQ(L->Sectors.Num, 4);
	EXPECT_EQ(L->Sectors[3]->OffsetX, 32);
	EXPECT_EQ(L->Sectors[3]->QuadsY, 31);
	EXPECT_TRUE(L->Sectors[3]->Bounds.IsValid);
	const std::string Frames =
		std::to_string(L->HeightmapToWorld.Origin.X) + " " + std::to_string(L->WorldToHeightmap.XAxis.X) + " " + std::to_string(L->PackCentre.Z);
	EXPECT_EQ(Frames, ReadWholeFile(Folder / "expected.txt")) << "both frames stored, the pack centre rebuilt";
	ASSERT_EQ(L->DecoLayerData.Num, 1);
	ASSERT_EQ(L->DecoLayerData[0].Num, 1);
	EXPECT_EQ(L->DecoLayerData[0][0].Radius, 12.5f);
	EXPECT_EQ(L->DecoLayerData[0][0].Location.Y, 2.f);
	EXPECT_NE(L->DecoLayerData[0][0].Object, nullptr);
	ASSERT_EQ(L->DecoLayerData[0][0].DecoInfo.Num, 1);
	EXPECT_EQ(L->DecoLayerData[0][0].DecoInfo[0].Values[2], 77);
	EXPECT_EQ(L->DecoLayerData[0][0].DecoInfo[0].Bytes[3], 9);
	EXPECT_EQ(L->DecoLayerDataWord, 41);
	ASSERT_EQ(L->StoredColours.Num, 1);
	EXPECT_EQ(L->StoredColours[0], FColor(1, 2, 3, 4)) << "bytes in memory order";
	EXPECT_FALSE(L->QuadBit(L->QuadVisibleBits, 70)) << "the quad bits are the script's";
	// Rebuilt by the load: the built bit, the vertex stream and the sectors'
	// triangle lists (one hole in sector 0).
	EXPECT_TRUE(L->UpdateFlags & TERRAIN_Built);
	ASSERT_EQ(L->VertexStreams.Num, 1);
	EXPECT_EQ(L->VertexStreams[0]->Vertices.Num, 64 * 64);
	EXPECT_EQ(L->Sectors[0]->TriangleCount, 2048 - 2);
	ASSERT_EQ(L->DominantLayers.Num, 64 * 64);
	EXPECT_EQ(L->DominantLayers[100], 0) << "without layers every quad takes layer 0";
}

namespace
{
	// The cache's side of a terrain's load: the stream it is handed, and
	// recorded lists that only note where they would be.
	struct FStreamOnlyCache : public FCachedDisplayLists
	{
		FArchive* Reader = nullptr;
		FArchive* Writer = nullptr;
		INT Layers = 0;
		FArchive* GetStreamReader() override { return Reader; }
		FArchive* GetStreamWriter() override { return Writer; }
		void RecordTerrainSectorLayer(AActor* Actor, INT Sector, INT Layer) override
		{
			ATerrainInfo* T = (ATerrainInfo*)Actor;
			UTerrainSector* S = T->Sectors[Sector];
			if (!S->CacheRecord)
				S->CacheRecord = new (EC_EngineNew) FTerrainSectorCacheRecord();
			S->CacheRecord->LayerLists[Layer] = 0x1000 + (DWORD)Sector * 0x40 + (DWORD)Layer * 4;
			T->RecordedLayerIndex = Layer;
			T->LayerVertexArrays[Layer] = 0x04100000u + (DWORD)Layer * 0x10000;
			Layers = std::max(Layers, Layer + 1);
		}
		void RecordTerrainSectorPasses(AActor* Actor, INT Sector) override { ((ATerrainInfo*)Actor)->Sectors[Sector]->CacheRecord->PassList = 0x8000 + (DWORD)Sector * 4; }
		void RecordTerrainSectorTablePasses(AActor* Actor, INT Sector) override
		{
			((ATerrainInfo*)Actor)->Sectors[Sector]->CacheRecord->TablePassList = 0x9000 + (DWORD)Sector * 4;
		}
	};

	// What a replay must give back.
	std::vector<DWORD> ReplayedValues(ATerrainInfo* T)
	{
		std::vector<DWORD> Out;
		for (INT i = 0; i < T->DominantLayers.Num; i++)
			Out.push_back(T->DominantLayers[i]);
		for (const FVector* V : {&T->PackCentre, &T->PackHalfExtent})
			for (FLOAT F : {V->X, V->Y, V->Z})
			{
				DWORD Bits;
				memcpy(&Bits, &F, 4);
				Out.push_back(Bits);
			}
		for (INT s = 0; s < T->Sectors.Num; s++)
		{
			const FTerrainSectorCacheRecord* R = T->Sectors[s]->CacheRecord;
			const DWORD* Words = R ? &R->LayerLists[0] : nullptr;
			for (INT w = 0; w < TERRAIN_STREAM_RECORD_WORDS; w++)
				Out.push_back(Words ? Words[w] : 0xDEAD);
		}
		Out.push_back((DWORD)T->RecordedLayerIndex);
		for (DWORD A : T->LayerVertexArrays)
			Out.push_back(A);
		return Out;
	}
}

// A recording load writes the derived values into the cache's stream in
// order and a replaying load reads the same values back without building
// the geometry; a damaged stream leaves the terrain undrawn.
TEST_F(TerrainTest, ARecordingLoadsValuesComeBackInAReplayingLoad)
{
	UTexture* Map = Heightmap(Pkg, "Replayed", 64, 64, [](INT x, INT y) { return 30000 + x * 30 + y * 7; });
	UTexture* Skin = BuildP8Texture(
		Pkg, "Skin", 16, 16, [](INT x, INT) { return (BYTE)x; }, [](INT i) { return 0xFF000000u | (DWORD)i; });
	UTexture* Base = BuildByteTexture(Pkg, "BaseAlpha", TF_AL8, 64, 64, [](INT, INT) { return (BYTE)255; });
	UTexture* Upper = BuildByteTexture(Pkg, "UpperAlpha", TF_AL8, 64, 64, [](INT x, INT) { return (BYTE)(x < 20 ? 0 : 255); });
	ATerrainInfo* T = MakeTerrain(Pkg, Map, FVector(32.f, 32.f, 64.f), 0, "Land");
	T->Layers[0].Material = Skin;
	T->Layers[0].AlphaTexture = Base;
	T->Layers[1].Material = Skin;
	T->Layers[1].AlphaTexture = Upper;
	const std::string Bytes = SavePackageToFile(Pkg, "Land.upk");
	ASSERT_FALSE(Bytes.empty());
	StopPackageSystem();

	FStreamOnlyCache Cache;
	SetCachedDisplayLists(&Cache);
	std::vector<BYTE> Stream;
	std::vector<DWORD> Recorded;
	{
		TArray<BYTE> Written;
		FBufferWriter Writer(Written);
		Cache.Writer = &Writer;
		LinearLoadRecord = 1;
		UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), "Land.upk", Bytes);
		LinearLoadRecord = 0;
		Cache.Writer = nullptr;
		ASSERT_NE(Loaded, nullptr);
		ATerrainInfo* L = FindObject<ATerrainInfo>(Loaded, "Land");
		ASSERT_NE(L, nullptr);
		EXPECT_EQ(Cache.Layers, 2);
		EXPECT_EQ(L->DominantLayers[5 + 3 * 64], 0);
		EXPECT_EQ(L->DominantLayers[40 + 3 * 64], 1);
		EXPECT_EQ(L->DominantLayers[19 + 3 * 64], 0) << "the quad across the edge: two corners each, the lower layer wins the tie";
		Recorded = ReplayedValues(L);
		Stream.assign(Written.GetData(), Written.GetData() + Written.Num);
		StopPackageSystem();
	}
	// Count, dominant bytes, six floats, six words per sector, the layer
	// index and four vertex-array words.
	EXPECT_EQ(Stream.size(), 2u + 64 * 64 + 6 * 4 + 4 * 6 * 4 + 4 + 4 * 4);

	for (const bool Damaged : {false, true})
	{
		SCOPED_TRACE(Damaged);
		std::vector<BYTE> Bytes2 = Stream;
		if (Damaged)
			Bytes2[Bytes2.size() - 13] = 0x7F; // the first vertex array's top byte: outside graphics memory
		FBufferReader Reader(Bytes2.data(), (INT)Bytes2.size());
		Cache.Reader = &Reader;
		LinearLoadReplay = 1;
		UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), "Land.upk", Bytes);
		LinearLoadReplay = 0;
		Cache.Reader = nullptr;
		ASSERT_NE(Loaded, nullptr);
		ATerrainInfo* L = FindObject<ATerrainInfo>(Loaded, "Land");
		ASSERT_NE(L, nullptr);
		EXPECT_EQ(L->bRefused != 0, Damaged);
		if (!Damaged)
		{
			EXPECT_EQ(ReplayedValues(L), Recorded);
			EXPECT_TRUE(L->UpdateFlags & TERRAIN_Built);
			EXPECT_EQ(L->VertexStreams.Num, 0) << "the geometry is the cache's";
			EXPECT_EQ(L->Sectors[0]->IndexCount, 0);
			EXPECT_TRUE(L->Sectors[0]->Bounds.IsValid) << "the stored bounds";
		}
		EXPECT_EQ(Reader.Tell(), (INT)Bytes2.size());
		StopPackageSystem();
	}
	SetCachedDisplayLists(nullptr);
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
}
