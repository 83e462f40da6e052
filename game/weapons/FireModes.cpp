// The game's fire modes: their classes, the instant fire's firing effects
// and shot rule, the shots that stamp their time, the restored timing,
// the MG42's looping flash, the single-loading rifles' last round, and
// the flak gun's and the mortar's post-shot calls.
#include "game/weapons/FireModes.h"
#include "core/base/Random.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/effects/MuzzleFlash.h"
#include "game/weapons/MountedGuns.h"

// Carries out what surrounds a shot in the game's fire modes. For an instant fire, PlayFiring runs
// the base effects and then stamps the shot on the owning game weapon, while ModeDoFire may take
// back the shot-done flag after the base has fired. Other modes wrap these steps with an animation
// choice, a looping flash or a call to their gun. The shared state lives on the weapon, reached
// through GameWeaponOf, and values changed during play are restored from the class's default
// object.
IMPLEMENT_CLASS(AFireDEMortar, "jexInventory", "FireDEMortar", CF_Config)
IMPLEMENT_CLASS(AFireMelee, "jexInventory", "FireMelee", CF_Config)
IMPLEMENT_CLASS(AFireDEFlakvierling, "jexInventory", "FireDEFlakvierling", CF_Config)
IMPLEMENT_CLASS(AFireDEK98_, "jexInventory", "FireDEK98_", CF_Config)
IMPLEMENT_CLASS(AFireDEMG42_, "jexInventory", "FireDEMG42_", CF_Config)
IMPLEMENT_CLASS(AFireDEMG42Static, "jexInventory", "FireDEMG42Static", CF_Config)
IMPLEMENT_CLASS(AFireSubMachineGun, "jexInventory", "FireSubMachineGun", CF_Config)
IMPLEMENT_CLASS(AFireDEFG42_, "jexInventory", "FireDEFG42_", CF_Config)
IMPLEMENT_CLASS(AFireUSBar, "jexInventory", "FireUSBar", CF_Config)
IMPLEMENT_CLASS(AFireUSM1_, "jexInventory", "FireUSM1_", CF_Config)
IMPLEMENT_CLASS(AFireUSM1Carbine, "jexInventory", "FireUSM1Carbine", CF_Config)
IMPLEMENT_CLASS(AFireUSSpringfield, "jexInventory", "FireUSSpringfield", CF_Config)
IMPLEMENT_CLASS(ASingleBulletReloadFire, "jexInventory", "SingleBulletReloadFire", CF_Config)
IMPLEMENT_CLASS(AProjectileFire, "jexInventory", "ProjectileFire", CF_Config)
IMPLEMENT_CLASS(AFireSecondaryItem, "jexInventory", "FireSecondaryItem", CF_Config)
IMPLEMENT_CLASS(AInstantFireWeaponAttachment, "jexInventory", "InstantFireWeaponAttachment", 0)

NATIVE_EMPTY_MEMBER_LIST(AFireDEMortar, "FireDEMortar")
NATIVE_EMPTY_MEMBER_LIST(AFireDEMG42_, "FireDEMG42_")
NATIVE_EMPTY_MEMBER_LIST(AFireDEFG42_, "FireDEFG42_")
NATIVE_EMPTY_MEMBER_LIST(AProjectileFire, "ProjectileFire")
NATIVE_EMPTY_MEMBER_LIST(AInstantFireWeaponAttachment, "InstantFireWeaponAttachment")

