// Starting missions from the mission list in a fresh process of this test
// program, booted on the sample disc as the executables boot it: the
// player controller's quit to the main menu, a story mission of the sample
// list and its empty second entry each reach the module switch with the
// reboot text the list built, through the menu viewport's player
// controller and the game engine's tick.
#include "tests/launch/LaunchFixture.h"
#include "core/base/CoreGlobals.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "tests/support/FreshProcess.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	const char TravelChildSetting[] = "QOR_MISSION_TRAVEL_CHILD";

	// The front end's part as FE1 gives it: the viewport's player
	// controller, and the options record saved before each reboot.
	struct FTravelMenus : public FMenuManagerLink
	{
		AActor* ViewportActor = nullptr;
		INT Saves = 0;
		AActor* GetViewportActor() override { return ViewportActor; }
		void SaveStateToVram() override { Saves++; }
	};

	// The launcher's link, with the module switch recorded in place of a
	// restart.
	struct FTravelHost : public FGameEngineHostLink
	{
		FGameEngineHostLink* Launcher = nullptr;
		std::vector<std::string> Switches;
		void SwitchModule(const TCHAR* URL, INT Type) override
		{
			(void)Type;
			Switches.push_back(URL);
		}
		UBOOL HasDisplayListCache() override { return Launcher->HasDisplayListCache(); }
		UBOOL DrawingAllowed() override { return Launcher->DrawingAllowed(); }
		UBOOL BootOnMenuMap() override { return Launcher->BootOnMenuMap(); }
	};
}

TEST(MissionTravelProcess, TheListsStartsReachTheModuleSwitch)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_mission_travel_" + std::to_string(getpid()));
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir);
	const int Status = RunThisTestProgram("MissionTravelProcess.ChildStartsMissions", Dir.string(),
		{std::string(TravelChildSetting) + "=1", std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_EDRAM_FD="});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above.
TEST(MissionTravelProcess, ChildStartsMissions)
{
	if (!getenv(TravelChildSetting))
		GTEST_SKIP() << "run by TheListsStartsReachTheModuleSwitch in a fresh process";
	BuildConfig = BUILD_Offline;
	const TCHAR* Args[] = {"qoroff", "M01_BEACH.jexmap?QTP=1", "-nosound", "-autoexit"};
	ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
	UGameEngine* Engine = GameEngineObject;
	ASSERT_NE(Engine, nullptr);
	UViewport* Viewport = FirstViewportOf(Engine->Client);
	ASSERT_TRUE(Viewport && Viewport->Actor);
	FTravelMenus Menus;
	Menus.ViewportActor = Viewport->Actor;
	SetMenuManagerLink(&Menus);
	FTravelHost Host;
	Host.Launcher = GameEngineHostLink;
	SetGameEngineHostLink(&Host);

	// The quit native of the player controller, as its script calls it.
	BYTE Code[] = {Tok::EndParms, Tok::Nothing};
	FFrame Quit(Viewport->Actor, nullptr, Code);
	APlayerController::execQuitToMainMenu(Viewport->Actor, Quit, nullptr);
	Engine->Tick(1.f / 60.f);
	// Story mission 0 at difficulty 2; then entry 1, which the sample does
	// not list.
	GameEngineLink->StartMission(0, 2, 0, 2, 0);
	Engine->Tick(1.f / 60.f);
	GameEngineLink->StartMission(1, 2, 0, 2, 0);
	Engine->Tick(1.f / 60.f);

	const std::vector<std::string> Expected = {
		"MENUMAP0.jexmap?REBOOT?QTP=1", "M01_BEACH.jexmap?REBOOT?QTP=1?Diff=2 -FM_M01.BIK", "MENUMAP0.jexmap?REBOOT?QTP=1"};
	EXPECT_EQ(Host.Switches, Expected);
	EXPECT_GE(Menus.Saves, 3) << "the options record is saved before each";
	SetGameEngineHostLink(Host.Launcher);
	SetMenuManagerLink(nullptr);
}
