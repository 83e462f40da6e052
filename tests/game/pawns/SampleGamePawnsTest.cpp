// The game's classes as the sample mission's level holds them: the disc's
// game script packages (the game base's and the soldiers') link at the
// native offsets with every native function bound and give the soldiers
// their defaults, the level's pawn list lists the map's five soldiers by
// side, each an AI controller possesses (the game's for the Germans), each
// with its own number in the sight cache's keys, and pawns spawned into the
// running level join and leave the lists through their script.
#include "core/object/ObjectLoading.h"
#include "devkit/game/SampleGameActors.h"
#include "devkit/level/SampleSoldier.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/glue/GamePackages.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/WargamePawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "game/hud/HudWedges.h"
#include "game/hud/JexHUD.h"
#include "game/rules/JexPlayerController.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"
#include "game/props/OracleCamera.h"
#include "game/props/VoiceType.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/JexAIController.h"
#include "game/vehicles/JexVehicle.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/TurretWeapon.h"
#include "game/weapons/WeaponPickups.h"
#include "game/rules/JexPlayerController.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/support/ScriptPartChecks.h"

#include <algorithm>
#include <set>

namespace
{
	struct SampleGamePawns : public FGamePawnTest
	{};
}

TEST_F(SampleGamePawns, TheGameClassesLinkAtTheirNativeOffsetsWithTheirNativesBound)
{
	for (const FNativePackage* Package : GamePackages)
		for (INT c = 0; c < Package->ClassCount; c++)
		{
			UClass* Class = Package->Classes[c]();
			const FNativeMemberList* List = Class ? Class->NativeMembers : nullptr;
			const char* Outer = Class ? Class->GetOuter()->GetName() : "";
			if (!List || (strcmp(Outer, "jexBase") != 0 && strcmp(Outer, "jexCharacters") != 0 && strcmp(Outer, "jexEffects") != 0))
				continue;
			SCOPED_TRACE(Class->GetName());
			ASSERT_NE(Class->Loader, nullptr) << "loaded from the disc";
			ExpectLinkedAtNativeOffsets(Class);
			INT Natives = 0;
			for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
				if (UFunction* Function = Cast<UFunction>(F); Function && (Function->FunctionFlags & FF_Native))
				{
					Natives++;
					EXPECT_NE(Function->NativeEntry, nullptr) << Function->GetName();
				}
			// The pawn's eleven, the list's four, each corner point's one,
			// the unit's four and its controller's two, the tactical camera's
			// five, the voice type's two, the AI controller's four and the
			// sight cache's three, the game HUD's four, the clock icon's one,
			// the game weapon's three, the turret's two, the simulated
			// vehicle's three, the player controller's three, the in-world
			// icon's eight, the order icons' two and one each, the unit
			// icon's three, the grenade's two and the weapon pickup's two.
			const INT Expected = Class == AjexPawn::GetClassObject() ? 11
				: Class == AjexPawnList::GetClassObject()            ? 4
				: Class->IsChildOf(ACornerPoint::GetClassObject())   ? 1
				: Class == AUnit::GetClassObject()                   ? 4
				: Class == AUnitController::GetClassObject()         ? 2
				: Class == UOracleCamera::GetClassObject()           ? 5
				: Class == UVoiceType::GetClassObject()              ? 2
				: Class == AjexAIController::GetClassObject()        ? 4
				: Class == USeeAndSuppressCache::GetClassObject()    ? 3
				: Class == AjexHUD::GetClassObject()                 ? 4
				: Class == AHUDClockIcon::GetClassObject()           ? 1
				: Class == AjexWeapon::GetClassObject()              ? 5
				: Class == ATurretWeapon::GetClassObject()           ? 3
				: Class == AjexSVehicle::GetClassObject()            ? 3
				: Class == AjexPlayerController::GetClassObject()    ? 3
				: Class == AInWorldIcon::GetClassObject()            ? 8
				: Class == AInWorldOrderIconBase::GetClassObject()   ? 2
				: Class == AInWorldOrderIcon::GetClassObject()       ? 1
				: Class == AInWorldOrderIconB::GetClassObject()      ? 1
				: Class == AInWorldUnitIcon::GetClassObject()        ? 3
				: Class == AjexGrenade::GetClassObject()             ? 2
				: Class == AWargamePawn::GetClassObject()            ? 1
				: Class == AjexWeaponPickup::GetClassObject()        ? 2
																	 : 0;
			EXPECT_EQ(Natives, Expected);
		}
	for (UClass* Soldier : {AWargamePawn::GetClassObject(), AInfantry::GetClassObject(), AInfantryUSA::GetClassObject(),
			 AInfantryGermany::GetClassObject()})
		EXPECT_NE(Soldier->Loader, nullptr) << Soldier->GetName();
	const AjexPawn* Defaults = (const AjexPawn*)AjexPawn::GetClassObject()->GetDefaultObject();
	EXPECT_FLOAT_EQ(Defaults->CrouchEyeHeightDelta, 22.f);
	EXPECT_FLOAT_EQ(Defaults->CoverRadius, 150.f);
	EXPECT_EQ(Defaults->InterlacedTick & 0x0f, 2);
	EXPECT_TRUE(Defaults->LookFlags & AjexPawn::bLookAtControl);
}

