// Routes toward something other than a fixed goal: the most worthwhile
// pickup within reach (the route search weighs each record it reaches by
// the pickup it leads to), and a moving pawn met on its own route.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Pickups.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/RouteSearch.h"

#include <algorithm>
#include <cstring>

// Goes after the last operand read and before any work: it moves the script stream past the end of
// the parameter list.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// A cached pickup counts while the way to its point is shorter than
	// this many seconds at ground speed (less the pickup's timer).
	constexpr FLOAT CachedPickupSeconds = 8.f;
	// A controller whose route was planned this recently is still taken
	// to follow it.
	constexpr FLOAT FreshRouteSeconds = 0.75f;

	// The controller's "Desireability" of Item; 0 without a controller or
	// the event.
	FLOAT DesireabilityOf(AController* C, APickup* Item)
	{
		if (!C)
			return 0.f;
		// Handed to the script event as its raw parameter block, so the field order must match the
		// event: the item, then the result. ReturnValue stays 0 if the event does not write it.
		struct
		{
			APickup* Item;
			FLOAT ReturnValue;
		} Parms = {Item, 0.f};
		C->SendEvent(FName("Desireability"), &Parms);
		return Parms.ReturnValue;
	}

	// A pickup whose state does not take "Desireability" is waiting to
	// respawn.
	bool IsRespawning(APickup* Item) { return Item->StateFrame && !StateListensTo(Item, NAME_BotDesireability); }
}

// Weighing callback that FindBestInventoryPath gives to the route search. A weight is desirability
// divided by distance, worked out for the record's cached pickup and for the item at its inventory
// spot; the better one that qualifies is returned, or 0.
FLOAT AController::InventoryWeight(UActorLite* Candidate, APawn* Seeker, FLOAT BestWeight)
{
	const FRouteRecord N = FRouteRecord::Of(Candidate);
	if (!N || !Seeker)
		return 0.f;
	FLOAT R = 0.f;
	const INT Reached = N.PathWeight();
	// At GroundSpeed 400 with TimerCounter 3 the limit is (8 - 3) * 400 = 2000, so a Reached of
	// 2000 or more skips the cached pickup.
	if (APickup* Cached = N.CachedPickup())
		if ((FLOAT)Reached < (CachedPickupSeconds - Cached->TimerCounter) * Seeker->GroundSpeed)
		{
			const FLOAT D = std::max(1.f, N.AsPoint() ? N.AsPoint()->CachedPickupDistance + (FLOAT)Reached : N.AsLite()->CachedPickupDistance + (FLOAT)Reached);
			if (Cached->IsPendingDelete())
			{
				N.CachedPickup() = nullptr;
				R = 0.f;
			}
			else if (Cached->PeakDesireability / D > BestWeight)
				R = DesireabilityOf(Seeker->Controller, Cached) / D;
			// From here the spot's item has to beat the cached pickup too.
			BestWeight = std::max(BestWeight, R);
		}

	AActor* Spot = N.AsPoint() ? N.AsPoint()->GetInventorySpot() : N.AsLite()->GetInventorySpot();
	AController* C = Seeker->Controller;
	if (!Spot || !C)
		return R;
	FLOAT D = std::max(1.f, (FLOAT)Reached);
	AInventorySpot* Marker = Cast<AInventorySpot>(Spot);
	APickup* Item = Marker ? Cast<APickup>(Marker->MarkedActor) : nullptr;
	if (!Item || Item->IsPendingDelete())
		return R;
	const bool Respawning = IsRespawning(Item);
	if (Respawning && !((Item->PickupFlags & APickup::bPredictableRespawn) && Item->LatentTime < C->RespawnWaitLimit))
		return R;
	// The stored peak spares a script call: a peak of 1 at a D of 500 gives 0.002, so against a
	// BestWeight of 0.01 the event is not sent.
	if (!(Item->PeakDesireability / D > BestWeight))
		return R;
	// Waiting is priced as extra distance: speed 400 with 2 seconds left adds 800.
	if (Respawning)
		D += Seeker->GroundSpeed * Item->LatentTime;
	return std::max(R, DesireabilityOf(C, Item) / D);
}

