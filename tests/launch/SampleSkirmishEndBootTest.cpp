// The sample skirmish's end in this process, booted as the solo setup
// page's start names it: walking forward from the player start (the
// solo replay's walk, to room A's east wall) ends nothing; backing off to
// the west wall reaches the minefield, whose trigger opens the failed page
// (in both modules: the offline one runs the end's call to the player's
// console at once, having no other console).
#include "tests/launch/SampleRunFixture.h"
#include "engine/game_engine/GameEngine.h"
#include "ui/base/NameHash.h"

#include <fstream>

namespace
{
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
	};
}

TEST_F(FSampleSkirmishEndBootTest, BackingIntoTheMinefieldLosesTheSoloSkirmish)
{
	UseSampleDiscWithoutDrawing();
	const struct
	{
		EBuildConfig Build;
		INT StickY;
		const char* TopPage;
	} Cases[] = {{BUILD_Online, 0, nullptr}, {BUILD_Online, 255, "P_Failed"}, {BUILD_Offline, 255, "P_Failed"}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Build == BUILD_Online ? "qoron" : "qoroff") + (Case.StickY ? " back" : " forward"));
		INT Checked = 0;
		RunChecking(Case.Build, "SKR_SAMPLE.jexmap?Name=Anna?Diff=0?SMode=0?QTP=5", CrossThenWalk(100, Case.StickY), 100,
			{{99, [&](UGameEngine*) {
				  if (Case.TopPage)
					  EXPECT_EQ(TopPageId(), NameHash(Case.TopPage));
				  else
					  EXPECT_EQ(TopPageId(), 0u) << "the game goes on under no page";
				  Checked++;
			  }}});
		EXPECT_EQ(Checked, 1);
	}
}
