// The frame drawing of a view: the player's render with its letterbox,
// camera effect, screen flash, HUD and menus, the camera's render, the
// world render's fog with the view actor's transitions, and the release
// list of render resources.
#include "core/base/CoreGlobals.h"
#include "devkit/level/MissionMap.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/framework/HudEffectLink.h"
#include "engine/level/Level.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/Interactions.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Model.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/FrameDrawing.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
	std::vector<std::string> FrameNotes;
}

// A HUD that notes its draws with the renderer's two HUD flags.
class AFrameTestHUD : public AHUD
{
	DECLARE_CLASS(AFrameTestHUD, AHUD, UObject)
public:
	AFrameTestHUD() {}
	void DrawHUD(UCanvas* Canvas) override
	{
		FrameNotes.push_back(std::string("hud ") + (Canvas ? "canvas " : "none ") + std::to_string(GRenderDrawingHUD) + " " +
			std::to_string(GRenderHUDTextureFlags));
	}
};
IMPLEMENT_CLASS(AFrameTestHUD, "EngineTest", "FrameTestHUD", 0)

// A canvas that notes its full-screen mode.
class UFrameTestCanvas : public UCanvas
{
	DECLARE_CLASS(UFrameTestCanvas, UCanvas, UObject)
public:
	UFrameTestCanvas() {}
	void PushFullScreenMode() override { FrameNotes.push_back("full screen"); }
	void PopFullScreenMode() override { FrameNotes.push_back("own part"); }
};
IMPLEMENT_CLASS(UFrameTestCanvas, "EngineTest", "FrameTestCanvas", 0)

// An interaction that draws natively and notes its two passes.
class UFrameTestInteraction : public UInteraction
{
	DECLARE_CLASS(UFrameTestInteraction, UInteraction, UObject)
public:
	UFrameTestInteraction() {}
	void HandlePreRender(UObject*) override { FrameNotes.push_back("interaction pre"); }
	void HandlePostRender(UObject*) override { FrameNotes.push_back("interaction post"); }
};
IMPLEMENT_CLASS(UFrameTestInteraction, "EngineTest", "FrameTestInteraction", 0)

// A camera effect that notes its two passes.
class UFrameTestEffect : public UCameraEffect
{
	DECLARE_CLASS(UFrameTestEffect, UCameraEffect, UObject)
public:
	UFrameTestEffect() {}
	void PreRender(UObject*, FRenderInterface*) override { FrameNotes.push_back("effect pre"); }
	void PostRender(UObject*, FRenderInterface*) override { FrameNotes.push_back("effect post"); }
};
IMPLEMENT_CLASS(UFrameTestEffect, "EngineTest", "FrameTestEffect", 0)

namespace
{
	class FFrameTestTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	// One viewport of 480 x 272 with its canvas, letterbox and view scales.
	class FFrameTestClient : public FClientLink
	{
	public:
		FRenderInterface* Interface = nullptr;
		AActor* ViewActor = nullptr;
		UObject* Canvas = nullptr;
		bool Letterbox = false, Flashes = true;
		FLOAT LetterboxScale = 1.66f, ScaleY = 1.f;
		std::vector<FLOAT> ScalesY;
		FRenderResourceFlush* Flush = nullptr;
		UObject* Interactions = nullptr;
		INT Viewports = 1;
		UObject* GetInteractionMaster() override { return Interactions; }
		INT GetViewportCount() override { return Viewports; }
		FRenderInterface* GetViewportRenderInterface(UObject*) override { return Interface; }
		AActor* GetViewportActor(UObject*) override { return ViewActor; }
		UObject* GetViewportCanvas(UObject*) override { return Canvas; }
		bool GetViewportLetterbox(UObject*, FLOAT& Scale) override
		{
			Scale = LetterboxScale;
			return Letterbox;
		}
		void GetViewportViewScales(UObject*, FLOAT& X, FLOAT& Y) override
		{
			X = 1.f;
			Y = ScaleY;
		}
		void SetViewportViewScales(UObject*, FLOAT, FLOAT Y) override
		{
			ScaleY = Y;
			ScalesY.push_back(Y);
		}
		bool ScreenFlashesOn() override { return Flashes; }
		FRenderResourceFlush* GetViewportResourceFlush(UObject*) override { return Flush; }
	};

