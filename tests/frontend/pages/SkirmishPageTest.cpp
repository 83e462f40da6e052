// The skirmish entry on the sample's "P_Skirmish", opened as the main menu
// opens it: its texts, focus and bar, the messages after a network game
// and after a sleep, the solo and online choices (the online one on the
// ad hoc loopback with the wireless switch on and off, and in the offline
// module), Circle, and the resume picture held back while it is open.
#include "tests/frontend/pages/SkirmishLobbyFixture.h"
#include "tests/support/SettingScope.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/SkirmishFlow.h"
#include "frontend/pages/SkirmishPage.h"
#include "core/base/BuildConfig.h"
#include "net/adhoc/AdhocSession.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
	// The tests drive the skirmish entry page through the real menu manager and read what it
	// leaves behind. Open puts a return code in Missions.QTP, opens the page and lets it settle
	// for 30 frames; the tests then move the focus, press keys and look at the top page, Missions
	// and the ad hoc session. Missions, the session and BuildConfig outlive a single page, so a
	// test that changes them must put them right before its next step.
	class SkirmishEntryTest : public StoryPagesTest
	{
	protected:
		FSkirmishLobbyTestHost Host;
		FSkirmishPage* Entry = nullptr;

		void SetUp() override
		{
			StoryPagesTest::SetUp();
			SetFrontEndHost(&Host);
			SetMenuText("MenuSkrMain", "SOLOPLAY", "Solo play");
			SetMenuText("PopMsg", "NET_BACK", "Back from the game");
			SetMenuText("PopMsg", "NET_SLEEPMODE", "Slept");
			strcpy(Manager->Options.ProfileName, "Anna");
		}
		void TearDown() override
		{
			// The session goes down before the modules it runs on are unloaded. This also covers a
			// test that stopped early on a failed ASSERT with the session still up.
			AdhocSession::Get().ShutdownIfActive();
			AdhocSession::UnloadNetModules();
			// Host is a member of this fixture, so the global pointer to it is cleared before the
			// fixture dies.
			SetFrontEndHost(nullptr);
			StoryPagesTest::TearDown();
		}
		void Open(INT ReturnPage)
		{
			// The code has to be in place before OpenPage, since the page picks its message by it.
			Missions.QTP = ReturnPage;
			Entry = dynamic_cast<FSkirmishPage*>(Manager->OpenPage("P_Skirmish", false, false));
			ASSERT_NE(Entry, nullptr);
			Run(30);
		}
		bool Shown(const char* Name) const
		{
			// A name the page lacks counts as hidden, so a false answer alone does not prove that
			// the element exists.
			OrvelInstance* Instance = PageInstance(Entry->Page, Name);
			return Instance && Instance->IsVisible();
		}
		void FocusOn(DWORD Id) { Entry->Page->SetFocus(PageInstance(Entry->Page, Id)); }
		INT MusicPlays()
		{
			INT Count = 0;
			// The spaces around the channel number make it match as a whole argument: channel 1
			// would not be found in " 11 ".
			for (const std::string& Call : TakeCalls("PlayHeardSound"))
				Count += Call.find(" " + std::to_string(MENU_MUSIC_CHANNEL) + " ") != std::string::npos;
			return Count;
		}
	};
}

TEST_F(SkirmishEntryTest, ItShowsItsTextsAndFocusesSoloWithTheBarUnderIt)
{
	Open(0);
	EXPECT_EQ(ShownText(PageInstance(Entry->Page, SKIRMISH_SOLO_ID)), "Solo play");
	EXPECT_EQ(ShownText(PageInstance(Entry->Page, "T_PROFILENAME")), "Anna");
	ASSERT_NE(Entry->Page->GetFocus(), nullptr);
	EXPECT_EQ(Entry->Page->GetFocus()->Id, SKIRMISH_SOLO_ID);
	EXPECT_TRUE(Host.bSuppress) << "a resume on this screen reloads without its pictures";
	for (const char* Part : {"POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT_BG2", "POP_TEXT", "T_Select1", "I_Cross1"})
		EXPECT_FALSE(Shown(Part)) << Part;
	for (const char* Legend : {"I_Cross", "I_Triangle", "T_Select", "T_Back"})
		EXPECT_TRUE(Shown(Legend)) << Legend;
}

TEST_F(SkirmishEntryTest, TheReturnPageChoosesTheMessage)
{
	// Codes 4 and 5 are those the solo and online choices set on leaving, and they bring no
	// message back. Of the two that do, only 7 also shows the confirm legend and waits for Cross.
	struct
	{
		INT ReturnPage;
		const char* Text;
		bool bConfirm;
	} Rows[] = {{0, nullptr, false}, {4, nullptr, false}, {5, nullptr, false}, {6, "Back from the game", false}, {7, "Slept", true}};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.ReturnPage);
		Open(Row.ReturnPage);
		EXPECT_EQ(Shown("POP_TEXT"), Row.Text != nullptr);
		EXPECT_FALSE(Shown("POP_TEXT_BG2"));
		EXPECT_EQ(Shown("T_Select1"), Row.bConfirm);
		if (Row.Text)
		{
			EXPECT_EQ(ShownText(PageInstance(Entry->Page, "POP_TEXT")), Row.Text);
		}
		EXPECT_EQ(Entry->bSleepMessage != 0, Row.bConfirm);
	}
}

