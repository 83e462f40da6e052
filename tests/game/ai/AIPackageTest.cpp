// The AI package's frame: its lookups in the native-name registry after the
// game base package's, the rows of its tables (a key per row, in table
// order, found by its own class's lookup only), the registration of its
// natives, the 47 event names interned once per name table, and the one
// way its native code raises a script event.
#include "core/containers/Name.h"
#include "core/object/CoreClasses.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankGunController.h"
#include "game/vehicles/TankTopGuns.h"
#include "game/vehicles/UnitControllerAITank.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/glue/GamePackages.h"
#include "game/hud/HudPackage.h"
#include "game/rules/GameplayPackage.h"
#include "game/scripts/ScriptedPackage.h"
#include "game/glue/JexBaseNatives.h"
#include "game/glue/JexInventoryNatives.h"
#include "game/pawns/WargamePawn.h"
#include "game/vehicles/Tank.h"
#include "launch/NativeClasses.h"
#include "tests/game/RegistrationFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
	// These tests pin down how the AI package's native routines are tied to script, using a
	// hand-written table of keys, owning lookups and routines as the reference. Each test starts
	// with an empty name table and registers the native classes itself. Those that need class
	// objects or a script struct then start the object system too. The table is checked against
	// the per-class lookups, the global registry search and the registration list. The last test
	// runs one native by hand to show that its first call fills the event names, and that a new
	// name table makes them be filled again.
	struct AIPackage : public FRegistrationTest
	{};

	// The 39 rows, each with its class's lookup and its routine.
	const struct
	{
		// "int" + class + "exec" + function, in exact case, as in "intAMindexecNativeTick".
		const TCHAR* Key;
		// Rows of one owner must stand together, with the owners in the order of
		// AIPackageNativeLookups, because the walk over the table moves forward only.
		FNativeLookup Owner;
		FNative Routine;
	} AIPackageRows[] = {
		{"intAFiringControllerBaseexecFriendlyInTheWayFromLocation", &FindNativeForAFiringControllerBase, &AFiringControllerBase::execFriendlyInTheWayFromLocation},
		{"intAFiringControllerBaseexecDoDeadLock", &FindNativeForAFiringControllerBase, &AFiringControllerBase::execDoDeadLock},
		{"intAFiringControllerBaseexecAdjustAimNew", &FindNativeForAFiringControllerBase, &AFiringControllerBase::execAdjustAimNew},
		{"intAFiringControllerBaseexecNativeTick", &FindNativeForAFiringControllerBase, &AFiringControllerBase::execNativeTick},
		{"intAFiringControllerInfantryexecGetCurrentPosture", &FindNativeForAFiringControllerInfantry, &AFiringControllerInfantry::execGetCurrentPosture},
		{"intAFiringControllerInfantryexecCanFireWeapon", &FindNativeForAFiringControllerInfantry, &AFiringControllerInfantry::execCanFireWeapon},
		{"intAFiringControllerMGexecStopWaiting", &FindNativeForAFiringControllerMG, &AFiringControllerMG::execStopWaiting},
		{"intAGrenadeFiringControllerexecCalculateLobVector", &FindNativeForAGrenadeFiringController, &AGrenadeFiringController::execCalculateLobVector},
		{"intAMindexecStopAssault", &FindNativeForAMind, &AMind::execStopAssault},
		{"intAMindexecNativeTick", &FindNativeForAMind, &AMind::execNativeTick},
		{"intAMindexecNativeGlobalTimer", &FindNativeForAMind, &AMind::execNativeGlobalTimer},
		{"intAMindexecGetTargetExposure", &FindNativeForAMind, &AMind::execGetTargetExposure},
		{"intAMindexecDecideDestBetterCover", &FindNativeForAMind, &AMind::execDecideDestBetterCover},
		{"intAMindexecDecideDestAnywhere", &FindNativeForAMind, &AMind::execDecideDestAnywhere},
		{"intAMindexecInitTargetInfo", &FindNativeForAMind, &AMind::execInitTargetInfo},
		{"intAMindexecUpdateFatigue", &FindNativeForAMind, &AMind::execUpdateFatigue},
		{"intAMindexecBuildGrenadeExcludeList", &FindNativeForAMind, &AMind::execBuildGrenadeExcludeList},
		{"intAMindexecFindFarthestDestinationFromVector", &FindNativeForAMind, &AMind::execFindFarthestDestinationFromVector},
		{"intAMindexecCanSeeOrSuppressFromPoint", &FindNativeForAMind, &AMind::execCanSeeOrSuppressFromPoint},
		{"intAMindexecCanSeeOrSuppress", &FindNativeForAMind, &AMind::execCanSeeOrSuppress},
		{"intAMindexecSetContactedTarget", &FindNativeForAMind, &AMind::execSetContactedTarget},
		{"intAMindexecCoverNoLongerValid", &FindNativeForAMind, &AMind::execCoverNoLongerValid},
		{"intAMindexecFindTargetInQueue", &FindNativeForAMind, &AMind::execFindTargetInQueue},
		{"intAMindexecPrioritizeTargets", &FindNativeForAMind, &AMind::execPrioritizeTargets},
		{"intAMindexecFindBestDestination", &FindNativeForAMind, &AMind::execFindBestDestination},
		{"intANavigationControllerexecManeuverToActorWithCover", &FindNativeForANavigationController, &ANavigationController::execManeuverToActorWithCover},
		{"intANavigationControllerexecManeuverToActor", &FindNativeForANavigationController, &ANavigationController::execManeuverToActor},
		{"intAPathExclusionTrackerexecClearList", &FindNativeForAPathExclusionTracker, &APathExclusionTracker::execClearList},
		{"intAPathExclusionTrackerexecGetList", &FindNativeForAPathExclusionTracker, &APathExclusionTracker::execGetList},
		{"intAPathExclusionTrackerexecAddToList", &FindNativeForAPathExclusionTracker, &APathExclusionTracker::execAddToList},
		{"intAStaticMindexecNativeTickSM", &FindNativeForAStaticMind, &AStaticMind::execNativeTickSM},
		{"intAUnitControllerAIexecStopAssault", &FindNativeForAUnitControllerAI, &AUnitControllerAI::execStopAssault},
		{"intAUnitControllerAIexecTickSuppression", &FindNativeForAUnitControllerAI, &AUnitControllerAI::execTickSuppression},
		{"intAUnitControllerAIexecTickNative2", &FindNativeForAUnitControllerAI, &AUnitControllerAI::execTickNative2},
		{"intAUnitControllerAIexecTimer", &FindNativeForAUnitControllerAI, &AUnitControllerAI::execTimer},
		{"intAUnitControllerAIexecFormationDirection", &FindNativeForAUnitControllerAI, &AUnitControllerAI::execFormationDirection},
		{"intAUnitControllerAIexecExpandFormationNavPointCache", &FindNativeForAUnitControllerAI, &AUnitControllerAI::execExpandFormationNavPointCache},
		{"intAUnitControllerAIexecBuildFormationNavPointCache", &FindNativeForAUnitControllerAI, &AUnitControllerAI::execBuildFormationNavPointCache},
		{"intAUnitControllerAIInfantryexecStopAssault", &FindNativeForAUnitControllerAIInfantry, &AUnitControllerAIInfantry::execStopAssault},
	};
	// A native added to the package without a row here stops the build, so loops bounded by
	// AIPackageNativeCount stay inside this table.
	static_assert(sizeof(AIPackageRows) / sizeof(AIPackageRows[0]) == AIPackageNativeCount);
}

