// The end of a pawn's root-motion step: a pawn that the root bone moved
// keeps to the ground as a walking pawn does. It stops at a ledge it may
// not leave, or falls.
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// How far below the pawn the ground must be.
	constexpr FLOAT GroundProbeDepth = 8.f;
	constexpr DWORD GroundProbeFlags = 0x200286;
}

void APawn::EndRootMotion(FLOAT DeltaSeconds, const FVector& OldLocation)
{
	if (!OwningLevel)
		return;
	FCheckResult Ground;
	if (!OwningLevel->LineCheckFirstHit(Ground, nullptr, Location + FVector(0.f, 0.f, -GroundProbeDepth), Location, GroundProbeFlags,
			FVector(CollisionRadius, CollisionRadius, CollisionHeight)))
		return;

	// No ground: the ledge rule of walking.
	if (!(ActorFlags4 & bJustTeleported))
	{
		const bool Posture = (PawnFlags1 & (bIsWalking | bIsCrouched | bIsProne)) != 0;
		const bool MayLeave = (PawnMoveFlags & bWalksOffLedges) && ((PawnMoveFlags & bLeaveLedgesAtAnyPace) || !Posture);
		if (!MayLeave)
		{
			Velocity = FVector(0.f, 0.f, 0.f);
			Acceleration = FVector(0.f, 0.f, 0.f);
			OwningLevel->TeleportActor(this, OldLocation, false, false, false);
			if (Controller)
				Controller->EndMoveTimer();
			return;
		}
	}
	Velocity.Z = 0.f;
	SendEvent(FName("Falling"), nullptr);
	if (ActorFlags2 & bDeleted)
		return;
	if (Physics == PM_RootMotion)
		SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	DispatchPhysics(DeltaSeconds, 0);
}
