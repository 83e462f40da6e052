// Sprite, spark, trail and beam emitters drawn through the console render
// device: the vertices and draws the interface records, the resources'
// cache ids, batches past the shared quad block, the beams' shapes, and
// frames run by the host graphics engine and compared pixel for pixel
// with pictures under tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes
// them afresh).
#include "devkit/level/MissionMap.h"
#include "engine/effects/BeamEmitter.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleDraw.h"
#include "engine/effects/ParticleMaterial.h"
#include "engine/effects/SparkEmitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/effects/TrailEmitter.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/SceneNode.h"
#include "platform/Display.h"
#include "platform/VectorUnit.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
	// An 8 × 8 texture of four 4 × 4 cells (blue, green, red, alpha
	// bytes): red and blue on top, green and white below, with a dark
	// rim around each cell so that spin and facing show.
	std::vector<BYTE> CellTexels()
	{
		static const BYTE Colours[4][3] = {{0, 0, 0xFF}, {0xFF, 0, 0}, {0, 0xFF, 0}, {0xFF, 0xFF, 0xFF}};
		std::vector<BYTE> Bytes;
		for (int Y = 0; Y < 8; Y++)
			for (int X = 0; X < 8; X++)
			{
				const BYTE* C = Colours[(Y / 4) * 2 + X / 4];
				const bool Rim = X % 4 == 0 || Y % 4 == 0;
				for (int k = 0; k < 3; k++)
					Bytes.push_back(Rim ? (BYTE)(C[k] / 3) : C[k]);
				Bytes.push_back(0xFF);
			}
		return Bytes;
	}

	class ParticleDrawTest : public PSPDrawTest
	{
	protected:
		AEmitter* Actor = nullptr;
		USpriteEmitter* Sprites = nullptr;
		UTexture* Cells = nullptr;
		DWORD Target = 0;
		// A camera 200 units behind the origin looking along +X.
		FCameraSceneNode Node{nullptr, nullptr, nullptr, FVector(-200.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 1.f, 1000.f};

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			Actor = (AEmitter*)UObject::ConstructObject(AEmitter::GetClassObject(), Pkg, FName("Emitter0"), 0);
			Actor->Initialize();
			ASSERT_NE(Actor->ParticleMaterial, nullptr);
			Cells = MakeTexture(TF_RGBA8, 8, 8, CellTexels());
			Sprites = NewSprites(4);
		}

		USpriteEmitter* NewSprites(INT Slots)
		{
			auto* E = (USpriteEmitter*)UObject::ConstructObject(USpriteEmitter::GetClassObject(), Pkg, FName(), 0);
			E->MaxParticles = Slots;
			E->Initialize(Slots);
			E->Owner = Actor;
			E->Texture = Cells;
			E->DrawStyle = 1;
			Actor->Emitters.AddItem(E);
			return E;
		}
		// Slot Index alive at Location with a square of half-size Size.
		FParticle& Live(USpriteEmitter* E, INT Index, const FVector& Location, FLOAT Size, FLOAT Age = 0.f)
		{
			FParticle& P = E->Particles[Index];
			P.Flags = FParticle::PF_Alive;
			P.Location = P.OldLocation = Location;
			P.Size = FVector(Size, Size, Size);
			P.Color = FColor(255, 255, 255, 255);
			P.Time = Age;
			P.MaxLifetime = 1.f;
			P.Cell = -1;
			E->ActiveParticles = std::max(E->ActiveParticles, Index + 1);
			return P;
		}
		// The draws of one RenderEmitters in an open frame.
		FSeenList Render()
		{
			Take();
			Actor->RenderEmitters(nullptr, &Node, nullptr, RI, 0);
			return Take();
		}
		const FSpriteVertex* Vertices(const FSeenList& List, size_t Draw = 0) { return List.Draws.at(Draw).VertexData<FSpriteVertex>(); }

		void DrawFrame(const std::function<void()>& Draw)
		{
			Target = DrawViewFrame(Node, 0xFF302010, Draw);
		}
	};

	struct FRect
	{
		FLOAT U0, U1, V0, V1;
	};
	// The rectangle of a quad: its first vertex holds (U0, V1), its last
	// (U1, V0).
	FRect RectOf(const FSpriteVertex* Quad) { return FRect{Quad[0].U, Quad[3].U, Quad[3].V, Quad[0].V}; }
} // namespace

// Cells from the age, numbered down the columns; 1.0 is clamped to the
// last; an explicit Cell is used as it is.
TEST_F(ParticleDrawTest, CellRectanglesFollowAgeAndCell)
{
	Sprites->CellsU = Sprites->CellsV = 2;
	const FLOAT Ages[4] = {0.f, 0.3f, 0.6f, 1.f};
	const FRect Want[4] = {{0.f, 0.5f, 0.f, 0.5f}, {0.f, 0.5f, 0.5f, 1.f}, {0.5f, 1.f, 0.f, 0.5f}, {0.5f, 1.f, 0.5f, 1.f}};
	for (INT i = 0; i < 4; i++)
		Live(Sprites, i, FVector(0.f, 0.f, 0.f), 10.f, Ages[i]);
	Lock();
	FSeenList List = Render();
	ASSERT_EQ(List.Draws.size(), 1u);
	EXPECT_EQ(List.Draws[0].VertexType, SpriteVertexType);
	EXPECT_EQ(List.Draws[0].Count(), 24u);
	for (INT i = 0; i < 4; i++)
	{
		const FRect R = RectOf(Vertices(List) + 4 * i);
		EXPECT_FLOAT_EQ(R.U0, Want[i].U0) << i;
		EXPECT_FLOAT_EQ(R.U1, Want[i].U1) << i;
		EXPECT_FLOAT_EQ(R.V0, Want[i].V0) << i;
		EXPECT_FLOAT_EQ(R.V1, Want[i].V1) << i;
	}
	// Cell 5 of 4: U0 = (5 / 2) / 2 = 1, a strip of no width.
	Sprites->Particles[0].Cell = 5;
	List = Render();
	const FRect Strip = RectOf(Vertices(List));
	EXPECT_FLOAT_EQ(Strip.U0, 1.f);
	EXPECT_FLOAT_EQ(Strip.U1, 1.f);
	EXPECT_FLOAT_EQ(Strip.V0, 0.5f);
	Unlock();
}