	// The view actor's flags and fog, and the zones' and volumes' fog.
	class FFrameTestViews : public FSceneViewLink
	{
	public:
		bool DrawHUD = true, HUDHidden = false, Transitions = false, FogOn = true;
		UCameraEffect* Effect = nullptr;
		FViewFogState State;
		// Zones with fog, zones with fog values but their fog off, volumes.
		std::map<AActor*, FZoneFog> ZoneFogs, UnfoggedZones, VolumeFogs;
		bool DrawsHUD(AActor*) override { return DrawHUD; }
		bool IsHUDHidden(AActor*) override { return HUDHidden; }
		UCameraEffect* GetCameraEffect(AActor*) override { return Effect; }
		bool UsesFogTransitions(AActor*) override { return Transitions; }
		FViewFogState* GetFogState(AActor*) override { return &State; }
		bool HasDistanceFog(AActor*) override { return FogOn; }
		bool GetZoneFog(AActor* Zone, FZoneFog& Out) override
		{
			auto It = ZoneFogs.find(Zone);
			if (It != ZoneFogs.end())
			{
				Out = It->second;
				return true;
			}
			auto Off = UnfoggedZones.find(Zone);
			if (Off != UnfoggedZones.end())
				Out = Off->second;
			return false;
		}
		bool GetVolumeFog(AActor* Volume, FZoneFog& Out) override
		{
			auto It = VolumeFogs.find(Volume);
			if (It == VolumeFogs.end())
				return false;
			Out = It->second;
			return true;
		}
	};

	class FFrameTestMenus : public FMenuManagerLink
	{
	public:
		void Draw() override { FrameNotes.push_back("menus"); }
	};

	class FFrameTestDevice : public FRenderResourceFlush
	{
	public:
		std::vector<QWORD> Flushed;
		void FlushResource(QWORD CacheId) override { Flushed.push_back(CacheId); }
	};

	class FFrameTestResource : public FPendingReleaseResource
	{
	public:
		QWORD Id;
		explicit FFrameTestResource(QWORD InId) : Id(InId) {}
		~FFrameTestResource() override { FrameNotes.push_back("deleted " + std::to_string(Id)); }
		QWORD GetCacheId() override { return Id; }
		INT GetRevision() override { return 1; }
	};

	class FrameDrawingTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FRecordingRenderInterface RI;
		FFrameTestTarget Target;
		FFrameTestClient Client;
		FFrameTestViews Views;
		FFrameTestMenus Menus;
		APlayerController* Viewer = nullptr;
		UCanvas* Canvas = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "FrameDrawingTest");
			Client.Interface = &RI;
			SetClientLink(&Client);
			SetSceneViewLink(&Views);
			SetMenuManagerLink(&Menus);
			Viewer = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Pkg, FName("Viewer", FNAME_Add), 0);
			Viewer->HUD = (AActor*)UObject::ConstructObject(AFrameTestHUD::GetClassObject(), Pkg, FName("TestHUD", FNAME_Add), 0);
			Viewer->ViewFlashScale = FVector(1.f, 1.f, 1.f);
			Client.ViewActor = Viewer;
			Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Pkg, FName("Canvas", FNAME_Add), 0);
			Client.Canvas = Canvas;
			FrameNotes.clear();
			MenuMapMode = 0;
		}
		void TearDown() override
		{
			MenuMapMode = 0;
			SetMenuManagerLink(nullptr);
			SetSceneViewLink(nullptr);
			SetClientLink(nullptr);
			StopPackageSystem();
		}
		void RenderPlayer()
		{
			FPlayerSceneNode Node(Pkg, &Target, Viewer, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f);
			RI.Reset();
			Node.Render(&RI);
		}
		template<class T> T* New(const char* Name)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		}
	};

	using FSteps = std::vector<std::string>;
	using FNotes = std::vector<std::string>;
} // namespace

// A plain frame: the world in its own state between the canvas's set-up
// and the layers over it, the camera effect around the world, the HUD
// drawn with fragment doubling off and both HUD flags set, the menus last.
// With the letterbox on, the band is cleared to black, the world drawn in
// the middle band of height trunc(272 / 1.66) with the vertical view scale
// set for it and put back after, and the camera effect left out.
TEST_F(FrameDrawingTest, ThePlayersRenderDrawsItsStepsInOrder)
{
	Views.Effect = New<UFrameTestEffect>("Effect");
	Views.FogOn = false;
	RenderPlayer();
	EXPECT_EQ(RI.Steps, (FSteps{"PushState", "PushState", "SetDistanceFog 0 00000000 0 0", "SetZoneFogRange 0 0", "PopState", "PopState"}));
	EXPECT_EQ(FrameNotes, (FNotes{"effect pre", "effect post", "hud canvas 1 1", "menus"}));
	EXPECT_EQ(GRenderDrawingHUD, 0);
	EXPECT_EQ(GRenderHUDTextureFlags, 0u);

	FrameNotes.clear();
	Client.Letterbox = true;
	RenderPlayer();
	EXPECT_EQ(RI.Steps, (FSteps{"PushState", "Clear 1 ff000000 0", "SetViewport 0 54 480 163", "PushState", "SetDistanceFog 0 00000000 0 0", "SetZoneFogRange 0 0", "PopState", "SetViewport 0 0 480 272", "PopState"}));
	EXPECT_EQ(Client.ScalesY, (std::vector<FLOAT>{1.66f, 1.f}));
	EXPECT_EQ(FrameNotes, (FNotes{"hud canvas 1 1", "menus"}));
}

