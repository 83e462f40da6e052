// The skirmish setup on the sample's "P_SkirmishMission", opened as the
// entry page (solo) and the lobby (host, client) open it: the values
// stepped by the keys with their wraps and the tour of duty's limits, the
// solo start, the host's advert, partner and start datagrams, the client
// following its host's advert and switching on its start, and the
// messages (partner gone, host unavailable, wireless off, resumed from
// sleep). The other console is a PDP socket of the same loopback instance.
#include "tests/frontend/pages/SkirmishLobbyFixture.h"
#include "tests/support/SettingScope.h"
#include "core/base/BuildConfig.h"
#include "core/base/PlatformTime.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/SkirmishMissionPage.h"
#include "net/adhoc/AdhocSession.h"
#include "ui/base/Geometry.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
	class FSetupSwitchLink : public FGameEngineHostLink
	{
	public:
		std::vector<std::string> Switches;
		// As the launcher's switch: the exit is asked for.
		void SwitchModule(const TCHAR* URL, INT Type) override
		{
			Switches.push_back(std::string(URL) + " " + std::to_string(Type));
			::ExitRequested.store(1);
		}
	};

	class SkirmishMissionPageTest : public SkirmishLobbyTest
	{
	protected:
		FSetupSwitchLink Link;
		FSkirmishMissionPage* Setup = nullptr;
		const char* Instance() const override { return "43"; }

		void SetUp() override
		{
			SkirmishLobbyTest::SetUp();
			SetGameEngineHostLink(&Link);
			strcpy(Manager->Options.ProfileName, "Bob");
		}
		void TearDown() override
		{
			ExitRequested.store(0);
			SetGameEngineHostLink(nullptr);
			SkirmishLobbyTest::TearDown();
		}
		void Open(INT Kind, INT Role)
		{
			PopAllMenuPages();
			Missions.SetKind(Kind);
			Missions.SetSessionRole(Role);
			Setup = dynamic_cast<FSkirmishMissionPage*>(Manager->OpenPage("P_SkirmishMission", false, false));
			ASSERT_NE(Setup, nullptr);
			Run(30);
		}
		// Presses and lets go of each key of Keys: L, R, U, D, X (Cross),
		// O (Circle).
		void Keys(const char* Keys)
		{
			for (const char* Key = Keys; *Key; Key++)
				Press(*Key == 'L'     ? MenuKeyLeft
						: *Key == 'R' ? MenuKeyRight
						: *Key == 'U' ? MenuKeyUp
						: *Key == 'D' ? MenuKeyDown
						: *Key == 'X' ? MenuKeyCross
									  : MenuKeyCircle);
		}
		bool Shown(const char* Name) const
		{
			OrvelInstance* Instance = PageInstance(Setup->Page, Name);
			return Instance && Instance->IsVisible();
		}
		std::string Text(const char* Name) const { return ShownText(PageInstance(Setup->Page, Name)); }
		std::string States() const { return Text("T_Select") + "/" + Text("Player1_State") + "/" + Text("Player2_State"); }
		// A console's join request to the session, as a joined console sends
		// it each poll.
		void Joins(FAdhocProbe& Console, const std::string& Name)
		{
			Console.Send(LobbyBytes(LobbyJoin, Name), AdhocSession::Get().GetLocalAddress());
		}
		// The session joined to a console advertising Description, the
		// setup open as its client.
		FAdhocProbe& JoinAndOpen(const std::string& Description)
		{
			FAdhocProbe& Console = AddHost(Description);
			DueFrame();
			AdhocSession::Get().PollLobby();
			AdhocSession& Session = AdhocSession::Get();
			EXPECT_TRUE(Session.GetHostTable()[0].Occupied);
			Session.JoinHost(&Session.GetHostTable()[0].Entry, "Bob");
			Open(MK_NetSkirmish, SR_Joined);
			return Console;
		}
		// One frame of the client with its host's accept (which keeps it
		// listed) waiting.
		void ClientFrame(FAdhocProbe& Console, const std::string& Description)
		{
			Console.Send(LobbyBytes(LobbyAccept, Description), AdhocSession::Get().GetLocalAddress());
			DueFrame();
		}
		static std::string MacText(const AdhocAddress& Address)
		{
			char Text[32];
			snprintf(Text, sizeof(Text), "%02X.%02X.%02X.%02X.%02X.%02X", Address.Mac[0], Address.Mac[1], Address.Mac[2], Address.Mac[3],
				Address.Mac[4], Address.Mac[5]);
			return Text;
		}
	};
}

