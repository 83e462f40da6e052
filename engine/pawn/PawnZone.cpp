// A pawn's zone and volumes: the physics volume at its location, told to
// the volumes, the pawn and its controller in the pawn's own terms, and
// the volume at its eye point, which the controller may take alone.
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// "NotifyHeadVolumeChange" to the controller; true when it took the
	// change, so that the pawn hears nothing of it.
	bool ControllerTakesHeadVolume(AController* Controller, APhysicsVolume* NewHead)
	{
		struct
		{
			APhysicsVolume* NewVolume;
			UBOOL ReturnValue;
		} Parms = {NewHead, 0};
		Controller->SendEvent(NAME_NotifyHeadVolumeChange, &Parms);
		return Parms.ReturnValue != 0;
	}
}

void APawn::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
	if (IsPendingDelete())
		return;
	RefreshZoneRegion(bTest, bForceRefresh);
	// A handler may have destroyed the pawn.
	if (IsPendingDelete() || !Level)
		return;
	const bool UseTouching = HasBits(ActorFlags4, bCollideActors) && !bTest && !bForceRefresh;
	APhysicsVolume* NewVolume = Level->GetPhysicsVolume(Location, this, UseTouching);
	APhysicsVolume* NewHead = Level->GetPhysicsVolume(Location + FVector(0.f, 0.f, EyeHeight), this, UseTouching);
	// Without any volume to be had (a level with no default one) the pawn
	// keeps those it has, and no event names a missing volume.
	if (NewVolume && NewVolume != PhysicsVolume)
	{
		if (!bTest)
		{
			if (PhysicsVolume)
			{
				PhysicsVolume->SendObjectEvent(NAME_PawnLeavingVolume, this);
				SendObjectEvent(NAME_PhysicsVolumeChange, NewVolume);
			}
			if (Controller)
				Controller->SendObjectEvent(NAME_NotifyPhysicsVolumeChange, NewVolume);
		}
		PhysicsVolume = NewVolume;
		if (!bTest)
			NewVolume->SendObjectEvent(NAME_PawnEnteredVolume, this);
		if (IsPendingDelete())
			return;
	}
	if (!NewHead || NewHead == HeadVolume)
		return;
	if (!bTest && !(Controller && ControllerTakesHeadVolume(Controller, NewHead)))
	{
		SendObjectEvent(NAME_HeadVolumeChange, NewHead);
		if (IsPendingDelete())
			return;
	}
	HeadVolume = NewHead;
}