TEST_F(SkirmishEntryTest, NetBackStaysEightyFramesAndSoloStillWorksMeanwhile)
{
	// Open ran 30 frames of the 80.
	Open(6);
	// Open's 30 frames and these 49 make 79, one short of the 80, so the message must still stand.
	// The Run(2) below reaches 81, past the end.
	Run(FSkirmishPage::NetBackFrames - 31);
	EXPECT_TRUE(Shown("POP_TEXT"));
	EXPECT_EQ(Missions.QTP, 6);
	Run(2);
	EXPECT_FALSE(Shown("POP_TEXT"));
	EXPECT_EQ(Missions.QTP, 0) << "the code is cleared once the message has been shown";

	// Opened again so that Cross falls at frame 30, with the message still up. The key must reach
	// the solo item, and QTP must end as the choice's 4, not as the message's cleared 0.
	Open(6);
	FocusOn(SKIRMISH_SOLO_ID);
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMission"));
	EXPECT_EQ(Missions.QTP, 4);
	EXPECT_EQ(Missions.Kind, MK_SoloSkirmish);
	EXPECT_EQ(Missions.SessionRole, SR_None);
	EXPECT_FALSE(Host.bSuppress);
}

TEST_F(SkirmishEntryTest, CrossDismissesTheSleepMessageWithoutStartingAnything)
{
	Open(7);
	// The focus is put on the online item on purpose: if the Cross were not used up by the
	// message, it would start the session, which the last check would see.
	FocusOn(SKIRMISH_ONLINE_ID);
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_Skirmish"));
	EXPECT_FALSE(Shown("POP_TEXT"));
	EXPECT_FALSE(Shown("T_Select1"));
	EXPECT_EQ(Missions.QTP, 0);
	EXPECT_FALSE(AdhocSession::Get().IsInitialised());
}

TEST_F(SkirmishEntryTest, CircleGoesBackToTheMainMenu)
{
	Open(0);
	Press(MenuKeyCircle);
	EXPECT_EQ(TopId(), NameHash("P_MainMenu"));
	// Each way out of the page has to lift the suppression, Circle as well as the solo choice
	// above.
	EXPECT_FALSE(Host.bSuppress);
}

// The online choice as the player meets it: the session and the network
// dialog on the ad hoc loopback, connected with the switch on, failing
// with it off; the offline module only opens the lobby's screen.
TEST_F(SkirmishEntryTest, PlayOnlineConnectsOrStaysWithTheMenuMusic)
{
	FSettingScope Instance("QOR_ADHOC_INSTANCE", "31");
	FSettingScope Broadcast("QOR_ADHOC_BROADCAST", "31");
	for (const char* Switch : {"1", "0"})
	{
		SCOPED_TRACE(Switch);
		// Set anew in each round and ended with it, while the two loopback settings above hold for
		// the whole test.
		FSettingScope Wlan("QOR_WLAN_SWITCH", Switch);
		ASSERT_EQ(AdhocSession::LoadNetModules(), 0);
		Open(0);
		FocusOn(SKIRMISH_ONLINE_ID);
		TakeCalls("");
		Press(MenuKeyCross);
		AdhocSession& Session = AdhocSession::Get();
		if (Switch[0] == '1')
		{
			EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
			EXPECT_EQ(Session.GetState(), ADHOC_STATE_Connected);
			EXPECT_GE(Session.GetSocket(), 0) << "the lobby socket is open";
			EXPECT_EQ(Missions.QTP, 5);
			EXPECT_EQ(Missions.Kind, MK_NetSkirmish);
			// The test closes the lobby socket itself, while the session that opened it is still
			// up.
			Session.CloseLobbySocket();
		}
		else
		{
			EXPECT_EQ(TopId(), NameHash("P_Skirmish"));
			// A failed connection must leave no half-open session, and QTP keeps the 0 that Open
			// gave it.
			EXPECT_FALSE(Session.IsInitialised());
			EXPECT_EQ(MusicPlays(), 1) << "the menu music plays again";
			EXPECT_EQ(Missions.QTP, 0);
		}
		// Without this the connected session of round "1" would still be there in round "0", and
		// its IsInitialised check would mean nothing.
		Session.ShutdownIfActive();
		AdhocSession::UnloadNetModules();
	}

	// The loop has unloaded the net modules, so this part also shows that the offline path reaches
	// the lobby's screen without them. BuildConfig is a global and is put back straight after the
	// key, ahead of the checks.
	BuildConfig = BUILD_Offline;
	Open(0);
	FocusOn(SKIRMISH_ONLINE_ID);
	Press(MenuKeyCross);
	BuildConfig = BUILD_Online;
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
	EXPECT_EQ(Missions.QTP, 5);
	EXPECT_EQ(Missions.Kind, MK_NetSkirmish);
	EXPECT_FALSE(AdhocSession::Get().IsInitialised());
}
