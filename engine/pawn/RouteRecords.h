#pragma once
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"

// The route search's view of one navigation record, a navigation actor or
// a light record: both carry the same search fields in their own layouts,
// and this picks the field of the record's kind.
//
// The search's own words for these fields, and the members they are:
//   PathWeight    SearchWeight      NodeCost       RouteCost
//   BaseCost      DesignCost        TransientCost  OneSearchCost
//   NextOpen      NextOnRoute       (also the found route's forward link)
//   PrevOpen      OpenListLink      PathParent     PreviousOnRoute
//   Claimer       ClaimedBy         (a controller)
class FRouteRecord
{
public:
	FRouteRecord() = default;
	// The record of Object, or an empty one when Object is neither kind.
	static FRouteRecord Of(UActorLite* Object)
	{
		FRouteRecord R;
		if (!Object)
			return R;
		if (Object->LiteFlags & UActorLite::bLiteRecord)
			R.Lite = Cast<UNavigationPointLite>(Object);
		if (!R.Lite)
			R.Point = Cast<ANavigationPoint>(Object);
		return R;
	}
	explicit operator bool() const { return Point || Lite; }
	UActorLite* Object() const { return Point ? (UActorLite*)Point : (UActorLite*)Lite; }
	ANavigationPoint* AsPoint() const { return Point; }
	UNavigationPointLite* AsLite() const { return Lite; }

	INT& PathWeight() const { return Point ? Point->SearchWeight : Lite->SearchWeight; }
	INT& NodeCost() const { return Point ? Point->RouteCost : Lite->RouteCost; }
	INT& TransientCost() const { return Point ? Point->OneSearchCost : Lite->OneSearchCost; }
	UActorLite*& NextOpen() const { return Point ? Point->NextOnRoute : Lite->NextOnRoute; }
	UActorLite*& PrevOpen() const { return Point ? Point->OpenListLink : Lite->OpenListLink; }
	UActorLite*& PathParent() const { return Point ? Point->PreviousOnRoute : Lite->PreviousOnRoute; }
	UObject* Claimer() const { return Point ? Point->ClaimedBy : Lite->ClaimedBy; }
	BYTE TeamOnly() const { return Point ? Point->TeamOnly : Lite->TeamOnly; }
	APickup*& CachedPickup() const { return Point ? Point->CachedPickup : Lite->CachedPickup; }
	const BYTE* CoverBits() const { return Point ? Point->CoverBits : Lite->CoverBits; }

	bool IsBlocked() const;
	bool IsRouteEnd() const;
	void SetRouteEnd() const;
	void SetNextRouteEnd() const;
	// The per-search reset of the record's kind.
	void ClearForRouteSearch(INT Team) const;
	// The first edge of the record's Paths that leads to Other.
	UReachSpec* GetReachSpecTo(UActorLite* Other) const;

private:
	ANavigationPoint* Point = nullptr;
	UNavigationPointLite* Lite = nullptr;
};

// The point across Edge seen from From: its End, except for a two-way edge
// seen from its End.
inline UActorLite* RouteEdgeOtherEnd(const UReachSpec* Edge, const UActorLite* From)
{
	if ((Edge->ReachFlags & UReachSpec::R_TwoWay) && Edge->End == From)
		return Edge->Start;
	return Edge->End;
}

// The edge's special-path flag (bit 0 of its flag word, which the path
// builder's forced lists call bForcedSpec) and its cover masks (the first
// three bytes of its first word).
inline bool IsSpecialRouteEdge(const UReachSpec* Edge)
{
	return (Edge->ReachSpecFlags & UReachSpec::bForcedSpec) != 0;
}
inline BYTE RouteEdgeCoverMask(const UReachSpec* Edge, INT Band)
{
	return Edge->ReachSpecWord[Band];
}
