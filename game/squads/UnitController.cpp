/*
 * Steps a squad through its waypoint queue: CheckWaypointArrival waits for AllMembersArrived,
 * removes the first entry only if it is the unit's destination, and MoveToNextWaypoint passes the
 * entry then in front to ExecuteMove, where a subclass does the moving.
 */
#include "game/squads/UnitController.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

IMPLEMENT_CLASS(AUnitController, "jexBase", "UnitController", 0)

#define NATIVE_MEMBER_CLASS AUnitController
#define NATIVE_MEMBER_NAME "UnitController"
#define NATIVE_MEMBER_FILE "game/squads/UnitControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The navigation point a game pawn claimed, or none.
	UActorLite* ClaimedPointOf(APawn* Member)
	{
		return Member->IsA(AjexPawn::GetClassObject()) ? ((AjexPawn*)Member)->ClaimedNavPoint : nullptr;
	}
}

bool AUnitController::AllMembersArrived()
{
	if (!Unit)
		return true;
	const INT Slots = Unit->MemberSlots();
	INT Arrived = 0;
	for (INT i = 0; i < Slots; i++)
	{
		APawn* Member = Unit->Members[i];
		if (!Member)
		{
			Arrived++;
			continue;
		}
		if (UActorLite* Claimed = ClaimedPointOf(Member))
		{
			// A claimed point takes precedence: a member 700 units from it has not arrived, even
			// when it stands inside the threat radius of the destination.
			if ((Member->Location - Claimed->Location).Size() <= ClaimedPointArrival)
				Arrived++;
		}
		else if (Unit->Destination && (Member->Location - Unit->Destination->Location).Size() <= Unit->ThreatRadius)
			Arrived++;
	}
	// A unit without members has arrived (0 / 0 is not below 1).
	return Slots == 0 || !((FLOAT)Arrived / (FLOAT)Slots < 1.f);
}

void AUnitController::CheckWaypointArrival()
{
	if (WaypointQueue.Num == 0 || !AllMembersArrived())
		return;
	// Compared before removal, so a first waypoint the unit was not yet heading for stays queued
	// and is moved to next.
	if (Unit && Unit->Destination == WaypointQueue[0])
	{
		ControllerFlags &= ~bViaWaypoint;
		WaypointQueue.Remove(0, 1);
	}
	MoveToNextWaypoint();
}

void AUnitController::MoveToNextWaypoint()
{
	if (WaypointQueue.Num > 0)
		ExecuteMove(WaypointQueue[0]);
}
