// The sample's pause page over the mission's view, in a fresh process of
// this test program booted on the sample disc as qoroff boots the
// mission, its frames written as pictures: the front end's menu manager
// loads the in-game document when the game engine starts the menus, the
// page opens as the player controller's menu native opens it, and the
// manager draws it after the interactions.
#include "tests/launch/LaunchFixture.h"
#include "core/base/CoreGlobals.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/MenuManagerLink.h"
#include "frontend/menu/MenuManager.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/MaterialModifiers.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "platform/GraphicsLib.h"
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
	const TCHAR* Args[] = {"qoroff", "M01_BEACH.jexmap", "-nosound", "-autoexit"};
	ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
	UGameEngine* Engine = GameEngineObject;
	ASSERT_NE(Engine, nullptr);
	ASSERT_NE(GMenuManager, nullptr);
	EXPECT_EQ(GMenuManager->bInGame, 1);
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

	MenuManagerLink->UnloadDocument(0);
	MenuManagerLink->DestroyManager();
}
