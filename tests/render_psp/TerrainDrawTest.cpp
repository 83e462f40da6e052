// Terrain drawn after its load recorded it into the display-list cache:
// through the recording render interface (the colour, the zone filter, the
// near patch under the viewer and where a narrow camera looks, the
// tactical textures, layer arrays the cache does not hold), and through the
// console render device, whose frame lists call the sectors' pass lists
// and carry the colour map's texture matrix, and whose frames are compared
// pixel for pixel with pictures under tests/render_psp/golden
// (QOR_GOLDEN_UPDATE=1 writes them afresh).
#include "devkit/level/MissionMap.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "devkit/render/TerrainBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "core/math/MathGlobals.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/render/SceneNode.h"
#include "engine/render/Terrain.h"
#include "engine/render/ZoneFilter.h"
#include "platform/Display.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cmath>
#include <functional>

namespace
{
	class FTacticalClient : public FClientLink
	{
	public:
		bool Tactical = false;
		INT GetViewportTacticalView(UObject* Viewport) override
		{
			(void)Viewport;
			return Tactical ? 1 : 0;
		}
	};

	// One convex volume: the camera's own frustum, as the level draw
	// hands a zone's filter to the terrain.
	struct FCameraFilter
	{
		FConvexVolume Volume;
		FZoneFilterVolume Entry;
		FZoneFilter Filter;
		explicit FCameraFilter(FCameraSceneNode& Node)
		{
			Node.BuildViewFrustum(Volume);
			Entry.Volume = &Volume;
			Filter.Add(&Entry);
		}
	};

	class TerrainDrawTest : public PSPDrawTest
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;
		ATerrainInfo* Terrain = nullptr;
		UTexture* Grass = nullptr;
		UTexture* Rock = nullptr;
		FTacticalClient Client;
		DWORD Target = 0;

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
			SetClientLink(&Client);
		}
		void TearDown() override
		{
			SetClientLink(nullptr);
			TacticalTerrainTextures[0] = TacticalTerrainTextures[1] = nullptr;
			ForgetDisplayListCache();
			EngineDelete(Cache);
			PSPDrawTest::TearDown();
		}

		// A 64 x 64 terrain of gentle hills (2 x 2 sectors, 64 units a
		// quad) with grass below and rock on its eastern half, loaded as
		// the level loads it: its load records it into the cache, which
		// start-up then relocates.
		void LoadTerrain(const std::function<void(ATerrainInfo*)>& Before = nullptr)
		{
			ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Pkg, FName("MyLevel", FNAME_Add), 0);
			auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Pkg, FName("Info", FNAME_Add), 0);
			UTexture* Height = BuildG16Heightmap(Pkg, "Hills", 64, 64, [](INT x, INT y) {
				return 32767 + (INT)(900.f * std::sin((FLOAT)x / 7.f) * std::cos((FLOAT)y / 9.f));
			});
			Grass = BuildP8Texture(
				Pkg, "Grass", 16, 16, [](INT x, INT y) { return (BYTE)(((x / 4) ^ (y / 4)) & 1); },
				[](INT i) { return i ? 0xFF30A030u : 0xFF207020u; });
			Rock = BuildP8Texture(
				Pkg, "Rock", 16, 16, [](INT x, INT y) { return (BYTE)((x / 4 + y / 4) % 3); },
				[](INT i) { return 0xFF000000u | (DWORD)(0x606060 + 0x202020 * i); });
			const FTerrainLayerSpec Layers[2] = {
				{Grass, BuildByteTexture(Pkg, "GrassAlpha", TF_AL8, 64, 64, [](INT, INT) { return (BYTE)255; }), 8.f, 8.f},
				{Rock, BuildByteTexture(Pkg, "RockAlpha", TF_AL8, 64, 64, [](INT x, INT) { return (BYTE)(x < 28 ? 0 : (x > 36 ? 255 : (x - 28) * 31)); }),
					4.f, 4.f},
			};
			Terrain = PlaceTerrain(Pkg, Level, Info, "Terrain", FVector(0.f, 0.f, 0.f), FVector(64.f, 64.f, 64.f), Height, Layers, 2);
			if (Before)
				Before(Terrain);
			Terrain->PostLoad();
			Cache->RelocateAll();
			ASSERT_EQ(Terrain->RecordedLayerIndex, 1);
		}

		// A camera standing Above units over vertex (X, Y).
		FCameraSceneNode CameraAt(FLOAT X, FLOAT Y, FLOAT Above, const FRotator& Rotation, FLOAT Fov = 90.f)
		{
			const FVector Ground = FVector(X, Y, 32767.f).TransformPointBy(Terrain->HeightmapToWorld);
			FCameraSceneNode Node(nullptr, nullptr, nullptr, Ground + FVector(0.f, 0.f, Above), Rotation, Fov, 10.f, 20000.f);
			Node.Viewport = Pkg;
			return Node;
		}

		// One Render through a recording interface.
		FRecordingRenderInterface Record(FCameraSceneNode& Node)
		{
			FCameraFilter View(Node);
			FRecordingRenderInterface Seen;
			Seen.ListBase = Cache->ListStart;
			Terrain->Render(&Node, &Seen, &View.Filter);
			return Seen;
		}

		void DrawFrame(FCameraSceneNode& Node, const std::function<void()>& Before = nullptr)
		{
			Target = DrawViewFrame(Node, 0xFF705030, [&] {
				if (Before)
					Before();
				FCameraFilter View(Node);
				Terrain->Render(&Node, RI, &View.Filter);
			});
		}

		// The calls to recorded list Offset among the words.
		INT CallsTo(const FSeenList& List, DWORD Offset) const
		{
			const DWORD Address = Cache->ListStart + Offset;
			INT Count = 0;
			for (size_t i = 0; i + 1 < List.Words.size(); i++)
				if (GeWordCommand(List.Words[i]) == GE_CMD_BASE && GeWordCommand(List.Words[i + 1]) == GE_CMD_CALL &&
					GeAddressFromBase(GeWordArgument(List.Words[i]), GeWordArgument(List.Words[i + 1])) == (Address & 0x0FFFFFFF))
					Count++;
			return Count;
		}
	};

	const FRotator LookingDown(-3000, 8192, 0);
} // namespace

