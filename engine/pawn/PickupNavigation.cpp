// A pickup on the route graph: it registers at the nearest navigation
// point, which caches it so that the inventory search finds it there.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/actor/Pickups.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/RouteSearch.h"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Points farther than this (squared) or this far below the pickup are
	// not where it is collected.
	constexpr FLOAT PickupRangeSq = 2250000.f;
	constexpr FLOAT PickupAbovePoint = 131.f;
	constexpr INT MaxChainLinks = 1 << 16;

	// A player's pawn: without one in the level no pickup registers.
	APawn* PlayerSeeker(ALevelInfo* Info)
	{
		INT Links = 0;
		for (AController* C = Info ? Info->FirstController : nullptr; C && Links < MaxChainLinks; C = C->NextControllerLink, Links++)
			if ((C->ActorFlags3 & AActor::bIsPlayerController) && C->Pawn)
				return C->Pawn;
		return nullptr;
	}
}

void APickup::RemoveFromNavigation()
{
	if (const FRouteRecord Point = FRouteRecord::Of(InventoryPoint))
		if (Point.CachedPickup() == this)
			Point.CachedPickup() = nullptr;
}

void APickup::AddToNavigation()
{
	if (InventoryPoint)
	{
		RemoveFromNavigation();
		InventoryPoint = nullptr;
	}
	if (!PlayerSeeker(Level))
		return;
	FNearbyNavList Candidates;
	for (FNavigationListWalk It(Level); It; ++It)
	{
		ANavigationPoint* Point = FRouteRecord::Of(*It).AsPoint();
		if (!Point)
			continue;
		const FLOAT DistSq = (Location - Point->Location).SizeSquared();
		if (!(DistSq < PickupRangeSq) || !(Location.Z - Point->Location.Z < PickupAbovePoint))
			continue;
		APickup* Cached = Point->CachedPickup;
		if (Cached && !Cached->IsPendingDelete() && Cached->PeakDesireability > PeakDesireability)
			continue;
		Candidates.Insert(Point, (INT)DistSq);
	}
	if (Candidates.Count == 0)
		return;
	InventoryPoint = Candidates.Items[0];
	if (ANavigationPoint* Point = FRouteRecord::Of(InventoryPoint).AsPoint())
	{
		Point->CachedPickup = this;
		Point->CachedPickupDistance = (Location - Point->Location).Size();
	}
}

DWORD APickup::execAddToNavigation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((APickup*)Context)->AddToNavigation();
	return NR_NoValue;
}

DWORD APickup::execRemoveFromNavigation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((APickup*)Context)->RemoveFromNavigation();
	return NR_NoValue;
}

namespace
{
	FNativeRow PickupNavigationNatives[] = {
		{"intAPickupexecAddToNavigation", &APickup::execAddToNavigation, nullptr},
		{"intAPickupexecRemoveFromNavigation", &APickup::execRemoveFromNavigation, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindPickupNavigationNative(const TCHAR* Name)
{
	return FindNativeRow(PickupNavigationNatives, Name);
}
