// The player's view of the sample mission's terrain drawn as a frame draws
// it: the player scene node rendered through the console render device
// (the level draw's walk finds the viewer's zone and its terrain, which
// calls the pass lists its load recorded into the display-list cache),
// compared pixel for pixel with
// pictures under tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes them
// afresh): the normal view, the tactical view, and a fog transition half
// way from the second room's fog to the terrain zone's.
#include "devkit/level/MissionMap.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/Terrain.h"
#include "platform/Display.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

namespace
{
	// The player controller's default show flags (terrain among them).
	constexpr DWORD PlayerDefaultShowFlags = 860669964u;

	class FPlayerViewClient : public FClientLink
	{
	public:
		AActor* Viewer = nullptr;
		bool Tactical = false;
		AActor* GetViewportActor(UObject*) override { return Viewer; }
		INT GetViewportTacticalView(UObject*) override { return Tactical ? 1 : 0; }
	};

	class FPlayerViewTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	// What the player controller will carry for its fog transitions, and
	// the zones' fog.
	class FPlayerViewFog : public FSceneViewLink
	{
	public:
		FViewFogState State;
		AActor* FoggedZones[2] = {};
		FZoneFog Fogs[2];
		bool UsesFogTransitions(AActor*) override { return true; }
		FViewFogState* GetFogState(AActor*) override { return &State; }
		bool HasDistanceFog(AActor*) override { return true; }
		bool GetZoneFog(AActor* Zone, FZoneFog& Out) override
		{
			for (INT i = 0; i < 2; i++)
				if (Zone && Zone == FoggedZones[i])
				{
					Out = Fogs[i];
					return true;
				}
			return false;
		}
	};

	class PlayerViewDrawTest : public PSPDrawTest
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;
		FPlayerViewClient Client;
		FPlayerViewTarget Target;
		ULevel* Level = nullptr;
		APlayerController* Player = nullptr;
		ATerrainInfo* Terrain = nullptr;

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
			SetClientLink(&Client);
			// The tactical view's street and field textures, as the
			// terrain's load records its tactical passes with them.
			TacticalTerrainTextures[0] = BuildP8Texture(
				Pkg, "Street", 8, 8, [](INT x, INT y) { return (BYTE)((x + y) & 1); }, [](INT i) { return i ? 0xFF505050u : 0xFF383838u; });
			TacticalTerrainTextures[1] = BuildP8Texture(
				Pkg, "Field", 8, 8, [](INT x, INT) { return (BYTE)(x & 1); }, [](INT i) { return i ? 0xFF50C050u : 0xFF409040u; });

			// The mission's level with its terrain loaded and recorded as
			// start-up leaves it, and the player looking from above the
			// plateau's western edge across it.
			UPackage* Mission = UObject::CreatePackage(nullptr, "PlayerViewMission");
			Level = BuildSampleMissionLevel(Mission);
			ASSERT_NE(Level, nullptr);
			Terrain = (ATerrainInfo*)UObject::FindObjectByName(ATerrainInfo::GetClassObject(), Mission, "TerrainInfo0");
			ASSERT_NE(Terrain, nullptr);
			Terrain->Layers[0].TacticalTextureIndex = 1;
			// A colour map that darkens the ground by half: the one pass
			// that the view's fog reaches (its palette takes the zone's
			// colour, black here).
			UTexture* Shade = BuildP8Texture(
				Pkg, "Shade", 8, 8, [](INT, INT) { return (BYTE)0; }, [](INT) { return 0x80FFFFFFu; });
			Shade->TextureFlags |= TEXF_Alpha;
			Terrain->ColourMap = Shade;
			Terrain->PostLoad();
			Cache->RelocateAll();
			Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Mission, FName("Player", FNAME_Add), 0);
			Player->OwningLevel = Level;
			Player->Level = Level->GetLevelInfo();
			Player->ShowFlags = PlayerDefaultShowFlags;
			Client.Viewer = Player;
		}
		void TearDown() override
		{
			SetSceneViewLink(nullptr);
			SetClientLink(nullptr);
			TacticalTerrainTextures[0] = TacticalTerrainTextures[1] = nullptr;
			ForgetDisplayListCache();
			EngineDelete(Cache);
			PSPDrawTest::TearDown();
		}

		// One frame as the game engine's frame draw makes it: the opaque
		// black clear, then the player's scene node from Location; answers
		// the node's zone.
		INT DrawFrame(const FVector& Location, const FRotator& Rotation)
		{
			Lock();
			Unlock();
			Lock();
			RI->Clear(1, 0xFF000000u, 1);
			FPlayerSceneNode Node(Pkg, &Target, Player, Location, Rotation, 85.f);
			Node.Render(RI);
			Unlock();
			Lock();
			Unlock();
			Device->Present(nullptr);
			return Node.ViewZone;
		}

		void Compare(const char* Name)
		{
			FDisplayFrame Shown;
			PlatformDisplayGetFrameBuf(&Shown);
			CompareFrameWithGolden(PlatformCachedAddr(Shown.Address), QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, Name);
		}
	};

	const FVector OverThePlateau = SampleTerrainLocation + FVector(-50.f, -20.f, 40.f);
	const FRotator AcrossThePlateau(-3500, 3000, 0);

} // namespace

TEST_F(PlayerViewDrawTest, NormalAndTacticalViewGolden)
{
	EXPECT_EQ(DrawFrame(OverThePlateau, AcrossThePlateau), 1) << "the first room's zone, which holds the terrain";
	Compare("player_view_terrain");
	Client.Tactical = true;
	DrawFrame(OverThePlateau, AcrossThePlateau);
	Compare("player_view_terrain_tactical");
}

// The view comes out of the fogged second room into the terrain's zone:
// the first frame there shows the second room's fog on the terrain's
// colour map pass; a second later, half the zone's transition time, the
// fog stands half way between the two.
TEST_F(PlayerViewDrawTest, FogTransitionHalfWayGolden)
{
	FPlayerViewFog Fog;
	SetSceneViewLink(&Fog);
	// The actors the level draw reads a zone's fog from.
	for (INT i = 0; i < 2; i++)
	{
		AActor* Zone = Cast<AActor>(Level->Model->ZoneTable[i + 1].ZoneInfoActor);
		Fog.FoggedZones[i] = Zone ? Zone : Level->GetLevelInfo();
	}
	ASSERT_NE(Fog.FoggedZones[0], Fog.FoggedZones[1]);
	Fog.Fogs[0] = FZoneFog{40.f, 400.f, 0xFF90A0B0u, 2.f, 0.f, 0.f};
	Fog.Fogs[1] = FZoneFog{0.f, 60.f, 0xFFC04020u, 2.f, 0.f, 0.f};
	ASSERT_EQ(DrawFrame(FVector(896.f, 256.f, 100.f), FRotator(0, 0, 0)), 2);
	EXPECT_EQ(Fog.State.FogEnd, 60.f) << "the first zone's fog stands at once";
	DrawFrame(OverThePlateau, AcrossThePlateau);
	EXPECT_EQ(Fog.State.LastFogZone, 1);
	EXPECT_EQ(Fog.State.TransitionClock, 0.f);
	Compare("player_view_fog_start");
	// The controller's tick advances the clock.
	Fog.State.TransitionClock = 1.f;
	DrawFrame(OverThePlateau, AcrossThePlateau);
	EXPECT_FLOAT_EQ(Fog.State.CurrentFogEnd, 230.f);

	Compare("player_view_fog_half_way");
}
