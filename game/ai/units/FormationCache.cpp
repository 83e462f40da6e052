/*
 * Fills FormationNavPointCache by flooding from the unit's destination. A build seeds the cache
 * with the destination, recurses through neighbours inside the threat radius and leaves those
 * beyond it in a frontier, then widens the radius until enough points are cached or nothing waits.
 * A change of formation centre rebuilds the cache, while a grown threat radius only adds to it.
 * The helpers read Unit->Destination unchecked, so the entry points test it before any flooding
 * starts.
 */
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/RouteRecords.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/squads/Unit.h"

// The formation cache: the navigation points around the unit's
// destination, each with its distance from the destination and whether
// the destination sees it, flooded outward along the path network.
namespace
{
	// The navigation flag word of either kind of record (0 for neither).
	DWORD NavFlagsOf(UActorLite* Point)
	{
		const FRouteRecord Record = FRouteRecord::Of(Point);
		if (ANavigationPoint* Actor = Record.AsPoint())
			return Actor->NavFlags;
		if (UNavigationPointLite* Lite = Record.AsLite())
			return Lite->LiteNavFlags;
		return 0;
	}
	// Points into the record itself, so the caller's increment lands on the navigation point.
	INT* FormationCacheCountOf(UActorLite* Point)
	{
		const FRouteRecord Record = FRouteRecord::Of(Point);
		if (ANavigationPoint* Actor = Record.AsPoint())
			return &Actor->FormationCacheCount;
		if (UNavigationPointLite* Lite = Record.AsLite())
			return &Lite->FormationCacheCount;
		return nullptr;
	}
}

// This is the straight-line distance, not the length of the path walked by the flood.
FLOAT AUnitControllerAI::DistanceFromDestination(UActorLite* Point) const
{
	return (Point->Location - Unit->Destination->Location).Size();
}

// Serves as the flood's visited test, which is what ends the recursion on a path network with
// loops.
bool AUnitControllerAI::InCache(UActorLite* Point) const
{
	for (INT i = 0; i < FormationNavPointCache.Num; i++)
		if (FormationNavPointCache[i].NavPoint == Point)
			return true;
	return false;
}

// Appends without looking for an existing entry, so the neighbour visits ask InCache first.
// Without a level the point is recorded as not seen.
void AUnitControllerAI::AddCacheEntry(UActorLite* Point, FLOAT Distance)
{
	FCheckResult Hit;
	const bool bClear = OwningLevel &&
		OwningLevel->LineCheckFirstHit(Hit, nullptr, Point->Location, Unit->Destination->Location, CacheTraceFlags, FVector(0.f, 0.f, 0.f));
	FormationNavPointCache.AddItem(FFormationNavPoint{Point, Distance, bClear ? 1u : 0u});
}

namespace
{
	// Calls Visit with each neighbour of From the flood may enter, in path
	// order: proscribed paths are not followed, a two-way path seen from
	// its end leads back to its start, and points marked out of the flood
	// or already cached are skipped.
	template<class TVisit> void ForEachFloodNeighbour(UActorLite* From, TVisit&& Visit)
	{
		for (INT i = 0; i < From->Paths.Num; i++)
		{
			const UReachSpec* Path = From->Paths[i];
			if (!Path || (Path->ReachFlags & UReachSpec::R_Proscribed))
				continue;
			UActorLite* Next = RouteEdgeOtherEnd(Path, From);
			if (!Next || (NavFlagsOf(Next) & AUnitControllerAI::NoFloodFlag))
				continue;
			// The cache is not consulted here; each visitor makes the InCache test itself.
			Visit(Next);
		}
	}
}

void AUnitControllerAI::ExpandFormationNavPointsFrom(UActorLite* From, TArray<FFormationFrontierEntry>& Frontier, FLOAT Radius)
{
	ForEachFloodNeighbour(From, [&](UActorLite* Next) {
		if (InCache(Next))
			return;
		const FLOAT Distance = DistanceFromDestination(Next);
		// A point exactly at Radius goes to the frontier here, whereas the frontier pass accepts
		// it.
		if (Distance >= Radius)
		{
			Frontier.AddItem(FFormationFrontierEntry{Next, false});
			return;
		}
		// The entry must be added before recursing, or two points linked to each other would call
		// back and forth without end.
		AddCacheEntry(Next, Distance);
		ExpandFormationNavPointsFrom(Next, Frontier, Radius);
	});
}

