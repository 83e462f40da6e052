// The mission failed page on the sample's "P_Failed" (the in-game document
// beside the main one) over the test's stick: the story lines and their
// questions with both keys, the save question's round and the save before
// leaving, the chapter raised on quitting, the checkpoint reload, the
// skirmish layouts and keys, the departures' count, and the standby
// warnings' answers.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "engine/game_engine/GameEngineCommands.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/saves/ProfileStore.h"
#include "game/rules/MissionList.h"
#include "launch/ModuleSwitch.h"
#include "launch/SystemCallbacks.h"
#include "net/level/LevelNet.h"
#include "platform/Clock.h"
#include "platform/SaveData.h"
#include "platform/SystemEvents.h"
#include "ui/base/Geometry.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <string>

namespace
{
	class FailedPageTest : public InGamePagesTest
	{
	protected:
		FFailedPage* Failed = nullptr;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			// The game's sounds are wound down on the clock's delays: on the
			// test's clock they take no time.
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			for (const char* Key : {"TITLE", "RELOAD", "RESTART", "QUIT"})
				SetMenuText("MenuFailed", Key, (std::string("Story ") + Key).c_str());
			for (const char* Key : {"TITLE_OBJ", "TITLE_TIME", "TITLE_DEFENSE", "TITLE_TOUR", "FAILED", "TIME_REMAINING",
					 "WAVE_COMPLETED", "ENEMIES_DEFEATED"})
				SetMenuText("MenuSkrCompletedorFailed", Key, Key);
			SetMenuText("MenuPause", "RELOAD", "Checkpoint");
			SetMenuText("Menu", "RESTART", "Restart");
			SetMenuText("Menu", "QUIT", "Quit");
			SetMenuText("PopMsg", "POP_SKR_QUIT", "Leave skirmish?");
			SetMenuText("PopMsg", "MC_DOCHANGE", "Save changes?");
			Missions.Difficulty = 1;
			Missions.QTP = 1;
			ReloadFromMenu = 0;
		}
		void TearDown() override
		{
			ReloadFromMenu = 0;
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			InGamePagesTest::TearDown();
		}
		void Open()
		{
			Failed = dynamic_cast<FFailedPage*>(OpenInGamePage("P_Failed"));
			ASSERT_NE(Failed, nullptr);
		}
		bool Shown(DWORD Id) const
		{
			OrvelInstance* Instance = PageInstance(Failed->Page, Id);
			return Instance && Instance->IsVisible();
		}
		std::string Text(DWORD Id) const { return ShownText(PageInstance(Failed->Page, Id)); }
		static bool TopIs(const char* Name) { return TopPage() && TopPage()->Id == NameHash(Name); }
		OrvelPoint Position(DWORD Id) const { return InstancePosition(PageInstance(Failed->Page, Id)); }
		// Keys in turn: 'X' Cross, 'O' Circle, 'U' Up, 'D' Down, 'S'
		// Square, each followed by the frames a box needs to open.
		void Keys(const char* Sequence)
		{
			for (const char* K = Sequence; *K; K++)
			{
				Press(*K == 'X' ? MenuKeyCross : *K == 'O' ? MenuKeyCircle
						: *K == 'U'                        ? MenuKeyUp
						: *K == 'S'                        ? MenuKeySquare
														   : MenuKeyDown);
				Frames(30);
			}
		}
	};
}

TEST_F(FailedPageTest, TheStoryPageShowsItsThreeLinesWithTheBarUnderReload)
{
	Open();
	EXPECT_EQ(Failed->Kind, MK_Story);
	EXPECT_EQ(Text(FAILED_TITLE_ID), "Story TITLE");
	EXPECT_EQ(Text(FAILED_RELOAD_ID), "Story RELOAD");
	EXPECT_EQ(Text(FAILED_RESTART_ID), "Story RESTART");
	EXPECT_EQ(Text(FAILED_QUIT_ID), "Story QUIT");
	EXPECT_EQ(FocusedId(), FAILED_RELOAD_ID);
	EXPECT_TRUE(Shown(FAILED_BAR_ID));
	const OrvelPoint Bar = Position(FAILED_BAR_ID), Reload = Position(FAILED_RELOAD_ID);
	EXPECT_GT(Bar.Y, Reload.Y) << "under the focused line";
	EXPECT_LT(Bar.Y, Position(FAILED_RESTART_ID).Y);
	EXPECT_FALSE(Shown(FAILED_QUIT_TEXT_ID)) << "a story page has no quit legend";
	EXPECT_FALSE(Shown(FAILED_CHECKPOINT_TEXT_ID));
	EXPECT_FALSE(Shown(FAILED_COVER_ID));
	Keys("D");
	EXPECT_EQ(FocusedId(), FAILED_RESTART_ID);
	EXPECT_GT(Position(FAILED_BAR_ID).Y, Position(FAILED_RESTART_ID).Y) << "the bar follows the focus";
}

