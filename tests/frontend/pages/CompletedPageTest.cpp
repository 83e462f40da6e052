// The mission complete page on the sample's "P_Completed" (the in-game
// document beside the main one) over the test's stick: the medal and its
// repair, the CONTINUE line of a mission played again, the result lines of
// a skirmish, the tours' next map, the story questions with both keys, the
// save's endings and a standby during it, and the departures' count.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "core/config/ConfigCache.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/saves/ProfileStore.h"
#include "game/rules/MissionList.h"
#include "launch/SystemCallbacks.h"
#include "platform/Clock.h"
#include "platform/SaveData.h"
#include "platform/SystemEvents.h"
#include "ui/base/Geometry.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <string>

namespace
{
	class CompletedPageTest : public InGamePagesTest
	{
	protected:
		FCompletedPage* Completed = nullptr;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			// The game's sounds are wound down on the clock's delays: on the
			// test's clock they take no time.
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			for (const char* Key : {"TITLE", "CONTINUE", "QUIT", "MEDAL_AWARDED"})
				SetMenuText("MenuCompleted", Key, (std::string("Story ") + Key).c_str());
			for (const char* Key : {"TITLE_OBJ", "TITLE_TIME", "TITLE_DEFENSE", "TITLE_TOUR", "COMPLETE", "TOUR_COMPLETED",
					 "TIME_REMAINING", "WAVE_COMPLETED", "ENEMIES_DEFEATED"})
				SetMenuText("MenuSkrCompletedorFailed", Key, Key);
			SetMenuText("Menu", "CONTINUE", "Continue");
			SetMenuText("Menu", "RESTART", "Restart");
			SetMenuText("Menu", "QUIT", "Quit");
			SetMenuText("PopMsg", "POP_SKR_QUIT", "Leave skirmish?");
			strcpy(Manager->Options.ProfileName, "Winner Wanda");
			Missions.Difficulty = 1;
			Missions.QTP = 1;
			Manager->Options.HighestStoryMission = 2;
			Manager->Options.UnlockedChapter = 3;
			for (INT& Entry : Manager->Options.ChapterDifficulty)
				Entry = -1;
		}
		void TearDown() override
		{
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			InGamePagesTest::TearDown();
		}
		// The page as the menu native opens it after the win, on the
		// document as a mission's boot loads it (the record as the test
		// left it).
		void Open()
		{
			PopAllMenuPages();
			const FOptionsRecord Kept = Manager->Options;
			Manager->UnloadDocument(1);
			Manager->LoadDocument("QOR_INGAME.mgb", 1);
			Manager->Options = Kept;
			Completed = dynamic_cast<FCompletedPage*>(OpenInGamePage("P_Completed"));
			ASSERT_NE(Completed, nullptr);
		}
		bool Shown(DWORD Id) const
		{
			OrvelInstance* Instance = PageInstance(Completed->Page, Id);
			return Instance && Instance->IsVisible();
		}
		std::string Text(DWORD Id) const { return ShownText(PageInstance(Completed->Page, Id)); }
		// Keys in turn: 'X' Cross, 'O' Circle, 'U' Up, 'D' Down, each
		// followed by the frames a box needs to open.
		void Keys(const char* Sequence)
		{
			for (const char* K = Sequence; *K; K++)
			{
				Press(*K == 'X' ? MenuKeyCross : *K == 'O' ? MenuKeyCircle
						: *K == 'U'                        ? MenuKeyUp
														   : MenuKeyDown);
				Frames(30);
			}
		}
		// The updates until the departure has run once.
		INT UpdatesUntilDeparture()
		{
			INT Updates = 0;
			while (Completed->DelayFrames > 0 && Completed->DelayFrames < COMPLETED_DEPARTURE_COUNT && Updates < 10)
				Frames(1), Updates++;
			return Updates;
		}
	};
}

