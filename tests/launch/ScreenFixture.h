#pragma once
#include "core/files/DevicePaths.h"
#include "core/base/CoreGlobals.h"
#include "launch/DebugOverlay.h"
#include "launch/ScreenLinks.h"
#include "launch/client/GfxMemory.h"
#include "launch/client/MoviePlayer.h"
#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "tests/platform/FileFixture.h"
#include "tests/support/PollingCoreHost.h"

// A screen host whose answers a test sets; unset ones are the base
// class's.
struct FScriptedScreenHost : public FScreenHost
{
	INT(*LanguageAnswer)
	() = nullptr;
	UBOOL(*ExitAnswer)
	() = nullptr;
	void (*EndGame)() = nullptr;

	INT Language() override { return LanguageAnswer ? LanguageAnswer() : FScreenHost::Language(); }
	UBOOL ExitRequested() override { return ExitAnswer ? ExitAnswer() : FScreenHost::ExitRequested(); }
	void ExitGame() override
	{
		if (EndGame)
			EndGame();
	}
};
inline FScriptedScreenHost ScriptedScreenHost;

// Device folders in a temporary folder with the host as the data device,
// a fresh display paced by virtual vertical blanks on the manual clock, and
// the launcher's links at their defaults.
class FScreenTest : public FFileServiceTest
{
protected:
	void SetUp() override
	{
		FFileServiceTest::SetUp();
		ResetDevicePaths();
		SetDataRoot(DATA_ROOT_Host);
		Reset();
		PlatformSetManualClock(true, 1000000000ull);
		PlatformDisplaySetVirtualVblank(true);
	}

	void TearDown() override
	{
		Reset();
		PlatformSetManualClock(false);
		PlatformDiscSimulateRemoval(false);
		ResetDevicePaths();
		SetDataRoot(DATA_ROOT_Disc);
		FFileServiceTest::TearDown();
	}

	static void Reset()
	{
		PlatformDisplayReset();
		ResetDebugTextOverlay();
		PlatformGfxInit();
		ResetMovieSkipCheck();
		PlatformCtrlSetButtons(0);
		PendingFrames.store(0);
		GfxMemReset();
		MovieLogoMode = 0;
		MovieVolumeLevel = 3;
		LoadingImageFirstStart = 0;
		ScriptedScreenHost = FScriptedScreenHost();
		SetScreenHost(nullptr);
		SetTestPoll(nullptr);
	}

	// Installs the scripted screen host and answers it.
	static FScriptedScreenHost& ScriptedScreens()
	{
		SetScreenHost(&ScriptedScreenHost);
		return ScriptedScreenHost;
	}

	static double ClockSeconds() { return (double)PlatformSystemTime64() / 1000000.0; }
};
