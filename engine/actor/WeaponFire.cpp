// A weapon fire mode's shot: permission, ammunition and reload, effects,
// noise, the sound slot, the flash count and the time of the next shot;
// and the first-person animation of a shot.
#include "core/base/Random.h"
#include "core/object/Class.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/WeaponLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	// The two sound slots a weapon with alternating slots fires in.
	constexpr BYTE FirstShotSlot = 7;
	constexpr BYTE SecondShotSlot = 8;

	struct FOutBoolParms
	{
		UBOOL Value;
	};
	struct FIntParms
	{
		INT Value;
	};
}

// Returns true only if the event ran. Parms is handed over as raw memory, so its fields must stand
// in the order of the event's parameters. With Size 0 only an event without parameters runs. The
// event may destroy the weapon or the shooter, so callers test IsArmed before they go on.
bool AWeaponFire::SendFireEvent(AActor* Receiver, const TCHAR* Name, void* Parms, INT Size)
{
	if (!Receiver)
		return false;
	UFunction* Event = Receiver->FindScriptFunction(FName(Name, FNAME_Add));
	// A script that declares more parameters than are filled is not run.
	if (!Event || Event->ParamsSize > Size)
		return false;
	Receiver->CallEvent(Event, Parms);
	return true;
}

void AWeaponFire::SendPlainEvent(AActor* Receiver, const TCHAR* Name)
{
	SendFireEvent(Receiver, Name, nullptr, 0);
}

// The answer starts at 0, so a null receiver, a missing event or one with too many parameters all
// count as no.
bool AWeaponFire::AskEvent(AActor* Receiver, const TCHAR* Name)
{
	FOutBoolParms Parms = {0};
	SendFireEvent(Receiver, Name, &Parms, sizeof(Parms));
	return Parms.Value != 0;
}

FLOAT AWeaponFire::RandomFireRateJitter()
{
	if (ShotIntervalJitter <= 0.f)
		return 0.f;
	// A draw from 0 to 1 gives an offset between plus and minus ShotIntervalJitter: with 0.2 and a
	// draw of 0.25 it is 0.25 * 2 * 0.2 = 0.1.
	return (0.5f - RandomFloat()) * 2.f * ShotIntervalJitter;
}

bool AWeaponFire::CheckFirePermission()
{
	// The controller is asked first, and IsArmed stands between the two questions because the
	// first event may already have taken the weapon away.
	const bool Allowed = AskEvent(PawnLink->GetController(PawnActor(Instigator)), "AllowFire") && IsArmed() && AskEvent(this, "AllowFire");
	// The answers are script's, which may have taken the weapon or the
	// shooter away: then there is no shot and nothing to stop.
	if (!IsArmed())
		return false;
	if (Allowed)
		return true;
	if (WeaponLink->GetFireFlags(Weapon) & FWeaponLink::WF_ResetOnRefusal)
	{
		WeaponLink->SetRefusal(Weapon, -1);
		WeaponLink->SetFireFlags(Weapon, WeaponLink->GetFireFlags(Weapon) & ~FWeaponLink::WF_WeaponFiring);
		if (AWeaponFire* First = Cast<AWeaponFire>(WeaponLink->GetFireMode(Weapon, 0)))
			First->WeaponFireFlags &= ~bInBurst;
	}
	WeaponLink->StopFire(Weapon, 0);
	return false;
}

// Returns true when the trigger pull is used up by a dry fire, a reload or a stop, and false when
// the shot goes ahead.
bool AWeaponFire::ReplaceShotByReload()
{
	const DWORD Flags = WeaponLink->GetFireFlags(Weapon);
	if (!WeaponLink->NeedsToReload(Weapon) || (Flags & (FWeaponLink::WF_FirePending | FWeaponLink::WF_IgnoreReload)))
		return false;
	AActor* Controller = PawnLink->GetController(PawnActor(Instigator));
	const bool ControllerReloads = Controller && PawnLink->CanReloadNow(Controller);
	if (!WeaponLink->CanReloadNow(Weapon) && !ControllerReloads)
	{
		SendPlainEvent(this, "PlayDryFire");
		return true;
	}
	const bool AllowReload = Controller && PawnLink->AllowsReload(Controller);
	if (WeaponLink->GetWeaponState(Weapon) != FWeaponLink::WS_RefusesReload && (AllowReload || WeaponLink->CanReloadNow(Weapon)))
	{
		SendPlainEvent(this, "PlayReloading");
		return true;
	}
	// Reached when the weapon's state refuses the reload, or when only the controller could reload
	// but does not allow it. Without both conditions here the shot is still fired.
	if ((Flags & FWeaponLink::WF_AlternateSoundSlots) && StopOnDryFire)
	{
		FIntParms Parms = {0};
		SendFireEvent(Weapon, "ClientStopFire", &Parms, sizeof(Parms));
		return true;
	}
	return false;
}

