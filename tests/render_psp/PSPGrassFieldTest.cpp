// The grass field drawn through the console render interface: the blade
// cache shared by actors of equal keys, the blades each detail level is
// generated with, the per-frame transform, the strip each draw records,
// the water's ripples from grass under it, blade sets too large for the
// engine heap, and the sample mission's grass patch near and far, run by
// the host graphics engine and compared pixel for pixel with pictures
// under tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes them afresh).
#include "core/base/PlatformTime.h"
#include "core/base/Random.h"
#include "devkit/level/MissionMap.h"
#include "engine/render/GrassActor.h"
#include "engine/render/Ocean.h"
#include "engine/render/SceneNode.h"
#include "platform/Display.h"
#include "platform/VectorUnit.h"
#include "render_psp/PSPGrassField.h"
#include "render_psp/PSPOceanGrid.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cmath>
#include <functional>

namespace
{
	class PSPGrassFieldTest : public PSPDrawTest
	{
	protected:
		INT GrassNames = 0;
		DWORD Target = 0;

		void TearDown() override
		{
			EmptyPSPGrassCache();
			ResetPSPOceanGrid();
			PSPDrawTest::TearDown();
		}

		AEGrassActor* NewGrass(const FVector& At = FVector(0.f, 0.f, 0.f))
		{
			char Name[32];
			snprintf(Name, sizeof(Name), "Grass%d", GrassNames++);
			auto* G = (AEGrassActor*)UObject::ConstructObject(AEGrassActor::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
			G->Location = At;
			G->PatchExtent = 2;
			G->BladeDensity = 100;
			G->BladeVariation = 50;
			G->BladeRandomRange = 40;
			G->BladeSegments = 50;
			G->GrassDrawDistance = 1000.f;
			G->GrassDetailDistance = 300.f;
			G->GrassColor = FColor(60, 160, 40, 0);
			G->BladeHeightScale = G->BladeJitterScaleA = G->BladeJitterScaleB = G->GrassScale = 1.f;
			return G;
		}
		static FMatrix Placed(const AActor* A)
		{
			FMatrix M = IdentityMatrix;
			M.M[3][0] = A->Location.X;
			M.M[3][1] = A->Location.Y;
			M.M[3][2] = A->Location.Z;
			return M;
		}
		// A camera Away units from Grass along -X, Above it, looking at it.
		static FCameraSceneNode ViewOf(const AActor* Grass, FLOAT Away, FLOAT Above, FLOAT Fov = 90.f)
		{
			const FLOAT Pitch = -atan2f(Above - 30.f, Away) * 32768.f / 3.14159265f;
			return FCameraSceneNode(nullptr, nullptr, nullptr, Grass->Location + FVector(-Away, 0.f, Above), FRotator((INT)Pitch, 0, 0), Fov, 1.f,
				4000.f);
		}
		FSeenList Draw(FCameraSceneNode& Node, AEGrassActor* Grass)
		{
			Take();
			RI->DrawGrassField(&Node, Grass, Placed(Grass));
			return Take();
		}
		FPSPGrassEntry& EntryOf(const AEGrassActor* Grass)
		{
			FPSPGrassCache& C = GetPSPGrassCache();
			EXPECT_GT(Grass->GeometryHandle, 0);
			EXPECT_LE(Grass->GeometryHandle, C.Num);
			return C.Entries[Grass->GeometryHandle - 1];
		}
		void DrawFrame(FCameraSceneNode& Node, const std::function<void()>& Draw)
		{
			Target = DrawViewFrame(Node, 0xFF604830, Draw);
		}
	};
} // namespace

// Mode 2 and a view beyond the draw distance record nothing and take no
// entry; mode 1 takes an entry without blades and draws nothing.
TEST_F(PSPGrassFieldTest, NothingForModeTwoBeyondTheDistanceOrModeOne)
{
	struct FCase
	{
		BYTE Mode;
		FLOAT Away;
		bool TakesEntry;
	} Cases[] = {{2, 100.f, false}, {0, 1200.f, false}, {1, 100.f, true}, {0, 100.f, true}};
	Lock();
	for (const FCase& C : Cases)
	{
		AEGrassActor* G = NewGrass();
		G->GrassMode = C.Mode;
		FCameraSceneNode Node = ViewOf(G, C.Away, 0.f);
		const FSeenList Seen = Draw(Node, G);
		EXPECT_EQ(G->GeometryHandle > 0, C.TakesEntry) << (int)C.Mode << " " << C.Away;
		const bool Draws = C.Mode == 0 && C.TakesEntry;
		EXPECT_EQ(Seen.Draws.size(), Draws ? 1u : 0u) << (int)C.Mode;
		if (!Draws)
		{
			EXPECT_TRUE(Seen.Words.empty()) << (int)C.Mode;
		}
	}
	Unlock();
}

// Two actors with equal keys share one entry, generated once; when one
// changes its parameters it gives its share back and the entry stays with
// the other. An entry nobody uses is marked free and taken first.
TEST_F(PSPGrassFieldTest, EqualKeysShareOneEntryAndKeepItWhenOneChanges)
{
	AEGrassActor* A = NewGrass();
	AEGrassActor* B = NewGrass(FVector(500.f, 0.f, 0.f));
	FCameraSceneNode Node = ViewOf(A, 100.f, 50.f);
	Lock();
	Draw(Node, A);
	Draw(Node, B);
	ASSERT_EQ(A->GeometryHandle, B->GeometryHandle);
	FPSPGrassEntry& Shared = EntryOf(A);
	EXPECT_EQ(Shared.UseCount, 2);
	EXPECT_EQ(A->GeometryVertexCount, Shared.Levels[0].Count - 2);
	const FPSPGrassBladeVertex* Blades = Shared.Levels[0].Vertices;

	B->BladeDensity = 50;
	Draw(Node, B);
	EXPECT_NE(B->GeometryHandle, A->GeometryHandle);
	Draw(Node, A);
	EXPECT_EQ(EntryOf(A).UseCount, 1);
	EXPECT_EQ(EntryOf(A).Levels[0].Vertices, Blades) << "the blades are not generated again";
	const INT Second = B->GeometryHandle;

	// B back to A's key: its second entry is left with no user, marked free,
	// and the next new key takes it before the cache grows.
	B->BladeDensity = 100;
	Draw(Node, B);
	EXPECT_EQ(B->GeometryHandle, A->GeometryHandle);
	EXPECT_EQ(EntryOf(A).UseCount, 2);
	FPSPGrassCache& C = GetPSPGrassCache();
	EXPECT_EQ(C.Entries[Second - 1].UseCount, 0);
	EXPECT_EQ(C.Entries[Second - 1].Key[PSP_GRASS_FREE_KEY_BYTE], PSP_GRASS_FREE_MARK);
	EXPECT_EQ(C.Entries[Second - 1].Levels[0].Vertices, nullptr);
	// A mode-4 actor's key carries the free mark: it never takes a free
	// entry by its key, and its own entry is not free while it is used.
	AEGrassActor* Marked = NewGrass();
	Marked->GrassMode = PSP_GRASS_FREE_MARK;
	Marked->BladeDensity = 50;
	Draw(Node, Marked);
	EXPECT_EQ(Marked->GeometryHandle, Second);
	EXPECT_EQ(EntryOf(Marked).UseCount, 1);
	AEGrassActor* Other = NewGrass();
	Other->PatchExtent = 3;
	Draw(Node, Other);
	EXPECT_NE(Other->GeometryHandle, Second);
	EXPECT_EQ(C.Num, 2 + 1);
	Unlock();
}

// The cache grows 8 entries at a time.
TEST_F(PSPGrassFieldTest, TheCacheGrowsByEight)
{
	Lock();
	for (INT i = 0; i < 9; i++)
	{
		AEGrassActor* G = NewGrass();
		G->GrassKeyByte = (BYTE)i;
		FCameraSceneNode Node = ViewOf(G, 100.f, 50.f);
		Draw(Node, G);
		EXPECT_EQ(G->GeometryHandle, i + 1);
		EXPECT_EQ(GetPSPGrassCache().Max, i < 8 ? 8 : 16);
	}
	Unlock();
}

// Each level's blades: segments, the grid, jitter, heights, facing and
// tilt within their ranges, two vertices a segment, the tip pair on one
// side.
TEST_F(PSPGrassFieldTest, BladesFollowTheParameters)
{
	struct FCase
	{
		BYTE Extent, Density, Segments;
		INT PerAxis, NearSegments;
	} Cases[] = {
		// R 10, step 5 / 1.001: -10 .. 9.98 in 5 steps.
		{2, 100, 50, 5, 6},
		// 12 x 10 / 100 = 1: at least 2. Step 5 / (0.5 + 0.001).
		{2, 25, 10, 3, 2},
		// Density 0: one blade.
		{8, 0, 100, 1, 12},
	};
	PlatformVfpuSeed(11);
	Lock();
	for (const FCase& C : Cases)
	{
		AEGrassActor* G = NewGrass();
		G->PatchExtent = C.Extent;
		G->BladeDensity = C.Density;
		G->BladeSegments = C.Segments;
		FCameraSceneNode Node = ViewOf(G, 100.f, 50.f);
		Draw(Node, G);
		const FPSPGrassEntry& E = EntryOf(G);
		const FLOAT Jitter = 0.5f * C.Extent * 5.f, R = C.Extent * 5.f;
		for (INT Level = 0; Level < 2; Level++)
		{
			const INT Segments = Level == 0 ? C.NearSegments : 2;
			const INT PerBlade = (Segments + 1) * 2;
			ASSERT_EQ(E.Levels[Level].Count, C.PerAxis * C.PerAxis * PerBlade) << (int)C.Extent << " level " << Level;
			for (INT v = 0; v < E.Levels[Level].Count; v++)
			{
				const FPSPGrassBladeVertex& B = E.Levels[Level].Vertices[v];
				const FPSPGrassBladeVertex& Root = E.Levels[Level].Vertices[v - v % PerBlade];
				const INT Pair = (v % PerBlade) / 2;
				const bool Tip = Pair == Segments;
				EXPECT_FLOAT_EQ(B.T, (FLOAT)Pair / Segments);
				EXPECT_FLOAT_EQ(B.OneMinusT, 1.f - B.T);
				EXPECT_EQ(B.Tip, Tip ? 1.f : 0.f);
				EXPECT_EQ(B.Side, (v % 2 == 0 && !Tip) ? 1.f : -1.f);
				EXPECT_EQ(B.BaseX, Root.BaseX);
				EXPECT_LE(fabsf(B.BaseX), R + Jitter);
				EXPECT_LE(fabsf(B.BaseY), R + Jitter);
				EXPECT_GE(B.Height, 90.f - 45.f);
				EXPECT_LE(B.Height, 90.f + 45.f);
				EXPECT_NEAR(B.FacingCos * B.FacingCos + B.FacingSin * B.FacingSin, 0.25f, 1e-5f);
				EXPECT_GE(B.Tilt, 0.f);
				EXPECT_LE(B.Tilt, 0.4f);
			}
		}
		EXPECT_EQ(G->GeometryVertexCount, E.Levels[0].Count - 2);
	}
	Unlock();
}

// Level data asking for more blades than the engine heap can give (past
// what a block can be, or more than the heap holds) builds none: the
// actor keeps an entry without blades and draws nothing.
TEST_F(PSPGrassFieldTest, BladeSetsTooLargeForTheHeapAreNotBuilt)
{
	struct FCase
	{
		BYTE Extent, Density, Segments;
	} Cases[] = {{255, 255, 255}, {100, 255, 255}};
	Lock();
	for (const FCase& C : Cases)
	{
		AEGrassActor* G = NewGrass();
		G->PatchExtent = C.Extent;
		G->BladeDensity = C.Density;
		G->BladeSegments = C.Segments;
		FCameraSceneNode Node = ViewOf(G, 100.f, 50.f);
		EXPECT_TRUE(Draw(Node, G).Draws.empty()) << (int)C.Extent;
		const FPSPGrassEntry& E = EntryOf(G);
		EXPECT_EQ(E.Levels[0].Vertices, nullptr);
		EXPECT_EQ(E.Levels[1].Count, 0);
		EXPECT_TRUE(Draw(Node, G).Draws.empty()) << "and is not tried again";
	}
	Unlock();
}

// One triangle strip of the near blades up to the detail distance and of
// the far ones beyond, in the actor's colour with alpha 254, lit, placed
// by the actor's transform, with the wind set.
TEST_F(PSPGrassFieldTest, DrawsOneStripOfTheLevelTheDistanceChooses)
{
	AEGrassActor* G = NewGrass(FVector(100.f, 200.f, 10.f));
	struct FCase
	{
		FLOAT Away;
		INT Level;
	} Cases[] = {{200.f, 0}, {300.f, 0}, {500.f, 1}};
	Lock();
	for (const FCase& C : Cases)
	{
		FCameraSceneNode Node = ViewOf(G, C.Away, 0.f);
		const FSeenList Seen = Draw(Node, G);
		ASSERT_EQ(Seen.Draws.size(), 1u) << C.Away;
		const FSeenDraw& D = Seen.Draws[0];
		EXPECT_EQ(D.VertexType, PSP_VERTEX_GRASS);
		EXPECT_EQ(D.Primitive(), (uint32_t)GE_PRIM_TRIANGLE_STRIP);
		EXPECT_EQ((INT)D.Count(), EntryOf(G).Levels[C.Level].Count) << C.Away;
		EXPECT_EQ(D.Indices, 0u);
		EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_AMA, 254)));
		EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_AMC, 40u << 16 | 160u << 8 | 60u)));
		EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_LTE, 1)));
		EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_WORLD, GeFloat24(100.f))));
		// The first vertex is the first blade's root, on its +1 side.
		const FPSPGrassBladeVertex& B = EntryOf(G).Levels[C.Level].Vertices[0];
		const FPSPGrassVertex& V = D.VertexData<FPSPGrassVertex>()[0];
		EXPECT_EQ(V.U, 1.f);
		EXPECT_EQ(V.V, 1.f);
		EXPECT_EQ(V.Z, 0.f);
		EXPECT_NEAR(V.X, B.BaseX + 2.f * B.FacingCos, 1e-4f);
	}
	EXPECT_EQ(G->GrassWind, FPlane(1.f, 0.f, 0.f, 0.1f));
	Unlock();
}

