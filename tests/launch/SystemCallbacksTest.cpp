#include "tests/launch/LaunchFixture.h"
#include "sound/AudioSubsystemLink.h"
#include "launch/VolatileMemory.h"
#include "platform/VolatileMemory.h"
#include "platform/audio/AudioSinks.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "launch/GameEngineHost.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
	class FCallbackTest : public FLaunchTest
	{
	protected:
		void SetUp() override
		{
			FLaunchTest::SetUp();
			InstallSystemCallbacks();
			ASSERT_EQ(RegisterPowerCallback(), 0);
			PlatformReleaseVolatileBlock();
		}
		void TearDown() override
		{
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}
	};

	class FReportingAudio : public FAudioSubsystemLink
	{
	public:
		void Destroy() override { fputs("audio down\n", stderr); }
	};
	FReportingAudio ReportingAudio;
}

TEST_F(FCallbackTest, ExitCallbackSetsTheRequestOnItsThread)
{
	ASSERT_EQ(StartExitCallbackThread(), 0);
	// A second start finds the thread running.
	EXPECT_EQ(StartExitCallbackThread(), 0);
	PlatformRaiseExitEvent();
	for (INT i = 0; i < 1000 && !SystemExitRequested.load(); i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_EQ(SystemExitRequested.load(), 1);
	SystemExitRequested = 0;
}

TEST_F(FCallbackTest, ExitRequestEndsTheGameAtTheNextPoll)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The request alone ends nothing; the next poll destroys the audio
	// subsystem and ends the game.
	EXPECT_EXIT(
		{
			SetAudioSubsystemLink(&ReportingAudio);
			OnExitRequest();
			fputs("still running\n", stderr);
			PollSystemCallbacks();
			fputs("not reached\n", stderr);
			_exit(9);
		},
		testing::ExitedWithCode(0), "^still running\naudio down\n$");
}

TEST_F(FCallbackTest, ExitDuringAnImageLoadEndsAtOnce)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			ImageLoading = 1;
			OnExitRequest();
			fputs("not reached\n", stderr);
			_exit(9);
		},
		testing::ExitedWithCode(0), "^$");
	// A second request while the first waits for a poll ends it too.
	EXPECT_EXIT(
		{
			OnExitRequest();
			OnExitRequest();
			_exit(9);
		},
		testing::ExitedWithCode(0), "^$");
}

namespace
{
	// Its destroy stands for the sound engine's end: the sound file is
	// whole only then.
	class FSoundFileAudio : public FAudioSubsystemLink
	{
	public:
		std::string Path;
		void Destroy() override
		{
			fputs("audio down\n", stderr);
			FAudioWavFile File;
			if (File.Open(Path.c_str()))
				File.Close();
		}
	};
	FSoundFileAudio SoundFileAudio;
}

// Every end of a reported run stops the sound before the stage report
// reads the sound file: a second exit request, which the host does not
// wait for, and the game engine's own end alike.
TEST_F(FCallbackTest, EveryExitStopsTheSoundBeforeTheStageReportReadsIt)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The death tests' processes run this body again: they take the
	// file's name from the environment, so that it is this process's.
	if (!getenv("QOR_TEST_EXIT_SOUND"))
		setenv("QOR_TEST_EXIT_SOUND", (std::filesystem::temp_directory_path() / ("qor_exit_sound_" + std::to_string(getpid()) + ".wav")).c_str(), 1);
	SoundFileAudio.Path = getenv("QOR_TEST_EXIT_SOUND");
	const auto Prepare = [] {
		// The report's lines on standard output are matched too.
		fflush(stdout);
		dup2(2, 1);
		setvbuf(stdout, nullptr, _IONBF, 0);
		setenv("QOR_STAGE_REPORT", "1", 1);
		setenv("QOR_AUDIO_WAV", SoundFileAudio.Path.c_str(), 1);
		std::filesystem::remove(SoundFileAudio.Path);
		SetAudioSubsystemLink(&SoundFileAudio);
	};
	const char* Ended = "^Exiting at the system's request\naudio down\n$";
	EXPECT_EXIT(
		{
			Prepare();
			OnExitRequest();
			OnExitRequest();
			_exit(9);
		},
		testing::ExitedWithCode(0), Ended);
	EXPECT_EXIT(
		{
			Prepare();
			InstallGameEngineHost();
			GameEngineHostLink->ExitGame();
			_exit(9);
		},
		testing::ExitedWithCode(0), Ended);
	std::filesystem::remove(SoundFileAudio.Path);
	unsetenv("QOR_TEST_EXIT_SOUND");
}

