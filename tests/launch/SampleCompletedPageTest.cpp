// The mission complete page over the sample's first mission as a story
// start at NORMAL boots it ("?Diff=1?QTP=1"), opened as the mission's win
// opens it: the player controller's menu native with code 0 (code 1, the
// loss's, opens the failed page instead). The medal
// panel shows NORMAL's medal; its QUIT (Circle), YES on "POP_QUIT" and YES
// on "MC_SAVE" write the stick, whose record then holds the mission's
// medal and title, and the menu map boots with the story page on top.
#include "tests/launch/SampleRunFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/PageInstances.h"
#include "core/script/Script.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/pawn/Controllers.h"
#include "frontend/saves/ProfileStore.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "tests/support/WholeFile.h"

#include <cstring>
#include <filesystem>
#include <iterator>

namespace
{
	class FSampleCompletedPageTest : public FSampleRunTest
	{
	protected:
		std::filesystem::path Stick;

		void SetUp() override
		{
			FSampleRunTest::SetUp();
			Stick = std::filesystem::temp_directory_path() / ("qor-completed-" + std::to_string(getpid()));
			std::filesystem::create_directories(Stick);
			PlatformSetDeviceFolder(FILE_DEVICE_MS0, Stick.string().c_str());
		}
		void TearDown() override
		{
			PlatformSetDeviceFolder(FILE_DEVICE_MS0, nullptr);
			std::filesystem::remove_all(Stick);
			FSampleRunTest::TearDown();
		}
		static void Press(const OrvelEvent& Key)
		{
			ASSERT_NE(GMenuManager, nullptr);
			GMenuManager->HandleInput(&Key, true, 0.f);
			GMenuManager->HandleInput(&Key, false, 0.f);
		}
		// The player controller's menu native, as the mission's script
		// calls it.
		static void OpenMenu(INT Code)
		{
			struct
			{
				INT Code;
			} Parms{Code};
			ASSERT_NE(MenuViewportController(), nullptr);
			EXPECT_TRUE(CallEventWith(MenuViewportController(), FName("AOpenMenu", FNAME_Add), &Parms, sizeof(Parms)));
		}
		static FCompletedPage* Page() { return dynamic_cast<FCompletedPage*>(GMenuManager->GetTopPageObject()); }
		// The record the stick's save holds (bytes 36 on of the record).
		FOptionsRecord StickRecord() const
		{
			FOptionsRecord Record{};
			for (const auto& Entry : std::filesystem::recursive_directory_iterator(Stick))
				if (Entry.path().filename() == "DATA.BIN")
				{
					const std::string Bytes = ReadWholeFile(Entry.path());
					if (Bytes.size() == sizeof(Record) - 36)
						memcpy(reinterpret_cast<BYTE*>(&Record) + 36, Bytes.data(), Bytes.size());
				}
			return Record;
		}
	};
}

TEST_F(FSampleCompletedPageTest, TheWinsPageAwardsNormalsMedalAndSavesItBeforeLeavingForTheMenu)
{
	UseSampleDiscWithoutDrawing();
	INT Checked = 0;
	INT SaveEnded = 0;
	FString Title;
	FFrameChecks Checks = {{5,
							   [&](UGameEngine*) {
								   ASSERT_NE(GMenuManager, nullptr);
								   ASSERT_NE(GMissionList, nullptr);
								   ASSERT_EQ(GMissionList->Kind, MK_Story);
								   ASSERT_EQ(GMissionList->GetIndex(), 0);
								   ASSERT_EQ(GMissionList->Difficulty, 1);
								   GMissionList->GetCurrentLongName(Title);
								   OpenMenu(0);
								   ASSERT_EQ(TopPageId(), NameHash("P_Completed"));
								   ASSERT_NE(Page(), nullptr);
								   EXPECT_EQ(Page()->bMedal, 1);
								   EXPECT_EQ(MenuViewportController()->MenuInputFocus, 1);
								   OrvelInstance* Medal = FindPageInstance(Page()->Page, COMPLETED_MEDAL_IDS[1]);
								   ASSERT_NE(Medal, nullptr);
								   EXPECT_TRUE(Medal->IsVisible()) << "NORMAL's medal";
								   Checked++;
							   }},
		{40,
			[&](UGameEngine*) {
				// The medal panel's QUIT, then YES on POP_QUIT and on MC_SAVE.
				Press(MenuKeyCircle);
				EXPECT_EQ(TopPageId(), NameHash("Dialog"));
				Checked++;
			}},
		{70,
			[&](UGameEngine*) {
				Press(MenuKeyCross);
				EXPECT_EQ(TopPageId(), NameHash("Dialog")) << "MC_SAVE";
				Checked++;
			}},
		{100, [&](UGameEngine*) {
			 Press(MenuKeyCross);
			 EXPECT_EQ(GMenuManager->MemoryCardState, MEMORY_CARD_SaveRunning);
			 Checked++;
		 }}};
	// Every frame after: the save's end, and the departure's count from it.
	// The departure itself starts the menu map's module, which a test
	// process cannot: once its count is one short the test holds the page.
	for (INT Frame = 101; Frame < 300; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine*) {
							  FCompletedPage* Completed = Page();
							  if (!Completed || !Completed->bGoMenu)
								  return;
							  if (!SaveEnded)
								  SaveEnded = Frame;
							  if (Completed->DelayFrames < COMPLETED_DEPARTURE_COUNT - 1)
								  return;
							  // The departure runs on the next update, the fourth
							  // after the save's end.
							  EXPECT_EQ(Frame - SaveEnded, 3);
							  EXPECT_EQ(GMenuManager->MemoryCardState, MEMORY_CARD_Saved);
							  const FOptionsRecord Saved = StickRecord();
							  EXPECT_EQ(Saved.ChapterDifficulty[0], 1);
							  EXPECT_EQ(Saved.LastMission, 0);
							  EXPECT_STREQ(Saved.LastMissionTitle, *Title);
							  EXPECT_FALSE(Title.IsEmpty());
							  Completed->bGoMenu = 0;
							  Completed->DelayFrames = 0;
							  Checked++;
						  }});
	RunChecking(BUILD_Online, "M01_BEACH.jexmap?Diff=1?QTP=1", Idle(300), 300, Checks);
	EXPECT_EQ(Checked, 5) << LastOutput;
}

// The same native with code 1, as the mission's loss calls it: the failed
// page, not the complete one (the code reaches the native through its
// parameter, not as zero).
TEST_F(FSampleCompletedPageTest, TheMenuNativesCodeOneOpensTheFailedPage)
{
	UseSampleDiscWithoutDrawing();
	INT Checked = 0;
	FFrameChecks Checks = {{5, [&](UGameEngine*) {
								ASSERT_NE(GMenuManager, nullptr);
								OpenMenu(1);
								EXPECT_EQ(TopPageId(), NameHash("P_Failed"));
								EXPECT_NE(dynamic_cast<FFailedPage*>(GMenuManager->GetTopPageObject()), nullptr);
								EXPECT_EQ(Page(), nullptr);
								Checked++;
							}}};
	RunChecking(BUILD_Online, "M01_BEACH.jexmap?Diff=1?QTP=1", Idle(10), 10, Checks);
	EXPECT_EQ(Checked, 1) << LastOutput;
}