TEST_F(CompletedPageTest, TheMedalFollowsTheRecordsEntryAndADamagedEntryCountsAsNone)
{
	const struct
	{
		INT Difficulty;
		INT Entry;
		bool bMedal;
		INT Stored;
		DWORD Picture;
	} Cases[] = {
		{2, 1, true, 1, COMPLETED_MEDAL_IDS[2]},
		{2, 2, false, 2, 0},
		{1, 7, true, -1, COMPLETED_MEDAL_IDS[1]},
		{0, 7, true, -1, COMPLETED_MEDAL_IDS[0]},
		{0, -5, true, -1, COMPLETED_MEDAL_IDS[0]},
		{3, 3, false, 3, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::to_string(Case.Difficulty) + " " + std::to_string(Case.Entry));
		Missions.Difficulty = Case.Difficulty;
		Manager->Options.ChapterDifficulty[3] = Case.Entry;
		Open();
		EXPECT_EQ(Completed->bMedal, Case.bMedal);
		EXPECT_EQ(Manager->Options.ChapterDifficulty[3], Case.Stored);
		EXPECT_EQ(Shown(COMPLETED_MEDAL_TEXT_ID), Case.bMedal);
		for (DWORD Id : COMPLETED_MEDAL_IDS)
			EXPECT_EQ(Shown(Id), Id == Case.Picture) << std::hex << Id;
		// The medal panel: the lines give way to the legend's CONTINUE
		// and QUIT.
		EXPECT_EQ(Shown(COMPLETED_LINE1_ID), !Case.bMedal);
		EXPECT_EQ(Shown(COMPLETED_QUIT_TEXT_ID), Case.bMedal);
		EXPECT_EQ(Text(COMPLETED_TITLE_ID), "Story TITLE");
		if (Case.bMedal)
		{
			EXPECT_EQ(Text(COMPLETED_SELECT_TEXT_ID), "Story CONTINUE");
		}
		PlatformResetSaveData();
	}
}

TEST_F(CompletedPageTest, AMissionPlayedAgainOffersContinueOnlyWithinTheUnlockedChapters)
{
	const struct
	{
		INT QTP;
		INT Unlocked;
		bool bCanContinue;
	} Cases[] = {{2, 4, false}, {2, 6, true}, {1, 4, true}};
	Missions.MissionIndex = 4;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::to_string(Case.QTP) + " " + std::to_string(Case.Unlocked));
		Missions.QTP = Case.QTP;
		Manager->Options.UnlockedChapter = Case.Unlocked;
		Manager->Options.ChapterDifficulty[4] = 3;
		Open();
		EXPECT_EQ(Completed->bCanContinue, Case.bCanContinue);
		EXPECT_EQ(Completed->bReplay, Case.QTP == 2);
		EXPECT_EQ(FocusedId(), Case.bCanContinue ? COMPLETED_LINE1_ID : COMPLETED_LINE2_ID);
		// Up from QUIT onto CONTINUE: a CONTINUE that cannot be used
		// passes the focus on, and Cross on it never continues.
		Keys("UX");
		EXPECT_EQ(Completed->DelayFrames, 0) << "no departure without a question";
		PopAllMenuPages();
	}
}

TEST_F(CompletedPageTest, TheTimeLineFormats)
{
	const struct
	{
		INT Seconds;
		const char* Want;
	} Cases[] = {{605, "T : 10: 05"}, {65, "T : 01: 05"}, {600, "T : 10: 00"}, {205, "T : 03: 25"}, {754, "T : 12: 34"}};
	for (const auto& Case : Cases)
		EXPECT_STREQ(*FormatResultTime("T", Case.Seconds), Case.Want) << Case.Seconds;
}

TEST_F(CompletedPageTest, AToursLastMapSaysTourCompletedAndCrossStartsTheTourAgain)
{
	const struct
	{
		INT Index;
		const char* Line;
		const char* Select;
		INT Next;
	} Cases[] = {{4, "COMPLETE", "Continue", 5}, {5, "TOUR_COMPLETED", "Restart", 0}, {11, "TOUR_COMPLETED", "Restart", 6}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Index);
		Missions.Kind = MK_SoloSkirmish;
		Missions.SkirmishMode = 3;
		Missions.MissionIndex = Case.Index;
		Open();
		EXPECT_EQ(Completed->PageSection, std::string("MenuSkrCompletedorFailed"));
		EXPECT_EQ(Text(COMPLETED_TITLE_ID), "TITLE_TOUR");
		EXPECT_EQ(Text(COMPLETED_LINE1_ID), Case.Line);
		EXPECT_EQ(Text(COMPLETED_SELECT_TEXT_ID), Case.Select);
		EXPECT_FALSE(Shown(COMPLETED_LINE2_ID)) << "no time or waves in a tour";
		EXPECT_EQ(Text(COMPLETED_LINE4_ID), "ENEMIES_DEFEATED : 0");
		Keys("X");
		EXPECT_EQ(Missions.MissionIndex, Case.Next);
		EXPECT_EQ(Missions.Kind, MK_SoloSkirmish);
		EXPECT_EQ(Completed->bStartCurrent, 1);
		EXPECT_GT(Completed->DelayFrames, 0);
	}
}

