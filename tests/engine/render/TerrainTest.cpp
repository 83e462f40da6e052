// Terrain: the sector layout and triangle lists, the line and point checks
// against hand-computed hits and against a test of every quad on seeded
// random terrains, and the stored form through the package saver.
#include "core/base/CoreGlobals.h"
#include "engine/level/TerrainCollision.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <random>

namespace
{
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
		for (INT y = 0; y < 31; y++)
			for (INT x = 0; x < 31; x++)
				EveryHit = T->LineCheckQuad(x, y, Every, End, Start, Extent, 0, 0) || EveryHit;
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

TEST_F(TerrainTest, StoredFormRoundTrips)
{
	UTexture* Map = Heightmap(Pkg, "Stored", 64, 64, [](INT x, INT y) { return 30000 + x * 10 + y; });
	ATerrainInfo* T = MakeTerrain(Pkg, Map, FVector(32.f, 32.f, 64.f), 0, "Land");
	TArray<FDecoSectorInfo>* Layer = new (T->DecoLayerData.AddNew()) TArray<FDecoSectorInfo>();
	FDecoSectorInfo* Info = new (Layer->AddNew()) FDecoSectorInfo();
	Info->Radius = 12.5f;
	Info->Location = FVector(1.f, 2.f, 3.f);
	FDecoInfo* D = new (Info->DecoInfo.AddNew()) FDecoInfo();
	D->Values[2] = 77;
	D->Bytes[3] = 9;
	T->DecoLayerDataWord = 41;
	T->StoredColours.AddItem(FColor(1, 2, 3, 4));
	const std::string Bytes = SavePackageToFile(Pkg, "Terrain.upk");
	ASSERT_FALSE(Bytes.empty());

	PackageFiles().SetFile("TerrainBack.upk", Bytes);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "TerrainBack.upk", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	ATerrainInfo* L = FindObject<ATerrainInfo>(Loaded, "Land");
	ASSERT_NE(L, nullptr);
	EXPECT_EQ(L->HeightmapWidth, 64);
	EXPECT_EQ(L->SectorCountX, 2);
	ASSERT_EQ(L->Sectors.Num, 4);
	EXPECT_EQ(L->Sectors[3]->OffsetX, 32);
	EXPECT_EQ(L->Sectors[3]->QuadsY, 31);
	EXPECT_EQ(L->HeightmapToWorld.Origin.X, T->HeightmapToWorld.Origin.X);
	EXPECT_EQ(L->WorldToHeightmap.XAxis.X, T->WorldToHeightmap.XAxis.X);
	ASSERT_EQ(L->DecoLayerData.Num, 1);
	ASSERT_EQ(L->DecoLayerData[0].Num, 1);
	EXPECT_EQ(L->DecoLayerData[0][0].Radius, 12.5f);
	ASSERT_EQ(L->DecoLayerData[0][0].DecoInfo.Num, 1);
	EXPECT_EQ(L->DecoLayerData[0][0].DecoInfo[0].Values[2], 77);
	EXPECT_EQ(L->DecoLayerData[0][0].DecoInfo[0].Bytes[3], 9);
	EXPECT_EQ(L->DecoLayerDataWord, 41);
	ASSERT_EQ(L->StoredColours.Num, 1);
	EXPECT_EQ(L->StoredColours[0], FColor(1, 2, 3, 4));
}
