// The sample's soldiers fire through their firing controllers on the loaded
// mission: each armed soldier's mind makes his controller on its beat (the
// MG42 gunner's a machine-gunner's), hands it his enemy, and the
// controller, seeing him, asks the weapon to fire; the shots' aim is the
// controller's.
#include "core/containers/Name.h"
#include "devkit/game/SampleSoldierFiring.h"
#include "devkit/game/SampleSoldierGrenades.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/GamePawnFixture.h"

#include <vector>

namespace
{
	INT SoldierFiringSpawns = 0;

	struct SoldierFiring : public FGamePawnTest
	{
		std::vector<AjexPawn*> Armed;
		std::vector<AMind*> Minds;

		void TearDown() override
		{
			// The controllers the beats made go with the test.
			for (AMind* Mind : Minds)
				if (Mind->FiringController)
				{
					Made.push_back(Mind->FiringController);
					Mind->FiringController = nullptr;
				}
			for (AjexPawn* Soldier : Armed)
			{
				if (auto* Gun = Cast<AjexWeapon>(Soldier->Weapon))
					Gun->ResetFireState();
				Soldier->Weapon = nullptr;
			}
			FGamePawnTest::TearDown();
		}
		// Soldier's mind, its controller dropped when the test ends.
		AMind* MindOf(AjexPawn* Soldier)
		{
			auto* Mind = Cast<AMind>(Soldier->Controller);
			if (Mind && !Mind->FiringController)
				Minds.push_back(Mind);
			return Mind;
		}
		// The weapon as the story rules give it (the loaded world runs no
		// story rules), ready with a full clip; the MG42's gunner keeps his.
		bool Arm(AjexPawn* Soldier, const TCHAR* WeaponName, const TCHAR* ModeName)
		{
			if (Soldier->Weapon)
				return true;
			auto* WeaponClass = (UClass*)UObject::DynamicLoadObject(WeaponName, UClass::GetClassObject(), 1);
			auto* ModeClass = (UClass*)UObject::DynamicLoadObject(ModeName, UClass::GetClassObject(), 1);
			if (!WeaponClass || !ModeClass)
				return false;
			auto Spawn = [&](UClass* Of) {
				AActor* A = World.Level->SpawnActor(Of, FName(*FString::Printf("SoldierFiring%d", ++SoldierFiringSpawns), FNAME_Add), Soldier->Location, FRotator());
				Made.push_back(A);
				return A;
			};
			auto* W = (AjexWeapon*)Spawn(WeaponClass);
			auto* Mode = (AWeaponFire*)Spawn(ModeClass);
			auto* Rounds = (AAmmunition*)Spawn(AAmmunition::GetClassObject());
			if (!W || !Mode || !Rounds)
				return false;
			W->Instigator = Soldier;
			W->SetOwner(Soldier);
			Mode->Instigator = Soldier;
			Mode->Weapon = W;
			Mode->AmmoPerShot = 1;
			Rounds->AmmoAmount = 30;
			W->FireModes[0] = Mode;
			W->Ammo[0] = Rounds;
			W->ClipSize = W->ClipAmt = 5;
			W->ClientState = AWeapon::WS_Ready;
			W->FireRateAtten = 1.f;
			Soldier->Weapon = W;
			Armed.push_back(Soldier);
			return true;
		}
		void Beat(AMind* Mind) { Mind->SendEvent(FName(SampleSoldierFiringName, FNAME_Find), nullptr); }
		void Tick(AActor* Controller)
		{
			struct
			{
				FLOAT DeltaTime;
			} Parms = {1.f / 60.f};
			Controller->SendEvent(FName("Tick", FNAME_Find), &Parms);
		}
	};
}