TEST_F(AIPackage, TheLookupsFollowTheGameBasePackagesInBothBuilds)
{
	// Written out by hand instead of read from AIPackageNativeLookups, so a wrong order there
	// cannot confirm itself. The loop below runs to AIPackageLookupCount, so a new lookup needs
	// its entry here at the same place.
	const FNativeLookup Expected[] = {&FindNativeForAFiringControllerBase, &FindNativeForAFiringControllerInfantry, &FindNativeForAFiringControllerMG,
		&FindNativeForAGrenadeFiringController, &FindNativeForAMind, &FindNativeForANavigationController, &FindNativeForAPathExclusionTracker,
		&FindNativeForAStaticMind, &FindNativeForAUnitControllerAI, &FindNativeForAUnitControllerAIInfantry};
	for (EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		// RegisterNativeClasses takes no argument, so the build has to be set before it is called.
		// The fixture's TearDown puts the online build back.
		BuildConfig = Build;
		RegisterNativeClasses();
		FNativeLookup* Slots = NativeRegistry();
		INT Last = -1;
		// The scan does not stop at a match, so Last ends on the highest slot holding the game
		// base's final lookup. All later positions are counted from it.
		for (INT i = 0; i < NATIVE_REGISTRY_SLOTS; i++)
			if (Slots[i] == JexBaseNativeLookups[JexBaseLookupCount - 1])
				Last = i;
		ASSERT_GE(Last, 0);
		// The offline build's vehicles add their lookup to the game base's.
		if (Build == BUILD_Offline)
			Last++;
		for (INT i = 0; i < AIPackageLookupCount; i++)
			EXPECT_EQ(Slots[Last + 1 + i], Expected[i]) << i;
		// (Offline) the tank controllers', the tank unit controller's and
		// the tank gun controllers' and the anti-tank crews' follow; the scripted package's lookup comes next, then the
		// inventory package's (offline: with the tanks' top guns' and the anti-tank guns'), the soldiers' (the squad HUD's), then
		// (offline) the tanks' ("jexVehicles"), then the gameplay package's
		// and the HUD package's.
		INT Next = Last + 1 + AIPackageLookupCount;
		// With ten AI lookups and Last found at slot k, the online build has the scripted
		// package's lookup at k + 11. Offline, Last has moved to k + 1, the AI's lookups fill k +
		// 2 to k + 11, these four take k + 12 to k + 15, and the scripted one lands at k + 16.
		if (Build == BUILD_Offline)
		{
			EXPECT_EQ(Slots[Next++], &FindNativeForATankController);
			EXPECT_EQ(Slots[Next++], &FindNativeForAUnitControllerAITank);
			EXPECT_EQ(Slots[Next++], &FindNativeForATankGunController);
			EXPECT_EQ(Slots[Next++], &FindNativeForAntiTankFiring);
		}
		EXPECT_EQ(Slots[Next++], &FindJexScriptedNative);
		// Only the first inventory lookup is compared; the rest are stepped over by their count.
		EXPECT_EQ(Slots[Next], JexInventoryNativeLookups[0]);
		Next += JexInventoryLookupCount;
		if (Build == BUILD_Offline)
		{
			EXPECT_EQ(Slots[Next++], &FindNativeForTankTopGuns);
			EXPECT_EQ(Slots[Next++], &FindNativeForAntiTankGuns);
		}
		EXPECT_EQ(Slots[Next++], &FindWargamePawnNative);
		if (Build == BUILD_Offline)
		{
			EXPECT_EQ(Slots[Next++], &FindNativeForATank);
		}
		EXPECT_EQ(Slots[Next], &FindJexGameplayNative);
		EXPECT_EQ(Slots[Next + 1], &FindJexHUDNative);
		// An empty slot after the HUD's lookup shows that nothing else was registered behind it,
		// so a package added at the end has to be added to this test too.
		EXPECT_EQ(Slots[Next + 2], nullptr);
	}
}

