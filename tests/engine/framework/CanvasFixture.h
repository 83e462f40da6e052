#pragma once
// A canvas on a 480 x 272 viewport whose frames go to a recording render
// interface, with a test font: cells 6 x 10 for the codes 32 to 126 except
// the space (4 wide), "W" (10), "i" (2) and "_" (8).
#include "devkit/render/FontWriter.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The client's viewport as the canvas sees it: its size and the render
// interface of the frame.
class FCanvasTestClient : public FClientLink
{
public:
	FRenderInterface* Interface = nullptr;
	INT Width = 480, Height = 272;
	FRenderInterface* GetViewportRenderInterface(UObject* Viewport) override
	{
		(void)Viewport;
		return Interface;
	}
	void GetViewportSize(UObject* Viewport, INT& SizeX, INT& SizeY) override
	{
		(void)Viewport;
		SizeX = Width;
		SizeY = Height;
	}
};

// The test font's cell spec.
FBitmapFontSpec CanvasTestFontSpec();

class CanvasTest : public testing::Test
{
protected:
	UPackage* Pkg = nullptr;
	UCanvas* Canvas = nullptr;
	UFont* Font = nullptr;
	FRecordingRenderInterface Recorder;
	FCanvasTestClient Client;

	void SetUp() override;
	void TearDown() override;

	// Flushes the batcher and answers the sprites drawn since the last
	// call.
	std::vector<FRecordedTile> DrawnTiles();
	// The glyph's cell in the test font.
	const FFontCharacter& Cell(TCHAR Char) { return Font->Characters[(BYTE)Char]; }
};