// Each colour float x 0.5 x 255, rounded down and clamped, as the bytes R,
// G, B and A.
TEST_F(TerrainDrawTest, TerrainColourBecomesTheAmbientBytes)
{
	LoadTerrain();
	Terrain->TerrainColour = FPlane(1.f, -1.f, 0.2f, 1.f);
	FCameraSceneNode Node = CameraAt(20.f, 20.f, 300.f, LookingDown);
	FRecordingRenderInterface Seen = Record(Node);
	ASSERT_EQ(Seen.AmbientColours.size(), 1u);
	BYTE Bytes[4];
	memcpy(Bytes, &Seen.AmbientColours[0], 4);
	EXPECT_EQ(Bytes[0], 127);
	EXPECT_EQ(Bytes[1], 0);
	EXPECT_EQ(Bytes[2], 25);
	EXPECT_EQ(Bytes[3], 127);
	EXPECT_EQ(Seen.Pushes, 1);
	EXPECT_EQ(Seen.Pops, 1);
}

// The patch under the viewer: 3 x 3 quads (4 x 4 clip vertices) per
// layer, with the detail pass on layer 0's; a viewer standing still reuses
// it, one that moves to another quad gets it rebuilt.
TEST_F(TerrainDrawTest, StillViewerReusesTheNearPatch)
{
	UTexture* Detail = BuildP8Texture(
		Pkg, "Detail", 8, 8, [](INT x, INT) { return (BYTE)(x & 1); }, [](INT i) { return i ? 0xFFFFFFFFu : 0xFF808080u; });
	LoadTerrain([&](ATerrainInfo* T) { T->DetailMaterials.AddItem(Detail); });
	FCameraSceneNode Node = CameraAt(20.5f, 20.5f, 300.f, LookingDown);
	FRecordingRenderInterface First = Record(Node);
	ASSERT_EQ(First.ClippedDraws.size(), 3u) << "two layers and the detail pass";
	const UMaterial* Want[3] = {Grass, Rock, Detail};
	for (size_t k = 0; k < 3; k++)
	{
		SCOPED_TRACE(k);
		const FRecordedClippedDraw& D = First.ClippedDraws[k];
		EXPECT_EQ(D.Material, Want[k]);
		EXPECT_EQ(D.VertexType, 0x19Fu);
		EXPECT_EQ(D.PlaneCount, 4);
		EXPECT_EQ(D.Planes.size(), 4u);
		EXPECT_EQ(D.Indices.size(), 54u);
		EXPECT_EQ(D.VertexCount(), 16u);
	}
	// Vertex 5 of the patch is heightmap vertex (20, 20): its recorded
	// position and colour, the rock layer's alpha at x 20 being 0.
	FLOAT U, X;
	BYTE Colour[4];
	memcpy(&U, &First.ClippedDraws[1].Vertices[5 * 24], 4);
	memcpy(Colour, &First.ClippedDraws[1].Vertices[5 * 24 + 8], 4);
	memcpy(&X, &First.ClippedDraws[1].Vertices[5 * 24 + 12], 4);
	EXPECT_FLOAT_EQ(U, 40.f / 128.f) << "two texels a quad";
	EXPECT_EQ(Colour[3], 0) << "the rock's alpha";
	EXPECT_EQ(Colour[0], 119) << "red 0.0: 0x7 in the recorded nibble";
	const FVector World = FVector(20.f, 20.f, 32767.f).TransformPointBy(Terrain->HeightmapToWorld);
	EXPECT_NEAR(X * Terrain->PackHalfExtent.X + Terrain->PackCentre.X, World.X, 1.f);

	// Marked, the patch shows through a second frame of the still viewer.
	ASSERT_NE(Terrain->NearPatch, nullptr);
	const FLOAT Mark = 99.f;
	memcpy(Terrain->NearPatch->LayerVertices[0], &Mark, 4);
	FRecordingRenderInterface Second = Record(Node);
	ASSERT_EQ(Second.ClippedDraws.size(), 3u);
	memcpy(&U, Second.ClippedDraws[0].Vertices.data(), 4);
	EXPECT_EQ(U, Mark) << "reused";

	FCameraSceneNode Moved = CameraAt(21.5f, 20.5f, 300.f, LookingDown);
	FRecordingRenderInterface Third = Record(Moved);
	ASSERT_EQ(Third.ClippedDraws.size(), 3u);
	memcpy(&U, Third.ClippedDraws[0].Vertices.data(), 4);
	EXPECT_FLOAT_EQ(U, 40.f / 128.f) << "rebuilt from vertex (20, 19)";
}