// The transform: still air leaves each blade upright, tapering to one
// point at its tip; the wind's lean and sway bend it along the wind, more
// towards the tip; a viewer close by presses it away and down.
TEST_F(PSPGrassFieldTest, TheTransformBendsAndPressesTheBlades)
{
	const FPSPGrassBladeVertex Root = {10.f, 0.f, 80.f, 0.f, 1.f, 0.f, 0.5f, 0.f, 0.f, 1.f, {}};
	const FPSPGrassBladeVertex Mid = {10.f, 0.f, 80.f, 0.5f, -1.f, 0.f, 0.5f, 0.f, 0.f, 0.5f, {}};
	const FPSPGrassBladeVertex TipA = {10.f, 0.f, 80.f, 1.f, -1.f, 0.f, 0.5f, 0.f, 1.f, 0.f, {}};
	const FPSPGrassBladeVertex In[3] = {Root, Mid, TipA};
	struct FCase
	{
		const char* What;
		FLOAT Lean, Sway;
		FLOAT Viewer[3];
		FLOAT TipX, TipZ; // <0: below / left of the still tip
	} Cases[] = {
		{"still", 0.f, 0.f, {1000.f, 0.f, 0.f}, 0.f, 0.f},
		{"leaning", 0.1f, 0.f, {1000.f, 0.f, 0.f}, 1.f, 0.f},
		{"pressed", 0.f, 0.f, {-20.f, 0.f, 0.f}, 1.f, -1.f},
	};
	for (const FCase& C : Cases)
	{
		FPSPGrassMotion M = {};
		M.Wind[0] = 1.f;
		M.Wind[3] = C.Lean;
		M.Anim[0] = C.Sway;
		M.HeightScale = 1.f;
		for (INT k = 0; k < 3; k++)
			M.Viewer[k] = C.Viewer[k];
		FPSPGrassVertex Out[3];
		TransformGrassBlades(In, 3, M, Out);
		EXPECT_NEAR(Out[0].X, 11.f, 1e-5f) << C.What;
		EXPECT_EQ(Out[0].Z, 0.f) << C.What;
		EXPECT_EQ(Out[0].U, 1.f);
		EXPECT_EQ(Out[1].U, 0.f);
		EXPECT_EQ(Out[1].V, 0.5f);
		const FLOAT DX = Out[2].X - 10.f, DZ = Out[2].Z - 80.f;
		EXPECT_EQ(DX > 1e-3f ? 1.f : 0.f, C.TipX) << C.What;
		EXPECT_EQ(DZ < -1e-3f ? -1.f : 0.f, C.TipZ) << C.What;
		// More bend at the tip than half way.
		EXPECT_GE(DX, (Out[1].X + 0.5f) - 10.f - 1e-4f) << C.What;
	}
	// The sway is a sine of time along the wind.
	FPSPGrassMotion M = {};
	M.Wind[0] = 1.f;
	M.Anim[0] = 0.2f;
	M.Anim[1] = 1.f;
	M.HeightScale = 1.f;
	M.Viewer[0] = 1000.f;
	FPSPGrassVertex A[3], B[3];
	M.Time = 0.5f;
	TransformGrassBlades(In, 3, M, A);
	M.Time = 0.5f + 3.14159265f;
	TransformGrassBlades(In, 3, M, B);
	EXPECT_NEAR(A[2].X - 10.f, -(B[2].X - 10.f), 1e-3f);
	EXPECT_GT(fabsf(A[2].X - 10.f), 1.f);
}

