#include "tests/launch/LaunchFixture.h"
#include "platform/HostProcess.h"
#include "platform/MemoryMap.h"

#include <string>

namespace
{
	const char SkirmishHost[] = "?GAME=jexGameplay.WargameSkirmish?maxplayers=2?Listen ";

	std::string SwitchLine(const char* URL, INT Type)
	{
		TCHAR Text[LAUNCH_COMMAND_LINE_SIZE + 2];
		BuildModuleSwitchLine(URL, Type, Text, sizeof(Text));
		return Text;
	}
}

TEST_F(FLaunchTest, SwitchLineCarriesTheSwitches)
{
	EXPECT_EQ(SwitchLine("SKR_Farm.jexmap", MODULE_SWITCH_HostSkirmish), std::string("  SKR_Farm.jexmap") + SkirmishHost);
	EXPECT_EQ(SwitchLine("00.1A.2B.3C.4D.5E/SKR_Farm.jexmap?Name=Al", MODULE_SWITCH_JoinSkirmish),
		"  00.1A.2B.3C.4D.5E/SKR_Farm.jexmap?Name=Al?port=7777 ");

	Setup("Menumap0.jexmap -ll -mdu -nosound -HOST");
	EXPECT_EQ(SwitchLine("M02.jexmap?QTP=1", MODULE_SWITCH_Mission), "  M02.jexmap?QTP=1 -NOSOUND  -HOST  -ll  -mdu ");
	// "ll" carries over once given, even when the current line lacks it.
	Setup("Menumap0.jexmap -MSUMD");
	EXPECT_EQ(SwitchLine("M02.jexmap", MODULE_SWITCH_MenuMap), "  M02.jexmap -MSUMD  -ll ");

	// The URL stays one word: no switch can ride in on it.
	ResetLaunchState();
	EXPECT_EQ(SwitchLine("M02.jexmap?Name=a -HOST\n-sle", MODULE_SWITCH_Mission), "  M02.jexmap?Name=a_-HOST_-sle");
	// A story mission's movie is a switch of its own; any other word, or a
	// movie word that carries more than a name, stays glued to the URL.
	EXPECT_EQ(SwitchLine("M01_BEACH.jexmap?REBOOT?QTP=2?Diff=1 -FM_M01.BIK", MODULE_SWITCH_Mission),
		"  M01_BEACH.jexmap?REBOOT?QTP=2?Diff=1 -FM_M01.BIK ");
	EXPECT_EQ(SwitchLine("M01.jexmap -FM_M01.BIK -HOST", MODULE_SWITCH_Mission), "  M01.jexmap_-HOST -FM_M01.BIK ");
	EXPECT_EQ(SwitchLine("M01.jexmap -FM_M01.BIK?-HOST", MODULE_SWITCH_Mission), "  M01.jexmap_-FM_M01.BIK?-HOST");
	EXPECT_EQ(SwitchLine("M01.jexmap -FM_.BIK", MODULE_SWITCH_Mission), "  M01.jexmap_-FM_.BIK");
	// The next boot reads the movie from it, and the difficulty stays 1.
	Setup(SwitchLine("M01_BEACH.jexmap?REBOOT?QTP=2?Diff=1 -FM_M01.BIK", MODULE_SWITCH_Mission).c_str() + 2);
	EXPECT_EQ(MovieMode, 1);
	EXPECT_STREQ(FirstMoviePath, "disc0:/PSP_GAME/USRDIR/SYSTEM/FM_M01");
	ResetLaunchState();
	// Bounded by the command line's size.
	std::string Long(3000, 'u');
	EXPECT_EQ(SwitchLine(Long.c_str(), MODULE_SWITCH_Mission).size(), (size_t)LAUNCH_COMMAND_LINE_SIZE + 1);
}

TEST_F(FLaunchTest, WhereASwitchBoots)
{
	struct
	{
		EBuildConfig Build;
		UBOOL UseImage;
		BYTE Menu;
		INT Type;
		UBOOL Stays;
	} Cases[] = {
		{BUILD_Online, 0, 0, MODULE_SWITCH_HostSkirmish, 0},
		{BUILD_Online, 1, 1, MODULE_SWITCH_HostSkirmish, 1},
		{BUILD_Online, 1, 1, MODULE_SWITCH_JoinSkirmish, 1},
		{BUILD_Online, 1, 1, MODULE_SWITCH_MenuMap, 1},
		{BUILD_Online, 1, 1, MODULE_SWITCH_Mission, 0},
		{BUILD_Online, 1, 0, MODULE_SWITCH_Mission, 1},
		{BUILD_Online, 1, 0, 17, 1},
		{BUILD_Offline, 1, 0, MODULE_SWITCH_Mission, 1},
		{BUILD_Offline, 1, 1, 17, 1},
		{BUILD_Offline, 1, 0, MODULE_SWITCH_MenuMap, 0},
		{BUILD_Offline, 1, 0, MODULE_SWITCH_HostSkirmish, 0},
		{BUILD_Offline, 0, 0, MODULE_SWITCH_Mission, 0},
	};
	for (auto& C : Cases)
	{
		BuildConfig = C.Build;
		UseImageSwitch = C.UseImage;
		MenuMapMode = C.Menu;
		EXPECT_EQ(SwitchStaysInModule(C.Type), C.Stays) << C.Build << C.UseImage << (INT)C.Menu << C.Type;
	}
}