// Where the patch lies: clamped at the heightmap's corner, aimed by a
// narrow camera at the terrain it looks at 1500 units away, kept under
// the viewer when a narrow camera looks at nothing within 2000 units, and
// gone for a viewer beyond the heightmap.
TEST_F(TerrainDrawTest, WhereTheNearPatchLies)
{
	LoadTerrain();
	// From vertex (10, 30), 500 units up, looking along +X down at the
	// ground more than 1000 units ahead (where a hill rises).
	const FRotator Down(-(INT)(std::atan2(500.f, 1414.f) * 32768.f / ROTATOR_PI), 0, 0);
	FCameraSceneNode Scope = CameraAt(10.5f, 30.5f, 500.f, Down, 5.f);
	FCheckResult Hit(1.f);
	ASSERT_EQ(Terrain->LineCheck(Hit, Scope.ViewOrigin + (GlobalMath.UnitCoords / Down).XAxis * 2000.f, Scope.ViewOrigin,
				  FVector(0.f, 0.f, 0.f), 0, 0),
		0);
	EXPECT_GT((Hit.Location - Scope.ViewOrigin).Size(), 1000.f);
	const FVector Aim = Hit.Location.TransformPointBy(Terrain->WorldToHeightmap);
	ASSERT_GT(Aim.X, 20.f);
	struct
	{
		const char* What;
		FLOAT X, Y, Above;
		FRotator Rotation;
		FLOAT Fov;
		INT X0, Y0, X1, Y1; // -1: no patch
	} const Rows[] = {
		{"corner", 0.2f, 0.3f, 300.f, LookingDown, 90.f, 0, 0, 2, 2},
		{"far corner", 63.5f, 63.5f, 300.f, LookingDown, 90.f, 62, 62, 63, 63},
		{"wide camera", 10.5f, 30.5f, 500.f, Down, 90.f, 9, 29, 12, 32},
		{"narrow camera", 10.5f, 30.5f, 500.f, Down, 5.f, (INT)(Aim.X - 1.f), (INT)(Aim.Y - 1.f), (INT)(Aim.X + 2.f), (INT)(Aim.Y + 2.f)},
		{"narrow at the sky", 10.5f, 30.5f, 500.f, FRotator(8000, 0, 0), 5.f, 9, 29, 12, 32},
		{"off the heightmap", -20.f, 30.f, 300.f, LookingDown, 90.f, -1, -1, -1, -1},
	};
	for (const auto& R : Rows)
	{
		SCOPED_TRACE(R.What);
		FCameraSceneNode Node = CameraAt(R.X, R.Y, R.Above, R.Rotation, R.Fov);
		Terrain->BuildNearPatch(&Node);
		ASSERT_NE(Terrain->NearPatch, nullptr);
		const FTerrainNearPatch& P = *Terrain->NearPatch;
		if (R.X0 < 0)
		{
			EXPECT_EQ(P.Key, -1);
			continue;
		}
		EXPECT_EQ(P.Key, R.X0 | R.Y0 << 8 | R.X1 << 16 | R.Y1 << 24);
		EXPECT_EQ(P.IndexCount, (R.X1 - R.X0) * (R.Y1 - R.Y0) * 6);
	}

	// The corner's 2 x 2 quads as they are drawn.
	FCameraSceneNode Corner = CameraAt(0.2f, 0.3f, 300.f, LookingDown);
	FRecordingRenderInterface Seen = Record(Corner);
	ASSERT_FALSE(Seen.ClippedDraws.empty());
	EXPECT_EQ(Seen.ClippedDraws[0].Indices.size(), 24u);
	EXPECT_EQ(Seen.ClippedDraws[0].VertexCount(), 9u);
}

