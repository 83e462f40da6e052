// The options hub on the sample's "P_Options" over the test's stick: the
// page of origin it returns to, the save question's answers, the save
// through the memory-stick monitor (done, failed, cancelled) and the
// option page chosen last focused again.
#include "tests/frontend/pages/ProfilePagesFixture.h"
#include "devkit/menu/SampleMenus.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/OptionsPage.h"
#include "frontend/pages/StoryFlow.h"
#include "frontend/saves/ProfileStore.h"
#include "game/rules/MissionList.h"
#include "platform/SaveData.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/host/MenuPath.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
	class OptionsHubTest : public ProfilePagesTest
	{
	protected:
		FOptionsPage* Hub = nullptr;

		void SetUp() override
		{
			ProfilePagesTest::SetUp();
			// Both globals outlive the fixture and decide which page the hub returns to, so they
			// are cleared here and again in TearDown; a value left by one test would redirect the
			// next.
			GOptionsReturnPage = 0;
			GSkirmishCoop = 0;
			// The two questions get different words so that ShownMessage can tell which one is up.
			SetMenuText("PopMsg", "MC_DOCHANGE", "Save them?");
			SetMenuText("PopMsg", "MC_WITHOUTSAVING", "Leave unsaved?");
			SetMenuText("MenuOptions", "AUDIO", "Sound");
			strcpy(Manager->Options.ProfileName, "Hub Hanna");
		}
		void TearDown() override
		{
			GOptionsReturnPage = 0;
			GSkirmishCoop = 0;
			ProfilePagesTest::TearDown();
		}
		void Open()
		{
			Hub = dynamic_cast<FOptionsPage*>(Manager->OpenPage("P_Options", false, false));
			ASSERT_NE(Hub, nullptr);
			// Lets the page's opening play out before a test sends keys.
			Frames(30);
		}
		// Circle on the hub after a change in the front end: the question.
		void Ask()
		{
			// The mark is set after the hub is open and just before Circle, since putting up the
			// question clears it.
			Manager->OptionsChanged = 2;
			Press(MenuKeyCircle);
			Frames(30);
			ASSERT_EQ(TopName(), "Dialog");
		}
		static std::string Top()
		{
			// A page carries only the hash of its name, so the candidates are hashed and compared.
			// Pages outside this list, and the case of no page at all, are left to TopName.
			for (const char* Name : {"P_Options", "P_Audio", "P_Pause", "P_SkrPause", "P_SkrCoopPause"})
				if (TopPage() && TopPage()->Id == NameHash(Name))
					return Name;
			return TopName();
		}
		bool StickHasSave() const { return std::filesystem::exists(SaveFile("0", "DATA.BIN")); }
	};
}

TEST_F(OptionsHubTest, TheTextsAndTheOptionPageChosenLastFocusedAgain)
{
	Open();
	EXPECT_EQ(ShownText(PageInstance(TopPage(), OPTIONS_AUDIO_ID)), "Sound");
	// With no option page chosen yet, the focus starts on the controls item.
	EXPECT_EQ(TopPage()->GetFocus(), PageInstance(TopPage(), OPTIONS_CONTROLS_ID));
	TopPage()->SetFocus(PageInstance(TopPage(), OPTIONS_AUDIO_ID));
	Press(MenuKeyCross);
	EXPECT_EQ(Top(), "P_Audio");
	Frames(30);
	Press(MenuKeyCircle);
	ASSERT_EQ(Top(), "P_Options");
	EXPECT_EQ(TopPage()->GetFocus(), PageInstance(TopPage(), OPTIONS_AUDIO_ID));
	// Hub still points at the object opened at the start: the choice was kept there while the
	// audio page was on top.
	EXPECT_EQ(Hub->LastItem, FOptionsPage::ITEM_Audio);
	// Leaving resets it: the next showing starts on the controller page.
	Frames(30);
	Press(MenuKeyCircle);
	EXPECT_EQ(TopName(), "P_MainMenu") << "nothing changed: no question";
	Open();
	EXPECT_EQ(TopPage()->GetFocus(), PageInstance(TopPage(), OPTIONS_CONTROLS_ID));
}