#define NATIVE_MEMBER_CLASS AFireDEK98_
#define NATIVE_MEMBER_NAME "FireDEK98_"
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireUSM1_
#define NATIVE_MEMBER_NAME "FireUSM1_"
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireUSM1Carbine
#define NATIVE_MEMBER_NAME "FireUSM1Carbine"
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireUSSpringfield
#define NATIVE_MEMBER_NAME "FireUSSpringfield"
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireUSBar
#define NATIVE_MEMBER_NAME "FireUSBar"
#define NATIVE_MEMBER_FILE "game/weapons/SecondStampFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireDEMG42Static
#define NATIVE_MEMBER_NAME "FireDEMG42Static"
#define NATIVE_MEMBER_FILE "game/weapons/SecondStampFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireSubMachineGun
#define NATIVE_MEMBER_NAME "FireSubMachineGun"
#define NATIVE_MEMBER_FILE "game/weapons/SubMachineGunFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ASingleBulletReloadFire
#define NATIVE_MEMBER_NAME "SingleBulletReloadFire"
#define NATIVE_MEMBER_FILE "game/weapons/SingleBulletFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireDEFlakvierling
#define NATIVE_MEMBER_NAME "FireDEFlakvierling"
#define NATIVE_MEMBER_FILE "game/weapons/FlakFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireMelee
#define NATIVE_MEMBER_NAME "FireMelee"
#define NATIVE_MEMBER_FILE "game/weapons/MeleeFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFireSecondaryItem
#define NATIVE_MEMBER_NAME "FireSecondaryItem"
#define NATIVE_MEMBER_FILE "game/weapons/SecondaryItemFireMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The empty-clip notice's length, seconds.
	constexpr FLOAT EmptyClipNotice = 3.f;


	// The class's default fire mode (its script's defaults).
	const AWeaponFire* ClassDefaults(const AWeaponFire* Mode)
	{
		// Taken from the object's actual class, so a subclass gets its own defaults and not those
		// of its base.
		return (const AWeaponFire*)Mode->GetClass()->GetDefaultObject();
	}

}

FLOAT FireModeLevelTime(const AActor* Actor)
{
	// An actor without a level reads as time 0, so callers need no check of their own.
	return Actor->Level ? Actor->Level->TimeSeconds : 0.f;
}

void RestoreFireTiming(AWeaponFire* Mode, bool bJitter)
{
	const AWeaponFire* Defaults = ClassDefaults(Mode);
	if (!Defaults)
		return;
	Mode->IrregularShotInterval = Defaults->IrregularShotInterval;
	Mode->ShotAnimRate = Defaults->ShotAnimRate;
	// With bJitter false the current ShotIntervalJitter stays; the K98 resets this way, while the
	// M1 and the carbine restore it too.
	if (bJitter)
		Mode->ShotIntervalJitter = Defaults->ShotIntervalJitter;
}

AjexWeapon* GameWeaponOf(const AWeaponFire* Mode)
{
	AWeapon* Weapon = Mode->Weapon;
	// The cast is unchecked: the bIsGameWeapon flag alone vouches for the type, so it must be set
	// on AjexWeapon objects only. Callers have to handle the null given for any other weapon or
	// for none.
	return Weapon && (Weapon->ActorFlags1 & AActor::bIsGameWeapon) ? (AjexWeapon*)Weapon : nullptr;
}

void RaiseIntEvent(AActor* Receiver, const TCHAR* Name, INT Value)
{
	// Mirrors the event's parameter block, a single INT, which is passed by address and size; the
	// receiving event has to take exactly that.
	struct
	{
		INT Value;
	} Parms = {Value};
	AWeaponFire::SendFireEvent(Receiver, Name, &Parms, sizeof(Parms));
}

void StampGameWeaponShot(AWeaponFire* Mode, const FLOAT* BurstJitter)
{
	AjexWeapon* Game = GameWeaponOf(Mode);
	AWeapon* Weapon = Mode->Weapon;
	// The weapon in the shooter's hands, which need not be the mode's own. Its first ammo slot
	// decides whether the clip and time stamps below are made, though the clip count is read from
	// the mode's weapon.
	AWeapon* Held = Mode->Instigator ? Cast<AWeapon>(Mode->Instigator->Weapon) : nullptr;
	if (Held && Held->Ammo[0] && Weapon)
	{
		// A shot that leaves the clip empty at level time 10 stores start 10 and length 3. With
		// rounds left, an earlier notice is not touched.
		if (Weapon->ClipAmt <= 0 && Game)
		{
			Game->EmptyClipNoticeLength = EmptyClipNotice;
			Game->EmptyClipNoticeStart = FireModeLevelTime(Mode);
		}
		if (Game)
		{
			Game->LastAmmoChangeTime = FireModeLevelTime(Mode);
			// Applies only when the caller passes a jitter and the weapon has a burst count above
			// 0. With a jitter of 0.1 and a random value of 0.5, the next shot comes 0.05 seconds
			// later.
			if (BurstJitter && Game->BurstCount > 0)
				Mode->NextShotTime += RandomFloat() * *BurstJitter;
		}
	}
	// Takes the blend weight of animation channel 1 to 0 with no blend time. This and the flags
	// below do not depend on the held weapon or its ammo.
	if (Weapon)
		Weapon->AnimBlendToAlpha(1, 0.f, 0.f);
	if (Game)
	{
		Game->JexWeaponFlags |= AjexWeapon::bJustFired;
		Game->JexWeaponFlags |= AjexWeapon::bJustFiredHud;
	}
}

