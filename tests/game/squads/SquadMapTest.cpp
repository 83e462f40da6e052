// A map whose squads no script would make: a unit listed as its own
// sub-unit and in a cycle of sub-units, with 40 members and a starting
// member count of 200, loads, and every walk over it answers from the six
// member and three sub-unit slots it has, meeting each unit once.
#include "core/object/ObjectLoading.h"
#include "engine/level/Level.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/SquadMaps.h"

#include <gtest/gtest.h>

TEST(SquadMap, AUnitThatIsItsOwnSubUnitLoadsAndAnswersFromItsSlots)
{
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexBase", 0), nullptr);
	UObject::EndLoad();
	const std::string Bytes = WriteSquadMap("Squads.jexmap");
	StopPackageSystem();

	ASSERT_NE(StartWithGamePackages(), nullptr);
	PackageFiles().SetFile("Squads.jexmap", Bytes);
	auto* Level = (ULevel*)UObject::LoadObjectByName(ULevel::GetClassObject(), nullptr, "MyLevel", "Squads.jexmap", 0, nullptr);
	ASSERT_NE(Level, nullptr);
	AUnit* Loop = nullptr;
	AUnitController* Controller = nullptr;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (AActor* A = Level->Actors[i])
		{
			if (!strcmp(A->GetName(), "LoopUnit"))
				Loop = Cast<AUnit>(A);
			if (!strcmp(A->GetName(), "LoopController"))
				Controller = Cast<AUnitController>(A);
		}
	ASSERT_NE(Loop, nullptr);
	ASSERT_NE(Controller, nullptr);
	EXPECT_EQ(Loop->MemberCount, 40);
	ASSERT_EQ(Loop->SubUnits[0], Loop);
	// The living soldier alone, once: the unit below itself and the cycle
	// back to it add nothing.
	EXPECT_EQ(Loop->CalculateUnitCentroid(), 1);
	EXPECT_NEAR(Loop->Centroid.X, 200.f, 0.5f);
	EXPECT_EQ(Loop->CountLivingMembers(true), 1);
	EXPECT_EQ(Loop->CountHealthyMembers(), 1);
	// 100 % over 200.
	EXPECT_EQ(Loop->GetHealthLevel(), 0);
	// Two soldiers (the dead one far off) and four empty slots.
	EXPECT_FALSE(Controller->AllMembersArrived());
	Loop->ThreatRadius = 1000.f;
	EXPECT_TRUE(Controller->AllMembersArrived());
	ExerciseSquads(Level);
	StopPackageSystem();
}