// The story questions: each row opens the page (mission 3, HighestStory
// 3 unless the row gives progress), presses the keys on RELOAD, RESTART
// ('D') or QUIT ('DD') and looks at the box, the departure and the stick.
TEST_F(FailedPageTest, TheStoryQuestionsWithBothKeys)
{
	const struct
	{
		bool bProgress;
		INT OptionsChanged;
		const char* Keys;
		const char* Message;
		BYTE bGoMenu;
		BYTE bStartCurrent;
		INT CardState;
		INT QuitStage;
	} Cases[] = {
		{false, 0, "X", "Reload?", 0, 0, 0, 0},
		{false, 0, "XO", "", 0, 0, 0, 0},
		{false, 0, "DX", "Restart?", 0, 0, 0, 0},
		{false, 0, "DXO", "", 0, 0, 0, 0},
		{false, 0, "DXX", "", 0, 1, 0, 0},
		{false, 0, "DDX", "Quit?", 0, 0, 0, 1},
		{false, 0, "DDXO", "", 0, 0, 0, 1},
		// Nothing to keep: YES leaves at once.
		{false, 0, "DDXX", "", 1, 0, 0, 1},
		// Options changed in the game, or a mission not yet recorded: the
		// save question, and Circle only switches between the two.
		{false, 1, "DDXX", "Save changes?", 0, 0, 0, 2},
		{true, 0, "DDXX", "Save changes?", 0, 0, 0, 2},
		{false, 1, "DDXXO", "Quit unsaved?", 0, 0, 0, 3},
		{false, 1, "DDXXOO", "Save changes?", 0, 0, 0, 2},
		{false, 1, "DDXXOX", "", 1, 0, 0, 3},
		{false, 1, "DDXXX", "", 1, 0, MEMORY_CARD_Saved, 2},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Keys) + (Case.bProgress ? " progress" : " none") + " " +
			std::to_string(Case.OptionsChanged));
		Manager->Options.HighestStoryMission = Case.bProgress ? 2 : 3;
		Manager->OptionsChanged = Case.OptionsChanged;
		Manager->MemoryCardState = 0;
		Open();
		Keys(Case.Keys);
		EXPECT_EQ(ShownMessage(), Case.Message);
		EXPECT_EQ(Failed->bGoMenu, Case.bGoMenu);
		EXPECT_EQ(Failed->bStartCurrent, Case.bStartCurrent);
		EXPECT_EQ(Manager->MemoryCardState, Case.CardState);
		EXPECT_EQ(Failed->QuitStage, Case.QuitStage);
		PlatformResetSaveData();
	}
}

// Quitting raises the record's unlocked chapter to the mission, never
// lowers it, and records nothing for a map the story list does not name;
// the save on the way out keeps the raised value on the stick.
TEST_F(FailedPageTest, QuitRaisesTheUnlockedChapterOnlyWhenLowerAndTheSaveKeepsIt)
{
	const struct
	{
		INT Index;
		INT Unlocked;
		INT Want;
	} Cases[] = {{3, 2, 3}, {3, 5, 5}, {3, 3, 3}, {-1, 2, 2}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::to_string(Case.Index) + " " + std::to_string(Case.Unlocked));
		Missions.MissionIndex = Case.Index;
		Manager->Options.UnlockedChapter = Case.Unlocked;
		Manager->OptionsChanged = 1;
		Open();
		Keys("DDX");
		EXPECT_EQ(Manager->Options.UnlockedChapter, Case.Want);
		Keys("X");
		ASSERT_EQ(ShownMessage(), "Save changes?");
		Press(MenuKeyCross);
		EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
		EXPECT_EQ(Manager->bInputEnabled, 0);
		FramesUntilIdle();
		Frames(1);
		EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
		EXPECT_EQ(Failed->bGoMenu, 1);
		EXPECT_EQ(StickRecord("0").UnlockedChapter, Case.Want);
		EXPECT_EQ(Manager->Options.UnlockedChapter, Case.Want) << "the stick's record copied back";
		PlatformResetSaveData();
	}
}

