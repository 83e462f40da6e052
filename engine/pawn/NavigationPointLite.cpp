// The light navigation record: its flag mapping to and from the navigation
// actor, the per-search reset, the cover queries and its script natives.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/pawn/CoverSectors.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"

// Expands to a use of the name Stack, so each native that uses it must call its frame parameter
// that.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Actor NavFlags bit -> record bit, for every bit the record keeps.
	struct FNavBitPair
	{
		// Both members are bit numbers, not masks; the mapping loops shift 1 by them.
		BYTE ActorBit;
		BYTE LiteBit;
	};
	// No actor bit or record bit appears twice, which lets the same table be read in either
	// direction. The record side fills bits 0 to 14, and the two sides add up to LITE_MappedBits
	// and ACTOR_MappedBits, so a new row needs its mask widened too.
	constexpr FNavBitPair NavBitMap[] = {
		{0, 0},
		{1, 1},
		{2, 2},
		{3, 13},
		{4, 14},
		{5, 3},
		{6, 4},
		{7, 5},
		{9, 6},
		{10, 7},
		{11, 8},
		{13, 9},
		{15, 10},
		{18, 11},
		{20, 12},
	};

}

namespace
{
	// NavFlags 0x28 (bits 3 and 5) gives 0x2008 (bits 13 and 3). Actor bits without a row, such as
	// bit 8, are dropped. It is constexpr so that the assertion below can run it at build time.
	constexpr DWORD MapToLite(DWORD NavFlags)
	{
		DWORD Out = 0;
		for (const FNavBitPair& P : NavBitMap)
			if (NavFlags & (1u << P.ActorBit))
				Out |= 1u << P.LiteBit;
		return Out;
	}
	// Stops the build when a table change moves one of these six bits away from its named
	// constant. The other named record bits are not compared here.
	static_assert(MapToLite(ANavigationPoint::bBlocked) == UNavigationPointLite::LITE_Blocked &&
			MapToLite(ANavigationPoint::bRouteEnd) == UNavigationPointLite::LITE_RouteEnd &&
			MapToLite(ANavigationPoint::bNextRouteEnd) == UNavigationPointLite::LITE_NextRouteEnd &&
			MapToLite(ANavigationPoint::bCarriesSound) == UNavigationPointLite::LITE_CarriesSound &&
			MapToLite(ANavigationPoint::bTankFriendly) == UNavigationPointLite::LITE_TankFriendly &&
			MapToLite(ANavigationPoint::bBlockedByTank) == UNavigationPointLite::LITE_BlockedByTank,
		"the record's named bits are those of the mapping");
}

DWORD UNavigationPointLite::LiteFlagsFromActor(DWORD NavFlags)
{
	return MapToLite(NavFlags);
}

// Walks the table the other way: 0x2008 gives 0x28 again. Record bits from 15 up have no row and
// vanish from the result.
DWORD UNavigationPointLite::ActorFlagsFromLite(DWORD LiteFlags)
{
	DWORD Out = 0;
	for (const FNavBitPair& P : NavBitMap)
		if (LiteFlags & (1u << P.LiteBit))
			Out |= 1u << P.ActorBit;
	return Out;
}

UBOOL UNavigationPointLite::IsIdentifiedBy(FName Name)
{
	return Name == GetFName();
}

void UNavigationPointLite::ClearForRouteSearch(INT Team)
{
	// Starts high, unlike the 0 that the path checks reset to: here a search can only improve on
	// the value by lowering it.
	SearchWeight = UnsearchedWeight;
	NextOnRoute = nullptr;
	OpenListLink = nullptr;
	PreviousOnRoute = nullptr;
	// The right side reads the old flags before the assignment, so a pending end mark moves down
	// one place: 0x4000 becomes 0x2000, and a second reset without a new mark leaves neither bit.
	LiteNavFlags = (LiteNavFlags & ~(LITE_RouteEnd | LITE_NextRouteEnd)) | ((LiteNavFlags & LITE_NextRouteEnd) ? LITE_RouteEnd : 0);
	// With DesignCost 100, OneSearchCost 50 and TeamCost {20, 30}, team 0 gets 150 and team 2 gets
	// 180. Team numbers start at 1 for the array, hence the index Team - 1.
	if (Team == 0)
		RouteCost = DesignCost + OneSearchCost;
	else if (Team == 1 || Team == 2)
		RouteCost = DesignCost + OneSearchCost + TeamCost[Team - 1];
	// Must come after the sums above; clearing it keeps the extra cost from counting again in the
	// next search.
	OneSearchCost = 0;
}

UBOOL UNavigationPointLite::ProvidesCoverFrom(const FVector& FromLocation, INT Band) const
{
	return CoverBlocks(CoverBits, Location, FromLocation, Band, false);
}

UBOOL UNavigationPointLite::ProvidesDoubleCoverFrom(const FVector& FromLocation, INT Band) const
{
	return CoverBlocks(CoverBits, Location, FromLocation, Band, true);
}

