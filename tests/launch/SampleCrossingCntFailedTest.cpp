// The connection failure page in qoroff as the engine opens it, over the
// tank map: Cross starts the page's leaving count, and on the update the
// count reaches four the menu focus is let go and the menu map is asked
// for, once; the launcher's module switch then gets the menu map's
// reboot (recorded here in place of the restart).
#include "tests/launch/SampleRunFixture.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/pawn/Controllers.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CntFailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "ui/base/NameHash.h"

#include <string>
#include <vector>

namespace
{
	// The launcher's link, the module switches recorded and not made.
	struct FCntFailedSwitchHost : public FGameEngineHostLink
	{
		FGameEngineHostLink* Launcher = nullptr;
		std::vector<std::pair<std::string, INT>> Switches;
		void SwitchModule(const TCHAR* URL, INT Type) override { Switches.emplace_back(URL, Type); }
		UBOOL ExitRequested() override { return Launcher->ExitRequested(); }
		UBOOL HasDisplayListCache() override { return Launcher->HasDisplayListCache(); }
		UBOOL DrawingAllowed() override { return Launcher->DrawingAllowed(); }
		void SuppressSwaps() override { Launcher->SuppressSwaps(); }
		void MarkCheckpointSaved() override { Launcher->MarkCheckpointSaved(); }
		UBOOL BootOnMenuMap() override { return Launcher->BootOnMenuMap(); }
	};

	class FSampleCrossingCntFailedTest : public FSampleRunTest
	{
	protected:
		void TearDown() override
		{
			GConnectionFailureShown = 0;
			FSampleRunTest::TearDown();
		}
		static FCntFailedPage* Page() { return GMenuManager ? dynamic_cast<FCntFailedPage*>(GMenuManager->GetTopPageObject()) : nullptr; }
	};

	// The page opens, and Cross is pressed once it has come up.
	constexpr INT OpenFrame = 5;
	constexpr INT CrossFrame = 30;
}

TEST_F(FSampleCrossingCntFailedTest, CrossLeavesForTheMenuMapOnceOnTheFourthLeavingUpdate)
{
	UseSampleDiscWithoutDrawing();
	FCntFailedSwitchHost Host;
	INT Checked = 0;
	INT LeftAt = 0;
	FFrameChecks Checks = {{OpenFrame, [&](UGameEngine*) {
								Host.Launcher = GameEngineHostLink;
								SetGameEngineHostLink(&Host);
								ASSERT_TRUE(ShowConnectionFailurePage());
								ASSERT_EQ(TopPageId(), NameHash("P_CntFailed"));
								ASSERT_NE(Page(), nullptr);
								ASSERT_NE(MenuViewportController(), nullptr);
								EXPECT_EQ(MenuViewportController()->MenuInputFocus, 1) << "the page took the keys";
								Checked++;
							}},
		{CrossFrame, [&](UGameEngine*) {
			 ASSERT_NE(Page(), nullptr);
			 EXPECT_EQ(Page()->DelayFrames, 0);
			 GMenuManager->HandleInput(&MenuKeyCross, true, 0.f);
			 GMenuManager->HandleInput(&MenuKeyCross, false, 0.f);
			 EXPECT_EQ(Page()->DelayFrames, 1);
			 Checked++;
		 }}};
	for (INT Frame = CrossFrame + 1; Frame < CrossFrame + 8; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine*) {
							  FCntFailedPage* CntFailed = Page();
							  ASSERT_NE(CntFailed, nullptr);
							  if (CntFailed->DelayFrames < CNT_FAILED_DEPARTURE_COUNT)
							  {
								  EXPECT_EQ(CntFailed->DelayFrames, 1 + Frame - CrossFrame);
								  EXPECT_EQ(MenuViewportController()->MenuInputFocus, 1);
								  return;
							  }
							  if (!LeftAt)
								  LeftAt = Frame;
							  EXPECT_EQ(MenuViewportController()->MenuInputFocus, 0) << "the focus let go";
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(CrossFrame + 8), CrossFrame + 8, Checks);
	SetGameEngineHostLink(Host.Launcher);
	EXPECT_EQ(Checked, 2) << LastOutput;
	EXPECT_EQ(LeftAt, CrossFrame + 3) << "the third update after Cross, the count's fourth";
	ASSERT_EQ(Host.Switches.size(), 1u) << LastOutput;
	EXPECT_EQ(Host.Switches[0].second, FGameEngineHostLink::SwitchMenuMap);
	EXPECT_NE(Host.Switches[0].first.find("?REBOOT"), std::string::npos) << Host.Switches[0].first;
}
