// The sample's pause page over the mission's view, in a fresh process of
// this test program booted on the sample disc as qoroff boots the
// mission, its frames written as pictures: the front end's menu manager
// loads the in-game document when the game engine starts the menus, the
// page opens as the player controller's menu native opens it, and the
// manager draws it after the interactions. The graphics memory the boot
// finds holds an options record whose crosshair is off, as the options
// page's save leaves it for the mission's module: the mission's view then
// shows no crosshair.
#include "tests/launch/LaunchFixture.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/MenuManagerLink.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/InGamePages.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/MaterialModifiers.h"
#include "launch/EngineStart.h"
#include "launch/LaunchMain.h"
#include "launch/ModuleEntry.h"
#include "platform/Clock.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/GoldenPicture.h"
#include "ui/base/DrawContext.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Project.h"
#include "ui/document/Runtime.h"
#include "ui/host/MenuCanvas.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	const char PauseFrameChildSetting[] = "QOR_SAMPLE_MENUS_PAUSE_CHILD";
	constexpr int PauseFrameWidth = 480, PauseFrameHeight = 272;
	// A frame drawn shows at most this many frames later.
	constexpr INT PausePipelineFrames = 6;
	// The mission's opening scene (no HUD) and the HUD's info panel over
	// the mission's first 4 s (no crosshair) are over after this many
	// frames of a tenth of a second.
	constexpr INT OpeningSceneFrames = 40;
	constexpr INT FieldOfViewEaseFrames = 300;
	// Past the crosshair's delay (2 s of real time) after the scene
	// stopped blocking it: the clock moves on by this before the frame
	// with the crosshair.
	constexpr QWORD CrosshairReshowMicroseconds = 3000000;
	// The crosshair's pieces lie within this many pixels of the centre.
	constexpr int CrosshairReach = 24;

	// The picture the last frame drawn shows.
	std::vector<uint8_t> SettledPicture(const char* FrameDir)
	{
		std::vector<uint8_t> Rgb;
		const std::vector<std::filesystem::path> Frames = SettledFramePictures(FrameDir);
		if (!Frames.empty())
		{
			EXPECT_TRUE(ReadGoldenPng(Frames.back().string(), PauseFrameWidth, PauseFrameHeight, &Rgb)) << Frames.back();
		}
		return Rgb;
	}
}

TEST(SampleMenusPauseFrame, ThePausePageOverTheMissionsView)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_sample_menus_pause_" + std::to_string(getpid()));
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir / "frames");
	const int Status = RunThisTestProgram("SampleMenusPauseFrame.ChildOpensThePausePage", Dir.string(),
		{std::string(PauseFrameChildSetting) + "=1", std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_FRAME_DIR=" + (Dir / "frames").string(),
			"QOR_FRAME_EVERY=", "QOR_EDRAM_FD=", "QOR_TEST_ENGINE_HEAP_MB=20"});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above.
