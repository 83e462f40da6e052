#pragma once
#include "engine/pawn/Pawn.h"
#include "engine/pawn/RouteRecords.h"

// The nearest navigation records of a place: up to 32, sorted by distance
// (ascending; equal distances keep their insertion order). The route
// search fills one for the pawn's anchor and one for a goal location.
struct FNearbyNavList
{
	static constexpr INT Capacity = 32;
	UActorLite* Items[Capacity] = {};
	INT Distances[Capacity] = {};
	INT Count = 0;

	// Puts Record in at its distance; a record behind the 32nd place is
	// not kept, and a nearer one pushes the last out of a full list.
	void Insert(UActorLite* Record, INT Distance);
	// The first entry (none when bOnlyIfAccepted is set and bAccepted is
	// not).
	UActorLite* PickFirst(UBOOL bAccepted, UBOOL bOnlyIfAccepted) const;
};

// What one search did, for callers that watch it (tests, tools).
struct FRouteSearchStats
{
	// Records the cursor took (expanded or not).
	INT Taken = 0;
	// The search ended at the 252-record give-up, at the insertion
	// guard, or without a route because a walk along its links did not
	// end (a damaged graph).
	bool bGaveUp = false;
	bool bInsertionGuard = false;
	bool bRunaway = false;
};

// The route search's limits.
namespace RouteSearchLimits
{
	// Records farther than this from the pawn or the goal location are no
	// candidates for anchor or goal point.
	constexpr FLOAT CandidateRange = 1500.f;
	// After this many taken records the search stops once it has a weight
	// above 0, and looks again every GiveUpRepeat records.
	constexpr INT GiveUpTaken = 252;
	constexpr INT GiveUpRepeat = 52;
	// An insertion walk may take this many steps; one more ends the search.
	constexpr INT InsertionSteps = 501;
	// PathWeight of a record the search has not reached.
	constexpr INT Unreached = 10000000;
	// TransientCost of every record off a given corridor.
	constexpr INT OffCorridorCost = 10000;
}

// The weight function the search uses without one: 1 for a record marked
// as an end of this search, else 0.
FLOAT EndPointWeight(UActorLite* Candidate, APawn* Seeker, FLOAT BestWeight);
// The exposure cost of Edge leaving Record toward Threat: 1, 20, 50 or 100
// by the edge's cover masks in the threat's compass sector.
INT CoverStepCost(UActorLite* Record, const UReachSpec* Edge, const FVector& Threat);
// Widens a corridor whose first RouteCount entries are a route: every
// record across an edge of a corridor record (the corridor grows while it
// is walked) that lies within the radius of a route record is appended.
void WidenRouteCorridor(TArray<UActorLite*>& Corridor, INT RouteCount, FLOAT CorridorRadiusSq);
