// A second boot in the same process (the launcher's reboot, as the
// menus' "?REBOOT" starts it) starts from what a fresh start has: here the
// zone colours, which the first level of each start builds from its zones'
// hue, saturation and brightness. Without them the second boot's soldiers
// and tanks, lit by their zone's ambient colour, drew black and see-through.
#include "tests/launch/SampleRunFixture.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"

#include <string>
#include <vector>

namespace
{
	class FSecondBootTest : public FSampleRunTest
	{
	protected:
		// The ambient colours of the level's zone infos, as text, after the
		// boot's second frame.
		std::vector<std::string> ZoneAmbients()
		{
			std::vector<std::string> Out;
			const FFrameChecks Checks = {{2, [&](UGameEngine* Engine) {
											  ULevel* Level = Engine ? Engine->CurrentLevel : nullptr;
											  ASSERT_NE(Level, nullptr);
											  for (INT i = 0; i < Level->Actors.Num; i++)
												  if (AZoneInfo* Zone = Cast<AZoneInfo>(Level->Actors[i]))
													  Out.push_back(std::string(Zone->GetName()) + " " + std::to_string(Zone->ZoneAmbientColor.X) + " " +
														  std::to_string(Zone->ZoneAmbientColor.Y) + " " + std::to_string(Zone->ZoneAmbientColor.Z));
										  }}};
			RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(3), 3, Checks);
			return Out;
		}
	};
}

TEST_F(FSecondBootTest, TheSecondBootsLevelBuildsItsZoneColoursAsTheFirstDid)
{
	UseSampleDiscWithoutDrawing();
	const std::vector<std::string> First = ZoneAmbients();
	ASSERT_FALSE(First.empty());
	bool Lit = false;
	for (const std::string& Zone : First)
		Lit = Lit || Zone.find(" 0.000000 0.000000 0.000000") == std::string::npos;
	EXPECT_TRUE(Lit) << "the crossing's zones have an ambient colour";
	EXPECT_EQ(ZoneAmbients(), First);
}
