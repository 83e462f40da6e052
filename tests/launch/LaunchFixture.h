#pragma once
#include "launch/CommandLineSwitches.h"
#include "launch/LaunchMain.h"
#include "launch/ModuleSwitch.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "core/files/LinearLoad.h"
#include "net/adhoc/AdhocSession.h"
#include "render_psp/DisplayListCache.h"
#include "tests/core/files/DeviceFixture.h"
#include "platform/SystemEvents.h"
#include "core/containers/TextParse.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/PollingCoreHost.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// A copy of the sample disc in a scratch folder of this process, named by
// Tag and the process id (emptied first; the caller removes it).
inline std::filesystem::path CopySampleDisc(const char* Tag)
{
	namespace fs = std::filesystem;
	const fs::path Disc = fs::temp_directory_path() / (std::string(Tag) + "_" + std::to_string(getpid()));
	fs::remove_all(Disc);
	fs::copy(QOR_SAMPLE_DISC0, Disc, fs::copy_options::recursive);
	return Disc;
}

// A scratch folder removed with its holder (at the end of the test's
// scope, its early returns included).
struct FRemovedFolder
{
	std::filesystem::path Path;
	~FRemovedFolder()
	{
		if (!Path.empty())
			std::filesystem::remove_all(Path);
	}
};

// The same, with both modules' inis naming the render device that draws
// nothing: a frame's game and scene walk run as drawn, no pixel is. For
// runs whose checks read the game's state, its sound or its state lines,
// never its pictures. An empty path when an ini names no render device.
inline std::filesystem::path CopySampleDiscWithoutDrawing(const char* Tag)
{
	const std::filesystem::path Disc = CopySampleDisc(Tag);
	for (const char* Ini : {"PSPGAME.INI", "PSPGAMENW.INI"})
	{
		const std::filesystem::path Path = Disc / "PSP_GAME" / "USRDIR" / "SYSTEM" / Ini;
		std::string Text = ReadWholeFile(Path);
		const std::string From = "RenderDevice=PSPRender.PSPRenderDevice";
		const size_t At = Text.find(From);
		if (At == std::string::npos)
			return {};
		Text.replace(At, From.size(), "RenderDevice=Engine.NullRenderDevice");
		WriteWholeFile(Path, Text);
	}
	return Disc;
}

// Device folders as the game lays them out, and the launcher's settings
// as a freshly started module has them; everything goes back afterwards.
class FLaunchTest : public FDeviceTest
{
protected:
	// The path of a program of the build (qoron, qoroff), beside the tests'
	// folder.
	static std::string BuiltProgram(const char* Name);
	// Starts Program with Args (after the program's own name), its output
	// and errors going to the file Output. The environment is this
	// process's without the graphics memory hand-over, with each
	// "NAME=value" of Settings in place of its own ("NAME=" leaves it
	// unset), and with the engine's
	// state line (QOR_STATE_REPORT) on. Answers the child's id, or 0.
	static int SpawnModule(const std::string& Program, const std::vector<std::string>& Args,
		const std::vector<std::string>& Settings, const std::string& Output);
	// Starts Program as SpawnModule does and waits for it to end; answers
	// whether it started and exited with 0.
	static bool RunModuleToEnd(const std::string& Program, const std::vector<std::string>& Args,
		const std::vector<std::string>& Settings, const std::string& Output);
	// The setting for a started module that plays a recorded input on one
	// console: its frames do not wait for the host's clock
	// (QOR_REPLAY_NO_WAIT=1), unless this process's environment names the
	// setting (QOR_REPLAY_NO_WAIT=0 plays them at the main loop's pace).
	static std::string ReplayNoWaitSetting();

	// Polls Done every 10 ms (a started module's progress) until it comes
	// true or Seconds of wall time have passed, counted by the clock, not
	// by the polls (on a loaded machine one poll may take longer than the
	// pause between them); answers whether it came true.
	template<class F> static bool WaitUntil(F Done, INT Seconds)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
		for (;;)
		{
			if (Done())
				return true;
			if (std::chrono::steady_clock::now() >= Deadline)
				return false;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}

	void SetUp() override
	{
		FDeviceTest::SetUp();
		ResetLaunchState();
	}

	void TearDown() override
	{
		ResetLaunchState();
		FDeviceTest::TearDown();
	}

	static void ResetLaunchState()
	{
		BuildConfig = BUILD_Online;
		SetCommandLineText("");
		StartMapName[0] = 0;
		MenuMapMode = 0;
		LinearLoadReplay = LinearLoadRecord = 0;
		LinearLoadReplayGiven = LinearLoadRecordGiven = 0;
		ListenSwitch = JoinedSwitch = MakeImageSwitch = UseImageSwitch = AutoExitSwitch = 0;
		NoSoundSwitch = NoSoundCarried = 0;
		MovieMode = 0;
		FirstMoviePath[0] = EndMoviePath[0] = 0;
		ModuleSwitchState.OfflineModuleFlag = 0;
		ModuleSwitchState.CheckpointSaved = 0;
		RebootRequested = 0;
		ExitRequested = 0;
		SuspendPending = ResumeComplete = HoldSwitch = Resuming = 0;
		SystemExitRequested = 0;
		ImageLoading = 0;
		// An online boot leaves the network libraries started when its pass
		// ends, as the console's process does when it quits; the next boot
		// in this process would find them started, fail to start them and
		// go to the menu map instead of the map it was given.
		AdhocSession::Get().ShutdownIfActive();
		PlatformDiscardPowerEvents();
		UnregisterPowerCallback();
		SetTestPoll(nullptr);
		SetDataRoot(DATA_ROOT_Disc);
		FPSPSystemState::Forget();
		ForgetDisplayListCache();
		DisplayListCache = nullptr;
	}

	// The command-line set-up over a line.
	static void Setup(const char* Line)
	{
		SetCommandLineText(Line);
		SetupFlagsFromCommandLine();
	}
};