bool AWeaponFire::ConsumeShotAmmo()
{
	struct
	{
		INT Mode;
		INT Amount;
	} Consume = {ModeIndex, AmmoThisShot};
	SendFireEvent(Weapon, "ConsumeAmmo", &Consume, sizeof(Consume));
	if (!IsArmed())
		return false;
	// Read after ConsumeAmmo has run, so the event carries the amounts left after this shot.
	struct
	{
		INT Clip;
		INT Mode;
		INT Amount;
	} Clip = {WeaponLink->GetClipAmount(Weapon), ModeIndex, WeaponLink->GetAmmoAmount(Weapon, ModeIndex)};
	SendFireEvent(Weapon, "ClientSetClipAmt", &Clip, sizeof(Clip));
	return true;
}

void AWeaponFire::FireShotEffects()
{
	if (Weapon->Role == ROLE_Authority)
	{
		// Set before ConsumeShotAmmo, which passes this amount on to the weapon.
		AmmoThisShot = AmmoPerShot;
		AActor* OwnerInstigator = Owner ? PawnActor(Owner->Instigator) : nullptr;
		AActor* Controller = OwnerInstigator ? PawnLink->GetController(OwnerInstigator) : nullptr;
		const INT StartMode = GameEngineLink->GetStartMode();
		// A computer shooter in the menu map takes no ammunition.
		if ((Controller && (Controller->ActorFlags3 & bIsPlayerController)) ||
			(StartMode >= FGameEngineLink::StartStoryMission && StartMode <= FGameEngineLink::StartNetworkGame))
		{
			if (!ConsumeShotAmmo())
				return;
		}
		SendPlainEvent(this, "DoFireEffect");
		return;
	}
	const DWORD Flags = WeaponLink->GetFireFlags(Weapon);
	// The pending bit also holds off ReplaceShotByReload, so it is cleared once the shot is
	// played.
	if (Flags & FWeaponLink::WF_FirePending)
		WeaponLink->SetFireFlags(Weapon, Flags & ~FWeaponLink::WF_FirePending);
	SendPlainEvent(this, "ClientDoFireEffect");
}

void AWeaponFire::PlayShotSound()
{
	const FLOAT Radius = (ActorFlags5 & bLoudFire) ? LoudShotNoiseRadius : ShotNoiseRadius;
	// Read before the events; ModeDoFire changes the slot only after this shot's sound.
	const BYTE Slot = WeaponLink->GetFireSoundSlot(Weapon);
	const FLOAT Volume = (FLOAT)SoundVolume;
	AActor* Shooter = PawnActor(Instigator);
	if (Shooter->IsLocallyControlled())
	{
		SendPlainEvent(this, "ShakeView");
		SendPlainEvent(this, "PlayFiring");
		struct
		{
			UObject* Pawn;
		} Shell = {Shooter};
		SendFireEvent(this, "HandleBulletShellSound", &Shell, sizeof(Shell));
		if (!IsArmed())
			return;
		AActor* LocalPlayer = Level ? Level->GetLocalPlayerController() : nullptr;
		// The events may have changed the shooter.
		Shooter = PawnActor(Instigator);
		AActor* Controller = PawnLink->GetController(Shooter);
		if (LocalShotSound && Controller && Controller == LocalPlayer)
			Shooter->BroadcastSound(LocalShotSound, Slot, 0, 1, 0, Volume, Radius, 1.f);
		else
			Shooter->BroadcastSound(ShotSound, Slot, 0, 1, 0, Volume, ShotNoiseRadius, 1.f);
	}
	else if (ShotSound)
		Shooter->BroadcastSound(ShotSound, Slot, 0, 1, 0, Volume, ShotNoiseRadius, 1.f);
}