// A filter that lets no sector through: the state pushed and popped,
// nothing drawn.
TEST_F(TerrainDrawTest, NoVisibleSectorDrawsNothing)
{
	LoadTerrain();
	FCameraSceneNode Node = CameraAt(20.f, 20.f, 300.f, LookingDown);
	FZoneFilter Empty;
	FRecordingRenderInterface Seen;
	Terrain->Render(&Node, &Seen, &Empty);
	EXPECT_EQ(Seen.Pushes, 1);
	EXPECT_EQ(Seen.Pops, 1);
	EXPECT_TRUE(Seen.Materials.empty());
	EXPECT_TRUE(Seen.ClippedDraws.empty());
}

// In the tactical view each layer of the near patch takes the street or
// grass texture its tactical index names (none past the two).
TEST_F(TerrainDrawTest, TacticalViewDrawsTheTacticalTextures)
{
	UTexture* Street = BuildP8Texture(
		Pkg, "Street", 8, 8, [](INT, INT) { return (BYTE)0; }, [](INT) { return 0xFF404040u; });
	UTexture* Field = BuildP8Texture(
		Pkg, "Field", 8, 8, [](INT, INT) { return (BYTE)0; }, [](INT) { return 0xFF40C040u; });
	TacticalTerrainTextures[0] = Street;
	TacticalTerrainTextures[1] = Field;
	LoadTerrain([](ATerrainInfo* T) {
		T->Layers[0].TacticalTextureIndex = 1;
		T->Layers[1].TacticalTextureIndex = 0;
	});
	FCameraSceneNode Node = CameraAt(20.5f, 20.5f, 300.f, LookingDown);
	Client.Tactical = true;
	FRecordingRenderInterface Seen = Record(Node);
	ASSERT_EQ(Seen.ClippedDraws.size(), 2u);
	EXPECT_EQ(Seen.ClippedDraws[0].Material, Field);
	EXPECT_EQ(Seen.ClippedDraws[1].Material, Street);

	Terrain->Layers[1].TacticalTextureIndex = 7;
	Seen = Record(Node);
	ASSERT_EQ(Seen.ClippedDraws.size(), 1u) << "an index past the table has no texture";
	EXPECT_EQ(Seen.ClippedDraws[0].Material, Field);
}

// A layer array the cache does not hold where the stream says (outside
// its graphics-memory window and arenas, or reaching past the window's
// end) is never read: the patch is not drawn.
TEST_F(TerrainDrawTest, LayerArraysOutsideTheCacheAreNotRead)
{
	LoadTerrain();
	FCameraSceneNode Node = CameraAt(20.5f, 20.5f, 300.f, LookingDown);
	const DWORD Kept = Terrain->LayerVertexArrays[1];
	for (const DWORD Address : {(DWORD)EDRAM_BASE + 0x1000u, (DWORD)EDRAM_BASE + 0x1DFF00u - 100u, 0x12345678u})
	{
		SCOPED_TRACE(Address);
		Terrain->LayerVertexArrays[1] = Address;
		Terrain->FreeNearPatch();
		FRecordingRenderInterface Seen = Record(Node);
		EXPECT_TRUE(Seen.ClippedDraws.empty());
		ASSERT_NE(Terrain->NearPatch, nullptr);
		EXPECT_EQ(Terrain->NearPatch->Key, -1);
	}
	Terrain->LayerVertexArrays[1] = Kept;
	EXPECT_EQ(Record(Node).ClippedDraws.size(), 2u);
}

