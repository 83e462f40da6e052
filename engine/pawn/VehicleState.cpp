// What a vehicle is beside its driving: its reach capabilities for the
// route search, its eye, and the script's notices of replicated changes.
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PawnKinds.h"

namespace
{
	// A walk of the controller chain longer than this has met a loop.
	constexpr INT MaxChainLinks = 1 << 16;

	// Whether a player controller of the level views Target.
	bool ViewedByPlayer(AActor* Target, ALevelInfo* Info)
	{
		INT Links = 0;
		for (AController* C = Info ? Info->FirstController : nullptr; C && Links < MaxChainLinks; C = C->NextControllerLink, Links++)
			if (C->ActorFlags3 & AActor::bIsPlayerController)
				if (APlayerController* Player = Cast<APlayerController>(C))
					if (Player->ViewTarget == Target)
						return true;
		return false;
	}
}

INT AVehicle::GetReachFlags()
{
	return (APawn::GetReachFlags() & ~ReachAlways) | VehicleReachAlways;
}

void AVehicle::UpdateEyeHeight(FLOAT DeltaTime)
{
	if (Controller && (Controller->ActorFlags3 & bIsPlayerController))
		Controller->RestorePawnView(DeltaTime);
	if (ViewedByPlayer(this, Level))
		return;
	PawnFlags1 &= ~bEyeHeightUpdates;
	EyeHeight = BaseEyeHeight;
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
