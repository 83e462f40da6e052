// The engine's numbered natives: each number once in the list, each built
// native in its slot under its number, the others left with the default
// entry until they are built.
#include "core/script/Script.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
	struct EngineNativeNumbers : public testing::Test
	{
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
		}
		void TearDown() override { StopPackageSystem(); }
	};

	FNative RoutineNamed(const TCHAR* Name)
	{
		FNativeRow* Row = FindEngineNative(Name);
		return Row ? Row->Routine : nullptr;
	}
}

TEST_F(EngineNativeNumbers, EachNumberOnceEachBuiltNativeInItsSlot)
{
	std::set<INT> Seen;
	std::string Unbound;
	for (const FEngineNativeNumber& Row : ::EngineNativeNumbers)
	{
		SCOPED_TRACE(Row.Name);
		EXPECT_TRUE(Seen.insert(Row.Number).second) << Row.Number << " is listed twice";
		ASSERT_TRUE(Row.Number >= 0 && Row.Number < NATIVE_TABLE_SIZE);
		if (FNative Routine = RoutineNamed(Row.Name))
		{
			EXPECT_EQ(EngineNativeRoutine(Row.Number), Routine) << "slot " << Row.Number;
		}
		else
		{
			// Nothing else registers the engine's numbers.
			EXPECT_EQ(NativeTable[Row.Number], &UObject::execUnknownCode) << "slot " << Row.Number;
			Unbound += (Unbound.empty() ? "" : " ") + std::to_string(Row.Number);
		}
	}
	EXPECT_EQ((INT)Seen.size(), EngineNativeNumberCount);

	// The list of the numbers still waiting for their natives agrees.
	TArray<INT> Waiting;
	const INT Count = ListUnboundEngineNativeNumbers(Waiting);
	EXPECT_EQ(Count, Waiting.Num);
	std::string Listed;
	for (INT i = 0; i < Waiting.Num; i++)
		Listed += (Listed.empty() ? "" : " ") + std::to_string(Waiting[i]);
	EXPECT_EQ(Listed, Unbound);
	RecordProperty("UnboundEngineNativeNumbers", Unbound);
	printf("Engine native numbers not bound yet (%d): %s\n", Count, Unbound.c_str());
}

TEST_F(EngineNativeNumbers, BuiltNativesAreReachedByTheirNumbers)
{
	// Natives of several classes share the number range: 308 is the zone
	// info's among the actor's, and the controllers' sit between actor
	// natives from 500 on.
	const struct
	{
		INT Number;
		const TCHAR* Name;
	} Built[] = {
		{508, "intAControllerexecFinishRotation"},
		{510, "intAAIControllerexecWaitToSeeEnemy"},
		{512, "intAActorexecMakeNoise"},
		{514, "intAControllerexecLineOfSightTo"},
		{527, "intAControllerexecWaitForLanding"},
		{529, "intAControllerexecAddController"},
		{530, "intAControllerexecRemoveController"},
		{531, "intAControllerexecPickTarget"},
		{532, "intAActorexecPlayerCanSeeMe"},
		{533, "intAControllerexecCanSee"},
		{534, "intAControllerexecPickAnyTarget"},
		{3969, "intAActorexecMoveSmooth"},
		{3970, "intAActorexecSetPhysics"},
		{3971, "intAActorexecAutonomousPhysics"},
	};
	for (const auto& B : Built)
	{
		SCOPED_TRACE(B.Name);
		FNative Routine = RoutineNamed(B.Name);
		ASSERT_NE(Routine, nullptr);
		EXPECT_EQ(EngineNativeRoutine(B.Number), Routine);
	}
	const struct
	{
		INT Number;
		const TCHAR* Name;
	} Named[] = {
		{279, "intAActorexecDestroy"},
		{308, "intAZoneInfoexecZoneActors"},
		{3970, "intAActorexecSetPhysics"},
	};
	for (const auto& N : Named)
	{
		bool Found = false;
		for (const FEngineNativeNumber& Row : ::EngineNativeNumbers)
			if (Row.Number == N.Number)
			{
				Found = true;
				EXPECT_STREQ(Row.Name, N.Name);
			}
		EXPECT_TRUE(Found) << N.Number;
	}

	// A native without a number is reached by name only: the controller's
	// latent-wait query has a routine but none of the engine's slots.
	FNative ByName = RoutineNamed("intAControllerexecInLatentExecution");
	ASSERT_NE(ByName, nullptr);
	for (const FEngineNativeNumber& Row : ::EngineNativeNumbers)
		EXPECT_NE(EngineNativeRoutine(Row.Number), ByName) << "slot " << Row.Number;
}
