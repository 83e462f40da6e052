// The anti-tank crews on the loaded offline mission: the launcher's ready
// time (now may not fire, 0 may; through its script native too), the crews'
// one bind of a gun of their class (a Pak36 crew on a PAK88 binds nothing,
// once bound a change is ignored, no change of mind), the gunner's fire
// origin (his muzzle, 10 ahead, the zero vector's on a gun without a
// muzzle event; his own place without a gun) and the
// offline game's friendly tanks that never stand in the way.
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/vehicles/Tank.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

namespace
{
	INT AntiTankCrewSpawns = 0;

	// class AntiTankBareTurret extends TurretWeapon; (no script of its own)
	UClass* BareTurretClass()
	{
		UPackage* Probes = UObject::CreatePackage(nullptr, "AntiTankFiringTest");
		if (UClass* Found = FindObject<UClass>(Probes, "AntiTankBareTurret"))
			return Found;
		UClass* Class = MakeScriptClass(Probes, "AntiTankBareTurret", ATurretWeapon::GetClassObject());
		FinishScriptClass(Class);
		return Class;
	}

	struct AntiTankCrews : public FGamePawnTest
	{
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }

		AjexPawn* Soldier = nullptr;
		AMind* SoldierMind = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Soldier = Pawn(*FString::Printf("AntiTankSoldier%d", ++AntiTankCrewSpawns), 2);
			ASSERT_NE(Soldier, nullptr);
			SoldierMind = Control<AMind>(Soldier);
		}
		template<class T> T* Crew()
		{
			T* C = Make<T>(*FString::Printf("AntiTankFiring%d", ++AntiTankCrewSpawns));
			if (C)
			{
				C->Pawn = Soldier;
				C->InfantryPawn = Soldier;
				C->Mind = SoldierMind;
			}
			return C;
		}
		template<class T> T* Gun()
		{
			T* G = (T*)World.Level->SpawnActor(
				T::GetClassObject(), FName(*FString::Printf("AntiTankGun%d", ++AntiTankCrewSpawns), FNAME_Add), Soldier->Location, FRotator());
			EXPECT_NE(G, nullptr);
			Made.push_back(G);
			return G;
		}
		// The soldier holding a ready game weapon with a round in its clip.
		void ArmReady()
		{
			auto* Class = (UClass*)UObject::DynamicLoadObject("jexInventory.WeapDEK98_", UClass::GetClassObject(), 1);
			ASSERT_NE(Class, nullptr);
			auto* Held = (AWeapon*)World.Level->SpawnActor(Class, FName(), Soldier->Location, FRotator());
			auto* Rounds = (AAmmunition*)World.Level->SpawnActor(AAmmunition::GetClassObject(), FName(), Soldier->Location, FRotator());
			ASSERT_TRUE(Held && Rounds);
			Made.push_back(Held);
			Made.push_back(Rounds);
			Held->Ammo[0] = Rounds;
			Held->ClipAmt = 1;
			Held->ClientState = AjexPawn::WEAPON_ReadyToFire;
			Soldier->Weapon = Held;
		}
	};
}

TEST_F(AntiTankCrews, TheLauncherWaitsUntilAfterItsReadyTime)
{
	auto* Launcher = Crew<AFiringControllerPanzerfaust>();
	ASSERT_NE(Launcher, nullptr);
	World.Info->TimeSeconds = 50.f;
	EXPECT_FALSE(Launcher->CanFireWeapon()) << "no weapon to fire";
	ArmReady();
	UFunction* Native = FindObject<UFunction>(AFiringControllerPanzerfaust::GetClassObject(), "CanFireWeapon");
	ASSERT_TRUE(Native && Native->NativeEntry) << "the script native";
	const struct
	{
		FLOAT ReadyTime;
		bool bFires;
	} Cases[] = {{0.f, true}, {1e-5f, true}, {49.9f, true}, {50.f, false}, {60.f, false}};
	for (const auto& Case : Cases)
	{
		Launcher->PanzerfaustReadyTime = Case.ReadyTime;
		EXPECT_EQ(Launcher->CanFireWeapon(), Case.bFires) << Case.ReadyTime;
		FScriptAssembler Call;
		Call.FinalCall(Native).EndParms();
		EXPECT_EQ(RunScriptCall<UBOOL>(Launcher, Call) != 0, Case.bFires) << Case.ReadyTime;
	}
}

TEST_F(AntiTankCrews, EachCrewBindsAGunOfItsClassOnceAndKeepsItsMind)
{
	auto* Pak36 = Gun<AWeapDEPak36_>();
	auto* PAK88 = Gun<AWeapDEPAK88_>();
	auto* Pak36Crew = Crew<AFiringControllerPak36_>();
	auto* PAK88Crew = Crew<AFiringControllerPAK88_>();
	ASSERT_TRUE(Pak36 && PAK88 && Pak36Crew && PAK88Crew);
	UClass* MindBefore = SoldierMind->GetClass();

	Soldier->MountedGun = PAK88;
	Pak36Crew->TickJob();
	EXPECT_EQ(Pak36Crew->Weapon, nullptr) << "a PAK88 is no Pak36";
	PAK88Crew->TickJob();
	EXPECT_EQ(PAK88Crew->Weapon, PAK88);
	Soldier->MountedGun = Pak36;
	Pak36Crew->TickJob();
	PAK88Crew->TickJob();
	EXPECT_EQ(Pak36Crew->Weapon, Pak36);
	EXPECT_EQ(PAK88Crew->Weapon, PAK88) << "bound once";
	Soldier->MountedGun = PAK88;
	Pak36Crew->TickJob();
	EXPECT_EQ(Pak36Crew->Weapon, Pak36) << "bound once";
	// A hand weapon drawn changes neither the bind nor the mind.
	ArmReady();
	Pak36Crew->TickJob();
	EXPECT_EQ(Pak36Crew->Weapon, Pak36);
	EXPECT_EQ(SoldierMind->GetClass(), MindBefore);
	Soldier->MountedGun = nullptr;
}