// The player's scene effect goes through the HUD effects' link before
// the world, after the camera effect's pre-render.
TEST_F(FrameDrawingTest, ThePlayersSceneEffectIsRenderedBeforeTheWorld)
{
	struct FSceneEffects : public FHudEffectLink
	{
		void DrawToCanvas(UObject* Effect, UCanvas* On) override { FrameNotes.push_back(std::string("scene effect ") + Effect->GetName() + (On ? " canvas" : "")); }
	} Effects;
	SetHudEffectLink(&Effects);
	Views.Effect = New<UFrameTestEffect>("Effect");
	Viewer->SceneHUDEffect = New<UFrameTestEffect>("SceneEffect");
	RenderPlayer();
	SetHudEffectLink(nullptr);
	EXPECT_EQ(FrameNotes, (FNotes{"effect pre", "scene effect SceneEffect canvas", "effect post", "hud canvas 1 1", "menus"}));
}

struct FHudCase
{
	bool DrawHUD, Hidden, MenuMap;
	std::vector<std::string> Notes;
};

// The HUD draws only when the view actor's draw-the-HUD flag is set, its
// HUD-hidden flag clear and the menu map is not running; the menus draw in
// every case.
TEST_F(FrameDrawingTest, TheHUDIsLeftOutWhenHiddenOrOnTheMenuMap)
{
	const FHudCase Cases[] = {
		{true, false, false, {"hud canvas 1 1", "menus"}},
		{true, true, false, {"menus"}},
		{false, false, false, {"menus"}},
		{true, false, true, {"menus"}},
	};
	for (const FHudCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.DrawHUD << C.Hidden << C.MenuMap);
		Views.DrawHUD = C.DrawHUD;
		Views.HUDHidden = C.Hidden;
		MenuMapMode = C.MenuMap;
		FrameNotes.clear();
		RenderPlayer();
		EXPECT_EQ(FrameNotes, C.Notes);
	}
}

// On the sample mission the player's render draws the world: the level
// draw sets the view's transforms and the terrain of the viewer's zone
// draws; on the menu map the same render draws neither the world nor the
// HUD, only the world render's fog and the layers over it.
TEST_F(FrameDrawingTest, TheMenuMapDrawsNoWorld)
{
	ULevel* Level = BuildSampleMissionLevel(Pkg);
	ASSERT_NE(Level, nullptr);
	Viewer->OwningLevel = Level;
	Viewer->Level = Level->GetLevelInfo();
	Viewer->ShowFlags = 860669964u; // the player controller's default view
	Views.FogOn = false;
	auto Render = [&] {
		FPlayerSceneNode Node(Pkg, &Target, Viewer, SampleTerrainLocation + FVector(-50.f, -20.f, 40.f), FRotator(-3500, 3000, 0), 85.f);
		RI.Reset();
		FrameNotes.clear();
		Node.Render(&RI);
		return Node.ViewZone;
	};
	EXPECT_EQ(Render(), 1);
	const auto Has = [&](const std::string& Step) { return std::find(RI.Steps.begin(), RI.Steps.end(), Step) != RI.Steps.end(); };
	EXPECT_TRUE(Has("SetTransform " + std::to_string(TT_View))) << "the level draw";
	EXPECT_GE(RI.AmbientColours.size(), 1u) << "the terrain, and the static meshes in view";
	EXPECT_EQ(FrameNotes, (FNotes{"hud canvas 1 1", "menus"}));

	MenuMapMode = 1;
	Render();
	EXPECT_EQ(RI.Steps, (FSteps{"PushState", "PushState", "SetDistanceFog 0 00000000 0 0", "SetZoneFogRange 0 0", "PopState", "PopState"}));
	EXPECT_TRUE(RI.AmbientColours.empty());
	EXPECT_EQ(FrameNotes, FNotes{"menus"});
}

