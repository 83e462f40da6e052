// The pawn's and the controller's side of the cover route: the anchor and
// goal record, the choice of costs, the route kept while the pawn follows
// it, and the route filled from the cover search's path.
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/CoverRouteSearch.h"
#include "engine/pawn/RouteSearch.h"

#include <algorithm>

namespace
{
	constexpr DWORD RouteTraceFlags = 0x200286;
	constexpr FLOAT GoalAheadDot = 0.9f;
	// The route follows the pawn while it stands at one of these points.
	constexpr INT AdvanceWindow = 15;
	// A path point is skipped when the pawn is this near the next one and
	// nearer than this share of the leg between them.
	constexpr FLOAT ShortcutRange = 1125.f;
	constexpr FLOAT ShortcutLegShare = 1.5f;

	// Teams other than 1 and 2 count as 0, which matches no team-only point, so such pawns are
	// kept off all of them.
	INT SearchTeam(const APawn* Pawn) { return (Pawn->PawnTeam == 1 || Pawn->PawnTeam == 2) ? Pawn->PawnTeam : 0; }
}

// Tries the cheapest answer first: the route already being followed, then a route of at most one
// point when goal and anchor coincide, and only then a full search. A result of 1 means the
// controller's RoutePath was updated, though its first entry may be null.
INT APawn::FindCoverRouteToward(FVector GoalLocation, TArray<UActorLite*>* Corridor, UBOOL bUseThreat, FVector ThreatLocation,
	FLOAT CorridorRadiusSq, FLOAT ThreatWeight, FCoverRouteStats* Stats)
{
	ALevelInfo* Info = Level;
	if (!Info || !Info->NavigationPointList || LastRouteFailTime == Info->TimeSeconds || !Controller)
		return 0;
	AController* C = Controller;
	// A route that still has a point left after advancing is kept as it is, so a changed
	// GoalLocation or threat has no effect until that route runs out.
	if (C->AdvanceRoute(C->RouteTarget))
		return 1;
	const FLOAT Now = Info->TimeSeconds;
	IsAnchorValid();

	const INT Team = SearchTeam(this);
	FNearbyNavList AnchorList;
	FNearbyNavList GoalList;
	for (FNavigationListWalk It(Info); It; ++It)
	{
		const FRouteRecord R = FRouteRecord::Of(*It);
		if (!R || R.IsBlocked() || (R.TeamOnly() != 0 && R.TeamOnly() != Team))
			continue;
		const FVector At = R.Object()->Location;
		// Anchor candidates are gathered only when the pawn has no anchor; goal candidates are
		// gathered on every search.
		if (!Anchor)
		{
			const FLOAT D = (Location - At).Size();
			if (D < RouteSearchLimits::CandidateRange)
				AnchorList.Insert(R.Object(), (INT)D);
		}
		const FLOAT D = (GoalLocation - At).Size();
		if (D < RouteSearchLimits::CandidateRange)
			GoalList.Insert(R.Object(), (INT)D);
	}

	if (!Anchor && AnchorList.Count > 0)
		Anchor = ChooseAnchor(AnchorList);
	if (!Anchor)
	{
		// Stops further attempts at this same level time, since the test at the top compares it
		// with TimeSeconds. The later failures leave it unset.
		LastRouteFailTime = Now;
		return 0;
	}
	LastAnchorTime = Now;
	LastAnchor = Anchor;

	UActorLite* Goal = GoalList.PickFirst(1, 0);
	if (!Goal)
		return 0;
	if (Goal == Anchor)
	{
		const FVector ToAnchor = Anchor->Location - Location;
		const FVector ToGoal = (GoalLocation - Anchor->Location).NormalOrZero();
		const FVector ToPawn = (Location - Anchor->Location).NormalOrZero();
		// The anchor is left out when the pawn has reached it or already stands on its goal side,
		// within about 26 degrees of the goal direction (dot above 0.9), where walking to it would
		// be a step back.
		C->RoutePath[0] = (ReachedDestination(ToAnchor, nullptr) || (ToGoal | ToPawn) > GoalAheadDot) ? nullptr : Anchor;
		return 1;
	}

	FRouteRecord::Of(Goal).SetRouteEnd();
	if (OwningLevel)
		OwningLevel->TeleportActor(this, Location, false, true, false);
	// SetRouteFromCoverPath stops at null entries, not at CoverPathLength, and the search writes
	// only the entries it needs, so leftovers of a longer earlier path must be cleared.
	std::fill(CoverPath, CoverPath + CoverRouteLimits::PathCapacity, nullptr);
	CoverPathLength = 0;

	FCoverRouteCost Heuristic = &NavPointDistance;
	FCoverRouteCost EdgeCost = &PlainEdgeCost;
	if (bUseThreat)
	{
		CoverThreatLocation = ThreatLocation;
		CoverThreatWeight = ThreatWeight < 0.f ? 0.f : (ThreatWeight > 1.f ? 1.f : ThreatWeight);
		const bool CoverOnly = (Info->LevelFlags & ALevelInfo::bCoverOnlyRouteCosts) != 0;
		Heuristic = CoverOnly ? &ScaledDistanceHeuristic : &ThreatHeuristic;
		EdgeCost = CoverOnly ? &CoverOnlyEdgeCost : &ThreatEdgeCost;
	}
	// A search that gives up also returns 1, so the path may end short of Goal even though Goal
	// becomes the RouteTarget below.
	if (!FindCoverPath(this, Anchor, Goal, Heuristic, EdgeCost, Stats))
		return 0;

	// Filled before the reached points are trimmed, so the corridor holds the whole path from the
	// anchor on. A corridor that already has entries is left alone.
	if (Corridor && Corridor->Num == 0)
	{
		for (INT i = 0; i < CoverPathLength; i++)
			Corridor->AddItem(CoverPath[i]);
		WidenRouteCorridor(*Corridor, CoverPathLength, CorridorRadiusSq);
	}
	// Drops leading points the pawn has already reached, moving the rest down one and keeping the
	// unused tail null.
	while (CoverPathLength > 0 && CoverPath[0] && ReachedDestination(CoverPath[0]->Location - Location, Cast<AActor>(CoverPath[0])))
	{
		std::copy(CoverPath + 1, CoverPath + CoverRouteLimits::PathCapacity, CoverPath);
		CoverPath[CoverRouteLimits::PathCapacity - 1] = nullptr;
		CoverPathLength--;
	}
	C->SetRouteFromCoverPath(Goal);
	return 1;
}