// The save before leaving ends badly: cancelled, failed, with no stick or
// any other result, the page still leaves for the menu map (a save that
// ended with no stick, damaged data or another result used to leave the
// page with neither a question nor a departure).
TEST_F(FailedPageTest, ASaveThatDoesNotEndWellStillLeavesForTheMenu)
{
	const struct
	{
		const char* Name;
		FSaveDataScript Script;
		INT Status;
	} Cases[] = {
		{"cancelled", {.Cancel = true}, STICK_Cancelled},
		{"failed", {.StopAfterCommitStep = 1}, STICK_Failed},
		{"no stick", {.NoMemoryStick = true}, STICK_NoStick},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Manager->OptionsChanged = 1;
		Manager->MemoryCardState = 0;
		Open();
		Keys("DDXX");
		ASSERT_EQ(ShownMessage(), "Save changes?");
		Script(Case.Script);
		Press(MenuKeyCross);
		ASSERT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
		FramesUntilIdle();
		EXPECT_EQ(SaveProfileManager()->GetStatus(), Case.Status);
		Frames(1);
		EXPECT_EQ(Manager->bInputEnabled, 1);
		EXPECT_EQ(Failed->bGoMenu, 1) << "leaves without the save";
		EXPECT_GT(Failed->DelayFrames, 0) << "counted from the save's end";
		EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning) << "the save never ended well";
		PlatformResetSaveData();
	}
	// The results no stick of the test's gives: damaged data, any other.
	FSaveDataRequest* Stick = SaveDataRequest;
	for (const INT Status : {7, 8})
	{
		SCOPED_TRACE(Status);
		FEndingSaveRequest Ending(Status);
		SetSaveDataRequest(&Ending);
		Manager->MemoryCardState = 0;
		Open();
		Keys("DDXX");
		Press(MenuKeyCross);
		FramesUntilIdle();
		Frames(1);
		EXPECT_EQ(Failed->bGoMenu, 1) << "leaves without the save";
		SetSaveDataRequest(Stick);
	}
}

TEST_F(FailedPageTest, ReloadOpensTheLoadingPageWithTheMenusRequest)
{
	Open();
	Keys("X");
	ASSERT_EQ(ShownMessage(), "Reload?");
	Press(MenuKeyCross);
	EXPECT_TRUE(TopIs("P_LOAD"));
	EXPECT_EQ(ReloadFromMenu, 1);
}

TEST_F(FailedPageTest, RestartKeepsTheLiveOptionsAndRunsOnTheFourthUpdateThenEveryUpdate)
{
	Open();
	Keys("DX");
	Press(MenuKeyCross);
	ASSERT_EQ(Failed->DelayFrames, 1);
	EXPECT_EQ(Failed->bStartCurrent, 1);
	INT Updates = 0;
	while (Failed->DelayFrames < COMPLETED_DEPARTURE_COUNT && Updates < 10)
		Frames(1), Updates++;
	EXPECT_EQ(Updates, 4);
	EXPECT_TRUE(CoverShown());
	Frames(2);
	EXPECT_EQ(Failed->DelayFrames, COMPLETED_DEPARTURE_COUNT + 2) << "still counting, the departure run again";
}

// The skirmish layouts by mode: the FAILED line hidden in defense mode,
// the time line hidden in the objectives and tour modes (where the lines
// stand: the next test).
TEST_F(FailedPageTest, TheSkirmishLayoutsByMode)
{
	const struct
	{
		INT Mode;
		const char* Title;
		bool bFailedLine;
		bool bValueLine;
		const char* ValueLine;
	} Cases[] = {
		{0, "TITLE_OBJ", true, false, nullptr},
		{1, "TITLE_TIME", true, true, "TIME_REMAINING : 00: 00"},
		{2, "TITLE_DEFENSE", false, true, "WAVE_COMPLETED : 0"},
		{3, "TITLE_TOUR", true, false, nullptr},
		{7, "TITLE_OBJ", true, false, nullptr},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Mode);
		Missions.Kind = MK_SoloSkirmish;
		Missions.SkirmishMode = Case.Mode;
		Open();
		EXPECT_EQ(Text(FAILED_TITLE_ID), Case.Title);
		EXPECT_EQ(Shown(FAILED_RELOAD_ID), Case.bFailedLine);
		EXPECT_EQ(Shown(FAILED_RESTART_ID), Case.bValueLine);
		EXPECT_EQ(Text(FAILED_QUIT_ID), "ENEMIES_DEFEATED : 0");
		EXPECT_FALSE(Shown(FAILED_BAR_ID));
		EXPECT_TRUE(Shown(FAILED_QUIT_TEXT_ID));
		EXPECT_EQ(Text(FAILED_SELECT_TEXT_ID), "Restart");
		if (Case.ValueLine)
		{
			EXPECT_EQ(Text(FAILED_RESTART_ID), Case.ValueLine);
		}
	}
}