// The values the keys step to, from a fresh solo setup: the mission index
// (side and counter), the mode and the skill, and the focused line.
TEST_F(SkirmishMissionPageTest, KeysStepTheValuesWithTheirWrapsAndTheTourLimits)
{
	const struct
	{
		const char* Name;
		INT GermanTour, AmericanTour;
		const char* Keys;
		INT Index, Mode, Skill, Line;
	} Cases[] = {
		{"a fresh setup", 0, 11, "", 6, 0, 0, 0},
		{"the side changes both ways", 0, 11, "R", 0, 0, 0, 0},
		{"and back to the side's first mission", 0, 11, "DRRURR", 6, 0, 0, 0},
		{"LEFT at a side's first mission", 0, 11, "DL", 11, 0, 0, 1},
		{"the German side's last", 0, 11, "RDL", 5, 0, 0, 1},
		{"RIGHT at the last", 0, 11, "DLR", 6, 0, 0, 1},
		{"RIGHT from tour of duty", 0, 11, "DDLR", 6, 0, 0, 2},
		{"LEFT from easy", 0, 11, "UL", 6, 0, 3, 3},
		{"DOWN past the last line", 0, 11, "DDDD", 6, 0, 0, 0},
		{"German tour progress 2: the first", 2, 11, "RDDLU", 0, 3, 0, 1},
		{"RIGHT to the limit", 2, 11, "RDDLURR", 2, 3, 0, 1},
		{"RIGHT past the limit", 2, 11, "RDDLURRR", 0, 3, 0, 1},
		{"LEFT from the first", 2, 11, "RDDLUL", 2, 3, 0, 1},
		{"American progress 0: only mission 6", 2, 0, "DDLU", 6, 3, 0, 1},
		{"RIGHT stays", 2, 0, "DDLUR", 6, 3, 0, 1},
		{"LEFT stays", 2, 0, "DDLUL", 6, 3, 0, 1},
		{"the side change in a tour", 2, 0, "DDLUUR", 0, 3, 0, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Manager->Options.TourProgress[0] = Case.GermanTour;
		Manager->Options.TourProgress[1] = Case.AmericanTour;
		Open(MK_SoloSkirmish, SR_None);
		Keys(Case.Keys);
		EXPECT_EQ(Setup->MissionIndex(), Case.Index);
		EXPECT_EQ(Setup->URLMode, Case.Mode);
		EXPECT_EQ(Setup->URLSkill, Case.Skill);
		EXPECT_EQ(Setup->FocusedLine, Case.Line);
		EXPECT_EQ(Text("TS"), Case.Index < 6 ? "German" : "American");
		static const char* const Modes[] = {"Objective", "Time", "Defense", "Tour of duty"};
		EXPECT_EQ(Text("Element3"), Modes[Case.Mode]);
	}
}

TEST_F(SkirmishMissionPageTest, SoloShowsItsTextsAndCrossStartsTheChosenMission)
{
	FSettingScope Off("QOR_WLAN_SWITCH", "0");
	Host.bResumed = true;
	Open(MK_SoloSkirmish, SR_None);
	EXPECT_EQ(Text("Title"), "Solo skirmish");
	EXPECT_EQ(States(), "Start/Ready/Ready");
	EXPECT_EQ(Text("B_Mission1"), "Sample field (American)");
	EXPECT_EQ(Text("B_Mission"), "Mission");
	EXPECT_EQ(ShownText(PageInstance(Setup->Page, (DWORD)0xD07EB48F)), "Take the field from its defenders.");
	for (const char* Name : {"T_Player1", "Player2_State", "POP_TEXT"})
		EXPECT_FALSE(Shown(Name)) << Name;
	EXPECT_TRUE(Shown("T_Select"));
	EXPECT_EQ(Setup->NetStatus, FSkirmishMissionPage::NET_None) << "solo knows no wireless switch";
	EXPECT_EQ(Setup->SleepMessage, 0) << "nor a resume";
	// Time mode, skill normal.
	Keys("DDRDR");
	EXPECT_EQ(ShownText(PageInstance(Setup->Page, (DWORD)0xD07EB48F)), "Reach the objective before the time runs out.");
	Keys("X");
	EXPECT_EQ(TopId(), 0u) << "the page stack emptied";
	EXPECT_EQ(Missions.MissionIndex, 6);
	EXPECT_EQ(Missions.Difficulty, 1);
	EXPECT_EQ(Missions.SkirmishMode, 1);
	FString Map;
	Missions.QTP = 4;
	EXPECT_STREQ(*Missions.StartURLOf(6, MK_SoloSkirmish, 1, 1, Map), "SKR_SAMPLE.jexmap?REBOOT?QTP=4?Diff=1?SMode=1 -ssk");
	EXPECT_TRUE(Link.Switches.empty()) << "solo reboots through the mission list";

	Open(MK_SoloSkirmish, SR_None);
	Keys("O");
	EXPECT_EQ(TopId(), NameHash("P_Skirmish"));
	EXPECT_EQ(Missions.Kind, MK_MenuMap);
}

// The host: READY advertises the game URL (the profile name made safe),
// a partner's join makes START, Cross sends five start datagrams to it and
// switches as the listening game.
TEST_F(SkirmishMissionPageTest, TheHostAdvertisesTakesAPartnerAndStartsWithFiveDatagrams)
{
	strcpy(Manager->Options.ProfileName, "Ho st?Diff=3");
	Open(MK_NetSkirmish, SR_Host);
	EXPECT_EQ(Text("Title"), "Host a skirmish");
	EXPECT_EQ(States(), "Ready/Not ready/Waiting");
	EXPECT_EQ(Text("T_Player1"), "Ho st?Diff=3");
	const OrvelPoint Back = InstancePosition(PageInstance(Setup->Page, "T_Back"));
	EXPECT_EQ(Back.X, 276);
	EXPECT_EQ(Back.Y, 250);
	Keys("DR");
	EXPECT_EQ(Setup->MissionIndex(), 7);
	Keys("L");
	AdhocSession& Session = AdhocSession::Get();
	EXPECT_FALSE(Session.IsHosting()) << "the session browses until READY";
	Keys("X");
	EXPECT_TRUE(Session.IsHosting());
	EXPECT_STREQ(Session.GetAdvertisedText(), "SKR_SAMPLE.jexmap?Name=Ho_st_Diff_3?Diff=0?SMode=0?QTP=5?Joined=0");
	EXPECT_EQ(States(), "Not ready/Ready/Waiting");
	Keys("R");
	EXPECT_EQ(Setup->MissionIndex(), 6) << "a ready host's settings are frozen";

	FAdhocProbe Partner(7150);
	Joins(Partner, "Pat");
	DueFrame();
	EXPECT_STREQ(Session.GetAdvertisedText(), "SKR_SAMPLE.jexmap?Name=Ho_st_Diff_3?Diff=0?SMode=0?QTP=5?Joined=1");
	EXPECT_EQ(States(), "Start/Ready/Ready");
	EXPECT_EQ(Text("T_Player2"), "Pat");
	while (!Partner.Receive(10000).empty())
		;
	Keys("X");
	for (INT Copy = 0; Copy < 5; Copy++)
		EXPECT_EQ(Partner.Receive(), std::vector<BYTE>{LobbyStart}) << Copy;
	EXPECT_TRUE(Partner.Quiet());
	ASSERT_EQ(Link.Switches.size(), 1u);
	EXPECT_EQ(Link.Switches[0], "SKR_SAMPLE.jexmap?Name=Ho_st_Diff_3?Diff=0?SMode=0?QTP=5 0");
	EXPECT_EQ(TopId(), 0u);
	EXPECT_EQ(Manager->GetTopPageObject(), nullptr);
}

TEST_F(SkirmishMissionPageTest, AHostWhosePartnerLeavesAdvertisesAgainAndUnreadyGoesBackToBrowsing)
{
	Open(MK_NetSkirmish, SR_Host);
	Keys("X");
	FAdhocProbe Partner(7151);
	Joins(Partner, "Pat");
	DueFrame();
	ASSERT_EQ(Setup->bPartnerPresent, 1);
	// The partner's slot empties between two ticks: START sends nothing.
	AdhocSession& Session = AdhocSession::Get();
	Session.GetPeerTable()[0].Occupied = 0;
	while (!Partner.Receive(10000).empty())
		;
	Keys("X");
	EXPECT_TRUE(Partner.Quiet());
	EXPECT_TRUE(Link.Switches.empty());
	DueFrame();
	EXPECT_EQ(States(), "Not ready/Ready/Waiting");
	EXPECT_FALSE(Shown("POP_TEXT")) << "no message: the tick did not see the partner go";

	// A partner that stops asking expires: the message, "?Joined=0".
	Joins(Partner, "Pat");
	DueFrame();
	ASSERT_EQ(Setup->bPartnerPresent, 1);
	AdvanceClock(AdhocSession::EntryLifetime + 1);
	DueFrame();
	EXPECT_EQ(Setup->NetStatus, FSkirmishMissionPage::NET_PartnerLeft);
	EXPECT_TRUE(Shown("POP_TEXT"));
	EXPECT_EQ(Text("POP_TEXT"), "The other player has left.");
	EXPECT_STREQ(Session.GetAdvertisedText(), "SKR_SAMPLE.jexmap?Name=Bob?Diff=0?SMode=0?QTP=5?Joined=0");
	Keys("O");
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMission")) << "only Cross under the message";
	Keys("X");
	EXPECT_FALSE(Shown("POP_TEXT"));
	EXPECT_EQ(States(), "Not ready/Ready/Waiting");
	EXPECT_TRUE(Session.IsHosting()) << "still ready";
	Keys("X");
	EXPECT_EQ(Session.GetRole(), ADHOC_ROLE_Browsing);
	EXPECT_EQ(States(), "Ready/Not ready/Waiting");
	Keys("O");
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
}

// What a client shows of its host's advert, one description after the
// other on the same page.
TEST_F(SkirmishMissionPageTest, AHostsDescriptionShowsItsSettingsWithinTheirLimits)
{
	Open(MK_NetSkirmish, SR_Joined);
	const std::string Long(40, 'n');
	const struct
	{
		std::string Description;
		bool bKnown;
		INT Side, Mode, Skill;
		std::string Name, MapFile;
	} Cases[] = {
		{"SKR_SAMPLE.jexmap", true, 1, 0, 0, "", "SKR_SAMPLE.jexmap"},
		{"skr_sample.jexmap?Name=Anna?Diff=2?SMode=1?QTP=5?Joined=0", true, 1, 1, 2, "Anna", "SKR_SAMPLE.jexmap"},
		{"SKR_SAMPLE.jexmap?Name=Anna?Diff=9?SMode=7", true, 1, 1, 2, "Anna", "SKR_SAMPLE.jexmap"},
		{"SKR_SAMPLE.jexmap?Name=" + Long, true, 1, 1, 2, Long.substr(0, 32), "SKR_SAMPLE.jexmap"},
		{"SKR_SAMPLE.jexmap?Diff=3?Name=Al Bo", true, 1, 1, 3, "Al", "SKR_SAMPLE.jexmap"},
		{"SKR_ELSEWHERE.jexmap?Name=Cy?SMode=3", false, 1, 3, 3, "Cy", "SKR_SAMPLE.jexmap"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		EXPECT_EQ(Setup->ApplyHostDescription(Case.Description.c_str()), Case.bKnown);
		EXPECT_EQ(Setup->Side, Case.Side);
		EXPECT_EQ(Setup->HostMode, Case.Mode);
		EXPECT_EQ(Setup->HostSkill, Case.Skill);
		EXPECT_STREQ(*Setup->HostName, Case.Name.c_str());
		EXPECT_STREQ(*Setup->MapFile, Case.MapFile.c_str());
		EXPECT_EQ(Text("T_Player1"), Case.Name);
		EXPECT_EQ(Text("T_Player2"), "Bob");
		EXPECT_EQ(Text("B_Mission1"), "Sample field (German)") << "an unknown map shows mission 0";
		EXPECT_EQ(Text("TS"), "German");
	}
}

// The client follows its host, cannot change anything, and on the host's
// start switches to the host's address with the host's settings.
TEST_F(SkirmishMissionPageTest, TheClientFollowsItsHostAndSwitchesOnItsStart)
{
	strcpy(Manager->Options.ProfileName, "Jo/e");
	const std::string Description = "SKR_SAMPLE.jexmap?Name=Anna?Diff=1?SMode=2?QTP=5?Joined=0";
	FAdhocProbe& Console = JoinAndOpen(Description);
	ClientFrame(Console, Description);
	EXPECT_EQ(Text("Title"), "Join a skirmish");
	EXPECT_EQ(Text("T_Player1"), "Anna");
	EXPECT_EQ(Text("Element3"), "Defense");
	EXPECT_EQ(Text("Element4"), "Normal");
	EXPECT_FALSE(Shown("T_Select"));
	const OrvelPoint Back = InstancePosition(PageInstance(Setup->Page, "T_Back"));
	const OrvelPoint Select = InstancePosition(PageInstance(Setup->Page, "T_Select"));
	EXPECT_EQ(Back.X, Select.X) << "the back button in the confirm button's place";
	EXPECT_EQ(Back.Y, Select.Y);
	Keys("DRRLUX");
	EXPECT_EQ(Setup->FocusedLine, 0);
	EXPECT_EQ(Setup->MissionIndex(), 0);
	EXPECT_TRUE(Link.Switches.empty());

	Console.Send({LobbyStart}, AdhocSession::Get().GetLocalAddress());
	ClientFrame(Console, Description);
	ClientFrame(Console, Description);
	ASSERT_EQ(Link.Switches.size(), 1u);
	EXPECT_EQ(Link.Switches[0], MacText(Console.Address()) + "/SKR_SAMPLE.jexmap?Name=Jo_e?Diff=1?SMode=2?QTP=5 1");
	EXPECT_EQ(TopId(), 0u);
}

// A host advertising a map that no skirmish entry names: the client
// shows "NET_UNAVAILABLE" and never switches; Cross goes to the lobby.
TEST_F(SkirmishMissionPageTest, AClientOfAHostOnAnUnknownMapShowsUnavailableAndNeverTravels)
{
	const std::string Description = "SKR_ELSEWHERE.jexmap?Name=Anna?Joined=0";
	FAdhocProbe& Console = JoinAndOpen(Description);
	ClientFrame(Console, Description);
	EXPECT_EQ(Setup->NetStatus, FSkirmishMissionPage::NET_HostUnavailable);
	EXPECT_EQ(Text("POP_TEXT"), "The game is no longer available.");
	Console.Send({LobbyStart}, AdhocSession::Get().GetLocalAddress());
	ClientFrame(Console, Description);
	ClientFrame(Console, Description);
	EXPECT_TRUE(AdhocSession::Get().IsGameStarted());
	EXPECT_TRUE(Link.Switches.empty());
	Keys("X");
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
	EXPECT_EQ(AdhocSession::Get().GetRole(), ADHOC_ROLE_Browsing);
}

// The wireless switch off or a resume from sleep end a two-console setup:
// Cross shuts the session down and goes back to the entry page.
TEST_F(SkirmishMissionPageTest, WirelessOffOrAResumeEndsATwoConsoleSetup)
{
	{
		SCOPED_TRACE("wireless off");
		FSettingScope Off("QOR_WLAN_SWITCH", "0");
		Open(MK_NetSkirmish, SR_Host);
		EXPECT_EQ(Setup->NetStatus, FSkirmishMissionPage::NET_WirelessOff);
		EXPECT_EQ(Text("POP_TEXT"), "The wireless switch is off.");
		EXPECT_EQ(Text("T_Select1"), "OK");
		EXPECT_FALSE(Shown("T_Back"));
		Keys("LO");
		EXPECT_EQ(TopId(), NameHash("P_SkirmishMission"));
		Keys("X");
		EXPECT_EQ(TopId(), NameHash("P_Skirmish"));
		EXPECT_FALSE(AdhocSession::Get().IsInitialised());
	}
	Up.reset();
	Up = std::make_unique<FAdhocInstance>(Instance(), Broadcast());
	{
		SCOPED_TRACE("resumed");
		Open(MK_NetSkirmish, SR_Host);
		Keys("X");
		FAdhocProbe Partner(7152);
		Joins(Partner, "Pat");
		DueFrame();
		ASSERT_EQ(Setup->bPartnerPresent, 1);
		Host.bResumed = true;
		Run(1);
		EXPECT_EQ(Setup->SleepMessage, 1);
		EXPECT_FALSE(Host.bResumed);
		EXPECT_EQ(Text("POP_TEXT"), "The link ended while the console slept.");
		// The partner still there does not take the message away.
		Joins(Partner, "Pat");
		DueFrame();
		EXPECT_TRUE(Shown("POP_TEXT"));
		Keys("X");
		EXPECT_EQ(TopId(), NameHash("P_Skirmish"));
	}
}

// The offline module has the solo role only: a page opened in another
// role neither watches the wireless switch nor hosts, and still edits.
TEST_F(SkirmishMissionPageTest, TheOfflineModuleKeepsOnlyTheSoloRole)
{
	FSettingScope Off("QOR_WLAN_SWITCH", "0");
	BuildConfig = BUILD_Offline;
	Open(MK_NetSkirmish, SR_Host);
	Keys("XDR");
	BuildConfig = BUILD_Online;
	EXPECT_EQ(Setup->NetStatus, FSkirmishMissionPage::NET_None);
	EXPECT_EQ(Setup->bReady, 0);
	EXPECT_FALSE(AdhocSession::Get().IsHosting());
	EXPECT_EQ(Setup->MissionIndex(), 7);
}
