#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/PackageFixture.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/object/CoreStartup.h"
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
	Config = std::make_unique<FConfigCacheIni>();
	Config->Init("game.ini", "user.ini", 0);
	SavedConfig = GlobalConfigCache;
	GlobalConfigCache = Config.get();
	SavedStarted = CoreStarted;
	SavedIni = CoreStartupState.SystemIniName;
	CoreStarted = 1;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "game.ini");
	Config->SetString("Engine.Engine", "Canvas", "Engine.Canvas", "game.ini");
	Config->SetString("Engine.Engine", "Input", "Engine.Input", "game.ini");
	Viewport = (UViewport*)UObject::ConstructObject(UUiTestViewport::GetClassObject(), Pkg, FName("Viewport", FNAME_Add), 0);
	Canvas = Viewport->Canvas;
	Canvas->Update();
	Blend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), Pkg, FName("MenuBlend", FNAME_Add), 0);
	SetMenuFinalBlend(Blend);
}

FUiCanvas::~FUiCanvas()
{
	SetMenuFinalBlend(nullptr);
	SetClientLink(nullptr);
	CoreStarted = SavedStarted;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), SavedIni.c_str());
	GlobalConfigCache = SavedConfig;
	Config.reset();
	if (OwnObjects)
		StopPackageSystem();
}

std::vector<FRecordedDraw> FUiCanvas::Draws()
{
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
