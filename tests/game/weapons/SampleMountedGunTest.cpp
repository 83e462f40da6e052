// The sample's manned MG42 in the loaded mission: German2 holds it on its
// mount in the second room; his mind's look beat starts a burst at an
// enemy he sees and ends it on the next beat; the gun's Tick turns it
// toward where he looks, eased frame by frame and kept within the mount's
// limits; its shots hit what it is turned to.
#include "core/containers/Name.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleSoldierFire.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/mind/Mind.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGuns.h"
#include "tests/game/GamePawnFixture.h"

#include <cstdlib>

namespace
{
	struct SampleMountedGun : public FGamePawnTest
	{
		AjexPawn* Gunner = nullptr;
		AMind* GunnerMind = nullptr;
		AWeapDEMG42_* Gun = nullptr;
		APawn* EnemyBefore = nullptr;
		FRotator GunnerRotation;
		FRotator GunRotation;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Gunner = Cast<AjexPawn>(World.Find(SampleMG42GunnerName));
			ASSERT_NE(Gunner, nullptr);
			GunnerMind = Cast<AMind>(Gunner->Controller);
			ASSERT_NE(GunnerMind, nullptr) << "German2's mind";
			Gun = Cast<AWeapDEMG42_>(Gunner->Weapon);
			ASSERT_NE(Gun, nullptr) << "German2 holds the MG42";
			GunnerMind->TimerInterval = 0.f;
			EnemyBefore = GunnerMind->Enemy;
			GunnerRotation = Gunner->Rotation;
			GunRotation = Gun->Rotation;
		}
		void TearDown() override
		{
			if (Gun)
			{
				Gun->ResetFireState();
				Gun->SetRotation(GunRotation);
				Gun->LastAimRotation = GunRotation;
				Gun->LastAimTime = 0.f;
			}
			if (GunnerMind)
				GunnerMind->Enemy = EnemyBefore;
			if (Gunner)
				Gunner->SetRotation(GunnerRotation);
			FGamePawnTest::TearDown();
		}

		void At(FLOAT T) { World.Info->TimeSeconds = World.Level->TimeSeconds = T; }
		// One look beat of the mind's timer at level time T.
		void Beat(FLOAT T)
		{
			At(T);
			GunnerMind->SendEvent(FName(SampleSoldierFireName, FNAME_Find), nullptr);
		}
		// The gun's Tick for Frames frames of a sixtieth of a second from T.
		FLOAT Frames(FLOAT T, INT Count)
		{
			struct
			{
				FLOAT DeltaTime;
			} Parms = {1.f / 60.f};
			for (INT i = 0; i < Count; i++, T += Parms.DeltaTime)
			{
				At(T);
				Gun->SendEvent(FName("Tick", FNAME_Find), &Parms);
			}
			return T;
		}
		static INT YawOff(INT A, INT B)
		{
			INT D = (A - B) & 0xFFFF;
			return D > 32768 ? 65536 - D : D;
		}
	};
}

TEST_F(SampleMountedGun, German2MansTheMG42OnItsMount)
{
	auto* Mount = Cast<AMG42Factory>(World.Find("MG42Mount0"));
	ASSERT_NE(Mount, nullptr);
	EXPECT_EQ(Gun->Gunner, Gunner);
	EXPECT_EQ(Gun->Factory, Mount);
	EXPECT_EQ(Gunner->MountedGun, Gun);
	EXPECT_EQ(Gun->YawLimit, SampleMG42YawLimit);
	EXPECT_EQ(Gun->PitchLimit, SampleMG42PitchLimit);
	EXPECT_EQ(Mount->Rotation.Yaw, SampleMG42MountYaw) << "facing the doorway";
	ASSERT_NE(Gun->FireModes[0], nullptr);
	EXPECT_TRUE(Gun->FireModes[0]->IsA(AFireDEMG42_::GetClassObject()));
	EXPECT_EQ(Gun->FireModes[0]->Weapon, Gun);
	ASSERT_NE(Gun->GetAmmo(0), nullptr);
	EXPECT_GT(Gun->GetAmmo(0)->AmmoAmount, 0);
	EXPECT_EQ(Gun->FiringCrew(), Gunner) << "the crew member who starts fire";
}

TEST_F(SampleMountedGun, ABurstAtTheSeenEnemyTurnsTheGunAndHitsHim)
{
	// West of German2 in the second room, in front of the gun.
	AjexPawn* Foe = Pawn("MG42Foe", FVector(850.f, 260.f, 46.f), 1);
	GunnerMind->Enemy = Foe;
	const INT Health = Foe->Health;

	Beat(2.2f);
	EXPECT_EQ(GunnerMind->bWantsFireMode0, 1) << "the start request holds mode 0";
	EXPECT_TRUE(Gun->MG42Flags & AWeapDEMG42_::bBurstRunning) << "the burst runs";

	// The gun follows the gunner's look, turned to the foe; the first
	// frame only takes the time, then the turn eases in.
	const FVector ToFoe = Foe->Location - Gunner->Location;
	const INT Wanted = ToFoe.ToRotator().Yaw & 0xFFFF;
	const INT Before = YawOff(Gun->Rotation.Yaw, Wanted);
	FLOAT T = Frames(2.2f, 2);
	const INT AfterOne = YawOff(Gun->Rotation.Yaw, Wanted);
	EXPECT_LT(AfterOne, Before) << "eased toward the foe";
	EXPECT_GT(AfterOne, 0) << "not at once for an AI gunner";
	T = Frames(T, 90);
	EXPECT_LE(YawOff(Gun->Rotation.Yaw, Wanted), 40) << "turned to the foe";
	EXPECT_LE(YawOff(Gun->Rotation.Yaw, SampleMG42MountYaw), SampleMG42YawLimit);

	// A shot of its mode goes where the gunner looks and hits the foe.
	Gun->FireModes[0]->SendEvent(FName("DoFireEffect", FNAME_Find), nullptr);
	EXPECT_LT(Foe->Health, Health) << "the MG42's bullet hit";

	Beat(T + 0.5f);
	EXPECT_EQ(GunnerMind->bWantsFireMode0, 0) << "the next beat resets the burst";
	EXPECT_FALSE(Gun->MG42Flags & AWeapDEMG42_::bBurstRunning);
}

TEST_F(SampleMountedGun, AnEnemyBeyondTheMountsYawLimitLeavesTheGunOnTheLimit)
{
	// North of German2: a quarter turn from the mount's heading.
	AjexPawn* Foe = Pawn("MG42SideFoe", FVector(1080.f, 340.f, 46.f), 1);
	GunnerMind->Enemy = Foe;
	Beat(4.2f);
	Frames(4.2f, 120);
	EXPECT_EQ(YawOff(Gun->Rotation.Yaw, SampleMG42MountYaw), SampleMG42YawLimit) << "the limit on the foe's side";
	EXPECT_EQ(YawOff(Gun->Rotation.Yaw, 16384), 16384 - SampleMG42YawLimit);
}
