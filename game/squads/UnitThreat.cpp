/*
 * Keeps a unit's derived threat data in step with its destination, enemy and neighbours, and
 * passes changes on to its controller. SetDestination leads into CalculateDummyThreat, which takes
 * the first source that is set and otherwise picks a direction from the cover around the point.
 * UpdateThreatRadius and GrowThreatRadius both write ThreatRadius: the first derives it afresh,
 * discarding earlier growth, the second adds to it. Members are stored before the controller is
 * called, so its handlers see the new values.
 */
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/ActorIteration.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/RouteRecords.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

bool AUnit::GrowThreatRadius()
{
	if (!(ThreatRadius < MaxThreatRadius))
		return false;
	// With a radius of 900, a growth of 200 and a maximum of 1000, the sum 1100 is cut to 1000,
	// and the next call then returns false.
	FLOAT R = ThreatRadius + ThreatRadiusGrowth;
	if (R < 0.f)
		R = 0.f;
	else if (MaxThreatRadius <= R)
		R = MaxThreatRadius;
	ThreatRadius = R;
	if (UnitController)
		UnitController->ThreatRadiusGrown();
	return true;
}

void AUnit::SetDestination(UActorLite* Point)
{
	if (!Point || Point == Destination)
		return;
	PreviousDestination = Destination;
	Destination = Point;
	CalculateDummyThreat(Point);
	if (UnitController)
		UnitController->NotifyFormationCenterChange();
}

void AUnit::SetEnemyUnit(AUnit* Unit)
{
	// Clearing the enemy also stamps the time, but no controller is told.
	EnemyUnit = Unit;
	EnemyUnitTime = Level ? Level->TimeSeconds : 0.f;
	if (!Unit)
		return;
	const FName SeePlayer(NAME_SeePlayer);
	for (INT i = 0; i < MemberSlots(); i++)
	{
		AController* C = Members[i] ? Members[i]->Controller : nullptr;
		if (!C || !StateListensTo(C, SeePlayer))
			continue;
		for (INT j = 0; j < Unit->MemberSlots(); j++)
		{
			// The event may take the controller away.
			if (!Members[i] || Members[i]->Controller != C || C->IsPendingDelete())
				break;
			if (Unit->Members[j])
				C->SendObjectEvent(SeePlayer, Unit->Members[j]);
		}
	}
	if (UnitController)
		UnitController->EnemyUnitChanged();
}

FLOAT AUnit::ScaledThreatValue(FLOAT Value) const
{
	if (Level && Level->NetPlayMode == 0 && Leader && Leader->PawnTeam == 2)
		return Value * Level->Team2ThreatRadiusScale;
	return Value;
}

INT AUnit::UpdateThreatRadius()
{
	if (!Destination)
		return 0;
	INT Total = MemberCount;
	ThreatRadius = ScaledThreatValue(BaseThreatRadius) + (FLOAT)Total * ScaledThreatValue(ThreatRadiusPerMember);
	// The last overlapping friendly unit decides.
	auto ShareWith = [this, &Total](AUnit* Other) {
		if (!Other || Other == this || !IsFriendlyUnit(Other) || !Other->Destination)
			return;
		const FLOAT D = (Other->Destination->Location - Destination->Location).Size();
		// ThreatRadius may already hold a shared value from an earlier unit, which changes the
		// reach of this test. Totals do not add up: with 4 members here, overlapping units of 3
		// and then 5 give 9, not 12.
		if (D < ThreatRadius || D < Other->ThreatRadius)
		{
			Total = MemberCount + Other->MemberCount;
			ThreatRadius = ScaledThreatValue(SharedBaseThreatRadius) + (FLOAT)Total * ScaledThreatValue(SharedThreatRadiusPerMember);
		}
	};
	if (Level && Level->NetPlayMode == 0)
	{
		for (INT i = 0; i < Level->Units.Num; i++)
			ShareWith(ListedUnit(Level, i));
	}
	else if (OwningLevel)
	{
		UClass* UnitClass = AUnit::GetClassObject();
		FCachedActorIterator It(OwningLevel, UnitClass, 0);
		FActorWalkPosition P{It.WalkList(), It.WalkStart()};
		for (; P.List && P.Index < It.WalkEnd() && P.Index < P.List->Num; P.Index++)
		{
			AActor* A = (*P.List)[P.Index];
			if (!A || A->IsPendingDelete() || !A->IsA(UnitClass))
				continue;
			It.RecordActor(P);
			ShareWith((AUnit*)A);
		}
		It.Finish(P);
	}
	return Total;
}

bool AUnit::HasCoverSector(UActorLite* Point, INT Sector)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	if (!Record)
		return false;
	const BYTE* Bits = Record.CoverBits();
	// Either mask is enough: 0x01 and 0x08 merge to 0x09, which covers sectors 0 and 3.
	return ((Bits[0] | Bits[1]) & (1 << Sector)) != 0;
}

void AUnit::CalculateDummyThreat(UActorLite* Point)
{
	if (ThreatActor)
	{
		DummyThreatLocation = ThreatActor->Location;
		return;
	}
	// A location exactly at the origin counts as not set.
	if (ThreatLocation.X != 0.f || ThreatLocation.Y != 0.f || ThreatLocation.Z != 0.f)
	{
		DummyThreatLocation = ThreatLocation;
		return;
	}
	if (Leader && Level)
		if (AActor* Default = Level->DefaultThreatActor[Leader->PawnTeam == 2 ? 0 : 1])
		{
			DummyThreatLocation = Default->Location;
			return;
		}
	DummyThreatLocation = FVector(0.f, 0.f, 0.f);
	if (!Point)
		return;
	INT Best = -1;
	INT BestCount = 0;
	for (INT Sector = 0; Sector < 8; Sector++)
	{
		if (!HasCoverSector(Point, Sector))
			continue;
		INT Count = 0;
		for (INT i = 0; i < Point->Paths.Num; i++)
		{
			const UReachSpec* Spec = Point->Paths[i];
			UActorLite* Neighbour = Spec ? RouteEdgeOtherEnd(Spec, Point) : nullptr;
			if (Neighbour && HasCoverSector(Neighbour, Sector))
				Count++;
		}
		// Strictly greater, so on a tie the lowest sector wins, and when no neighbour shares a
		// sector Best stays -1 and the zero vector stands.
		if (Count > BestCount)
		{
			Best = Sector;
			BestCount = Count;
		}
	}
	// A sector is an eighth of the 65536-unit turn: sector 2 gives a yaw of 16384, a quarter turn.
	if (Best >= 0)
		DummyThreatLocation = Point->Location + (GlobalMath.UnitCoords / FRotator(0, Best * 8192, 0)).XAxis * DummyThreatDistance;
}

void AUnit::TargetOrderIconNonNone()
{
	// The in-world icons (their flag words, states and child slots) come
	// with the HUD; until then a unit holds no target order icon to
	// retire.
}
