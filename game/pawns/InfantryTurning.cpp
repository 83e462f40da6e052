// The foot soldier's turning: a mounted weapon turns with the view, a
// soldier under the wargame rule turns as the wargame pawn does, a player's
// soldier aims ahead of its aim origin; and the turn check of its
// controller's turn requests.
#include "game/pawns/Infantry.h"
#include "core/math/MathGlobals.h"
#include "engine/pawn/AnimPawnAngles.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/PawnQueries.h"

#include <cstdlib>

void AInfantry::FaceRotation(FRotator ViewRotation, FLOAT DeltaTime)
{
	if (PawnFlags2 & bTurretAiming)
	{
		// On a mounted weapon the weapon turns and the soldier looks along
		// it; the soldier itself keeps its rotation.
		if (Weapon && PawnQueries->IsTurretWeapon(Weapon))
		{
			PawnQueries->AimTurret(Weapon, ViewRotation);
			SetLookAtPoint(Location + (GlobalMath.UnitCoords / ViewRotation).XAxis * MountedLookAhead, 0, 1);
		}
		return;
	}
	if (AnimPawnFlags & bWargameFaceRotation)
	{
		AWargamePawn::FaceRotation(ViewRotation, DeltaTime);
		return;
	}
	ViewPitch = ViewRotation.Pitch;
	if (!(PawnFlags1 & bKeepAimPoint) && Cast<APlayerController>(Controller))
		SetAimAtPoint(AimOriginPoint + FVector(AimAhead, 0.f, 0.f).TransformVectorBy(GlobalMath.UnitCoords / ViewRotation), 1);
	if (Physics == PM_Walking || Physics == PM_Falling)
		ViewRotation.Pitch = 0;
	SetRotation(ViewRotation);
}

void AInfantry::NotifyTurnRequest(FRotator NewRotation)
{
	if ((Weapon && PawnQueries->IsTurretWeapon(Weapon)) || !Controller || (Controller->ActorFlags2 & bTurnChecksOff))
		return;
	ViewPitch = NewRotation.Pitch;
	const INT Turn = std::abs(AngleGap(NewRotation.Yaw, Rotation.Yaw));
	if ((Turn > BigTurn && !Controller->Focus) || !(AnimPawnFlags & bWargameFaceRotation))
		InfantryFlags |= bBigTurnRequested;
	if (Turn < SmallTurn)
		AnimPawnFlags |= bSmallTurn;
	else
	{
		AnimPawnFlags &= ~bSmallTurn;
		if (IsGameWeapon(Weapon))
			PawnQueries->BreakOffBurst(Weapon);
	}
}
