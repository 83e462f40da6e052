// The engine vehicle's driving: its members handed to the vehicle driver
// (engine/pawn/VehicleDriver.h), which drives it.
#include "engine/pawn/VehicleDriver.h"

// Builds a fresh driver on each call. The view holds references to the vehicle's members, so
// inputs and times the driver writes outlive it. The braces fill the view in its field order; two
// swapped FLOAT members would still compile.
FVehicleDriver AVehicle::Driving()
{
	return FVehicleDriver(this, FVehicleDriveView{SteerInput, ThrottleInput, RiseInput, LastThrottle, LastMovingTime, LastSteerTime, LastStuckTime, LastRiseProbeTime, StuckCount, VehicleFlags, &VehicleFlags2});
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