// The half-axes by facing mode: mode 0 squares 2 × Size.X, mode 7 takes
// Size.Y for the height, mode 8 collapses every corner onto the particle.
TEST_F(ParticleDrawTest, FacingModesShapeTheQuad)
{
	FParticle& P = Live(Sprites, 0, FVector(0.f, 0.f, 0.f), 10.f);
	P.Size = FVector(10.f, 4.f, 1.f);
	struct FCase
	{
		BYTE Mode;
		FLOAT Width, Height;
	} Cases[] = {{SF_Camera, 20.f, 20.f}, {SF_CameraNonUniform, 20.f, 8.f}, {8, 0.f, 0.f}, {200, 0.f, 0.f}};
	Lock();
	for (const FCase& C : Cases)
	{
		Sprites->FacingMode = C.Mode;
		const FSeenList List = Render();
		ASSERT_EQ(List.Draws.size(), 1u) << (int)C.Mode;
		const FSpriteVertex* V = Vertices(List);
		// Corner 0 is P - A - B, corner 1 P - A + B, corner 2 P + A - B.
		const FVector C0(V[0].X, V[0].Y, V[0].Z), C1(V[1].X, V[1].Y, V[1].Z), C2(V[2].X, V[2].Y, V[2].Z);
		EXPECT_NEAR((C1 - C0).Size(), C.Width, 1e-3f) << (int)C.Mode;
		EXPECT_NEAR((C2 - C0).Size(), C.Height, 1e-3f) << (int)C.Mode;
	}
	Unlock();
}

// A negative spin rate turns the quad the other way: 65535 minus the
// positive angle.
TEST_F(ParticleDrawTest, NegativeSpinTurnsTheOtherWay)
{
	Sprites->EmitterFlags |= UParticleEmitter::bSpinParticles;
	FParticle& P = Live(Sprites, 0, FVector(0.f, 0.f, 0.f), 10.f, 0.5f);
	P.StartSpin = FVector(0.f, 0.f, 0.f);
	P.SpinRate = FVector(16384.f, 0.f, 0.f);
	Lock();
	const FSeenList Forward = Render();
	P.SpinRate.X = -16384.f;
	const FSeenList Back = Render();
	// The same angle from a positive rate: 49151 + 0.5 × 16384 = 65535 - 8192.
	P.SpinRate.X = 16384.f;
	P.StartSpin.X = 49151.f;
	const FSeenList Same = Render();
	Unlock();
	const FSpriteVertex* F = Vertices(Forward);
	const FSpriteVertex* B = Vertices(Back);
	const FSpriteVertex* S = Vertices(Same);
	EXPECT_GT(std::fabs(F[0].Y - B[0].Y) + std::fabs(F[0].Z - B[0].Z), 5.f);
	for (INT k = 0; k < 4; k++)
	{
		EXPECT_FLOAT_EQ(B[k].X, S[k].X) << k;
		EXPECT_FLOAT_EQ(B[k].Y, S[k].Y) << k;
		EXPECT_FLOAT_EQ(B[k].Z, S[k].Z) << k;
	}
}

UBeamEmitter* NewBeams(AEmitter* Owner, UObject* Outer, UMaterial* Texture, INT Slots, INT Coarse, INT Points, INT Sheets);

// Each draw builds its stream and index buffer afresh: two draws take
// four ids of the one counter, streams of kind 0xE1, indices of 0xE2;
// beams as sprites.
TEST_F(ParticleDrawTest, EachDrawTakesFreshCacheIds)
{
	Live(Sprites, 0, FVector(0.f, 0.f, 0.f), 10.f);
	UBeamEmitter* Beams = NewBeams(Actor, Pkg, Cells, 1, 2, 4, 2);
	Beams->PendingSpawns = 1;
	Beams->UpdateParticles(0.f);
	Lock();
	for (UParticleEmitter* E : {(UParticleEmitter*)Sprites, (UParticleEmitter*)Beams})
	{
		Take();
		const QWORD Before = RenderResourceCacheCounterValue();
		E->RenderParticles(nullptr, &Node, nullptr, RI, 0);
		E->RenderParticles(nullptr, &Node, nullptr, RI, 0);
		EXPECT_EQ(RenderResourceCacheCounterValue(), Before + 4);
		EXPECT_EQ(Take().Draws.size(), E == Beams ? 4u : 2u);
	}
	Unlock();
	FSpriteVertexStream Stream(Sprites, 1, &Node);
	FSpriteIndexBuffer Indices(1);
	EXPECT_EQ(Stream.GetCacheId() & 0xFF, 0xE1u);
	EXPECT_EQ(Indices.GetCacheId() & 0xFF, 0xE2u);
	EXPECT_EQ(Indices.GetCacheId() >> 8, (Stream.GetCacheId() >> 8) + 1);
}

// More live sprites than the shared block holds go in batches of at most
// 128 quads over the same indices; the frame runs without a counted error.
TEST_F(ParticleDrawTest, ThreeHundredSpritesDrawInBatches)
{
	USpriteEmitter* Many = NewSprites(300);
	Sprites->ActiveParticles = 0;
	for (INT i = 0; i < 300; i++)
		Live(Many, i, FVector(0.f, (FLOAT)(i % 20) * 6.f - 60.f, (FLOAT)(i / 20) * 6.f - 45.f), 2.f);
	FSeenList List;
	DrawFrame([&] { List = Render(); });
	ASSERT_EQ(List.Draws.size(), 3u);
	uint32_t Quads = 0;
	for (const FSeenDraw& D : List.Draws)
	{
		EXPECT_LE(D.Count(), 6u * SpriteQuadBlockQuads);
		EXPECT_EQ(D.Indices, List.Draws[0].Indices);
		Quads += D.Count() / 6;
	}
	EXPECT_EQ(Quads, 300u);
	// The last batch holds sprites 256 .. 299.
	EXPECT_NEAR(Vertices(List, 2)[0].Y, (FLOAT)(256 % 20) * 6.f - 60.f - 2.f, 1e-3f);
	const FGeExecutor* Engine = PlatformGeEngine();
	for (INT e = 1; e < GE_ERROR_COUNT; e++)
		EXPECT_EQ(Engine->ErrorCounts[e], 0u) << e;
}

// Null texture or no live particle: nothing drawn.
TEST_F(ParticleDrawTest, NothingToDrawDrawsNothing)
{
	Lock();
	EXPECT_TRUE(Render().Draws.empty());
	Live(Sprites, 0, FVector(0.f, 0.f, 0.f), 10.f);
	Sprites->Texture = nullptr;
	EXPECT_TRUE(Render().Draws.empty());
	Unlock();
}