TEST_F(OptionsHubTest, TheQuestionsAnswersInTheirOrder)
{
	const struct
	{
		// O is Circle and X is Cross. Circle swaps between the two questions, so "O" shows the
		// second, "OO" the first again and "OOO" the second; "OX" confirms leaving unsaved and
		// ends on the main menu.
		const char* Keys;
		const char* Message;
		const char* Page;
	} Cases[] = {
		{"", "Save them?", "Dialog"},
		{"O", "Leave unsaved?", "Dialog"},
		{"OO", "Save them?", "Dialog"},
		{"OX", "", "P_MainMenu"},
		{"OOO", "Leave unsaved?", "Dialog"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Keys);
		Open();
		Ask();
		EXPECT_EQ(Manager->OptionsChanged, 0) << "cleared when asked";
		for (const char* Key = Case.Keys; *Key; Key++)
		{
			Press(*Key == 'X' ? MenuKeyCross : MenuKeyCircle);
			// The next answer has to wait until the box that follows has opened.
			Frames(30);
		}
		EXPECT_EQ(TopName(), Case.Page);
		EXPECT_EQ(ShownMessage(), Case.Message);
		EXPECT_FALSE(StickHasSave()) << "no answer but YES saves";
		// Most rows end with a question still up; it is closed here so that the next row's hub
		// does not open beneath or beside it. On the main menu the cast gives null and nothing is
		// done.
		if (FMessageBoxPage* Box = dynamic_cast<FMessageBoxPage*>(Manager->GetTopPageObject()))
			Box->Validate(0);
		Frames(2);
	}
}

TEST_F(OptionsHubTest, YesSavesAppliesKeepsTheBackupAndReturnsToTheMainMenu)
{
	Open();
	// The live record and the backup start apart, 1 against 3, so the backup reading 1 later
	// proves that the save copied it.
	Manager->Options.MusicVolume = 1;
	Manager->SavedOptions.MusicVolume = 3;
	// A name of 15 characters: the short name takes 12 and its zero, the
	// save name after it stays whole.
	strcpy(Manager->Options.ProfileName, "Fifteen_Letters");
	// Filled so that a short name written past its end would show up as damage here.
	strcpy(Manager->Options.SaveName, "Kept save name");
	Ask();
	TakeCalls("");
	Press(MenuKeyCross);
	// Read before any frame runs: the press itself starts the save and turns off both input and
	// drawing.
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
	EXPECT_EQ(Manager->bInputEnabled, 0);
	EXPECT_EQ(Manager->bDrawPages, 0);
	EXPECT_STREQ(Manager->Options.SaveTitle, "Fifteen_Lett");
	EXPECT_STREQ(Manager->Options.SaveName, "Kept save name");
	FramesUntilIdle();
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
	// Drawing is back as soon as the save ends, while input is checked only after the main menu
	// has had its 30 frames.
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_EQ(TopName(), "P_MainMenu");
	Frames(30);
	EXPECT_EQ(Manager->bInputEnabled, 1) << "after the main menu's opening";
	// Read back from the stick, so this checks what was written and not the record in memory.
	EXPECT_EQ(StickRecord("0").MusicVolume, 1);
	EXPECT_STREQ(StickRecord("0").ProfileName, "Fifteen_Letters");
	EXPECT_EQ(Manager->SavedOptions.MusicVolume, 1) << "the backup copy refreshed";
	bool bApplied = false;
	// The whole list is searched, so calls for other categories and their order do not matter.
	for (const std::string& Call : TakeCalls("SetCategoryVolume"))
		bApplied = bApplied || Call == "SetCategoryVolume 13 20";
	EXPECT_TRUE(bApplied) << "the saved record applied";
}

