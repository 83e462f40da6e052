// The engine vehicle's driving: its members handed to the vehicle driver
// (engine/pawn/VehicleDriver.h), which drives it.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/level/Level.h"
#include "engine/pawn/VehicleDriver.h"

FVehicleDriver AVehicle::Driving()
{
	return FVehicleDriver(this, FVehicleDriveView{SteerInput, ThrottleInput, RiseInput, LastThrottle, LastMovingTime, LastSteerTime, LastStuckTime, LastRiseProbeTime, StuckCount, VehicleFlags, &VehicleFlags2});
}

FLOAT AVehicle::LevelTime() const
{
	return Level ? Level->TimeSeconds : 0.f;
}

FVector AVehicle::FlatForward() const
{
	return (GlobalMath.UnitCoords / FRotator(0, Rotation.Yaw, Rotation.Roll)).XAxis;
}

UBOOL AVehicle::IsStuck()
{
	return Driving().IsStuck();
}

void AVehicle::SetVehicleMoveTimer(FVector Offset)
{
	Driving().SetMoveTimer(Offset);
}

void AVehicle::SteerToward(FVector Offset)
{
	Driving().SteerToward(Offset);
}

UBOOL AVehicle::MoveTowardGoal(FVector Destination, AActor* Goal)
{
	return Driving().MoveTowardGoal(Destination, Goal);
}

void AVehicle::RotateTowardFocus(AActor* Focus, FVector FocalPoint)
{
	Driving().RotateTowardFocus(Focus, FocalPoint);
}