UActorLite* AController::FindBestInventoryPath(FLOAT& MinWeight)
{
	if (!Pawn)
		return nullptr;
	MovePrepValue = 0.f;
	ControllerFlags &= ~bMovePrepared;
	if (Pawn->IsAnchorValid())
	{
		const FRouteRecord AnchorRecord = FRouteRecord::Of(Pawn->Anchor);
		APickup* Cached = AnchorRecord ? AnchorRecord.CachedPickup() : nullptr;
		if (Cached && !Cached->IsPendingDelete())
		{
			// A cached pickup in direct reach wins without a search, and MinWeight keeps the
			// caller's value.
			if (Pawn->ActorReachable(Cached, 0, 0))
				return Cached;
			// Cleared so that InventoryWeight does not count it again in the search below.
			AnchorRecord.CachedPickup() = nullptr;
		}
	}
	const FLOAT Weight = Pawn->FindRouteToward(nullptr, FVector(0.f, 0.f, 0.f), &AController::InventoryWeight, 0, nullptr, 0,
		FVector(0.f, 0.f, 0.f), MinWeight, 0.f);
	MinWeight = Weight;
	return Weight > 0.f ? NextPathTarget(1) : nullptr;
}

UActorLite* AController::FindPathToIntercept(AActor* Goal, AActor* OtherRouteGoal, UBOOL bAllowDetour)
{
	APawn* Target = Goal && Goal->IsPawn() ? Cast<APawn>(Goal) : nullptr;
	if (!Target || !Pawn)
		return nullptr;
	const FVector Zero(0.f, 0.f, 0.f);
	if (!Pawn->IsAnchorValid())
		return FindPath(Zero, Target, bAllowDetour, nullptr, 0.f);

	AController* Other = Target->Controller;
	if (Other && OtherRouteGoal)
	{
		bool Replanned = false;
		APlayerController* Player = (Other->ActorFlags3 & bIsPlayerController) ? Cast<APlayerController>(Other) : nullptr;
		// A failed replan is remembered by the target's location and not tried again until the
		// target has moved.
		if (Player && Target->Location != Player->LastInterceptFailLocation)
		{
			Replanned = Player->FindPath(Zero, OtherRouteGoal, 0, nullptr, 0.f) != nullptr;
			if (!Replanned)
				Player->LastInterceptFailLocation = Target->Location;
		}
		const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
		const bool Moving = Other->StateFrame && Other->StateFrame->LatentAction == LATENT_MoveToward;
		// True means that no points get marked. It stays true when the other route is stale (a
		// search 0.5 seconds old is still fresh), and becomes true again when that route is empty
		// or passes through this pawn's anchor.
		bool Shared = true;
		if (Moving || Now - Other->RouteSearchTime < FreshRouteSeconds || Replanned)
		{
			Shared = Other->RoutePath[0] == nullptr;
			for (INT i = 0; i < 16 && Other->RoutePath[i] && !Shared; i++)
				Shared = Other->RoutePath[i] == Pawn->Anchor;
		}
		if (!Shared)
		{
			// The marks must be in place before the final FindPath runs its search. Entries that
			// are not navigation points are skipped.
			if (ANavigationPoint* Moved = FRouteRecord::Of(Other->MoveGoal).AsPoint())
				Moved->NavFlags |= ANavigationPoint::bNextRouteEnd;
			for (INT i = 0; i < 16 && Other->RoutePath[i]; i++)
				if (ANavigationPoint* OnRoute = FRouteRecord::Of(Other->RoutePath[i]).AsPoint())
					OnRoute->NavFlags |= ANavigationPoint::bNextRouteEnd;
		}
	}
	return FindPath(Zero, Target, bAllowDetour, nullptr, 0.f);
}

DWORD AController::execFindBestInventoryPath(UObject* Context, FFrame& Stack, void* Result)
{
	BYTE* MinWeightOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	P_FINISH;
	AController* Self = (AController*)Context;
	// The caller's value goes in as the threshold and the weight found is copied back; without a
	// variable the search starts from 0.
	FLOAT MinWeight = 0.f;
	if (MinWeightOut)
		memcpy(&MinWeight, MinWeightOut, sizeof(MinWeight));
	UActorLite* Next = Self->FindBestInventoryPath(MinWeight);
	if (MinWeightOut)
		memcpy(MinWeightOut, &MinWeight, sizeof(MinWeight));
	return PutObject(Result, Cast<AActor>(Next));
}

DWORD AController::execFindPathToIntercept(UObject* Context, FFrame& Stack, void* Result)
{
	// Operands come off the script stream in order, so these reads can't be swapped.
	AActor* Goal = Cast<AActor>(Stack.ReadObjectParm());
	AActor* OtherRouteGoal = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bAllowDetour = Stack.ReadBoolParm(0);
	P_FINISH;
	AController* Self = (AController*)Context;
	return PutObject(Result, Cast<AActor>(Self->FindPathToIntercept(Goal, OtherRouteGoal, bAllowDetour)));
}
