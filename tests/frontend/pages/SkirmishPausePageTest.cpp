// The skirmish pauses on the sample's "P_SkrPause" and "P_SkrCoopPause":
// one class for both pages, the labels of RELOAD and RESTART only for a
// single-player game with its partner, the quit question by the network
// role, START and Circle resuming at once, the restart's question and
// fourth-tick travel, and OPTIONS telling the hub to come back here.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/SkirmishPausePage.h"
#include "frontend/pages/StoryFlow.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"

#include <string>

// The tests open either pause page over a running game's state and follow what its items and keys
// do. SetUp makes a solo skirmish the default, Open brings up the page ready for input, and Choose
// focuses an item, presses Cross and waits for whatever opens. Results are read from the page's
// own counters and flags and from globals such as GPausedByMenu, GPartnerLost and
// GOptionsReturnPage.
extern INT GPausedByMenu;

namespace
{
	class SkirmishPauseTest : public InGamePagesTest
	{
	protected:
		FSkrPausePage* Pause = nullptr;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			SetMenuText("MenuSkrPause", "RESTART", "Again");
			SetMenuText("MenuSkrPause", "QUIT", "Leave");
			Missions.Kind = MK_SoloSkirmish;
			Missions.MissionIndex = 1;
		}
		void Open(const char* PageId)
		{
			Pause = dynamic_cast<FSkrPausePage*>(OpenInGamePage(PageId));
			ASSERT_NE(Pause, nullptr);
			// Set by hand so that a test can press a key right after Open.
			Pause->bInputReady = 1;
		}
		void Choose(const char* Item)
		{
			FocusItem(Item);
			Press(MenuKeyCross);
			Frames(30);
		}
	};
}

TEST_F(SkirmishPauseTest, BothPagesAreOneClassAndLabelRestartOnlyForASoloGameWithItsPartner)
{
	const struct
	{
		const char* Page;
		INT Kind;
		BYTE Lost;
		// "Again" is the text SetUp gave the table, so seeing "RESTART" means that the page did
		// not put the table's text there. The first row fails on the kind, the second on the lost
		// partner.
		const char* Restart;
	} Cases[] = {{"P_SkrCoopPause", MK_NetSkirmish, 0, "RESTART"}, {"P_SkrPause", MK_SoloSkirmish, 1, "RESTART"},
		{"P_SkrPause", MK_SoloSkirmish, 0, "Again"}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Page);
		Missions.Kind = Case.Kind;
		GPartnerLost = Case.Lost;
		Open(Case.Page);
		EXPECT_EQ(ShownText(PageInstance(TopPage(), "Restart")), Case.Restart);
		EXPECT_EQ(ShownText(PageInstance(TopPage(), "Quit")), "Leave");
		EXPECT_EQ(FocusedId(), NameHash("Resume"));
		EXPECT_FALSE(CoverShown());
	}
}

TEST_F(SkirmishPauseTest, TheQuitQuestionFollowsTheRole)
{
	// Kind stays MK_SoloSkirmish from SetUp in all three rows, so the question can only follow
	// SessionRole.
	const struct
	{
		INT Role;
		const char* Message;
	} Cases[] = {{SR_None, "Quit?"}, {SR_Joined, "Client quits?"}, {SR_Host, "Host quits?"}};
	for (const auto& Case : Cases)
	{
		Missions.SessionRole = Case.Role;
		Open("P_SkrCoopPause");
		Choose("Quit");
		EXPECT_EQ(ShownMessage(), Case.Message) << Case.Role;
		Press(MenuKeyCircle);
		Frames(30);
		EXPECT_EQ(TopId(), NameHash("P_SkrCoopPause")) << "NO keeps the pause";
	}
	// The host row's page is still open with Quit focused, as NO returned to it. The first Cross
	// asks again, the second answers YES, and the page then starts counting instead of leaving at
	// once.
	Press(MenuKeyCross);
	Frames(30);
	Press(MenuKeyCross);
	EXPECT_TRUE(Pause->bQuitRequested);
	EXPECT_EQ(Pause->LeaveCounter, 1);
}

TEST_F(SkirmishPauseTest, StartAndCircleResumeAtOnceAndRestartTravelsOnTheFourthTick)
{
	for (const OrvelEvent* Key : {&MenuKeyStart, &MenuKeyCircle})
	{
		Open("P_SkrPause");
		Press(*Key);
		EXPECT_EQ(TopName(), "none");
		EXPECT_EQ(GPausedByMenu, 0);
	}
	Open("P_SkrPause");
	Choose("Restart");
	EXPECT_EQ(ShownMessage(), "Again?");
	Press(MenuKeyCross);
	// The counter is read before each tick: YES itself sets it to 1, three ticks bring it to 4,
	// and the fourth puts it back to 0. The cover must be up from the first tick on.
	for (INT Count : {1, 2, 3, 4})
	{
		EXPECT_EQ(Pause->LeaveCounter, Count);
		Frames(1);
		EXPECT_TRUE(CoverShown());
	}
	EXPECT_EQ(Pause->LeaveCounter, 0) << "the travel asked on the fourth tick";
	EXPECT_TRUE(Pause->bRestartRequested);

	Open("P_SkrPause");
	Choose("Options");
	EXPECT_EQ(TopId(), NameHash("P_Options"));
	EXPECT_EQ(GOptionsReturnPage, 2);
}
