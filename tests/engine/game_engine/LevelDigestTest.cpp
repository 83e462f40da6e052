// The level digest that a repeated run's state lines compare: it follows
// every actor's class, name, place, facing and motion in the order a load
// gives the list, and nothing else the tests change here.
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/game_engine/LevelDigest.h"
#include "engine/level/Level.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
	struct LevelDigestFixture : public testing::Test
	{
		ULevel* Level = nullptr;
		UClass* Walker = nullptr;
		UClass* Runner = nullptr;
		AActor* First = nullptr;
		AActor* Second = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			UPackage* Classes = UObject::CreatePackage(nullptr, "DigestClasses");
			Walker = ActorClass(Classes, "DigestWalker");
			Runner = ActorClass(Classes, "DigestRunner");
			Level = MakeLevel("DigestMap", Walker, "WalkerB");
			First = Level->Actors[1];
			Second = Level->Actors[2];
		}
		void TearDown() override { StopPackageSystem(); }
		static UClass* ActorClass(UPackage* Package, const TCHAR* Name)
		{
			UClass* Class = MakeScriptClass(Package, Name, AActor::GetClassObject());
			FinishScriptClass(Class);
			((AActor*)Class->GetDefaultObject())->Role = AActor::ROLE_Authority;
			return Class;
		}
		// A level info, a walker "WalkerA" and a second actor, all at the
		// origin, in a map package of its own. The default physics volume
		// that the first spawn adds is left out of the list: its name is
		// numbered across levels.
		ULevel* MakeLevel(const TCHAR* Package, UClass* SecondClass, const TCHAR* SecondName)
		{
			UPackage* Map = UObject::CreatePackage(nullptr, Package);
			ULevel* L = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Spawn(L, ALevelInfo::GetClassObject(), "Info");
			Spawn(L, Walker, "WalkerA");
			Spawn(L, SecondClass, SecondName);
			for (INT i = L->Actors.Num - 1; i >= 0; i--)
				if (L->Actors[i] && L->Actors[i]->IsA(ADefaultPhysicsVolume::GetClassObject()))
					L->Actors.Remove(i);
			return L;
		}
		static AActor* Spawn(ULevel* L, UClass* Class, const TCHAR* Name)
		{
			return L->SpawnActor(Class, FName(Name), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
		}
	};
}

TEST_F(LevelDigestFixture, FollowsEachActorsPlaceFacingMotionAndOrder)
{
	ASSERT_EQ(Level->Actors.Num, 3);
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	const QWORD Start = DigestLevelState(Level);
	EXPECT_NE(Start, 0u);
	EXPECT_EQ(DigestLevelState(Level), Start);

	struct FDigestChange
	{
		const char* What;
		std::function<void(LevelDigestFixture&)> Apply;
		std::function<void(LevelDigestFixture&)> Undo;
	};
	const std::vector<FDigestChange> Changes = {
		{"location", [](LevelDigestFixture& F) { F.Second->Location.Z = 0.5f; }, [](LevelDigestFixture& F) { F.Second->Location.Z = 0.f; }},
		{"negative zero", [](LevelDigestFixture& F) { F.First->Location.X = -0.f; }, [](LevelDigestFixture& F) { F.First->Location.X = 0.f; }},
		{"rotation", [](LevelDigestFixture& F) { F.First->Rotation.Roll = 1; }, [](LevelDigestFixture& F) { F.First->Rotation.Roll = 0; }},
		{"velocity", [](LevelDigestFixture& F) { F.Second->Velocity.Y = 1e-6f; }, [](LevelDigestFixture& F) { F.Second->Velocity.Y = 0.f; }},
		{"order", [](LevelDigestFixture& F) { std::swap(F.Level->Actors[1], F.Level->Actors[2]); },
			[](LevelDigestFixture& F) { std::swap(F.Level->Actors[1], F.Level->Actors[2]); }},
	};
	for (const FDigestChange& Change : Changes)
	{
		Change.Apply(*this);
		EXPECT_NE(DigestLevelState(Level), Start) << Change.What;
		Change.Undo(*this);
		EXPECT_EQ(DigestLevelState(Level), Start) << Change.What;
	}
}

// A saved game's load drops empty slots and puts the dynamic actors that
// draw after those that draw nothing; the digest takes the list so, and
// in that order a move within a group still counts.
TEST_F(LevelDigestFixture, TakesTheListInTheOrderALoadGivesIt)
{
	AActor* Third = Spawn(Level, Walker, "WalkerC");
	ASSERT_TRUE(Third && Level->Actors.Num == 4 && Level->Actors[3] == Third);
	const QWORD Start = DigestLevelState(Level);
	Level->Actors.AddItem(nullptr);
	EXPECT_EQ(DigestLevelState(Level), Start) << "an empty slot";
	Level->Actors.Remove(Level->Actors.Num - 1);
	std::swap(Level->Actors[2], Level->Actors[3]);
	EXPECT_NE(DigestLevelState(Level), Start) << "two undrawn actors swapped";
	std::swap(Level->Actors[2], Level->Actors[3]);

	Second->DrawType = 2;
	const QWORD Drawn = DigestLevelState(Level);
	EXPECT_NE(Drawn, Start);
	std::swap(Level->Actors[2], Level->Actors[3]);
	EXPECT_EQ(DigestLevelState(Level), Drawn) << "a drawn actor before an undrawn one";
}

TEST_F(LevelDigestFixture, LevelsOfTheSameActorsAgreeAndAnotherClassOrNameDiffers)
{
	const QWORD Start = DigestLevelState(Level);
	EXPECT_EQ(DigestLevelState(MakeLevel("DigestSame", Walker, "WalkerB")), Start);
	EXPECT_NE(DigestLevelState(MakeLevel("DigestOtherClass", Runner, "WalkerB")), Start);
	EXPECT_NE(DigestLevelState(MakeLevel("DigestOtherName", Walker, "WalkerC")), Start);
	EXPECT_EQ(DigestLevelState(nullptr), 0u);
}
