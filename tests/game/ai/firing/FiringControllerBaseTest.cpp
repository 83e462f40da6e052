// The firing controller's aim on the loaded mission with the sample's K98:
// which shots strike and which turn into purposeful misses that deal no
// damage, the teammates in the line of fire, and where a player's misses
// land.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/Object.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "tests/game/GamePawnFixture.h"

#include <cmath>

namespace
{
	INT FiringAimSpawns = 0;

	struct FiringAim : public FGamePawnTest
	{
		AjexPawn* Shooter = nullptr;
		AjexPawn* Victim = nullptr;
		AMind* ShooterMind = nullptr;
		AWeapon* Rifle = nullptr;
		AWeaponFire* Mode = nullptr;
		AFiringControllerBase* Firing = nullptr;
		FVector FireStart;
		DWORD RulesBefore = 0;

		AActor* SpawnOf(const TCHAR* ClassName, const TCHAR* What, const FVector& At)
		{
			auto* Class = (UClass*)UObject::DynamicLoadObject(ClassName, UClass::GetClassObject(), 1);
			if (!Class)
				return nullptr;
			AActor* A = World.Level->SpawnActor(Class, FName(*FString::Printf("%s%d", What, ++FiringAimSpawns), FNAME_Add), At, FRotator());
			Made.push_back(A);
			return A;
		}

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			RulesBefore = World.Info->MindRuleFlags;
			// Across room B, clear of its ramp and crates, 390 apart.
			Shooter = Pawn(*FString::Printf("AimShooter%d", ++FiringAimSpawns), FVector(700.f, 250.f, 46.f), 2);
			Victim = Pawn(*FString::Printf("AimVictim%d", ++FiringAimSpawns), FVector(1090.f, 250.f, 46.f), 1);
			ASSERT_TRUE(Shooter && Victim);
			ShooterMind = Control<AMind>(Shooter);
			ASSERT_NE(ShooterMind, nullptr);
			ShooterMind->CloseAimRange = 500.f;
			ShooterMind->MissWindowRange = 800.f;
			ShooterMind->DeadLockRange = 1500.f;
			const INT At = ShooterMind->TargetQueue.AddZeroed();
			ShooterMind->TargetQueue[At].Target = Victim;
			ShooterMind->TargetQueue[At].LastKnownLocation = Victim->Location;
			// The sample's rifle with a spread of 0, so that a shot at the
			// target meets it.
			Rifle = (AWeapon*)SpawnOf("jexInventory.WeapDEK98_", "AimRifle", Shooter->Location);
			Mode = (AWeaponFire*)SpawnOf("jexInventory.FireDEK98_", "AimRifleFire", Shooter->Location);
			ASSERT_TRUE(Rifle && Mode) << "the sample's K98";
			for (INT* Spread : {&Mode->AimSpreadMin, &Mode->AimSpreadCrouched, &Mode->AimSpreadStanding, &Mode->AimSpreadMoving})
				*Spread = 0;
			Mode->Weapon = Rifle;
			Rifle->FireModes[0] = Mode;
			Firing = Make<AFiringControllerBase>(*FString::Printf("AimFiring%d", ++FiringAimSpawns));
			ASSERT_NE(Firing, nullptr);
			Firing->Pawn = Shooter;
			Firing->Target = Victim;
			Firing->Weapon = Rifle;
			Firing->Mind = ShooterMind;
			Firing->TargetLocation = Victim->Location;
			Firing->FriendlyConeDot = 0.97f;
			Firing->FriendlyNearDistance = 200.f;
			Firing->FriendlyBeyondDistance = 300.f;
			// In front of the shooter's body, at his eyes.
			FireStart = Shooter->Location + FVector(Shooter->CollisionRadius + 2.f, 0.f, 30.f);
		}
		void TearDown() override
		{
			World.Info->MindRuleFlags = RulesBefore;
			FGamePawnTest::TearDown();
		}

		bool Skips() const { return (Mode->WeaponFireFlags & AWeaponFire::bSkipNextDamage) != 0; }
		// The first actor the shot's line meets.
		AActor* Struck(const FRotator& Aim)
		{
			FCheckResult Hit;
			World.Level->LineCheckFirstHit(Hit, nullptr, FireStart + (GlobalMath.UnitCoords / Aim).XAxis * 30000.f, FireStart, 191, FVector(0.f, 0.f, 0.f));
			return Hit.Time < 1.f ? Hit.Actor : nullptr;
		}
		static bool Near(const FRotator& A, const FRotator& B)
		{
			return std::abs((SWORD)(A.Yaw - B.Yaw)) <= 2 && std::abs((SWORD)(A.Pitch - B.Pitch)) <= 2;
		}
	};
}

