// What a vehicle is beside its driving: its reach capabilities for the
// route search, its eye, and the script's notices of replicated changes.
#include "engine/actor/InfoActors.h"
#include "engine/pawn/VehicleDriver.h"

INT AVehicle::GetReachFlags()
{
	return Driving().GetReachFlags();
}

void AVehicle::UpdateEyeHeight(FLOAT DeltaTime)
{
	Driving().UpdateEyeHeight(DeltaTime);
}

void AVehicle::SaveStateBeforeNetUpdate()
{
	SavedWheelsScale = WheelsScale;
	APawn::SaveStateBeforeNetUpdate();
}

void AVehicle::ApplyNetUpdate()
{
	APawn::ApplyNetUpdate();
	if (Team != OldVehicleTeam)
	{
		SendEvent(FName("TeamChanged"), nullptr);
		OldVehicleTeam = Team;
	}
	if (((VehicleFlags & bDriving) != 0) != ((VehicleFlags & bOldDriving) != 0))
	{
		SendEvent(FName("DrivingStatusChanged"), nullptr);
		VehicleFlags = (VehicleFlags & ~bOldDriving) | ((VehicleFlags & bDriving) ? bOldDriving : 0u);
	}
	if (WheelsScale != SavedWheelsScale)
	{
		struct
		{
			FLOAT NewScale;
		} Parms = {WheelsScale};
		SendEvent(FName("SetWheelsScale"), &Parms);
	}
}
