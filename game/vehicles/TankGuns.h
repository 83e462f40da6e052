#pragma once
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankGunController.h"

// The seven tank gun controllers of "jexAI", one per gun of each model:
// they turn the gun by rotating the bones of the tank's skeletal mesh
// toward a point, one step a call, and keep the angles in the tank's
// fields. Script sets GunTank and GunTankController to the base's tank and
// sight controller, typed by model; an aim step whose references are not
// of its model's classes does nothing. TankGuns.cpp.
//
// The main guns (TrackMainGunTarget) turn the turret and the gun toward
// TargetLocation from the gun bone (the coaxial aim bone with bCoaxial on
// the Sherman and the Stuart): on target within 500 on both axes, the
// elevation limit counting 10 degrees as on target (the Panzer IV also a
// main-gun target within 500 of the tank). The bow guns
// (TrackBowGunTarget) turn within BowGunMaxAngle on both axes and ask the
// tank controller once to turn the hull when the yaw sits on its limit;
// the Panzer IV's and the Sherman's aim only while their controller has a
// bow target.
//
// The tick jobs run once a frame from the gun's script: a main gun's
// (TankMainGunTicks.cpp) turns the current target into the tank
// controller's gun targets, faces the hull, aims and raises "FireMainGun"
// (the Sherman and the Stuart also "FireCoaxGun" through a coaxial burst
// at a secondary target) and "ResetTurret" once the targets are gone; a
// bow gun's (TankBowGunTicks.cpp) keeps the bow target, aims and raises
// "FireBowGun" through its bursts.
class ATankM10MainGunController : public ATankGunController
{
	DECLARE_CLASS(ATankM10MainGunController, ATankGunController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10MainGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankM10MainGunController()
	{}
	DECLARE_NATIVE(execTrackMainGunTarget)
	void TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation);
	DECLARE_NATIVE(execTankM10_MainGunTickJob)
	void TankM10_MainGunTickJob(FLOAT DeltaTime);
};
class ATankPanzerIVMainGunController : public ATankGunController
{
	DECLARE_CLASS(ATankPanzerIVMainGunController, ATankGunController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVMainGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankPanzerIVMainGunController()
	{}
	DECLARE_NATIVE(execTrackMainGunTarget)
	void TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation);
	DECLARE_NATIVE(execTankPanzerIVMainGunTickJob)
	void TankPanzerIVMainGunTickJob(FLOAT DeltaTime);
};
class ATankShermanMainGunController : public ATankGunController
{
	DECLARE_CLASS(ATankShermanMainGunController, ATankGunController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanMainGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankShermanMainGunController()
	{}
	DECLARE_NATIVE(execTrackMainGunTarget)
	void TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, UBOOL bCoaxial);
	DECLARE_NATIVE(execTankShermanMainGunTickJob)
	void TankShermanMainGunTickJob(FLOAT DeltaTime);
};
class ATankStuartMainGunController : public ATankGunController
{
	DECLARE_CLASS(ATankStuartMainGunController, ATankGunController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankStuartMainGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankStuartMainGunController()
	{}
	DECLARE_NATIVE(execTrackMainGunTarget)
	void TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, UBOOL bCoaxial);
	DECLARE_NATIVE(execTankStuartMainGunTickJob)
	void TankStuartMainGunTickJob(FLOAT DeltaTime);
};
class ATankPanzerIVBowGunController : public ATankGunController
{
	DECLARE_CLASS(ATankPanzerIVBowGunController, ATankGunController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVBowGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankPanzerIVBowGunController()
	{}
	DECLARE_NATIVE(execTrackBowGunTarget)
	void TrackBowGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, AActor* TargetActor);
	DECLARE_NATIVE(execTankPanzerIVBowGunTickJob)
	void TankPanzerIVBowGunTickJob(FLOAT DeltaTime);
};
class ATankShermanBowGunController : public ATankGunController
{
	DECLARE_CLASS(ATankShermanBowGunController, ATankGunController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanBowGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankShermanBowGunController()
	{}
	DECLARE_NATIVE(execTrackBowGunTarget)
	void TrackBowGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, AActor* TargetActor);
	DECLARE_NATIVE(execTankShermanBowGunTickJob)
	void TankShermanBowGunTickJob(FLOAT DeltaTime);
};
class ATankStuartBowGunController : public ATankGunController
{
	DECLARE_CLASS(ATankStuartBowGunController, ATankGunController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankStuartBowGunMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankStuartBowGunController()
	{}
	DECLARE_NATIVE(execTrackBowGunTarget)
	void TrackBowGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, AActor* TargetActor);
	DECLARE_NATIVE(execTankStuartBowGunTickJob)
	void TankStuartBowGunTickJob(FLOAT DeltaTime);
};