namespace
{
	// The fields a path node and its light record share, copied from Src to
	// Dest (the flag words are mapped by the callers).
	template<class TDest, class TSrc> void CopySharedNavFields(TDest& Dest, const TSrc& Src)
	{
		// Works in both directions because the two classes use the same member names, so a field
		// added here must exist in both. Paths is not among the fields: each side keeps its own
		// edge list.
		Dest.CollisionRadius = Src.CollisionRadius;
		Dest.CollisionHeight = Src.CollisionHeight;
		Dest.Location = Src.Location;
		Dest.Rotation = Src.Rotation;
		Dest.Base = Src.Base;
		Dest.Physics = Src.Physics;
		Dest.Tag = Src.Tag;
		Dest.PhysicsVolume = Src.PhysicsVolume;
		// The size in bytes serves as the element count only because the elements are single
		// bytes, one for each of the three bands.
		for (INT i = 0; i < (INT)sizeof(FNavCoverBits); i++)
			Dest.CoverBits[i] = Src.CoverBits[i];
		Dest.TeamOnly = Src.TeamOnly;
		Dest.SearchWeight = Src.SearchWeight;
		Dest.RouteScratch = Src.RouteScratch;
		Dest.RouteCost = Src.RouteCost;
		Dest.DesignCost = Src.DesignCost;
		Dest.RouteValue2 = Src.RouteValue2;
		Dest.OneSearchCost = Src.OneSearchCost;
		Dest.TeamCost[0] = Src.TeamCost[0];
		Dest.TeamCost[1] = Src.TeamCost[1];
		Dest.CachedPickupDistance = Src.CachedPickupDistance;
		Dest.CoverTestDistance = Src.CoverTestDistance;
		// Only the pointers are copied, so both sides then refer to the same route neighbours,
		// pickup and claimant.
		Dest.NextOnRoute = Src.NextOnRoute;
		Dest.OpenListLink = Src.OpenListLink;
		Dest.PreviousOnRoute = Src.PreviousOnRoute;
		Dest.CachedPickup = Src.CachedPickup;
		Dest.ClaimedBy = Src.ClaimedBy;
		for (INT Team = 0; Team < 4; Team++)
			Dest.TeamClaimCounts[Team] = Src.TeamClaimCounts[Team];
	}
}

void UNavigationPointLite::CopyFromActor(const ANavigationPoint* Point)
{
	if (!Point)
		return;
	// Takes over the actor's whole LiteFlags word and swaps just the kind bit, since AsPoint and
	// AsRecord tell nodes apart by it.
	LiteFlags = (Point->LiteFlags & ~bActorRecord) | bLiteRecord;
	CopySharedNavFields(*this, *Point);
	// Mapped bits are cleared first so that a flag switched off on the actor goes off here too;
	// LITE_PathsChanged and LITE_NoDestination survive.
	LiteNavFlags = (LiteNavFlags & ~LITE_MappedBits) | LiteFlagsFromActor(Point->NavFlags);
}

void APathNode::CopyFromLite(const UNavigationPointLite* Record)
{
	if (!Record)
		return;
	// Unlike CopyFromActor, this keeps the node's own LiteFlags and changes only the kind bits.
	LiteFlags = (LiteFlags & ~bLiteRecord) | bActorRecord;
	CopySharedNavFields(*this, *Record);
	NavFlags = (NavFlags & ~UNavigationPointLite::ACTOR_MappedBits) | UNavigationPointLite::ActorFlagsFromLite(Record->LiteNavFlags);
}

DWORD UNavigationPointLite::execProvidesCoverFrom(UObject* Context, FFrame& Stack, void* Result)
{
	// Parameters are read from the script stream one after another, so the vector must come before
	// the band, and both before P_FINISH.
	const FVector FromLocation = ReadVectorParm(Stack);
	const INT Band = Stack.ReadIntParm();
	P_FINISH;
	return PutBool(Result, ((UNavigationPointLite*)Context)->ProvidesCoverFrom(FromLocation, Band) != 0);
}

DWORD UNavigationPointLite::execProvidesDoubleCoverFrom(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector FromLocation = ReadVectorParm(Stack);
	const INT Band = Stack.ReadIntParm();
	P_FINISH;
	return PutBool(Result, ((UNavigationPointLite*)Context)->ProvidesDoubleCoverFrom(FromLocation, Band) != 0);
}

// A record is in no collision hash or zone: moving it is setting Location.
DWORD UNavigationPointLite::execSetLocation(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector NewLocation = ReadVectorParm(Stack);
	P_FINISH;
	((UNavigationPointLite*)Context)->Location = NewLocation;
	return PutBool(Result, true);
}

namespace
{
	// New rows go before the closing null row. The record's FindNearestUnclaimedNeighbor native is
	// listed in the table behind FindNavigationPointNative instead.
	FNativeRow NavigationPointLiteNatives[] = {
		{"intUNavigationPointLiteexecProvidesCoverFrom", &UNavigationPointLite::execProvidesCoverFrom, nullptr},
		{"intUNavigationPointLiteexecProvidesDoubleCoverFrom", &UNavigationPointLite::execProvidesDoubleCoverFrom, nullptr},
		{"intUNavigationPointLiteexecSetLocation", &UNavigationPointLite::execSetLocation, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNavigationPointLiteNative(const TCHAR* Name)
{
	return FindNativeRow(NavigationPointLiteNatives, Name);
}
