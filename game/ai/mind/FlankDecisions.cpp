// The mind's decisions toward the threats (kind 5) and beside a target's
// flank (kind 6), the farthest point from a place, and whether the
// soldier's cover still holds.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/RouteRecords.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/DestinationDecisions.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <cstdint>

using namespace DestinationDecisions;

namespace
{
	// Points this close to the straight line toward the flank point (30
	// degrees) stay out of the next route plan; points ahead of the
	// soldier stay out of the flank search.
	constexpr FLOAT FlankRouteBlockDot = 0.866f;
	// A full turn is 65536 rotation units, so this is 90 degrees.
	constexpr INT QuarterTurn = 16384;
	// The farthest-point check's trace flags.
	constexpr DWORD ClearPathTraceFlags = 0x286;
	// A target this little exposed to the soldier cannot see him.
	constexpr FLOAT UnseenExposure = 1e-7f;

	FVector XAxisOf(const FRotator& Rotation)
	{
		return (GlobalMath.UnitCoords / Rotation).XAxis;
	}

	// Searches again while nothing is found and the unit's threat radius
	// still grows.
	bool SearchGrowing(AMind* Mind, AUnit* Unit, UBOOL bRequireLineOfFire, const TArray<UObject*>& Excluded, FDecisionResult& Result)
	{
		bool bFound = SearchCache(Mind, 1, bRequireLineOfFire, 0, Excluded, Result);
		// Each pass follows a successful growth of the radius, so the loop ends at the first find
		// or once the unit refuses to grow. A unit without a destination gets the single search
		// above.
		while (!bFound && Unit && Unit->Destination && Unit->GrowThreatRadius())
			bFound = SearchCache(Mind, 1, bRequireLineOfFire, 0, Excluded, Result);
		return bFound;
	}
}

UBOOL AMind::DecideDestTowardThreats(UBOOL bRequireLineOfFire)
{
	ClearTracker(this);
	const TArray<UObject*> None;
	AUnit* Unit = SoldierPawn ? SoldierPawn->Unit : nullptr;
	FDecisionResult Result;
	bool bFound = SearchGrowing(this, Unit, bRequireLineOfFire, None, Result);
	// The fallback leaves the unit's cache aside and reads ThreatRadius after the growth above, so
	// it looks within twice the widened radius. When it finds nothing, Result.Destination stays as
	// it was and the decision is still raised.
	if (!bFound && Unit && Unit->Destination)
	{
		UBOOL bCover = 0, bSecond = 0;
		FindBestDestination(Result.Destination, 1, bRequireLineOfFire, 0, TopTargetLocations, Enemy, 0, Unit->Destination->Location,
			2.f * Unit->ThreatRadius, None, bCover, bSecond, Result.DummyThreat);
	}
	// Bits 0 and 1 are cleared before bit 1 is set anew, so an old line-of-fire demand cannot
	// linger: 7 becomes 6 with the demand and 4 without.
	const INT Flags = (LastDestDecisionFlags & ~1 & ~2) | (bRequireLineOfFire ? 2 : 0);
	return RaiseDecideDestCore(this, 5, Flags, 0, Result, 0);
}

FVector AMind::GetFlankPoint(AActor* Target, AActor* Soldier)
{
	const FVector Away = (Soldier->Location - Target->Location).NormalOrZero();
	const FVector Facing = XAxisOf(Target->Rotation).NormalOrZero();
	// The sign of the cross product picks the side of the target on which the soldier already
	// stands. With the target facing +X and the soldier toward +Y, Z is -1, so the yaw turns by
	// +16384 and the point lies toward +Y. A soldier straight ahead or behind gives 0 and the
	// negative turn.
	const INT Turn = (Away ^ Facing).Z >= 0.f ? -QuarterTurn : QuarterTurn;
	const FRotator Side(Target->Rotation.Pitch, (Target->Rotation.Yaw + Turn) & 0xffff, Target->Rotation.Roll);
	// With both radii at 40, the point lies 40 + 160 = 200 units from the target's centre.
	return Target->Location + XAxisOf(Side).NormalOrZero() * (Target->CollisionRadius + 4.f * Soldier->CollisionRadius);
}

UBOOL AMind::DecideDestFlank(AActor* FlankTarget, FVector FlankData)
{
	// A re-run whose target has gone has nothing to flank.
	if (!FlankTarget || FlankTarget->IsPendingDelete() || !SoldierPawn)
		return 0;
	AjexPawn* Soldier = SoldierPawn;
	const FVector FlankPoint = GetFlankPoint(FlankTarget, Soldier);
	ClearTracker(this);
	if (NavigationController)
	{
		const FLOAT ReachSquared = (FlankPoint - Soldier->Location).SizeSquared();
		const FVector Toward = (FlankPoint - Soldier->Location).NormalOrZero();
		// Emptied first, so points blocked for an earlier flank do not add to this one's.
		NavigationController->OneShotBlockedPoints.Empty();
		for (UActorLite* Point = Level ? Level->NavigationPointList : nullptr; Point; Point = Point->NextNavPoint)
		{
			// Points as far from the soldier as the flank point, or farther, are neither blocked
			// nor excluded.
			if (!((Point->Location - Soldier->Location).SizeSquared() < ReachSquared))
				continue;
			const FLOAT Dot = Toward | (Point->Location - Soldier->Location).NormalOrZero();
			if (Dot > FlankRouteBlockDot)
				NavigationController->OneShotBlockedPoints.AddItem(Point);
			// This cone is wider than the route's: a point 45 degrees off (dot 0.707) cannot be
			// chosen, yet the route may still pass through it. A point at the soldier's own place
			// gives 0 and passes both tests.
			if (Dot > 0.f && PathExclusionTracker)
				PathExclusionTracker->AddToExcludedList(Point);
		}
	}
	const TArray<UObject*> Excluded = TrackerList(this);
	FDecisionResult Result;
	const bool bFound = SearchGrowing(this, Soldier->Unit, 0, Excluded, Result);
	ClearTracker(this);
	// Leaving here keeps the previous decision's target and data for its re-run.
	if (!bFound)
		return 0;
	LastDestDecisionTarget = FlankTarget;
	LastDestDecisionData = FlankData;
	// Script reads the target's address from the int.
	const INT Address = (INT)(uintptr_t)FlankTarget;
	return RaiseDecideDestCore(this, 6, LastDestDecisionFlags & ~1, 0, Result, 0, Address);
}

