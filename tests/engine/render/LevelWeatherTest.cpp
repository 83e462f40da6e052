// The level's weather as the level draw of a player's view runs it: the
// effect objects in the viewport's slots, their particles seeded from the
// engine's generator, the screen drops under open sky and under a roof,
// the level info's clear bit, and the flake count.
#include "engine/level/CollisionHash.h"
#include "engine/render/LevelWeather.h"
#include "engine/render/NullRenderInterface.h"
#include "platform/VectorUnit.h"
#include "tests/engine/render/LevelDrawFixture.h"

#include <array>

namespace
{
	class FWeatherRecordingInterface : public FNullRenderInterface
	{
	public:
		FVertexStream* Bound = nullptr;
		std::vector<UMaterial*> Materials;
		std::vector<std::array<FWeatherVertex, 4>> Quads;
		void SetMaterial(UMaterial* Material) override { Materials.push_back(Material); }
		INT SetStreamVertices(FVertexStream* Stream) override
		{
			Bound = Stream;
			return 0;
		}
		INT SetDynamicStream(FVertexStream* Stream) override { return SetStreamVertices(Stream); }
		void DrawPrimitive(INT Type, INT First, INT Count, INT, INT) override
		{
			EXPECT_EQ(Type, 2);
			EXPECT_EQ(First, 0);
			EXPECT_EQ(Count, 2);
			ASSERT_NE(Bound, nullptr);
			ASSERT_EQ(Bound->GetStride(), 32);
			ASSERT_EQ(Bound->GetSize(), 128);
			std::array<FWeatherVertex, 4> Quad;
			Bound->GetStreamData(Quad.data());
			Quads.push_back(Quad);
		}
	};

	class FWeatherClient : public FLevelDrawClient
	{
	public:
		FViewportDrawState* Slots[2] = {};
		FRenderInterface* Interface = nullptr;
		FViewportDrawState** GetViewportDrawStates(UObject*) override { return Slots; }
		FRenderInterface* GetViewportRenderInterface(UObject*) override { return Interface; }
	};

	struct LevelWeather : public LevelDrawTest
	{
		FWeatherClient Weather;
		FWeatherRecordingInterface RI;
		const FVector Eye = FVector(256.f, 256.f, 100.f);

		void SetUp() override
		{
			LevelDrawTest::SetUp();
			SetClientLink(&Weather);
			Weather.Interface = &RI;
			MakeRoomsLevel(BoxRoomFixture());
			Weather.Viewer = Player;
			Level->SwitchActorCollision(1, 0);
			// The traces reach from the model's top down to its bottom.
			Model->BoundList.AddItem(FBox(FVector(-100.f, -100.f, -50.f), FVector(600.f, 600.f, 400.f)));
			Info->StreakRadius = 300.f;
			Info->StreakGroundDepth = 900.f;
			Info->StreakSpawnHeight = 200.f;
			Info->StreakFallSpeed = 500.f;
			Info->StreakWidth = 1.f;
			Info->StreakHeight = 20.f;
			Info->StreakColor = FColor(200, 200, 255, 128);
			Info->DropColumns = Info->DropRows = 2;
			Info->DropRate = 100.f;
			Info->DropLifetime = 1.f;
			Info->FlakeCount = 30;
			Info->FlakeRadius = 250.f;
			Info->FlakeMinSpeed = 40.f;
			Info->FlakeMaxSpeed = 80.f;
			Info->FlakeGroundDepth = 900.f;
			Info->FlakeSpawnHeight = 150.f;
			Info->FlakeMinSize = 2.f;
			Info->FlakeMaxSize = 4.f;
			Info->FlakeColor = FColor(255, 255, 255, 255);
		}
		void TearDown() override
		{
			Level->SwitchActorCollision(0, 0);
			Forget();
			LevelDrawTest::TearDown();
		}
		// The viewport goes, and its weather with it.
		void Forget()
		{
			for (FViewportDrawState*& S : Weather.Slots)
			{
				EngineDelete(S);
				S = nullptr;
			}
		}
		// One frame of the player's view at time Time, the player (the
		// view actor, whose place the flakes follow) at the eye.
		void Frame(FLOAT Time, const FVector& At, const FRotator& Rotation = FRotator(0, 0, 0))
		{
			Info->TimeSeconds = Time;
			Player->Location = At;
			FCameraSceneNode Node = View(At, Rotation);
			Node.DrawLevel(&RI);
		}
		FStreakWeather* Streaks() { return static_cast<FStreakWeather*>(Weather.Slots[WEATHER_STREAK_SLOT]); }
		FFlakeWeather* Flakes() { return static_cast<FFlakeWeather*>(Weather.Slots[WEATHER_FLAKE_SLOT]); }
		INT ActiveDrops()
		{
			INT Count = 0;
			for (const FWeatherDrop& D : Streaks()->Drops)
				Count += D.Active ? 1 : 0;
			return Count;
		}
		// A ceiling of the level's geometry just above the viewer.
		void AddRoof()
		{
			auto* Roof = NewActor(Eye + FVector(0.f, 0.f, 60.f), true, 400.f, 5.f);
			Roof->ActorFlags2 |= AActor::bWorldGeometry;
			Roof->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockRayTraces;
			Level->Hash->AddActor(Roof);
		}
	};
} // namespace

