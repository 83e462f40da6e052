// The game base package's native lookups: their place in the native-name
// registry after the engine package's, the exact keys each finds, and the
// package's names registered once per name table.
#include "core/containers/Name.h"
#include "core/object/CoreClasses.h"
#include "engine/game_engine/EngineClasses.h"
#include "game/ai/AIPackage.h"
#include "game/glue/GamePackages.h"
#include "game/glue/JexBaseNatives.h"
#include "game/icons/OrderIcons.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "game/pawns/JexPawn.h"
#include "game/vehicles/JexVehicle.h"
#include "launch/NativeClasses.h"
#include "net/service/JexBaseNames.h"
#include "tests/game/RegistrationFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	struct JexBaseNatives : public FRegistrationTest
	{};

	// The package's lookups in the order the registry must hold them.
	const FNativeLookup ExpectedOrder[] = {&FindNativeForACornerPoint, &FindNativeForAjexAIController, &FindNativeForAjexGrenade,
		&FindNativeForAjexHUD, &FindNativeForAjexPawn, &FindNativeForAjexPawnList, &FindNativeForAjexPlayerController,
		&FindNativeForAjexWeapon, &FindNativeForAjexWeaponPickup, &FindNativeForAHUDClockIcon, &FindNativeForAInWorldIcon,
		&FindNativeForAInWorldOrderIcon, &FindNativeForAInWorldOrderIconB, &FindNativeForAInWorldOrderIconBase,
		&FindNativeForAInWorldUnitIcon, &FindNativeForATankCornerPoint, &FindNativeForATurretWeapon, &FindNativeForAUnit,
		&FindNativeForAUnitController, &FindNativeForUGameServiceRef, &FindNativeForUOracleCamera,
		&FindNativeForUSeeAndSuppressCache, &FindNativeForUVoiceType};
}

TEST_F(JexBaseNatives, TheLookupsFollowTheEnginesInTheirOrder)
{
	static_assert(sizeof(ExpectedOrder) / sizeof(ExpectedOrder[0]) == JexBaseLookupCount);
	for (EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		BuildConfig = Build;
		RegisterNativeClasses();
		FNativeLookup* Slots = NativeRegistry();
		// The engine package's last finder.
		INT Engine = -1;
		for (INT i = 0; i < NATIVE_REGISTRY_SLOTS; i++)
			if (Slots[i] == &FindEngineNative)
				Engine = i;
		ASSERT_GE(Engine, 0);
		// Right after the engine package's three (the engine's own, the
		// game's classes of it and the front end's saved-game natives),
		// without gaps and without padding to a fixed slot; the AI
		// package's follow, in the offline build after the vehicles' one.
		EXPECT_EQ(Slots[Engine + 1], &FindGameEngineNative);
		EXPECT_NE(Slots[Engine + 2], nullptr);
		for (INT i = 0; i < JexBaseLookupCount; i++)
			EXPECT_EQ(Slots[Engine + 3 + i], ExpectedOrder[i]) << i;
		const INT Vehicles = Build == BUILD_Offline ? 1 : 0;
		if (Vehicles)
		{
			EXPECT_EQ(Slots[Engine + 3 + JexBaseLookupCount], &FindNativeForAjexSVehicle);
		}
		EXPECT_EQ(Slots[Engine + 3 + JexBaseLookupCount + Vehicles], AIPackageNativeLookups[0]);
	}
}

