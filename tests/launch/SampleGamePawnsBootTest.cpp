// The game's soldiers of the sample mission as the executables boot and run
// it (tests/launch/SampleGamePawnsChecks.h): online after 60 frames of the
// stored replay here, offline at frames 60 and 360 of the mission-play
// suite's stored walk (SampleMissionPlayTest.cpp), which plays the same
// frames; and the wounded rifleman beside the player start, of the
// player's side, heals back to full in 20 seconds of level time on
// difficulty 0.
#include "tests/launch/SampleRunFixture.h"
#include "tests/launch/SampleGamePawnsChecks.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/InfantrySides.h"

#include <gtest/gtest.h>

namespace
{
	class FSampleGamePawnsBootTest : public FSampleRunTest
	{};
}

TEST_F(FSampleGamePawnsBootTest, TheSoldiersStandTheirGroundLookAndHeal)
{
	// The online module after 60 frames. (An online boot in a process that
	// booted online before goes to the menu map: the ad hoc group stays
	// joined, so the online run comes first.)
	// The checks read the game's state alone: the frames go undrawn.
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	CheckSampleGamePawns(Run(BUILD_Online, "M01_BEACH.jexmap", QOR_REPLAY_DIR "/M01_BEACH.input", 60), BUILD_Online, 60, &FindActor);
	TearDown();
	SetUp();

	// The wounded rifleman, of the player's side (team 1), heals two points
	// a second on difficulty 0: full again within 20 seconds of level time
	// (110 frames of 0.2 s give 22).
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", IdleRuns({{110, 0.2f}}), 110);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn);
	EXPECT_EQ(Player->Pawn->PawnTeam, 1) << "the player plays on the American side";
	EXPECT_EQ(Level->GetLevelInfo()->DifficultyLevel, 0);
	EXPECT_GE(Level->GetLevelInfo()->TimeSeconds, 20.f);
	auto* Wounded = Cast<AInfantryUSA>(FindActor(Level, "Rifleman1"));
	auto* German = Cast<AInfantryGermany>(FindActor(Level, "German1"));
	ASSERT_TRUE(Wounded && German);
	EXPECT_EQ(Wounded->PawnTeam, Player->Pawn->PawnTeam);
	EXPECT_EQ(Wounded->Health, 100) << "from " << SampleWoundedHealth;
	EXPECT_EQ(German->Health, 100);
}