// The switches of the aim as one table: the range against CloseAimRange and
// the level's bAIAlwaysCloseAim, NoDamageLocation before
// AimOverrideLocation at close range and both ignored at long range, the
// target's hit-range limit, and a weapon without a primary fire mode.
TEST_F(FiringAim, OnlyCloseShotsOnTheTargetStrikeEveryOtherIsAHarmlessMiss)
{
	enum EAim
	{
		AIM_LastKnown, // straight at the target's last known location
		AIM_Override,  // straight at AimOverrideLocation
		AIM_Miss,      // a purposeful miss: the line meets no target
	};
	const FVector Head = Victim->Location + FVector(0.f, 0.f, 20.f);
	const FVector Aside = Victim->Location + FVector(0.f, 300.f, 0.f);
	const struct
	{
		const char* What;
		FLOAT CloseAimRange;
		bool bAlwaysClose;
		bool bNoDamage;
		FVector Override;
		FLOAT HitRange; // below 0: no limit
		bool bPrimaryMode;
		EAim Aim;
		bool bSkips;
	} Cases[] = {
		{"close, on the target: strikes", 500.f, false, false, FVector(0.f, 0.f, 0.f), -1.f, true, AIM_LastKnown, false},
		{"beyond CloseAimRange: a miss", 300.f, false, false, FVector(0.f, 0.f, 0.f), -1.f, true, AIM_Miss, true},
		{"beyond it under bAIAlwaysCloseAim: strikes", 300.f, true, false, FVector(0.f, 0.f, 0.f), -1.f, true, AIM_LastKnown, false},
		{"the override point on the head: strikes there", 500.f, false, false, Head, -1.f, true, AIM_Override, false},
		{"an override point beside him: a miss", 500.f, false, false, Aside, -1.f, true, AIM_Miss, true},
		{"NoDamageLocation before the override: harmless", 500.f, false, true, Aside, -1.f, true, AIM_LastKnown, true},
		{"both at long range: a miss", 300.f, false, true, Head, -1.f, true, AIM_Miss, true},
		{"a hit range below 1e-5: never struck", 500.f, false, false, FVector(0.f, 0.f, 0.f), 0.f, true, AIM_Miss, true},
		{"a hit range short of him: a miss", 500.f, false, false, FVector(0.f, 0.f, 0.f), 389.f, true, AIM_Miss, true},
		{"a hit range beyond him: strikes", 500.f, false, false, FVector(0.f, 0.f, 0.f), 391.f, true, AIM_LastKnown, false},
		{"no primary mode with NoDamageLocation: aimed as a miss", 500.f, false, true, FVector(0.f, 0.f, 0.f), -1.f, false, AIM_Miss, false},
	};
	const FRotator ToTarget = (Victim->Location - FireStart).ToRotator();
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ShooterMind->CloseAimRange = Case.CloseAimRange;
		World.Info->MindRuleFlags = Case.bAlwaysClose ? (RulesBefore | ALevelInfo::bAIAlwaysCloseAim) : (RulesBefore & ~ALevelInfo::bAIAlwaysCloseAim);
		Firing->NoDamageLocation = Case.bNoDamage ? FVector(1.f, 0.f, 0.f) : FVector(0.f, 0.f, 0.f);
		Firing->AimOverrideLocation = Case.Override;
		Victim->AIHitFlags = Case.HitRange < 0.f ? 0 : AjexPawn::bLimitAIHitRange;
		Victim->AIHitRange = Case.HitRange;
		Rifle->FireModes[0] = Case.bPrimaryMode ? Mode : nullptr;
		Mode->WeaponFireFlags &= ~AWeaponFire::bSkipNextDamage;

		const FRotator Aim = Firing->AdjustAimNew(FireStart, FRotator(1, 2, 3));
		EXPECT_EQ(Skips(), Case.bSkips);
		switch (Case.Aim)
		{
		case AIM_LastKnown:
			EXPECT_TRUE(Near(Aim, ToTarget)) << Aim.Pitch << " " << Aim.Yaw;
			break;
		case AIM_Override:
			EXPECT_TRUE(Near(Aim, (Case.Override - FireStart).ToRotator())) << Aim.Pitch << " " << Aim.Yaw;
			EXPECT_EQ(Struck(Aim), Victim);
			break;
		case AIM_Miss:
			EXPECT_NE(Struck(Aim), Victim) << Aim.Pitch << " " << Aim.Yaw;
			break;
		}
	}
	Rifle->FireModes[0] = Mode;

	// The end of an assault clears bAssault, with or without a weapon.
	Firing->FiringFlags |= AFiringControllerBase::bAssault;
	Firing->StopAssault();
	EXPECT_FALSE(Firing->FiringFlags & AFiringControllerBase::bAssault);

	// Without a target the default aim comes back untouched.
	Firing->Target = nullptr;
	const FRotator Default(11, 22, 0);
	EXPECT_EQ(Firing->AdjustAimNew(FireStart, Default), Default);
}

