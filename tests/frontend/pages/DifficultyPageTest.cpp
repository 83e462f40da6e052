// The difficulty menu on the sample's "P_Difficulty" (its four items in a
// ring): NORMAL focused, AUTHENTIC locked until the story is completed,
// the choice kept in the record only for a new game, the start on the
// fourth update after Cross, and Circle back by the replay flag.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/DifficultyPage.h"
#include "frontend/pages/StoryFlow.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/element/Element.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstring>
#include <string>

namespace
{
	// Fixture for the difficulty page. Each test opens the page through the manager with Open,
	// drives it with key presses and counted updates, then reads the focus, the record and the
	// mission list to see what the page did.
	class DifficultyPageTest : public StoryPagesTest
	{
	protected:
		FDifficultyPage* Difficulty = nullptr;

		void SetUp() override
		{
			StoryPagesTest::SetUp();
			// Each item gets its own text, so the description line tells which item the page
			// describes: "about Difficulty1" for NORMAL, "about Difficulty3" for AUTHENTIC.
			for (const char* Key : {"Difficulty0", "Difficulty1", "Difficulty2", "Difficulty3"})
				SetMenuText("MenuDifficulty", Key, (std::string("about ") + Key).c_str());
			// The replay flag is a global that outlives the fixture, so it is cleared here and
			// again in TearDown; a value left by one test would change where Circle leads in the
			// next.
			GDifficultyFromChapters = 0;
		}
		void TearDown() override
		{
			GDifficultyFromChapters = 0;
			StoryPagesTest::TearDown();
		}
		void Open(bool bCompleted)
		{
			// Set before the page opens, because the tests expect the lock to show in AUTHENTIC's
			// colour once Open returns.
			Manager->Options.bGameCompleted = bCompleted ? 1 : 0;
			Difficulty = dynamic_cast<FDifficultyPage*>(Manager->OpenPage("P_Difficulty", false, false));
			ASSERT_NE(Difficulty, nullptr);
			Run(30);
		}
		// Gives 0 when nothing has the focus, so a lost focus shows up as a failed comparison.
		DWORD FocusId() const { return Difficulty->Page->GetFocus() ? Difficulty->Page->GetFocus()->Id : 0; }
		OrvelInstance* Item(DWORD Id) const { return PageInstance(Difficulty->Page, Id); }
	};
}

TEST_F(DifficultyPageTest, AuthenticIsSkippedThroughTheRingUntilTheStoryIsCompleted)
{
	for (bool bCompleted : {false, true})
	{
		Open(bCompleted);
		EXPECT_EQ(FocusId(), DIFFICULTY_NORMAL_ID);
		EXPECT_EQ(ShownText(PageInstance(Difficulty->Page, DIFFICULTY_DESCRIPTION_ID)), "about Difficulty1");
		EXPECT_EQ(Item(DIFFICULTY_AUTHENTIC_ID)->Element->Visual->Colour,
			bCompleted ? DIFFICULTY_UNLOCKED_COLOUR : DIFFICULTY_LOCKED_COLOUR);
		// Down twice from NORMAL: DEFFICULT, then AUTHENTIC or round to EASY.
		Press(MenuKeyDown);
		EXPECT_EQ(FocusId(), DIFFICULTY_DIFFICULT_ID);
		Press(MenuKeyDown);
		EXPECT_EQ(FocusId(), bCompleted ? DIFFICULTY_AUTHENTIC_ID : DIFFICULTY_EASY_ID) << bCompleted;
		if (bCompleted)
		{
			EXPECT_EQ(ShownText(PageInstance(Difficulty->Page, DIFFICULTY_DESCRIPTION_ID)), "about Difficulty3");
			// One more step from AUTHENTIC round to EASY, so both passes check Up from the same
			// item.
			Press(MenuKeyDown);
		}
		// Up from EASY: round to AUTHENTIC, or on to DEFFICULT.
		ASSERT_EQ(FocusId(), DIFFICULTY_EASY_ID);
		Press(MenuKeyUp);
		EXPECT_EQ(FocusId(), bCompleted ? DIFFICULTY_AUTHENTIC_ID : DIFFICULTY_DIFFICULT_ID) << bCompleted;
		OrvelBox Focused, Bar;
		Difficulty->Page->GetFocus()->Element->GetBounds(Focused);
		PageInstance(Difficulty->Page, 0x87897C97u)->Element->GetBounds(Bar);
		// The bar's top edge must equal the focused item's bottom edge after the focus has moved.
		EXPECT_EQ(Bar.Y0, Focused.Y1) << "the bar under the focus";
	}
}