// Sprites in facing modes 0, 4 and 7 with the 2 × 2 cell texture, one of
// them spinning, through the whole frame.
TEST_F(ParticleDrawTest, SpriteFacingModesGolden)
{
	Sprites->CellsU = Sprites->CellsV = 2;
	Sprites->EmitterFlags |= UParticleEmitter::bSpinParticles;
	Sprites->FacingMode = SF_Camera;
	FParticle& Spun = Live(Sprites, 0, FVector(0.f, -60.f, 30.f), 25.f, 0.f);
	Spun.SpinRate = FVector(8192.f, 0.f, 0.f);
	Spun.Time = 0.5f;
	Spun.MaxLifetime = 4.f;
	Live(Sprites, 1, FVector(0.f, 60.f, 30.f), 25.f, 0.3f);

	USpriteEmitter* Fixed = NewSprites(1);
	Fixed->FacingMode = SF_FixedNormal;
	Fixed->ProjectionNormal = FVector(-1.f, 0.f, 1.f);
	Fixed->Initialize(1);
	Fixed->Owner = Actor;
	Fixed->CellsU = Fixed->CellsV = 2;
	Live(Fixed, 0, FVector(0.f, -60.f, -40.f), 25.f, 0.6f);

	USpriteEmitter* Wide = NewSprites(1);
	Wide->FacingMode = SF_CameraNonUniform;
	Wide->CellsU = Wide->CellsV = 2;
	FParticle& W = Live(Wide, 0, FVector(0.f, 60.f, -40.f), 25.f, 1.f);
	W.Size = FVector(35.f, 15.f, 1.f);
	W.Color = FColor(255, 200, 120, 255);

	DrawFrame([&] { Render(); });
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "sprite_facing_modes");
}

// The sample mission's smoke in room A: the map as the devkit writes it,
// its emitter run for two seconds, then drawn from a camera across the
// room.
TEST_F(ParticleDrawTest, SampleSmokeGolden)
{
	PlatformVfpuSeed(7);
	ResetFastRandomSeed();
	UPackage* Mission = UObject::CreatePackage(nullptr, "SmokeMission");
	ASSERT_NE(BuildSampleMissionLevel(Mission), nullptr);
	auto* Smoke = (AEmitter*)UObject::FindObjectByName(AEmitter::GetClassObject(), Mission, "Smoke0");
	ASSERT_NE(Smoke, nullptr);
	ASSERT_EQ(Smoke->Emitters.Num, 1);
	auto* Puffs = Cast<USpriteEmitter>(Smoke->Emitters[0]);
	ASSERT_NE(Puffs, nullptr);
	Smoke->Initialize();
	Puffs->Initialize(Puffs->MaxParticles);
	for (INT Frame = 0; Frame < 60; Frame++)
	{
		Puffs->Owner = Smoke;
		Puffs->UpdateParticles(1.f / 30.f);
	}
	EXPECT_GT(Puffs->ActiveParticles, 4);
	EXPECT_TRUE(Puffs->BoundingBox.IsValid);
	Node = FCameraSceneNode(nullptr, nullptr, nullptr, SampleSmokeAt + FVector(-160.f, 0.f, 50.f), FRotator(0, 0, 0), 90.f, 1.f, 1000.f);
	Actor = Smoke;
	DrawFrame([&] { Render(); });
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "sample_smoke");
}

namespace
{
	// A client whose viewports are all seen by one player controller.
	class FViewerClient : public FClientLink
	{
	public:
		AActor* Viewer = nullptr;
		AActor* GetViewportActor(UObject* Viewport) override
		{
			(void)Viewport;
			return Viewer;
		}
	};
} // namespace

// The view's player controller in render mode 7 draws the particles
// without their texture; in mode 1 they keep it.
TEST_F(ParticleDrawTest, RenderModeSevenWithholdsTheTexture)
{
	Live(Sprites, 0, FVector(0.f, 0.f, 0.f), 10.f);
	FViewerClient Client;
	Client.Viewer = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Pkg, FName("Viewer"), 0);
	SetClientLink(&Client);
	Node.Viewport = Pkg;
	Lock();
	for (INT Mode : {1, 7})
	{
		((APlayerController*)Client.Viewer)->RendMap = Mode;
		EXPECT_EQ(Render().Draws.size(), 1u) << Mode;
		EXPECT_EQ(Actor->ParticleMaterial->ParticleTexture, Mode == 7 ? nullptr : (UMaterial*)Cells) << Mode;
	}
	Unlock();
	SetClientLink(nullptr);
}

namespace
{
	USparkEmitter* NewSparks(AEmitter* Owner, UObject* Outer, UMaterial* Texture, INT Slots, FRange Segments, FRange Gap)
	{
		auto* E = (USparkEmitter*)UObject::ConstructObject(USparkEmitter::GetClassObject(), Outer, FName(), 0);
		E->MaxParticles = Slots;
		E->SegmentCountRange = Segments;
		E->SegmentGapRange = Gap;
		E->LifetimeRange = {1.f, 1.f};
		E->Opacity = 1.f;
		E->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
		E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = -1;
		E->Initialize(Slots);
		E->Owner = Owner;
		E->Texture = Texture;
		E->DrawStyle = 3;
		Owner->Emitters.AddItem(E);
		return E;
	}
} // namespace

// The segment count is the larger bound of its range, truncated, at least
// two; one record per slot.
TEST_F(ParticleDrawTest, SparkSegmentsComeFromTheLargerBound)
{
	struct FCase
	{
		FRange Range;
		INT Segments;
	} Cases[] = {{{1.f, 1.f}, 2}, {{5.9f, 3.f}, 5}, {{-4.f, 2.5f}, 2}, {{3.f, 3.f}, 3}};
	for (const FCase& C : Cases)
	{
		USparkEmitter* E = NewSparks(Actor, Pkg, Cells, 4, C.Range, {0.05f, 0.05f});
		EXPECT_EQ(E->SegmentsPerSpark, C.Segments) << C.Range.Min;
		EXPECT_EQ(E->VerticesPerSpark, 2 * C.Segments);
		EXPECT_EQ(E->LinesPerSpark, C.Segments);
		EXPECT_EQ(E->SparkData.Num, 4);
	}
}

