#pragma once
#include "engine/actor/GameClassBases.h"
#include "game/weapons/TurretWeapon.h"

class APawn;
class UMesh;

// The guns a soldier mans rather than carries ("jexInventory"): the MG42
// on its tripod mount (with the mount AMG42Factory), the quadruple flak
// gun, the mortar and the American usable machine gun. Their members and
// operation slots are here; until their own aiming, zoom and start rules
// are built, each answers as the turret weapon does, and their natives
// (the aim to face, the first-person zoom) take their operands and
// change nothing.

typedef FVector FMountAxes[3];
typedef APawn* FFlakCrew[3];

class AMG42Factory;

class AWeapDEMG42_ : public ATurretWeapon
{
	DECLARE_CLASS(AWeapDEMG42_, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/MountedMG42Members.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapDEMG42_()
	{}

	DECLARE_NATIVE(execFaceRotation)
	DECLARE_NATIVE(execSetFirstPersonZoom)
};

class AWeapDEFlakvierling : public ATurretWeapon
{
	DECLARE_CLASS(AWeapDEFlakvierling, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/FlakvierlingMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapDEFlakvierling()
	{}
	// After every shot of its fire mode (the barrel flashes).
	virtual void NotifyShotFired() {}

	DECLARE_NATIVE(execFaceRotation)
};

class AWeapDEMortar : public ATurretWeapon
{
	DECLARE_CLASS(AWeapDEMortar, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/MortarMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapDEMortar()
	{}
	// The crew's firing sequence, started by its fire mode's effects.
	virtual void StartMortarFireSequence() {}
};

class AWeapUSUsableMachineGun : public ATurretWeapon
{
	DECLARE_CLASS(AWeapUSUsableMachineGun, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/UsableMachineGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapUSUsableMachineGun()
	{}

	DECLARE_NATIVE(execSetFirstPersonZoom)
};

// The MG42's mount: its mesh shows the gun's aim poses.
class AMG42Factory : public AIMG42Factory
{
	DECLARE_CLASS(AMG42Factory, AIMG42Factory, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/MG42MountMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AMG42Factory()
	{}
	// The blend of an edge and a corner pose of the nine (Bone is the
	// pawns' flag, unused by the mount).
	virtual void SetAimPose(INT EdgePose, INT CornerPose, UBOOL bBone, FLOAT EdgeWeight, FLOAT CornerWeight)
	{
		(void)EdgePose;
		(void)CornerPose;
		(void)bBone;
		(void)EdgeWeight;
		(void)CornerWeight;
	}
};