// The lines stay where the layouts put them, frames after the page opened:
// the story's two lines, and the two skirmish lines shown, in the first
// two places; the time mode's lines on the document's places.
TEST_F(CompletedPageTest, TheLinesStayWhereTheLayoutPutsThem)
{
	const struct
	{
		INT Kind;
		INT Mode;
		DWORD FirstLine;
		DWORD SecondLine;
	} Cases[] = {
		{MK_Story, 0, COMPLETED_LINE1_ID, COMPLETED_LINE2_ID},
		{MK_SoloSkirmish, 0, COMPLETED_LINE1_ID, COMPLETED_LINE4_ID},
		{MK_SoloSkirmish, 2, COMPLETED_LINE2_ID, COMPLETED_LINE4_ID},
	};
	// No medal: the story lines show.
	Manager->Options.HighestStoryMission = 3;
	Manager->Options.ChapterDifficulty[3] = 1;
	auto Position = [this](DWORD Id) { return InstancePosition(PageInstance(Completed->Page, Id)); };
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::to_string(Case.Kind) + " " + std::to_string(Case.Mode));
		Missions.Kind = Case.Kind;
		Missions.SkirmishMode = Case.Mode;
		Open();
		Frames(10);
		EXPECT_EQ(Position(Case.FirstLine).X, 153);
		EXPECT_EQ(Position(Case.FirstLine).Y, 87);
		EXPECT_EQ(Position(Case.SecondLine).X, 153);
		EXPECT_EQ(Position(Case.SecondLine).Y, 136);
	}
	Missions.SkirmishMode = 1;
	Open();
	Frames(10);
	EXPECT_EQ(Position(COMPLETED_LINE1_ID).Y, 70) << "the document's places";
	EXPECT_EQ(Position(COMPLETED_LINE2_ID).Y, 94);
	EXPECT_EQ(Position(COMPLETED_LINE4_ID).Y, 118);
}

TEST_F(CompletedPageTest, ADepartureRunsOnTheFourthUpdateAndThenOnEveryUpdate)
{
	Manager->Options.HighestStoryMission = 3;
	Manager->Options.ChapterDifficulty[3] = 1;
	Open();
	ASSERT_FALSE(Completed->bMedal);
	Press(MenuKeyCross);
	ASSERT_EQ(Completed->DelayFrames, 1) << "no new progress: no question";
	EXPECT_EQ(Missions.MissionIndex, 4) << "the next mission chosen";
	EXPECT_EQ(Completed->bStartCurrent, 1);
	EXPECT_EQ(UpdatesUntilDeparture(), 4);
	EXPECT_TRUE(CoverShown());
	Frames(2);
	EXPECT_EQ(Completed->DelayFrames, COMPLETED_DEPARTURE_COUNT + 2) << "still counting, the departure run again";
}

// The story questions: each row opens the page with or without new
// progress, presses the keys (on the line focused first, CONTINUE, or
// with 'D' first on QUIT) and looks at the box, the departure and the
// stick. Nothing is written in any row but those that say so.
TEST_F(CompletedPageTest, TheStoryQuestionsWithBothKeys)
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
	} Cases[] = {
		// Save before continuing, and continuing without saving.
		{true, 0, "X", "Save first?", 0, 0, 0},
		{true, 0, "XO", "Quit unsaved?", 0, 0, 0},
		{true, 0, "XOO", "Save first?", 0, 0, 0},
		{true, 0, "XOX", "", 0, 1, 0},
		{true, 0, "XX", "", 0, 1, MEMORY_CARD_Saved},
		// Quit, then save after quitting and quit without saving.
		{false, 0, "DX", "Quit?", 0, 0, 0},
		{false, 0, "DXO", "", 0, 0, 0},
		{false, 0, "DXX", "", 1, 0, 0},
		{false, 2, "DXX", "Quit?", 0, 0, 0},
		{false, 1, "DXX", "Save first?", 0, 0, 0},
		{true, 0, "DXX", "Save first?", 0, 0, 0},
		{true, 0, "DXXO", "Quit unsaved?", 0, 0, 0},
		{true, 0, "DXXOO", "Save first?", 0, 0, 0},
		{true, 0, "DXXOX", "", 1, 0, 0},
		{true, 0, "DXXX", "", 1, 0, MEMORY_CARD_Saved},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Keys) + (Case.bProgress ? " progress" : " none") + " " +
			std::to_string(Case.OptionsChanged));
		Manager->Options.HighestStoryMission = Case.bProgress ? 2 : 3;
		Manager->Options.ChapterDifficulty[3] = 1;
		Manager->OptionsChanged = Case.OptionsChanged;
		Manager->MemoryCardState = 0;
		Missions.MissionIndex = 3;
		Open();
		ASSERT_FALSE(Completed->bMedal);
		Keys(Case.Keys);
		EXPECT_EQ(ShownMessage(), Case.Message);
		EXPECT_EQ(Completed->bGoMenu, Case.bGoMenu);
		EXPECT_EQ(Completed->bStartCurrent, Case.bStartCurrent);
		EXPECT_EQ(Manager->MemoryCardState, Case.CardState);
		PlatformResetSaveData();
	}
}