// A spark spawned and aged 0.12 s with a gap of 0.05 s: its chain points
// sit at flight times 0.12, 0.07, 0.02 and 0 on the spawn trajectory
// (Acceleration × t², no half), whatever the particle did since; one
// line-list draw of n × segments lines; the box is valid after the update.
TEST_F(ParticleDrawTest, SparkChainFollowsTheSpawnTrajectory)
{
	Sprites->ActiveParticles = 0;
	USparkEmitter* E = NewSparks(Actor, Pkg, Cells, 2, {3.f, 3.f}, {0.05f, 0.05f});
	E->StartVelocityRange = {{10.f, 10.f}, {0.f, 0.f}, {100.f, 100.f}};
	E->Acceleration = FVector(0.f, 0.f, -500.f);
	E->PendingSpawns = 1;
	E->UpdateParticles(0.f);
	ASSERT_EQ(E->CountLive(), 1);
	EXPECT_TRUE(E->BoundingBox.IsValid);
	FParticle& P = E->Particles[0];
	P.Time = 0.12f;
	P.Velocity = FVector(0.f, 0.f, 0.f); // a bounce: the chain does not follow it
	const FVector Start = E->SparkData[0].SpawnLocation;
	Lock();
	const FSeenList List = Render();
	Unlock();
	ASSERT_EQ(List.Draws.size(), 1u);
	EXPECT_EQ(List.Draws[0].Count(), 6u); // three lines
	const FLOAT Times[4] = {0.12f, 0.07f, 0.02f, 0.f};
	std::vector<FParticleLineVertex> Filled(6);
	E->FillSparkVertices(Filled.data());
	for (INT k = 0; k < 3; k++)
		for (INT e = 0; e < 2; e++)
		{
			const FLOAT T = Times[k + e];
			const FParticleLineVertex& V = Filled[2 * k + e];
			EXPECT_NEAR(V.X, Start.X + 10.f * T, 1e-3f) << k << e;
			EXPECT_NEAR(V.Z, Start.Z + 100.f * T - 500.f * T * T, 1e-3f) << k << e;
			EXPECT_FLOAT_EQ(V.U, (FLOAT)e);
			EXPECT_FLOAT_EQ(V.V, (FLOAT)k / 3.f);
		}
}

// A spark fountain: sparks thrown up and out, drawn as additive lines.
TEST_F(ParticleDrawTest, SparkFountainGolden)
{
	PlatformVfpuSeed(7);
	ResetFastRandomSeed();
	Sprites->ActiveParticles = 0;
	USparkEmitter* E = NewSparks(Actor, Pkg, Cells, 24, {4.f, 4.f}, {0.03f, 0.05f});
	E->StartVelocityRange = {{-20.f, 20.f}, {-80.f, 80.f}, {120.f, 200.f}};
	E->StartLocationRange = {{0.f, 0.f}, {0.f, 0.f}, {-70.f, -70.f}};
	E->Acceleration = FVector(0.f, 0.f, -150.f);
	E->SpawnRate = E->InitialSpawnRate = 40.f;
	E->LifetimeRange = {0.8f, 0.8f};
	E->EmitterFlags |= UParticleEmitter::bRecycleParticles;
	for (INT Frame = 0; Frame < 30; Frame++)
	{
		E->Owner = Actor;
		E->UpdateParticles(1.f / 30.f);
	}
	EXPECT_GT(E->CountLive(), 10);
	DrawFrame([&] { Render(); });
	const FGeExecutor* Engine = PlatformGeEngine();
	for (INT e = 1; e < GE_ERROR_COUNT; e++)
		EXPECT_EQ(Engine->ErrorCounts[e], 0u) << e;
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "spark_fountain");
}

namespace
{
	UTrailEmitter* NewTrails(AEmitter* Owner, UObject* Outer, UMaterial* Texture, INT Slots, INT Points)
	{
		auto* E = (UTrailEmitter*)UObject::ConstructObject(UTrailEmitter::GetClassObject(), Outer, FName(), 0);
		E->MaxParticles = Slots;
		E->PointsPerTrail = Points;
		E->LifetimeRange = {10.f, 10.f};
		E->Opacity = 1.f;
		E->StartSizeRange = {{4.f, 4.f}, {4.f, 4.f}, {4.f, 4.f}};
		E->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
		E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = -1;
		E->Initialize(Slots);
		E->Owner = Owner;
		E->Texture = Texture;
		E->DrawStyle = 1;
		Owner->Emitters.AddItem(E);
		return E;
	}

	// Slot Index alive at Start with its ring restarted there, then led
	// through Path one update a point.
	void LeadTrail(UTrailEmitter* E, INT Index, const FVector& Start, const std::vector<FVector>& Path, FLOAT Width)
	{
		FParticle& P = E->Particles[Index];
		P.Flags = FParticle::PF_Alive;
		P.Location = Start;
		P.Size = FVector(Width, Width, Width);
		P.Color = FColor(255, 255, 255, 255);
		P.MaxLifetime = 10.f;
		E->ActiveParticles = std::max(E->ActiveParticles, Index + 1);
		FTrailInfo& Info = E->TrailInfos[Index];
		Info.Head = 1;
		Info.Count = 2;
		Info.Anchor = Start;
		for (INT k = 0; k < 2; k++)
		{
			FTrailPoint& Point = E->TrailPoints[Index * E->PointsPerTrail + k];
			Point.Location = Start;
			memcpy(Point.Color, &P.Color, 4);
			Point.Width = Width;
		}
		for (const FVector& At : Path)
		{
			P.Location = At;
			E->UpdateParticle(Index, 0.f);
		}
	}
} // namespace

// PointsPerTrail below three from a package is raised at Initialize too,
// so slots own rings of their own; a ring array past its limit is not
// made, and its slots draw nothing.
TEST_F(ParticleDrawTest, TrailRingsAreClampedAndSizeChecked)
{
	UTrailEmitter* Small = NewTrails(Actor, Pkg, Cells, 4, 1);
	EXPECT_EQ(Small->PointsPerTrail, 3);
	EXPECT_EQ(Small->TrailPoints.Num, 12);
	EXPECT_EQ(Small->TrailInfos.Num, 4);
	UTrailEmitter* Huge = NewTrails(Actor, Pkg, Cells, 4, 1 << 29);
	EXPECT_EQ(Huge->TrailPoints.Num, 0);
	EXPECT_EQ(Huge->TrailInfos.Num, 0);
	Huge->Particles[0].Flags = FParticle::PF_Alive;
	Huge->ActiveParticles = 1;
	Huge->UpdateParticle(0, 0.f);
	EXPECT_FALSE(Huge->IsDrawn(0));
	Sprites->ActiveParticles = 0;
	Lock();
	EXPECT_TRUE(Render().Draws.empty());
	Unlock();
}

