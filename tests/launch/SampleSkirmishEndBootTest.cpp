// The sample skirmish's end in this process, booted as the solo setup
// page's start names it: backing off from the player start to room A's
// west wall reaches the minefield, whose trigger opens the failed page, in
// both modules (the offline one runs the end's call to the player's
// console at once, having no other console). Walking forward ends nothing:
// the solo replay's walk, tests/launch/replay/SKR_SAMPLE_solo.input.
#include "tests/launch/SampleRunFixture.h"
#include "engine/game_engine/GameEngine.h"
#include "ui/base/NameHash.h"

#include <fstream>

namespace
{
	constexpr INT StickBack = 255;

	class FSampleSkirmishEndBootTest : public FSampleRunTest
	{
	protected:
		std::string WalkInput;
		void TearDown() override
		{
			if (!WalkInput.empty())
				std::remove(WalkInput.c_str());
			FSampleRunTest::TearDown();
		}
		// Frames frames of 1/30 s: the start page's Cross over frames 40 to
		// 43, then the stick at StickY (0 forward, 255 back) over frames 50
		// to 89.
		const std::string& CrossThenWalk(INT Frames, INT StickY)
		{
			WalkInput = IdleInput + ".walk";
			std::ofstream Out(WalkInput, std::ios::trunc);
			Out << "qor-input 1\n";
			for (INT Frame = 0; Frame < Frames; Frame++)
				Out << Frame << " 0.0333333351 " << (Frame >= 40 && Frame < 44 ? "0x00004000" : "0x00000000") << " 0 128 "
					<< (Frame >= 50 && Frame < 90 ? StickY : 128) << "\n";
			return WalkInput;
		}
		// The start page's Cross, the walk back from the player start; the
		// failed page on top once the walk is over.
		void ExpectFailedPageAfterTheWalkBack(EBuildConfig Build)
		{
			INT Checked = 0;
			RunChecking(Build, "SKR_SAMPLE.jexmap?Name=Anna?Diff=0?SMode=0?QTP=5", CrossThenWalk(100, StickBack), 100,
				{{45,
					 [&](UGameEngine*) {
						 EXPECT_EQ(TopPageId(), 0u) << "the game runs under no page";
						 Checked++;
					 }},
					{99, [&](UGameEngine*) {
						 EXPECT_EQ(TopPageId(), NameHash("P_Failed"));
						 Checked++;
					 }}});
			EXPECT_EQ(Checked, 2);
		}
	};
}

// One boot of each module (a process boots a module once).
TEST_F(FSampleSkirmishEndBootTest, BackingIntoTheMinefieldLosesTheSoloSkirmishOnline)
{
	UseSampleDiscWithoutDrawing();
	ExpectFailedPageAfterTheWalkBack(BUILD_Online);
}

TEST_F(FSampleSkirmishEndBootTest, BackingIntoTheMinefieldLosesTheSoloSkirmishOffline)
{
	UseSampleDiscWithoutDrawing();
	ExpectFailedPageAfterTheWalkBack(BUILD_Offline);
}