// The medal panel's QUIT (Circle), YES on POP_QUIT and YES on MC_SAVE:
// the record saved holds the mission's medal, its highest and unlocked
// chapter and its title, and the menu map follows the save's end.
TEST_F(CompletedPageTest, TheMedalPanelsQuitSavesTheProgressThenLeavesForTheMenu)
{
	Open();
	ASSERT_TRUE(Completed->bMedal);
	Keys("OX");
	EXPECT_EQ(ShownMessage(), "Save first?");
	Press(MenuKeyCross);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
	EXPECT_EQ(Manager->bInputEnabled, 0);
	FramesUntilIdle();
	Frames(1);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
	EXPECT_EQ(Completed->bGoMenu, 1);
	const FOptionsRecord Saved = StickRecord("0");
	EXPECT_EQ(Saved.ChapterDifficulty[3], 1);
	EXPECT_EQ(Saved.LastMission, 3);
	EXPECT_EQ(Saved.HighestStoryMission, 3);
	EXPECT_EQ(Saved.UnlockedChapter, 3);
	EXPECT_GT(Completed->DelayFrames, 0) << "counted from the save's end";
	UpdatesUntilDeparture();
	EXPECT_EQ(Completed->DelayFrames, COMPLETED_DEPARTURE_COUNT);
}

// The save's endings: a cancelled, failed or stick-less save goes on as a
// good one; a full stick starts the deletion, whose backing out asks the
// save again in a box of its own.
TEST_F(CompletedPageTest, TheSavesEndings)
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
	const FOptionsRecord Start = Manager->Options;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Manager->Options = Start;
		Open();
		Script(Case.Script);
		Keys("XX");
		FramesUntilIdle();
		EXPECT_EQ(SaveProfileManager()->GetStatus(), Case.Status);
		Frames(1);
		EXPECT_EQ(Completed->bStartCurrent, 1) << "goes on";
		EXPECT_EQ(Missions.MissionIndex, 4);
		Missions.MissionIndex = 3;
		PlatformResetSaveData();
	}
	// A full stick.
	SaveToStick("Kept Karl", 0, 3);
	Manager->Options = Start;
	Open();
	FSaveDataScript Full;
	Full.FreeBytes = 0;
	Script(Full);
	Keys("XX");
	for (INT Frame = 0; Frame < 100 && Manager->MemoryCardState != MEMORY_CARD_DeleteRunning; Frame++)
		Frames(1);
	ASSERT_EQ(Manager->MemoryCardState, MEMORY_CARD_DeleteRunning);
	FramesUntilIdle();
	Frames(30);
	EXPECT_EQ(TopName(), "Dialog");
	EXPECT_EQ(ShownMessage(), "Save first?");
	EXPECT_EQ(Completed->bSavePrompt, 1);
	EXPECT_EQ(Completed->bStartCurrent, 0);
	// Cross saves again (into the room the stick now has).
	Script(FSaveDataScript());
	Press(MenuKeyCross);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
	FramesUntilIdle();
	Frames(1);
	EXPECT_EQ(Completed->bStartCurrent, 1);
}

// The save's endings no stick of the test's gives, damaged data and any
// other result, go on as a failed save does (they used to leave the page
// with neither a question nor a departure).
TEST_F(CompletedPageTest, ASaveEndingWithDamagedDataOrAnyOtherResultGoesOn)
{
	FSaveDataRequest* Stick = SaveDataRequest;
	const FOptionsRecord Start = Manager->Options;
	for (const INT Status : {7, 8})
	{
		SCOPED_TRACE(Status);
		FEndingSaveRequest Ending(Status);
		SetSaveDataRequest(&Ending);
		Manager->Options = Start;
		Open();
		Keys("XX");
		FramesUntilIdle();
		EXPECT_EQ(SaveProfileManager()->GetStatus(), Status);
		Frames(1);
		EXPECT_EQ(Completed->bStartCurrent, 1) << "goes on";
		Missions.MissionIndex = 3;
		SetSaveDataRequest(Stick);
	}
}