// A fresh trail has two equal points and zero width; led along +Y with
// MinPointDistance 0 its ring fills, then overwrites its oldest point.
// U runs k / Count from the head and never reaches 1; V is 1 and 0; the
// indices run strip after strip with the pair counter; the crossed strip
// lies a quarter turn from the first.
TEST_F(ParticleDrawTest, TrailStripsFromTheHead)
{
	Sprites->ActiveParticles = 0;
	UTrailEmitter* E = NewTrails(Actor, Pkg, Cells, 2, 4);
	E->MinPointDistance = 5.f;
	E->PendingSpawns = 1;
	E->UpdateParticles(0.f);
	ASSERT_TRUE(E->IsDrawn(0));
	EXPECT_TRUE(E->BoundingBox.IsValid);
	EXPECT_EQ(E->TrailInfos[0].Count, 2);
	Lock();
	FSeenList List = Render();
	Unlock();
	ASSERT_EQ(List.Draws.size(), 1u);
	EXPECT_EQ(List.Draws[0].Count(), 6u);
	std::vector<FParticleLineVertex> Fresh(4);
	E->FillTrailVertices(Fresh.data(), Node.ViewOrigin);
	const FVector At = E->Particles[0].Location;
	for (INT v = 0; v < 4; v++)
	{
		EXPECT_FLOAT_EQ(Fresh[v].X, At.X) << v;
		EXPECT_FLOAT_EQ(Fresh[v].Y, At.Y) << v;
		EXPECT_FLOAT_EQ(Fresh[v].Z, At.Z) << v;
		EXPECT_FLOAT_EQ(Fresh[v].U, (FLOAT)(v / 2) / 2.f) << v;
		EXPECT_FLOAT_EQ(Fresh[v].V, v % 2 ? 0.f : 1.f) << v;
	}

	E->MinPointDistance = 0.f;
	E->TrailTwist = 0;
	std::vector<FVector> Path;
	for (INT k = 1; k <= 5; k++)
		Path.push_back(FVector(0.f, 10.f * k, 0.f));
	LeadTrail(E, 1, FVector(0.f, 0.f, 0.f), Path, 3.f);
	EXPECT_EQ(E->TrailInfos[1].Count, 4);
	EXPECT_EQ(E->TrailInfos[1].Head, (1 + 5) % 4);
	E->Particles[0].Flags = 0;
	for (INT Crossed = 0; Crossed < 2; Crossed++)
	{
		E->TrailFlags = Crossed ? UTrailEmitter::bCrossedTrail : 0;
		const INT Strips = Crossed ? 2 : 1;
		Lock();
		List = Render();
		Unlock();
		ASSERT_EQ(List.Draws.size(), 1u);
		ASSERT_EQ(List.Draws[0].Count(), (uint32_t)(18 * Strips));
		std::vector<FParticleLineVertex> V(8 * Strips);
		E->FillTrailVertices(V.data(), Node.ViewOrigin);
		std::vector<_WORD> I(18 * Strips);
		E->FillTrailIndices(I.data());
		for (INT j = 0; j < Strips; j++)
		{
			for (INT k = 0; k < 4; k++)
			{
				const FParticleLineVertex& A = V[8 * j + 2 * k];
				const FParticleLineVertex& B = V[8 * j + 2 * k + 1];
				// From the head at Y 50 back to Y 20; side vectors of
				// width 3, along X, or along Z for the crossed strip.
				EXPECT_NEAR((A.Y + B.Y) * 0.5f, 50.f - 10.f * k, 1e-4f) << j << k;
				const bool Turned = Crossed && j == 1;
				EXPECT_NEAR(fabsf(A.X - B.X), Turned ? 0.f : 6.f, 1e-4f) << j << k;
				EXPECT_NEAR(fabsf(A.Z - B.Z), Turned ? 6.f : 0.f, 1e-4f) << j << k;
				EXPECT_FLOAT_EQ(A.U, (FLOAT)k / 4.f);
				EXPECT_LT(A.U, 1.f);
				EXPECT_FLOAT_EQ(A.V, 1.f);
				EXPECT_FLOAT_EQ(B.V, 0.f);
			}
			for (INT m = 0; m < 3; m++)
			{
				const INT Base = 8 * j + 2 * m;
				const INT Expected[6] = {Base, Base + 1, Base + 2, Base + 2, Base + 1, Base + 3};
				for (INT n = 0; n < 6; n++)
					EXPECT_EQ(I[18 * j + 6 * m + n], Expected[n]) << j << m << n;
			}
		}
	}
}

// Two trails waving across the view: a single strip turned toward the
// viewer by TrailTwist above, a crossed pair below.
TEST_F(ParticleDrawTest, TrailGolden)
{
	Sprites->ActiveParticles = 0;
	UTrailEmitter* Single = NewTrails(Actor, Pkg, Cells, 1, 16);
	Single->TrailTwist = 10000;
	UTrailEmitter* Crossed = NewTrails(Actor, Pkg, Cells, 1, 16);
	Crossed->TrailFlags = UTrailEmitter::bCrossedTrail;
	for (INT t = 0; t < 2; t++)
	{
		const FLOAT Z = t == 0 ? 40.f : -40.f;
		std::vector<FVector> Path;
		for (INT k = 1; k < 14; k++)
			Path.push_back(FVector(0.f, -90.f + 13.f * k, Z + 18.f * sinf(0.6f * (FLOAT)k)));
		LeadTrail(t == 0 ? Single : Crossed, 0, FVector(0.f, -90.f, Z), Path, 7.f);
	}
	DrawFrame([&] { Render(); });
	const FGeExecutor* Engine = PlatformGeEngine();
	for (INT e = 1; e < GE_ERROR_COUNT; e++)
		EXPECT_EQ(Engine->ErrorCounts[e], 0u) << e;
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "trail_single_crossed");
}

// A beam emitter of Owner whose beams end where EndPointMode says, with
// no noise, strips of half-width 4 and white particles living ten
// seconds.
UBeamEmitter* NewBeams(AEmitter* Owner, UObject* Outer, UMaterial* Texture, INT Slots, INT Coarse, INT Points, INT Sheets)
{
	auto* E = (UBeamEmitter*)UObject::ConstructObject(UBeamEmitter::GetClassObject(), Outer, FName(), 0);
	E->MaxParticles = Slots;
	E->CoarsePointCount = Coarse;
	E->PointCount = Points;
	E->SheetCount = Sheets;
	E->BranchEmitterIndex = -1;
	E->UTiling = E->VTiling = 1.f;
	E->LifetimeRange = {10.f, 10.f};
	E->Opacity = 1.f;
	E->StartSizeRange = {{4.f, 4.f}, {4.f, 4.f}, {4.f, 4.f}};
	E->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
	E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = -1;
	E->Initialize(Slots);
	E->Owner = Owner;
	E->Texture = Texture;
	E->DrawStyle = 1;
	Owner->Emitters.AddItem(E);
	return E;
}

