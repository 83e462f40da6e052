// The connection failure page on the sample's "P_CntFailed": the message
// by the engine's failure reason, the WLAN switch and the ad hoc
// session's last event (the online module only) and the standby flag
// over all; only Cross counts, and the menu map is asked for once, on the
// third update after it, with the page selector 6 when the network is off.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "tests/support/SettingScope.h"
#include "core/base/BuildConfig.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CntFailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "net/level/LevelNet.h"
#include "ui/document/Page.h"

#include <string>

namespace
{
	// Sets up the connection failure page under a chosen reason, standby flag and build, then lets
	// the tests drive it with keys and frames and read its texts back. Those three inputs are
	// globals that outlive a test, so TearDown puts them back before the base fixture closes down.
	class CntFailedPageTest : public InGamePagesTest
	{
	protected:
		FCntFailedPage* CntFailed = nullptr;
		// Taken when the fixture is constructed, before a test body changes the build.
		EBuildConfig SavedBuild = BuildConfig;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			SetMenuText("MenuSkrMsg", "TITLE_CONNECTED_FAILED", "No link");
			// Each key is its own text, so a failed expectation names the key the page chose.
			for (const char* Key : {"NET_CLIENT_CONNECT_ERROR", "NET_CLIENT_LOST", "NET_OFF", "NET_SLEEPMODE"})
				SetMenuText("PopMsg", Key, Key);
			SetMenuText("Menu", "QUIT", "Quit");
			Missions.Kind = MK_NetSkirmish;
			Missions.QTP = 1;
		}
		void TearDown() override
		{
			GNetFailureReason = 0;
			bSkirmishStandby = 0;
			BuildConfig = SavedBuild;
			InGamePagesTest::TearDown();
		}
		void Open(INT Reason, bool bStandby)
		{
			// Both globals are written before the page opens, so that whatever it reads while
			// opening already belongs to the case.
			GNetFailureReason = Reason;
			bSkirmishStandby = bStandby ? 1 : 0;
			CntFailed = dynamic_cast<FCntFailedPage*>(OpenInGamePage("P_CntFailed"));
			ASSERT_NE(CntFailed, nullptr);
		}
		std::string Text(DWORD Id) const { return ShownText(PageInstance(CntFailed->Page, Id)); }
	};
}

TEST_F(CntFailedPageTest, TheMessageByReasonSwitchAndStandbyInBothModules)
{
	// Rows differ by one input where precedence matters: reason 1 with the switch at "0" gives
	// NET_OFF online but NET_CLIENT_LOST offline, and adding standby to the online row turns it
	// into NET_SLEEPMODE.
	const struct
	{
		bool bOffline;
		INT Reason;
		const char* Switch;
		bool bStandby;
		const char* Message;
	} Cases[] = {
		// A reason outside the three keeps the document's text.
		{false, 9, "1", false, ""},
		{false, 0, "1", false, "NET_CLIENT_CONNECT_ERROR"},
		{false, 1, "1", false, "NET_CLIENT_LOST"},
		{false, 2, "1", false, "NET_OFF"},
		{false, 1, "0", false, "NET_OFF"},
		{false, 1, "1", true, "NET_SLEEPMODE"},
		{false, 1, "0", true, "NET_SLEEPMODE"},
		{true, 1, "0", false, "NET_CLIENT_LOST"},
		{true, 1, "1", true, "NET_SLEEPMODE"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Message) + " " + std::to_string(Case.Reason) + " " + Case.Switch);
		BuildConfig = Case.bOffline ? BUILD_Offline : BUILD_Online;
		FSettingScope Wlan("QOR_WLAN_SWITCH", Case.Switch);
		Open(Case.Reason, Case.bStandby);
		EXPECT_EQ(Text(CNT_FAILED_TITLE_ID), "No link");
		EXPECT_EQ(Text(CNT_FAILED_MESSAGE_ID), Case.Message);
		EXPECT_EQ(Text(CNT_FAILED_BUTTON_ID), "Quit");
	}
}

TEST_F(CntFailedPageTest, OnlyCrossLeavesOnceOnTheThirdUpdateWithQTP6WhenTheNetworkIsOff)
{
	// QTP starts at 1 in each row, so an expected 1 means the page left it alone. Standby counts
	// as network off here, and offline the switch at "0" does not, while reason 2 still does.
	const struct
	{
		bool bOffline;
		INT Reason;
		const char* Switch;
		bool bStandby;
		INT QTP;
	} Cases[] = {
		{false, 0, "1", false, 1},
		{false, 2, "1", false, 6},
		{false, 1, "0", false, 6},
		{false, 1, "1", true, 6},
		{true, 1, "0", false, 1},
		{true, 2, "1", false, 6},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::to_string(Case.Reason) + " " + Case.Switch + (Case.bOffline ? " offline" : " online"));
		BuildConfig = Case.bOffline ? BUILD_Offline : BUILD_Online;
		FSettingScope Wlan("QOR_WLAN_SWITCH", Case.Switch);
		// An earlier pass may have left 6 in QTP, which would spoil a following row that expects
		// 1.
		Missions.Kind = MK_NetSkirmish;
		Missions.QTP = 1;
		Open(Case.Reason, Case.bStandby);
		for (const OrvelEvent& Key : {MenuKeyCircle, MenuKeySquare, MenuKeyTriangle, MenuKeyUp})
			Press(Key);
		// Longer than the three updates a departure takes, so a count started by a wrong key would
		// show.
		Frames(5);
		EXPECT_EQ(CntFailed->DelayFrames, 0) << "keys other than Cross do nothing";
		Press(MenuKeyCross);
		// The selector is set by the key press itself, while the departure is still counting.
		EXPECT_EQ(Missions.QTP, Case.QTP);
		EXPECT_EQ(CntFailed->DelayFrames, 1);
		Frames(2);
		EXPECT_LT(CntFailed->DelayFrames, CNT_FAILED_DEPARTURE_COUNT) << "not before the third update";
		Frames(1);
		EXPECT_EQ(CntFailed->DelayFrames, CNT_FAILED_DEPARTURE_COUNT);
		ASSERT_NE(MenuViewportController(), nullptr);
		EXPECT_EQ(MenuViewportController()->MenuInputFocus, 0) << "the menu's exit step";
		// Once: the updates until the travel happens repeat no exit step.
		MenuViewportController()->SetMenuInputFocus();
		// The focus was just put back to 1, so a second exit step would show as 0.
		Frames(3);
		EXPECT_EQ(MenuViewportController()->MenuInputFocus, 1);
	}
}

TEST_F(CntFailedPageTest, TheSwitchTurnedOffWhileThePageIsUpChangesTheMessage)
{
	BuildConfig = BUILD_Online;
	Open(1, false);
	EXPECT_EQ(Text(CNT_FAILED_MESSAGE_ID), "NET_CLIENT_LOST");
	// Changed after Open and without reopening, so the new message proves that the page reads the
	// switch again while it runs. The build must be online, since offline the switch has no say.
	FSettingScope Wlan("QOR_WLAN_SWITCH", "0");
	Frames(1);
	EXPECT_EQ(Text(CNT_FAILED_MESSAGE_ID), "NET_OFF");
}