void UncountZoomedRefusedShot(AWeaponFire* Mode)
{
	// The shot-done flag is cleared only for a zoomed game weapon that cancels its burst on
	// refusal; in every other case the mode is left as it was.
	AjexWeapon* Game = GameWeaponOf(Mode);
	if (Game && (Game->WeaponFlags & AWeapon::bCancelBurstOnRefusal) && (Game->JexWeaponFlags & AjexWeapon::bZoomed))
		Mode->WeaponFireFlags &= ~AWeaponFire::bShotDone;
}

void AInstantFire::PlayFiring()
{
	AWeaponFire::PlayFiring();
	// Stamped after the base effects, with this mode's own BurstJitter, so the burst delay is
	// added to whatever NextShotTime holds by then.
	StampGameWeaponShot(this, &BurstJitter);
}

void AInstantFire::ModeDoFire()
{
	AWeaponFire::ModeDoFire();
	// Has to follow the base call: cleared earlier, bShotDone could be set again by the firing
	// itself.
	UncountZoomedRefusedShot(this);
}

STAMPED_SHOT(AFireDEK98_)
STAMPED_SHOT(AFireUSM1_)
STAMPED_SHOT(AFireUSM1Carbine)
STAMPED_SHOT(AFireUSSpringfield)
STAMPED_SHOT(AFireUSBar)
STAMPED_SHOT(AFireDEMG42Static)

void AFireDEK98_::ResetFireDefaults()
{
	RestoreFireTiming(this, false);
}

void AFireUSM1_::ResetFireDefaults()
{
	RestoreFireTiming(this, true);
}

void AFireUSM1Carbine::ResetFireDefaults()
{
	RestoreFireTiming(this, true);
}

void AFireDEMG42_::StartMuzzleFlash()
{
	// The cast gives null for a missing emitter or one of another class, and the burst then simply
	// has no looping flash.
	if (auto* Flash = Cast<AjexMuzzleFlash>(FlashEmitter))
		Flash->ReleaseFlash();
}

void AFireDEMG42_::StopMuzzleFlash()
{
	if (auto* Flash = Cast<AjexMuzzleFlash>(FlashEmitter))
		Flash->HoldFlash();
}

void AFireDEMG42Static::StopMuzzleFlash()
{
	if (auto* Flash = Cast<AjexMuzzleFlash>(FlashEmitter))
		Flash->HoldFlash();
}

void ASingleBulletReloadFire::PlayFiring()
{
	// Both animations are read from the defaults because ShotAnim is overwritten on each shot;
	// reading the mode's own value would keep the last-round animation in use after a reload.
	const auto* Defaults = (const ASingleBulletReloadFire*)ClassDefaults(this);
	if (Weapon && Defaults)
	{
		// A clip count of 0 picks the last-round animation and a count of 1 the normal one. A
		// weapon whose mesh lacks the last-round animation keeps the normal one.
		const bool LastRound = Weapon->ClipAmt == 0 && Weapon->HasAnim(Defaults->LastRoundFireAnim);
		ShotAnim = LastRound ? Defaults->LastRoundFireAnim : Defaults->ShotAnim;
	}
	// Called last, so that the base effects find the animation chosen for this shot.
	AInstantFire::PlayFiring();
}

void AFireDEFlakvierling::PlayFiring()
{
	AInstantFire::PlayFiring();
	if (!Weapon)
		return;
	// Played here on top of the instant fire's effects, at the mode's current rate and tween time.
	// Without a weapon those effects have already run and nothing more happens.
	Weapon->PlayAnim(0, ShotAnim, 0, 0, 0, ShotAnimRate, ShotAnimTween);
	// A package may give the mode to another weapon: only the flak gun
	// takes the post-shot call.
	if (auto* Flak = Cast<AWeapDEFlakvierling>(Weapon))
		Flak->NotifyShotFired();
}

void AFireDEMortar::PlayFiring()
{
	// Goes to the plain fire mode's effects and not the instant fire's, so this method makes no
	// clip notice, ammo time or just-fired stamp on the weapon.
	AWeaponFire::PlayFiring();
	// With no weapon, or one that is not the mortar, the shot ends with the base effects.
	if (auto* Mortar = Cast<AWeapDEMortar>(Weapon))
		Mortar->StartMortarFireSequence();
}
