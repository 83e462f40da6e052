// START in the sample's first mission, through the player's key binding
// ("ShowMenu"), the script's menu native and its "APause" event, on the
// stored pause input: the story pause opens and the level stands still
// under it (its Pauser the player's controller), the release of that START
// does nothing, OPTIONS and Circle come back to the pause, RESUME gives
// the game its time again, and a second START pauses once more.
#include "tests/launch/SampleRunFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PlayerMenus.h"
#include "ui/base/NameHash.h"

namespace
{
	// The frames after the stored input's keys reached the game: its first
	// START goes down at frame 150 and comes up four frames later, RESUME's
	// Cross comes up at frame 334, the second START goes down at 420.
	constexpr INT StartFrame = 152;
	constexpr INT ResumeFrame = 336;
	constexpr INT SecondStartFrame = 422;

	class FSamplePauseKeyTest : public FSampleRunTest
	{
	protected:
		static APlayerController* Player() { return MenuViewportController(); }
		static ALevelInfo* Info() { return Player() && Player()->Level ? Player()->Level : nullptr; }
	};
}

TEST_F(FSamplePauseKeyTest, StartPausesTheMissionUnderThePausePageAndResumeGivesItsTimeBack)
{
	UseSampleDiscWithoutDrawing();
	const std::string Input = std::string(QOR_REPLAY_DIR) + "/Pause.input";
	FLOAT PausedAt = 0.f;
	INT Checked = 0;
	auto ExpectPaused = [&](DWORD Page, const char* When) {
		ASSERT_NE(Info(), nullptr) << When;
		EXPECT_EQ(TopPageId(), Page) << When;
		EXPECT_EQ(Info()->Pauser, Player()) << When;
		EXPECT_EQ(GPausedByMenu, 1) << When;
		EXPECT_EQ(Info()->TimeSeconds, PausedAt) << When << ": the level's time stands still";
		Checked++;
	};
	RunChecking(BUILD_Online, "M01_BEACH.jexmap", Input, SecondStartFrame + 2,
		{{StartFrame - 4,
			 [&](UGameEngine*) {
				 ASSERT_NE(Info(), nullptr);
				 EXPECT_EQ(TopPageId(), 0u);
				 EXPECT_EQ(Info()->Pauser, nullptr);
				 // A network client's "APause" pauses nothing: the level
				 // it shows is the server's.
				 const BYTE NetMode = Info()->NetMode;
				 Info()->NetMode = 3;
				 SendPauseEvent(Player(), true);
				 EXPECT_EQ(Info()->Pauser, nullptr);
				 Info()->NetMode = NetMode;
				 Checked++;
			 }},
			{StartFrame,
				[&](UGameEngine*) {
					ASSERT_NE(Info(), nullptr);
					PausedAt = Info()->TimeSeconds;
					ExpectPaused(NameHash("P_Pause"), "START's press");
					EXPECT_EQ(Player()->MenuInputFocus, 1) << "the page took the keys";
				}},
			{StartFrame + 10, [&](UGameEngine*) { ExpectPaused(NameHash("P_Pause"), "START let go"); }},
			{240, [&](UGameEngine*) { ExpectPaused(NameHash("P_Options"), "the options from the pause"); }},
			{300, [&](UGameEngine*) { ExpectPaused(NameHash("P_Pause"), "Circle back from the options"); }},
			{ResumeFrame,
				[&](UGameEngine*) {
					ASSERT_NE(Info(), nullptr);
					EXPECT_EQ(TopPageId(), 0u);
					EXPECT_EQ(Info()->Pauser, nullptr);
					EXPECT_EQ(GPausedByMenu, 0);
					EXPECT_EQ(Player()->MenuInputFocus, 0);
					Checked++;
				}},
			{ResumeFrame + 2,
				[&](UGameEngine*) {
					ASSERT_NE(Info(), nullptr);
					EXPECT_GT(Info()->TimeSeconds, PausedAt) << "the level's time runs again";
					PausedAt = 0.f;
					Checked++;
				}},
			{SecondStartFrame,
				[&](UGameEngine*) {
					ASSERT_NE(Info(), nullptr);
					PausedAt = Info()->TimeSeconds;
					ExpectPaused(NameHash("P_Pause"), "the second START");
				}}});
	EXPECT_EQ(Checked, 8) << LastOutput;
}