// Grass standing below the ocean's height ripples the water where it
// stands every 20 frames; grass above it never does.
TEST_F(PSPGrassFieldTest, GrassUnderTheWaterRipplesItEveryTwentyFrames)
{
	auto* Ocean = (AEOceanInfo*)UObject::ConstructObject(AEOceanInfo::GetClassObject(), Pkg, FName("Ocean", FNAME_Add), 0);
	Ocean->Location = FVector(0.f, 0.f, 50.f);
	Ocean->WaterSizeX = Ocean->WaterSizeY = 1000.f;
	UEOceanPrimitive* Water = (UEOceanPrimitive*)Ocean->GetPrimitive(0);
	ASSERT_NE(Water, nullptr);
	struct FCase
	{
		FLOAT GrassZ;
		std::vector<INT> RippleFrames;
	} Cases[] = {{0.f, {0, 20, 40}}, {80.f, {}}};
	for (const FCase& C : Cases)
	{
		ResetPSPOceanGrid();
		// Coarse patches: these frames' pictures are not looked at.
		GetPSPOceanSettings().PatchDivision = 1;
		AEGrassActor* G = NewGrass(FVector(300.f, -200.f, C.GrassZ));
		// A viewer high above: only the grass and the ocean's own waves.
		FCameraSceneNode Node = ViewOf(G, 10.f, 500.f);
		std::vector<INT> Seen;
		const INT First = RI->FrameCounter;
		for (INT Frame = 0; Frame < 45; Frame++)
		{
			Lock();
			RI->DrawOceanSurface(Water, &Node);
			const INT Before = GetPSPOceanGrid().LastGrassRippleFrame;
			RI->DrawGrassField(&Node, G, Placed(G));
			if (GetPSPOceanGrid().LastGrassRippleFrame != Before)
				Seen.push_back(RI->FrameCounter - First);
			Unlock();
		}
		EXPECT_EQ(Seen, C.RippleFrames) << C.GrassZ;
	}
}

