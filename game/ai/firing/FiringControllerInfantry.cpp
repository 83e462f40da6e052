// The infantry controller and its kinds: the target ramp, the weapon
// follow-up that asks a newly drawn weapon for the mind it needs, the
// grenade candidates handed on, the posture and fire questions of script,
// the machine-gunner's end of a wait, and the crews' one pick of the gun
// their pawn operates.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/MountedGuns.h"
#include "net/service/JexBaseNames.h"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	struct FRequiresSpecialMindParms
	{
		UClass* MindClass;
		UBOOL ReturnValue;
	};
	struct FChangeMindParms
	{
		UClass* MindClass;
		INT Unused;
	};

	// The posture script reads: 0 prone, 1 crouched, 2 standing.
	constexpr INT PostureProne = 0;
	constexpr INT PostureCrouched = 1;
	constexpr INT PostureStanding = 2;
}

bool IsWaitingForDestruction(AActor* Controller)
{
	// A parent state of that name counts too.
	return Controller->IsInState(FName(NAME_WaitingForDestruction));
}

void AFiringControllerInfantry::MindTimerJob()
{
	if (IsWaitingForDestruction(this))
		return;
	if (Target && Level && Mind && Level->TimeSeconds - TargetRampStartTime > TargetRampDelay)
	{
		TargetRamp += TargetRampRate * Mind->GlobalTimerInterval;
		if (TargetRamp > 1.f)
			TargetRamp = 1.f;
	}
	if (GrenadeController)
		GrenadeController->MindTimerJob();
}

bool AFiringControllerInfantry::FollowPawnWeapon()
{
	if (!Mind || !Pawn || !Pawn->Weapon || Pawn->Weapon == Weapon)
		return false;
	AWeapon* Held = Cast<AWeapon>(Pawn->Weapon);
	Weapon = Held && (Held->ActorFlags1 & bIsGameWeapon) ? Held : nullptr;
	return Weapon != nullptr;
}

void AFiringControllerInfantry::TickJob()
{
	if (!FollowPawnWeapon())
		return;
	RegisterJexBaseNames();
	FRequiresSpecialMindParms Asked = {nullptr, 0};
	UClass* NewMind = nullptr;
	if (RaiseAIEventFor(Weapon, JEXBASE_RequiresSpecialMind, Asked))
	{
		// A weapon that asks for a special mind and names none keeps the
		// mind there is.
		if (Asked.MindClass && Asked.MindClass->GetFName() != Mind->GetClass()->GetFName())
			NewMind = Asked.MindClass;
	}
	else if (Mind->GetClass()->GetFName() != AMind::GetClassObject()->GetFName())
		NewMind = AMind::GetClassObject();
	if (NewMind)
	{
		FChangeMindParms Change = {NewMind, 0};
		RaiseAIEvent(Mind, JEXBASE_ChangeMind, Change);
	}
}

void AFiringControllerInfantry::AddGrenadeCandidate(AActor* Candidate, FLOAT Value)
{
	if (GrenadeController && !IsWaitingForDestruction(this))
		GrenadeController->AddGrenadeCandidate(Candidate, Value);
}

bool AFiringControllerInfantry::CanFireWeapon()
{
	return InfantryPawn && InfantryPawn->CanFireWeapon();
}

INT AFiringControllerInfantry::GetCurrentPosture() const
{
	// Without a pawn the soldier counts as standing.
	if (!InfantryPawn)
		return PostureStanding;
	if (InfantryPawn->PawnFlags1 & APawn::bIsProne)
		return PostureProne;
	return (InfantryPawn->PawnFlags1 & APawn::bIsCrouched) ? PostureCrouched : PostureStanding;
}

void AFiringControllerMG::TickJob()
{
	FollowPawnWeapon();
}

void AFiringControllerMG::StopWaiting()
{
	if (StateFrame && StateFrame->LatentAction == LATENT_Sleep)
		LatentTime = -1.f;
}

void AFiringControllerInfantry::BindMountedGun(UClass* Class)
{
	if (!Weapon && InfantryPawn && InfantryPawn->MountedGun && InfantryPawn->MountedGun->IsA(Class))
		Weapon = InfantryPawn->MountedGun;
}

void AFiringControllerFlakV::TickJob()
{
	BindMountedGun(AWeapDEFlakvierling::GetClassObject());
}

void AFiringControllerMortar::TickJob()
{
	if (Weapon || !InfantryPawn)
		return;
	if (AWeapDEMortar* Gun = Cast<AWeapDEMortar>(InfantryPawn->MountedGun))
	{
		Weapon = Gun;
		Mortar = Gun;
	}
}

void AFiringControllerScarecrow::TickJob()
{
	FollowPawnWeapon();
}

// GetCurrentPosture () -> int.
DWORD AFiringControllerInfantry::execGetCurrentPosture(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	P_FINISH;
	return PutInt(Result, ((AFiringControllerInfantry*)Context)->GetCurrentPosture());
}

// CanFireWeapon () -> bool.
DWORD AFiringControllerInfantry::execCanFireWeapon(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	P_FINISH;
	return PutBool(Result, ((AFiringControllerInfantry*)Context)->CanFireWeapon());
}

// StopWaiting ().
DWORD AFiringControllerMG::execStopWaiting(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	P_FINISH;
	((AFiringControllerMG*)Context)->StopWaiting();
	return NR_NoValue;
}
