// The tank AI's route search and its destination searches: the nearest
// usable point, the rating of a destination, the best destination and the
// point to attack from near a navigation point.
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/ReachEdges.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankNavPoints.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Chooses where a tank can go by walking the level's navigation list and the edges of single
	// points, keeping those that FTankNavPoint accepts. The best-destination and assault searches
	// score candidates through RateDestination, which joins a distance part with a bonus for
	// sight, and stop early at a score they treat as good enough. The route search hands over to
	// the base controller's FindPath with the tank's own blocked points opened for its duration.
	// The ranges are squares, of 2000, 5000 and 3000 units, compared with squared distances.
	constexpr FLOAT NearestRangeSq = 4000000.f;
	constexpr FLOAT BestRangeSq = 25000000.f;
	constexpr FLOAT AssaultRangeSq = 9000000.f;
	constexpr DWORD RatingTraceFlags = 0x100086;
	// The rating's sight checks: from From raised this low and this high,
	// to the point raised RatingTargetRaise.
	constexpr FLOAT LowSightRaise = 30.f;
	constexpr FLOAT HighSightRaise = 130.f;
	constexpr FLOAT RatingTargetRaise = 50.f;

	FLOAT Clamp01(FLOAT V) { return std::min(std::max(V, 0.f), 1.f); }
}

UActorLite* ATankController::FindTankPath(AActor* Goal, AActor* Extra)
{
	(void)Extra;
	ATank* T = Cast<ATank>(Pawn);
	if (!T)
		return nullptr;
	Tank = T;
	// The tank's own footprint blocks no route of its own.
	for (UActorLite* Point : T->BlockedNavPoints)
		if (const FTankNavPoint View = FTankNavPoint::Of(Point))
			View.SetBlockedByTank(false);
	// The search must stay between the two loops, with no return in between: the second loop
	// blocks the points again whether or not a route was found.
	UActorLite* First = FindPath(FVector(0.f, 0.f, 0.f), Goal, 0, nullptr, 0.f);
	for (UActorLite* Point : T->BlockedNavPoints)
		if (const FTankNavPoint View = FTankNavPoint::Of(Point))
			View.SetBlockedByTank(true);
	return First;
}

UActorLite* ATankController::GetNearestTankFriendlyNavpoint(UActorLite* A)
{
	if (!A || !Level)
		return nullptr;
	UActorLite* Best = nullptr;
	FLOAT BestSq = 0.f;
	for (UActorLite* Point = Level->NavigationPointList; Point; Point = Point->NextNavPoint)
	{
		const FTankNavPoint View = FTankNavPoint::Of(Point);
		if (!View || !View.IsUsable())
			continue;
		const FLOAT Sq = (Point->Location - A->Location).SizeSquared();
		// The range is inclusive, so a point at exactly 2000 units counts. The strict comparison
		// keeps the earlier point on a tie.
		if (Sq <= NearestRangeSq && (!Best || Sq < BestSq))
		{
			Best = Point;
			BestSq = Sq;
		}
	}
	return Best;
}

FLOAT ATankController::RateDestination(const FVector& From, UActorLite* Point, FLOAT PreferredDistance)
{
	if (!Point)
		return 0.f;
	// Local copies, because the level rule below changes the weights for this rating only:
	// distance counts double and both sight bonuses half.
	FLOAT A = DestDistanceWeight, B = DestHighSightBonus, C = DestLowSightBonus;
	if (Level && (Level->MindRuleFlags & ALevelInfo::bTankDestinationsByDistance))
	{
		A *= 2.f;
		B *= 0.5f;
		C *= 0.5f;
	}
	const FLOAT V = (Point->Location - From).Size();
	FLOAT W;
	// Up to the preferred distance the score climbs in proportion: preferred 1000 and actual 500
	// give half of A, and exactly 1000 gives all of it. Beyond it the score starts from 1 and
	// loses up to A over DestFalloffDistance.
	if (PreferredDistance < V)
		W = 1.f - Clamp01((V - PreferredDistance) / DestFalloffDistance) * A;
	else
	{
		// A point on From with no preferred distance counts as at it.
		const FLOAT Quotient = PreferredDistance != 0.f ? V / PreferredDistance : 1.f;
		W = Quotient < 0.f ? 0.f : Clamp01(Quotient) * A;
	}
	// Without a level to trace in, the distance part alone is the rating.
	if (!OwningLevel)
		return W;
	FCheckResult Hit;
	const FVector Target = Point->Location + FVector(0.f, 0.f, RatingTargetRaise);
	const FVector Zero(0.f, 0.f, 0.f);
	// The bonuses never add up. A clear low line settles it with C; the high line is tried only
	// when the low one is blocked, so B goes to points seen just over something.
	if (OwningLevel->LineCheckFirstHit(Hit, Pawn, Target, From + FVector(0.f, 0.f, LowSightRaise), RatingTraceFlags, Zero))
		return W + C;
	if (OwningLevel->LineCheckFirstHit(Hit, Pawn, Target, From + FVector(0.f, 0.f, HighSightRaise), RatingTraceFlags, Zero))
		return W + B;
	return W;
}