TEST_F(FCallbackTest, StandbyOnTheMenuOnlyLendsTheVolatileMemory)
{
	MenuMapMode = 1;
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	ASSERT_TRUE(PlatformVolatileBlockHeld());

	PlatformRaisePowerEvent(POWER_STANDBY | POWER_HOLD_SWITCH | 55);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 1);
	EXPECT_EQ(HoldSwitch, 1);
	EXPECT_EQ(BatteryPercent, 55);
	EXPECT_FALSE(PlatformVolatileBlockHeld());

	PlatformRaisePowerEvent(POWER_RESUMING);
	PlatformRaisePowerEvent(POWER_RESUME_COMPLETE);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 0);
	EXPECT_EQ(ResumeComplete, 1);
	EXPECT_EQ(Resuming, 1);
	EXPECT_EQ(HoldSwitch, 0);
	EXPECT_TRUE(PlatformVolatileBlockHeld());

	// A resume while a system dialog owns the block leaves it there.
	PlatformRaisePowerEvent(POWER_SUSPENDING);
	PollSystemCallbacks();
	EXPECT_FALSE(PlatformVolatileBlockHeld());
	EXPECT_EQ(ResumeComplete, 0);
	VolatileMemoryDialogActive = 1;
	PlatformRaisePowerEvent(POWER_RESUME_COMPLETE);
	PollSystemCallbacks();
	VolatileMemoryDialogActive = 0;
	EXPECT_FALSE(PlatformVolatileBlockHeld());
	EXPECT_EQ(SuspendPending, 0);
}

TEST_F(FCallbackTest, EventsKeepTheirOrderAndWaitForThePowerLock)
{
	MenuMapMode = 1;
	// A resume that came after the suspend leaves the program resumed.
	PlatformRaisePowerEvent(POWER_SUSPENDING);
	PlatformRaisePowerEvent(POWER_RESUME_COMPLETE);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 0);
	EXPECT_EQ(ResumeComplete, 1);
	// The other way round it is suspended.
	PlatformRaisePowerEvent(POWER_RESUME_COMPLETE);
	PlatformRaisePowerEvent(POWER_STANDBY);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 1);

	// While the power lock is held a suspend waits.
	SuspendPending = 0;
	PlatformPowerLock();
	PlatformRaisePowerEvent(POWER_SUSPENDING);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 0);
	PlatformPowerUnlock();
	PlatformPowerUnlock();
	EXPECT_EQ(PlatformPowerLockCount(), 0);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 1);

	// Without the power callback nothing reaches the flags.
	UnregisterPowerCallback();
	SuspendPending = 0;
	PlatformRaisePowerEvent(POWER_STANDBY);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 0);
}

TEST_F(FCallbackTest, StandbyDuringAMissionRestartsOnTheMenu)
{
	TCHAR Line[LAUNCH_COMMAND_LINE_SIZE];
	BuildStandbyRestartLine(Line, sizeof(Line));
	EXPECT_STREQ(Line, "menumap01_8bit.jexmap?QTP=7  -ll  -mdu ");
	SetDataRoot(DATA_ROOT_Host);
	BuildStandbyRestartLine(Line, sizeof(Line));
	EXPECT_STREQ(Line, "menumap01_8bit.jexmap?QTP=7  -HOST  -ll  -mdu ");
	SetDataRoot(DATA_ROOT_Disc);

	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The restart waits for the resume, then starts the online module
	// (here the helper in its place) with the menu's line.
	EXPECT_EXIT(
		{
			ModuleExecutableNames[0] = "qor_exec_helper";
			MenuMapMode = 0;
			PlatformRaisePowerEvent(POWER_STANDBY);
			std::thread Resume([] {
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
				PlatformRaisePowerEvent(POWER_RESUMING | POWER_RESUME_COMPLETE);
			});
			Resume.detach();
			PollSystemCallbacks();
			_exit(9);
		},
		testing::ExitedWithCode(7), "helper argc=3 \\[menumap01_8bit.jexmap\\?QTP=7  -ll  -mdu \\] \\[\\]");

	// The offline module never restarts itself after a standby.
	BuildConfig = BUILD_Offline;
	MenuMapMode = 0;
	PlatformRaisePowerEvent(POWER_STANDBY);
	PollSystemCallbacks();
	EXPECT_EQ(SuspendPending, 1);
}
