#pragma once
#include "game/weapons/FireModes.h"
#include "game/weapons/WargameWeapon.h"

// The infantry weapons and fire modes only the offline build carries
// (OfflineInfantryWeapons.cpp, "jexInventory"): the scoped K98, the MP40,
// the Panzerfaust and the Bazooka, and their own fire modes. Each class
// differs from its base in one or two operations; every number is its
// script's.

// The scoped K98 and the MP40: their view models' skins (WeaponViewModels.cpp).
class AWeapDEK98Sniper : public AWargameWeapon
{
	DECLARE_CLASS(AWeapDEK98Sniper, AWargameWeapon, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeapDEK98Sniper()
	{}
	void ChangeSkinZoomOut() override;
};
class AWeapDEMP40_ : public AWargameWeapon
{
	DECLARE_CLASS(AWeapDEMP40_, AWargameWeapon, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeapDEMP40_()
	{}
	void ChangeSkinZoomOut() override;
};

// The two launchers are held turned the other way round: yaw -16384.
class AWeapDEPanzerfaust : public AWargameWeapon
{
	DECLARE_CLASS(AWeapDEPanzerfaust, AWargameWeapon, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeapDEPanzerfaust()
	{}
	FRotator GetFixedRotation() override;
};
class AWeapUSBazooka : public AWargameWeapon
{
	DECLARE_CLASS(AWeapUSBazooka, AWargameWeapon, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeapUSBazooka()
	{}
	FRotator GetFixedRotation() override;
};

// The pistols' and the scoped K98's shots: their time stamped. The K98's
// mode also restores the AI's changes of its timing.
class AFireDEK98Sniper : public AInstantFire
{
	DECLARE_CLASS(AFireDEK98Sniper, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireDEK98Sniper()
	{}
	void ModeDoFire() override;
	void ResetFireDefaults() override;
};
class AFireDEP38_ : public AInstantFire
{
	DECLARE_CLASS(AFireDEP38_, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireDEP38_()
	{}
	void ModeDoFire() override;
};
class AFireUSColt1911_ : public AInstantFire
{
	DECLARE_CLASS(AFireUSColt1911_, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StampedFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFireUSColt1911_()
	{}
	void ModeDoFire() override;
};

// The scoped FG42: a fixed 0.12 s between shots (times the weapon's rate
// factor), ammunition for every shooter, one fire sound a shot, and,
// unless semi-automatic, a re-arm ("StartFiring") after each.
class AFireDEFG42Sniper : public AInstantFire
{
	DECLARE_CLASS(AFireDEFG42Sniper, AInstantFire, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/FG42SniperFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	static constexpr FLOAT ShotSpacing = 0.12f;
	AFireDEFG42Sniper()
	{}
	// "StopFiring" once a semi-automatic mode is no longer firing, or a
	// firing one needs a reload.
	void CheckStopFiring() override;
	void ModeDoFire() override;

private:
	// The shot's one sound: the first-person one for the level's local
	// player, else the mode's, in the weapon's fire-sound slot.
	void PlayOneShotSound();
};

// The Panzerfaust's mode is the instant fire's as it stands.
class AFireDEPanzerfaust : public AInstantFire
{
	DECLARE_CLASS(AFireDEPanzerfaust, AInstantFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireDEPanzerfaust()
	{}
};

// The Bazooka's mode: the engine's firing effects with the game weapon's
// stamps (no random delay in a burst), and the engine's shot with the
// instant fire's end.
class AFireUSBazooka : public AWeaponFire
{
	DECLARE_CLASS(AFireUSBazooka, AWeaponFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireUSBazooka()
	{}
	void PlayFiring() override;
	void ModeDoFire() override;
};