TEST_F(OptionsHubTest, AFailedSaveGoesBackToTheOriginAndACancelledOneStays)
{
	FSaveDataScript Failing;
	Failing.StopAfterCommitStep = 2;
	// The script has to be in place before the answer that starts the save.
	Script(Failing);
	Open();
	Ask();
	Press(MenuKeyCross);
	FramesUntilIdle();
	EXPECT_EQ(SaveProfileManager()->GetStatus(), STICK_Failed);
	EXPECT_EQ(TopName(), "P_MainMenu");
	// The state stays at SaveRunning after a failure, and after a cancel too; the outcome has to
	// be read from the profile manager's status.
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning) << "not taken as saved";
	Frames(30);
	EXPECT_EQ(Manager->bInputEnabled, 1);

	FSaveDataScript Cancel;
	Cancel.Cancel = true;
	Script(Cancel);
	Open();
	Ask();
	Press(MenuKeyCross);
	FramesUntilIdle();
	EXPECT_EQ(SaveProfileManager()->GetStatus(), STICK_Cancelled);
	// Unlike the failed save, a cancelled one leaves the hub on top, with input and drawing given
	// back.
	EXPECT_EQ(Top(), "P_Options");
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
	// A full stick: the deletion dialog follows, and the hub stays.
	FSaveDataScript Full;
	Full.FreeBytes = 0;
	Script(Full);
	// The hub is still open from the cancelled save, so the question is raised directly, without
	// opening the page again.
	Manager->OptionsChanged = 2;
	Press(MenuKeyCircle);
	Frames(30);
	ASSERT_EQ(TopName(), "Dialog");
	Press(MenuKeyCross);
	FramesUntilIdle();
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_DeleteRunning);
	// The first wait ended with the deletion dialog already started; this one runs that dialog to
	// its end.
	FramesUntilIdle();
	EXPECT_EQ(Top(), "P_Options");
	EXPECT_EQ(Manager->bInputEnabled, 1);

	// Nothing is asked again: the mark went with the question.
	Frames(30);
	Press(MenuKeyCircle);
	EXPECT_EQ(TopName(), "P_MainMenu");
}

// With the in-game document loaded beside the main one: the pause pages
// the hub returns to, by the origin, the mission kind and the co-op flag.
TEST_F(OptionsHubTest, CircleReturnsToThePageOfOriginWithoutAQuestion)
{
	const FMenuPath InGame("ORVEL/QOR_INGAME.mgb");
	// The document is stored under the path built from its name before LoadDocument asks for it.
	// It goes into slot 1, which leaves the main document in place.
	Menus->Files->Files[OrvelPathText(&InGame).c_str()] = WriteMenuDocument(SampleMenuDocument(MENU_DOC_INGAME));
	Manager->LoadDocument("QOR_INGAME.mgb", 1);
	const struct
	{
		// Origin 1 gives P_Pause whatever the other two say. For origin 2, a solo skirmish without
		// the co-op flag gives P_SkrPause, and a net skirmish or a set flag gives P_SkrCoopPause.
		// A story mission without the flag matches none of these, so the hub stays.
		INT Origin;
		INT Kind;
		INT Coop;
		const char* Page;
	} Cases[] = {
		{1, MK_Story, 0, "P_Pause"},
		{1, MK_NetSkirmish, 1, "P_Pause"},
		{2, MK_SoloSkirmish, 0, "P_SkrPause"},
		{2, MK_SoloSkirmish, 1, "P_SkrCoopPause"},
		{2, MK_NetSkirmish, 0, "P_SkrCoopPause"},
		{2, MK_Story, 1, "P_SkrCoopPause"},
		{2, MK_Story, 0, "P_Options"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Page);
		// Several rows share a page name, so the three inputs are packed into one number: origin
		// 2, kind k and co-op 1 read as 200 + 10k + 1.
		SCOPED_TRACE(Case.Origin * 100 + Case.Kind * 10 + Case.Coop);
		GOptionsReturnPage = Case.Origin;
		Missions.Kind = Case.Kind;
		GSkirmishCoop = Case.Coop;
		Open();
		// In the front end this value brings up the question. Here it must survive the Circle: a 0
		// afterwards would mean that the question had been asked.
		Manager->OptionsChanged = 2;
		Press(MenuKeyCircle);
		Frames(30);
		EXPECT_EQ(Top(), Case.Page);
		EXPECT_EQ(Manager->OptionsChanged, 2) << "never asked in a game";
	}
	Manager->UnloadDocument(1);
}
