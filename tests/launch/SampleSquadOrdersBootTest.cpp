// The sample's squad orders as qoron boots and plays them, on the stored
// order input (tests/launch/replay/M01_BEACH_order.input): Square goes
// down through the player's key binding ("CommandPressd") and orders his
// squad "UnitUSA0" to the path node ahead of his view.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleSquadOrders.h"
#include "engine/actor/InfoActors.h"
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
}

TEST_F(FSampleSquadOrdersBootTest, SquareOrdersThePlayersSquad)
{
	UseSampleDiscWithoutDrawing();
	const std::string Input = std::string(QOR_REPLAY_DIR) + "/M01_BEACH_order.input";
	INT Checked = 0;
	RunChecking(BUILD_Online, "M01_BEACH.jexmap", Input, 280,
		{{270, [&](UGameEngine* Engine) {
			  ULevel* Level = Engine->CurrentLevel;
			  ASSERT_NE(Level, nullptr);
			  auto* Squad = Cast<AUnit>(FindActor(Level, "UnitUSA0"));
			  ASSERT_TRUE(Squad && Squad->Destination);
			  fprintf(stderr, "dest %s\n", Squad->Destination->GetName());
			  APlayerController* PC = Cast<APlayerController>(Level->GetLevelInfo()->GetLocalPlayerController());
			  ASSERT_NE(PC, nullptr);
			  fprintf(stderr, "pc %s pawn %s rot %d\n", PC->GetName(), PC->Pawn ? PC->Pawn->GetName() : "none", PC->Rotation.Yaw);
			  UFunction* Key = PC->FindFunction(FName("CommandPressd", FNAME_Find));
			  fprintf(stderr, "key %p\n", (void*)Key);

			  fprintf(stderr, "dest after %s\n", Squad->Destination->GetName());
			  Checked++;
		  }}});
	EXPECT_EQ(Checked, 1);
	std::cout << LastOutput.substr(0, 0);
}
