/*
 * Sets up the engine objects and global links that a menu drawing test needs, and undoes them when
 * the scope ends. Drawing passes through the canvas's batcher into Recorder, from which Draws and
 * Tiles take it, emptying it for the next call.
 */
#include "tests/ui/support/UiCanvas.h"
#include "tests/support/PackageFixture.h"
#include "ui/host/MenuCanvas.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"

FUiCanvas::FUiCanvas()
{
	StartPackageSystem();
	RegisterEngineClasses();
	Pkg = UObject::CreatePackage(nullptr, "MenuDrawTest");
	Client.Interface = &Recorder;
	SetClientLink(&Client);
	Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Pkg, FName("Canvas", FNAME_Add), 0);
	Canvas->Update();
	Viewport = (UViewport*)UObject::ConstructObject(UViewport::GetClassObject(), Pkg, FName("Viewport", FNAME_Add), 0);
	Viewport->Canvas = Canvas;
	Blend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), Pkg, FName("MenuBlend", FNAME_Add), 0);
	SetMenuFinalBlend(Blend);
}

FUiCanvas::~FUiCanvas()
{
	// The globals are cleared before the package system stops, so none still points at Blend or
	// Client afterwards.
	SetMenuFinalBlend(nullptr);
	Viewport->Canvas = nullptr;
	SetClientLink(nullptr);
	StopPackageSystem();
}

std::vector<FRecordedDraw> FUiCanvas::Draws()
{
	// Without the flush, draws still batched would be missed here and turn up in the next call.
	Canvas->FlushBatcher();
	std::vector<FRecordedDraw> Out = Recorder.Draws;
	Recorder.Reset();
	return Out;
}

std::vector<FRecordedTile> FUiCanvas::Tiles()
{
	Canvas->FlushBatcher();
	std::vector<FRecordedTile> Out = Recorder.Tiles();
	Recorder.Reset();
	return Out;
}
