// The sample's manned MG42 in the loaded mission: German2 holds it on its
// mount in the second room; his mind's look beat starts a burst at an
// enemy he sees and ends it on the next beat (his mind the gunner's, seeing
// from the gun); the gun's Tick turns it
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
#include "game/rules/WargamePlayerController.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGunReport.h"
#include "game/weapons/MountedGuns.h"
#include "tests/game/GamePawnFixture.h"

#include <cstdlib>
#include <cstring>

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
	// His mind is the gunner's: it sees from just ahead of the gun's muzzle.
	ASSERT_TRUE(GunnerMind->IsA(AMindMG42Gunner::GetClassObject()));
	ASSERT_TRUE(GunnerMind->RefreshSoldierPawn()) << "as its tick finds its soldier";
	EXPECT_LE((GunnerMind->GetEyeLocationOverride() - Gun->Location).Size(), 10.5f);
	EXPECT_GT((GunnerMind->GetEyeLocationOverride() - Gun->Location).Size(), 9.5f);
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

namespace
{
	struct SampleUsableGun : public FGamePawnTest
	{
		AWeapUSUsableMachineGun* Gun = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Gun = Cast<AWeapUSUsableMachineGun>(World.Find("UsableGun0"));
			ASSERT_NE(Gun, nullptr) << "room A's usable gun";
		}
		void TearDown() override
		{
			if (Gun)
			{
				Gun->ResetFireState();
				Gun->User = nullptr;
				Gun->Instigator = nullptr;
				Gun->LastAimRotation = Gun->GunMount ? Gun->GunMount->Rotation : FRotator();
			}
			FGamePawnTest::TearDown();
		}
		// The gun's use operation, as its script has it.
		void Use(APawn* Other)
		{
			UFunction* F = Gun->FindFunction(FName(SampleUseGunName, FNAME_Find));
			ASSERT_NE(F, nullptr);
			struct
			{
				APawn* Other;
			} Parms = {Other};
			Gun->CallEvent(F, &Parms);
		}
	};
}

TEST_F(SampleUsableGun, APawnTakesTheGunThroughItsUseFiresItAndLeavesIt)
{
	ASSERT_NE(Gun->GunMount, nullptr);
	EXPECT_STREQ(Gun->GunMount->GetName(), "UsableGunMount0");
	EXPECT_EQ(Gun->User, nullptr) << "nobody's at the start";

	AjexPawn* Soldier = Pawn("UsableGunUser", SampleUsableGunMountAt + FVector(-30.f, 0.f, 16.f), 1);
	AAIController* Control = this->Control<AAIController>(Soldier);
	Use(Soldier);
	EXPECT_EQ(Gun->User, Soldier);
	EXPECT_EQ(Soldier->Weapon, Gun) << "in his hands";
	EXPECT_EQ(Gun->Instigator, Soldier);
	EXPECT_EQ(Gun->FireModes[0]->Instigator, Soldier);

	// Another pawn cannot take it while it is in use.
	AjexPawn* Other = Pawn("UsableGunOther", 1);
	Use(Other);
	EXPECT_EQ(Gun->User, Soldier);
	EXPECT_EQ(Other->Weapon, nullptr);

	// The aim steps by at most 1000 toward the wanted aim, the user turned
	// to the mount.
	Gun->SetAimRotation(FRotator(0, 3000, 0));
	EXPECT_EQ(Gun->Rotation.Yaw & 0xFFFF, 1000);
	EXPECT_EQ(Soldier->Rotation.Yaw & 0xFFFF, SampleUsableGunMountYaw);
	// The state line names both manned guns (in the level's order).
	TCHAR Line[512] = "";
	DescribeMountedGuns(World.Level, Line, (INT)sizeof(Line));
	EXPECT_NE(strstr(Line, "; guns UsableGun0 of UsableGunUser aim 0/1000 burst 0, MG42Gun0 of German2 aim "), nullptr) << Line;

	// Fire started from the user's controller; a shot along his look hits
	// what stands ahead of the gun.
	AjexPawn* Target = Pawn("UsableGunTarget", SampleUsableGunMountAt + FVector(160.f, 0.f, 16.f), 2);
	const INT Health = Target->Health;
	Control->SetRotation(FRotator(0, 0, 0));
	Gun->ServerStartFire(0);
	Gun->FireModes[0]->SendEvent(FName("DoFireEffect", FNAME_Find), nullptr);
	EXPECT_LT(Target->Health, Health) << "the usable gun's bullet hit";

	// The same pawn again leaves the gun.
	Use(Soldier);
	EXPECT_EQ(Gun->User, nullptr);
	EXPECT_EQ(Soldier->Weapon, nullptr) << "he carried nothing else";
}

TEST_F(SampleUsableGun, ThePlayersUseActionTakesAndLeavesTheGunWithinReach)
{
	// Circle's command on the player's controller (the sample's controls
	// table binds it to "WarGameUseKey").
	AjexPawn* Body = Pawn("UseKeyBody", SampleUsableGunMountAt + FVector(-30.f, 40.f, 16.f), 1);
	auto* PC = Control<AWargamePlayerController>(Body);
	UFunction* Key = PC->FindFunction(FName("WarGameUseKey", FNAME_Find));
	ASSERT_NE(Key, nullptr);
	ASSERT_NE(PC->FindFunction(FName("WarGameUseKeyRelease", FNAME_Find)), nullptr);
	PC->CallEvent(Key, nullptr);
	EXPECT_EQ(Gun->User, Body) << "taken within reach";
	EXPECT_EQ(Body->Weapon, Gun);
	PC->CallEvent(Key, nullptr);
	EXPECT_EQ(Gun->User, nullptr) << "left again";

	// Out of reach, nothing.
	Body->Location = SampleUsableGunMountAt + FVector(SampleUseGunReach + 60.f, 0.f, 16.f);
	PC->CallEvent(Key, nullptr);
	EXPECT_EQ(Gun->User, nullptr);
	EXPECT_EQ(Body->Weapon, nullptr);
}