TEST_F(DifficultyPageTest, CrossKeepsTheChoiceAndStartsOnTheFourthUpdate)
{
	const struct
	{
		// The third row is a chapter replay: the mission list takes 2 while the record keeps the 7
		// put there below.
		INT FromChapters;
		DWORD Item;
		INT Expected;
		INT RecordAfter;
	} Rows[] = {{0, DIFFICULTY_EASY_ID, 0, 0}, {0, DIFFICULTY_DIFFICULT_ID, 2, 2}, {1, DIFFICULTY_DIFFICULT_ID, 2, 7}};
	for (const auto& Row : Rows)
	{
		Open(false);
		GDifficultyFromChapters = Row.FromChapters;
		// No row chooses 7, so finding it afterwards proves the record was not written.
		Manager->Options.Difficulty = 7;
		// Fills the whole array and leaves no terminator, so the length check below passes only if
		// Cross wrote a terminated title.
		memset(Manager->Options.LastMissionTitle, 'x', sizeof(Manager->Options.LastMissionTitle));
		Missions.SelectMissionOfKind(0, MK_Story);
		Difficulty->Page->SetFocus(Item(Row.Item));
		Press(MenuKeyCross);
		EXPECT_EQ(Missions.Difficulty, Row.Expected);
		EXPECT_EQ(Manager->Options.Difficulty, Row.RecordAfter) << "the record keeps a chapter's choice out";
		EXPECT_LT(strlen(Manager->Options.LastMissionTitle), sizeof(Manager->Options.LastMissionTitle));
		EXPECT_EQ(TopId(), NameHash("P_Difficulty")) << "the button's activation is absorbed";
		EXPECT_EQ(Difficulty->StartDelay, 1);
		Run(2);
		// A second Cross meanwhile starts the count again.
		Press(MenuKeyCross);
		EXPECT_EQ(Difficulty->StartDelay, 1);
		// The count goes from 1 to 4 with the pages still up; the next update, the fourth after
		// Cross, starts the mission.
		Run(3);
		EXPECT_EQ(Difficulty->StartDelay, 4);
		EXPECT_EQ(GetRuntime()->PageStack.GetEntryCount() > 0, true) << "the page shows three updates";
		Run(1);
		EXPECT_EQ(GetRuntime()->PageStack.GetEntryCount(), 0) << "started, every page popped";
	}
	// 0 is also what EASY gives, so an unknown id counts as EASY.
	EXPECT_EQ(DifficultyOfItem(0x12345678u), 0) << "any other instance chooses 0";
}

TEST_F(DifficultyPageTest, CircleGoesBackByTheReplayFlag)
{
	const struct
	{
		INT Flag;
		const char* Page;
	} Rows[] = {{0, "P_Story"}, {1, "P_ChaptersB"}, {2, "P_Difficulty"}};
	for (const auto& Row : Rows)
	{
		Open(false);
		// Set after opening, so Circle has to read the flag when it is pressed. With 2, neither 0
		// nor 1, the page stays.
		GDifficultyFromChapters = Row.Flag;
		Press(MenuKeyCircle);
		EXPECT_EQ(TopId(), NameHash(Row.Page)) << Row.Flag;
	}
}
