// The tank's hold on the navigation points around it: the points under its
// footprint marked blocked, the points near it and ahead of it claimed away
// from the AI's soldiers, and its corner points taken out of the squads'
// formation caches.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/AIEvents.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/sight/JexAIController.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankNavPoints.h"
#include "platform/ImageSection.h"

namespace
{
	// Within this squared distance a point is near: blocked when under the
	// footprint, always claimed.
	constexpr FLOAT NearClaimSq = 250000.f;
	// The footprint test's margin round the hull.
	constexpr FLOAT FootprintMargin = 50.f;

	// Texts and variables pair up by index, and RegisterNames passes their count as a literal 2; a
	// new name needs an entry in both arrays and a higher count.
	const TCHAR* const TankNameTexts[2] = {"PawnUnClaimNavPoint", "ControllerCoverPointStolen"};
	ENGINE_IMAGE_DATA FName TankEventPawnUnClaimNavPoint;
	ENGINE_IMAGE_DATA FName TankEventControllerCoverPointStolen;
	FName* const TankNameVariables[2] = {&TankEventPawnUnClaimNavPoint, &TankEventControllerCoverPointStolen};
	ENGINE_IMAGE_DATA DWORD TankNamesTable = 0;

	struct FPawnParms
	{
		APawn* Pawn;
	};
	struct FStolenParms
	{
		AController* Controller;
		UActorLite* Point;
	};

	// Storage of exactly the elements held.
	template<class T> void Trim(TArray<T>& Array)
	{
		if (Array.Max == Array.Num)
			return;
		// Max has to be lowered first, because Realloc is told only the element size and takes the
		// capacity from the array.
		Array.Max = Array.Num;
		Array.Realloc(sizeof(T));
	}

	// Point must not be null; the callers test it first.
	FLOAT DistSq(const UActorLite* Point, const ATank* Tank) { return (Point->Location - Tank->Location).SizeSquared(); }
}

void ATank::RegisterNames()
{
	FName::InternNativeNames(TankNameTexts, TankNameVariables, 2, TankNamesTable);
}

UBOOL ATank::IsNavPointInFootprint(UActorLite* Point)
{
	if (!Point)
		return 0;
	// Using yaw alone keeps the footprint's size on a slope. Height is not tested, so a point far
	// above or below also counts. With a half length of 150, a point 190 ahead is inside and one
	// 200 ahead is not.
	const FCoords Frame = GlobalMath.UnitCoords / FRotator(0, Rotation.Yaw, 0);
	const FVector D = Point->Location - Location;
	const FLOAT Along = D | Frame.XAxis, Across = D | Frame.YAxis;
	return fabsf(Along) < FootprintHalfLength + FootprintMargin && fabsf(Across) < FootprintHalfWidth + FootprintMargin;
}

void ATank::ClaimUnClaimNavPoints()
{
	// The event names must be interned before the events below are raised with them.
	RegisterNames();
	// Walking backward lets Remove(i) shift only entries already visited.
	for (INT i = BlockedNavPoints.Num - 1; i >= 0; i--)
	{
		UActorLite* Point = BlockedNavPoints[i];
		// Distance alone decides the release: a point that has left the footprint stays blocked
		// until it is more than 500 units away. Null entries are dropped as well.
		if (Point && DistSq(Point, this) <= NearClaimSq)
			continue;
		if (const FTankNavPoint View = FTankNavPoint::Of(Point))
			View.SetBlockedByTank(false);
		BlockedNavPoints.Remove(i);
	}
	Trim(BlockedNavPoints);
	for (INT i = ClaimedNavPoints.Num - 1; i >= 0; i--)
	{
		UActorLite* Point = ClaimedNavPoints[i];
		if (Point && DistSq(Point, this) <= NearClaimSq)
			continue;
		// The list can hold points that someone else kept, so the claim is cleared only where it
		// still names this tank. Points claimed farther ahead are also released here on each pass,
		// and the walk below takes them again only if they are still in the cone.
		if (const FTankNavPoint View = FTankNavPoint::Of(Point); View && *View.ClaimedBy == this)
			*View.ClaimedBy = nullptr;
		ClaimedNavPoints.Remove(i);
	}
	Trim(ClaimedNavPoints);

	const FVector Facing = (GlobalMath.UnitCoords / Rotation).XAxis;
	for (UActorLite* Point = Level ? Level->NavigationPointList : nullptr; Point; Point = Point->NextNavPoint)
	{
		const FTankNavPoint View = FTankNavPoint::Of(Point);
		if (!View)
			continue;
		const FVector D = Point->Location - Location;
		const FLOAT Sq = D.SizeSquared();
		if (Sq <= NearClaimSq)
		{
			// A point another tank has already blocked is not listed, so this tank will not
			// unblock it later.
			if (IsNavPointInFootprint(Point) && !BlockedNavPoints.ContainsItem(Point) && !View.IsBlockedByTank())
			{
				BlockedNavPoints.AddItem(Point);
				View.SetBlockedByTank(true);
			}
		}
		else
		{
			// While reversing, the cosine is set to -1, which keeps distant points out of the
			// cone. With ClaimConeCos at 0.7, a point 45 degrees off the facing (0.707) would
			// pass.
			const FLOAT Cosine = (TankDriveFlags & bReversing) ? -1.f : (Facing | D.NormalOrZero());
			if (Sq > ClaimRangeSq || !(Cosine > ClaimConeCos))
				continue;
		}
		if (ClaimedNavPoints.ContainsItem(Point))
			continue;
		// Listed before the holder is known: a point its holder keeps is not tried again until the
		// release pass drops it.
		ClaimedNavPoints.AddItem(Point);
		UObject* Holder = *View.ClaimedBy;
		if (!Holder)
		{
			*View.ClaimedBy = this;
			continue;
		}
		// The tank is itself a game pawn, so its own claim must be ruled out before the cast.
		AjexPawn* Soldier = Holder != this ? Cast<AjexPawn>(Holder) : nullptr;
		AController* Controller = Soldier ? Soldier->Controller : nullptr;
		if (!Controller || !Controller->IsA(AjexAIController::GetClassObject()))
			continue;
		FPawnParms Loser = {Soldier};
		// During this event ClaimedBy still names the soldier; during the next one it names the
		// tank. The controller was fetched beforehand, so both events concern the same one.
		RaiseAIEvent(this, TankEventPawnUnClaimNavPoint, Loser);
		*View.ClaimedBy = this;
		FStolenParms Stolen = {Controller, Point};
		RaiseAIEvent(this, TankEventControllerCoverPointStolen, Stolen);
	}
}

void ATank::RemoveCornerPointsFromNavPointCaches()
{
	if (!Level)
		return;
	for (AActor* Actor : Level->Units)
	{
		AUnit* Unit = Cast<AUnit>(Actor);
		AUnitController* Controller = Unit ? Unit->UnitController : nullptr;
		if (!Controller)
			continue;
		// Held by reference, so the removals change the controller's own cache.
		TArray<FFormationNavPoint>& Cache = Controller->FormationNavPointCache;
		for (ATankCornerPoint* Corner : CornerPoints)
		{
			if (!Corner)
				continue;
			for (INT i = Cache.Num - 1; i >= 0; i--)
				if (Cache[i].NavPoint == (UActorLite*)Corner)
				{
					Cache.Remove(i);
					// Leaving after the removal limits it to one entry for each corner; the walk
					// starts at the end, so that is the last match.
					break;
				}
		}
	}
}