TEST_F(FLaunchTest, InModuleRebootReplacesTheCommandLine)
{
	Setup("Menumap0.jexmap -ll -mdu");
	ModuleSwitchState.CheckpointSaved = 1;
	SwitchGameModule("SKR_Farm.jexmap", MODULE_SWITCH_HostSkirmish);
	EXPECT_EQ(std::string(GetCommandLineText()), std::string("SKR_Farm.jexmap") + SkirmishHost + " -ll  -mdu ");
	EXPECT_EQ(ExitRequested.load(), 1);
	EXPECT_EQ(RebootRequested, 1);
	EXPECT_EQ(ModuleSwitchState.CheckpointSaved, 0);
	EXPECT_EQ(ModuleSwitchState.OfflineModuleFlag, 0);
	EXPECT_STREQ(ModuleSwitchState.LoadingImageURL, "SKR_Farm.jexmap");

	// A mission from outside the menu stays too, but names the offline
	// module for later; a menu-map switch leaves that choice alone.
	MenuMapMode = 0;
	Setup("M01.jexmap -mdu");
	SwitchGameModule("M02.jexmap", MODULE_SWITCH_Mission);
	EXPECT_EQ(ModuleSwitchState.OfflineModuleFlag, 1);
	EXPECT_STREQ(GetCommandLineText(), "M02.jexmap -ll  -mdu ");
	SwitchGameModule("Menumap01.jexmap", MODULE_SWITCH_MenuMap);
	EXPECT_EQ(ModuleSwitchState.OfflineModuleFlag, 1);
	SwitchGameModule("00.1A.2B.3C.4D.5E/SKR_Farm.jexmap", MODULE_SWITCH_JoinSkirmish);
	EXPECT_EQ(ModuleSwitchState.OfflineModuleFlag, 0);
}

TEST_F(FLaunchTest, HandOverBlock)
{
	BYTE Block[HAND_OVER_LINE_SIZE];
	INT Size = MakeModuleHandOverLine("Map.jexmap -mdu ", Block, sizeof(Block));
	ASSERT_EQ(Size, 16 + 4);
	EXPECT_EQ(Block[0], ' ');
	EXPECT_EQ(Block[1], 0);
	EXPECT_EQ(memcmp(Block + 2, "Map.jexmap -mdu ", 16), 0);
	EXPECT_EQ(Block[18], 0);
	EXPECT_EQ(Block[19], 0);

	const TCHAR* Args[4];
	ASSERT_EQ(SplitModuleHandOverLine(Block, Size, Args, 4), 3);
	EXPECT_STREQ(Args[0], " ");
	EXPECT_STREQ(Args[1], "Map.jexmap -mdu ");
	EXPECT_STREQ(Args[2], "");

	// A line that does not fit gives no block.
	std::string Long(LAUNCH_COMMAND_LINE_SIZE + 1, 'x');
	EXPECT_EQ(MakeModuleHandOverLine(Long.c_str(), Block, sizeof(Block)), 0);
	EXPECT_EQ(MakeModuleHandOverLine(Long.c_str() + 1, Block, sizeof(Block)), HAND_OVER_LINE_SIZE);
	EXPECT_EQ(MakeModuleHandOverLine("ab", Block, 5), 0);
}

TEST_F(FLaunchTest, ModulesAreTheSiblingExecutables)
{
	char Self[4096];
	ASSERT_GT(PlatformExecutablePath(Self, sizeof(Self)), 0);
	std::string Folder = std::string(Self).substr(0, std::string(Self).rfind('/') + 1);
	TCHAR Path[4096];
	ASSERT_GT(ModuleExecutablePath(0, Path, sizeof(Path)), 0);
	EXPECT_EQ(std::string(Path), Folder + "qoron");
	ASSERT_GT(ModuleExecutablePath(1, Path, sizeof(Path)), 0);
	EXPECT_EQ(std::string(Path), Folder + "qoroff");
	// Only plain names beside the program.
	EXPECT_EQ(PlatformSiblingExecutable("../qoron", Path, sizeof(Path)), -1);
	EXPECT_EQ(PlatformSiblingExecutable("..", Path, sizeof(Path)), -1);
	EXPECT_EQ(PlatformSiblingExecutable("", Path, sizeof(Path)), -1);
	EXPECT_EQ(PlatformSiblingExecutable("qoron", Path, 8), -1);
}

TEST_F(FLaunchTest, RestartStartsTheOtherModuleWithTheOptionsRecord)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The module started in place of this one finds the command line in
	// its arguments and the options record in graphics memory.
	EXPECT_EXIT(
		{
			ModuleExecutableNames[1] = "qor_exec_helper";
			memcpy(PlatformPtr(EDRAM_BASE + OPTIONS_RECORD_OFFSET), "Profile One\0", 12);
			Setup("M01.jexmap -nosound");
			SwitchGameModule("M02.jexmap?QTP=1", MODULE_SWITCH_Mission);
			_exit(9);
		},
		testing::ExitedWithCode(7), "helper argc=3 \\[M02.jexmap\\?QTP=1 -NOSOUND \\] \\[\\] record=<Profile One>");
}