struct FFlashCase
{
	FVector Scale, Fog;
	bool Flashes;
	INT Tiles;
	BYTE Colour[4];
};

// The flash covers the screen with the fog colour at the opacity of
// 1 - scale.X; a scale whose X is 1 draws nothing whatever Y and Z are,
// and neither does a client with screen flashes off.
TEST_F(FrameDrawingTest, TheScreenFlashTakesOnlyTheScalesX)
{
	const FFlashCase Cases[] = {
		{FVector(1.f, 0.2f, 0.2f), FVector(1.f, 0.f, 0.f), true, 0, {}},
		{FVector(0.5f, 1.f, 1.f), FVector(1.f, 0.5f, 0.f), true, 1, {255, 127, 0, 127}},
		{FVector(-1.f, 1.f, 1.f), FVector(2.f, -1.f, 0.25f), true, 1, {255, 0, 63, 255}},
		{FVector(0.5f, 1.f, 1.f), FVector(1.f, 0.5f, 0.f), false, 0, {}},
	};
	Views.DrawHUD = false;
	for (const FFlashCase& C : Cases)
	{
		SCOPED_TRACE(C.Scale.X);
		Viewer->ViewFlashScale = C.Scale;
		Viewer->ViewFlashFog = C.Fog;
		Client.Flashes = C.Flashes;
		RenderPlayer();
		const std::vector<FRecordedTile> Tiles = RI.Tiles();
		ASSERT_EQ((INT)Tiles.size(), C.Tiles);
		if (Tiles.empty())
			continue;
		EXPECT_EQ(Tiles[0].X1, 0);
		EXPECT_EQ(Tiles[0].Y1, 0);
		EXPECT_EQ(Tiles[0].X2, 480);
		EXPECT_EQ(Tiles[0].Y2, 272);
		EXPECT_EQ(Tiles[0].Material, FlashOverlayMaterial());
		for (INT i = 0; i < 4; i++)
			EXPECT_EQ(Tiles[0].Colour[i], C.Colour[i]) << i;
	}
}

// The interactions draw before the world and after the HUD, in full-screen
// mode when the game has more than one viewport, before the menus.
TEST_F(FrameDrawingTest, InteractionsDrawAroundTheWorldAndTheHUD)
{
	UInteractionMaster* Master = New<UInteractionMaster>("Master");
	UFrameTestInteraction* Drawer = New<UFrameTestInteraction>("Drawer");
	Drawer->InteractionFlags |= UInteraction::bNativeDispatch | UInteraction::bDraws;
	Master->SharedInteractions.AddItem(Drawer);
	Client.Interactions = Master;
	Client.Canvas = New<UFrameTestCanvas>("SharedCanvas");
	RenderPlayer();
	EXPECT_EQ(FrameNotes, (FNotes{"interaction pre", "hud canvas 1 1", "interaction post", "menus"}));
	FrameNotes.clear();
	Client.Viewports = 2;
	RenderPlayer();
	EXPECT_EQ(FrameNotes, (FNotes{"interaction pre", "hud canvas 1 1", "full screen", "interaction post", "own part", "menus"}));
}

// A camera's render sets render mode 8's state for a viewer in that mode
// and draws the world in a state of its own.
TEST_F(FrameDrawingTest, ACameraRenderWrapsTheWorldRender)
{
	Viewer->RendMap = 8;
	FCameraSceneNode Node(Pkg, &Target, Viewer, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f);
	Node.Render(&RI);
	EXPECT_EQ(RI.Steps, (FSteps{"PushState", "SetRenderModeState 8", "PushState", "SetDistanceFog 0 00000000 0 0", "SetZoneFogRange 0 0", "PopState", "PopState"}));
}

struct FFogStep
{
	const char* What;
	INT Zone;
	FLOAT Clock;
	const char* Fog;
};

