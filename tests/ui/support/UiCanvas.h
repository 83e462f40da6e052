#pragma once
// The engine side of the menus' drawing for one test's scope: a fresh
// object system with the engine's classes, a canvas on a 480 x 272
// viewport whose frames go to a recording render interface, a viewport
// object holding that canvas (what the menu manager hands the runtime as
// its host context) and the menus' final blend.
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/game_engine/ClientLink.h"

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
	FUiCanvas();
	~FUiCanvas();
	FUiCanvas(const FUiCanvas&) = delete;
	FUiCanvas& operator=(const FUiCanvas&) = delete;

	// Flushes the batcher; the draws recorded since the last call.
	std::vector<FRecordedDraw> Draws();
	// The same as sprites.
	std::vector<FRecordedTile> Tiles();

	FRecordingRenderInterface Recorder;
	FUiCanvasClient Client;
	UPackage* Pkg = nullptr;
	UCanvas* Canvas = nullptr;
	UViewport* Viewport = nullptr;
	UFinalBlend* Blend = nullptr;
};