namespace
{
	FBeamEndPoint EndAt(const FVector& V, FLOAT Weight = 1.f)
	{
		FBeamEndPoint E;
		E.X = {V.X, V.X};
		E.Y = {V.Y, V.Y};
		E.Z = {V.Z, V.Z};
		E.Weight = Weight;
		return E;
	}

	// One beam spawned into slot Index by the emitter's own update.
	void SpawnBeam(UBeamEmitter* E, INT Index = 0)
	{
		E->ParticleIndex = Index;
		E->PendingSpawns = 1;
		E->UpdateParticles(0.f);
	}

	const FBeamPoint* PointsOf(UBeamEmitter* E, INT Index) { return &E->BeamPoints[Index * E->PointCount]; }

	bool Finite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }
} // namespace

// Fewer than two coarse or drawn points count as two and fewer than one
// sheet as one; a beam of more vertices than 16-bit indices reach is not
// drawn, and per-slot points past their limit are not made.
TEST_F(ParticleDrawTest, BeamCountsAreClampedAndSizeChecked)
{
	Sprites->ActiveParticles = 0;
	const struct
	{
		INT Coarse, Points, Sheets;
		INT W, N, Active, VerticesPerBeam, IndicesPerBeam, TrianglesPerBeam;
		bool HasPoints;
		size_t Draws;
	} Cases[] = {
		{0, 0, 0, 2, 2, 1, 4, 6, 2, true, 1},
		{1, 1, -3, 2, 2, 1, 4, 6, 2, true, 1},
		{3, 5, 3, 3, 5, 3, 30, 72, 24, true, 3},
		{2, 20000, 2, 2, 20000, 2, 0, 0, 0, true, 0},
		{2, 1 << 19, 1, 2, 1 << 19, 1, 0, 0, 0, false, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Points);
		Actor->Emitters.Empty();
		UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 2, C.Coarse, C.Points, C.Sheets);
		E->StartVelocityRange = {{0.f, 0.f}, {10.f, 10.f}, {0.f, 0.f}};
		EXPECT_EQ(E->CoarsePointCount, C.W);
		EXPECT_EQ(E->PointCount, C.N);
		EXPECT_EQ(E->ActiveSheets, C.Active);
		EXPECT_EQ(E->VerticesPerBeam, C.VerticesPerBeam);
		EXPECT_EQ(E->IndicesPerBeam, C.IndicesPerBeam);
		EXPECT_EQ(E->TrianglesPerBeam, C.TrianglesPerBeam);
		EXPECT_EQ(E->BeamPoints.Num, C.HasPoints ? 2 * C.N : 0);
		EXPECT_EQ(E->CoarsePoints.Num, C.HasPoints ? 2 * C.W : 0);
		SpawnBeam(E);
		EXPECT_EQ(E->IsDrawn(0), C.HasPoints);
		Lock();
		const FSeenList List = Render();
		Unlock();
		EXPECT_EQ(List.Draws.size(), C.Draws);
		for (const FSeenDraw& D : List.Draws)
			EXPECT_EQ(D.Count(), (uint32_t)(6 * (C.N - 1)));
	}
}

// The weighted choice: the entry whose share of the running sum holds K,
// else the first; weights that sum to nothing choose the first as well.
TEST_F(ParticleDrawTest, BeamEndPointEntryByWeight)
{
	Sprites->ActiveParticles = 0;
	UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 1, 2, 2, 1);
	E->EndPoints.AddItem(EndAt(FVector(100.f, 0.f, 0.f), 1.f));
	E->EndPoints.AddItem(EndAt(FVector(0.f, 100.f, 0.f), 3.f));
	const struct
	{
		FLOAT K;
		INT Entry;
	} Cases[] = {{1.5f, 1}, {0.5f, 0}, {1.f, 0}, {4.f, 1}, {4.5f, 0}, {0.f, 0}};
	for (const auto& C : Cases)
		EXPECT_EQ(E->ChooseEndPoint(C.K), C.Entry) << C.K;
	E->EndPointMode = 2;
	for (INT i = 0; i < 2; i++)
		E->EndPoints[i].Weight = 0.f;
	SpawnBeam(E);
	EXPECT_EQ(E->TotalEndPointWeight, 0.f);
	EXPECT_EQ(PointsOf(E, 0)[1].Location, FVector(100.f, 0.f, 0.f));
	E->EndPoints.Empty();
	EXPECT_EQ(E->ChooseEndPoint(0.f), -1);
}

// Where a beam of two points ends, by mode, from a particle at (5, 5, 5):
// mode 1 leaves the velocity at unit length; modes 2 to 5 pin the end to
// the end point, the zero vector when there is no entry; other modes give
// no offset.
TEST_F(ParticleDrawTest, BeamEndsByMode)
{
	Sprites->ActiveParticles = 0;
	const FVector Start(5.f, 5.f, 5.f);
	const struct
	{
		BYTE Mode;
		bool Entry;
		FVector End;
		FVector Velocity;
	} Cases[] = {
		{0, true, Start + FVector(300.f, 400.f, 0.f), FVector(30.f, 40.f, 0.f)},
		{1, true, Start + FVector(15.f, 20.f, 0.f), FVector(0.6f, 0.8f, 0.f)},
		{2, true, Start + FVector(0.f, 0.f, 70.f), FVector(30.f, 40.f, 0.f)},
		{5, true, FVector(0.f, 0.f, 70.f), FVector(30.f, 40.f, 0.f)},
		{2, false, FVector(0.f, 0.f, 0.f), FVector(30.f, 40.f, 0.f)},
		{9, true, Start, FVector(30.f, 40.f, 0.f)},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE((INT)C.Mode);
		Actor->Emitters.Empty();
		UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 1, 2, 2, 1);
		E->EndPointMode = C.Mode;
		E->StartLocationOffset = Start;
		E->StartVelocityRange = {{30.f, 30.f}, {40.f, 40.f}, {0.f, 0.f}};
		E->BeamLengthRange = {25.f, 25.f};
		if (C.Entry)
			E->EndPoints.AddItem(EndAt(FVector(0.f, 0.f, 70.f)));
		SpawnBeam(E);
		const FBeamPoint* B = PointsOf(E, 0);
		EXPECT_EQ(B[0].Location, Start);
		EXPECT_NEAR(B[1].Location.X, C.End.X, 1e-4f);
		EXPECT_NEAR(B[1].Location.Y, C.End.Y, 1e-4f);
		EXPECT_NEAR(B[1].Location.Z, C.End.Z, 1e-4f);
		EXPECT_FLOAT_EQ(B[1].Fraction, 1.f);
		EXPECT_NEAR(E->Particles[0].Velocity.X, C.Velocity.X, 1e-6f);
		EXPECT_NEAR(E->Particles[0].Velocity.Y, C.Velocity.Y, 1e-6f);
	}
}

