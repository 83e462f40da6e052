// The player's own soldier keeps itself out of its owner's picture from the
// first time its eye offset is asked for; the offset is the pawn's own. An
// American soldier of the engine's kind keeps being drawn.
#include "game/rules/PlayerPawn.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	using PlayerPawn = FGamePawnTest;
}

TEST_F(PlayerPawn, AskingTheEyeOffsetHidesThePlayersOwnSoldierFromItsOwner)
{
	auto* Mine = Soldier<AjexPlayerPawn>("PlayersOwn", 1);
	auto* Other = Soldier<AInfantryUSA>("AnotherAmerican", 1);
	ASSERT_TRUE(Mine && Other);
	for (APawn* P : {(APawn*)Mine, (APawn*)Other})
	{
		P->EyeHeight = 38.f;
		P->ViewBobOffset = FVector(1.f, 2.f, 3.f);
	}
	EXPECT_FALSE(Mine->ActorFlags2 & AActor::bNotDrawnForOwner);
	const FVector Eye = Mine->GetEyeOffset();
	EXPECT_EQ(Eye, FVector(1.f, 2.f, 41.f));
	EXPECT_TRUE(Mine->ActorFlags2 & AActor::bNotDrawnForOwner);
	EXPECT_EQ(Other->GetEyeOffset(), Eye);
	EXPECT_FALSE(Other->ActorFlags2 & AActor::bNotDrawnForOwner);
	EXPECT_EQ(Mine->WeaponToggleBlock, 0);
	EXPECT_EQ(AjexPlayerPawn::GetClassObject()->GetSuperClass(), AInfantryUSA::GetClassObject());
	EXPECT_EQ(UjexStaticView::GetClassObject()->GetSuperClass(), UInteraction::GetClassObject());
}
