// The automatic fire of the sub-machine guns: one fire sound a firing
// sequence, ammunition for every shooter, a re-arm after each shot, and
// the stop once the local player's sound has played out.
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/FireModes.h"

#include <algorithm>

namespace
{
	constexpr FLOAT SequenceSoundRadius = 300.f;
}

// Ends the firing after a refused shot. With bCancelBurstOnRefusal the burst state goes first, and
// bInBurst is cleared on the weapon's first mode, whichever mode refused.
void AFireSubMachineGun::Refuse()
{
	if (Weapon->WeaponFlags & AWeapon::bCancelBurstOnRefusal)
	{
		Weapon->BurstCount = -1;
		Weapon->WeaponFlags &= ~AWeapon::bWaitingToFire;
		if (AWeaponFire* First = Weapon->FireModes[0])
			First->WeaponFireFlags &= ~bInBurst;
	}
	Weapon->StopFire(0);
}

// For a locally controlled shooter this also runs the script's PlayFiring, which can leave the
// mode unarmed; ModeDoFire therefore tests IsArmed again before it uses Weapon or Instigator.
USound* AFireSubMachineGun::ChooseFireSound()
{
	USound* Automatic = (SmgFlags & bSingleShot) ? nullptr : FireSound;
	if (!Instigator->IsLocallyControlled())
		return Automatic;
	SendPlainEvent(this, "PlayFiring");
	if (!IsArmed())
		return nullptr;
	AController* Controller = Instigator->Controller;
	const bool Local = Controller && Level && Controller == Level->GetLocalPlayerController();
	const bool ForAll = Controller && (Controller->ActorFlags3 & bIsPlayerController) && Level && (Level->LevelFlags & ALevelInfo::bLocalFireSoundForAll);
	if (!Local && !ForAll)
		return Automatic;
	if (StopOnDryFire)
		return nullptr;
	if (!LocalFireSound)
		return Automatic;
	// Holds CheckStopFiring back: with a duration of 0.5 s set at 10 s, no stop goes out until the
	// time is past 10.5.
	FireSoundEndTime = Level->TimeSeconds + FireSoundDuration;
	return (SmgFlags & bSingleShot) ? nullptr : LocalFireSound;
}

void AFireSubMachineGun::ModeDoFire()
{
	if (!IsArmed())
		return;
	// The controller is asked first, and its refusal leaves the mode unasked. Both events run
	// script, so IsArmed is tested again before the pointers are used.
	const bool Allowed = AskEvent(Instigator->Controller, "AllowFire") && IsArmed() && AskEvent(this, "AllowFire");
	if (!IsArmed())
		return;
	if (!Allowed)
		return Refuse();
	if (!Weapon->HasAmmo())
		return;
	// An empty clip: the dry fire, the reload or the client's stop, as the
	// engine's shot has it.
	if (Weapon->NeedsToReload() && !(Weapon->WeaponFlags & (AWeapon::bLastRound | AWeapon::bSkipReloadCheck)))
	{
		ReplaceShotByReload();
		return;
	}
	if (TriggerHoldLimit > 0.f && TriggerHeldTime > TriggerHoldLimit)
		TriggerHeldTime = TriggerHoldLimit;
	if (Weapon->Role == ROLE_Authority)
	{
		AmmoThisShot = AmmoPerShot;
		if (!ConsumeShotAmmo())
			return;
		SendPlainEvent(this, "DoFireEffect");
		if (!IsArmed())
			return;
	}
	else
	{
		Weapon->WeaponFlags &= ~AWeapon::bLastRound;
		SendPlainEvent(this, "ClientDoFireEffect");
		if (!IsArmed())
			return;
	}
	SmgFlags &= ~bWeaponPutDown;
	USound* Sound = ChooseFireSound();
	if (!IsArmed())
		return;
	// A nonzero result keeps later shots from starting the sound again while it stays set; zero
	// lets the next shot try.
	if (Sound && !FireLoopSoundStarted)
		FireLoopSoundStarted = Instigator->BroadcastSound(Sound, Weapon->FireSoundSlot, 0, 1, 0, SoundVolumeScale, SequenceSoundRadius, 1.f);
	RaiseIntEvent(Weapon, "IncrementFlashCount", FlashCountMode);
	if (!IsArmed())
		return;
	FLOAT Interval = ShotInterval;
	FLOAT Jitter = 0.f;
	if (Cast<AAIController>(Instigator->Controller))
	{
		Jitter = RandomFireRateJitter();
		Interval = IrregularShotInterval;
	}
	const FLOAT Step = Interval * Weapon->FireRateAtten;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// Without the restart flag a late shot earns no catch-up: due at 10.0 with a step of 0.1 and
	// no jitter, the next is due at 10.1 if this one leaves at 10.03, but at 12.0 if it leaves at
	// 12.0.
	if (WeaponFireFlags & bRestartTimerOnFire)
		NextShotTime = (WeaponFireFlags & bInBurst) ? TriggerHoldLimit + Step + Jitter + NextShotTime : Now + Step + Jitter;
	else
		NextShotTime = std::max(NextShotTime + Step + Jitter, Now);
	TriggerHeldTime = 0.f;
	AActor* Pending = Instigator->PendingWeapon;
	if (Pending && Pending != Weapon)
	{
		if (AskEvent(Weapon, "PutDown"))
			WeaponFireFlags &= ~bInBurst;
		// Set whether or not PutDown agreed, so that CheckStopFiring sends the stop once the
		// sound's time is over; the next shot clears it.
		SmgFlags |= bWeaponPutDown;
	}
	WeaponFireFlags |= bShotDone;
	if (!(SmgFlags & bSingleShot))
		SendPlainEvent(this, "StartFiring");
}

void AFireSubMachineGun::CheckStopFiring()
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (Now <= FireSoundEndTime)
		return;
	const bool Firing = (WeaponFireFlags & bInBurst) != 0;
	if ((!Firing && (SmgFlags & bSingleShot)) || (Firing && Weapon && Weapon->NeedsToReload()) || (SmgFlags & bWeaponPutDown))
		SendPlainEvent(this, "StopFiring");
}