UBOOL AController::AdvanceRoute(UActorLite* End)
{
	if (!End || End != RouteTarget || !Pawn)
		return 0;
	INT Reached = -1;
	// Stops at the lowest reached index, so a later point that is also in reach does not cut the
	// route shorter.
	for (INT i = 0; i < AdvanceWindow && Reached < 0; i++)
		if (UActorLite* P = RoutePath[i])
			if (Pawn->ReachedDestination(P->Location - Pawn->Location, Cast<AActor>(P)))
				Reached = i;
	if (Reached < 0)
		return 0;
	const INT Count = (INT)(sizeof(RoutePath) / sizeof(RoutePath[0]));
	// Drops the reached point and all before it: with Reached 2, entry 3 moves to entry 0 and the
	// last three entries become null.
	for (INT i = 0; i < Count; i++)
		RoutePath[i] = i + Reached + 1 < Count ? RoutePath[i + Reached + 1] : nullptr;
	return RoutePath[0] != nullptr;
}

void AController::SetRouteFromCoverPath(UActorLite* Goal)
{
	RouteTarget = Goal;
	const INT RouteCount = (INT)(sizeof(RoutePath) / sizeof(RoutePath[0]));
	INT First = 0;
	bool GoOn = true;
	APawn* P = Pawn;
	// Each pass tries to skip CoverPath[First] by going straight to the point after it, and the
	// first failed test ends the skipping.
	while (P && GoOn && First < RouteCount && First + 1 < CoverRouteLimits::PathCapacity && CoverPath[First] && CoverPath[First + 1])
	{
		const FVector A = CoverPath[First]->Location;
		const FVector B = CoverPath[First + 1]->Location;
		// For a leg of 400 the pawn must be within 600 of the next point; for legs over 750 the
		// fixed 1125 is the tighter limit.
		const FLOAT ToNext = (B - P->Location).Size();
		if (!(ToNext < ShortcutRange) || !(ToNext < ShortcutLegShare * (B - A).Size()) || !OwningLevel)
			break;
		FCheckResult Hit;
		OwningLevel->LineCheckFirstHit(Hit, this, B, P->Location, RouteTraceFlags, FVector(0.f, 0.f, 0.f));
		AActor* Next = Cast<AActor>(CoverPath[First + 1]);
		// A clear line is not enough: the next point must also be an actor that the pawn can
		// reach.
		if (Hit.Actor || !Next || !P->ActorReachable(Next, 1, 1))
			break;
		First++;
		AActor* After = First + 1 < CoverRouteLimits::PathCapacity ? Cast<AActor>(CoverPath[First + 1]) : nullptr;
		GoOn = P->ReachedDestination(B - Location, After) != 0;
	}
	// Copies from the first point not skipped; entries past the end of CoverPath become null.
	for (INT i = 0; i < RouteCount; i++)
		RoutePath[i] = First + i < CoverRouteLimits::PathCapacity ? CoverPath[First + i] : nullptr;
}
