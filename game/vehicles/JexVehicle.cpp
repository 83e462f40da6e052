// The game's vehicle classes and the vehicle's driving through the engine's
// vehicle driver.
#include "game/vehicles/JexVehicle.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/pawn/VehicleDriver.h"

// Registers the vehicle classes with their member rows and answers the game vehicle's pawn calls
// through the engine's vehicle driver. The driving methods each get a new driver from Driving(),
// built over this vehicle's own members, and keep none between calls. The turn toward a focus and
// the last reach step pass through further virtual methods, so a subclass can change them there.
IMPLEMENT_CLASS_ADDING(AjexVehicle, "jexBase", "jexVehicle", CF_NativeReplication | CF_Config)
IMPLEMENT_CLASS_ADDING(AjexSVehicle, "jexBase", "jexSVehicle", CF_Config)
IMPLEMENT_CLASS_ADDING(ATreadCraft, "jexBase", "TreadCraft", CF_Config)
IMPLEMENT_CLASS(AjexSVehicleFactory, "jexBase", "jexSVehicleFactory", 0)

#define NATIVE_MEMBER_CLASS AjexVehicle
#define NATIVE_MEMBER_NAME "jexVehicle"
#define NATIVE_MEMBER_FILE "game/vehicles/JexVehicleMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexSVehicle
#define NATIVE_MEMBER_NAME "jexSVehicle"
#define NATIVE_MEMBER_FILE "game/vehicles/JexSVehicleMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ATreadCraft
#define NATIVE_MEMBER_NAME "TreadCraft"
#define NATIVE_MEMBER_FILE "game/vehicles/TreadCraftMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(AjexSVehicleFactory, "jexSVehicleFactory")

FVehicleDriver AjexVehicle::Driving()
{
	// The view is filled by position, so this list must keep the order of FVehicleDriveView's
	// fields; swapping two floats would still compile.
	return FVehicleDriver(this, FVehicleDriveView{Steering, Throttle, RiseInput, LastThrottle, LastMovingTime, LastSteerTime, LastStuckTime, LastRiseProbeTime, StuckCount, VehicleFlags, nullptr});
}

void AjexVehicle::UpdateEyeHeight(FLOAT DeltaTime)
{
	Driving().UpdateEyeHeight(DeltaTime);
}

UBOOL AjexVehicle::MoveTowardGoal(FVector Destination, AActor* Goal)
{
	return Driving().MoveTowardGoal(Destination, Goal);
}

INT AjexVehicle::GetReachFlags()
{
	return Driving().GetReachFlags();
}

void AjexVehicle::FaceRotation(FRotator ViewRotation, FLOAT DeltaTime)
{
	(void)ViewRotation;
	(void)DeltaTime;
}

UBOOL AjexVehicle::IsSafeFromWeapon(AActor* InWeapon)
{
	(void)InWeapon;
	// Gives 1 for whatever weapon is passed; ATank overrides this to answer by the weapon's flags.
	return 1;
}

void AjexVehicle::RotateTowardFocus(AActor* Focus, FVector FocalPoint)
{
	// Going through the virtual DriveRotateToward lets an override of it take effect here too.
	DriveRotateToward(Focus, FocalPoint);
}

void AjexVehicle::DriveRotateToward(AActor* Focus, FVector FocalPoint)
{
	Driving().RotateTowardFocus(Focus, FocalPoint);
}

UBOOL AjexVehicle::IsStuck()
{
	return Driving().IsStuck();
}

FVector AjexVehicle::GetReferencePoint()
{
	// The offset is added in world axes and does not turn with Rotation: location (100, 200, 0)
	// with offset (0, 0, 50) gives (100, 200, 50) at any yaw.
	return Location + ReferencePointOffset;
}

INT AjexVehicle::ReachableStep(FVector Destination, AActor* Goal)
{
	return Reachable(Destination, Goal);
}

void AjexVehicle::SetVehicleMoveTimer(FVector Offset)
{
	Driving().SetMoveTimer(Offset);
}