UActorLite* ATankController::GetBestTankDestination(const FVector& Point, FLOAT PreferredDistance)
{
	if (!Level)
		return nullptr;
	const bool bByDistance = (Level->MindRuleFlags & ALevelInfo::bTankDestinationsByDistance) != 0;
	// The score of a point exactly at the preferred distance with the high sight bonus, using the
	// same scaled weights as RateDestination under the level rule.
	const FLOAT Limit = bByDistance ? 2.f * DestDistanceWeight + 0.5f * DestHighSightBonus : DestDistanceWeight + DestHighSightBonus;
	const BYTE Side = TankSide();
	UActorLite* Best = nullptr;
	FLOAT BestRating = 0.f;
	for (UActorLite* Candidate = Level->NavigationPointList; Candidate; Candidate = Candidate->NextNavPoint)
	{
		const FTankNavPoint View = FTankNavPoint::Of(Candidate);
		// These tests come before the rating, which may cost two line checks per point.
		if (!View || !View.IsUsable() || !View.SuitsSide(Side) || (Candidate->Location - Point).SizeSquared() > BestRangeSq)
			continue;
		const FLOAT Rating = RateDestination(Point, Candidate, PreferredDistance);
		// The first candidate is taken whatever its rating, so a score of 0 or less can still win
		// when nothing better follows.
		if (!Best || Rating > BestRating)
		{
			Best = Candidate;
			BestRating = Rating;
		}
		// Every earlier candidate scored below Limit, so this one beats them all; the rest of the
		// list is not rated.
		if (Rating >= Limit)
			return Candidate;
	}
	return Best;
}

UActorLite* ATankController::FindAssaultPoint(UActorLite* Near, FLOAT PreferredDistance)
{
	if (!Near || !Level)
		return nullptr;
	const BYTE Side = TankSide();
	// Neighbours are not rated: the first suitable one in the order of Paths wins, and the list
	// scan below runs only when there is none. PreferredDistance matters only in that scan.
	for (UReachSpec* Edge : Near->Paths)
	{
		const FTankNavPoint View = FTankNavPoint::Of(Edge ? Edge->OtherEnd(Near) : nullptr);
		if (View && View.SuitsTanks() && View.SuitsSide(Side))
			return View.Point;
	}
	const FLOAT Limit = DestDistanceWeight + DestHighSightBonus;
	UActorLite* Best = nullptr;
	FLOAT BestRating = 0.f;
	for (UActorLite* Candidate = Level->NavigationPointList; Candidate; Candidate = Candidate->NextNavPoint)
	{
		const FTankNavPoint View = FTankNavPoint::Of(Candidate);
		if (!View || !View.IsUsable() || !View.SuitsSide(Side) || (Candidate->Location - Near->Location).SizeSquared() > AssaultRangeSq)
			continue;
		const FLOAT Rating = RateDestination(Near->Location, Candidate, PreferredDistance);
		if (Rating >= Limit)
			return Candidate;
		if (!Best || Rating > BestRating)
		{
			Best = Candidate;
			BestRating = Rating;
		}
	}
	return Best;
}