// Example with Rate 0.2, no jitter and Now 10. A restarting mode outside a burst gets 10.2. In a
// burst, with a hold limit of 0.5 and an old time of 9.9, it gets 10.6. Any other mode goes from
// 9.9 to 10.1, but from 9.5 only to 10, because 9.7 has already passed.
void AWeaponFire::SetNextShotTime()
{
	FLOAT Rate = ShotInterval;
	FLOAT Jitter = 0.f;
	AActor* Controller = PawnLink->GetController(PawnActor(Instigator));
	if (Controller && (Controller->ActorFlags5 & bIrregularFire))
	{
		Jitter = RandomFireRateJitter();
		Rate = IrregularShotInterval;
	}
	// The weapon's factor scales the interval alone; the jitter is added unscaled.
	Rate *= WeaponLink->GetFireRateFactor(Weapon);
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	const bool Restart = (WeaponFireFlags & bRestartTimerOnFire) != 0;
	if (Restart && (WeaponFireFlags & bInBurst))
		NextShotTime = TriggerHoldLimit + Rate + Jitter + NextShotTime;
	else if (Restart)
		NextShotTime = Now + Rate + Jitter;
	else
	{
		// A mode that fires late does not bank the shots it missed.
		const FLOAT Next = NextShotTime + Rate + Jitter;
		NextShotTime = Next > Now ? Next : Now;
	}
}

void AWeaponFire::ModeDoFire()
{
	if (!Weapon || !Instigator)
		return;
	if (!CheckFirePermission())
		return;
	// Tested before the reload, so a weapon without ammunition ends here with neither a dry fire
	// nor a reload.
	if (!WeaponLink->HasAmmo(Weapon))
		return;
	if (ReplaceShotByReload())
		return;
	// Capped before the shot's events run, so they find at most the limit: 2.3 held against a
	// limit of 2 becomes 2.
	if (TriggerHoldLimit > 0.f && TriggerHeldTime > TriggerHoldLimit)
		TriggerHeldTime = TriggerHoldLimit;
	// From here on every step follows script events; a shot whose weapon
	// or shooter they took away ends where that happened.
	FireShotEffects();
	if (!IsArmed())
		return;
	PlayShotSound();
	if (!IsArmed())
		return;
	// Slot 7 becomes 8; 8, or any other value such as a starting 0, becomes 7.
	if (WeaponLink->GetFireFlags(Weapon) & FWeaponLink::WF_AlternateSoundSlots)
		WeaponLink->SetFireSoundSlot(Weapon, WeaponLink->GetFireSoundSlot(Weapon) == FirstShotSlot ? SecondShotSlot : FirstShotSlot);
	FIntParms Flash = {FlashCountMode};
	SendFireEvent(Weapon, "IncrementFlashCount", &Flash, sizeof(Flash));
	if (!IsArmed())
		return;
	SetNextShotTime();
	TriggerHeldTime = 0.f;
	// If the shooter holds another weapon by now, this one is asked to put itself down, unless a
	// flag keeps it. A yes ends the burst.
	AActor* Held = PawnLink->GetWeapon(PawnActor(Instigator));
	if (Held && Held != Weapon &&
		!(WeaponLink->GetFireFlags(Weapon) & (FWeaponLink::WF_KeepOnSwitch | FWeaponLink::WF_SwitchLocked)) && AskEvent(Weapon, "PutDown"))
		WeaponFireFlags &= ~bInBurst;
	WeaponFireFlags |= bShotDone;
}

// The animation plays only in the shooter's own first-person view, but the shot is counted in
// every case.
void AWeaponFire::PlayFiring()
{
	if (PawnLink->IsFirstPersonLocalView(PawnActor(Instigator)))
	{
		SendPlainEvent(this, "ShakeView");
		if (Weapon)
		{
			// The count is raised after this test, so at 0 the shot plays ShotAnim, and from 1 on
			// BurstAnim if the weapon has it.
			if (BurstShots >= 1 && Weapon->HasAnim(BurstAnim))
				Weapon->PlayAnim(0, BurstAnim, 0, 0, 0, BurstAnimRate, 0.f);
			else
				Weapon->PlayAnim(0, ShotAnim, 0, 0, 0, ShotAnimRate, ShotAnimTween);
		}
	}
	BurstShots++;
}