// With the same seed two runs place the same particles and draw the same
// quads, for either kind; the objects live in the kind's viewport slot.
TEST_F(LevelWeather, ASeededRunPlacesTheSameParticles)
{
	for (const BYTE Kind : {1, 2})
	{
		Info->WeatherKind = Kind;
		std::vector<FVector> Placed[2];
		std::vector<std::array<FWeatherVertex, 4>> Drawn[2];
		for (INT Run = 0; Run < 2; Run++)
		{
			PlatformVfpuSeed(2006);
			RI.Quads.clear();
			for (INT i = 0; i < 4; i++)
				Frame(1.f + 0.1f * (FLOAT)i, Eye + FVector(5.f * (FLOAT)i, 0.f, 0.f));
			ASSERT_NE(Weather.Slots[Kind == 1 ? WEATHER_STREAK_SLOT : WEATHER_FLAKE_SLOT], nullptr);
			EXPECT_EQ(Weather.Slots[Kind == 1 ? WEATHER_FLAKE_SLOT : WEATHER_STREAK_SLOT], nullptr);
			if (Kind == 1)
				for (const FWeatherStreak& S : Streaks()->Streaks)
					Placed[Run].push_back(S.Position);
			else
				for (const FWeatherFlake& F : Flakes()->Flakes)
					Placed[Run].push_back(F.Position);
			Drawn[Run] = RI.Quads;
			Forget();
		}
		ASSERT_EQ(Placed[0].size(), Kind == 1 ? 40u : 30u);
		EXPECT_FALSE(Drawn[0].empty()) << (int)Kind;
		ASSERT_EQ(Placed[0].size(), Placed[1].size());
		for (size_t i = 0; i < Placed[0].size(); i++)
		{
			EXPECT_EQ(Placed[0][i].X, Placed[1][i].X) << i;
			EXPECT_EQ(Placed[0][i].Y, Placed[1][i].Y) << i;
			EXPECT_EQ(Placed[0][i].Z, Placed[1][i].Z) << i;
			// In the disc around the viewer.
			EXPECT_LE(std::hypot(Placed[0][i].X - Eye.X - 15.f, Placed[0][i].Y - Eye.Y), 1.01f * 300.f) << i;
		}
		ASSERT_EQ(Drawn[0].size(), Drawn[1].size());
		EXPECT_EQ(memcmp(Drawn[0].data(), Drawn[1].data(), Drawn[0].size() * sizeof(Drawn[0][0])), 0);
		EXPECT_EQ(Drawn[0][0][0].Colour[0], Kind == 1 ? 200 : 255);
	}
}