TEST_F(SampleGamePawns, TheSoldiersDefaultsComeFromTheirScriptClasses)
{
	const auto* American = (const AInfantryUSA*)AInfantryUSA::GetClassObject()->GetDefaultObject();
	const auto* German = (const AInfantryGermany*)AInfantryGermany::GetClassObject()->GetDefaultObject();
	const char* const Poses[AInfantry::AimPoseCount] = {"AimD", "AimC", "AimU", "AimDL", "AimL", "AimUL", "AimDR", "AimR", "AimUR"};
	for (const AInfantry* Soldier : {(const AInfantry*)American, (const AInfantry*)German})
	{
		SCOPED_TRACE(Soldier->GetClass()->GetName());
		for (INT e = 0; e < AInfantry::AimPoseCount; e++)
			EXPECT_STREQ(Soldier->AimPoseAnims[e].ToText(), Poses[e]) << e;
		EXPECT_EQ(Soldier->TurnFatigueYaw, 9000);
		EXPECT_EQ(Soldier->TurnFatigueYawAlt, 12000);
		EXPECT_FLOAT_EQ(Soldier->TurnFatigue, 0.05f);
		EXPECT_FLOAT_EQ(Soldier->TurnFatigueInterval, 1.f);
		EXPECT_FLOAT_EQ(Soldier->RadarPulseScale, 1.5f);
		EXPECT_EQ(Soldier->Health, 100);
		EXPECT_STREQ(Soldier->HeadBone.ToText(), SampleSoldierHeadBone);
		EXPECT_FLOAT_EQ(Soldier->CaptionTime, -1.f);
		EXPECT_FLOAT_EQ(Soldier->MarkerTime, -1.f);
		// The engine pawn's dress and the game pawn's defaults come down.
		EXPECT_NE(Soldier->Mesh, nullptr);
		EXPECT_EQ(Soldier->MovementAnims[4], FName("WalkForward"));
		EXPECT_FLOAT_EQ(Soldier->CoverRadius, 150.f);
	}
	EXPECT_FLOAT_EQ(American->HealRate[0], 2.f);
	EXPECT_FLOAT_EQ(American->HealRate[1], 1.f);
	EXPECT_FLOAT_EQ(American->HealRate[2], 0.5f);
	EXPECT_EQ(American->PawnTeam, 1);
	EXPECT_EQ(German->PawnTeam, 2);
}