TEST_F(SoldierFiring, EachArmedSoldierGetsHisControllerWithTheSamplesDefaults)
{
	const struct
	{
		const TCHAR* Soldier;
		UClass* Kind;
	} Cases[] = {
		{"German0", AFiringControllerInfantry::GetClassObject()},
		{"German1", AFiringControllerInfantry::GetClassObject()},
		{"German2", AFiringControllerMG::GetClassObject()},
		{"Rifleman0", AFiringControllerInfantry::GetClassObject()},
		{"Rifleman1", AFiringControllerInfantry::GetClassObject()},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Soldier);
		auto* Soldier = Cast<AjexPawn>(World.Find(Case.Soldier));
		ASSERT_NE(Soldier, nullptr);
		AMind* Mind = MindOf(Soldier);
		ASSERT_NE(Mind, nullptr);
		Beat(Mind);
		EXPECT_EQ(Mind->FiringController != nullptr, Soldier->Weapon != nullptr) << "only an armed soldier gets one";
		ASSERT_TRUE(Arm(Soldier, "jexInventory.WeapDEK98_", "jexInventory.FireDEK98_"));
		Beat(Mind);
		AFiringControllerInfantry* Firing = Mind->FiringController;
		ASSERT_NE(Firing, nullptr);
		EXPECT_EQ(Firing->GetClass(), Case.Kind);
		EXPECT_EQ(Firing->Pawn, Soldier);
		EXPECT_EQ(Firing->InfantryPawn, Soldier);
		EXPECT_EQ(Firing->Mind, Mind);
		EXPECT_FLOAT_EQ(Firing->FriendlyConeDot, 0.97f);
		EXPECT_FLOAT_EQ(Firing->FriendlyNearDistance, 200.f);
		EXPECT_FLOAT_EQ(Firing->FriendlyBeyondDistance, 300.f);
		EXPECT_FLOAT_EQ(Firing->TargetRampDelay, 1.f);
		EXPECT_FLOAT_EQ(Firing->TargetRampRate, 0.25f);
		EXPECT_FLOAT_EQ(Mind->CloseAimRange, 500.f);
		EXPECT_FLOAT_EQ(Mind->MissWindowRange, 800.f);
		EXPECT_FLOAT_EQ(Mind->DeadLockRange, 1500.f);
		// A second beat keeps the controller.
		Beat(Mind);
		EXPECT_EQ(Mind->FiringController, Firing);
		// The tick follows the soldier's game weapon.
		Tick(Firing);
		EXPECT_EQ(Firing->Weapon, Soldier->Weapon);
	}
}

// German1 fires at a foe his mind hands on and sees; the enemy gone, the
// burst ends.
TEST_F(SoldierFiring, TheEnemyHandedOnIsFiredAtWhileSeen)
{
	auto* Soldier = Cast<AjexPawn>(World.Find("German1"));
	ASSERT_NE(Soldier, nullptr);
	AMind* Mind = MindOf(Soldier);
	ASSERT_NE(Mind, nullptr);
	ASSERT_TRUE(Arm(Soldier, "jexInventory.WeapDEK98_", "jexInventory.FireDEK98_"));
	APawn* EnemyBefore = Mind->Enemy;
	Beat(Mind);
	AFiringControllerInfantry* Firing = Mind->FiringController;
	ASSERT_NE(Firing, nullptr);
	// Beside him in room B, behind the ramp.
	AjexPawn* Foe = Pawn("FiringFoe", Soldier->Location + FVector(100.f, 0.f, 0.f), 1);
	ASSERT_NE(Foe, nullptr);
	// A sight record of his own, as the mission numbers its pawns.
	Foe->CacheIndex = 900 + ++SoldierFiringSpawns;
	Mind->Enemy = Foe;
	World.Info->TimeSeconds = 20.f;
	Beat(Mind);
	EXPECT_EQ(Firing->Target, Foe) << "SetTarget stored the enemy";
	EXPECT_FLOAT_EQ(Firing->TargetRampStartTime, 20.f);
	EXPECT_FLOAT_EQ(Firing->TargetRamp, 0.f);
	ASSERT_TRUE(Firing->CanFireWeapon());
	Tick(Firing);
	EXPECT_EQ(Mind->bWantsFireMode0, 1) << "the weapon's start request";
	EXPECT_GT(Firing->TargetLocation.Z, Foe->Location.Z) << "aimed at where he is seen";
	Mind->Enemy = nullptr;
	Beat(Mind);
	EXPECT_EQ(Firing->Target, nullptr);
	Tick(Firing);
	EXPECT_EQ(Mind->bWantsFireMode0, 0) << "without a target the burst ends";
	Mind->Enemy = EnemyBefore;
}