UActorLite* AMind::FindFarthestDestinationFromVector(const FVector& FromLocation, FLOAT MaxDistance, UBOOL bNeedClearPath, FLOAT MinAwayDot)
{
	if (!Pawn)
		return nullptr;
	const FVector Away = MinAwayDot > 0.f ? (Pawn->Location - FromLocation).NormalOrZero() : FVector(0.f, 0.f, 0.f);
	UActorLite* Farthest = nullptr;
	FLOAT FarthestSquared = 0.f;
	for (UActorLite* Point = Level ? Level->NavigationPointList : nullptr; Point; Point = Point->NextNavPoint)
	{
		const FRouteRecord Record = FRouteRecord::Of(Point);
		// The record is tested first because Claimer needs a valid one. A point claimed by this
		// pawn itself stays eligible.
		if (!Record || (Point->Location - FromLocation).Size() > MaxDistance || (Record.Claimer() && Record.Claimer() != Pawn))
			continue;
		// A MinAwayDot of 0.5 keeps points within 60 degrees of the pawn's own direction from
		// FromLocation. A point exactly at FromLocation has no direction, scores 0 and is dropped.
		if (MinAwayDot > 0.f && ((Point->Location - FromLocation).NormalOrZero() | Away) < MinAwayDot)
			continue;
		if (bNeedClearPath && OwningLevel)
		{
			FCheckResult Hit;
			// Only a hit that names an actor rejects the point; a hit without one lets it through.
			if (!OwningLevel->LineCheckFirstHit(Hit, Pawn, Point->Location, Pawn->Location, ClearPathTraceFlags, FVector(0.f, 0.f, 0.f)) && Hit.Actor)
				continue;
		}
		const FLOAT Squared = (Point->Location - FromLocation).SizeSquared();
		// The first eligible point is taken even at distance 0; on a tie the earlier point in the
		// list stays.
		if (!Farthest || Squared > FarthestSquared)
		{
			Farthest = Point;
			FarthestSquared = Squared;
		}
	}
	return Farthest;
}

UBOOL AMind::CoverNoLongerValid()
{
	AjexPawn* Soldier = SoldierPawn;
	if (!Soldier)
		return 0;
	UActorLite* Cover = Soldier->ClaimedNavPoint;
	if (!Cover)
		return 1;
	// Without top targets the cover counts as holding, whatever the queue still contains;
	// otherwise the whole queue is checked, not just the top ones.
	if (TopTargets.Num == 0)
		return 0;
	for (const FTargetInfo& Record : TargetQueue)
	{
		if (Record.bUncontacted == 1)
			continue;
		if (!Record.Target)
			return 1;
		// This comes before the range test, so a target that cannot see the soldier does not spoil
		// the cover even within CloseRange.
		if (Record.ExposureToTarget <= UnseenExposure)
			continue;
		const FVector From = Record.Target->Location;
		// A soldier in standing cover needs the point to cover that posture; otherwise cover in
		// either band 0 or the crouched one is enough.
		const bool bCovers = (Soldier->CoverFlags & AjexPawn::bCoverStanding)
			? PointProvidesCoverFrom(Cover, From, AjexPawn::POSTURE_Standing)
			: (PointProvidesCoverFrom(Cover, From, 0) || PointProvidesCoverFrom(Cover, From, AjexPawn::POSTURE_Crouched));
		if (!bCovers || Record.Distance < CloseRange)
			return 1;
	}
	return 0;
}

// FindFarthestDestinationFromVector (vector FromLocation, float
// MaxDistance, bool bNeedClearPath, float MinAwayDot) -> NavigationPoint.
DWORD AMind::execFindFarthestDestinationFromVector(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	// Each read advances the script stack, so the parameters are read into locals in their
	// declared order; reads placed inside the call's argument list would have no guaranteed order.
	const FVector FromLocation = ReadVectorParm(Stack);
	const FLOAT MaxDistance = Stack.ReadFloatParm();
	const UBOOL bNeedClearPath = Stack.ReadBoolParm();
	const FLOAT MinAwayDot = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	return PutObject(Result, ((AMind*)Context)->FindFarthestDestinationFromVector(FromLocation, MaxDistance, bNeedClearPath, MinAwayDot));
}

// CoverNoLongerValid () -> bool.
DWORD AMind::execCoverNoLongerValid(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AMind*)Context)->CoverNoLongerValid() != 0);
}
