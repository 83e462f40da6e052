// The anti-tank guns on guns spawned in the running offline mission: the
// turret angle's half turn (65535 less the magnitude), the Pak36's aim
// within its limits about its own rotation (unchanged inside them, nothing
// while frozen) and the PAK88's (nothing without an operator, its pitch
// negated), a shot through the fire mode (the gunner's animation, the
// muzzle effect at the muzzle, a Pak36 without a loader refilled at once,
// the loader's reload ending in "NotifyReloadFinished"), the PAK88's shot
// and its reset's reload request, the refill never below an empty clip,
// and a start asked of the gunner's controller.
#include "core/base/CoreGlobals.h"
#include "engine/audio/Sound.h"
#include "engine/level/Level.h"
#include "game/vehicles/AntiTankGuns.h"
#include "tests/game/weapons/WeaponClassRig.h"

#include <vector>

using namespace WeaponClassRig;

namespace
{
	UPackage* AntiTankProbes() { return UObject::CreatePackage(nullptr, "AntiTankGunTest"); }

	// Counter += 1 for each of Events, no parameters.
	void AddCountingEvents(UClass* Class, std::initializer_list<const TCHAR*> Events)
	{
		for (const TCHAR* Event : Events)
		{
			UProperty* Count = AddScriptProperty(Class, IntKind(), *FString::Printf("%sCount", Event));
			UFunction* F = MakeFunction(Class, Event, FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Token(Tok::Let).Instance(Count).Native(GameNative::AddIntInt).Instance(Count).Token(Tok::IntOne).EndParms();
			FinishGameScript(Code, F);
		}
	}

	// class AntiTankCrewController extends AIController; counts
	// "ReloadTurret", "NotifyReloadFinished" and "NotifyBeginFiring", and
	// has a state "Reloading".
	UClass* CrewControllerClass()
	{
		if (UClass* Found = FindObject<UClass>(AntiTankProbes(), "AntiTankCrewController"))
			return Found;
		UClass* Class = MakeScriptClass(AntiTankProbes(), "AntiTankCrewController", AAIController::GetClassObject());
		AddCountingEvents(Class, {"ReloadTurret", "NotifyReloadFinished", "NotifyBeginFiring"});
		MakeState(Class, "Reloading");
		FinishScriptClass(Class);
		return Class;
	}

	// A crew soldier's class: event AddAnimToQueueSimple(name Anim, int P,
	// int C, int A, int B) { Queued += 1; LastAnim = Anim; LastPriority = P; }
	UClass* CrewPawnClass()
	{
		if (UClass* Found = FindObject<UClass>(AntiTankProbes(), "AntiTankCrewPawn"))
			return Found;
		UClass* Class = MakeScriptClass(AntiTankProbes(), "AntiTankCrewPawn", AjexPawn::GetClassObject());
		UProperty* Queued = AddScriptProperty(Class, IntKind(), "Queued");
		UProperty* LastAnim = AddScriptProperty(Class, UNameProperty::GetClassObject(), "LastAnim");
		UProperty* LastPriority = AddScriptProperty(Class, IntKind(), "LastPriority");
		UFunction* F = MakeFunction(Class, "AddAnimToQueueSimple", FF_Event);
		UProperty* Anim = AddGameParm(F, UNameProperty::GetClassObject(), "Anim");
		UProperty* Priority = AddGameParm(F, IntKind(), "Priority");
		for (const TCHAR* Parm : {"Count", "A", "B"})
			AddGameParm(F, IntKind(), Parm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Queued).Native(GameNative::AddIntInt).Instance(Queued).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Instance(LastAnim).Local(Anim);
		Code.Token(Tok::Let).Instance(LastPriority).Local(Priority);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	// A gun Name over Super (already agreeing and counting its sounds)
	// whose script answers its muzzle and fire rotation from Muzzle and
	// FireAim, and counts "ReloadTurret".
	UClass* AnsweringGunClass(const TCHAR* Name, UClass* Super)
	{
		if (UClass* Found = FindObject<UClass>(AntiTankProbes(), Name))
			return Found;
		UObject* Engine = AActor::GetClassObject()->GetOuter();
		UStruct* Vector = FindObject<UStruct>(Engine, "Vector");
		UStruct* Rotator = FindObject<UStruct>(Engine, "Rotator");
		UClass* Class = MakeScriptClass(AntiTankProbes(), Name, Super);
		for (auto [Event, Member, Type] :
			{std::tuple{"GetMuzzleLocationWorld", "Muzzle", Vector}, std::tuple{"GetFireRotation", "FireAim", Rotator}})
		{
			UProperty* Answer = AddStructProperty(Class, Member, Type);
			UFunction* F = MakeFunction(Class, Event, FF_Event);
			AddStructProperty(F, "ReturnValue", Type, PF_Parm | PF_OutParm | PF_ReturnParm);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return().Instance(Answer);
			EndGameScript(Code, F);
		}
		AddCountingEvents(Class, {"ReloadTurret"});
		FinishScriptClass(Class);
		return Class;
	}

	struct AntiTankGuns : public WeaponClasses
	{
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }

		// A crew soldier of the probe class with a probe controller.
		AjexPawn* Crew(const TCHAR* Name)
		{
			AjexPawn* Soldier = Pawn(Name, NextSpot(), 2, CrewPawnClass());
			World.Possess(Soldier, CrewControllerClass());
			Made.push_back(Soldier->Controller);
			return Soldier;
		}

		// The fire mode's shot as the weapon's tick plays it.
		static void Shoot(AWeaponFire* Mode)
		{
			Mode->Weapon->ClipAmt -= 1;
			Mode->PlayFiring();
		}

		INT EffectsAt(const FVector& At)
		{
			INT Count = 0;
			for (INT i = 0; i < World.Level->Actors.Num; i++)
				if (AActor* A = World.Level->Actors[i]; A && A->GetClass() == MuzzleEffectProbe() && (A->Location - At).Size() < 1.f)
				{
					Count++;
					EXPECT_EQ(A->Owner, nullptr);
					Made.push_back(A);
				}
			return Count;
		}
		// The muzzle effect's class: an actor class of its own.
		static UClass* MuzzleEffectProbe()
		{
			if (UClass* Found = FindObject<UClass>(AntiTankProbes(), "AntiTankMuzzleEffect"))
				return Found;
			UClass* Class = MakeScriptClass(AntiTankProbes(), "AntiTankMuzzleEffect", AActor::GetClassObject());
			FinishScriptClass(Class);
			return Class;
		}
	};
}

TEST(AntiTankGunAngles, HalfATurnOrMoreCountsTheOtherWayAsSixtyFiveFiveThreeFiveLessTheGap)
{
	struct FCase
	{
		INT A, B, Gap;
		bool bAhead;
	} Cases[] = {
		{0, 0, 0, true},
		{1000, 0, 1000, true},
		{0, 1000, 1000, false},
		// Reduced to 16 bits first.
		{66536, 65536, 1000, true},
		{-1000, 0, 999, false},
		// Half a turn and more: 65535 less the gap, the other way round.
		{32768, 0, 32767, false},
		{0, 32768, 32767, true},
		{32767, 0, 32767, true},
		{65000, 1000, 1535, false},
		{1000, 65000, 1535, true},
	};
	for (const FCase& C : Cases)
	{
		bool bAhead = !C.bAhead;
		EXPECT_EQ(TurretAngleDelta(C.A, C.B, bAhead), C.Gap) << C.A << " from " << C.B;
		EXPECT_EQ(bAhead, C.bAhead) << C.A << " from " << C.B;
	}
}

TEST_F(AntiTankGuns, ThePak36AimsWithinItsLimitsAboutItsOwnRotation)
{
	auto [Gun, Mode] = Arm<AWeapDEPak36_, AFireDEPak36_>(AWeapDEPak36_::GetClassObject(), AFireDEPak36_::GetClassObject());
	// The sample's Pak36 answers its muzzle at its own place.
	EXPECT_EQ(Gun->GetGunnerTargetPoint(FVector(1.f, 2.f, 3.f)), Gun->Location) << "the muzzle event's point";
	// Every Pak36 class carries the sample's muzzle event, so a subclass
	// cannot lose it: with scripting off it does not run, and the gunner's
	// target point is the one given.
	const UBOOL Scripting = ScriptingEnabled;
	ScriptingEnabled = 0;
	const FVector Unanswered = Gun->GetGunnerTargetPoint(FVector(1.f, 2.f, 3.f));
	ScriptingEnabled = Scripting;
	EXPECT_EQ(Unanswered, FVector(1.f, 2.f, 3.f)) << "no muzzle event";
	Gun->SetRotation(FRotator(0, 16384, 0));
	Gun->PitchOffset = 100;
	Gun->YawLimit = 4000;
	Gun->PitchDownLimit = 1000;
	Gun->PitchUpLimit = 3000;
	struct FCase
	{
		FRotator Wanted, Aim;
	} Cases[] = {
		// Inside the limits: only reduced to 16 bits, less the offset.
		{FRotator(2000, 16384 + 3000 + 65536, 7), FRotator(1900, 19384, 7)},
		{FRotator(-900, 16384 - 4000, 0), FRotator(65536 - 1000, 12384, 0)},
		// Beyond them: the limit on the side.
		{FRotator(5000, 30000, 0), FRotator(2900, 20384, 0)},
		{FRotator(-5000, 0, 0), FRotator(65536 - 1100, 12384, 0)},
		// Half a turn behind counts as ahead of the other side.
		{FRotator(0, 16384 + 32768, 0), FRotator(65436, 12384, 0)},
	};
	for (const FCase& C : Cases)
	{
		Gun->SetAimRotation(C.Wanted);
		EXPECT_EQ(Gun->AimRotation, C.Aim) << C.Wanted.Pitch << " " << C.Wanted.Yaw;
	}
	// Frozen, the aim stays.
	Gun->TurretFlags |= ATurretWeapon::bAimFrozen;
	const FRotator Kept = Gun->AimRotation;
	Gun->SetAimRotation(FRotator(0, 16384, 0));
	EXPECT_EQ(Gun->AimRotation, Kept);
}

TEST_F(AntiTankGuns, ThePAK88TurnsFreelyOnlyWithAnOperatorItsPitchNegated)
{
	auto [Gun, Mode] = Arm<AWeapDEPAK88_, AFireDEPAK88_>(AWeapDEPAK88_::GetClassObject(), AFireDEPAK88_::GetClassObject());
	Gun->PitchDownLimit = 500;
	Gun->PitchUpLimit = 4000;
	Gun->AimRotation = FRotator(1, 2, 3);
	Gun->SetAimRotation(FRotator(1000, 40000, 0));
	EXPECT_EQ(Gun->AimRotation, FRotator(1, 2, 3)) << "no operator";
	Gun->Operator = Holder;
	Gun->SetAimRotation(FRotator(1000, 40000 + 65536, 0));
	EXPECT_EQ(Gun->AimRotation, FRotator(64536, 40000, 0)) << "any yaw";
	Gun->SetAimRotation(FRotator(-2000, 100, 0));
	EXPECT_EQ(Gun->AimRotation, FRotator(500, 100, 0)) << "the lower limit";
	EXPECT_TRUE(Gun->IgnoresEmptyClip());
}

TEST_F(AntiTankGuns, APak36ShotQueuesTheGunnersAnimationAndItsLoaderReloads)
{
	auto [Gun, Mode] = Arm<AWeapDEPak36_, AFireDEPak36_>(
		AnsweringGunClass("AnsweringPak36", AgreeingClass("AgreeingPak36", AWeapDEPak36_::GetClassObject())), AFireDEPak36_::GetClassObject());
	ScriptValue<FVector>(Gun, "Muzzle") = FVector(310.f, 320.f, 90.f);
	EXPECT_EQ(Gun->GetGunnerTargetPoint(FVector(1.f, 2.f, 3.f)), FVector(310.f, 320.f, 90.f)) << "the gun's script's muzzle";
	Mode->MuzzleEffectClass = MuzzleEffectProbe();
	AjexPawn* Gunner = Crew("Pak36Gunner");
	Gun->Gunner = Gunner;
	ASSERT_NE(Gunner->Controller, nullptr);

	// Without a loader: refilled after each shot.
	for (INT Shot = 0; Shot < 2; Shot++)
	{
		Shoot(Mode);
		EXPECT_EQ(Gun->ClipAmt, 5) << Shot;
	}
	EXPECT_EQ(ScriptValue<INT>(Gunner, "Queued"), 2);
	EXPECT_EQ(ScriptValue<FName>(Gunner, "LastAnim"), FName("pak_gunner_fire", FNAME_Add));
	EXPECT_EQ(ScriptValue<INT>(Gunner, "LastPriority"), 96);
	EXPECT_EQ(EffectsAt(FVector(310.f, 320.f, 90.f)), 2) << "one muzzle effect a shot, without owner";

	// With a loader: the gun waits for him; his script's FinishReload ends
	// it and tells him.
	AjexPawn* Loader = Crew("Pak36Loader");
	Gun->Loader = Loader;
	Mode->InstantFireFlags |= AInstantFire::bReloadWait;
	Shoot(Mode);
	EXPECT_EQ(Gun->ClipAmt, 4);
	EXPECT_TRUE(Gun->Pak36Flags & AWeapDEPak36_::bReloading);
	EXPECT_EQ(ScriptValue<INT>(Loader->Controller, "ReloadTurretCount"), 1);
	EXPECT_EQ(ScriptValue<INT>(Loader->Controller, "NotifyReloadFinishedCount"), 0);
	Gun->FinishReload();
	EXPECT_EQ(Gun->ClipAmt, 5);
	EXPECT_FALSE(Gun->Pak36Flags & AWeapDEPak36_::bReloading);
	EXPECT_FALSE(Mode->InstantFireFlags & AInstantFire::bReloadWait);
	EXPECT_EQ(ScriptValue<INT>(Loader->Controller, "NotifyReloadFinishedCount"), 1);

	// A loader without a controller, a gunner gone: skipped.
	AController* Kept = Loader->Controller;
	Loader->Controller = nullptr;
	Gun->Gunner = nullptr;
	Shoot(Mode);
	Gun->FinishReload();
	EXPECT_EQ(Gun->ClipAmt, 5);
	Loader->Controller = Kept;
}

TEST_F(AntiTankGuns, TheRefillTakesTheSmallerOfClipAndAmmunitionNeverBelowEmpty)
{
	auto [Gun, Mode] = Arm<AWeapDEPAK88_, AFireDEPAK88_>(AWeapDEPAK88_::GetClassObject(), AFireDEPAK88_::GetClassObject());
	struct FCase
	{
		INT Amount, Clip;
	} Cases[] = {{40, 5}, {3, 3}, {0, 0}, {-4, 0}};
	for (const FCase& C : Cases)
	{
		Gun->ClipAmt = 1;
		Gun->Ammo[0]->AmmoAmount = C.Amount;
		Gun->FinishReload();
		EXPECT_EQ(Gun->ClipAmt, C.Clip) << C.Amount;
	}
	// Without ammunition nothing is refilled.
	AAmmunition* Rounds = Gun->Ammo[0];
	Gun->Ammo[0] = nullptr;
	Gun->ClipAmt = 1;
	Gun->FinishReload();
	EXPECT_EQ(Gun->ClipAmt, 1);
	Gun->Ammo[0] = Rounds;
}

TEST_F(AntiTankGuns, APAK88ShotTellsItsCrewAndItsResetAsksForAReload)
{
	auto [Gun, Mode] = Arm<AWeapDEPAK88_, AFireDEPAK88_>(
		AnsweringGunClass("AnsweringPAK88", CountingSoundsClass("CountingPAK88", AgreeingClass("AgreeingPAK88", AWeapDEPAK88_::GetClassObject()))),
		AFireDEPAK88_::GetClassObject());
	auto* Shot = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("PAK88ShotProbe", FNAME_Add));
	Gun->FireSound = Shot;
	Mode->MuzzleEffectClass = MuzzleEffectProbe();
	AjexPawn* Gunner = Crew("PAK88Gunner");
	AjexPawn* Loader = Crew("PAK88Loader");
	Gun->Gunner = Gunner;
	Gun->Loader = Loader;
	Shoot(Mode);
	EXPECT_EQ(ScriptValue<INT>(Gunner->Controller, "NotifyBeginFiringCount"), 1);
	EXPECT_TRUE(Loader->Controller->IsInState(FName("Reloading", FNAME_Add)));
	EXPECT_EQ(ScriptValue<INT>(Gun, "Plays"), 1);
	EXPECT_EQ(ScriptValue<UObject*>(Gun, "LastSound"), (UObject*)Shot);
	EXPECT_FLOAT_EQ(Gun->TimerInterval, 0.2f);
	EXPECT_FALSE(Gun->ActorFlags2 & AActor::bLoopTimer);
	EXPECT_TRUE(Gun->PAK88Flags & AWeapDEPAK88_::bGunFired);
	EXPECT_EQ(Gun->ClipAmt, 4) << "the PAK88 waits for its loader";
	// The gun's mesh has no barrel bone: the effect at the gun.
	EXPECT_EQ(EffectsAt(Gun->Location), 1);

