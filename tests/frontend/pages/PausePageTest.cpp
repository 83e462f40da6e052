// The story pause on the sample's "P_Pause" (the in-game document beside
// the main one) over the test's stick: keys act only after a press reached
// the page, RELOAD skipped and ignored without a checkpoint, the answers
// in their order with and without unsaved progress, the save before
// quitting, the cover and the travel's count, and a save the utility
// refuses at once.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PausePage.h"
#include "frontend/pages/StoryFlow.h"
#include "frontend/saves/ProfileStore.h"
#include "game/rules/MissionList.h"
#include "launch/ModuleSwitch.h"
#include "platform/SaveData.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/host/MenuPath.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstring>
#include <string>

extern INT GPausedByMenu;

namespace
{
	class PausePageTest : public InGamePagesTest
	{
	protected:
		FPausePage* Pause = nullptr;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			SetMenuText("MenuPause", "QUIT", "Leave");
			strcpy(Manager->Options.ProfileName, "Pause Paula");
		}
		// The page as the menu native opens it, then a first key press on
		// it (the START that opened it is let go before).
		void Open(bool bReady = true)
		{
			Pause = dynamic_cast<FPausePage*>(OpenInGamePage("P_Pause"));
			ASSERT_NE(Pause, nullptr);
			if (bReady)
				Pause->bInputReady = 1;
		}
		void Focus(const char* Name) { FocusItem(Name); }
		DWORD FocusId() const { return FocusedId(); }
		// Cross on an item, then the box's answers ('Y' Cross, 'N' Circle).
		void Choose(const char* Item, const char* Answers)
		{
			Focus(Item);
			Press(MenuKeyCross);
			Frames(30);
			for (const char* A = Answers; *A; A++)
			{
				Press(*A == 'Y' ? MenuKeyCross : MenuKeyCircle);
				Frames(*A == 'Y' ? 1 : 30);
			}
		}
	};
}

TEST_F(PausePageTest, TheOpeningStartsReleaseIsIgnoredAndTheNextStartResumes)
{
	Open(false);
	EXPECT_EQ(FocusId(), PAUSE_RESUME_ID);
	EXPECT_EQ(ShownText(PageInstance(Pause->Page, "Quit")), "Leave");
	EXPECT_FALSE(PageInstance(Pause->Page, "T_Host")->IsVisible());
	EXPECT_FALSE(CoverShown());
	Manager->HandleInput(&MenuKeyStart, false, 0.f);
	EXPECT_EQ(TopName(), "other") << "still paused";
	EXPECT_EQ(TopId(), NameHash("P_Pause"));
	Press(MenuKeyStart);
	EXPECT_EQ(TopName(), "none");
	EXPECT_EQ(GPausedByMenu, 0);
	// Circle and RESUME resume the same way.
	for (const OrvelEvent* Key : {&MenuKeyCircle, &MenuKeyCross})
	{
		Open();
		Press(*Key);
		EXPECT_EQ(TopName(), "none");
		EXPECT_EQ(GPausedByMenu, 0);
	}
}

TEST_F(PausePageTest, ReloadIsSkippedBothWaysAndIgnoredWithoutACheckpoint)
{
	Open();
	Focus("Options");
	Press(MenuKeyDown);
	EXPECT_EQ(FocusId(), NameHash("Restart"));
	Press(MenuKeyUp);
	EXPECT_EQ(FocusId(), NameHash("Options"));
	// Cross on it (the focus put there by hand) does nothing.
	Pause->LastPressedId = 0;
	Focus("Reload");
	ASSERT_EQ(FocusId(), NameHash("Reload"));
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_Pause")) << "no question";
	EXPECT_EQ(Pause->PendingAction, FPausePage::ACTION_None);

	// With a checkpoint saved it is a stop, asks and goes through the
	// loading page.
	ModuleSwitchState.CheckpointSaved = 1;
	Focus("Options");
	Press(MenuKeyDown);
	EXPECT_EQ(FocusId(), NameHash("Reload"));
	Manager->OptionsChanged = 1;
	Choose("Reload", "");
	EXPECT_EQ(ShownMessage(), "Reload?");
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_LOAD")) << "never asks to save";
}

TEST_F(PausePageTest, TheAnswersInTheirOrder)
{
	const struct
	{
		const char* Item;
		INT Changed;
		INT Highest;
		const char* Answers;
		const char* Message;
		INT Leave;
	} Cases[] = {
		{"Quit", 0, 3, "", "Quit?", 0},
		{"Quit", 0, 3, "N", "", 0},
		{"Quit", 0, 3, "Y", "", 1},
		{"Quit", 1, 3, "Y", "Save first?", 0},
		{"Quit", 0, 2, "Y", "Save first?", 0},
		{"Quit", 2, 3, "Y", "", 1},
		{"Quit", 1, 3, "YN", "Quit unsaved?", 0},
		{"Quit", 1, 3, "YNN", "Save first?", 0},
		{"Quit", 1, 3, "YNY", "", 1},
		{"Restart", 1, 2, "", "Restart?", 0},
		{"Restart", 1, 2, "Y", "", 1},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Item) + " " + Case.Answers + " " + std::to_string(Case.Changed) + " " +
			std::to_string(Case.Highest));
		Manager->OptionsChanged = Case.Changed;
		Manager->Options.HighestStoryMission = Case.Highest;
		Open();
		Choose(Case.Item, Case.Answers);
		EXPECT_EQ(ShownMessage(), Case.Message);
		EXPECT_EQ(Pause->LeaveCounter > 0, Case.Leave != 0);
		EXPECT_EQ(Manager->MemoryCardState, 0) << "nothing saved";
		EXPECT_EQ(std::strcmp(Case.Item, "Quit") == 0 ? 3 : 2, Manager->Options.UnlockedChapter);
		Manager->Options.UnlockedChapter = 2;
	}
}

