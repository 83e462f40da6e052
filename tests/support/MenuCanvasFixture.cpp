/*
 * Sets up a canvas whose drawing can be read back as recorded draws or sprites. The client link
 * hands the viewport the render interface and a fixed size, the viewport brings the canvas, and
 * the canvas fills the recorder once its batcher is flushed. The destructor undoes the global
 * links before it stops the object system.
 */
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/PackageFixture.h"
#include "ui/host/MenuCanvas.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"

// The viewport the menu manager hands over is the platform's; the drawing
// reads only its canvas.
class UUiTestViewport : public UViewport
{
	DECLARE_CLASS(UUiTestViewport, UViewport, UObject)
public:
	UUiTestViewport() {}
};
IMPLEMENT_CLASS(UUiTestViewport, "Engine", "UiTestViewport", CF_Transient)

FUiCanvas::FUiCanvas(FRenderInterface* Interface) : OwnObjects(Interface == nullptr)
{
	if (OwnObjects)
	{
		StartPackageSystem();
		RegisterEngineClasses();
	}
	Pkg = UObject::CreatePackage(nullptr, "MenuDrawTest");
	Client.Interface = Interface ? Interface : &Recorder;
	SetClientLink(&Client);
	Config = std::make_unique<FViewportConfigScope>();
	Viewport = (UViewport*)UObject::ConstructObject(UUiTestViewport::GetClassObject(), Pkg, FName("Viewport", FNAME_Add), 0);
	Canvas = Viewport->Canvas;
	Canvas->Update();
	Blend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), Pkg, FName("MenuBlend", FNAME_Add), 0);
	SetMenuFinalBlend(Blend);
}

FUiCanvas::~FUiCanvas()
{
	// Both globals point at things of this fixture, the blend object and the Client member, so
	// they are cleared while those still exist.
	SetMenuFinalBlend(nullptr);
	SetClientLink(nullptr);
	// Members are destroyed after this body, which would be after the package system has stopped,
	// so the configuration is dropped by hand here.
	Config.reset();
	if (OwnObjects)
		StopPackageSystem();
}

std::vector<FRecordedDraw> FUiCanvas::Draws()
{
	// Draws still held by the batcher would be missing from the copy. The reset also empties what
	// Tiles() reads, so a test takes one form or the other for the same drawing.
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
