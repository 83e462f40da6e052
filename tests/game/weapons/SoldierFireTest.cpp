// The sample soldiers' own fire, as their minds' timer runs it in the
// loaded mission: German1 turns to the enemy his mind holds when he sees
// him and fires a burst through the weapon's start request on a beat of an
// even second, ends it with the reset on the next beat, and holds his fire
// at a dead, unseen or unengaged foe; German0's K98 never fires.
#include "core/containers/Name.h"
#include "devkit/game/SampleSoldierFire.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/mind/Mind.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	INT SoldierFireSpawns = 0;

	struct SoldierFire : public FGamePawnTest
	{
		AjexPawn* Shooter = nullptr;
		AMind* ShooterMind = nullptr;
		AjexWeapon* Gun = nullptr;
		APawn* EnemyBefore = nullptr;
		FRotator RotationBefore;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Shooter = Cast<AjexPawn>(World.Find("German1"));
			ASSERT_NE(Shooter, nullptr);
			ShooterMind = Cast<AMind>(Shooter->Controller);
			if (!ShooterMind)
				ShooterMind = Control<AMind>(Shooter);
			ShooterMind->TimerInterval = 0.f;
			Gun = Cast<AjexWeapon>(Shooter->Weapon);
			if (!Gun)
				Gun = ArmWith("jexInventory.WeapDESTG44_", "jexInventory.FireSubMachineGun");
			ASSERT_NE(ShooterMind, nullptr);
			ASSERT_NE(Gun, nullptr) << "German1's StG44";
			EnemyBefore = ShooterMind->Enemy;
			RotationBefore = Shooter->Rotation;
		}
		void TearDown() override
		{
			if (Gun)
				Gun->ResetFireState();
			if (ShooterMind)
				ShooterMind->Enemy = EnemyBefore;
			if (Shooter)
			{
				Shooter->SetRotation(RotationBefore);
				if (bArmed)
					Shooter->Weapon = nullptr;
			}
			FGamePawnTest::TearDown();
		}

		// The StG44 as the story rules give it (the loaded world runs no
		// story rules): a clip of 30, 120 rounds, ready.
		AjexWeapon* ArmWith(const TCHAR* WeaponName, const TCHAR* ModeName)
		{
			auto* WeaponClass = (UClass*)UObject::DynamicLoadObject(WeaponName, UClass::GetClassObject(), 1);
			auto* ModeClass = (UClass*)UObject::DynamicLoadObject(ModeName, UClass::GetClassObject(), 1);
			if (!WeaponClass || !ModeClass)
				return nullptr;
			auto Spawn = [&](UClass* Of, const TCHAR* What) {
				AActor* A = World.Level->SpawnActor(Of, FName(*FString::Printf("%s%d", What, ++SoldierFireSpawns), FNAME_Add), Shooter->Location, FRotator());
				Made.push_back(A);
				return A;
			};
			auto* W = (AjexWeapon*)Spawn(WeaponClass, "SoldierFireGun");
			auto* Mode = (AWeaponFire*)Spawn(ModeClass, "SoldierFireMode");
			auto* Rounds = (AAmmunition*)Spawn(AAmmunition::GetClassObject(), "SoldierFireRounds");
			if (!W || !Mode || !Rounds)
				return nullptr;
			W->Instigator = Shooter;
			W->SetOwner(Shooter);
			Mode->Instigator = Shooter;
			Mode->Weapon = W;
			Mode->AmmoPerShot = 1;
			Rounds->AmmoAmount = 120;
			W->FireModes[0] = Mode;
			W->Ammo[0] = Rounds;
			W->ClipSize = W->ClipAmt = 30;
			W->ClientState = AWeapon::WS_Ready;
			W->FireRateAtten = 1.f;
			Shooter->Weapon = W;
			bArmed = true;
			return W;
		}
		bool bArmed = false;

		// One look beat of the mind's timer at level time T.
		void Beat(AController* C, FLOAT T)
		{
			World.Info->TimeSeconds = World.Level->TimeSeconds = T;
			C->SendEvent(FName(SampleSoldierFireName, FNAME_Find), nullptr);
		}
	};
}

TEST_F(SoldierFire, ABurstStartsAtTheSeenEnemyOnAnEvenSecondAndEndsOnTheNextBeat)
{
	// In room B, in German1's sight, east of him (he faces west).
	AjexPawn* Foe = Pawn("FireFoe", FVector(1100.f, 56.f, 46.f), 1);
	ShooterMind->Enemy = Foe;
	const INT Health = Foe->Health;

	Beat(ShooterMind, 2.2f);
	EXPECT_EQ(ShooterMind->bWantsFireMode0, 1) << "the start request holds mode 0";
	EXPECT_EQ(Shooter->Rotation.Yaw & 0xFFFF, 0) << "turned to the foe";
	EXPECT_EQ(ShooterMind->Rotation.Yaw & 0xFFFF, 0) << "and the shots with him";

	Beat(ShooterMind, 2.7f);
	EXPECT_EQ(ShooterMind->bWantsFireMode0, 0) << "the next beat resets the burst";
	EXPECT_FALSE(Gun->WeaponFlags & AWeapon::bWaitingToFire);

	Beat(ShooterMind, 3.2f);
	EXPECT_EQ(ShooterMind->bWantsFireMode0, 0) << "no burst on an odd second";

	struct FHoldCase
	{
		const char* What;
		bool bEnemy;
		bool bDead;
		bool bBehindWall;
	};
	const FHoldCase Holds[] = {
		{"a dead foe", true, true, false},
		{"a foe behind the wall", true, false, true},
		{"a foe neither his enemy nor firing", false, false, false},
	};
	FLOAT T = 4.2f;
	for (const FHoldCase& C : Holds)
	{
		Foe->Health = C.bDead ? 0 : Health;
		Foe->Location = C.bBehindWall ? FVector(300.f, 60.f, 46.f) : FVector(1100.f, 56.f, 46.f);
		ShooterMind->Enemy = C.bEnemy ? Foe : nullptr;
		Beat(ShooterMind, T);
		T += 2.f;
		EXPECT_EQ(ShooterMind->bWantsFireMode0, 0) << C.What;
	}
	// A foe who fires is engaged without being the mind's enemy.
	Foe->Health = Health;
	AAIController* FoeController = Control<AAIController>(Foe);
	FoeController->bWantsFireMode0 = 1;
	Beat(ShooterMind, T);
	EXPECT_EQ(ShooterMind->bWantsFireMode0, 1) << "a foe who fires draws fire";
	FoeController->bWantsFireMode0 = 0;
}

TEST_F(SoldierFire, German0sRifleStaysQuiet)
{
	auto* German0 = Cast<AjexPawn>(World.Find("German0"));
	ASSERT_NE(German0, nullptr);
	auto* Mind0 = Cast<AMind>(German0->Controller);
	ASSERT_NE(Mind0, nullptr);
	AjexPawn* Foe = Pawn("QuietFoe", German0->Location + FVector(120.f, 0.f, 1.f), 1);
	APawn* Before = Mind0->Enemy;
	Mind0->Enemy = Foe;
	Beat(Mind0, 2.2f);
	EXPECT_EQ(Mind0->bWantsFireMode0, 0);
	Mind0->Enemy = Before;
}