	// The reset asks the gun's script for a reload only when it needs one.
	Gun->ResetFireState();
	EXPECT_EQ(ScriptValue<INT>(Gun, "ReloadTurretCount"), 0);
	Gun->ClipAmt = 0;
	Gun->ResetFireState();
	EXPECT_EQ(ScriptValue<INT>(Gun, "ReloadTurretCount"), 1);

	// Without a crew the shot still plays.
	Gun->Gunner = Gun->Loader = nullptr;
	Gun->ClipAmt = 5;
	Shoot(Mode);
	EXPECT_EQ(ScriptValue<INT>(Gun, "Plays"), 2);
}

TEST_F(AntiTankGuns, APak36StartIsAskedOfItsGunnersController)
{
	auto [Gun, Mode] = Arm<AWeapDEPak36_, AFireDEPak36_>(
		AgreeingClass("AgreeingPak36", AWeapDEPak36_::GetClassObject()), AgreeingClass("AgreeingPak36Fire", AFireDEPak36_::GetClassObject()));
	auto Started = [&] { return (Mode->WeaponFireFlags & AWeaponFire::bInBurst) != 0; };
	Gun->ServerStartFire(0);
	EXPECT_FALSE(Started()) << "nobody mans it";
	Gun->Gunner = Holder;
	Gun->TurretFlags |= ATurretWeapon::bAimFrozen;
	Gun->ServerStartFire(0);
	EXPECT_FALSE(Started()) << "frozen";
	Gun->TurretFlags &= ~ATurretWeapon::bAimFrozen;
	Gun->ServerStartFire(0);
	EXPECT_TRUE(Started());
}