// A beam of three coarse and five drawn points: its coarse cursor reaches
// the last coarse point before the last drawn point, and the walk reads
// nothing past the slot's coarse points, neither the next slot's (which
// are infinite here) nor, for the last slot, what lies beyond the array
// (infinite too). Pinned, the beam ends on the end point; with
// bFreeEndPoint it keeps the coarse and the point noise.
TEST_F(ParticleDrawTest, BeamWalkStaysInItsCoarsePoints)
{
	Sprites->ActiveParticles = 0;
	const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
	const struct
	{
		INT Slot;
		bool Free;
		FVector Last;
	} Cases[] = {{0, false, FVector(100.f, 0.f, 0.f)}, {1, false, FVector(100.f, 0.f, 0.f)}, {0, true, FVector(100.f, 0.f, 8.f)},
		{1, true, FVector(100.f, 0.f, 8.f)}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Slot * 2 + C.Free);
		Actor->Emitters.Empty();
		UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 2, 3, 5, 1);
		E->EndPointMode = 2;
		E->EndPoints.AddItem(EndAt(FVector(100.f, 0.f, 0.f)));
		E->CoarseNoiseRange = {{0.f, 0.f}, {0.f, 0.f}, {5.f, 5.f}};
		E->PointNoiseRange = {{0.f, 0.f}, {0.f, 0.f}, {3.f, 3.f}};
		E->BeamFlags = C.Free ? UBeamEmitter::bFreeEndPoint : 0;
		FVector* Raw = (FVector*)E->CoarsePoints.Data;
		for (INT i = 0; i < E->CoarsePoints.Max; i++)
			Raw[i] = FVector(Inf, Inf, Inf);
		SpawnBeam(E, C.Slot);
		const FBeamPoint* B = PointsOf(E, C.Slot);
		for (INT j = 0; j < 5; j++)
			EXPECT_TRUE(Finite(B[j].Location)) << j;
		EXPECT_NEAR(B[4].Location.X, C.Last.X, 1e-4f);
		EXPECT_NEAR(B[4].Location.Z, C.Last.Z, 1e-4f);
		EXPECT_NEAR(B[2].Location.X, 50.f, 1e-4f) << "on the middle coarse point";
		EXPECT_NEAR(B[2].Location.Z, 8.f, 1e-4f);
	}
}

// Three sheets of a beam along +Y seen from -X: sheet 0 faces the viewer
// (its side along Z), sheets 1 and 2 are turned by 10922 and 21844 units
// about the beam; U runs Fraction × UTiling, V is 0 and VTiling; the
// colour goes red first. One draw per sheet, each of its own third of the
// indices.
TEST_F(ParticleDrawTest, BeamSheetsTurnAboutTheBeam)
{
	Sprites->ActiveParticles = 0;
	UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 1, 2, 3, 3);
	E->EndPointMode = 2;
	E->EndPoints.AddItem(EndAt(FVector(0.f, 100.f, 0.f)));
	E->UTiling = 2.f;
	E->VTiling = 1.5f;
	SpawnBeam(E);
	E->Particles[0].Color = FColor(200, 100, 50, 255);
	Lock();
	const FSeenList List = Render();
	Unlock();
	ASSERT_EQ(List.Draws.size(), 3u);
	// Two segments of six indices a sheet; sheet s's over its own three
	// pairs of vertices.
	for (uint32_t s = 0; s < 3; s++)
	{
		ASSERT_EQ(List.Draws[s].Count(), 12u) << s;
		for (uint32_t i = 0; i < 12; i++)
			EXPECT_EQ(List.Draws[s].IndexData()[i], List.Draws[0].IndexData()[i] + 6 * s) << s << " " << i;
	}
	// The device's vertices: U, V, the colour, the position.
	const FSpriteVertex* V = List.Draws[0].VertexData<FSpriteVertex>();
	for (INT k = 0; k < 3; k++)
		for (INT l = 0; l < 3; l++)
		{
			const FSpriteVertex& A = V[(k * 3 + l) * 2];
			const FSpriteVertex& B = V[(k * 3 + l) * 2 + 1];
			EXPECT_NEAR((A.Y + B.Y) * 0.5f, 50.f * l, 1e-3f);
			const FVector Side = FVector(A.X - B.X, A.Y - B.Y, A.Z - B.Z) * 0.5f;
			EXPECT_NEAR(Side.Size(), 4.f, 1e-3f);
			const FLOAT Angle = (FLOAT)(10922 * k) * 2.f * (FLOAT)M_PI / 65536.f;
			EXPECT_NEAR(Side.Z, -4.f * cosf(Angle), 1e-3f) << k;
			EXPECT_NEAR(Side.X, -4.f * sinf(Angle), 1e-3f) << k;
			EXPECT_FLOAT_EQ(A.U, 1.f * l);
			EXPECT_FLOAT_EQ(A.V, 0.f);
			EXPECT_FLOAT_EQ(B.V, 1.5f);
			EXPECT_EQ(A.R, 200);
			EXPECT_EQ(A.G, 100);
			EXPECT_EQ(A.B, 50);
		}
}

