// The mission failed page after a two-console skirmish, one console in
// this process: the other console's commands arrive as the engine hands
// them over (the menu link's peer notices), and the travels reach the
// module switch. The host proposes a restart and travels once the client
// accepted, into the same map; the client accepts and joins the host; a
// quit on either side, and a host whose client is gone, take both to the
// menu map.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "core/config/ConfigCache.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "game/rules/MissionList.h"
#include "platform/Clock.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
	class FFailedSwitchLink : public FGameEngineHostLink
	{
	public:
		std::vector<std::string> Switches;
		void SwitchModule(const TCHAR* URL, INT Type) override { Switches.push_back(std::string(URL) + " " + std::to_string(Type)); }
	};

	class FailedNetworkTest : public InGamePagesTest
	{
	protected:
		FFailedPage* Failed = nullptr;
		FFailedSwitchLink Link;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			SetGameEngineHostLink(&Link);
			RegisterFrontEnd();
			for (const auto& [Key, Text] : {std::pair{"NET_TITLE_RESTART", "Again"}, {"NET_TITLE_STOP", "Stopped"},
					 {"NET_WAIT_CLIENT_RESTART", "Wait again"}, {"NET_CLIENT_RESTART", "Host again"},
					 {"NET_OTHER_QUIT", "Other left"}, {"POP_SKR_QUIT", "Leave?"}})
				SetMenuText("PopMsg", Key, Text);
			for (const auto& [Key, Text] : {std::pair{"RESTART", "Restart"}, {"QUIT", "Quit"}, {"OK", "OK"}})
				SetMenuText("Menu", Key, Text);
			const UBOOL Saved = AllowAnyConfigFile;
			AllowAnyConfigFile = 1;
			for (INT i = 0; i < 12; i++)
				GlobalConfigCache->SetString(MissionListSection, ("SkrMissionNameList4PSP(" + std::to_string(i) + ")").c_str(),
					("SKR_" + std::to_string(i)).c_str(), MissionListFile);
			AllowAnyConfigFile = Saved;
			Missions.Kind = MK_NetSkirmish;
			Missions.SkirmishMode = 1;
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
			Failed = dynamic_cast<FFailedPage*>(OpenInGamePage("P_Failed"));
			ASSERT_NE(Failed, nullptr);
		}
		static void Arrives(INT Notice) { MenuManagerLink->SetPeerNotice(Notice); }
		bool Shown(DWORD Id) const
		{
			OrvelInstance* Instance = PageInstance(Failed->Page, Id);
			return Instance && Instance->IsVisible();
		}
		std::string Text(DWORD Id) const { return ShownText(PageInstance(Failed->Page, Id)); }
		bool Flag(INT Which) const { return Manager->Status[Which] != 0; }
	};
}

TEST_F(FailedNetworkTest, TheHostProposesOnceWaitsAndTravelsIntoTheSameMapOnceTheClientAccepted)
{
	Open(SR_Host, "Hosting Hal");
	EXPECT_TRUE(Shown(FAILED_SELECT_TEXT_ID)) << "the host keeps both buttons";
	EXPECT_TRUE(Flag(FMenuManager::STATUS_ContinueFailed)) << "the results are up";
	Press(MenuKeyCross);
	EXPECT_EQ(Failed->NetState, FFailedPage::NET_Proposed);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_HostRestart));
	EXPECT_EQ(Text(COMPLETED_PANEL_TITLE_ID), "Again");
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Wait again");
	EXPECT_FALSE(Shown(COMPLETED_PANEL_FIRST_TEXT_ID)) << "only the quit button, in the first one's place";
	EXPECT_TRUE(Shown(COMPLETED_PANEL_SECOND_TEXT_ID));
	// Cross again before the client answered proposes nothing more.
	Manager->Status[FMenuManager::STATUS_HostRestart] = 0;
	Press(MenuKeyCross);
	EXPECT_EQ(Failed->NetState, FFailedPage::NET_Proposed);
	EXPECT_FALSE(Flag(FMenuManager::STATUS_HostRestart)) << "no second proposal";
	Frames(30);
	EXPECT_EQ(Failed->DelayFrames, 0);
	// The client accepts: the host travels on the fourth update after the
	// update that saw it, into the same map as the listening game.
	Arrives(FMenuManagerLink::PEER_ClientRestart);
	Frames(1);
	EXPECT_EQ(Failed->bHostTravel, 1);
	Frames(3);
	EXPECT_TRUE(Link.Switches.empty());
	Frames(1);
	ASSERT_EQ(Link.Switches.size(), 1u);
	EXPECT_EQ(Link.Switches[0], "SKR_2.jexmap?Diff=2?SMode=1?Name=Hosting_Hal?QTP=5 0");
	EXPECT_EQ(Missions.MissionIndex, 2) << "the same map";
}

