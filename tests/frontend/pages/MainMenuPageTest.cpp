// The main menu on the sample's "P_MainMenu", opened as the boot page opens
// it: its texts and focus, the pages its items open, and the credits with
// their movie by data source, the sound's restart and the page reopened.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/StoryFlow.h"
#include "core/files/DevicePaths.h"
#include "engine/game_engine/MissionEndLink.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/element/Element.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Instance.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	class FMainMenuTestHost : public FFrontEndHost
	{
	public:
		INT Device = DATA_ROOT_Host;
		std::vector<std::string>* Log = nullptr;
		INT GetDataSourceDevice() override { return Device; }
		void SetMovieVolume(INT Level) override { Log->push_back("movie volume " + std::to_string(Level)); }
	};

	class FMainMenuTestLink : public FMissionEndLink
	{
	public:
		std::vector<std::string>* Log = nullptr;
		void FinishFrame() override { Log->push_back("finish"); }
		void PlayMovie(const TCHAR* Path) override { Log->push_back(std::string("movie ") + Path); }
		void RestoreDrawing() override { Log->push_back("restore"); }
		void CycleVolatileMemory() override { Log->push_back("cycle"); }
	};

	class MainMenuPageTest : public StoryPagesTest
	{
	protected:
		std::vector<std::string> Log;
		FMainMenuTestHost Host;
		FMainMenuTestLink Link;
		FMainMenuPage* Menu = nullptr;

		void SetUp() override
		{
			StoryPagesTest::SetUp();
			Host.Log = Link.Log = &Log;
			SetFrontEndHost(&Host);
			SetMissionEndLink(&Link);
			SetMenuText("MenuMain", "SINGLEPLAYER", "Solo");
			SetMenuText("Menu", "CREDITS", "Credits");
			strcpy(Manager->Options.ProfileName, "Anna");
			Manager->Options.MusicVolume = 2;
			Manager->Options.DialogVolume = 4;
			Manager->Options.EffectsVolume = 5;
			Menu = dynamic_cast<FMainMenuPage*>(Manager->OpenPage("P_MainMenu", false, false));
			ASSERT_NE(Menu, nullptr);
			Run(30);
		}
		void TearDown() override
		{
			SetMissionEndLink(nullptr);
			SetFrontEndHost(nullptr);
			StoryPagesTest::TearDown();
		}
		DWORD FocusId() const { return Menu->Page && Menu->Page->GetFocus() ? Menu->Page->GetFocus()->Id : 0; }
	};
}

TEST_F(MainMenuPageTest, ItShowsTheProfileAndFocusesSinglePlayerWithTheBarUnderIt)
{
	EXPECT_EQ(ShownText(PageInstance(Menu->Page, MAIN_MENU_SINGLE_PLAYER_ID)), "Solo");
	EXPECT_EQ(ShownText(PageInstance(Menu->Page, "T_Back")), "Credits");
	EXPECT_EQ(ShownText(PageInstance(Menu->Page, "T_PROFILENAME")), "Anna");
	EXPECT_EQ(memcmp(&Manager->SavedOptions, &Manager->Options, sizeof(FOptionsRecord)), 0);
	EXPECT_EQ(FocusId(), MAIN_MENU_SINGLE_PLAYER_ID);
	OrvelBox Item, Bar;
	PageInstance(Menu->Page, MAIN_MENU_SINGLE_PLAYER_ID)->Element->GetBounds(Item);
	PageInstance(Menu->Page, MENU_FOCUS_MARKER_ID)->Element->GetBounds(Bar);
	EXPECT_EQ(Bar.Y0, Item.Y1);

	// Each bind copies the record again and goes back to single player.
	Press(MenuKeyDown);
	Run(2);
	EXPECT_NE(FocusId(), MAIN_MENU_SINGLE_PLAYER_ID) << "Down moves the focus";
	PageInstance(Menu->Page, MAIN_MENU_MULTIPLAYER_ID)->Element->GetBounds(Item);
	PageInstance(Menu->Page, MENU_FOCUS_MARKER_ID)->Element->GetBounds(Bar);
	EXPECT_EQ(Bar.Y0, Item.Y1) << "the bar follows the focus";
	strcpy(Manager->Options.ProfileName, "Berta");
	Manager->OpenPage("P_MainMenu", false, false);
	EXPECT_EQ(FocusId(), MAIN_MENU_SINGLE_PLAYER_ID);
	EXPECT_STREQ(Manager->SavedOptions.ProfileName, "Berta");
	EXPECT_EQ(ShownText(PageInstance(Menu->Page, "T_PROFILENAME")), "Berta");
}