// Dynamic noise moves only the points strictly between the two
// DynamicNoisePoints values; each beam takes whole intervals out of the
// shared NoiseTime (one step every frame when the interval is 0), and the
// stored points keep what they took.
TEST_F(ParticleDrawTest, BeamDynamicNoiseSpendsTheNoiseTime)
{
	Sprites->ActiveParticles = 0;
	const struct
	{
		FLOAT Interval, Time;
		INT Steps;
		FLOAT Left;
	} Cases[] = {{0.f, 0.7f, 1, 0.7f}, {0.5f, 1.2f, 2, 0.2f}, {2.f, 1.2f, 0, 1.2f}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Interval);
		Actor->Emitters.Empty();
		UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 1, 2, 5, 1);
		E->EndPointMode = 2;
		E->EndPoints.AddItem(EndAt(FVector(0.f, 100.f, 0.f)));
		E->DynamicNoisePoints = {1.f, 3.f};
		E->DynamicNoiseRange = {{0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f}};
		E->DynamicNoiseInterval = {C.Interval, C.Interval};
		SpawnBeam(E);
		for (INT Frame = 1; Frame <= 2; Frame++)
		{
			E->NoiseTime = C.Time;
			Lock();
			Render();
			Unlock();
			EXPECT_NEAR(E->NoiseTime, C.Left, 1e-5f);
			const FBeamPoint* B = PointsOf(E, 0);
			for (INT l = 0; l < 5; l++)
				EXPECT_FLOAT_EQ(B[l].Location.Z, l == 2 ? (FLOAT)(C.Steps * Frame) : 0.f) << l;
		}
	}
}

// The box holds the beams' ends, grown on every side by the largest size
// scale × the larger start width × the widest point and coarse noise.
TEST_F(ParticleDrawTest, BeamBoxHoldsTheEndsWithTheNoiseMargin)
{
	Sprites->ActiveParticles = 0;
	UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 1, 2, 4, 1);
	E->EndPointMode = 2;
	E->EndPoints.AddItem(EndAt(FVector(0.f, 100.f, 0.f)));
	// The size curve's largest size is MaxSizeScale.
	E->EmitterFlags |= UParticleEmitter::bUseSizeCurve;
	FParticleSizeKey Key;
	Key.RelativeTime = 1.f;
	Key.RelativeSize = 1.5f;
	E->SizeCurve.AddItem(Key);
	E->StartSizeRange.X = {2.f, 4.f};
	E->PointNoiseRange = {{0.f, 0.f}, {0.f, 0.f}, {-1.f, 1.f}};
	E->CoarseNoiseRange = {{0.f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}};
	SpawnBeam(E);
	E->UpdateParticles(0.f);
	ASSERT_TRUE(E->BoundingBox.IsValid);
	const FLOAT Grow = 1.5f * 4.f * (2.f + 0.5f);
	EXPECT_NEAR(E->BoundingBox.Min.Y, -Grow, 1e-4f);
	EXPECT_NEAR(E->BoundingBox.Max.Y, 100.f + Grow, 1e-4f);
	EXPECT_NEAR(E->BoundingBox.Max.Z, Grow, 1e-4f);
}

// Branching spawns BranchCountRange particles of the target at each
// eligible drawn point (ages copied with bBranchInheritsAge); a target
// without slots receives nothing, and a beam branching into itself ends.
TEST_F(ParticleDrawTest, BeamBranchesIntoAnotherEmitter)
{
	Sprites->ActiveParticles = 0;
	Actor->Emitters.Empty();
	UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 2, 2, 5, 1);
	USpriteEmitter* Target = NewSprites(8);
	Target->LifetimeRange = {1.f, 1.f};
	Target->Opacity = 1.f;
	Target->CollisionSpawnEmitter = Target->LocationSourceEmitter = Target->VelocitySourceEmitter = -1;
	E->EndPointMode = 2;
	E->EndPoints.AddItem(EndAt(FVector(0.f, 100.f, 0.f)));
	E->BeamFlags = UBeamEmitter::bBranching | UBeamEmitter::bBranchInheritsAge;
	E->BranchPoints = {1.f, 3.f};
	E->BranchChance = {1.f, 1.f};
	E->BranchCountRange = {2.f, 2.f};
	E->BranchEmitterIndex = 1;
	E->StartAgeRange = {0.25f, 0.25f};
	SpawnBeam(E);
	ASSERT_EQ(Target->ActiveParticles, 6);
	for (INT i = 0; i < 6; i++)
	{
		const FParticle& P = Target->Particles[i];
		EXPECT_TRUE(P.Flags & FParticle::PF_Alive) << i;
		EXPECT_NEAR(P.Location.Y, 25.f * (1 + i / 2), 1e-3f) << i;
		EXPECT_FLOAT_EQ(P.Time, E->Particles[0].Time) << i;
		EXPECT_FLOAT_EQ(P.MaxLifetime, 10.f) << i;
	}
	// No slots: nothing; itself: the branches' beams do not branch again.
	Target->Initialize(0);
	SpawnBeam(E);
	EXPECT_EQ(Target->ActiveParticles, 0);
	E->BranchEmitterIndex = 0;
	E->BranchCountRange = {1.f, 1.f};
	SpawnBeam(E, 0);
	EXPECT_TRUE(E->IsDrawn(0));
}

// A beam with three sheets across the view, wandering about its coarse
// path, seen from above and aside so that the turned sheets show, through
// the whole frame.
TEST_F(ParticleDrawTest, BeamGolden)
{
	PlatformVfpuSeed(7);
	ResetFastRandomSeed();
	Sprites->ActiveParticles = 0;
	UBeamEmitter* E = NewBeams(Actor, Pkg, Cells, 1, 5, 24, 3);
	E->EndPointMode = 2;
	E->StartLocationOffset = FVector(0.f, -100.f, -20.f);
	E->EndPoints.AddItem(EndAt(FVector(0.f, 200.f, 40.f)));
	E->CoarseNoiseRange = {{-8.f, 8.f}, {-4.f, 4.f}, {-10.f, 10.f}};
	E->PointNoiseRange = {{-1.f, 1.f}, {-1.f, 1.f}, {-1.f, 1.f}};
	E->StartSizeRange = {{12.f, 12.f}, {12.f, 12.f}, {12.f, 12.f}};
	E->ColorMultiplierRange = {{1.f, 1.f}, {0.65f, 0.65f}, {0.25f, 0.25f}};
	E->UTiling = 3.f;
	SpawnBeam(E);
	E->UpdateParticles(0.f);
	ASSERT_TRUE(E->IsDrawn(0));
	Node = FCameraSceneNode(nullptr, nullptr, nullptr, FVector(-160.f, -70.f, 110.f), FRotator(-6000, 3000, 0), 90.f, 1.f, 1000.f);
	DrawFrame([&] { Render(); });
	const FGeExecutor* Engine = PlatformGeEngine();
	for (INT e = 1; e < GE_ERROR_COUNT; e++)
		EXPECT_EQ(Engine->ErrorCounts[e], 0u) << e;
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "beam_three_sheets");
}