// On a tour of duty the complete page would go on to the tour's next map;
// the failed page proposes the same map again, and both consoles travel
// into it.
TEST_F(FailedNetworkTest, OnATourTheProposalIsTheSameMapAgain)
{
	Missions.SkirmishMode = 3;
	Open(SR_Host, "Touring Tom");
	Press(MenuKeyCross);
	EXPECT_EQ(Text(COMPLETED_PANEL_TITLE_ID), "Again");
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Wait again");
	EXPECT_EQ(Text(COMPLETED_PANEL_FIRST_TEXT_ID), "Restart");
	Arrives(FMenuManagerLink::PEER_ClientRestart);
	Frames(5);
	ASSERT_EQ(Link.Switches.size(), 1u);
	EXPECT_EQ(Link.Switches[0], "SKR_2.jexmap?Diff=2?SMode=3?Name=Touring_Tom?QTP=5 0");
	EXPECT_EQ(Missions.MissionIndex, 2) << "the same map";
}

TEST_F(FailedNetworkTest, TheClientAcceptsOnlyAfterTheProposalAndJoinsTheHost)
{
	Open(SR_Joined, "Join/Jo?Diff=3");
	EXPECT_FALSE(Shown(FAILED_SELECT_TEXT_ID)) << "only the quit button";
	EXPECT_TRUE(Shown(FAILED_QUIT_TEXT_ID));
	EXPECT_EQ(InstancePosition(PageInstance(Failed->Page, FAILED_QUIT_TEXT_ID)).X,
		InstancePosition(PageInstance(Failed->Page, FAILED_SELECT_TEXT_ID)).X);
	Press(MenuKeyCross);
	EXPECT_EQ(Failed->NetState, FFailedPage::NET_None) << "no proposal yet";
	EXPECT_FALSE(Flag(FMenuManager::STATUS_ClientRestart));
	Arrives(FMenuManagerLink::PEER_HostRestart);
	Frames(1);
	EXPECT_EQ(Failed->NetState, FFailedPage::NET_Proposed);
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Host again");
	EXPECT_EQ(Text(COMPLETED_PANEL_FIRST_TEXT_ID), "Restart");
	EXPECT_TRUE(Shown(COMPLETED_PANEL_SECOND_TEXT_ID));
	Press(MenuKeyCross);
	EXPECT_EQ(Failed->NetState, FFailedPage::NET_Accepted);
	Frames(5);
	ASSERT_EQ(Link.Switches.size(), 1u);
	EXPECT_EQ(Link.Switches[0], "10.0.0.7/SKR_2.jexmap?Diff=2?SMode=1?Name=Join_Jo_Diff_3?QTP=5 1");
}

TEST_F(FailedNetworkTest, TheClientsQuitTellsTheHostWhichLeavesOnItsOK)
{
	Open(SR_Joined, "Quinn");
	Press(MenuKeyCircle);
	Frames(30);
	ASSERT_EQ(ShownMessage(), "Leave?");
	Press(MenuKeyCross);
	EXPECT_TRUE(CoverShown());
	EXPECT_EQ(Failed->NetState, FFailedPage::NET_ClientQuit);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_ClientQuit));
	Frames(1);
	EXPECT_EQ(Failed->bGoMenu, 1);

	Open(SR_Host, "Hal");
	Arrives(FMenuManagerLink::PEER_ClientQuit);
	Frames(1);
	EXPECT_EQ(Text(COMPLETED_PANEL_TITLE_ID), "Stopped");
	EXPECT_EQ(Text(COMPLETED_PANEL_MESSAGE_ID), "Other left");
	EXPECT_EQ(Text(COMPLETED_PANEL_FIRST_TEXT_ID), "OK");
	EXPECT_FALSE(Shown(COMPLETED_PANEL_SECOND_TEXT_ID));
	Press(MenuKeyCircle);
	Frames(30);
	EXPECT_EQ(ShownMessage(), "") << "no question once the other side quit";
	Press(MenuKeyCross);
	EXPECT_EQ(Failed->NetState, FFailedPage::NET_HostQuit);
	Frames(1);
	EXPECT_EQ(Failed->bGoMenu, 1);
	EXPECT_TRUE(Link.Switches.empty()) << "the menu map, not a switch";
}

TEST_F(FailedNetworkTest, AHostWhoseClientVanishedOffersOnlyOK)
{
	Open(SR_Host, "Hal");
	MenuManagerLink->SetClientLeft();
	Frames(1);
	EXPECT_EQ(Failed->bClientGone, 1);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_ClientQuit));
	EXPECT_EQ(Text(COMPLETED_PANEL_FIRST_TEXT_ID), "OK");
	Press(MenuKeyCross);
	EXPECT_TRUE(Flag(FMenuManager::STATUS_HostQuit));
	Frames(1);
	EXPECT_EQ(Failed->bGoMenu, 1);
	// Opened with the client already gone: only the quit button.
	Open(SR_Host, "Hal");
	EXPECT_EQ(Failed->bClientGone, 1);
	EXPECT_FALSE(Shown(FAILED_SELECT_TEXT_ID));
}