// Teammates in the line of fire as one table, on the ground's plane: the
// strict "farther" test, the cone, and cosine 0.8 within the near distance.
TEST_F(FiringAim, TeammatesInTheLineOfFire)
{
	AjexPawn* Mate = Pawn(*FString::Printf("AimMate%d", ++FiringAimSpawns), FVector(750.f, 400.f, 46.f), 2);
	ASSERT_NE(Mate, nullptr);
	World.PawnList->GermanPawns.Empty();
	World.PawnList->GermanPawns.AddItem(Shooter);
	World.PawnList->GermanPawns.AddItem(Mate);
	const FVector From = Shooter->Location;
	Firing->TargetLocation = From + FVector(400.f, 0.f, 0.f);
	const FLOAT Cos08 = 0.8f, Sin08 = 0.6f;
	const struct
	{
		const char* What;
		FVector At; // from the shooter
		bool bDead;
		bool bInTheWay;
	} Cases[] = {
		{"halfway along the line", FVector(200.f, 0.f, 0.f), false, true},
		{"halfway, dead", FVector(200.f, 0.f, 0.f), true, false},
		{"less than FriendlyBeyondDistance farther", FVector(699.f, 0.f, 0.f), false, true},
		{"exactly FriendlyBeyondDistance farther", FVector(700.f, 0.f, 0.f), false, false},
		{"well above the line counts across the ground", FVector(200.f, 0.f, 300.f), false, true},
		{"at cosine 0.8 within the near distance", FVector(150.f * Cos08, 150.f * Sin08, 0.f), false, true},
		{"at cosine 0.8 beyond it", FVector(300.f * Cos08, 300.f * Sin08, 0.f), false, false},
		{"behind the shooter", FVector(-200.f, 0.f, 0.f), false, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Mate->Location = From + Case.At;
		Mate->Health = Case.bDead ? 0 : 100;
		APawn* Friend = Victim;
		EXPECT_EQ(Firing->FriendlyInTheWayFromLocation(From, Friend), Case.bInTheWay);
		if (!Case.bInTheWay)
		{
			EXPECT_EQ(Friend, nullptr) << "a false answer clears the out value";
		}
	}
}

// A player's misses: over repeated runs more than half land on the ground
// 400 to 550 in front of him (the random axis adds up to 200 beside that),
// and every miss deals no damage. Room B is smaller than that band, so the
// miss line is not checked against the level here.
TEST_F(FiringAim, APlayersMissesLandOnTheGroundInFrontOfHim)
{
	AController* Player = Control<AAIController>(Victim);
	ASSERT_NE(Player, nullptr);
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	Victim->SetRotation(FRotator(0, 16384, 0));
	ULevel* LevelBefore = Firing->OwningLevel;
	Firing->OwningLevel = nullptr;
	const FVector Facing(0.f, 1.f, 0.f);
	const FLOAT Ground = Victim->Location.Z - Victim->CollisionHeight;
	INT InFront = 0;
	const INT Runs = 200;
	for (INT Run = 0; Run < Runs; Run++)
	{
		Mode->WeaponFireFlags &= ~AWeaponFire::bSkipNextDamage;
		const FRotator Aim = Firing->PickMissAim(FireStart, Victim->Location, Victim);
		EXPECT_TRUE(Skips());
		const FVector Dir = (GlobalMath.UnitCoords / Aim).XAxis;
		if (Dir.Z >= 0.f)
			continue;
		const FVector Off = FireStart + Dir * ((Ground - FireStart.Z) / Dir.Z) - Victim->Location;
		const FLOAT Along = std::min(550.f, std::max(400.f, Off | Facing));
		if ((Off - Facing * Along).Size() <= 201.f)
			InFront++;
	}
	// K above 0.4 in six runs of ten.
	EXPECT_GT(InFront, Runs * 45 / 100);
	EXPECT_LT(InFront, Runs * 80 / 100);
	Player->ActorFlags3 &= ~AActor::bIsPlayerController;
	Firing->OwningLevel = LevelBefore;
}
