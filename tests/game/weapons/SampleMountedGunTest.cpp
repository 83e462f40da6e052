// The sample's manned MG42 in the loaded mission: German2 holds it on its
// mount in the second room; his machine-gunner's firing controller starts
// a burst at his mind's enemy when he sees him and ends it when the enemy
// is gone (his mind the gunner's, seeing from the gun); the gun's Tick
// turns it
// toward where he looks, eased frame by frame and kept within the mount's
// limits; its shots hit what it is turned to.
#include "core/base/BuildConfig.h"
#include "core/containers/Name.h"
#include "core/script/Script.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleSoldierFiring.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "game/rules/PlayerPawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/MountedGunReport.h"
#include "game/weapons/MountedGuns.h"
#include "tests/game/GamePawnFixture.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
	struct SampleMountedGun : public FGamePawnTest
	{
		AjexPawn* Gunner = nullptr;
		AMind* GunnerMind = nullptr;
		AWeapDEMG42_* Gun = nullptr;
		APawn* EnemyBefore = nullptr;
		TArray<FTargetInfo> QueueBefore;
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
			QueueBefore = GunnerMind->TargetQueue;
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
			{
				GunnerMind->Enemy = EnemyBefore;
				GunnerMind->TargetQueue = QueueBefore;
			}
			if (Gunner)
				Gunner->SetRotation(GunnerRotation);
			FGamePawnTest::TearDown();
		}

		void At(FLOAT T) { World.Info->TimeSeconds = World.Level->TimeSeconds = T; }
		// One look beat of the mind's timer at level time T (the enemy handed
		// to the firing controller), then one tick of that controller.
		void Beat(FLOAT T)
		{
			At(T);
			GunnerMind->SendEvent(FName(SampleSoldierFiringName, FNAME_Find), nullptr);
			ASSERT_NE(GunnerMind->FiringController, nullptr);
			struct
			{
				FLOAT DeltaTime;
			} Parms = {1.f / 60.f};
			GunnerMind->FiringController->SendEvent(FName("Tick", FNAME_Find), &Parms);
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
		// Foe as the mind's enemy, queued where he stands (the aim goes to
		// where the mind knows him).
		void Engage(AjexPawn* Foe)
		{
			GunnerMind->Enemy = Foe;
			const INT At = GunnerMind->TargetQueue.AddZeroed();
			GunnerMind->TargetQueue[At].Target = Foe;
			GunnerMind->TargetQueue[At].LastKnownLocation = Foe->Location;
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

TEST_F(SampleMountedGun, ItsShotsStartAtTheMuzzleNotAtTheGunnersEye)
{
	auto* Muzzle = Cast<AjexWeaponAttachment>(Gun->ThirdPersonActor);
	ASSERT_NE(Muzzle, nullptr) << "the gun's attachment";
	EXPECT_STREQ(Muzzle->GetName(), "MG42Attachment0");
	EXPECT_EQ(Muzzle->Instigator, Gunner);
	const FVector Eye = Gunner->Location + FVector(0.f, 0.f, Gunner->EyeHeight);
	ASSERT_GT((Eye - Gun->Location).Size(), 10.f) << "the fixture tells the two apart";
	EXPECT_LE((Gun->GetFireOrigin() - Gun->Location).Size(), 0.01f) << "the muzzle, where the gun stands";
	// Turned and moved on its mount, the muzzle goes with the gun.
	Gun->SetAimRotation(FRotator(0, SampleMG42MountYaw + 4000, 0));
	EXPECT_LE((Gun->GetFireOrigin() - Gun->Location).Size(), 0.01f);
	// The mind sees from just ahead of where the shots start.
	ASSERT_TRUE(GunnerMind->RefreshSoldierPawn());
	EXPECT_NEAR((GunnerMind->GetEyeLocationOverride() - Gun->GetFireOrigin()).Size(), 10.f, 0.5f);
}

TEST_F(SampleMountedGun, ABurstAtTheSeenEnemyTurnsTheGunAndHitsHim)
{
	// West of German2 in the second room, in front of the gun.
	AjexPawn* Foe = Pawn("MG42Foe", FVector(850.f, 260.f, 46.f), 1);
	Engage(Foe);
	const INT Health = Foe->Health;

	Beat(2.2f);
	EXPECT_EQ(GunnerMind->bWantsFireMode0, 1) << "the start request holds mode 0";
	EXPECT_TRUE(Gun->MG42Flags & AWeapDEMG42_::bBurstRunning) << "the burst runs";

	// The gun turns from its muzzle to the gunner's enemy; the first frame
	// only takes the time, then the turn eases in.
	const FVector ToFoe = Foe->Location - Gun->GetFireOrigin();
	const INT Wanted = ToFoe.ToRotator().Yaw & 0xFFFF;
	const INT Before = YawOff(Gun->Rotation.Yaw, Wanted);
	FLOAT T = Frames(2.2f, 2);
	const INT AfterOne = YawOff(Gun->Rotation.Yaw, Wanted);
	EXPECT_LT(AfterOne, Before) << "eased toward the foe";
	EXPECT_GT(AfterOne, 0) << "not at once for an AI gunner";
	T = Frames(T, 90);
	EXPECT_LE(YawOff(Gun->Rotation.Yaw, Wanted), 40) << "turned to the foe";
	EXPECT_LE(YawOff(Gun->Rotation.Yaw, SampleMG42MountYaw), SampleMG42YawLimit);

	// A shot of its mode leaves the muzzle where the gunner's firing
	// controller aims: at this close range at the foe, whom it hits; with
	// the foe beyond the mind's close-aim range, as a purposeful miss that
	// deals no damage.
	Gun->FireModes[0]->SendEvent(FName("DoFireEffect", FNAME_Find), nullptr);
	EXPECT_LT(Foe->Health, Health) << "the MG42's bullet hit";
	const FLOAT CloseBefore = GunnerMind->CloseAimRange;
	GunnerMind->CloseAimRange = 100.f;
	const INT Wounded = Foe->Health;
	for (INT Shot = 0; Shot < 20; Shot++)
		Gun->FireModes[0]->SendEvent(FName("DoFireEffect", FNAME_Find), nullptr);
	GunnerMind->CloseAimRange = CloseBefore;
	EXPECT_EQ(Foe->Health, Wounded) << "beyond the close-aim range every shot misses harmlessly";

	GunnerMind->Enemy = nullptr;
	Beat(T + 0.5f);
	EXPECT_EQ(GunnerMind->bWantsFireMode0, 0) << "without an enemy the burst ends";
	EXPECT_FALSE(Gun->MG42Flags & AWeapDEMG42_::bBurstRunning);
}

// His sight questions are asked from just ahead of the muzzle, past the
// ramp he stands behind: a foe across the doorway in the first room is
// seen, where the same question from his own eyes ends on the ramp, too
// near him to suppress from.
TEST_F(SampleMountedGun, HisSightIsTakenFromTheGunNotFromBehindTheRamp)
{
	auto* Game = Cast<AGameInfo>(World.Info->Game);
	ASSERT_NE(Game, nullptr);
	UISeeAndSuppressCache* CacheBefore = Game->SeeAndSuppressCache;
	auto* Cache = (USeeAndSuppressCache*)UObject::ConstructObject(USeeAndSuppressCache::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Cache->Initialize();
	Game->SeeAndSuppressCache = Cache;
	AjexPawn* Foe = Pawn("MG42FarFoe", FVector(150.f, 256.f, 46.f), 1);
	ASSERT_NE(Foe, nullptr);
	Foe->CacheIndex = 120;
	ASSERT_TRUE(GunnerMind->RefreshSoldierPawn());
	FSeeOrSuppressAnswer FromGun, FromEyes;
	EXPECT_TRUE(GunnerMind->CanSeeOrSuppress(Foe, FromGun, -1));
	EXPECT_TRUE(FromGun.bCanSee) << "seen through the doorway";
	EXPECT_FALSE(Cache->SeeOrSuppressFromPoint(Gunner->Location, Gunner, Foe, FromEyes, -1));
	EXPECT_LT((FromEyes.BlockedPoint - Gunner->Location).Size(), Cache->MinObstacleDistance) << "his own eyes meet the ramp";
	Game->SeeAndSuppressCache = CacheBefore;
}

TEST_F(SampleMountedGun, AnEnemyBeyondTheMountsYawLimitLeavesTheGunOnTheLimit)
{
	// North of German2: a quarter turn from the mount's heading.
	AjexPawn* Foe = Pawn("MG42SideFoe", FVector(1080.f, 340.f, 46.f), 1);
	Engage(Foe);
	Beat(4.2f);
	Frames(4.2f, 120);
	EXPECT_EQ(YawOff(Gun->Rotation.Yaw, SampleMG42MountYaw), SampleMG42YawLimit) << "the limit on the foe's side";
	EXPECT_EQ(YawOff(Gun->Rotation.Yaw, 16384), 16384 - SampleMG42YawLimit);
	// The shots go where the gun can point: the gunner's firing controller
	// aims at the foe, past the limit.
	EXPECT_LE(YawOff(Gun->GetFireAim().Yaw, SampleMG42MountYaw), SampleMG42YawLimit) << "the shots' aim within the mount's limit";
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

// The player's soldier on the usable gun, taken through the use action's
// command (the gun's use operation) and fired with R: R's binding is the
// fire wish "Button bWantsFireMode0", which the engine weapon's tick turns
// into the gun's start of fire from its user's controller. Room A sees no
// German, so the test stands the gun and its mount in room B, where the
// MG42's gunner is in its user's sight.
TEST_F(SampleUsableGun, ThePlayerTakesTheGunWithTheUseActionAndItsFireWoundsGerman2)
{
	AActor* Mount = Gun->GunMount;
	ASSERT_NE(Mount, nullptr);
	auto* German2 = Cast<APawn>(World.Find(SampleMG42GunnerName));
	ASSERT_NE(German2, nullptr);
	const FVector MountBefore = Mount->Location, GunBefore = Gun->Location;
	const FVector MountAt(880.f, 260.f, 30.f);
	Mount->Location = MountAt;
	Gun->Location = MountAt + FVector(0.f, 0.f, 50.f);

	AjexPawn* Body = Pawn("UsableGunPlayer", FVector(850.f, 260.f, 46.f), 1, AjexPlayerPawn::GetClassObject());
	auto* PC = Control<AWargamePlayerController>(Body);
	PC->CallEvent(PC->FindFunction(FName("WarGameUseKey", FNAME_Find)), nullptr);
	EXPECT_EQ(Gun->User, Body) << "taken with the use action";
	EXPECT_EQ(Body->Weapon, Gun);

	const FVector Eye = Body->Location + FVector(0.f, 0.f, Body->EyeHeight);
	PC->SetRotation((German2->Location - Eye).ToRotator());
	const INT Health = German2->Health;
	PC->bWantsFireMode0 = 1;
	const FLOAT Start = World.Info->TimeSeconds;
	for (INT i = 0; i < 20 && German2->Health == Health; i++)
	{
		World.Info->TimeSeconds = World.Level->TimeSeconds = Start + 0.1f * (FLOAT)(i + 1);
		Gun->Tick(0, 0.1f);
	}
	PC->bWantsFireMode0 = 0;
	Gun->Tick(0, 0.1f);
	EXPECT_LT(German2->Health, Health) << "the usable gun's fire reached German2";
	German2->Health = Health;

	PC->CallEvent(PC->FindFunction(FName("WarGameUseKey", FNAME_Find)), nullptr);
	EXPECT_EQ(Gun->User, nullptr) << "left again";
	World.Info->TimeSeconds = World.Level->TimeSeconds = Start;
	Mount->Location = MountBefore;
	Gun->Location = GunBefore;
}

namespace
{
	constexpr BYTE UseKeyTestAutonomousProxy = 3;
	// A client's one connection to its server; what the level sends on it
	// is logged by function name.
	struct FUseKeyTestNet : FNetDriverLink
	{
		UObject* Driver = nullptr;
		UObject* Server = nullptr;
		std::string Sent;
		UObject* GetServerConnection(UObject* D) override { return D && D == Driver ? Server : nullptr; }
		bool HasControlChannel(UObject*) override { return true; }
		bool IsControlChannelClosing(UObject*) override { return false; }
		bool IsReadyToSend(UObject*) override { return true; }
		void SendRemoteFunction(AActor*, UObject*, UFunction* Function, void*, FFrame* Stack, bool) override
		{
			if (Stack)
				Stack->Code = nullptr;
			Sent += std::string(Sent.empty() ? "" : ";") + Function->GetName();
		}
	};
}

// In network play the press runs on the client's controller, but the gun
// is the server's: the client's press sends the server function and takes
// nothing itself; the server's run of it (as the request arrives) takes
// the gun, and a second leaves it.
TEST_F(SampleUsableGun, ANetworkClientsUseActionGoesToTheServer)
{
	AjexPawn* Body = Pawn("UseKeyClient", SampleUsableGunMountAt + FVector(-30.f, 40.f, 16.f), 1);
	auto* PC = Control<AWargamePlayerController>(Body);
	UFunction* Server = PC->FindFunction(FName(SampleServerUseGunName, FNAME_Find));
	ASSERT_NE(Server, nullptr);
	EXPECT_TRUE(Server->FunctionFlags & FF_Net);
	EXPECT_TRUE(Server->FunctionFlags & FF_NetReliable);

	FUseKeyTestNet Net;
	Net.Driver = UObject::CreatePackage(nullptr, "UseKeyTestDriver");
	Net.Server = UObject::CreatePackage(nullptr, "UseKeyTestServer");
	FNetDriverLink* LinkBefore = NetDriverLink;
	UObject* DriverBefore = World.Level->NetDriver;
	const BYTE ModeBefore = World.Info->NetMode;
	const EBuildConfig BuildBefore = BuildConfig;
	BuildConfig = BUILD_Online;
	SetNetDriverLink(&Net);
	World.Level->NetDriver = Net.Driver;
	World.Info->NetMode = ALevelInfo::NM_Client;
	PC->Role = UseKeyTestAutonomousProxy;
	PC->CallEvent(PC->FindFunction(FName("WarGameUseKey", FNAME_Find)), nullptr);
	EXPECT_EQ(Net.Sent, SampleServerUseGunName) << "the request sent to the server";
	EXPECT_EQ(Gun->User, nullptr) << "the client takes nothing itself";

	// The server runs the request it receives.
	PC->Role = AActor::ROLE_Authority;
	World.Info->NetMode = ALevelInfo::NM_DedicatedServer;
	World.Level->NetDriver = DriverBefore;
	SetNetDriverLink(LinkBefore);
	BuildConfig = BuildBefore;
	PC->CallEvent(Server, nullptr);
	EXPECT_EQ(Gun->User, Body) << "taken on the server";
	EXPECT_EQ(Body->Weapon, Gun);
	PC->CallEvent(Server, nullptr);
	EXPECT_EQ(Gun->User, nullptr) << "left again";
	World.Info->NetMode = ModeBefore;
}