// The sample mission's grass patch, its blades near and far: the map as
// the devkit writes it, seen from its own level's distances.
TEST_F(PSPGrassFieldTest, SampleGrassGolden)
{
	UPackage* Mission = UObject::CreatePackage(nullptr, "GrassMission");
	ASSERT_NE(BuildSampleMissionLevel(Mission), nullptr);
	// Seeded once the map is built, so what else the sample holds does not
	// change the blades; the frame clock that sways them starts afresh, so
	// the tests run before this one do not either.
	PlatformVfpuSeed(5);
	ResetSecondsClock();
	auto* Grass = (AEGrassActor*)UObject::FindObjectByName(AEGrassActor::GetClassObject(), Mission, "EGrassActor0");
	ASSERT_NE(Grass, nullptr);
	ASSERT_NE(Grass->GrassMaterial, nullptr);
	struct FCase
	{
		FLOAT Away, Above, Fov;
		const char* Picture;
	} Cases[] = {{120.f, 70.f, 90.f, "grass_field_near"}, {900.f, 260.f, 14.f, "grass_field_far"}};
	for (const FCase& C : Cases)
	{
		FCameraSceneNode Node = ViewOf(Grass, C.Away, C.Above, C.Fov);
		DrawFrame(Node, [&] { RI->DrawGrassField(&Node, Grass, Placed(Grass)); });
		CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, C.Picture);
	}
}
