#pragma once
// The sample disc's maps as the executables boot and run them, in this
// process: a module booted on a map and run for a number of frames of a
// recorded input, the test's clock pacing the frames.
#include "tests/launch/LaunchFixture.h"
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Level.h"
#include "game/rules/MissionManager.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "launch/RepeatableRun.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/InputRecording.h"
#include "tests/support/EngineFixture.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class UGameEngine;

class FSampleRunTest : public FLaunchTest
{
protected:
	std::string IdleInput;
	std::string LastOutput;
	std::filesystem::path QuietDisc;

	void SetUp() override
	{
		FLaunchTest::SetUp();
		PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
		IdleInput = (std::filesystem::temp_directory_path() / ("qor-idle-" + std::to_string(getpid()) + ".input")).string();
	}
	void TearDown() override
	{
		unsetenv("QOR_RUN_FRAMES");
		std::remove(IdleInput.c_str());
		if (!QuietDisc.empty())
			std::filesystem::remove_all(QuietDisc);
		QuietDisc.clear();
		SetGameEngineLink(nullptr);
		ForgetEngineMemory();
		StartEngineMemory();
		PlatformDisplayReset();
		PlatformGfxInit();
		FLaunchTest::TearDown();
	}

	// The runs that follow boot from a copy of the sample disc whose render
	// device draws nothing: each frame's game and scene walk run as drawn,
	// no pixel is. For checks of the game's state, on frames no check
	// looks at.
	void UseSampleDiscWithoutDrawing()
	{
		QuietDisc = CopySampleDiscWithoutDrawing("qor_quiet_disc");
		ASSERT_FALSE(QuietDisc.empty()) << "the sample's inis name the drawing render device";
		PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QuietDisc.string().c_str());
	}

	// A recorded input of Frames frames of 1/60 s with nothing pressed.
	const std::string& Idle(INT Frames)
	{
		std::ofstream Out(IdleInput, std::ios::trunc);
		Out << "qor-input 1\n";
		for (INT i = 0; i < Frames; i++)
			Out << i << " 0.0166666675 0x00000000 0 128 128\n";
		return IdleInput;
	}

	// A recorded input with nothing pressed: Runs of (frames, seconds a
	// frame), in turn.
	const std::string& IdleRuns(std::initializer_list<std::pair<INT, FLOAT>> Runs)
	{
		std::ofstream Out(IdleInput, std::ios::trunc);
		Out << "qor-input 1\n";
		INT Frame = 0;
		for (const auto& [Count, Seconds] : Runs)
			for (INT i = 0; i < Count; i++)
				Out << Frame++ << " " << std::to_string(Seconds) << " 0x00000000 0 128 128\n";
		return IdleInput;
	}

	// The module of Config booted on Map as its executable boots it,
	// run for Frames frames of the recorded Input (as QOR_INPUT plays
	// it; the clock is the test's, so that the frames' pauses take no
	// time); answers the game engine it leaves.
	UGameEngine* Run(EBuildConfig Config, const char* Map, const std::string& Input, INT Frames, const char* Switch = nullptr)
	{
		BuildConfig = Config;
		setenv("QOR_RUN_FRAMES", std::to_string(Frames).c_str(), 1);
		std::string Why;
		EXPECT_TRUE(PlatformInputStartReplay(Input.c_str(), Why)) << Why;
		PlatformSetManualClock(true, 1000000);
		PlatformSetManualDelays(true);
		const TCHAR* Args[] = {Config == BUILD_Online ? "qoron" : "qoroff", Map, Switch};
		testing::internal::CaptureStdout();
		EXPECT_EQ(RunUserMain(Switch ? 3 : 2, Args, &LaunchMain), 0);
		LastOutput = testing::internal::GetCapturedStdout();
		PlatformSetManualDelays(false);
		PlatformSetManualClock(false);
		PlatformInputStop();
		return GameEngineObject;
	}


	// Checks of one run at frames before its last, each given the game
	// engine as a run of that many frames leaves it: one run in place of a
	// run for each frame count.
	typedef std::vector<std::pair<INT, std::function<void(UGameEngine*)>>> FFrameChecks;

	// Run, with Checks called at their frames (after the frame's tick).
	UGameEngine* RunChecking(EBuildConfig Config, const char* Map, const std::string& Input, INT Frames, const FFrameChecks& Checks,
		const char* Switch = nullptr)
	{
		struct FWatch : FRunFrameWatch
		{
			const FFrameChecks* Checks = nullptr;
			void AfterFrame(INT Frame) override
			{
				for (const auto& [At, Check] : *Checks)
					if (At == Frame)
						Check(GameEngineObject);
			}
		} Watch;
		Watch.Checks = &Checks;
		SetRunFrameWatch(&Watch);
		UGameEngine* Engine = Run(Config, Map, Input, Frames, Switch);
		SetRunFrameWatch(nullptr);
		// The checks' failures were told while the run's output was held.
		if (HasFailure())
			std::cout << LastOutput;
		return Engine;
	}

	// The id of the menu runtime's top page, 0 without a runtime or a page.
	static DWORD TopPageId()
	{
		OrvelRuntime* Runtime = GetRuntime();
		if (!Runtime || Runtime->PageStack.GetEntryCount() < 1)
			return 0;
		OrvelPage* Top = Runtime->PageStack.GetEntry(Runtime->PageStack.GetEntryCount() - 1).Page;
		return Top ? Top->Id : 0;
	}

	// The actor of Level named Name, or null.
	static AActor* FindActor(ULevel* Level, const char* Name)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (Level->Actors[i] && std::string(Level->Actors[i]->GetName()) == Name)
				return Level->Actors[i];
		return nullptr;
	}

	// The value of the record Name of the current level's mission manager,
	// -1 without a manager or without that record.
	static INT RecordOf(UGameEngine* Engine, const char* Name)
	{
		if (!Engine || !Engine->CurrentLevel)
			return -1;
		ULevel* Level = Engine->CurrentLevel;
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (auto* Manager = Cast<AjexMissionMan>(Level->Actors[i]))
			{
				for (INT r = 0; r < Manager->Records.Num; r++)
					if (std::string(*Manager->Records[r].Name) == Name)
						return Manager->Records[r].Value;
				return -1;
			}
		return -1;
	}
};