void AUnitControllerAI::ExpandFormationNavPointFrontier(TArray<FFormationFrontierEntry>& Frontier, FLOAT Radius)
{
	// The count is fixed up front, so entries appended during this pass wait for the next one.
	// Entries are reached by index because AddItem may move the array.
	const INT Entries = Frontier.Num;
	for (INT i = 0; i < Entries; i++)
	{
		if (Frontier[i].bProcessed)
			continue;
		UActorLite* Point = Frontier[i].Point;
		const FLOAT Distance = DistanceFromDestination(Point);
		if (Distance > Radius)
			continue;
		AddCacheEntry(Point, Distance);
		Frontier[i].bProcessed = true;
		ForEachFloodNeighbour(Point, [&](UActorLite* Next) {
			if (InCache(Next))
				return;
			const FLOAT NextDistance = DistanceFromDestination(Next);
			// A neighbour within the radius is cached but not walked on from, unlike in the
			// recursive flood.
			if (NextDistance > Radius)
				Frontier.AddItem(FFormationFrontierEntry{Next, false});
			else
				AddCacheEntry(Next, NextDistance);
		});
	}
}

void AUnitControllerAI::BuildFormationNavPointCache(INT MinPoints)
{
	if (!Unit || !Unit->Destination)
		return;
	UActorLite* Dest = Unit->Destination;
	FormationNavPointCache.Empty();
	// The destination enters at distance 0 and as seen, with no trace; being cached, it also stops
	// the flood from returning to it.
	FormationNavPointCache.AddItem(FFormationNavPoint{Dest, 0.f, 1u});
	TArray<FFormationFrontierEntry> Frontier;
	FLOAT Radius = Unit->ThreatRadius;
	ExpandFormationNavPointsFrom(Dest, Frontier, Radius);
	while (FormationNavPointCache.Num < MinPoints)
	{
		FLOAT Sum = 0.f;
		INT Waiting = 0;
		for (INT i = 0; i < Frontier.Num; i++)
			if (!Frontier[i].bProcessed)
			{
				Sum += DistanceFromDestination(Frontier[i].Point);
				Waiting++;
			}
		// With nothing left to take in, the build settles for fewer than MinPoints.
		if (Waiting == 0)
			break;
		// The new radius lies just above the mean waiting distance: points at 1000 and 2000 give
		// 1500.5, so the nearer is taken. The added 1 matters when distances are equal, since it
		// keeps rounding from leaving every point outside and the loop without progress.
		Radius = (Sum + 1.f) / (FLOAT)Waiting;
		ExpandFormationNavPointFrontier(Frontier, Radius);
	}
	// Tank corner points are picked from the level's actor list rather than through paths, using
	// the radius as last widened.
	if (OwningLevel)
	{
		UClass* TankCorner = ATankCornerPoint::PrivateStaticClass;
		for (INT i = 0; TankCorner && i < OwningLevel->Actors.Num; i++)
		{
			AActor* Actor = OwningLevel->Actors[i];
			if (!Actor || !Actor->IsA(TankCorner) || (((ATankCornerPoint*)Actor)->NavFlags & RouteBlockFlag))
				continue;
			const FLOAT Distance = DistanceFromDestination(Actor);
			if (Distance < Radius)
				AddCacheEntry(Actor, Distance);
		}
	}
	for (INT i = 0; i < FormationNavPointCache.Num; i++)
		if (INT* Count = FormationCacheCountOf(FormationNavPointCache[i].NavPoint))
			++*Count;
}

void AUnitControllerAI::ExpandFormationNavPointCache()
{
	if (FormationNavPointCache.Num == 0 || !Unit || !Unit->Destination)
		return;
	TArray<FFormationFrontierEntry> Frontier;
	// Only the entries present at the start need expanding, since the recursion already expands
	// each point it adds. The frontier is dropped afterwards.
	const INT Entries = FormationNavPointCache.Num;
	for (INT i = 0; i < Entries; i++)
		ExpandFormationNavPointsFrom(FormationNavPointCache[i].NavPoint, Frontier, Unit->ThreatRadius);
}

void AUnitControllerAI::ThreatRadiusGrown()
{
	if (!Unit || !Unit->Destination)
		return;
	Unit->AreaList.Empty();
	ExpandFormationNavPointCache();
}

void AUnitControllerAI::NotifyFormationCenterChange()
{
	if (!Unit || !Unit->Destination)
		return;
	// The threat radius must be updated first: the build reads it from the unit, and the returned
	// count becomes its minimum number of points.
	const INT Counted = Unit->UpdateThreatRadius();
	Unit->AreaList.Empty();
	BuildFormationNavPointCache(Counted);
}
