// The mission complete page after a two-console skirmish, one console in
// this process: the other console's commands arrive as the engine hands
// them over (the menu link's peer notices), and the travels reach the
// module switch. The host proposes, waits, and travels once the client
// accepted; the client accepts and joins the host; a quit on either side,
// and a host whose client is gone, take both to the menu map.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "core/config/ConfigCache.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "game/rules/MissionList.h"
#include "platform/Clock.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
	class FCompletedSwitchLink : public FGameEngineHostLink
	{
	public:
		std::vector<std::string> Switches;
		void SwitchModule(const TCHAR* URL, INT Type) override { Switches.push_back(std::string(URL) + " " + std::to_string(Type)); }
	};

	class CompletedNetworkTest : public InGamePagesTest
	{
	protected:
		FCompletedPage* Completed = nullptr;
		FCompletedSwitchLink Link;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			// The game's sounds are wound down on the clock's delays: on the
			// test's clock they take no time.
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			SetGameEngineHostLink(&Link);
			// The engine reaches the menus through the front end's link.
			RegisterFrontEnd();
			for (const auto& [Key, Text] : {std::pair{"NET_TITLE_CONTINUE", "Go on"}, {"NET_TITLE_RESTART", "Again"},
					 {"NET_TITLE_STOP", "Stopped"}, {"NET_WAIT_CLIENT_CONTINUE", "Wait go on"},
					 {"NET_WAIT_CLIENT_RESTART", "Wait again"}, {"NET_CLIENT_CONTINUE", "Host goes on"},
					 {"NET_CLIENT_RESTART", "Host again"}, {"NET_OTHER_QUIT", "Other left"}, {"POP_SKR_QUIT", "Leave?"}})
				SetMenuText("PopMsg", Key, Text);
			for (const auto& [Key, Text] : {std::pair{"CONTINUE", "Continue"}, {"RESTART", "Restart"}, {"QUIT", "Quit"}, {"OK", "OK"}})
				SetMenuText("Menu", Key, Text);
			const UBOOL Saved = AllowAnyConfigFile;
			AllowAnyConfigFile = 1;
			for (INT i = 0; i < 12; i++)
				GlobalConfigCache->SetString(MissionListSection, ("SkrMissionNameList4PSP(" + std::to_string(i) + ")").c_str(),
					("SKR_" + std::to_string(i)).c_str(), MissionListFile);
			AllowAnyConfigFile = Saved;
			Missions.Kind = MK_NetSkirmish;
			Missions.SkirmishMode = 3;
			Missions.Difficulty = 2;
			Missions.ServerHost = "10.0.0.7";
			Missions.MissionIndex = 2;
			Missions.RefreshMapName();
		}
		void TearDown() override
		{
			SetGameEngineHostLink(nullptr);
			SetMenuManagerLink(nullptr);
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			InGamePagesTest::TearDown();
		}
		void Open(INT Role, const char* Name)
		{
			Missions.SessionRole = Role;
			strcpy(Manager->Options.ProfileName, Name);
			Completed = dynamic_cast<FCompletedPage*>(OpenInGamePage("P_Completed"));
			ASSERT_NE(Completed, nullptr);
		}
		// A command of the other console, as the engine hands it over.
		static void Arrives(INT Notice) { MenuManagerLink->SetPeerNotice(Notice); }
		bool Shown(DWORD Id) const
		{
			OrvelInstance* Instance = PageInstance(Completed->Page, Id);
			return Instance && Instance->IsVisible();
		}
		std::string Text(DWORD Id) const { return ShownText(PageInstance(Completed->Page, Id)); }
		bool Flag(INT Which) const { return Manager->Status[Which] != 0; }
	};
}