TEST_F(AntiTankCrews, TheGunnerAimsFromTenAheadOfHisMuzzleOrFromHisOwnPlace)
{
	AjexPawn* Manning = Pawn(*FString::Printf("AntiTankGunner%d", ++AntiTankCrewSpawns), 2);
	auto* Gunner = Control<AMindPak36Gunner>(Manning);
	ASSERT_NE(Gunner, nullptr);
	// The soldier as the mind's tick takes him.
	Gunner->SoldierPawn = Manning;
	EXPECT_TRUE(Gunner->ActorFlags1 & AActor::bIsAIController);
	auto* Plain = Control<AAIController>(Pawn(*FString::Printf("AntiTankPlain%d", ++AntiTankCrewSpawns), 2));
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetFireOrigin(), FVector(0.f, 0.f, 0.f)) << "the controller's own answer";

	EXPECT_EQ(Gunner->GetFireOrigin(), Gunner->Location) << "no gun";
	auto* Pak36 = Gun<AWeapDEPak36_>();
	ASSERT_NE(Pak36, nullptr);
	Pak36->SetRotation(FRotator(0, 16384, 0));
	Manning->MountedGun = Pak36;
	// The sample's gun answers its muzzle at its own place: 10 ahead of
	// it along the barrel.
	const FVector Origin = Gunner->GetFireOrigin();
	EXPECT_NEAR(Origin.X, Pak36->Location.X, 1e-3f);
	EXPECT_NEAR(Origin.Y, Pak36->Location.Y + 10.f, 1e-3f);
	EXPECT_NEAR(Origin.Z, Pak36->Location.Z, 1e-3f);

	// A turret whose script has no muzzle event: the muzzle counts as the
	// zero vector, the origin 10 out of it along the barrel.
	auto* Turret = (ATurretWeapon*)World.Level->SpawnActor(BareTurretClass(), FName(), Manning->Location + FVector(0.f, 50.f, 0.f), FRotator(0, 16384, 0));
	ASSERT_NE(Turret, nullptr);
	Made.push_back(Turret);
	ASSERT_EQ(Turret->FindScriptFunction(FName("GetMuzzleLocationWorld", FNAME_Find)), nullptr);
	Manning->MountedGun = Turret;
	const FVector Bared = Gunner->GetFireOrigin();
	EXPECT_NEAR(Bared.X, 0.f, 1e-3f);
	EXPECT_NEAR(Bared.Y, 10.f, 1e-3f);
	EXPECT_NEAR(Bared.Z, 0.f, 1e-3f);
	Manning->MountedGun = nullptr;
}

TEST_F(AntiTankCrews, AFriendlyTankBetweenASoldierAndHisTargetDoesNotBlockHim)
{
	auto* Firing = Crew<AFiringControllerInfantry>();
	AjexPawn* Target = Pawn(*FString::Printf("AntiTankTarget%d", ++AntiTankCrewSpawns), 1);
	ASSERT_TRUE(Firing && Target);
	Firing->Target = Target;
	Firing->FriendlyConeDot = 0.97f;
	Firing->FriendlyNearDistance = 200.f;
	Firing->FriendlyBeyondDistance = 300.f;
	const FVector From = Soldier->Location;
	Firing->TargetLocation = From + FVector(600.f, 0.f, 0.f);
	auto* Tank = (APawn*)World.Level->SpawnActor(ATankPanzerIV::GetClassObject(), FName(), From + FVector(300.f, 0.f, 100.f), FRotator(), nullptr, 1);
	AjexPawn* Mate = Pawn(*FString::Printf("AntiTankMate%d", ++AntiTankCrewSpawns), 2);
	ASSERT_TRUE(Tank && Mate);
	Made.push_back(Tank);
	Tank->Health = 100;
	Tank->Location = From + FVector(300.f, 0.f, 100.f);
	Mate->Location = From + FVector(300.f, 0.f, 0.f);
	World.PawnList->GermanPawns.Empty();
	World.PawnList->GermanPawns.AddItem(Soldier);
	World.PawnList->GermanPawns.AddItem(Tank);
	APawn* Friend = Target;
	EXPECT_FALSE(Firing->FriendlyInTheWayFromLocation(From, Friend)) << "the tank is skipped";
	EXPECT_EQ(Friend, nullptr);
	World.PawnList->GermanPawns.AddItem(Mate);
	EXPECT_TRUE(Firing->FriendlyInTheWayFromLocation(From, Friend)) << "a soldier still blocks";
	EXPECT_EQ(Friend, Mate);
}
