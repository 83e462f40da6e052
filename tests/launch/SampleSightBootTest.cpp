// The sample mission's sight cache as qoroff boots and plays it with the
// stored input: the story rules' InitGame makes the level's cache, held by
// the game info and set to its tuning values, and the questions asked of
// it in the running level go through it.
#include "tests/launch/SampleRunFixture.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "game/pawns/JexPawn.h"

#include <gtest/gtest.h>

namespace
{
	using FSampleSightBootTest = FSampleRunTest;
}

TEST_F(FSampleSightBootTest, TheStoryRulesMakeTheLevelsCacheAtInitGame)
{
	const std::string Stored = std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input";
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Stored, 60);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	USeeAndSuppressCache* Cache = USeeAndSuppressCache::Find(Level);
	ASSERT_NE(Cache, nullptr) << "the game info holds a cache of the sight class";
	EXPECT_EQ(Cast<AGameInfo>(Level->GetLevelInfo()->Game)->SeeAndSuppressCache, Cache);
	EXPECT_FLOAT_EQ(Cache->RecordLifetime, 3.f);
	EXPECT_FLOAT_EQ(Cache->SuppressRange, 1000.f);
	EXPECT_FLOAT_EQ(Cache->MinObstacleDistance, 700.f);
	EXPECT_FLOAT_EQ(Cache->CornerLeanOffset, 150.f);

	// A question of the running level is answered and remembered.
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn);
	auto* Sentry = Cast<AjexPawn>(FindActor(Level, "German0"));
	auto* Own = Cast<AjexPawn>(Player->Pawn);
	ASSERT_TRUE(Sentry && Own);
	FSeeOrSuppressAnswer Out;
	Cache->CanSeeOrSuppress(Sentry, Own, Out, -1);
	EXPECT_EQ(Cache->RecordMap->Num(), 1);
}
