#pragma once
#include "engine/actor/GameClassBases.h"
#include "engine/pawn/PawnAnimExtra.h"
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
class AjexMuzzleFlash;

class AWeapDEMG42_ : public ATurretWeapon
{
	DECLARE_CLASS(AWeapDEMG42_, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/MountedMG42Members.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapDEMG42_()
	{}

	// An empty clip never stops the gun.
	bool IgnoresEmptyClip() override { return true; }
	// The gun zooms unless its gunner is busy.
	bool HasAttachment() override;
	// The gunner's view: bFireIdleAnims, and with the player's own soldier
	// at the gun, the soldier and the mount hidden and the view angle the
	// gun's DisplayFOV, or back to the player's DefaultFOV.
	void SetFirstPersonZoom(bool bZoom);
	UBOOL PlayZoomIn() override;
	UBOOL PlayZoomOut() override;
	bool IsZoomedView() override { return (ActorFlags1 & bFireIdleAnims) != 0; }
	// The shots' aim, kept within the mount's limits as the gun's own aim
	// is (a soldier's firing controller aims past them).
	FRotator GetFireAim() override;

	// The crew member who starts fire: Gunner for a GunnerIndex of 0, none
	// for any other (the class keeps one crew reference).
	APawn* FiringCrew() const { return GunnerIndex == 0 ? Gunner : nullptr; }
	// A start asked of the crew member's controller; on a client also sent
	// to the server. Whether fire started.
	void ServerStartFire(INT Mode) override;
	bool StartCrewFire(INT Mode);
	// A burst: the fire mode's "AllowFire" first, then the loop sound, the
	// muzzle flash, "Fire" looped in the gunner's view and the turret's
	// start, once until the burst is reset.
	bool TryStartFire() override;
	// The muzzle flash held; after a burst the loop sound stopped, the stop
	// sound, "Idle" in the gunner's view and the game weapon's reset.
	void ResetFireState() override;
	// The loop sound ended with its stop sound, the burst over, then the
	// reset and the game weapon's stop.
	void StopFire(INT Mode) override;
	// The first fire mode when it is of the MG42's own mode class.
	class AFireDEMG42_* OwnFlashMode() const;
	// The loop sound stopped at once and the stop sound played.
	void EndLoopSound();
	// Whether P lies within the horizontal cone about FireConeAxis whose
	// cosine bound is YawPoseRange (strict: 0.03 narrower; not strict: 0.1
	// wider). A point straight above or below has cosine 0.
	bool IsInConeOfFire(const FVector& Location, bool bStrict) override;
	// The gunner's wanted aim, nothing without a gunner and a mount or
	// while the aim is frozen: an AI gunner's yaw eased from the last aim
	// (by AimTurnRate, 1 behind the mount, else 11, times the seconds since
	// the last update times the yaw left; none on the first), kept within
	// the mount's limits, the gun turned and placed on its mount, and the
	// aim poses on the gunner and the mount.
	void SetAimRotation(const FRotator& Rotation) override;
	// The same, R changed to the aim applied.
	void AimAt(FRotator& R);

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
	bool IgnoresEmptyClip() override { return true; }
	// The aim input: its pitch reduced to 16 bits, ignored while the aim
	// input is locked or when it moves under 6 units on both pitch and yaw;
	// a pitch above MaxAimPitch becomes MaxAimPitch, or 0 for an aim below
	// the horizon; AimRotation is the input less AimPitchBase.
	void SetAimRotation(const FRotator& Rotation) override;
	// The aim input as SetAimRotation takes it, updated in place.
	void TakeAimInput(FRotator& Rotation);
	// The game weapon's reset, then the gun's script asked for a reload
	// ("ReloadTurret") when the gun needs one.
	void ResetFireState() override;
	// After every shot of its fire mode: "NotifyBeginFiring" to each crew
	// member's controller, the flashes of barrels 1 and 3 placed at their
	// bones, turned to the gun's "GetFireRotation" and shown (a flash
	// started once), a one-shot 0.2 s timer and bShotFired.
	virtual void NotifyShotFired();
	// One barrel's flash at Bone (left in place when the mesh lacks it).
	void ShowBarrelFlash(AjexMuzzleFlash* Flash, FName Bone, const FRotator& FireRotation);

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
	// The mortar keeps its aim and never zooms (the turret's answers).
	// A start asked of the Gunner's controller; on a client also sent to
	// the server.
	void ServerStartFire(INT Mode) override;
	bool StartCrewFire(INT Mode);
	// The crew's sequence of one shot, started by its fire mode's effects;
	// nothing while a shot is under way (bGunnerAdjusting, bMortarFiring or
	// bCrewAnimQueued). bMortarFiring unless bSkipLoaders; the gunner's
	// adjust animation with the gunner callback, the first loader's with
	// the shell callback and the second loader's without one, each queued
	// on its soldier ("AddAnimToQueueFull"; no loaders with bSkipLoaders);
	// "FireWithoutCrew" on the mortar when neither of the first two was
	// queued; then the shot's sound at once.
	virtual void StartMortarFireSequence();
};

// The objects that go with the mortar crew's queued animations: what they
// do as the animations play is their script's.
class UMortarGunnerFireCallback : public UPawnAnimExtra
{
	DECLARE_CLASS(UMortarGunnerFireCallback, UPawnAnimExtra, UObject)
public:
	static const FNativeMemberList MemberList;
	UMortarGunnerFireCallback()
	{}
};
class UMortarLoadShellCallback : public UPawnAnimExtra
{
	DECLARE_CLASS(UMortarLoadShellCallback, UPawnAnimExtra, UObject)
public:
	static const FNativeMemberList MemberList;
	UMortarLoadShellCallback()
	{}
};

class AWeapUSUsableMachineGun : public ATurretWeapon
{
	DECLARE_CLASS(AWeapUSUsableMachineGun, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/UsableMachineGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapUSUsableMachineGun()
	{}
	bool HasAttachment() override { return true; }
	bool IsZoomedView() override { return (JexWeaponFlags & bZoomed) != 0; }
	// bZoomed, unless the game takes no zoom changes of this gun; with the
	// player's own soldier using it, ZoomHiddenActor's mesh taken away (or
	// given back) and the view angle the gun's DisplayFOV (or the player's
	// DefaultFOV).
	void SetFirstPersonZoom(bool bZoom);
	UBOOL PlayZoomIn() override;
	UBOOL PlayZoomOut() override;
	// A start asked of the User's controller, refused while the aim is
	// frozen; a shot at a reactor marked fired at when a game soldier
	// holds the gun.
	void ServerStartFire(INT Mode) override;
	// The user's wanted aim, nothing without a user or a mount or while the
	// aim is frozen: the use animation once, the user turned to GunMount,
	// the aim stepped from the last by at most MaxAimStep unless zoomed,
	// kept within the mount's limits, and the aim poses on the user and on
	// GunMount (when it is a game soldier).
	void SetAimRotation(const FRotator& Rotation) override;
	void AimAt(FRotator& R);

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
	// pawns' flag, unused by the mount): the corner's weight on stage 2 and
	// the edge's on stage 1, each only above 0.01; each pose's animation
	// looped on its channel (edge 1, corner 2) with a tween of 0.1 only
	// when it changes.
	virtual void SetAimPose(INT EdgePose, INT CornerPose, UBOOL bBone, FLOAT EdgeWeight, FLOAT CornerWeight);
	// The animation of aim pose Pose (0 up-left .. 8 down-right, row by
	// row from the top); none outside 0..8.
	FName AimPoseAnim(INT Pose) const;
};

// An aim's pose of the nine: its edge pose (1, 3, 5, 7), corner pose (0,
// 2, 6, 8) and their weights.
struct FMountedGunPose
{
	INT EdgePose = 3;
	INT CornerPose = 0;
	FLOAT EdgeWeight = 0.f;
	FLOAT CornerWeight = 0.f;
};
// The pose of an aim along Forward on a mount whose side and up axes are
// MountY and MountZ: the aim's side share (across MountZ, along MountY,
// over YawPoseRange) and its up share (across MountY, along MountZ, over
// PitchPoseRange), each within [-1, 1]. A share with nothing to normalise
// (an aim along the axis it is taken across) or a range of 0 or less is
// centred, so the weights are always finite.
FMountedGunPose MountedGunPose(const FVector& Forward, const FVector& MountY, const FVector& MountZ, FLOAT YawPoseRange, FLOAT PitchPoseRange);
// Aim (a 16-bit rotation) kept within Limit of MountAim the short way
// round: beyond it, the limit on its side.
INT LimitMountedAim(INT Aim, INT MountAim, INT Limit);

// A start of fire by a gun's crew member Crew: refused without Crew, its
// controller, or its controller's leave; on a machine without authority a
// local start also sent to the server ("ServerStartFire"). Whether fire
// started.
bool StartMountedGunFire(AWeapon* Gun, APawn* Crew, INT Mode);

// The player's view angle for a zoom change of a gun manned by Crew: the
// gun's DisplayFOV zoomed, the player's own DefaultFOV otherwise; nothing
// unless Crew's controller is a player controller.
void SetMountedGunViewAngle(APawn* Crew, const AWeapon* Gun, bool bZoom);

// Where a mount puts its gun for a mount rotation (the mount's own when
// none is given): GunPivot plus the gun offsets along that rotation's axes.
FVector GetMountedGunLocation(const AMG42Factory* Mount, const FRotator* Rotation = nullptr);

// From moved toward To by at most Step on each of pitch, yaw and roll the
// shorter way round (a half turn counts as +32768), each reduced to 16
// bits; a component within Step lands on To exactly.
FRotator StepRotatorToward(const FRotator& From, const FRotator& To, INT Step);
