// The sample's squad orders as qoron boots and plays them, on the stored
// order input (tests/launch/replay/M01_BEACH_order.input): past the
// opening scene the player turns to face along +Y and Square goes down
// (frame 250) through his key binding ("CommandPressd"): his squad
// "UnitUSA0" gives up its queued route for the path node nearest the
// place 600 units ahead of his view, PathNodeA3; the order marker stands
// there for him and the second order icon rides on the squad's icon, in
// its order mode. Outside a network game no shared command is written.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleSquadOrders.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/pawn/Controllers.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

#include <gtest/gtest.h>

namespace
{
	using FSampleSquadOrdersBootTest = FSampleRunTest;

	// The order icon of Level tagged Tag, or null.
	AInWorldOrderIconBase* TaggedOrderIcon(ULevel* Level, const TCHAR* Tag)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (auto* Icon = Cast<AInWorldOrderIconBase>(Level->Actors[i]); Icon && Icon->Tag == FName(Tag, FNAME_Find))
				return Icon;
		return nullptr;
	}
}

TEST_F(FSampleSquadOrdersBootTest, SquareOrdersThePlayersSquadToTheNodeAheadOfHisView)
{
	UseSampleDiscWithoutDrawing();
	const std::string Input = std::string(QOR_REPLAY_DIR) + "/M01_BEACH_order.input";
	constexpr INT Before = 248, After = 260;
	INT Checked = 0;
	auto Squad = [](UGameEngine* Engine) { return Engine->CurrentLevel ? Cast<AUnit>(FindActor(Engine->CurrentLevel, "UnitUSA0")) : nullptr; };
	RunChecking(BUILD_Online, "M01_BEACH.jexmap", Input, After + 2,
		{{Before,
			 [&](UGameEngine* Engine) {
				 AUnit* Unit = Squad(Engine);
				 ASSERT_TRUE(Unit && Unit->Destination && Unit->UnitController);
				 EXPECT_STRNE(Unit->Destination->GetName(), "PathNodeA3") << "the squad walks its own route until the order";
				 EXPECT_EQ(TaggedOrderIcon(Engine->CurrentLevel, SampleOrderMarkerTag), nullptr);
				 Checked++;
			 }},
			{After, [&](UGameEngine* Engine) {
				 ULevel* Level = Engine->CurrentLevel;
				 AUnit* Unit = Squad(Engine);
				 ASSERT_TRUE(Unit && Unit->Destination && Unit->UnitController);
				 EXPECT_STREQ(Unit->Destination->GetName(), "PathNodeA3");
				 EXPECT_EQ(Unit->UnitController->WaypointQueue.Num, 0) << "the order takes the place of the route";
				 APlayerController* PC = Cast<APlayerController>(Level->GetLevelInfo()->GetLocalPlayerController());
				 ASSERT_NE(PC, nullptr);
				 AInWorldOrderIconBase* Marker = TaggedOrderIcon(Level, SampleOrderMarkerTag);
				 AInWorldOrderIconBase* Rider = TaggedOrderIcon(Level, SampleOrderRiderTag);
				 ASSERT_TRUE(Marker && Rider);
				 EXPECT_EQ(Marker->OwnerController, PC);
				 EXPECT_TRUE(Marker->OrderFlags & AInWorldOrderIconBase::bOrderShown);
				 EXPECT_NEAR(Marker->Location.X, Unit->Destination->Location.X, 1.f);
				 EXPECT_NEAR(Marker->Location.Y, Unit->Destination->Location.Y, 1.f);
				 auto* UnitIcon = Cast<AInWorldUnitIcon>(Unit->UnitIcon);
				 ASSERT_NE(UnitIcon, nullptr);
				 EXPECT_EQ(Rider->ParentIcon, UnitIcon);
				 EXPECT_TRUE(UnitIcon->UnitIconFlags & AInWorldUnitIcon::bOrderMode);
				 ASSERT_NE(PC->GameReplicationInfo, nullptr) << "the game state the shared commands travel in";
				 EXPECT_EQ(PC->GameReplicationInfo->SharedCmdForClient.Kind, 0);
				 EXPECT_EQ(PC->GameReplicationInfo->SharedCmdForServer.Kind, 0);
				 // The state line's squads part names the destination.
				 TCHAR Line[4096];
				 DescribeStateLine(Line, sizeof(Line));
				 EXPECT_NE(std::string(Line).find("squads: UnitUSA0 2/2 at "), std::string::npos) << Line;
				 EXPECT_NE(std::string(Line).find(" dest PathNodeA3 "), std::string::npos) << Line;
				 Checked++;
			 }}});
	EXPECT_EQ(Checked, 2);
}