// His controller asks for fire every tick while he sees his target: the
// sub-machine gun still fires a round each interval of its mode (0.1 s),
// not one a frame, and its empty clip is reloaded from the rounds in the
// pocket, the burst going on.
TEST_F(SoldierFiring, AnAutomaticWeaponAskedEveryTickKeepsItsIntervalAndReloads)
{
	auto* Soldier = Cast<AjexPawn>(World.Find("German1"));
	ASSERT_NE(Soldier, nullptr);
	AMind* Mind = MindOf(Soldier);
	ASSERT_NE(Mind, nullptr);
	ASSERT_TRUE(Arm(Soldier, "jexInventory.WeapUSThompson", "jexInventory.SampleThompsonFire"));
	auto* Gun = Cast<AjexWeapon>(Soldier->Weapon);
	ASSERT_NE(Gun, nullptr);
	APawn* EnemyBefore = Mind->Enemy;
	Beat(Mind);
	AFiringControllerInfantry* Firing = Mind->FiringController;
	ASSERT_NE(Firing, nullptr);
	AjexPawn* Foe = Pawn("IntervalFoe", Soldier->Location + FVector(100.f, 0.f, 0.f), 1);
	ASSERT_NE(Foe, nullptr);
	Foe->CacheIndex = 900 + ++SoldierFiringSpawns;
	Foe->Health = 10000;
	Mind->Enemy = Foe;
	World.Info->TimeSeconds = 20.f;
	Beat(Mind);
	ASSERT_EQ(Firing->Target, Foe);
	INT Shots = 0, Reloads = 0, Last = Gun->ClipAmt;
	for (INT Frame = 0; Frame < 120; Frame++)
	{
		World.Info->TimeSeconds += 1.f / 60.f;
		Tick(Firing);
		Gun->Tick(0, 1.f / 60.f);
		if (Gun->ClipAmt < Last)
			Shots += Last - Gun->ClipAmt;
		else if (Gun->ClipAmt > Last)
			Reloads++;
		Last = Gun->ClipAmt;
	}
	// Two seconds at 0.1 s a round, the first at once, each reload taking
	// a round's time.
	EXPECT_GE(Shots, 12) << "the burst goes on past each empty clip of 5";
	EXPECT_LE(Shots, 21) << "a round an interval, not one a tick";
	EXPECT_GE(Reloads, 2) << "each empty clip reloaded";
	Mind->Enemy = EnemyBefore;
}

// Each armed German beside the gunner gets a grenade controller wired to
// his pawn and firing controller, with the sample's defaults; an American
// gets none.
TEST_F(SoldierFiring, TheGermansGetGrenadeControllers)
{
	const struct
	{
		const TCHAR* Soldier;
		bool bGrenades;
	} Cases[] = {{"German0", true}, {"German1", true}, {"Rifleman0", false}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Soldier);
		auto* Soldier = Cast<AjexPawn>(World.Find(Case.Soldier));
		ASSERT_NE(Soldier, nullptr);
		AMind* Mind = MindOf(Soldier);
		ASSERT_NE(Mind, nullptr);
		ASSERT_TRUE(Arm(Soldier, "jexInventory.WeapDEK98_", "jexInventory.FireDEK98_"));
		Beat(Mind);
		AFiringControllerInfantry* Firing = Mind->FiringController;
		ASSERT_NE(Firing, nullptr);
		AGrenadeFiringController* Grenades = Firing->GrenadeController;
		ASSERT_EQ(Grenades != nullptr, Case.bGrenades);
		if (!Grenades)
			continue;
		Made.push_back(Grenades);
		EXPECT_EQ(Grenades->Pawn, Soldier);
		EXPECT_EQ(Grenades->FiringController, Firing);
		EXPECT_FLOAT_EQ(Grenades->LobDistance, 1500.f);
		EXPECT_FLOAT_EQ(Grenades->LobHeight, 400.f);
		EXPECT_FLOAT_EQ(Grenades->CeilingClearance, 32.f);
		EXPECT_FLOAT_EQ(Grenades->GravityScale, 1.f);
		EXPECT_FLOAT_EQ(Grenades->RerateInterval, 1.f);
		EXPECT_FLOAT_EQ(Grenades->CandidateLifetime, 5.f);
		EXPECT_FLOAT_EQ(Grenades->CurrentTargetBonus, 1.5f);
		Beat(Mind);
		EXPECT_EQ(Firing->GrenadeController, Grenades) << "one controller";
	}
}