TEST_F(CompletedNetworkTest, TheHostProposesWaitsAndTravelsOnceTheClientAccepted)
{
	Open(SR_Host, "Hosting Hal");
	EXPECT_TRUE(Shown(COMPLETED_SELECT_TEXT_ID)) << "the host keeps both buttons";
	EXPECT_FALSE(Shown(COMPLETED_PANEL_TITLE_ID));
	EXPECT_EQ(Completed->MessageKey(), nullptr) << "the state report names no message";
	Press(MenuKeyCross);
	EXPECT_EQ(Completed->NetState, FCompletedPage::NET_Proposed);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_HostRestart));
	EXPECT_EQ(Text(COMPLETED_PANEL_TITLE_ID), "Go on");
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Wait go on");
	EXPECT_STREQ(Completed->MessageKey(), "NET_WAIT_CLIENT_CONTINUE") << "the state report names the panel's message";
	EXPECT_FALSE(Shown(COMPLETED_PANEL_FIRST_TEXT_ID)) << "only the quit button, in the first one's place";
	EXPECT_TRUE(Shown(COMPLETED_PANEL_SECOND_TEXT_ID));
	EXPECT_FALSE(Shown(COMPLETED_SELECT_TEXT_ID));
	// No answer: the host waits, and Circle still asks to leave.
	Frames(30);
	EXPECT_EQ(Completed->DelayFrames, 0);
	Press(MenuKeyCircle);
	Frames(30);
	EXPECT_EQ(ShownMessage(), "Leave?");
	Press(MenuKeyCircle);
	Frames(30);
	EXPECT_EQ(Completed->bSkirmishQuitDialog, 0);
	// The client accepts: the host travels on the fourth update, to the
	// next map of the tour as the listening game.
	Arrives(FMenuManagerLink::PEER_ClientRestart);
	Frames(1);
	EXPECT_EQ(Completed->bHostTravel, 1);
	Frames(3);
	EXPECT_TRUE(Link.Switches.empty());
	Frames(1);
	ASSERT_EQ(Link.Switches.size(), 1u);
	EXPECT_EQ(Link.Switches[0], "SKR_3.jexmap?Diff=2?SMode=3?Name=Hosting_Hal?QTP=5 0");
	Frames(2);
	EXPECT_EQ(Missions.MissionIndex, 3) << "the next map chosen once however often the departure runs";
	EXPECT_EQ(Link.Switches.back(), Link.Switches[0]);
}

TEST_F(CompletedNetworkTest, TheClientAcceptsAndJoinsTheHostOnTheSameMap)
{
	Open(SR_Joined, "Join/Jo?Diff=3");
	EXPECT_FALSE(Shown(COMPLETED_SELECT_TEXT_ID)) << "only the quit button";
	EXPECT_TRUE(Shown(COMPLETED_QUIT_TEXT_ID));
	EXPECT_EQ(InstancePosition(PageInstance(Completed->Page, COMPLETED_QUIT_TEXT_ID)).X,
		InstancePosition(PageInstance(Completed->Page, COMPLETED_SELECT_TEXT_ID)).X);
	// Cross before the host proposed does nothing.
	Press(MenuKeyCross);
	EXPECT_EQ(Completed->NetState, FCompletedPage::NET_None);
	Arrives(FMenuManagerLink::PEER_HostRestart);
	Frames(1);
	EXPECT_EQ(Completed->NetState, FCompletedPage::NET_Proposed);
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Host goes on");
	EXPECT_TRUE(Shown(COMPLETED_PANEL_FIRST_TEXT_ID));
	EXPECT_TRUE(Shown(COMPLETED_PANEL_SECOND_TEXT_ID));
	Press(MenuKeyCross);
	EXPECT_EQ(Completed->NetState, FCompletedPage::NET_Accepted);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_ClientRestart));
	Frames(5);
	ASSERT_EQ(Link.Switches.size(), 1u);
	// The profile name cannot add an option or end the map part.
	EXPECT_EQ(Link.Switches[0], "10.0.0.7/SKR_3.jexmap?Diff=2?SMode=3?Name=Join_Jo_Diff_3?QTP=5 1");
}

