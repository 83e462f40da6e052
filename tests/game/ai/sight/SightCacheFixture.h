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

// The sample mission's low wall in its second room (96 high): a soldier
// 40 behind it at (1040, 470) and a looker 300 in front of it at (700,
// 470), with eye heights of the cases' own. The looker's eyes clear the
// wall; the soldier's head shows over it at 70, and at 30 it does not,
// whether he crouches below it (seen were he standing) or stands low.
struct FLowWallCase
{
	const char* What;
	FLOAT EyeHeight;
	bool bCrouched;
	FLOAT Exposure;
};
inline constexpr FLowWallCase LowWallCases[] = {
	{"the head over the wall, the body behind it", 70.f, false, 0.5f},
	{"crouched below it, seen were he standing", 30.f, true, 0.25f},
	{"standing below it", 30.f, false, 0.f},
};
inline void SetLowWallEyes(AjexPawn* Looker, AjexPawn* Low)
{
	Looker->BaseEyeHeight = 70.f;
	Looker->EyeHeightLowering = 6.f;
	Low->BaseEyeHeight = 30.f;
	Low->CrouchEyeHeightDelta = 40.f;
}
inline void PoseBehindLowWall(AjexPawn* Low, const FLowWallCase& Case)
{
	Low->EyeHeight = Case.EyeHeight;
	Low->PawnFlags1 = Case.bCrouched ? (Low->PawnFlags1 | APawn::bIsCrouched) : (Low->PawnFlags1 & ~APawn::bIsCrouched);
}