TEST_F(JexBaseNatives, EachKeyIsFoundByItsOwnClassesLookupOnly)
{
	RegisterNativeClasses();
	UObject::InitObjectSystem();
	const struct
	{
		const TCHAR* Key;
		FNativeLookup Owner;
		FNative Routine;
	} Found[] = {
		{"intAjexPawnexecGetNextEnemy", &FindNativeForAjexPawn, &AjexPawn::execGetNextEnemy},
		{"intAjexPawnexecRestoreViews", &FindNativeForAjexPawn, &AjexPawn::execRestoreViews},
		{"intAjexPawnListexecGetJexPawn", &FindNativeForAjexPawnList, nullptr},
		{"intAUnitexecCalculateUnitCentroid", &FindNativeForAUnit, &AUnit::execCalculateUnitCentroid},
		{"intAUnitControllerexecExecuteMove", &FindNativeForAUnitController, &AUnitController::execExecuteMove},
		{"intUGameServiceRefexecOnlineStart", &FindNativeForUGameServiceRef, nullptr},
		{"intAInWorldIconexecDrawJEXHud", &FindNativeForAInWorldIcon, &AInWorldIcon::execDrawJEXHud},
		{"intAInWorldOrderIconBaseexecUpdate", &FindNativeForAInWorldOrderIconBase, &AInWorldOrderIconBase::execUpdate},
	};
	for (const auto& F : Found)
	{
		SCOPED_TRACE(F.Key);
		for (INT i = 0; i < JexBaseLookupCount; i++)
		{
			FNativeRow* Row = JexBaseNativeLookups[i](F.Key);
			if (JexBaseNativeLookups[i] != F.Owner)
			{
				EXPECT_EQ(Row, nullptr) << i;
				continue;
			}
			ASSERT_NE(Row, nullptr);
			EXPECT_STREQ(Row->Name, F.Key);
			if (F.Routine)
			{
				EXPECT_EQ(Row->Routine, F.Routine);
			}
		}
		EXPECT_EQ(UObject::FindNativeFunction(F.Key, 0), F.Owner(F.Key));
	}
	// Case counts, a key of no native binds nothing, and neither says a word.
	testing::internal::CaptureStdout();
	for (const TCHAR* Key : {"intajexpawnexecgetnextenemy", "intAjexPawnexecGetNextEnemyX", "intAjexPawnexecgetNextEnemy", "intAInWorldIconexecDrawHud", ""})
	{
		EXPECT_EQ(UObject::FindNativeFunction(Key, 1), nullptr) << Key;
		for (INT i = 0; i < JexBaseLookupCount; i++)
			EXPECT_EQ(JexBaseNativeLookups[i](Key), nullptr) << Key << " " << i;
	}
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(JexBaseNatives, NamesAreRegisteredOncePerNameTable)
{
	ASSERT_EQ(JexBaseNameCount, 94);
	EXPECT_STREQ(JexBaseNameTexts[0], "AnyLivingMembers");
	EXPECT_STREQ(JexBaseNameTexts[JexBaseNameCount - 1], "jexStopDriving");
	for (INT i = 1; i < JexBaseNameCount; i++)
		EXPECT_LT(std::string(JexBaseNameTexts[i - 1]), std::string(JexBaseNameTexts[i])) << "in ASCII order";

	// None of the 94 exists yet but those the built-in table holds.
	INT Missing = 0;
	for (INT i = 0; i < JexBaseNameCount; i++)
		Missing += FName(JexBaseNameTexts[i], FNAME_Find).IsNone() ? 1 : 0;
	const INT Before = FName::GetMaxNames();
	RegisterJexBaseNames();
	EXPECT_EQ(FName::GetMaxNames() - Before, Missing);
	std::vector<FName> First;
	for (INT i = 0; i < JexBaseNameCount; i++)
	{
		const FName Name(JexBaseNameTexts[i], FNAME_Find);
		ASSERT_FALSE(Name.IsNone()) << JexBaseNameTexts[i];
		EXPECT_TRUE(Name.HasAnyFlags(NOF_Native)) << JexBaseNameTexts[i];
		First.push_back(Name);
	}
	EXPECT_EQ(JEXBASE_AnyLivingMembers, First[0]);
	EXPECT_EQ(JEXBASE_FindPointOfInterest, FName("FindPointOfInterest", FNAME_Find));
	EXPECT_EQ(JEXBASE_jexStopDriving, First[JexBaseNameCount - 1]);

	// A second call adds nothing and leaves the globals as they were.
	RegisterJexBaseNames();
	EXPECT_EQ(FName::GetMaxNames() - Before, Missing);
	EXPECT_EQ(JEXBASE_CalculateWalkingWalkBob, FName("CalculateWalkingWalkBob", FNAME_Find));

	// A new name table (the next boot) gets them again.
	FName::StaticInit();
	EXPECT_TRUE(FName("CalculateWalkingWalkBob", FNAME_Find).IsNone());
	RegisterJexBaseNames();
	EXPECT_EQ(JEXBASE_CalculateWalkingWalkBob, FName("CalculateWalkingWalkBob", FNAME_Find));
	EXPECT_FALSE(JEXBASE_CalculateWalkingWalkBob.IsNone());
}
