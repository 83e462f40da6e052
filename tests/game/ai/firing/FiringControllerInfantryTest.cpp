// The infantry controller and its kinds on the loaded mission: the posture
// and fire answers, the target ramp, the weapon follow-up, the machine-
// gunner's end of a wait and the crews' one pick of their gun.
#include "core/script/Script.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/MountedGuns.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	INT InfantrySpawns = 0;

	UPackage* ProbePackage() { return UObject::CreatePackage(nullptr, "InfantryFiringTest"); }

	// A gunner's mind of the probe package, named as the game's: var int
	// Changes; var class Asked; event ChangeMind(class MindClass, int
	// Unused) { Changes += 1; Asked = MindClass; }
	UClass* GunnerProbeClass()
	{
		UPackage* Package = ProbePackage();
		if (UClass* Found = FindObject<UClass>(Package, "MindMG42Gunner"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "MindMG42Gunner", AMindMG42Gunner::GetClassObject());
		UProperty* Changes = AddScriptProperty(Class, IntKind(), "Changes");
		UProperty* Asked = AddScriptProperty(Class, ObjectKind(), "Asked");
		UFunction* F = MakeFunction(Class, "ChangeMind", FF_Event);
		UProperty* MindClass = AddGameParm(F, ObjectKind(), "MindClass", 0, UClass::GetClassObject());
		AddGameParm(F, IntKind(), "Unused");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Changes).Native(GameNative::AddIntInt).Instance(Changes).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Instance(Asked).Local(MindClass);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	// A game weapon that asks for a special mind and names none:
	// event bool RequiresSpecialMind(out class MindClass) { return true; }
	UClass* NamelessMindGunClass()
	{
		UPackage* Package = ProbePackage();
		if (UClass* Found = FindObject<UClass>(Package, "NamelessMindGun"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "NamelessMindGun", AjexWeapon::GetClassObject());
		UFunction* F = MakeFunction(Class, "RequiresSpecialMind", FF_Event);
		AddGameParm(F, ObjectKind(), "MindClass", PF_OutParm, UClass::GetClassObject());
		AddGameReturn(F, BoolKind());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Return).Token(Tok::True);
		EndGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	struct InfantryFiring : public FGamePawnTest
	{
		AjexPawn* Soldier = nullptr;
		AMind* SoldierMind = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Soldier = Pawn(*FString::Printf("InfantrySoldier%d", ++InfantrySpawns), 2);
			ASSERT_NE(Soldier, nullptr);
			SoldierMind = Control<AMind>(Soldier);
			ASSERT_NE(SoldierMind, nullptr);
		}
		template<class T> T* Controller()
		{
			T* C = Make<T>(*FString::Printf("InfantryFiring%d", ++InfantrySpawns));
			if (C)
			{
				C->Pawn = Soldier;
				C->InfantryPawn = Soldier;
				C->Mind = SoldierMind;
			}
			return C;
		}
		AActor* SpawnOf(const TCHAR* ClassName)
		{
			auto* Class = (UClass*)UObject::DynamicLoadObject(ClassName, UClass::GetClassObject(), 1);
			if (!Class)
				return nullptr;
			AActor* A = World.Level->SpawnActor(Class, FName(*FString::Printf("InfantryGun%d", ++InfantrySpawns), FNAME_Add), Soldier->Location, FRotator());
			Made.push_back(A);
			return A;
		}
	};
}

TEST_F(InfantryFiring, PostureAndFireAnswers)
{
	auto* Firing = Controller<AFiringControllerInfantry>();
	ASSERT_NE(Firing, nullptr);
	const struct
	{
		const char* What;
		bool bProne, bCrouched, bPawn;
		INT Posture;
	} Cases[] = {
		{"prone and crouched: prone wins", true, true, true, 0},
		{"crouched", false, true, true, 1},
		{"standing", false, false, true, 2},
		{"no pawn set: standing", true, true, false, 2},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Soldier->PawnFlags1 &= ~(APawn::bIsProne | APawn::bIsCrouched);
		if (Case.bProne)
			Soldier->PawnFlags1 |= APawn::bIsProne;
		if (Case.bCrouched)
			Soldier->PawnFlags1 |= APawn::bIsCrouched;
		Firing->InfantryPawn = Case.bPawn ? Soldier : nullptr;
		EXPECT_EQ(Firing->GetCurrentPosture(), Case.Posture);
	}
	Soldier->PawnFlags1 &= ~(APawn::bIsProne | APawn::bIsCrouched);
	// No weapon, and no pawn: neither can fire.
	Firing->InfantryPawn = Soldier;
	EXPECT_FALSE(Firing->CanFireWeapon());
	Firing->InfantryPawn = nullptr;
	EXPECT_FALSE(Firing->CanFireWeapon());
}

