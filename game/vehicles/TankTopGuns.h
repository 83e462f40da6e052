#pragma once
#include "game/weapons/InstantFire.h"
#include "game/weapons/TurretWeapon.h"

class APawn;
class UMesh;

// The machine guns on top of the tanks ("jexInventory"), manned by a
// soldier (the player or an AI rider) standing on the tank: the M10's and
// the Sherman's .50 and the Stuart's .30, each with its fire mode. The
// gun's GunMount is its tank, which script sets. TankTopGuns.cpp (classes,
// fire loop, zoom, start), TankTopGunAim.cpp (aim).
//
// The aim (SetAimRotation, the native "FaceRotation" of the tank AI) does
// nothing without a UserPawn or a tank: RequestedAim keeps the wish, yaw
// and pitch are kept within YawLimit and PitchLimit of the tank's rotation
// (an angle inside its limit is left as given, unreduced; beyond it, the
// limit on its side, a turn over the class's half-turn threshold counting
// the other way round), the gun is turned, and the aim poses of the nine
// (over the class's aim ranges; a range of 0 or less counts as centred)
// are blended on the user and on the tank.
//
// A burst (TryStartFire) starts once until the fire loop ends: the loop
// sound in slot 7, the continuous flash of the gun's own fire mode, the
// fire animation looped while zoomed, then the turret's start. StopFire
// ends the loop sound with its tail, clears the loop first, so that the
// reset it runs only stops the flash, then the game weapon's stop.
// ResetFireState stops the flash and, after a burst, the loop sound with
// its tail, plays the idle animation while zoomed and runs the game
// weapon's reset.
//
// The first-person zoom (SetFirstPersonZoom) sets bFirstPersonZoom; for
// the player's own soldier it also takes ZoomCoverActor's mesh away (or
// gives ZoomCoverMesh back), hides the soldier and sets the player's view
// angle to the gun's DisplayFOV (or back to DefaultFOV). Zooming in and out
// also set and clear the tank's bGunZoomView.
#define TANK_TOP_GUN_OPERATIONS \
	void StopFire(INT Mode) override; \
	UBOOL PlayZoomIn() override; \
	UBOOL PlayZoomOut() override; \
	void ServerStartFire(INT Mode) override; \
	bool HasAttachment() override; \
	bool TryStartFire() override; \
	void ResetFireState() override; \
	void SetAimRotation(const FRotator& Rotation) override; \
	bool IsZoomedView() override { return (TopGunZoomFlags & bFirstPersonZoom) != 0; } \
	void SetFirstPersonZoom(bool bZoom); \
	void AimAt(FRotator& R); \
	DECLARE_NATIVE(execSetFirstPersonZoom)

class AWeapUSM10_50cal : public ATurretWeapon
{
	DECLARE_CLASS(AWeapUSM10_50cal, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10TopGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapUSM10_50cal()
	{}
	TANK_TOP_GUN_OPERATIONS
};

class AWeapUSSherman50cal : public ATurretWeapon
{
	DECLARE_CLASS(AWeapUSSherman50cal, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankTopGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapUSSherman50cal()
	{}
	TANK_TOP_GUN_OPERATIONS
};

class AWeapUSStuart30cal : public ATurretWeapon
{
	DECLARE_CLASS(AWeapUSStuart30cal, ATurretWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankTopGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapUSStuart30cal()
	{}
	TANK_TOP_GUN_OPERATIONS
};
#undef TANK_TOP_GUN_OPERATIONS

// Their fire modes: no per-shot effects (the gun loops the flash for the
// length of a burst); the continuous flash of a game muzzle flash
// (FlashEmitter) started or stopped, nothing for any other emitter.
#define TANK_TOP_GUN_FIRE_OPERATIONS \
	void PlayFiring() override {} \
	virtual void StartMuzzleFlash(); \
	virtual void StopMuzzleFlash();

class AFireUSM10_50cal : public AInstantFire
{
	DECLARE_CLASS(AFireUSM10_50cal, AInstantFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireUSM10_50cal()
	{}
	TANK_TOP_GUN_FIRE_OPERATIONS
};

class AFireUSSherman50cal : public AInstantFire
{
	DECLARE_CLASS(AFireUSSherman50cal, AInstantFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireUSSherman50cal()
	{}
	TANK_TOP_GUN_FIRE_OPERATIONS
};

class AFireUSStuart30cal : public AInstantFire
{
	DECLARE_CLASS(AFireUSStuart30cal, AInstantFire, UObject)
public:
	static const FNativeMemberList MemberList;
	AFireUSStuart30cal()
	{}
	TANK_TOP_GUN_FIRE_OPERATIONS
};
#undef TANK_TOP_GUN_FIRE_OPERATIONS

// Wanted (a yaw or a pitch) kept within Limit of the tank's TankAngle:
// within the limit it is left as given, unreduced; beyond it, the limit on
// its side, a difference over HalfTurn (32768 for the .50s, 32767 for the
// .30) counting the other way round.
INT LimitTankTopGunAngle(INT Wanted, INT TankAngle, INT Limit, INT HalfTurn);

// A tank's top machine gun as the main gun's tick job reads it: its user
// (none for a gun of another class), and the turret wait released (the
// wait's end moved on by the time waited since WaitStartTime) when it is
// set. Whether a wait was released.
APawn* TankTopGunUser(AActor* Gun);
bool ReleaseTankTopGunWait(AActor* Gun, FLOAT Now);

// The top guns' natives ("SetFirstPersonZoom" of each), offline only.
FNativeRow* FindNativeForTankTopGuns(const TCHAR* Key);
