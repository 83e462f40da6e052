// The sample maps as the executables boot and run them, in this process:
// the levels' clocks run, a crate high above the floor falls and comes to
// rest on it, and the stored replay input walks the player's pawn from its
// start through the doorway into the second room.
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerInput.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/InputRecording.h"
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
	constexpr FLOAT PlayFrameSeconds = 1.f / 60.f;

	class FSampleMissionPlayTest : public FLaunchTest
	{
	protected:
		std::string IdleInput;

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
			SetGameEngineLink(nullptr);
			ForgetEngineMemory();
			StartEngineMemory();
			PlatformDisplayReset();
			PlatformGfxInit();
			FLaunchTest::TearDown();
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

		// The module of Config booted on Map as its executable boots it,
		// run for Frames frames of the recorded Input (as QOR_INPUT plays
		// it; the clock is the test's, so that the frames' pauses take no
		// time); answers the game engine it leaves.
		UGameEngine* Run(EBuildConfig Config, const char* Map, const std::string& Input, INT Frames)
		{
			BuildConfig = Config;
			setenv("QOR_RUN_FRAMES", std::to_string(Frames).c_str(), 1);
			std::string Why;
			EXPECT_TRUE(PlatformInputStartReplay(Input.c_str(), Why)) << Why;
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			const TCHAR* Args[] = {Config == BUILD_Online ? "qoron" : "qoroff", Map};
			testing::internal::CaptureStdout();
			EXPECT_EQ(RunUserMain(2, Args, &LaunchMain), 0);
			testing::internal::GetCapturedStdout();
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			PlatformInputStop();
			return GameEngineObject;
		}

		static AActor* FindActor(ULevel* Level, const char* Name)
		{
			for (INT i = 0; i < Level->Actors.Num; i++)
				if (Level->Actors[i] && std::string(Level->Actors[i]->GetName()) == Name)
					return Level->Actors[i];
			return nullptr;
		}
	};
}

// Both sample maps the command line boots, and online the entry level
// under them: each level's clock runs at the frames' pace.
TEST_F(FSampleMissionPlayTest, EachSampleLevelsClockRuns)
{
	constexpr INT Frames = 30;
	for (const char* Map : {"Menumap0.jexmap", "M01_BEACH.jexmap"})
	{
		SCOPED_TRACE(Map);
		UGameEngine* Engine = Run(BUILD_Online, Map, Idle(Frames), Frames);
		ASSERT_NE(Engine, nullptr);
		for (ULevel* Level : {Engine->CurrentLevel, Engine->EntryLevel})
		{
			ASSERT_NE(Level, nullptr);
			ALevelInfo* Info = Level->GetLevelInfo();
			ASSERT_NE(Info, nullptr);
			EXPECT_FLOAT_EQ(Info->TimeDilation, 1.f);
			EXPECT_NEAR(Info->TimeSeconds, Frames * PlayFrameSeconds, 2 * PlayFrameSeconds) << Level->GetOutermost()->GetName();
		}
		TearDown();
		SetUp();
	}
}

// The mission's crates have their class's collision and fall under the
// default volume's gravity: the one placed 176 units up lands on the floor
// and stays there, as do the two placed just above it.
TEST_F(FSampleMissionPlayTest, TheMissionsCratesFallAndRestOnTheFloor)
{
	constexpr INT Frames = 90;
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Idle(Frames), Frames);
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	for (const char* Name : {"Crate0", "Crate1", "Crate2"})
	{
		SCOPED_TRACE(Name);
		AActor* Crate = FindActor(Level, Name);
		ASSERT_NE(Crate, nullptr);
		EXPECT_TRUE(Crate->ActorFlags4 & AActor::bCollideActors);
		EXPECT_TRUE(Crate->ActorFlags4 & AActor::bBlockPlayers);
		EXPECT_FLOAT_EQ(Crate->DrawScale, 1.f);
		// Resting: no longer falling, still, its base on the floor (z 0).
		EXPECT_NE(Crate->Physics, PM_Falling);
		EXPECT_FLOAT_EQ(Crate->Velocity.Z, 0.f);
		EXPECT_GE(Crate->Location.Z - Crate->CollisionHeight, 0.f);
		EXPECT_LT(Crate->Location.Z - Crate->CollisionHeight, 3.f);
	}
}

