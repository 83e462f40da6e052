#pragma once
#include "core/script/NativeOperands.h"
#include "game/ai/AIEvents.h"
#include "game/vehicles/TankGunController.h"

class ATankController;
class USound;

// What the seven gun controllers' per-frame tick jobs share
// (TankGunTickRules.cpp): the sight test, the point to aim at without a
// sight point, the commander's say over the main gun, the tank
// controller's states that hold fire, the muzzle's place, the burst sound
// and the script events the jobs raise on their own controller.

// The sight test of Gun's sight controller toward Target (a pawn, else
// none): on success AimPoint holds the point to shoot at, or the zero
// vector when the test gives none.
bool TankGunSees(ATankGunController* Gun, AActor* Target);
// AimPoint, or when it is the zero vector the current record's
// AimLocation (when CurrentTargetIndex lies within Targets), else
// Target's location (AimPoint itself without a target).
FVector TankGunAimOrFallback(ATankGunController* Gun, AActor* Target);
// Whether Target's record or the actor makes it a main-gun target: its
// bArmourTarget, or the current record's bMainGunTarget.
bool IsTankMainGunTarget(ATankGunController* Gun, AActor* Target);
// Whether the hull should face Target for the main gun: the tank's unit
// engages Target's unit.
bool TankEngagesTargetsUnit(ATankGunController* Gun, AActor* Target);
// The commander rule: no commander, a dead one, or one clear to fire.
bool TankCommanderAllowsFire(ATank* Tank);
// Whether Controller's state ("Hunting", "BombPlanted", "Panicked")
// holds the guns' fire.
bool TankControllerHoldsFire(ATankController* Controller);
// The world origin of the tank's bone or mesh tag (the mesh instance made
// to exist on the way); the tank's location without either.
FVector TankBoneOrigin(ATank* Tank, FName Bone);
FVector TankTagOrigin(ATank* Tank, FName Tag);
// A burst sound on the tank (slot 7, radius 600, the gun's own volume):
// its id. Stopping it at once does nothing without an audio subsystem.
INT StartTankBurstSound(ATankGunController* Gun, ATank* Tank, USound* Sound);
void StopTankBurstSound(ATank* Tank, INT Handle);
// "FireMainGun", "FireCoaxGun", "FireBowGun" on the gun's own script
// (one 32-bit slot, 0), and "ResetTurret" (DeltaTime) with its answer:
// whether the reset is still under way.
void RaiseTankGunFire(ATankGunController* Gun, const FName& Event);
bool RaiseResetTurret(ATankGunController* Gun, FLOAT DeltaTime);
// A burst refused by the approval is tried again 0.5 to 2.5 s on.
FLOAT TankBurstRetryTime(FLOAT Now);

// A burst from Muzzle, if the gun approves the shot there: the gun marked
// bursting, Sound started on the tank (its id in SoundHandle) and the
// burst's end and the next one's time drawn; else the next try 0.5 to
// 2.5 s on.
template<class TGun> void StartApprovedTankBurst(TGun* Gun, ATank* Tank, const FVector& Muzzle, USound* Sound, INT& SoundHandle, FLOAT Now)
{
	if (!Gun->ApproveShot(Muzzle))
	{
		Gun->NextBurstTime = TankBurstRetryTime(Now);
		return;
	}
	Gun->GunFlags |= TGun::bBursting;
	SoundHandle = StartTankBurstSound(Gun, Tank, Sound);
	StartTankGunBurst(Now, Gun->BurstLengthMin, Gun->BurstLengthMax, Gun->BurstPauseMin, Gun->BurstPauseMax, Gun->BurstEndTime, Gun->NextBurstTime);
}

// A tick job's native (float DeltaTime): Job run on the gun.
template<class TGun, void (TGun::*Job)(FLOAT)> DWORD TankTickJobNative(UObject* Context, FFrame& Stack)
{
	InternAIEventNames();
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	(((TGun*)Context)->*Job)(DeltaTime);
	return NR_NoValue;
}
