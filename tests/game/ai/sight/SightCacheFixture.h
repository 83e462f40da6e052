#pragma once
// A suite's loaded mission with a see-and-suppress cache of its own on the
// running game info, as the story rules' script puts one there, set to its
// tuning values; the game info's cache is put back when a test ends.
#include "engine/actor/GameInfos.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "tests/game/GamePawnFixture.h"

class FSightCacheTest : public FGamePawnTest
{
protected:
	USeeAndSuppressCache* Cache = nullptr;
	UISeeAndSuppressCache* CacheBefore = nullptr;
	AGameInfo* Game = nullptr;

	void SetUp() override
	{
		FGamePawnTest::SetUp();
		Game = Cast<AGameInfo>(World.Info->Game);
		ASSERT_NE(Game, nullptr);
		CacheBefore = Game->SeeAndSuppressCache;
		Cache = (USeeAndSuppressCache*)UObject::ConstructObject(USeeAndSuppressCache::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		Cache->Initialize();
		Game->SeeAndSuppressCache = Cache;
	}
	void TearDown() override
	{
		if (Game)
			Game->SeeAndSuppressCache = CacheBefore;
		FGamePawnTest::TearDown();
	}
};