// Through the console device: one call of a pass list per sector the
// camera sees, and with a colour map the texture matrix that spreads it
// over twice the fog's end around the viewer, then layer 0 once more.
TEST_F(TerrainDrawTest, FrameListCallsTheVisibleSectorsPasses)
{
	UTexture* Tint = BuildP8Texture(
		Pkg, "Tint", 8, 8, [](INT x, INT) { return (BYTE)x; }, [](INT i) { return 0xFF000000u | (DWORD)(i * 0x101010); });
	LoadTerrain([&](ATerrainInfo* T) { T->ColourMap = Tint; });
	// Over vertex (8, 8) looking south-west and off the terrain: only
	// sector 0 is in view.
	FCameraSceneNode Node = CameraAt(8.f, 8.f, 200.f, FRotator(-1500, 40960, 0));
	Lock();
	Take();
	RI->SetDistanceFog(1, 0xFF808080, 100.f, 1000.f);
	FCameraFilter View(Node);
	Terrain->Render(&Node, RI, &View.Filter);
	const FSeenList List = Take();
	Unlock();
	for (INT s = 0; s < 4; s++)
	{
		SCOPED_TRACE(s);
		const FTerrainSectorCacheRecord* R = Terrain->Sectors[s]->CacheRecord;
		ASSERT_NE(R, nullptr);
		EXPECT_EQ(CallsTo(List, R->PassList), s == 0 ? 1 : 0);
		EXPECT_EQ(CallsTo(List, R->LayerLists[0]), s == 0 ? 1 : 0);
		EXPECT_EQ(CallsTo(List, R->TablePassList), 0);
	}
	// The near patch under the viewer crosses the band's lower plane: its
	// cut triangles are drawn as fans of clip vertices, per layer.
	size_t Fans = 0;
	for (const FSeenDraw& D : List.Draws)
		Fans += D.VertexType == 0x19F && D.Primitive() == 5 ? 1 : 0;
	EXPECT_GT(Fans, 0u);
	const int At = List.Find(GE_CMD_TMS);
	ASSERT_GE(At, 0);
	ASSERT_LT((size_t)At + 12, List.Words.size());
	const FVector C = Terrain->PackCentre, H = Terrain->PackHalfExtent, V = Node.ViewOrigin;
	const FLOAT Want[12] = {H.X / 2000.f, 0.f, 0.f, 0.f, H.Y / 2000.f, 0.f, 0.f, 0.f, 0.f, (C.X - V.X) / 2000.f + 0.5f, (C.Y - V.Y) / 2000.f + 0.5f, 1.f};
	for (int i = 0; i < 12; i++)
	{
		EXPECT_EQ(GeWordCommand(List.Words[At + 1 + i]), GE_CMD_TMATRIX) << i;
		EXPECT_EQ(GeWordArgument(List.Words[At + 1 + i]), GeFloat24(Want[i])) << i;
	}
}

// The terrain seen from over its hills, in the normal and the tactical
// view.
TEST_F(TerrainDrawTest, HillsGolden)
{
	UTexture* Street = BuildP8Texture(
		Pkg, "Street", 8, 8, [](INT x, INT y) { return (BYTE)((x + y) & 1); }, [](INT i) { return i ? 0xFF505050u : 0xFF383838u; });
	UTexture* Field = BuildP8Texture(
		Pkg, "Field", 8, 8, [](INT x, INT) { return (BYTE)(x & 1); }, [](INT i) { return i ? 0xFF50C050u : 0xFF409040u; });
	TacticalTerrainTextures[0] = Street;
	TacticalTerrainTextures[1] = Field;
	LoadTerrain([](ATerrainInfo* T) {
		T->Layers[0].TacticalTextureIndex = 1;
		T->Layers[1].TacticalTextureIndex = 0;
	});
	FCameraSceneNode Node = CameraAt(18.5f, 22.5f, 400.f, FRotator(-5000, 1500, 0));
	DrawFrame(Node);
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "terrain_hills");
	Client.Tactical = true;
	DrawFrame(Node);
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "terrain_hills_tactical");
}

// The sample mission's terrain, a plateau in a corner of its first room,
// loaded and drawn as the terrain does it, seen from across the room.
TEST_F(TerrainDrawTest, SampleTerrainGolden)
{
	UPackage* Mission = UObject::CreatePackage(nullptr, "TerrainMission");
	ASSERT_NE(BuildSampleMissionLevel(Mission), nullptr);
	Terrain = (ATerrainInfo*)UObject::FindObjectByName(ATerrainInfo::GetClassObject(), Mission, "TerrainInfo0");
	ASSERT_NE(Terrain, nullptr);
	Terrain->PostLoad();
	Cache->RelocateAll();
	ASSERT_EQ(Terrain->RecordedLayerIndex, 0);
	FCameraSceneNode Node(nullptr, nullptr, nullptr, SampleTerrainLocation + FVector(-150.f, -110.f, 70.f), FRotator(-3200, 6500, 0), 90.f, 10.f,
		5000.f);
	Node.Viewport = Pkg;
	DrawFrame(Node);
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "terrain_sample_plateau");
}
