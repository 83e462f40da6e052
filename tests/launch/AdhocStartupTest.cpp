// Start-up's ad hoc step: the group a boot asks for, the fall-back to the
// menu map, the step run as InitEngine runs it, the module switch closing
// the lobby first, and the online module booting a listen map as instance
// 15 with the WLAN switch on and off.
#include "launch/AdhocStartup.h"
#include "net/adhoc/AdhocSession.h"
#include "platform/AdhocNet.h"
#include "tests/launch/LaunchFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/SettingScope.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
	class AdhocStartupTest : public FLaunchTest
	{
	protected:
		void TearDown() override
		{
			AdhocSession& S = AdhocSession::Get();
			if (S.GetSocket() >= 0)
				S.CloseLobbySocket();
			S.ShutdownIfActive();
			AdhocSession::UnloadNetModules();
			FLaunchTest::TearDown();
		}
		static void Boot(const TCHAR* Line)
		{
			SetCommandLineText(Line);
			SetupFlagsFromCommandLine();
		}
	};
}

TEST_F(AdhocStartupTest, TheGroupFollowsTheRole)
{
	FSettingScope Instance("QOR_ADHOC_INSTANCE", "15");
	struct
	{
		const char* Line;
		bool Chosen;
		const char* Group;
		INT Action;
	} Cases[] = {
		{"M01_BEACH.jexmap?Listen -autoexit", true, "7F00000F", 1},
		{"02.00.7F.00.00.0F/M01_BEACH.jexmap?port=7777 -mdu", true, "7F00000F", 2},
		{"02:00:7f:00:00:1a / M01_BEACH.jexmap?port=7777", true, "7f00001a", 2},
		{"0B/M01_BEACH.jexmap?port=7777", false, "QORLEVEL", 0},
		{"M01_BEACH.jexmap -autoexit", true, "QORLEVEL", 0},
	};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.Line);
		Boot(C.Line);
		TCHAR Group[9];
		INT Action = -1;
		EXPECT_EQ(ChooseAdhocGroup(Group, Action), C.Chosen);
		EXPECT_STREQ(Group, C.Group);
		EXPECT_EQ(Action, C.Action);
	}
}

TEST_F(AdhocStartupTest, FallingBackKeepsTheSwitchesAndAsksForTheNetworkMessage)
{
	Boot("M01_BEACH.jexmap?Listen -autoexit -nosound INI=pspgamenw.ini USERINI=pspuser.ini");
	FallBackToMenuMap();
	// The message goes with the menu map's URL: the user ini keeps its name.
	EXPECT_STREQ(GetCommandLineText(), "menumap01.jexmap?QTP=6 -autoexit -nosound INI=pspgamenw.ini USERINI=pspuser.ini");
	EXPECT_STREQ(StartMapName, "menumap01");
	EXPECT_FALSE(ListenSwitch);
	EXPECT_EQ(MenuMapMode, 1);
	FallBackToMenuMap();
	EXPECT_STREQ(GetCommandLineText(), "menumap01.jexmap?QTP=6 -autoexit -nosound INI=pspgamenw.ini USERINI=pspuser.ini") << "a second fall-back changes nothing";
	Boot("02.00.7F.00.00.0F/M01_BEACH.jexmap?port=7777");
	FallBackToMenuMap();
	EXPECT_STREQ(GetCommandLineText(), "menumap01.jexmap?QTP=6 ");
	EXPECT_FALSE(JoinedSwitch);
}

TEST_F(AdhocStartupTest, TheStepConnectsOrFallsBack)
{
	FSettingScope Instance("QOR_ADHOC_INSTANCE", "15");
	for (const char* Switch : {"1", "0"})
	{
		SCOPED_TRACE(Switch);
		FSettingScope Wlan("QOR_WLAN_SWITCH", Switch);
		Boot("M01_BEACH.jexmap?Listen -autoexit");
		testing::internal::CaptureStdout();
		RunAdhocBootStep();
		const std::string Printed = testing::internal::GetCapturedStdout();
		EXPECT_NE(Printed.find("Ad hoc group 7F00000F: "), std::string::npos) << Printed;
		AdhocSession& S = AdhocSession::Get();
		if (Switch[0] == '1')
		{
			char Group[8];
			ASSERT_TRUE(PlatformAdhocctlGroupName(Group));
			EXPECT_EQ(std::string(Group, 8), "7F00000F");
			EXPECT_EQ(S.GetState(), ADHOC_STATE_Connected);
			EXPECT_TRUE(S.IsInitialised());
			EXPECT_STREQ(StartMapName, "M01_BEACH");
			// The module switch closes the lobby and shuts the session
			// down before it restarts.
			ASSERT_TRUE(S.OpenLobbySocket());
			UseImageSwitch = 1;
			SwitchGameModule("M01_BEACH.jexmap", MODULE_SWITCH_MenuMap);
			EXPECT_TRUE(RebootRequested);
			EXPECT_EQ(S.GetSocket(), -1);
			EXPECT_FALSE(S.IsInitialised());
			UseImageSwitch = 0;
		}
		else
		{
			EXPECT_STREQ(StartMapName, "menumap01");
			EXPECT_STREQ(GetCommandLineText(), "menumap01.jexmap?QTP=6 -autoexit");
			EXPECT_FALSE(S.IsInitialised()) << "a boot on the menu map shuts the session down";
		}
		AdhocSession::UnloadNetModules();
	}
	// The menu map needs no group: only the modules load.
	Boot("Menumap0.jexmap -autoexit");
	RunAdhocBootStep();
	EXPECT_TRUE(PlatformNetModuleLoaded(2));
	EXPECT_FALSE(AdhocSession::Get().IsInitialised());
}

// The online module as the README runs it, as instance 15: the listen map
// with the WLAN switch on, the menu map with the network message when off.
TEST_F(AdhocStartupTest, TheOnlineModuleBootsAListenMapOrTheMenuMap)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_adhoc_boot_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	struct
	{
		const char* Switch;
		const char* Level;
		const char* Line;
	} Cases[] = {
		{"1", "level M01_BEACH,", "Ad hoc group 7F00000F: connected"},
		{"0", "level menumap01,", "The boot goes to the menu map: menumap01.jexmap?QTP=6 -autoexit"},
	};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.Switch);
		const std::string Output = (Dir / (std::string("boot") + C.Switch + ".log")).string();
		const int Pid = SpawnModule(BuiltProgram("qoron"), {"M01_BEACH.jexmap?Listen", "-autoexit", "-nosound"},
			{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_ADHOC_INSTANCE=15", std::string("QOR_WLAN_SWITCH=") + C.Switch}, Output);
		ASSERT_GT(Pid, 0);
		int Status = 0;
		ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
		const std::string Log = ReadWholeFile(Output);
		EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Log;
		EXPECT_NE(Log.find(C.Level), std::string::npos) << Log;
		EXPECT_NE(Log.find(C.Line), std::string::npos) << Log;
		if (C.Switch[0] == '0')
		{
			EXPECT_EQ(Log.find("pspuser.ini?"), std::string::npos) << "the user ini keeps its name\n"
																   << Log;
		}
	}
	std::filesystem::remove_all(Dir);
}