// The ramp climbs by the mind's timer interval times its rate once the delay
// has passed, stops at 1, and stands still without a target.
TEST_F(InfantryFiring, TargetRampClimbsAfterItsDelayToOne)
{
	auto* Firing = Controller<AFiringControllerInfantry>();
	ASSERT_NE(Firing, nullptr);
	AjexPawn* Enemy = Pawn(*FString::Printf("InfantryEnemy%d", ++InfantrySpawns), 1);
	SoldierMind->GlobalTimerInterval = 0.5f;
	Firing->TargetRampDelay = 1.f;
	Firing->TargetRampRate = 0.25f;
	const struct
	{
		const char* What;
		bool bTarget;
		FLOAT SinceStart, Before, After;
	} Cases[] = {
		{"no target", false, 5.f, 0.f, 0.f},
		{"within the delay", true, 1.f, 0.f, 0.f},
		{"past the delay", true, 1.5f, 0.f, 0.125f},
		{"capped at 1", true, 3.f, 0.95f, 1.f},
		{"at 1 without a target", false, 3.f, 1.f, 1.f},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Firing->Target = Case.bTarget ? Enemy : nullptr;
		Firing->TargetRampStartTime = World.Info->TimeSeconds - Case.SinceStart;
		Firing->TargetRamp = Case.Before;
		Firing->MindTimerJob();
		EXPECT_FLOAT_EQ(Firing->TargetRamp, Case.After);
	}
}

// The follow-up takes the pawn's game weapon when it changes; a weapon that
// is not a game weapon clears it; the same weapon changes nothing.
TEST_F(InfantryFiring, WeaponFollowsThePawnsGameWeapon)
{
	auto* Firing = Controller<AFiringControllerMG>();
	ASSERT_NE(Firing, nullptr);
	auto* Rifle = (AWeapon*)SpawnOf("jexInventory.WeapDEK98_");
	auto* Plain = (AWeapon*)SpawnOf("Engine.Weapon");
	ASSERT_TRUE(Rifle && Plain);
	ASSERT_TRUE(Rifle->ActorFlags1 & AActor::bIsGameWeapon);
	ASSERT_FALSE(Plain->ActorFlags1 & AActor::bIsGameWeapon);
	Soldier->Weapon = Rifle;
	Firing->TickJob();
	EXPECT_EQ(Firing->Weapon, Rifle);
	Soldier->Weapon = Plain;
	Firing->TickJob();
	EXPECT_EQ(Firing->Weapon, nullptr);
	Firing->Weapon = Rifle;
	Soldier->Weapon = Rifle;
	Firing->Mind = nullptr;
	Soldier->Weapon = Plain;
	Firing->TickJob();
	EXPECT_EQ(Firing->Weapon, Rifle) << "nothing changes without a mind";
	Soldier->Weapon = nullptr;
}

// StopWaiting ends the script's latent Sleep on the next tick and leaves any
// other wait alone.
TEST_F(InfantryFiring, StopWaitingEndsASleepOnly)
{
	auto* Firing = Controller<AFiringControllerMG>();
	ASSERT_NE(Firing, nullptr);
	if (!Firing->StateFrame)
		Firing->CreateStateFrame();
	ASSERT_NE(Firing->StateFrame, nullptr);
	const struct
	{
		const char* What;
		INT Latent;
		FLOAT After;
	} Cases[] = {
		{"sleeping", AActor::LATENT_Sleep, -1.f},
		{"waiting for an animation", AActor::LATENT_FinishAnim, 5.f},
		{"not waiting", 0, 5.f},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Firing->StateFrame->LatentAction = Case.Latent;
		Firing->LatentTime = 5.f;
		Firing->StopWaiting();
		EXPECT_FLOAT_EQ(Firing->LatentTime, Case.After);
	}
	Firing->StateFrame->LatentAction = 0;
}

