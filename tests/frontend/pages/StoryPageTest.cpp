// The story menu on the sample's "P_Story": Continue by the record's
// progress, the focus skipping an unavailable Continue, New game with and
// without its question, the chapters, and Circle back to the main menu.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/StoryFlow.h"
#include "frontend/pages/StoryPage.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	class StoryPageTest : public StoryPagesTest
	{
	protected:
		FStoryPage* Story = nullptr;

		void Open(INT Progress)
		{
			Manager->Options.HighestStoryMission = Progress;
			Story = dynamic_cast<FStoryPage*>(Manager->OpenPage("P_Story", false, false));
			ASSERT_NE(Story, nullptr);
			Run(30);
		}
		DWORD FocusId() const { return Story->Page->GetFocus() ? Story->Page->GetFocus()->Id : 0; }
	};
}

TEST_F(StoryPageTest, ContinueIsOfferedWhileANextStoryMissionRemains)
{
	const struct
	{
		INT Progress;
		bool bContinue;
	} Rows[] = {{-1, false}, {0, true}, {18, true}, {19, false}};
	for (const auto& Row : Rows)
	{
		Open(Row.Progress);
		EXPECT_EQ(Story->bContinueAvailable, Row.bContinue ? 1 : 0) << Row.Progress;
		EXPECT_EQ(FocusId(), Row.bContinue ? STORY_CONTINUE_ID : STORY_NEW_GAME_ID) << Row.Progress;
	}
}

TEST_F(StoryPageTest, TheFocusSkipsAnUnavailableContinueInTheDirectionOfTheLastKey)
{
	Open(-1);
	// From New game, Up lands on Continue, which hands the focus on up
	// (the item above it, or none: the focus then stays).
	Story->bMovedUp = 1;
	Story->bMovedDown = 0;
	OrvelInteractiveInstance* Continue = PageInstance(Story->Page, STORY_CONTINUE_ID)->AsInteractive();
	OrvelInteractiveInstance* NewGame = PageInstance(Story->Page, STORY_NEW_GAME_ID)->AsInteractive();
	OrvelInteractiveInstance* Chapters = PageInstance(Story->Page, STORY_CHAPTERS_ID)->AsInteractive();
	ASSERT_TRUE(Continue && NewGame && Chapters);
	// A ring of the three items, as the runtime links neighbours.
	Continue->Neighbours[ORVEL_DIRECTION_UP] = Chapters;
	Continue->Neighbours[ORVEL_DIRECTION_DOWN] = NewGame;
	const struct
	{
		bool bUp;
		OrvelInteractiveInstance* Lands;
	} Rows[] = {{true, Chapters}, {false, NewGame}};
	for (const auto& Row : Rows)
	{
		Story->Page->SetFocus(Row.bUp ? NewGame : Chapters);
		Story->bMovedUp = Row.bUp ? 1 : 0;
		Story->bMovedDown = Row.bUp ? 0 : 1;
		Story->Page->SetFocus(Continue);
		EXPECT_FALSE(Continue->IsFocused()) << (Row.bUp ? "up" : "down");
		EXPECT_TRUE(Row.Lands->IsFocused()) << (Row.bUp ? "up" : "down");
	}
	// Keys record their direction for the next focus change.
	Press(MenuKeyDown);
	EXPECT_TRUE(Story->bMovedDown && !Story->bMovedUp);
	Press(MenuKeyUp);
	EXPECT_TRUE(Story->bMovedUp && !Story->bMovedDown);
}

TEST_F(StoryPageTest, NewGameStartsAtOnceWithoutProgressAndAsksOtherwise)
{
	for (INT Progress : {-1, 19})
	{
		Open(Progress);
		GDifficultyFromChapters = 1;
		Story->Page->SetFocus(PageInstance(Story->Page, STORY_NEW_GAME_ID));
		Press(MenuKeyCross);
		EXPECT_EQ(TopId(), NameHash("P_Difficulty")) << Progress;
		EXPECT_EQ(Missions.QTP, RETURN_PAGE_STORY);
		EXPECT_EQ(Missions.Kind, MK_Story);
		EXPECT_EQ(Missions.MissionIndex, 0);
		EXPECT_EQ(Manager->Options.HighestStoryMission, -1);
		EXPECT_EQ(GDifficultyFromChapters, 0);
	}
	// With progress the box asks; NO keeps it, YES starts.
	for (bool bYes : {false, true})
	{
		Open(4);
		Story->Page->SetFocus(PageInstance(Story->Page, STORY_NEW_GAME_ID));
		Press(MenuKeyCross);
		Run(30);
		ASSERT_NE(Story->ConfirmBox, nullptr);
		EXPECT_EQ(TopId(), NameHash("Dialog"));
		Press(bYes ? MenuKeyCross : MenuKeyCircle);
		Run(30);
		EXPECT_EQ(Story->ConfirmBox, nullptr);
		EXPECT_EQ(Manager->Options.HighestStoryMission, bYes ? -1 : 4);
		EXPECT_EQ(TopId(), NameHash(bYes ? "P_Difficulty" : "P_Story"));
	}
}

TEST_F(StoryPageTest, ChaptersAndCircleSetTheMissionListAndOpenTheirPages)
{
	Open(3);
	Story->Page->SetFocus(PageInstance(Story->Page, STORY_CHAPTERS_ID));
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_ChaptersB"));
	EXPECT_EQ(Missions.QTP, RETURN_PAGE_CHAPTERS);
	EXPECT_EQ(Missions.Kind, MK_Story);

	Open(3);
	Missions.SessionRole = SR_Host;
	Press(MenuKeyCircle);
	EXPECT_EQ(TopId(), NameHash("P_MainMenu"));
	EXPECT_EQ(Missions.Kind, MK_MenuMap);
	EXPECT_EQ(Missions.SessionRole, SR_None);
}

TEST_F(StoryPageTest, ContinuePlaysTheNextMissionAtTheCampaignDifficulty)
{
	Open(4);
	Manager->Options.Difficulty = 2;
	ASSERT_EQ(FocusId(), STORY_CONTINUE_ID);
	Press(MenuKeyCross);
	EXPECT_EQ(Missions.QTP, RETURN_PAGE_STORY);
	EXPECT_EQ(Missions.Kind, MK_Story);
	EXPECT_EQ(Missions.MissionIndex, 5);
	EXPECT_EQ(Missions.Difficulty, 2);
	EXPECT_EQ(Manager->Options.HighestStoryMission, 4) << "the progress stays";
}
