#pragma once
// The game HUD in the sample mission: a jexHUD of the disc's script
// (its defaults: eight blood and dirt records on 4 x 4 grids, the disc's
// HUD font), a canvas on a 480 x 272 viewport whose frames go to a
// recording render interface, and a viewport the splats are placed in.
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/Viewport.h"
#include "game/hud/JexHUD.h"
#include "tests/game/GamePawnFixture.h"

#include <vector>

class UHudTestViewport : public UViewport
{
	DECLARE_CLASS(UHudTestViewport, UViewport, UObject)
public:
	UHudTestViewport() {}
};

// The canvas's client: its viewport's size and the frame's interface.
class FHudTestClient : public FClientLink
{
public:
	FRenderInterface* Interface = nullptr;
	FRenderInterface* GetViewportRenderInterface(UObject* Viewport) override
	{
		(void)Viewport;
		return Interface;
	}
	void GetViewportSize(UObject* Viewport, INT& SizeX, INT& SizeY) override
	{
		(void)Viewport;
		SizeX = 480;
		SizeY = 272;
	}
};

// A client whose one viewport (View) is viewed by Viewer: what the target
// arc and the aiming overlay find through the client link.
class FHudViewerClient : public FHudTestClient
{
public:
	UObject* View = nullptr;
	AActor* Viewer = nullptr;
	INT GetViewportCount() override { return 1; }
	UObject* GetViewport(INT Index) override { return Index == 0 ? View : nullptr; }
	AActor* GetViewportActor(UObject* Viewport) override { return Viewport == View ? Viewer : nullptr; }
};

class FHudTest : public FGamePawnTest
{
protected:
	FRecordingRenderInterface Recorder;
	FHudTestClient Client;
	FClientLink* ClientBefore = nullptr;
	FLOAT LevelTimeBefore = 0.f;
	UCanvas* Canvas = nullptr;
	UHudTestViewport* Viewport = nullptr;
	AjexHUD* HUD = nullptr;

	void SetUp() override;
	void TearDown() override;

	// A HUD of the disc's script, of its class named ClassName (jexHUD when
	// null), destroyed when the test ends.
	AjexHUD* NewHUD(const TCHAR* ClassName = nullptr);
	// Flushes the batcher and answers the draws since the last call.
	std::vector<FRecordedDraw> Drawn();
	// Sets the mission's clock (the level info's and the level's).
	void At(FLOAT Seconds);
};
