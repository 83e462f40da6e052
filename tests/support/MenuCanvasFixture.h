#pragma once
// The engine side of the menus' drawing for one test's scope: a fresh
// object system with the engine's classes, a viewport object (what the
// menu manager hands the runtime as its host context) whose canvas of
// 480 x 272 pixels draws into a recording render interface (what the menu manager hands the runtime as
// its host context) and the menus' final blend.
#include "devkit/render/RecordingRenderInterface.h"
#include "tests/support/ViewportConfig.h"
#include "engine/game_engine/ClientLink.h"

#include <memory>
#include <string>

#include <vector>

class UCanvas;
class UFinalBlend;
class UPackage;
class UViewport;

class FUiCanvasClient : public FClientLink
{
public:
	FRenderInterface* Interface = nullptr;
	FRenderInterface* GetViewportRenderInterface(UObject*) override { return Interface; }
	void GetViewportSize(UObject*, INT& SizeX, INT& SizeY) override
	{
		SizeX = 480;
		SizeY = 272;
	}
};

class FUiCanvas
{
public:
	// With no interface: a fresh object system with the engine's classes
	// and the recording interface. With one (a render device's): in the
	// object system the caller started, drawing into that interface.
	explicit FUiCanvas(FRenderInterface* Interface = nullptr);
	~FUiCanvas();
	FUiCanvas(const FUiCanvas&) = delete;
	FUiCanvas& operator=(const FUiCanvas&) = delete;

	// Flushes the batcher; the draws recorded since the last call.
	std::vector<FRecordedDraw> Draws();
	// The same as sprites.
	std::vector<FRecordedTile> Tiles();

	FRecordingRenderInterface Recorder;
	FUiCanvasClient Client;
	// The configuration the viewport is made under, after the fresh
	// engine heap.
	std::unique_ptr<FViewportConfigScope> Config;
	UPackage* Pkg = nullptr;
	UCanvas* Canvas = nullptr;
	UViewport* Viewport = nullptr;
	UFinalBlend* Blend = nullptr;
	bool OwnObjects = true;
};