TEST_F(PausePageTest, AConfirmedLeaveShowsTheCoverAtOnceAndTravelsOnTheFourthTick)
{
	Open();
	Choose("Restart", "Y");
	EXPECT_TRUE(Pause->bRestartRequested);
	const INT Counts[] = {2, 3, 4, 0};
	for (INT Count : Counts)
	{
		EXPECT_TRUE(CoverShown());
		EXPECT_EQ(Pause->LeaveCounter, Count);
		Frames(1);
	}
	// Opened again, the page starts browsing with the cover hidden.
	Open();
	EXPECT_FALSE(CoverShown());
	EXPECT_FALSE(Pause->bRestartRequested);
	EXPECT_EQ(Pause->PendingAction, FPausePage::ACTION_Restart) << "kept across showings";
}

TEST_F(PausePageTest, YesToTheSaveWritesTheRaisedRecordThenQuits)
{
	Manager->OptionsChanged = 1;
	Open();
	Choose("Quit", "YY");
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
	EXPECT_EQ(Manager->bProfileWrite, 1);
	EXPECT_EQ(GMemoryStickBusy, 1) << "armed by the start";
	FramesUntilIdle();
	Frames(1);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_STREQ(StickRecord("0").ProfileName, "Pause Paula");
	EXPECT_EQ(StickRecord("0").UnlockedChapter, 3);
	EXPECT_EQ(Manager->SavedOptions.UnlockedChapter, 3);
	EXPECT_TRUE(Pause->bQuitRequested);
	EXPECT_GT(Pause->LeaveCounter, 0);
	// The save's end gave the controller its keys back: a START let go
	// now (pressed before the page took the keys) leaves the quit as it
	// is.
	Manager->HandleInput(&MenuKeyStart, false, 0.f);
	EXPECT_EQ(TopId(), NameHash("P_Pause"));
	EXPECT_TRUE(Pause->bQuitRequested);
	EXPECT_GT(Pause->LeaveCounter, 0);
}

// A full stick: the save's end starts the deletion dialog (which hides the
// menus again at once); a deletion backed out of (nobody chose the stick's
// save) leaves the mission as it was and asks "MC_SAVE" again.
TEST_F(PausePageTest, AFullStickOffersTheDeletionAndABackedOutOneAsksTheSaveAgain)
{
	Manager->OptionsChanged = 1;
	SaveToStick("Kept Karl", 0, 3);
	Open();
	FSaveDataScript Full;
	Full.FreeBytes = 0;
	Script(Full);
	Choose("Quit", "YY");
	for (INT Frame = 0; Frame < 100 && Manager->MemoryCardState != MEMORY_CARD_DeleteRunning; Frame++)
		Frames(1);
	ASSERT_EQ(Manager->MemoryCardState, MEMORY_CARD_DeleteRunning);
	EXPECT_EQ(GMemoryStickBusy, 1) << "armed by the deletion's start";
	EXPECT_EQ(Manager->bInputEnabled, 0);
	FramesUntilIdle();
	EXPECT_EQ(SaveProfileManager()->GetStatus(), STICK_Cancelled);
	EXPECT_EQ(TopName(), "Dialog");
	EXPECT_EQ(Pause->SavePrompt, FPausePage::PROMPT_Save);
	EXPECT_FALSE(Pause->bQuitRequested);
	Frames(30);
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_EQ(Pause->LeaveCounter, 0);
}

// A dialog already running makes the utility refuse the save: the request
// ends at once as failed without ever running, the menus come back on the
// next tick and the page quits as after a failed save.
TEST_F(PausePageTest, ASaveTheUtilityRefusesGivesTheMenusBackAndQuits)
{
	Manager->OptionsChanged = 1;
	Open();
	Choose("Quit", "Y");
	FPlatformSaveDataRequest Other{};
	Other.Size = sizeof(Other);
	Other.Mode = SAVEDATA_MODE_Sizes;
	ASSERT_EQ(PlatformSaveDataInitStart(&Other), 0);
	Press(MenuKeyCross);
	EXPECT_EQ(SaveProfileManager()->GetStatus(), STICK_Failed);
	EXPECT_EQ(Manager->bInputEnabled, 0);
	Frames(1);
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_EQ(GMemoryStickBusy, 0);
	EXPECT_TRUE(Pause->bQuitRequested);
	EXPECT_GT(Pause->LeaveCounter, 0);
}

// A map the mission list does not name (index -1) raises nothing and
// leaves nothing unsaved.
TEST_F(PausePageTest, AMapOutsideTheStoryListRaisesNothing)
{
	Missions.MissionIndex = -1;
	Manager->Options.HighestStoryMission = -1;
	Manager->Options.UnlockedChapter = 0;
	Open();
	Choose("Quit", "Y");
	EXPECT_EQ(Manager->Options.UnlockedChapter, 0);
	EXPECT_EQ(ShownMessage(), "");
	EXPECT_GT(Pause->LeaveCounter, 0);
}

TEST_F(PausePageTest, OptionsAndTheCheatEntryOpenTheirPagesAtOnce)
{
	Open();
	Choose("Options", "");
	EXPECT_EQ(TopId(), NameHash("P_Options"));
	EXPECT_EQ(GOptionsReturnPage, 1);
	Open();
	Choose("Element1", "");
	EXPECT_EQ(TopId(), NameHash("P_Cheat"));
}