TEST_F(CompletedNetworkTest, AFinishedTourStartsAgainAtItsFirstMapOnBothConsoles)
{
	const struct
	{
		INT Index;
		INT Role;
		const char* Want;
	} Cases[] = {
		{5, SR_Host, "SKR_0.jexmap?Diff=2?SMode=3?Name=Pat?QTP=5 0"},
		{11, SR_Host, "SKR_6.jexmap?Diff=2?SMode=3?Name=Pat?QTP=5 0"},
		{11, SR_Joined, "10.0.0.7/SKR_6.jexmap?Diff=2?SMode=3?Name=Pat?QTP=5 1"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Want);
		Link.Switches.clear();
		Missions.Kind = MK_NetSkirmish;
		Missions.MissionIndex = Case.Index;
		Missions.RefreshMapName();
		Open(Case.Role, "Pat");
		EXPECT_EQ(Completed->bTourCompleted, 1);
		EXPECT_EQ(Completed->bContinue, 0);
		if (Case.Role == SR_Joined)
			Arrives(FMenuManagerLink::PEER_HostRestart), Frames(1);
		Press(MenuKeyCross);
		if (Case.Role == SR_Host)
			Arrives(FMenuManagerLink::PEER_ClientRestart);
		Frames(5);
		ASSERT_FALSE(Link.Switches.empty());
		EXPECT_EQ(Link.Switches[0], Case.Want);
	}
}

TEST_F(CompletedNetworkTest, AHostWhoseClientLeftShowsOtherQuitAndItsCrossLeavesForTheMenu)
{
	Open(SR_Host, "Hal");
	MenuManagerLink->SetClientLeft();
	Frames(1);
	EXPECT_EQ(Completed->bClientGone, 1);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_ClientQuit));
	EXPECT_EQ(Text(COMPLETED_PANEL_TITLE_ID), "Stopped");
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Other left");
	EXPECT_EQ(Text(COMPLETED_PANEL_FIRST_TEXT_ID), "OK");
	EXPECT_FALSE(Shown(COMPLETED_PANEL_SECOND_TEXT_ID));
	// No question any more: Circle does nothing, Cross quits.
	Press(MenuKeyCircle);
	Frames(30);
	EXPECT_EQ(ShownMessage(), "");
	Press(MenuKeyCross);
	EXPECT_EQ(Completed->NetState, FCompletedPage::NET_HostQuit);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_HostQuit));
	Frames(1);
	EXPECT_EQ(Completed->bGoMenu, 1);
	EXPECT_TRUE(Link.Switches.empty()) << "the menu map, not a switch";

	// Opened with the client already gone: only the quit button, in the
	// select button's place.
	Open(SR_Host, "Hal");
	EXPECT_EQ(Completed->bClientGone, 1);
	EXPECT_FALSE(Shown(COMPLETED_SELECT_TEXT_ID));
}

TEST_F(CompletedNetworkTest, TheSideThatConfirmsTheQuitTellsTheOtherWhichLeavesOnItsCross)
{
	for (INT Role : {SR_Joined, SR_Host})
	{
		SCOPED_TRACE(Role);
		Open(Role, "Quinn");
		Press(MenuKeyCircle);
		Frames(30);
		ASSERT_EQ(ShownMessage(), "Leave?");
		Press(MenuKeyCross);
		EXPECT_TRUE(CoverShown());
		EXPECT_TRUE(Flag(Role == SR_Joined ? FMenuManager::STATUS_ClientQuit : FMenuManager::STATUS_HostQuit));
		Frames(1);
		EXPECT_EQ(Completed->bGoMenu, 1);
	}
	// The client told of the host's quit: no question, Cross leaves.
	Open(SR_Joined, "Quinn");
	Arrives(FMenuManagerLink::PEER_HostQuit);
	Frames(1);
	EXPECT_EQ(Completed->NetState, FCompletedPage::NET_HostQuit);
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Other left");
	Press(MenuKeyCircle);
	Frames(30);
	EXPECT_EQ(ShownMessage(), "");
	Press(MenuKeyCross);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_ClientQuit));
	Frames(1);
	EXPECT_EQ(Completed->bGoMenu, 1);
}