// Under open sky drops appear; under a roof no new one does and those
// there fade and go once their lifetime is over.
TEST_F(LevelWeather, UnderARoofNoNewDropsAndTheOldOnesFade)
{
	Info->WeatherKind = 1;
	Frame(1.f, Eye);
	EXPECT_EQ(ActiveDrops(), 0) << "no time has passed";
	Frame(1.1f, Eye);
	Frame(1.2f, Eye);
	EXPECT_EQ(ActiveDrops(), 2);
	AddRoof();
	Frame(1.3f, Eye);
	Frame(1.6f, Eye);
	EXPECT_EQ(ActiveDrops(), 2);
	Frame(2.15f, Eye);
	EXPECT_EQ(ActiveDrops(), 1) << "the first drop's second is over";
	Frame(2.3f, Eye);
	EXPECT_EQ(ActiveDrops(), 0);
}

// Bit 16 of the level's weather flags clears the drops at the next draw,
// which clears the bit again; an atlas without cells makes no drops.
TEST_F(LevelWeather, TheClearBitRemovesTheDropsAndAnEmptyAtlasMakesNone)
{
	Info->WeatherKind = 1;
	for (INT i = 0; i < 4; i++)
		Frame(1.f + 0.1f * (FLOAT)i, Eye);
	ASSERT_EQ(ActiveDrops(), 3);
	Info->DropRate = 0.f;
	Info->WeatherFlags |= ALevelInfo::bClearScreenDrops;
	Frame(1.5f, Eye);
	EXPECT_EQ(ActiveDrops(), 0);
	EXPECT_EQ(Info->WeatherFlags & ALevelInfo::bClearScreenDrops, 0u);

	Info->DropRate = 100.f;
	for (const INT Columns : {0, -3})
	{
		Info->DropColumns = Columns;
		for (INT i = 0; i < 3; i++)
			Frame(2.f + 0.1f * (FLOAT)i, Eye);
		EXPECT_EQ(ActiveDrops(), 0) << Columns;
	}
}

// A changed flake count seeds the flakes again on the next draw; a
// negative count is none, and a count the heap cannot hold draws none.
TEST_F(LevelWeather, AChangedFlakeCountReseeds)
{
	Info->WeatherKind = 2;
	Frame(1.f, Eye);
	ASSERT_EQ(Flakes()->Flakes.Num, 30);
	const FVector First = Flakes()->Flakes[0].Position;
	Frame(1.1f, Eye);
	EXPECT_EQ(Flakes()->Flakes.Num, 30);
	EXPECT_NE(Flakes()->Flakes[0].Position.Z, First.Z) << "falling, not seeded again";
	const struct
	{
		INT Count, Kept;
	} Cases[] = {{45, 45}, {-5, 0}, {20000000, 0}, {12, 12}};
	for (const auto& C : Cases)
	{
		Info->FlakeCount = C.Count;
		RI.Quads.clear();
		Frame(1.2f, Eye);
		EXPECT_EQ(Flakes()->Flakes.Num, C.Kept) << C.Count;
		EXPECT_EQ(Flakes()->DrawCount, C.Kept) << C.Count;
		EXPECT_LE(RI.Quads.size(), (size_t)C.Kept) << C.Count;
	}
}

// The ground is the first surface under the point that is not the level's
// own geometry; without one the trace reports the bottom.
TEST_F(LevelWeather, TheGroundTraceFindsTheFirstSurfaceBelow)
{
	FLOAT Height = 0.f;
	EXPECT_FALSE(TraceWeatherGround(Level, Eye.X, Eye.Y, Height, 400.f, -50.f));
	EXPECT_EQ(Height, -50.f);
	AddRoof();
	EXPECT_TRUE(TraceWeatherGround(Level, Eye.X, Eye.Y, Height, 400.f, -50.f));
	EXPECT_NEAR(Height, Eye.Z + 65.f, 1.f) << "the roof's top";
	EXPECT_FALSE(TraceWeatherGround(Level, Eye.X, Eye.Y, Height, -524288.f, 524288.f)) << "a trace upward finds nothing";
}