// Each crew takes the gun of its class its pawn operates, once.
TEST_F(InfantryFiring, CrewsPickTheirGunOnce)
{
	auto* Flak = (AWeapon*)SpawnOf("jexInventory.WeapDEFlakvierling");
	auto* Mortar = (AWeapon*)SpawnOf("jexInventory.WeapDEMortar");
	ASSERT_TRUE(Flak && Mortar);
	auto* FlakCrew = Controller<AFiringControllerFlakV>();
	auto* MortarCrew = Controller<AFiringControllerMortar>();
	ASSERT_TRUE(FlakCrew && MortarCrew);

	Soldier->MountedGun = Mortar;
	FlakCrew->TickJob();
	EXPECT_EQ(FlakCrew->Weapon, nullptr) << "a mortar is no Flakvierling";
	MortarCrew->TickJob();
	EXPECT_EQ(MortarCrew->Weapon, Mortar);
	EXPECT_EQ(MortarCrew->Mortar, Mortar);

	Soldier->MountedGun = Flak;
	FlakCrew->TickJob();
	MortarCrew->TickJob();
	EXPECT_EQ(FlakCrew->Weapon, Flak);
	EXPECT_EQ(MortarCrew->Weapon, Mortar) << "picked once";
	Soldier->MountedGun = Mortar;
	FlakCrew->TickJob();
	EXPECT_EQ(FlakCrew->Weapon, Flak) << "picked once";

	// Without the pawn set nothing is picked.
	auto* Unset = Controller<AFiringControllerMortar>();
	ASSERT_NE(Unset, nullptr);
	Unset->InfantryPawn = nullptr;
	Unset->TickJob();
	EXPECT_EQ(Unset->Weapon, nullptr);
	Soldier->MountedGun = nullptr;
}

// The weapon drawn asks for the mind it needs; the class names are
// compared: the MG42 under a gunner's mind of that name asks for no
// change, an ordinary weapon under it for the plain "Mind", a weapon that
// names no class for none. The machine-gunner's controller never asks.
TEST_F(InfantryFiring, ADrawnWeaponAsksForTheMindItNeeds)
{
	AjexPawn* Gunner = Pawn(*FString::Printf("InfantryGunner%d", ++InfantrySpawns), 2);
	ASSERT_NE(Gunner, nullptr);
	UClass* Probe = GunnerProbeClass();
	auto* GunnerMind = (AMind*)World.Possess(Gunner, Probe);
	ASSERT_NE(GunnerMind, nullptr);
	Made.push_back(GunnerMind);
	UProperty* Changes = FindScriptMember(Probe, "Changes");
	UProperty* Asked = FindScriptMember(Probe, "Asked");
	auto ChangesOf = [&] { return *(INT*)((BYTE*)GunnerMind + Changes->Offset); };
	auto AskedOf = [&] { return *(UClass**)((BYTE*)GunnerMind + Asked->Offset); };

	Soldier = Gunner;
	auto* Firing = Controller<AFiringControllerInfantry>();
	auto* MG = Controller<AFiringControllerMG>();
	ASSERT_TRUE(Firing && MG);
	Firing->Mind = MG->Mind = GunnerMind;
	auto* MG42 = (AWeapon*)SpawnOf("jexInventory.WeapDEMG42_");
	auto* Rifle = (AWeapon*)SpawnOf("jexInventory.WeapDEK98_");
	auto* Nameless = (AWeapon*)World.Level->SpawnActor(NamelessMindGunClass(), FName(), Gunner->Location, FRotator());
	ASSERT_TRUE(MG42 && Rifle && Nameless);
	Made.push_back(Nameless);
	Nameless->ActorFlags1 |= AActor::bIsGameWeapon;

	const struct
	{
		const char* What;
		AWeapon* Drawn;
		INT Changes;
		UClass* Asked;
	} Cases[] = {
		{"the gunner's own MG42: no change", MG42, 0, nullptr},
		{"an ordinary rifle: back to the plain mind", Rifle, 1, AMind::GetClassObject()},
		{"a special mind without a class: no change", Nameless, 1, AMind::GetClassObject()},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Gunner->Weapon = Case.Drawn;
		Firing->TickJob();
		EXPECT_EQ(Firing->Weapon, Case.Drawn);
		EXPECT_EQ(ChangesOf(), Case.Changes);
		EXPECT_EQ(AskedOf(), Case.Asked);
		MG->TickJob();
		EXPECT_EQ(MG->Weapon, Case.Drawn);
		EXPECT_EQ(ChangesOf(), Case.Changes) << "the machine-gunner's never asks";
	}
	Gunner->Weapon = nullptr;
}
