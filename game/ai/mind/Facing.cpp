// How a soldier faces: the mind turns its facing policy into the focus the
// controller tick turns the pawn toward (the mind's bRotateToDesired,
// which the pawn's physics copies).
#include "engine/pawn/AnimPawn.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"

namespace
{
	// An enemy seen this poorly is faced where it was last seen.
	constexpr FLOAT PoorExposure = 0.25f;

	enum EFacingPolicy : BYTE
	{
		FACE_Free = 0,
		FACE_Path = 1,
		FACE_Point = 2,
		FACE_Actor = 3,
		FACE_Enemy = 4,
	};
}

// The mind's own bRotateToDesired: the pawn's physics takes it over, and
// the controller tick then turns the pawn toward the focus.
void AMind::SetTurnToFocus(bool bTurn)
{
	if (bTurn)
		ActorFlags4 |= bRotateToDesired;
	else
		ActorFlags4 &= ~bRotateToDesired;
}

void AMind::ImplementFacingPolicy(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	switch (FacingPolicy)
	{
	case FACE_Free:
		SetTurnToFocus(false);
		return;
	case FACE_Path:
		SetTurnToFocus(true);
		Focus = nullptr;
		if (SoldierPawn)
			SoldierPawn->ResetLookAt(0, 0, 1);
		return;
	case FACE_Point:
		SetTurnToFocus(true);
		FocalPoint = FacingPoint;
		Focus = nullptr;
		return;
	case FACE_Actor:
		SetTurnToFocus(true);
		Focus = FacingActor;
		return;
	case FACE_Enemy:
	{
		SetTurnToFocus(true);
		const INT At = FindTargetInQueue(Enemy);
		if (At >= 0 && TargetQueue[At].TargetExposureToMe <= PoorExposure)
		{
			Focus = nullptr;
			FocalPoint = TargetQueue[At].LastKnownLocation;
		}
		else
			Focus = Enemy;
		return;
	}
	default:
		return;
	}
}

void AStaticMind::ImplementFacingPolicy(FLOAT DeltaSeconds)
{
	switch (FacingPolicy)
	{
	case FACE_Path:
		SetTurnToFocus(true);
		Focus = nullptr;
		return;
	case FACE_Enemy:
		SetTurnToFocus(true);
		Focus = Enemy;
		return;
	default:
		AMind::ImplementFacingPolicy(DeltaSeconds);
		return;
	}
}