TEST_F(SampleGamePawns, TheMapsSoldiersAreListedBySideEachWithAnAIController)
{
	AjexPawnList* List = World.PawnList;
	EXPECT_STREQ(List->GetName(), "PawnList0");
	EXPECT_EQ(List->GermanClass, AInfantryGermany::GetClassObject());
	EXPECT_EQ(List->AmericanClass, AInfantryUSA::GetClassObject());
	const struct
	{
		const char* Name;
		UClass* Class;
		TArray<APawn*>* Side;
		INT Health;
		UClass* Controller;
	} Soldiers[] = {
		{"German0", AInfantryGermany::GetClassObject(), &List->GermanPawns, 100, AStaticMind::GetClassObject()},
		{"German1", AInfantryGermany::GetClassObject(), &List->GermanPawns, 100, AMind::GetClassObject()},
		{"German2", AInfantryGermany::GetClassObject(), &List->GermanPawns, 100, AMindMG42Gunner::GetClassObject()},
		{"Rifleman0", AInfantryUSA::GetClassObject(), &List->AmericanPawns, 100, AMind::GetClassObject()},
		{"Rifleman1", AInfantryUSA::GetClassObject(), &List->AmericanPawns, SampleWoundedHealth, AMind::GetClassObject()},
	};
	std::set<INT> Numbers;
	// With the mortar's crew of three in its pit (SampleMortarTest.cpp).
	EXPECT_EQ(List->AllPawns.Num, 8);
	EXPECT_EQ(List->GermanPawns.Num, 6);
	EXPECT_EQ(List->AmericanPawns.Num, 2);
	for (const auto& S : Soldiers)
	{
		SCOPED_TRACE(S.Name);
		auto* Soldier = Cast<AjexPawn>(World.Find(S.Name));
		ASSERT_NE(Soldier, nullptr);
		EXPECT_EQ(Soldier->GetClass(), S.Class);
		EXPECT_TRUE(Soldier->ActorFlags1 & AActor::bCustomInterlace) << "the game-pawn marker";
		EXPECT_TRUE(Soldier->IsInfantryPawn());
		EXPECT_EQ(Soldier->Health, S.Health);
		ASSERT_NE(Soldier->Controller, nullptr);
		EXPECT_EQ(Soldier->Controller->GetClass(), S.Controller);
		EXPECT_EQ(Soldier->Controller->Pawn, Soldier);
		EXPECT_TRUE(Numbers.insert(Soldier->CacheIndex).second) << "a cache index of its own";
		EXPECT_TRUE(S.Side->ContainsItem(Soldier));
		EXPECT_TRUE(List->AllPawns.ContainsItem(Soldier));
	}
	EXPECT_EQ(World.Find("Sentry0"), nullptr) << "the sentry is German0";
	EXPECT_EQ(World.Info->NetPlayMode, 0);
	EXPECT_EQ(World.Info->DifficultyLevel, 0);
}

TEST_F(SampleGamePawns, SpawnedPawnsJoinTheListsOfTheirSideAndLeaveThemWhenDestroyed)
{
	AjexPawnList* List = World.PawnList;
	const INT Before = List->AllPawns.Num, Germans = List->GermanPawns.Num, Americans = List->AmericanPawns.Num;
	List->GermanClass = AjexPawn::GetClassObject();
	AjexPawn* A = World.SpawnPawn("ListedA", FVector(160.f, 300.f, 60.f));
	List->GermanClass = nullptr;
	List->AmericanClass = AjexPawn::GetClassObject();
	AjexPawn* B = World.SpawnPawn("ListedB", FVector(200.f, 300.f, 60.f));
	List->AmericanClass = nullptr;
	ASSERT_TRUE(A && B);
	EXPECT_EQ(A->Controller, nullptr) << "only the map's pawns get a controller at the start";
	ASSERT_EQ(List->AllPawns.Num, Before + 2);
	// Each takes the number one above the highest of the pawns listed before.
	INT Highest = -1;
	for (INT i = 0; i < Before; i++)
		Highest = std::max(Highest, ((AjexPawn*)List->AllPawns[i])->CacheIndex);
	EXPECT_EQ(A->CacheIndex, Highest + 1);
	EXPECT_EQ(B->CacheIndex, Highest + 2);
	EXPECT_EQ(List->AllPawns[Before], A);
	EXPECT_EQ(List->AllPawns[Before + 1], B);
	ASSERT_EQ(List->GermanPawns.Num, Germans + 1);
	EXPECT_EQ(List->GermanPawns[Germans], A);
	ASSERT_EQ(List->AmericanPawns.Num, Americans + 1);
	EXPECT_EQ(List->AmericanPawns[Americans], B);
	World.Destroy(A);
	World.Destroy(B);
	EXPECT_EQ(List->AllPawns.Num, Before);
	EXPECT_EQ(List->GermanPawns.Num, Germans);
	EXPECT_EQ(List->AmericanPawns.Num, Americans);
}