TEST_F(AIPackage, EachRowIsFoundByItsKeyExactlyAndByItsOwnLookupOnly)
{
	RegisterNativeClasses();
	UObject::InitObjectSystem();
	// The tables in order: walking each class's rows gives the keys above.
	INT Next = 0;
	// Next is not reset between lookups: the first takes rows 0 to 3, the second rows 4 and 5, and
	// so on. A row out of order matches no remaining lookup, so Next stays below the full count
	// and the check after the loop fails.
	for (INT l = 0; l < AIPackageLookupCount; l++)
		for (; Next < AIPackageNativeCount && AIPackageRows[Next].Owner == AIPackageNativeLookups[l]; Next++)
		{
			SCOPED_TRACE(AIPackageRows[Next].Key);
			for (INT i = 0; i < AIPackageLookupCount; i++)
			{
				FNativeRow* Row = AIPackageNativeLookups[i](AIPackageRows[Next].Key);
				// Class names can be prefixes of one another, as AUnitControllerAI is of
				// AUnitControllerAIInfantry, and both have a StopAssault. Every other lookup must
				// therefore turn the key down.
				if (AIPackageNativeLookups[i] != AIPackageRows[Next].Owner)
				{
					EXPECT_EQ(Row, nullptr) << i;
					continue;
				}
				ASSERT_NE(Row, nullptr);
				EXPECT_STREQ(Row->Name, AIPackageRows[Next].Key);
				EXPECT_EQ(Row->Routine, AIPackageRows[Next].Routine);
			}
			// The search through the whole registry must give the very same row, by address, as
			// the owner's lookup.
			EXPECT_EQ(UObject::FindNativeFunction(AIPackageRows[Next].Key, 0), AIPackageRows[Next].Owner(AIPackageRows[Next].Key));
		}
	EXPECT_EQ(Next, AIPackageNativeCount) << "the rows follow the lookups' order";
	// Case counts; a key of another class or of no native binds nothing.
	testing::internal::CaptureStdout();
	// Near misses of real keys: wrong case, one letter too many, the SM ending missing or on the
	// wrong class, the 2 of TickNative2 missing, and a Timer that belongs to AUnitControllerAI.
	for (const TCHAR* Key : {"intamindexecnativetick", "intAMindexecNativeTickX", "intAStaticMindexecNativeTick", "intAMindexecNativeTickSM",
			 "intAUnitControllerAIexecTickNative", "intAUnitControllerAIInfantryexecTimer", ""})
	{
		EXPECT_EQ(UObject::FindNativeFunction(Key, 1), nullptr) << Key;
		for (INT i = 0; i < AIPackageLookupCount; i++)
			EXPECT_EQ(AIPackageNativeLookups[i](Key), nullptr) << Key << " " << i;
	}
	// A failed search must also print nothing.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(AIPackage, TheNativesAreRegisteredInOrderOfClassThenFunction)
{
	RegisterNativeClasses();
	const FAINativeRegistration* R = AIPackageNativeRegistrations();
	for (INT i = 0; i < AIPackageNativeCount; i++)
	{
		SCOPED_TRACE(std::string(R[i].Class) + "." + R[i].Function);
		ASSERT_NE(R[i].Routine, nullptr);
		// No object system is started in this test, and registering the classes alone must leave
		// this at 0.
		EXPECT_EQ(R[i].Registered, 0);
		const std::string Key = std::string("int") + R[i].Class + "exec" + R[i].Function;
		bool Found = false;
		// The whole table is searched because the two orders differ: AdjustAimNew is the third row
		// above but the first registration.
		for (const auto& Row : AIPackageRows)
			Found = Found || (Key == Row.Key && Row.Routine == R[i].Routine);
		EXPECT_TRUE(Found);
		if (i > 0)
		{
			const INT ByClass = strcmp(R[i - 1].Class, R[i].Class);
			// Both comparisons are strict, so a pair of class and function entered twice fails as
			// well as one out of order.
			EXPECT_TRUE(ByClass < 0 || (ByClass == 0 && strcmp(R[i - 1].Function, R[i].Function) < 0));
		}
	}
	EXPECT_STREQ(R[0].Function, "AdjustAimNew");
	EXPECT_STREQ(R[AIPackageNativeCount - 1].Class, "AUnitControllerAIInfantry");
}

TEST_F(AIPackage, TheFirstNativeInternsTheEventNamesOncePerNameTable)
{
	ASSERT_EQ(AIEventNameCount, 47);
	EXPECT_STREQ(AIEventNameTexts[0], "AdjustTargetPriority");
	EXPECT_STREQ(AIEventNameTexts[AIEventNameCount - 1], "VantagePointStolen");
	// Strictly ascending, so no text can appear twice.
	for (INT i = 1; i < AIEventNameCount; i++)
		EXPECT_LT(strcmp(AIEventNameTexts[i - 1], AIEventNameTexts[i]), 0) << AIEventNameTexts[i];

	// A native of the package, called as the script machine calls it: a
	// frame over the end of its parameters.
	RegisterNativeClasses();
	UObject::InitObjectSystem();
	UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "NativeHolder");
	LinkStruct(Holder);
	FScriptAssembler Code;
	// The smallest call without arguments: the end of the parameters, then an empty statement for
	// the code pointer to stand on afterwards.
	Code.EndParms().Token(Tok::Nothing);
	Code.InstallInto(Holder);
	FFrame Frame(nullptr, Holder, Holder->Script, nullptr);
	alignas(16) BYTE Result[16] = {};
	// Called without an object, so this native must get through its parameters and the interning
	// without touching one.
	EXPECT_EQ(AMind::execStopAssault(nullptr, Frame, Result), (DWORD)NR_NoValue);
	EXPECT_EQ(Frame.Code, Holder->Script + 1) << "its parameters' end read";
	for (INT i = 0; i < AIEventNameCount; i++)
	{
		// FNAME_Find does not add a missing name; adding it here would hide a name the native
		// failed to intern.
		const FName Name(AIEventNameTexts[i], FNAME_Find);
		ASSERT_FALSE(Name.IsNone()) << AIEventNameTexts[i];
		EXPECT_TRUE(Name.HasAnyFlags(NOF_Native)) << AIEventNameTexts[i];
	}
	// The first, one inner and the last variable are compared with their names, to show that each
	// variable got its own text.
	EXPECT_EQ(AIEVENT_AdjustTargetPriority, FName("AdjustTargetPriority", FNAME_Find));
	EXPECT_EQ(AIEVENT_CoverFound, FName("CoverFound", FNAME_Find));
	EXPECT_EQ(AIEVENT_VantagePointStolen, FName("VantagePointStolen", FNAME_Find));
	// Interned: a second call interns nothing.
	const INT Names = FName::GetMaxNames();
	// The return value is the number of names interned; the table's size is compared as well, so
	// the count is not taken on its word.
	EXPECT_EQ(InternAIEventNames(), 0);
	EXPECT_EQ(FName::GetMaxNames(), Names);
	// A new name table (the next boot) gets all 47 again.
	UObject::ExitObjectSystem();
	FName::StaticInit();
	EXPECT_TRUE(FName("ManeuverComplete", FNAME_Find).IsNone());
	// Having interned once in this process is not enough: the check has to follow the current name
	// table, or the variables would keep values from the old one.
	EXPECT_EQ(InternAIEventNames(), 47);
	EXPECT_EQ(AIEVENT_ManeuverComplete, FName("ManeuverComplete", FNAME_Find));
	// Needed beside the comparison above, which would also hold if both names were None.
	EXPECT_FALSE(AIEVENT_ManeuverComplete.IsNone());
}