// A standby during the save: the warning, whose Cross saves again and
// whose Circle goes on without saving.
TEST_F(CompletedPageTest, AStandbyDuringTheSaveWarnsAndCrossSavesAgain)
{
	SetStickText("M_SLEEPSAVEFAIL", "Slept in a save");
	ASSERT_EQ(RegisterPowerCallback(), 0);
	const FOptionsRecord Start = Manager->Options;
	for (const char Answer : {'X', 'O'})
	{
		SCOPED_TRACE(Answer);
		Manager->Options = Start;
		Open();
		FSaveDataScript Slow;
		Slow.VisibleFrames = 4;
		Script(Slow);
		Keys("X");
		Press(MenuKeyCross);
		Frames(2);
		PlatformRaisePowerEvent(POWER_SUSPENDING);
		PlatformCheckCallbacks();
		PlatformRaisePowerEvent(POWER_RESUME_COMPLETE);
		FramesUntilIdle();
		Frames(20);
		ASSERT_EQ(ShownMessage(), "Slept in a save");
		EXPECT_EQ(Completed->WarningKind, FCompletedPage::WARNING_Save);
		Script(FSaveDataScript());
		if (Answer == 'X')
		{
			Press(MenuKeyCross);
			EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning) << "saves again";
			FramesUntilIdle();
			Frames(1);
			EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
		}
		else
			Press(MenuKeyCircle);
		EXPECT_EQ(Completed->bStartCurrent, 1) << "goes on";
		EXPECT_EQ(Missions.MissionIndex, 4);
		Missions.MissionIndex = 3;
		PlatformResetSaveData();
	}
	UnregisterPowerCallback();
}

// A map the story list does not name records nothing and offers no save.
TEST_F(CompletedPageTest, AMapOutsideTheStoryListRecordsNothing)
{
	Missions.MissionIndex = -1;
	const FOptionsRecord Before = Manager->Options;
	Open();
	EXPECT_FALSE(Completed->bMedal);
	Keys("DXX");
	EXPECT_EQ(Completed->bGoMenu, 1);
	EXPECT_EQ(std::memcmp(&Before, &Manager->Options, sizeof(Before)), 0);
}

TEST_F(CompletedPageTest, ContinuingAfterTheLastMissionCompletesTheGameAndStartsTheMenuMap)
{
	Missions.MissionIndex = 19;
	Manager->Options.HighestStoryMission = 19;
	Manager->Options.UnlockedChapter = 19;
	Manager->Options.ChapterDifficulty[19] = 1;
	Open();
	Press(MenuKeyCross);
	EXPECT_EQ(Manager->Options.bGameCompleted, 1);
	EXPECT_EQ(Completed->bStartCurrent, 0) << "the menu map, not a next mission";
	EXPECT_EQ(Missions.MissionIndex, 19);
}

// The continue path over a list of two story missions: after the first the
// second map's reboot, after the second (the list names no third) the
// menu map's.
TEST_F(CompletedPageTest, ContinuingRebootsIntoTheNextMapOfTheList)
{
	const UBOOL Saved = AllowAnyConfigFile;
	AllowAnyConfigFile = 1;
	GlobalConfigCache->SetString(MissionListSection, "StoryMissionNameList4PSP(0)", "M01_BEACH", MissionListFile);
	GlobalConfigCache->SetString(MissionListSection, "StoryMissionNameList4PSP(1)", "M02_NEXT", MissionListFile);
	AllowAnyConfigFile = Saved;
	const struct
	{
		INT Index;
		const char* Map;
		const char* URL;
	} Cases[] = {{0, "M02_NEXT", "M02_NEXT.jexmap?REBOOT?QTP=1?Diff=1"}, {1, "", ""}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Index);
		Missions.MissionIndex = Case.Index;
		Missions.RefreshMapName();
		Manager->Options.HighestStoryMission = Case.Index;
		Manager->Options.UnlockedChapter = Case.Index;
		Manager->Options.ChapterDifficulty[Case.Index] = 1;
		Open();
		Press(MenuKeyCross);
		EXPECT_EQ(Missions.MissionIndex, Case.Index + 1);
		EXPECT_STREQ(*Missions.GetMapName(), Case.Map);
		EXPECT_EQ(Completed->bStartCurrent, 1);
		FString Map;
		EXPECT_STREQ(*Missions.StartURLOf(Missions.MissionIndex, MK_Story, 1, 0, Map), Case.URL)
			<< "an entry without a map starts the menu map";
	}
}
