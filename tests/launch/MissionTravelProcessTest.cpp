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
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "tests/support/FreshProcess.h"
#include "core/containers/CString.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "platform/MemoryMap.h"
#include "render_psp/GEFrame.h"

#include <cstdlib>
#include <cstring>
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
	// Story missions 0 and 1 (the tank map, without a movie) at difficulty
	// 2; then entry 2, which the sample does not list.
	for (INT Index = 0; Index < 3; Index++)
	{
		GameEngineLink->StartMission(Index, 2, 0, 2, 0);
		Engine->Tick(1.f / 60.f);
	}

	const std::vector<std::string> Expected = {"MENUMAP0.jexmap?REBOOT?QTP=1", "M01_BEACH.jexmap?REBOOT?QTP=1?Diff=2 -FM_M01.BIK",
		"M02_CROSSING.jexmap?REBOOT?QTP=1?Diff=2", "MENUMAP0.jexmap?REBOOT?QTP=1"};
	EXPECT_EQ(Host.Switches, Expected);
	EXPECT_GE(Menus.Saves, 4) << "the options record is saved before each";
	SetGameEngineHostLink(Host.Launcher);
	SetMenuManagerLink(nullptr);
}

// A real switch between the two modules: the online module on the menu
// map starts a story mission, which saves the options record into graphics
// memory and replaces the process with the offline module (this test
// program again, found beside itself under the module's name). The
// offline module inherits the graphics memory, boots the mission and
// takes the record, byte for byte, as its live record.
namespace
{
	const char SwitchChildSetting[] = "QOR_MODULE_SWITCH_CHILD";
	const char SwitchedProfileName[] = "Switched";

	std::filesystem::path OwnProgram()
	{
		return std::filesystem::read_symlink("/proc/self/exe");
	}
}

TEST(MissionTravelProcess, TheRecordCrossesARealModuleSwitch)
{
	namespace fs = std::filesystem;
	const fs::path Dir = fs::temp_directory_path() / ("qor_module_switch_" + std::to_string(getpid()));
	fs::remove_all(Dir);
	fs::create_directories(Dir);
	// The offline module's name beside this program.
	const std::string SiblingName = "qor_switch_" + std::to_string(getpid());
	const fs::path Sibling = OwnProgram().parent_path() / SiblingName;
	fs::remove(Sibling);
	fs::create_symlink(OwnProgram(), Sibling);
	const int Status = RunThisTestProgram("MissionTravelProcess.ChildSwitchesModule", Dir.string(),
		{std::string(SwitchChildSetting) + "=" + SiblingName, std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0,
			"QOR_EDRAM_FD=", "QOR_INPUT_RESUME="});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	fs::remove(Sibling);
	fs::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[ RUN      ] MissionTravelProcess.ChildTakesTheRecord"), std::string::npos) << Log;
	EXPECT_NE(Log.find("[       OK ] MissionTravelProcess.ChildTakesTheRecord"), std::string::npos) << Log;
}

// The online module's half: a record of its own, then the mission's start.
TEST(MissionTravelProcess, ChildSwitchesModule)
{
	const char* SiblingName = getenv(SwitchChildSetting);
	if (!SiblingName)
		GTEST_SKIP() << "run by TheRecordCrossesARealModuleSwitch in a fresh process";
	BuildConfig = BUILD_Online;
	const TCHAR* Args[] = {"qoron", "Menumap0.jexmap", "-nosound", "-autoexit"};
	ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
	UGameEngine* Engine = GameEngineObject;
	ASSERT_NE(Engine, nullptr);
	ASSERT_NE(GMenuManager, nullptr);
	FOptionsRecord& R = GMenuManager->Options;
	ResetOptionsRecord(R);
	StrCopyBounded(R.ProfileName, sizeof(R.ProfileName), SwitchedProfileName);
	FillSaveTitle(R);
	R.MusicVolume = 1;
	R.DialogVolume = 4;
	R.HighestStoryMission = 3;
	R.UnlockedChapter = 2;
	R.ChapterDifficulty[1] = 2;
	R.bInvertAim = 1;
	R.TourProgress[0] = 2;
	R.TourProgress[1] = 7;
	StrCopyBounded(R.LastMissionTitle, sizeof(R.LastMissionTitle), "The beach");
	ASSERT_EQ(CheckOptionsRecord(R), 0);
	// The offline module is this program again, running the other half.
	ModuleExecutableNames[1] = SiblingName;
	setenv("GTEST_FILTER", "MissionTravelProcess.ChildTakesTheRecord", 1);
	GameEngineLink->StartMission(0, 2, 0, 2, 0);
	Engine->Tick(1.f / 60.f);
	ADD_FAILURE() << "the mission's start did not replace the process";
}

// The offline module's half, started by the switch with the line it built.
TEST(MissionTravelProcess, ChildTakesTheRecord)
{
	if (!getenv(SwitchChildSetting))
		GTEST_SKIP() << "run by TheRecordCrossesARealModuleSwitch through a module switch";
	// The switch's line is the first argument the new module received.
	const std::string CommandLine = ReadWholeFile("/proc/self/cmdline");
	const size_t First = CommandLine.find('\0');
	ASSERT_NE(First, std::string::npos);
	const std::string Line = CommandLine.substr(First + 1, CommandLine.find('\0', First + 1) - First - 1);
	EXPECT_EQ(Line.rfind("M01_BEACH.jexmap?REBOOT?QTP=0?Diff=2", 0), 0u) << Line;
	// What the online module saved, as the inherited graphics memory holds it.
	BYTE Saved[sizeof(FOptionsRecord)];
	memcpy(Saved, PlatformPtr(EDRAM_BASE + GE_OPTIONS_RECORD), sizeof(Saved));
	ASSERT_STREQ(reinterpret_cast<const FOptionsRecord*>(Saved)->ProfileName, SwitchedProfileName);

	BuildConfig = BUILD_Offline;
	const TCHAR* Args[] = {"qoroff", Line.c_str(), "-nosound", "-autoexit"};
	ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
	ASSERT_NE(GMenuManager, nullptr);
	EXPECT_EQ(GMenuManager->bInGame, 1);
	EXPECT_EQ(memcmp(&GMenuManager->Options, Saved, sizeof(Saved)), 0) << "the live record is the one saved";
}
