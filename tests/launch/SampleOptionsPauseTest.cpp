// The options pages during the sample's first mission, opened from the
// story pause's OPTIONS (which sets the origin 1): a
// change on the game page reaches the player controller at once and marks
// the options changed in a game, and the hub goes back to "P_Pause"
// without offering a save.
#include "tests/launch/SampleRunFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/OptionsPage.h"
#include "frontend/pages/PausePage.h"
#include "frontend/pages/StoryFlow.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "ui/base/NameHash.h"

namespace
{
	class FSampleOptionsPauseTest : public FSampleRunTest
	{
	protected:
		static void Press(const OrvelEvent& Key)
		{
			GMenuManager->HandleInput(&Key, true, 0.f);
			GMenuManager->HandleInput(&Key, false, 0.f);
		}
	};
}

TEST_F(FSampleOptionsPauseTest, ChangesInTheMissionAreMarkedAndTheHubReturnsToThePause)
{
	UseSampleDiscWithoutDrawing();
	INT Checked = 0;
	RunChecking(BUILD_Online, "M01_BEACH.jexmap", Idle(170), 170,
		{{2,
			 [&](UGameEngine*) {
				 ASSERT_NE(GMenuManager, nullptr);
				 ASSERT_EQ(GMenuManager->bInGame, 1);
				 GMenuManager->OptionsChanged = 0;
				 GMenuManager->Options.bCrosshair = 1;
				 GOptionsReturnPage = 0;
				 ASSERT_NE(dynamic_cast<FPausePage*>(GMenuManager->OpenPage("P_Pause", false, false)), nullptr);
				 Checked++;
			 }},
			{42,
				[&](UGameEngine*) {
					// Down to OPTIONS, then Cross: the hub, told to come back.
					Press(MenuKeyDown);
					Press(MenuKeyCross);
					ASSERT_EQ(TopPageId(), NameHash("P_Options"));
					EXPECT_EQ(GOptionsReturnPage, 1);
					FMenuPage* Hub = GMenuManager->GetTopPageObject();
					ASSERT_NE(dynamic_cast<FOptionsPage*>(Hub), nullptr);
					Checked++;
				}},
			{82,
				[&](UGameEngine*) {
					// Down past AUDIO to GAME, then Cross.
					Press(MenuKeyDown);
					Press(MenuKeyDown);
					Press(MenuKeyCross);
					EXPECT_EQ(TopPageId(), NameHash("P_Game"));
					Checked++;
				}},
			{122,
				[&](UGameEngine*) {
					Press(MenuKeyLeft);
					Press(MenuKeyCross);
					EXPECT_EQ(TopPageId(), NameHash("P_Options"));
					EXPECT_EQ(GMenuManager->OptionsChanged, 1) << "changed in a game";
					EXPECT_EQ(GMenuManager->Options.bCrosshair, 0);
					ASSERT_NE(GMenuManager->Viewport, nullptr);
					ASSERT_NE(GMenuManager->Viewport->Actor, nullptr);
					EXPECT_EQ(GMenuManager->Viewport->Actor->bShowCrosshair, 0);
					Checked++;
				}},
			{162,
				[&](UGameEngine*) {
					Press(MenuKeyCircle);
					EXPECT_EQ(TopPageId(), NameHash("P_Pause")) << "no question";
					EXPECT_EQ(GMenuManager->OptionsChanged, 1);
					Checked++;
				}}});
	GOptionsReturnPage = 0;
	EXPECT_EQ(Checked, 5) << LastOutput;
}
