#pragma once
// The sample's soldiers' weapons as a run of the executables leaves them
// (the soldiers' boot test and the mission-play suite's walk, through
// tests/launch/SampleGamePawnsChecks.h): the story rules have armed
// Rifleman0 with an M1 Carbine, Rifleman1 with a Thompson (its mode the
// sample's sub-machine gun mode with the Thompson's sound), German0 with a
// K98 and German1 with an StG44, each weapon with its mode and ammunition
// held by its soldier, its clip within its size; German2 holds the MG42
// of his mount (the map's, not the story rules').
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"

#include <gtest/gtest.h>

inline void ExpectSampleSoldiersArmed(ULevel* Level, AActor* (*Find)(ULevel*, const char*))
{
	const struct
	{
		const char* Soldier;
		const char* Weapon;
		const char* Fire;
		INT ClipSize;
		INT Rounds;
	} Armed[] = {
		{"Rifleman0", "WeapUSM1Carbine", "FireUSM1Carbine", 15, 60},
		{"Rifleman1", "WeapUSThompson", "SampleThompsonFire", 20, 100},
		{"German0", "WeapDEK98_", "FireDEK98_", 5, 30},
		{"German1", "WeapDESTG44_", "FireSubMachineGun", 30, 120},
		{"German2", "WeapDEMG42_", "FireDEMG42_", 100, 500},
	};
	for (const auto& A : Armed)
	{
		SCOPED_TRACE(A.Soldier);
		auto* Soldier = Cast<APawn>(Find(Level, A.Soldier));
		ASSERT_NE(Soldier, nullptr);
		auto* Gun = Cast<AWeapon>(Soldier->Weapon);
		ASSERT_NE(Gun, nullptr);
		EXPECT_STREQ(Gun->GetClass()->GetName(), A.Weapon);
		EXPECT_EQ(Gun->Instigator, Soldier);
		EXPECT_EQ(Gun->ClipSize, A.ClipSize);
		EXPECT_GE(Gun->ClipAmt, 0);
		EXPECT_LE(Gun->ClipAmt, A.ClipSize);
		ASSERT_NE(Gun->FireModes[0], nullptr);
		EXPECT_STREQ(Gun->FireModes[0]->GetClass()->GetName(), A.Fire);
		EXPECT_EQ(Gun->FireModes[0]->Weapon, Gun);
		EXPECT_EQ(Gun->FireModes[1], nullptr) << "no strike beside the soldier's mode";
		AAmmunition* Rounds = Gun->GetAmmo(0);
		ASSERT_NE(Rounds, nullptr);
		EXPECT_GT(Rounds->AmmoAmount, 0);
		EXPECT_LE(Rounds->AmmoAmount, A.Rounds);
	}
}
