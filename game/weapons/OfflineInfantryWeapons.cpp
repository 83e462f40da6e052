// The offline build's own infantry weapons and fire modes: the launchers'
// hold, the shots that stamp their time, the scoped FG42's shot and stop,
// and the Bazooka's effects and shot.
#include "game/weapons/OfflineInfantryWeapons.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/WeaponClasses.h"

IMPLEMENT_CLASS_ADDING(AWeapDEK98Sniper, "jexInventory", "WeapDEK98Sniper", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEMP40_, "jexInventory", "WeapDEMP40_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEPanzerfaust, "jexInventory", "WeapDEPanzerfaust", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSBazooka, "jexInventory", "WeapUSBazooka", CF_Config)
IMPLEMENT_CLASS(AFireDEK98Sniper, "jexInventory", "FireDEK98Sniper", CF_Config)
IMPLEMENT_CLASS(AFireDEFG42Sniper, "jexInventory", "FireDEFG42Sniper", CF_Config)
IMPLEMENT_CLASS(AFireDEP38_, "jexInventory", "FireDEP38_", CF_Config)
IMPLEMENT_CLASS(AFireUSColt1911_, "jexInventory", "FireUSColt1911_", CF_Config)
IMPLEMENT_CLASS(AFireDEPanzerfaust, "jexInventory", "FireDEPanzerfaust", CF_Config)
IMPLEMENT_CLASS(AFireUSBazooka, "jexInventory", "FireUSBazooka", CF_Config)

NATIVE_EMPTY_MEMBER_LIST(AWeapDEK98Sniper, "WeapDEK98Sniper")
NATIVE_EMPTY_MEMBER_LIST(AWeapDEMP40_, "WeapDEMP40_")
NATIVE_EMPTY_MEMBER_LIST(AWeapDEPanzerfaust, "WeapDEPanzerfaust")
NATIVE_EMPTY_MEMBER_LIST(AWeapUSBazooka, "WeapUSBazooka")
NATIVE_EMPTY_MEMBER_LIST(AFireDEPanzerfaust, "FireDEPanzerfaust")
NATIVE_EMPTY_MEMBER_LIST(AFireUSBazooka, "FireUSBazooka")

#define NATIVE_MEMBER_CLASS AFireDEK98Sniper
#define NATIVE_MEMBER_NAME "FireDEK98Sniper"
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireDEP38_
#define NATIVE_MEMBER_NAME "FireDEP38_"
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireUSColt1911_
#define NATIVE_MEMBER_NAME "FireUSColt1911_"
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireDEFG42Sniper
#define NATIVE_MEMBER_NAME "FireDEFG42Sniper"
#define NATIVE_MEMBER_FILE "game/weapons/FG42SniperFireMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The launchers' hold: turned a quarter the other way from the base's.
	const FRotator LauncherHold(0, -16384, 0);
	// The radius of the scoped FG42's shot sound, and the two fire-sound
	// slots a rapid-fire weapon alternates between.
	constexpr FLOAT FG42SniperSoundRadius = 300.f;
	// ModeDoFire swaps between these two after each rapid-fire shot.
	constexpr BYTE FirstShotSlot = 7;
	constexpr BYTE SecondShotSlot = 8;
}

FRotator AWeapDEPanzerfaust::GetFixedRotation()
{
	// A full turn is 65536 units, so the yaw of -16384 is 90 degrees back; pitch and roll stay 0.
	return LauncherHold;
}

FRotator AWeapUSBazooka::GetFixedRotation()
{
	return LauncherHold;
}

STAMPED_SHOT(AFireDEK98Sniper)
STAMPED_SHOT(AFireDEP38_)
STAMPED_SHOT(AFireUSColt1911_)

void AFireDEK98Sniper::ResetFireDefaults()
{
	RestoreFireTiming(this, false);
}

void AFireDEFG42Sniper::CheckStopFiring()
{
	// Two cases stop the fire. In semi-automatic, it stops as soon as bInBurst is clear. During a
	// burst in either mode, it stops once the weapon needs a reload. An automatic gun outside a
	// burst gets no stop from here.
	const bool Firing = (WeaponFireFlags & bInBurst) != 0;
	if ((!Firing && (FG42SniperFlags & bSemiAuto)) || (Firing && Weapon && Weapon->NeedsToReload()))
		SendPlainEvent(this, "StopFiring");
}