TEST_F(MainMenuPageTest, CrossOpensThePageOfTheFocusedItemAndCircleNothing)
{
	const struct
	{
		DWORD Item;
		const char* Page;
	} Rows[] = {{MAIN_MENU_SINGLE_PLAYER_ID, "P_Story"}, {MAIN_MENU_MULTIPLAYER_ID, "P_Skirmish"},
		{MAIN_MENU_OPTIONS_ID, "P_Options"}, {MAIN_MENU_PROFILES_ID, "P_Profile"}};
	for (const auto& Row : Rows)
	{
		Manager->OpenPage("P_MainMenu", false, false);
		Run(30);
		Press(MenuKeyCircle);
		EXPECT_EQ(TopId(), NameHash("P_MainMenu"));
		GOptionsReturnPage = 5;
		Menu->Page->SetFocus(PageInstance(Menu->Page, Row.Item));
		TakeCalls("");
		Press(MenuKeyCross);
		EXPECT_EQ(TopId(), NameHash(Row.Page)) << Row.Page;
		EXPECT_EQ(GOptionsReturnPage, Row.Item == MAIN_MENU_OPTIONS_ID ? 0 : 5) << Row.Page;
	}
}

TEST_F(MainMenuPageTest, SquarePlaysTheCreditsRestartsTheSoundAndReopensTheMenu)
{
	const struct
	{
		INT Device;
		const char* Movie;
	} Rows[] = {{DATA_ROOT_Host, "movie host0:credits"}, {DATA_ROOT_Disc, "movie disc0:/PSP_GAME/USRDIR/SYSTEM/CREDITS"},
		{DATA_ROOT_MemoryStick, nullptr}};
	for (const auto& Row : Rows)
	{
		Host.Device = Row.Device;
		Manager->OpenPage("P_MainMenu", false, false);
		Run(30);
		Log.clear();
		TakeCalls("");
		Press(MenuKeySquare);
		EXPECT_EQ(Menu->CreditsState, FMainMenuPage::CREDITS_Requested);
		EXPECT_TRUE(Log.empty()) << "the credits wait for the page's update";
		Run(1);
		std::vector<std::string> Expected = {"finish", "movie volume 2"};
		if (Row.Movie)
			Expected.push_back(Row.Movie);
		for (const char* Step : {"restore", "finish", "cycle"})
			Expected.push_back(Step);
		EXPECT_EQ(Log, Expected) << "device " << Row.Device;
		std::vector<std::string> Calls = TakeCalls("");
		const auto At = [&](const std::string& Call) { return std::find(Calls.begin(), Calls.end(), Call) - Calls.begin(); };
		EXPECT_LT(At("Destroy"), At("Init")) << ::testing::PrintToString(Calls);
		EXPECT_LT(At("Init"), (long)Calls.size());
		for (const char* Volume : {"SetCategoryVolume 13 40", "SetCategoryVolume 5 80", "SetCategoryVolume 11 100"})
			EXPECT_GT(At(Volume), At("Init")) << Volume << " " << ::testing::PrintToString(Calls);
		EXPECT_EQ(Menu->CreditsState, FMainMenuPage::CREDITS_Played);
		EXPECT_EQ(TopId(), NameHash("P_MainMenu"));
		Menu->Page->SetFocus(PageInstance(Menu->Page, MAIN_MENU_PROFILES_ID));
		Run(1);
		EXPECT_EQ(Menu->CreditsState, FMainMenuPage::CREDITS_None);
		EXPECT_EQ(FocusId(), MAIN_MENU_SINGLE_PLAYER_ID) << "the page opened afresh";
		EXPECT_EQ(Log.size(), Expected.size()) << "the credits play once";
	}
}