TEST(SampleMenusPauseFrame, ChildOpensThePausePage)
{
	const char* FrameDir = getenv("QOR_FRAME_DIR");
	if (!getenv(PauseFrameChildSetting) || !FrameDir)
		GTEST_SKIP() << "run by ThePausePageOverTheMissionsView in a fresh process";
	BuildConfig = BUILD_Offline;
	FOptionsRecord Record;
	MakeNewOptionsRecord(Record);
	Record.bCrosshair = 0;
	memcpy(PlatformPtr(EDRAM_BASE + OPTIONS_RECORD_OFFSET), &Record, sizeof(Record));
	const TCHAR* Args[] = {"qoroff", "M01_BEACH.jexmap", "-nosound", "-autoexit"};
	ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
	UGameEngine* Engine = GameEngineObject;
	ASSERT_NE(Engine, nullptr);
	ASSERT_NE(GMenuManager, nullptr);
	EXPECT_EQ(GMenuManager->bInGame, 1);
	EXPECT_EQ(GMenuManager->Options.bCrosshair, 0) << "the boot's record";
	ASSERT_NE(GMenuManager->FindDocument("QOR_INGAME.mgb"), nullptr);
	// The mission's title card (black for its first 1.5 s) is put away, so
	// that the page stands over the mission's view.
	if (UViewport* Viewport = FirstViewportOf(Engine->Client))
		if (Viewport->Actor && Viewport->Actor->Level)
			Viewport->Actor->Level->TitleCardState = 0;
	EngineRunning = 1;
	for (INT i = 0; i < 30; i++)
		Engine->Tick(1.f / 60.f);

	// The player's start key opens the pause page; its opening plays out.
	MenuManagerLink->OpenPage("P_Pause");
	ASSERT_EQ(GetRuntime()->PageStack.GetEntryCount(), 1);
	for (INT i = 0; i < 30 + PausePipelineFrames; i++)
		Engine->Tick(1.f / 60.f);
	TCHAR Line[1024];
	DescribeGameState(Line, sizeof(Line));
	EXPECT_NE(std::string(Line).find("; menu P_Pause"), std::string::npos) << Line;
	const std::vector<std::filesystem::path> Frames = SettledFramePictures(FrameDir);
	ASSERT_FALSE(Frames.empty());
	std::vector<uint8_t> Rgb;
	ASSERT_TRUE(ReadGoldenPng(Frames.back().string(), PauseFrameWidth, PauseFrameHeight, &Rgb)) << Frames.back();
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_pause_page", Rgb, PauseFrameWidth, PauseFrameHeight);

	// Resumed, past the opening scene and the info panel: the player's
	// view with its HUD, where the crosshair would show. The
	// game then stands still (the level paused without a page), so that
	// a second frame with the crosshair shown differs from the first by
	// the crosshair alone.
	ResumeMission();
	for (INT i = 0; i < OpeningSceneFrames; i++)
		Engine->Tick(0.1f);
	UViewport* Viewport = FirstViewportOf(Engine->Client);
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	ASSERT_TRUE(Player && Player->Level);
	EXPECT_EQ(Player->bShowCrosshair, 0) << "the record reached the player";
	// The view's field eases back from the scene's narrowing a step a
	// frame (a narrowed view shows no crosshair).
	for (INT i = 0; i < FieldOfViewEaseFrames && Player->CurrentFOV < Player->DefaultFOV; i++)
		Engine->Tick(1.f / 60.f);
	ASSERT_GE(Player->CurrentFOV, Player->DefaultFOV);
	const QWORD Clock = PlatformSystemTime64();
	PlatformSetManualClock(true, Clock);
	Player->Level->Pauser = Player;
	for (INT i = 0; i < 2 * PausePipelineFrames; i++)
		Engine->Tick(1.f / 60.f);
	const std::vector<uint8_t> Without = SettledPicture(FrameDir);
	Player->bShowCrosshair = 1;
	PlatformSetManualClock(true, Clock + CrosshairReshowMicroseconds);
	for (INT i = 0; i < 2 * PausePipelineFrames; i++)
		Engine->Tick(1.f / 60.f);
	const std::vector<uint8_t> With = SettledPicture(FrameDir);
	ASSERT_EQ(Without.size(), With.size());
	ASSERT_FALSE(Without.empty());
	INT Near = 0, Far = 0;
	for (int Y = 0; Y < PauseFrameHeight; Y++)
		for (int X = 0; X < PauseFrameWidth; X++)
		{
			const size_t At = 3 * ((size_t)Y * PauseFrameWidth + X);
			if (memcmp(&Without[At], &With[At], 3) == 0)
				continue;
			const bool bNear = std::abs(X - PauseFrameWidth / 2) <= CrosshairReach && std::abs(Y - PauseFrameHeight / 2) <= CrosshairReach;
			(bNear ? Near : Far)++;
		}
	EXPECT_GT(Near, 0) << "the crosshair the record turned off was not drawn";
	EXPECT_EQ(Far, 0) << "the still game's frames differ away from the crosshair";
	Player->Level->Pauser = nullptr;
	PlatformSetManualClock(false);

	MenuManagerLink->UnloadDocument(0);
	MenuManagerLink->DestroyManager();
}
