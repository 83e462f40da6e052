#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/units/UnitControllerAI.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/RouteRecords.h"
#include "game/squads/Unit.h"
#include "net/service/JexBaseNames.h"

namespace
{
	constexpr INT OctantYaw = 8192;
	// The cover byte of the standing and the crouched posture.
	constexpr INT StandingCover = 2;
	constexpr INT CrouchedCover = 1;

	// Whether octant k (taken modulo 8) is covered at Cover's standing or
	// crouched byte.
	bool OctantCovered(const BYTE* Cover, INT Octant)
	{
		const BYTE Bit = (BYTE)(1u << (Octant & 7));
		return (Cover[StandingCover] & Bit) || (Cover[CrouchedCover] & Bit);
	}
	// Octants b - 1, b, b + 1 (Width 3), b and b + 1 (2), or b alone (1).
	bool RunCovered(const BYTE* Cover, INT Octant, INT Width)
	{
		const INT First = Width == 3 ? Octant - 1 : Octant;
		for (INT k = 0; k < Width; k++)
			if (!OctantCovered(Cover, First + k))
				return false;
		return true;
	}
	// The yaw of the octant, modulo a turn.
	INT OctantHeading(INT Octant)
	{
		return (Octant & 7) * OctantYaw;
	}
}

AMind* AUnitControllerAI::MindOf(APawn* Member)
{
	return Member ? Cast<AMind>(Member->Controller) : nullptr;
}

INT AUnitControllerAI::FormationDirection(UActorLite* Dest)
{
	if (!Unit || !Dest)
		return 0;
	if (AMind* Mind = MindOf(Unit->Leader); Mind && Mind->TopTargetLocations.Num > 0)
		return (Mind->TopTargetLocations[0] - Dest->Location).ToRotator().Yaw;
	const FRouteRecord Record = FRouteRecord::Of(Dest);
	if (!Record)
		return Unit->Heading;
	const BYTE* Cover = Record.CoverBits();
	const INT Heading = Unit->Heading & 0xFFFF;
	const INT Around = Heading / OctantYaw;
	for (INT Width = 3; Width >= 1; Width--)
		for (INT i = 0; i <= 4; i++)
		{
			if (RunCovered(Cover, Around + i, Width))
				return OctantHeading(Around + i);
			if (RunCovered(Cover, Around - i, Width))
				return OctantHeading(Around - i);
		}
	return Unit->Heading;
}

void AUnitControllerAI::FaceAndSetDestination(UActorLite* Dest)
{
	const INT NewHeading = FormationDirection(Dest);
	Unit->PreviousHeading = Unit->Heading;
	Unit->Heading = NewHeading;
	Unit->SetDestination(Dest);
}

void AUnitControllerAI::ExecuteMove(UActorLite* Point)
{
	if (!Point || !Unit)
		return;
	AUnitControllerAI::StopAssault();
	Unit->SetEnemyUnit(nullptr);
	FaceAndSetDestination(Point);
}

INT AUnitControllerAIInfantry::WalkRoute(const FControllerRoute& Route, UActorLite*& Via, UActorLite* Dest, UActorLite* CurrentDestination)
{
	// The walk ends after the route's last entry, even when that entry is
	// still the unit's destination.
	constexpr INT Entries = (INT)(sizeof(FControllerRoute) / sizeof(Route[0]));
	INT Walked = 0;
	while (Walked < Entries && Route[Walked] && (Walked < RouteLookAhead || Via == CurrentDestination))
	{
		Via = Route[Walked];
		if (Via == Dest)
			break;
		Walked++;
	}
	return Walked;
}

void AUnitControllerAIInfantry::ExecuteMove(UActorLite* Point)
{
	if (!Point || !Unit)
		return;
	if (WaypointQueue.Num == 0)
		ControllerFlags &= ~bViaWaypoint;
	else if ((ControllerFlags & bViaWaypoint) && WaypointQueue[0] != Point)
	{
		WaypointQueue.Remove(0, 1);
		ControllerFlags &= ~bViaWaypoint;
	}

	// The leader's route is asked only for a computer-led unit under a
	// player-led parent, or of the German side.
	APawn* Leader = Unit->Leader;
	AController* LeaderController = Leader ? Leader->Controller : nullptr;
	UActorLite* Via = nullptr;
	INT Walked = 0;
	if (LeaderController && !(LeaderController->ActorFlags3 & bIsPlayerController))
	{
		AUnit* Parent = Unit->ParentUnit;
		APawn* ParentLeader = Parent ? Parent->Leader : nullptr;
		const bool ParentLedByPlayer = ParentLeader && ParentLeader->Controller && (ParentLeader->Controller->ActorFlags3 & bIsPlayerController);
		if (ParentLedByPlayer || Leader->PawnTeam == 2)
		{
			// A light record is no actor: the search heads for its place.
			AActor* Goal = Cast<AActor>(Point);
			Via = LeaderController->FindPath(Point->Location, Goal, 0, nullptr, 0.f);
		}
	}
	if (Via)
		Walked = WalkRoute(LeaderController->RoutePath, Via, Point, Unit->Destination);
	if (!Via || Via == Point || Walked < IntermediateFrom)
	{
		FaceAndSetDestination(Point);
		ControllerFlags &= ~bViaWaypoint;
	}
	else
	{
		if (!WaypointQueue.ContainsItem(Point))
			WaypointQueue.AddItem(Point);
		FaceAndSetDestination(Via);
		ControllerFlags |= bViaWaypoint;
	}

	if (IsInState(FName("MovingOut", FNAME_Add)))
		return;
	RegisterJexBaseNames();
	FAINoParms Parms;
	for (INT i = 0; i < Unit->MemberSlots(); i++)
		if (AMind* Mind = MindOf(Unit->Members[i]))
			RaiseAIEvent(Mind, JEXBASE_NotifyFormationCenterChange, Parms);
}

void AUnitControllerAI::FollowParentDestination()
{
	AUnit* Parent = Unit ? Unit->ParentUnit : nullptr;
	if (!Parent || !(Unit->UnitFlags & AUnit::bFormationMove))
		return;
	if (!(ControllerFlags & bViaWaypoint))
	{
		if (Unit->Destination == Parent->Destination)
			return;
	}
	else if (WaypointQueue.ContainsItem(Parent->Destination))
		return;
	WaypointQueue.Empty();
	FollowDestination = Parent->Destination;
	ExecuteMove(FollowDestination);
}
