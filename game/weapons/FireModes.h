#pragma once
#include "game/weapons/InstantFire.h"
#include "game/weapons/JexWeapon.h"

class USound;

// The mode's weapon when it is a game weapon.
AjexWeapon* GameWeaponOf(const AWeaponFire* Mode);
// The event Name with one int, Value, on Receiver (when its script has it).
void RaiseIntEvent(AActor* Receiver, const TCHAR* Name, INT Value);
// The timing the AI changes, restored from the mode's class defaults: the
// AI's interval and the shot animation's rate, and the jitter when asked.
void RestoreFireTiming(AWeaponFire* Mode, bool bJitter);
// A game weapon's stamps after the engine's firing effects: the 3 s
// empty-clip notice when the shot emptied the clip, the ammunition's
// change, in a burst a random delay of up to *BurstJitter (none when
// null); the fatigue layer blended out and the shot marked for the weapon
// and its HUD.
void StampGameWeaponShot(AWeaponFire* Mode, const FLOAT* BurstJitter);
// After the engine's shot: a zoomed game weapon that cancels its burst on
// a refusal does not count the shot as fired.
void UncountZoomedRefusedShot(AWeaponFire* Mode);
// The level's time for Actor (0 without a level).
FLOAT FireModeLevelTime(const AActor* Actor);
// A mode whose shot stamps LastShotTime before the instant fire's checks,
// so that a refused shot is stamped too.
#define STAMPED_SHOT(TClass) \
	void TClass::ModeDoFire() \
	{ \
		LastShotTime = FireModeLevelTime(this); \
		AInstantFire::ModeDoFire(); \
	}

// The flak gun mode's four barrels.
typedef AActor* FFlakBarrelFlashes[4];
typedef FName FFlakBarrelBones[4];

// The game's fire modes of "jexInventory" (FireModes.cpp and its
// neighbours): what one trigger of a weapon does. Script decides that a
// shot leaves and tunes every interval, animation and sound; the native
// side orders the events, stamps the times and restores the timing the AI
// changed.

// A rifle's or carbine's shot: its time stamped. The K98 and the two M1s
// also restore the AI's changes of their timing (ResetFireDefaults).
class AFireDEK98_ : public AInstantFire
{
	DECLARE_CLASS(AFireDEK98_, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireDEK98_()
	{}
	void ModeDoFire() override;
	void ResetFireDefaults() override;
};
class AFireUSM1_ : public AInstantFire
{
	DECLARE_CLASS(AFireUSM1_, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireUSM1_()
	{}
	void ModeDoFire() override;
	void ResetFireDefaults() override;
};
class AFireUSM1Carbine : public AInstantFire
{
	DECLARE_CLASS(AFireUSM1Carbine, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireUSM1Carbine()
	{}
	void ModeDoFire() override;
	void ResetFireDefaults() override;
};
class AFireUSSpringfield : public AInstantFire
{
	DECLARE_CLASS(AFireUSSpringfield, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireUSSpringfield()
	{}
	void ModeDoFire() override;
};
// The BAR's shot: the stamp is its second own member.
class AFireUSBar : public AInstantFire
{
	DECLARE_CLASS(AFireUSBar, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/SecondStampFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireUSBar()
	{}
	void ModeDoFire() override;
};

// The mounted MG42's mode: no per-shot effects (the weapon loops the
// flash for the length of a burst through the two operations below).
class AFireDEMG42_ : public AInstantFire
{
	DECLARE_CLASS(AFireDEMG42_, AInstantFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireDEMG42_()
	{}
	void PlayFiring() override {}
	// The loop of a game muzzle flash (FlashEmitter) started or stopped;
	// nothing for any other emitter.
	virtual void StartMuzzleFlash();
	virtual void StopMuzzleFlash();
};
// The static MG42's mode: its shots stamped (its second own member), its
// flash stopped as the mounted one's.
class AFireDEMG42Static : public AInstantFire
{
	DECLARE_CLASS(AFireDEMG42Static, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/SecondStampFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireDEMG42Static()
	{}
	void ModeDoFire() override;
	virtual void StopMuzzleFlash();
};

// The automatic fire of the sub-machine guns (FireSubMachineGun.cpp): one
// fire sound a firing sequence, ammunition for every shooter, and a re-arm
// ("StartFiring") after each shot.
class AFireSubMachineGun : public AInstantFire
{
	DECLARE_CLASS(AFireSubMachineGun, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/SubMachineGunFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireSubMachineGun()
	{}
	void CheckStopFiring() override;
	void ModeDoFire() override;

private:
	// The sound of this shot (none for a single shot or a mode that stops
	// on empty fired by the local player).
	USound* ChooseFireSound();
	void Refuse();
};
class AFireDEFG42_ : public AFireSubMachineGun
{
	DECLARE_CLASS(AFireDEFG42_, AFireSubMachineGun, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireDEFG42_()
	{}
};

// The single-loading rifles: the shot that empties the clip plays the
// last-round animation where the weapon's mesh has it.
class ASingleBulletReloadFire : public AInstantFire
{
	DECLARE_CLASS(ASingleBulletReloadFire, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/SingleBulletFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ASingleBulletReloadFire()
	{}
	void PlayFiring() override;
};

// The quadruple flak gun's mode: its shot animation for every shot, then
// the gun's post-shot operation.
class AFireDEFlakvierling : public AInstantFire
{
	DECLARE_CLASS(AFireDEFlakvierling, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/FlakFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireDEFlakvierling()
	{}
	void PlayFiring() override;
};

// The mortar's mode: the engine's effects, then the mortar's sequence.
class AFireDEMortar : public AWeaponFire
{
	DECLARE_CLASS(AFireDEMortar, AWeaponFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireDEMortar()
	{}
	void PlayFiring() override;
};

// The strike with the weapon (MeleeFire.cpp).
class AFireMelee : public AWeaponFire
{
	DECLARE_CLASS(AFireMelee, AWeaponFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/MeleeFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireMelee()
	{}
	void PlayFiring() override;
	void ModeDoFire() override;
};

class AProjectileFire : public AWeaponFire
{
	DECLARE_CLASS(AProjectileFire, AWeaponFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AProjectileFire()
	{}
};
// The use of the holder's secondary item, the hand grenade (MeleeFire.cpp).
class AFireSecondaryItem : public AProjectileFire
{
	DECLARE_CLASS(AFireSecondaryItem, AProjectileFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/SecondaryItemFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireSecondaryItem()
	{}
	void PlayFiring() override;
	void ModeDoFire() override;
};

class AInstantFireWeaponAttachment : public AjexWeaponAttachment
{
	DECLARE_CLASS(AInstantFireWeaponAttachment, AjexWeaponAttachment, UObject)
public:
	static const FNativeMemberList MemberList;
	AInstantFireWeaponAttachment()
	{}
};
