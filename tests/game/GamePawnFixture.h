#pragma once
// A suite's loaded mission (tests/game/GameWorld.h) and what its tests
// spawn: every pawn and controller a test makes is destroyed when it ends,
// the pawn list (its sides and its lists, which hold the map's soldiers)
// and the level's clock are put back.
#include "tests/game/GameWorld.h"

#include <gtest/gtest.h>

#include <vector>

class FGamePawnTest : public testing::Test
{
protected:
	static FGameWorld World;
	static void SetUpTestSuite() { ASSERT_TRUE(World.Start()); }
	static void TearDownTestSuite() { World.Stop(); }

	std::vector<AActor*> Made;
	FLOAT TimeBefore = 0.f;
	INT Spots = 0;

	UClass* SidesBefore[2] = {};
	TArray<APawn*> ListsBefore[3];

	void SetUp() override
	{
		TimeBefore = World.Info->TimeSeconds;
		AjexPawnList* List = World.PawnList;
		SidesBefore[0] = List->GermanClass;
		SidesBefore[1] = List->AmericanClass;
		ListsBefore[0] = List->GermanPawns;
		ListsBefore[1] = List->AmericanPawns;
		ListsBefore[2] = List->AllPawns;
	}
	void TearDown() override
	{
		for (auto It = Made.rbegin(); It != Made.rend(); ++It)
			World.Destroy(*It);
		AjexPawnList* List = World.PawnList;
		List->GermanClass = SidesBefore[0];
		List->AmericanClass = SidesBefore[1];
		List->GermanPawns = ListsBefore[0];
		List->AmericanPawns = ListsBefore[1];
		List->AllPawns = ListsBefore[2];
		World.Info->TimeSeconds = TimeBefore;
		World.Info->NetPlayMode = 0;
	}

	// A game pawn of the test (destroyed when it ends), standing on its
	// own spot of the second room's floor, or at At.
	AjexPawn* Pawn(const TCHAR* Name, BYTE Team = 0) { return Pawn(Name, NextSpot(), Team); }
	AjexPawn* Pawn(const TCHAR* Name, const FVector& At, BYTE Team = 0, UClass* Class = nullptr)
	{
		AjexPawn* P = World.SpawnPawn(Name, At, Team, Class);
		Made.push_back(P);
		return P;
	}
	// A soldier of the game's class T on its own spot.
	template<class T> T* Soldier(const TCHAR* Name, BYTE Team = 0) { return (T*)Pawn(Name, NextSpot(), Team, T::GetClassObject()); }
	// Spots 50 apart in rows across the second room.
	FVector NextSpot()
	{
		const INT Spot = Spots++;
		return FVector(700.f + 50.f * (FLOAT)(Spot % 9), 250.f + 60.f * (FLOAT)(Spot / 9), 46.f);
	}
	// A controller of Class for P (destroyed when the test ends).
	template<class T> T* Control(APawn* P)
	{
		T* C = (T*)World.Possess(P, T::GetClassObject());
		Made.push_back(C);
		return C;
	}
	// An actor of Class at the origin (destroyed when the test ends).
	template<class T> T* Make(const TCHAR* Name)
	{
		T* A = (T*)World.Level->SpawnActor(T::GetClassObject(), FName(Name, FNAME_Add), FVector(300.f, 300.f, 46.f), FRotator());
		EXPECT_NE(A, nullptr) << Name;
		Made.push_back(A);
		return A;
	}
};
