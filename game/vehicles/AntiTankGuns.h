#pragma once
#include "game/weapons/InstantFire.h"
#include "game/weapons/TurretWeapon.h"

class APawn;
class USound;

// The two anti-tank guns of the offline game ("jexInventory"), each with
// its fire mode: the Pak36 (a gunner and, optionally, a loader) and the
// PAK88 (a gunner, a loader and an operator who turns it). Their crews'
// minds and firing controllers are the AI's (game/ai/firing). AntiTankGuns.cpp
// (classes, aim, start, shot, reload, natives), AntiTankFire.cpp (the fire
// modes' shot).
//
// The aim (SetAimRotation, the native "FaceRotation") does nothing while
// bAimFrozen is set; the PAK88 also needs its Operator. The wanted pitch
// and yaw are reduced to 16 bits and kept within the limits about the
// gun's own rotation (the Pak36: pitch PitchDownLimit below, PitchUpLimit
// above, yaw YawLimit to each side; the PAK88: pitch only, its yaw free),
// a difference of half a turn or more counting the other way round
// (TurretAngleDelta). AimRotation is the result less PitchOffset (the
// Pak36) or with its pitch negated (the PAK88).
//
// A shot (the fire mode's PlayFiring runs GunFired): the Pak36's gunner
// queues "pak_gunner_fire"; with a loader the gun is bReloading until the
// loader's controller ("ReloadTurret") is done and its script calls
// FinishReload, without one it refills at once. The PAK88 tells its
// gunner's controller ("NotifyBeginFiring"), sends the loader's controller
// to "Reloading", plays FireSound in slot 0, runs its timer once 0.2 s on
// and sets bGunFired. FinishReload refills the clip with the smaller of
// ClipSize and the ammunition's amount (never below 0), clears the fire
// mode's bReloadWait and tells the loader's controller
// ("NotifyReloadFinished"). A crew member or controller that is missing is
// skipped.

// The magnitude of the turn from B to A (16-bit rotation values), a turn
// of half a turn or more counting the other way round as 65535 less the
// magnitude; Ahead is whether A lies ahead of B (equal angles: 0, ahead).
INT TurretAngleDelta(INT A, INT B, bool& bAhead);
// Wanted (16-bit) kept within AheadLimit ahead of and BehindLimit behind
// Own: beyond a limit, the limit on its side, reduced to 16 bits.
INT LimitTurretAngle(INT Wanted, INT Own, INT AheadLimit, INT BehindLimit);

class AWeapDEPak36_ : public ATurretWeapon
{
	DECLARE_CLASS(AWeapDEPak36_, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/AntiTankGunPak36Members.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapDEPak36_()
	{}

	// A start asked of the Gunner's controller, none while the aim is
	// frozen.
	void ServerStartFire(INT Mode) override;
	// The gun's script "GetMuzzleLocationWorld" (Location without it).
	FVector GetGunnerTargetPoint(const FVector& Location) override;
	void SetAimRotation(const FRotator& Rotation) override;
	void FinishReload() override;
	virtual void GunFired();

	DECLARE_NATIVE(execFaceRotation)
};

class AWeapDEPAK88_ : public ATurretWeapon
{
	DECLARE_CLASS(AWeapDEPAK88_, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/AntiTankGunPAK88Members.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapDEPAK88_()
	{}

	bool IgnoresEmptyClip() override { return true; }
	// The game weapon's reset, then the gun's script asked for a reload
	// ("ReloadTurret") when the gun needs one.
	void ResetFireState() override;
	void SetAimRotation(const FRotator& Rotation) override;
	void FinishReload() override;
	virtual void GunFired();

	DECLARE_NATIVE(execFaceRotation)
};

// Their fire modes: the instant fire's effects, the mode's shot animation
// on the gun, the gun's GunFired, and the mode's MuzzleEffectClass spawned
// (without owner) at the muzzle (the Pak36's script "GetMuzzleLocationWorld",
// the PAK88's bone "Barrel_01"), turned to the gun's "GetFireRotation".
class AFireDEPak36_ : public AInstantFire
{
	DECLARE_CLASS(AFireDEPak36_, AInstantFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireDEPak36_()
	{}
	void PlayFiring() override;
};

class AFireDEPAK88_ : public AInstantFire
{
	DECLARE_CLASS(AFireDEPAK88_, AInstantFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireDEPAK88_()
	{}
	void PlayFiring() override;
};

// The anti-tank guns' natives ("FaceRotation" of each), offline only.
FNativeRow* FindNativeForAntiTankGuns(const TCHAR* Key);