// The lines stay where the skirmish layout puts them, frames after the
// page opened: the two lines shown moved to the first two places, the
// time mode on the document's places.
TEST_F(FailedPageTest, TheSkirmishLinesStayWhereTheLayoutPutsThem)
{
	const OrvelPoint First{153, 87}, Second{153, 136};
	const struct
	{
		INT Mode;
		DWORD FirstLine;
	} Cases[] = {{0, FAILED_RELOAD_ID}, {2, FAILED_RESTART_ID}, {3, FAILED_RELOAD_ID}};
	Missions.Kind = MK_SoloSkirmish;
	// First, while the document's places are still its own.
	Missions.SkirmishMode = 1;
	Open();
	Frames(10);
	EXPECT_EQ(Position(FAILED_RELOAD_ID).Y, 70) << "the document's places";
	EXPECT_EQ(Position(FAILED_RESTART_ID).Y, 94);
	EXPECT_EQ(Position(FAILED_QUIT_ID).Y, 118);
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Mode);
		Missions.SkirmishMode = Case.Mode;
		Open();
		Frames(10);
		EXPECT_EQ(Position(Case.FirstLine).X, First.X);
		EXPECT_EQ(Position(Case.FirstLine).Y, First.Y);
		EXPECT_EQ(Position(FAILED_QUIT_ID).X, Second.X);
		EXPECT_EQ(Position(FAILED_QUIT_ID).Y, Second.Y);
	}
}

// On one console: Square reloads only once a checkpoint was saved in this
// boot (the legend shows only then), Cross plays the map again, Circle
// asks and YES leaves for the menu map.
TEST_F(FailedPageTest, TheSoloSkirmishKeys)
{
	Missions.Kind = MK_SoloSkirmish;
	Missions.SkirmishMode = 0;
	Open();
	EXPECT_FALSE(Shown(FAILED_CHECKPOINT_TEXT_ID));
	Press(MenuKeySquare);
	EXPECT_TRUE(TopIs("P_Failed")) << "no checkpoint yet";
	EXPECT_EQ(ReloadFromMenu, 0);
	ModuleSwitchState.CheckpointSaved = 1;
	Open();
	EXPECT_TRUE(Shown(FAILED_CHECKPOINT_TEXT_ID));
	EXPECT_EQ(Text(FAILED_CHECKPOINT_TEXT_ID), "Checkpoint");
	Press(MenuKeySquare);
	EXPECT_TRUE(TopIs("P_LOAD"));
	EXPECT_EQ(ReloadFromMenu, 1);

	Open();
	Keys("O");
	ASSERT_EQ(ShownMessage(), "Leave skirmish?");
	Keys("X");
	EXPECT_EQ(Failed->bGoMenu, 1);
	Open();
	Press(MenuKeyCross);
	EXPECT_EQ(Failed->bStartCurrent, 1);
	EXPECT_EQ(Failed->DelayFrames, 1);

	// A story mission never shows the checkpoint legend.
	Missions.Kind = MK_Story;
	Open();
	EXPECT_FALSE(Shown(FAILED_CHECKPOINT_TEXT_ID));
}

// A standby during the save before leaving: the warning, whose Cross
// saves again and whose Circle leaves without saving.
TEST_F(FailedPageTest, AStandbyDuringTheSaveWarnsAndCrossSavesAgain)
{
	SetStickText("M_SLEEPSAVEFAIL", "Slept in a save");
	ASSERT_EQ(RegisterPowerCallback(), 0);
	for (const char Answer : {'X', 'O'})
	{
		SCOPED_TRACE(Answer);
		Manager->OptionsChanged = 1;
		Manager->MemoryCardState = 0;
		Open();
		Keys("DDXX");
		ASSERT_EQ(ShownMessage(), "Save changes?");
		FSaveDataScript Slow;
		Slow.VisibleFrames = 4;
		Script(Slow);
		Press(MenuKeyCross);
		Frames(2);
		PlatformRaisePowerEvent(POWER_SUSPENDING);
		PlatformCheckCallbacks();
		PlatformRaisePowerEvent(POWER_RESUME_COMPLETE);
		FramesUntilIdle();
		Frames(20);
		ASSERT_EQ(ShownMessage(), "Slept in a save");
		EXPECT_EQ(Failed->WarningKind, FFailedPage::WARNING_Save);
		Script(FSaveDataScript());
		Press(Answer == 'X' ? MenuKeyCross : MenuKeyCircle);
		if (Answer == 'X')
		{
			EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning) << "saves again";
			FramesUntilIdle();
			Frames(1);
			EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
		}
		EXPECT_EQ(Failed->bGoMenu, 1) << "leaves for the menu map";
		EXPECT_EQ(Failed->WarningKind, FFailedPage::WARNING_None);
		PlatformResetSaveData();
	}
	UnregisterPowerCallback();
	GNetResumed = 0;
}