// The stored replay walks the pawn the game info gave the player: the
// viewport's controller read reaches the player's input object, the pad
// and the stick turn and walk it through the doorway (room A ends at x 512,
// the doorway at 640), and it stands in the second room after its walk.
TEST_F(FSampleMissionPlayTest, TheStoredReplayWalksThePawnIntoTheSecondRoom)
{
	// The walk ends by frame 340; the rest of the input jumps and crouches.
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", QOR_REPLAY_DIR "/M01_BEACH.input", 360);
	ASSERT_NE(Engine, nullptr);
	ASSERT_NE(Engine->Client, nullptr);
	ASSERT_GT(Engine->Client->Viewports.Num, 0);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_NE(Player, nullptr);
	ASSERT_NE(Player->PlayerInput, nullptr);
	EXPECT_EQ(Player->PlayerInput->GetClass(), UPlayerInput::GetClassObject());
	APawn* Pawn = Player->Pawn;
	ASSERT_NE(Pawn, nullptr);
	EXPECT_EQ(Pawn->Controller, Player);
	EXPECT_EQ(Pawn->GetClass(), APawn::GetClassObject());
	EXPECT_EQ(Pawn->Physics, PM_Walking);
	EXPECT_GT(Pawn->Location.X - Pawn->CollisionRadius, 640.f) << Pawn->Location.X;
	EXPECT_GT(Pawn->Location.Y - Pawn->CollisionRadius, 0.f);
	EXPECT_LT(Pawn->Location.Y + Pawn->CollisionRadius, 512.f);
	EXPECT_NEAR(Pawn->Location.Z - Pawn->CollisionHeight, 2.f, 1.f);
}

// The rooms' walls are static meshes: a zero-extent sight trace from room
// A to room B that misses the doorway stops at the wall block beside it
// (the model alone would let it pass), one through the doorway reaches
// room B; the crate above the ramp comes to rest on its slope (inside one
// of the slope's two triangles), its box's upper bottom edge on the slope:
// 24 + 96 * (870 + 24 - 780) / 180.
TEST_F(FSampleMissionPlayTest, WallsStopSightAndTheRampHoldsItsCrate)
{
	constexpr INT Frames = 90;
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Idle(Frames), Frames);
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	FCheckResult Hit;
	Level->LineCheckFirstHit(Hit, nullptr, FVector(900.f, 100.f, 150.f), FVector(256.f, 100.f, 150.f), AController::SightTraceFlags, FVector());
	ASSERT_NE(Hit.Actor, nullptr);
	EXPECT_STREQ(Hit.Actor->GetName(), "WallA3");
	EXPECT_NEAR(Hit.Location.X, 496.f, 1.f);
	FCheckResult Through;
	Level->LineCheckFirstHit(Through, nullptr, FVector(900.f, 256.f, 150.f), FVector(256.f, 256.f, 150.f), AController::SightTraceFlags, FVector());
	EXPECT_EQ(Through.Actor, nullptr) << (Through.Actor ? Through.Actor->GetName() : "");

	AActor* Crate = FindActor(Level, "Crate3");
	ASSERT_NE(Crate, nullptr);
	EXPECT_NE(Crate->Physics, PM_Falling);
	EXPECT_NEAR(Crate->Location.X, 870.f, 1.f);
	// Resting as the crates on the floor do: on the slope or at most 3
	// units above it (the moves stop short of what they hit).
	const FLOAT OnSlope = 24.f + 96.f * (870.f + 24.f - 780.f) / 180.f;
	EXPECT_GE(Crate->Location.Z, OnSlope);
	EXPECT_LT(Crate->Location.Z, OnSlope + 3.f);
}
