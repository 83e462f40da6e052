/*
 * Puts a configuration of its own in place of the global one for the life of a scope object, and
 * undoes it in the destructor.
 */
#include "tests/support/ViewportConfig.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/object/CoreStartup.h"

FViewportConfigScope::FViewportConfigScope()
{
	Config.Init("game.ini", "user.ini", 0);
	SavedConfig = GlobalConfigCache;
	GlobalConfigCache = &Config;
	SavedStarted = CoreStarted;
	// The name is copied out as text, because the buffer it stands in is overwritten below.
	SavedIni = CoreStartupState.SystemIniName;
	CoreStarted = 1;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "game.ini");
	Config.SetString("Engine.Engine", "Canvas", "Engine.Canvas", "game.ini");
	Config.SetString("Engine.Engine", "Input", "Engine.Input", "game.ini");
}

FViewportConfigScope::~FViewportConfigScope()
{
	CoreStarted = SavedStarted;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), SavedIni.c_str());
	GlobalConfigCache = SavedConfig;
}