// A German's mind hands his targets in as candidates (their priority the
// value); one beyond the blast's reach with a score above 0.5 and an arc
// draws one sample grenade, which lands beside him; one within reach
// draws none.
TEST_F(SoldierFiring, AGermanThrowsAtACandidateBeyondTheBlastAndTheGrenadeLandsBesideIt)
{
	AjexPawn* Thrower = Pawn("GrenadeGerman", FVector(680.f, 300.f, 46.f), SampleGrenadeTeam);
	ASSERT_NE(Thrower, nullptr);
	auto* Mind = (AMind*)World.Possess(Thrower, AMind::GetClassObject());
	ASSERT_NE(Mind, nullptr);
	Made.push_back(Mind);
	Minds.push_back(Mind);
	ASSERT_TRUE(Arm(Thrower, "jexInventory.WeapDEK98_", "jexInventory.FireDEK98_"));
	World.Info->TimeSeconds = 30.f;
	Beat(Mind);
	ASSERT_NE(Mind->FiringController, nullptr);
	AGrenadeFiringController* Grenades = Mind->FiringController->GrenadeController;
	ASSERT_NE(Grenades, nullptr);
	Made.push_back(Grenades);
	auto ThrownGrenades = [&] {
		std::vector<AjexGrenade*> Out;
		for (INT i = 0; i < World.Level->Actors.Num; i++)
			if (auto* G = Cast<AjexGrenade>(World.Level->Actors[i]); G && !G->IsPendingDelete() && G->Instigator == Thrower)
				Out.push_back(G);
		return Out;
	};
	const struct
	{
		const char* What;
		FVector At;
		FLOAT Priority;
		bool bThrown;
	} Cases[] = {
		{"within the blast's reach", FVector(1060.f, 300.f, 46.f), 0.8f, false},
		{"a low score", FVector(1100.f, 300.f, 46.f), 0.4f, false},
		{"beyond the blast, scored above 0.5", FVector(1100.f, 300.f, 46.f), 0.8f, true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		AjexPawn* Foe = Pawn(*FString::Printf("GrenadeFoe%d", ++SoldierFiringSpawns), Case.At, 1);
		ASSERT_NE(Foe, nullptr);
		Mind->TargetQueue.Empty();
		const INT At = Mind->TargetQueue.AddZeroed();
		Mind->TargetQueue[At].Target = Foe;
		Mind->TargetQueue[At].Priority = Case.Priority;
		Mind->ReportTargets();
		ASSERT_EQ(Grenades->Candidates.Num, 1);
		EXPECT_EQ(Grenades->Candidates[0].Target, Foe);
		EXPECT_FLOAT_EQ(Grenades->Candidates[0].Value, Case.Priority);
		Tick(Grenades);
		Tick(Grenades);
		const std::vector<AjexGrenade*> Thrown = ThrownGrenades();
		for (AjexGrenade* G : Thrown)
			Made.push_back(G);
		Mind->TargetQueue.Empty();
		Grenades->Candidates.Empty();
		ASSERT_EQ(Thrown.size(), Case.bThrown ? 1u : 0u) << "one grenade a candidate";
		if (!Case.bThrown)
			continue;
		AjexGrenade* G = Thrown[0];
		EXPECT_EQ(G->Physics, AActor::PHYS_Falling);
		EXPECT_GT(G->Velocity.Z, 0.f) << "lobbed";
		// The flight, a frame at a time, until it comes to rest.
		for (INT Frame = 0; Frame < 600 && G->Physics == AActor::PHYS_Falling && !G->IsPendingDelete(); Frame++)
			G->PerformPhysics(1.f / 60.f);
		const FVector Off = G->Location - Case.At;
		EXPECT_LT(FVector(Off.X, Off.Y, 0.f).Size(), 200.f) << "landed at (" << G->Location.X << ", " << G->Location.Y << ", " << G->Location.Z << ")";
	}
}