void AFireDEFG42Sniper::PlayOneShotSound()
{
	// Instigator and Weapon are used untested, so call this only while the mode is armed, as
	// ModeDoFire does.
	APawn* Shooter = Instigator;
	AController* Controller = Shooter->Controller;
	// The local sound needs both a LocalShotSound and a shooter controlled by this machine's own
	// player; otherwise ShotSound is broadcast.
	const bool Local = LocalShotSound && Controller && Level && Controller == Level->GetLocalPlayerController();
	Shooter->BroadcastSound(Local ? LocalShotSound : ShotSound, Weapon->FireSoundSlot, 0, 1, 0, (FLOAT)SoundVolume, FG42SniperSoundRadius, 1.f);
}

void AFireDEFG42Sniper::ModeDoFire()
{
	// Stamped ahead of the tests below, so an attempt that is then refused also moves
	// LastShotTime.
	LastShotTime = FireModeLevelTime(this);
	if (!IsArmed())
		return;
	if (!CheckFirePermission())
		return;
	if (!Weapon->HasAmmo())
		return;
	if (ReplaceShotByReload())
		return;
	// A limit of 0 or less means no cap. With a limit of 2, a trigger held for 3.5 counts as 2;
	// with a limit of 0 it stays 3.5.
	if (TriggerHoldLimit > 0.f && TriggerHeldTime > TriggerHoldLimit)
		TriggerHeldTime = TriggerHoldLimit;
	// Every shooter's shot takes its rounds.
	if (Weapon->Role == ROLE_Authority)
	{
		// ConsumeShotAmmo is given no count, so the shot's rounds are set first. If it fails, the
		// shot ends before any effect. Without authority no rounds are taken here and only the
		// client's effect event is sent.
		AmmoThisShot = AmmoPerShot;
		if (!ConsumeShotAmmo())
			return;
		SendPlainEvent(this, "DoFireEffect");
	}
	else
		SendPlainEvent(this, "ClientDoFireEffect");
	// The event just sent runs script that may have disarmed the mode, so the test is repeated
	// before Instigator and Weapon are used again.
	if (!IsArmed())
		return;
	if (Instigator->IsLocallyControlled())
	{
		SendPlainEvent(this, "PlayFiring");
		if (!IsArmed())
			return;
	}
	// Played before the slot changes below, so this shot uses the current slot and the next one
	// the other: 7, 8, 7 and so on. A slot that is neither becomes 7.
	PlayOneShotSound();
	if (Weapon->WeaponFlags & AWeapon::bRapidFire)
		Weapon->FireSoundSlot = Weapon->FireSoundSlot == FirstShotSlot ? SecondShotSlot : FirstShotSlot;
	RaiseIntEvent(Weapon, "IncrementFlashCount", FlashCountMode);
	if (!IsArmed())
		return;
	// The engine's timing with the fixed spacing in place of the script's
	// intervals (the AI's jitter still added where it adds it).
	const FLOAT Interval = ShotInterval, Irregular = IrregularShotInterval;
	// SetNextShotTime takes no arguments, so the spacing is lent to it through the two interval
	// members. Both must be put back straight afterwards: with a ShotInterval of 0.2 and a spacing
	// of 0.1, this shot is timed by 0.1 and the member reads 0.2 again. Do not add a return in
	// between.
	ShotInterval = IrregularShotInterval = ShotSpacing;
	SetNextShotTime();
	ShotInterval = Interval;
	IrregularShotInterval = Irregular;
	TriggerHeldTime = 0.f;
	AActor* Pending = Instigator->PendingWeapon;
	// The order of the tests matters: "PutDown" is asked only when a different weapon is pending,
	// and the burst ends only if the answer is yes.
	if (Pending && Pending != Weapon && AskEvent(Weapon, "PutDown"))
		WeaponFireFlags &= ~bInBurst;
	WeaponFireFlags |= bShotDone;
	// Semi-automatic fire sends no new start, which leaves CheckStopFiring to end it once the
	// burst flag is clear.
	if (!(FG42SniperFlags & bSemiAuto))
		SendPlainEvent(this, "StartFiring");
}

void AFireUSBazooka::PlayFiring()
{
	AWeaponFire::PlayFiring();
	StampGameWeaponShot(this, nullptr);
}

void AFireUSBazooka::ModeDoFire()
{
	// The base's shot returns nothing to say whether it was refused, so the correction is called
	// after every attempt and has to run last.
	AWeaponFire::ModeDoFire();
	UncountZoomedRefusedShot(this);
}