// Zone fog fades as the view actor moves between zones: entering from zone
// 0 and entering zone 0 snap at once, a change of zone restarts the clock
// and fades over the new zone's transition time, a fade that has run its
// time snaps to the target, a fogged zone entered while the fog start
// still stands at the far clip distance takes its colour at once, and a
// zone whose transition time is 0 switches at once.
TEST_F(FrameDrawingTest, ZoneFogFadesBetweenZones)
{
	UModel* Model = New<UModel>("FogModel");
	AZoneInfo* Zones[5] = {};
	const char* Names[5] = {"Zone0", "Zone1", "Zone2", "Zone3", "Zone4"};
	for (INT i = 0; i < 5; i++)
	{
		Zones[i] = New<AZoneInfo>(Names[i]);
		Model->ZoneTable[i].ZoneInfoActor = Zones[i];
	}
	Views.ZoneFogs[Zones[1]] = FZoneFog{100.f, 2000.f, 0xFF204080, 2.f, 0.f, 0.f};
	Views.UnfoggedZones[Zones[2]] = FZoneFog{0.f, 0.f, 0xFF000000, 4.f, 0.f, 0.f};
	Views.ZoneFogs[Zones[3]] = FZoneFog{500.f, 1500.f, 0xFF00FF00, 2.f, 300.f, 100.f};
	Views.ZoneFogs[Zones[4]] = FZoneFog{10.f, 20.f, 0xFFFFFFFF, 0.f, 0.f, 0.f};
	Views.Transitions = true;
	Views.State.FogStart = Views.State.FogEnd = RenderFarClip;

	const FFogStep Steps[] = {
		{"into a fogged zone from zone 0", 1, 0.f, "SetDistanceFog 1 ff204080 100 2000"},
		{"into a zone without fog", 2, 0.f, "SetDistanceFog 1 ff204080 100 2000"},
		{"half way over the new zone's time", 2, 2.f, "SetDistanceFog 1 ff204080 22550 23500"},
		{"run out", 2, 5.f, "SetDistanceFog 0 ff204080 45000 45000"},
		{"into a fogged zone from the far clip", 3, 0.f, "SetDistanceFog 1 ff00ff00 45000 45000"},
		{"half way in", 3, 1.f, "SetDistanceFog 1 ff00ff00 22750 23250"},
		{"into a zone that switches at once", 4, 0.f, "SetDistanceFog 1 ffffffff 10 20"},
		{"into zone 0", 0, 0.f, "SetDistanceFog 0 ffffffff 45000 45000"},
	};
	FLevelSceneNode Node(Pkg, &Target);
	Node.Model = Model;
	for (const FFogStep& S : Steps)
	{
		SCOPED_TRACE(S.What);
		Node.ViewZone = S.Zone;
		if (S.Zone == Views.State.LastFogZone)
			Views.State.TransitionClock = S.Clock;
		RI.Reset();
		Node.Render(&RI);
		ASSERT_EQ(RI.Steps.size(), 4u);
		EXPECT_EQ(RI.Steps[1], S.Fog);
	}
	EXPECT_EQ(Views.State.LastFogZone, 0);

	// The zone's two range values go to the render interface after its fog.
	Node.ViewZone = 3;
	Node.Render(&RI);
	EXPECT_EQ(RI.Steps.back(), "PopState");
	EXPECT_EQ(RI.Steps[RI.Steps.size() - 2], "SetZoneFogRange 300 100");

	// Without transitions the zone's own fog stands.
	Views.Transitions = false;
	RI.Reset();
	Node.Render(&RI);
	EXPECT_EQ(RI.Steps[1], "SetDistanceFog 1 ff00ff00 500 1500");
}

// The fog of the physics volume the view target stands in takes the
// place of the zone's.
TEST_F(FrameDrawingTest, AFoggedVolumeSettlesTheFog)
{
	APhysicsVolume* Volume = New<APhysicsVolume>("FogVolume");
	AActor* Target2 = New<AActor>("ViewTarget");
	Target2->PhysicsVolume = Volume;
	Viewer->ViewTarget = Target2;
	Views.VolumeFogs[Volume] = FZoneFog{5.f, 50.f, 0xFF112233, 0.f, 0.f, 0.f};
	FLevelSceneNode Node(Pkg, &Target);
	Node.Render(&RI);
	EXPECT_EQ(RI.Steps, (FSteps{"PushState", "SetDistanceFog 1 ff112233 5 50", "PopState"}));
}

// A queued resource lives its frames, then the device drops it and it is
// deleted; the list holds the others on.
TEST_F(FrameDrawingTest, ReleasedResourcesGoAfterTheirFrames)
{
	FFrameTestDevice Device;
	Client.Flush = &Device;
	QueueResourceRelease(new FFrameTestResource(0x1E0), 1);
	QueueResourceRelease(new FFrameTestResource(0x2E0), 2);
	ReleasePendingResources(Pkg);
	EXPECT_EQ(Device.Flushed, std::vector<QWORD>{0x1E0});
	EXPECT_EQ(FrameNotes, FNotes{"deleted 480"});
	ReleasePendingResources(Pkg);
	EXPECT_EQ(Device.Flushed, (std::vector<QWORD>{0x1E0, 0x2E0}));
	EXPECT_EQ(GPendingReleases, nullptr);
}
