#pragma once
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"

#include <cstddef>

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
// Where one kind of record keeps the search fields, and its flag bits.
struct FRouteRecordLayout
{
	INT Weight, Cost, OneSearch, Next, Prev, Parent, Claimer, Team, Pickup, Cover, Flags;
	DWORD Blocked, RouteEnd, NextRouteEnd;
};
inline constexpr FRouteRecordLayout RouteLayoutOfPoint = {(INT)offsetof(ANavigationPoint, SearchWeight),
	(INT)offsetof(ANavigationPoint, RouteCost), (INT)offsetof(ANavigationPoint, OneSearchCost),
	(INT)offsetof(ANavigationPoint, NextOnRoute), (INT)offsetof(ANavigationPoint, OpenListLink),
	(INT)offsetof(ANavigationPoint, PreviousOnRoute), (INT)offsetof(ANavigationPoint, ClaimedBy),
	(INT)offsetof(ANavigationPoint, TeamOnly), (INT)offsetof(ANavigationPoint, CachedPickup),
	(INT)offsetof(ANavigationPoint, CoverBits), (INT)offsetof(ANavigationPoint, NavFlags), ANavigationPoint::bBlocked,
	ANavigationPoint::bRouteEnd, ANavigationPoint::bNextRouteEnd};
inline constexpr FRouteRecordLayout RouteLayoutOfLite = {(INT)offsetof(UNavigationPointLite, SearchWeight),
	(INT)offsetof(UNavigationPointLite, RouteCost), (INT)offsetof(UNavigationPointLite, OneSearchCost),
	(INT)offsetof(UNavigationPointLite, NextOnRoute), (INT)offsetof(UNavigationPointLite, OpenListLink),
	(INT)offsetof(UNavigationPointLite, PreviousOnRoute), (INT)offsetof(UNavigationPointLite, ClaimedBy),
	(INT)offsetof(UNavigationPointLite, TeamOnly), (INT)offsetof(UNavigationPointLite, CachedPickup),
	(INT)offsetof(UNavigationPointLite, CoverBits), (INT)offsetof(UNavigationPointLite, LiteNavFlags),
	UNavigationPointLite::LITE_Blocked, UNavigationPointLite::LITE_RouteEnd, UNavigationPointLite::LITE_NextRouteEnd};

class FRouteRecord
{
public:
	FRouteRecord() = default;
	// A record already told apart: Layout is that of its kind.
	FRouteRecord(UActorLite* InRecord, const FRouteRecordLayout* InLayout) : Record(InRecord),
																			 Layout(InLayout)
	{
	}
	// The record of Object, or an empty one when Object is neither kind.
	static FRouteRecord Of(UActorLite* Object);
	explicit operator bool() const { return Record != nullptr; }
	UActorLite* Object() const { return Record; }
	ANavigationPoint* AsPoint() const { return Layout == &RouteLayoutOfPoint ? (ANavigationPoint*)Record : nullptr; }
	UNavigationPointLite* AsLite() const { return Layout == &RouteLayoutOfLite ? (UNavigationPointLite*)Record : nullptr; }
	bool operator==(const FRouteRecord& Other) const { return Record == Other.Record; }

	INT& PathWeight() const { return Field<INT>(Layout->Weight); }
	INT& NodeCost() const { return Field<INT>(Layout->Cost); }
	INT& TransientCost() const { return Field<INT>(Layout->OneSearch); }
	UActorLite*& NextOpen() const { return Field<UActorLite*>(Layout->Next); }
	UActorLite*& PrevOpen() const { return Field<UActorLite*>(Layout->Prev); }
	UActorLite*& PathParent() const { return Field<UActorLite*>(Layout->Parent); }
	UObject*& Claimer() const { return Field<UObject*>(Layout->Claimer); }
	BYTE TeamOnly() const { return Field<BYTE>(Layout->Team); }
	APickup*& CachedPickup() const { return Field<APickup*>(Layout->Pickup); }
	const BYTE* CoverBits() const { return &Field<BYTE>(Layout->Cover); }

	bool IsBlocked() const { return (Field<DWORD>(Layout->Flags) & Layout->Blocked) != 0; }
	void SetBlocked(bool bBlocked) const
	{
		DWORD& Flags = Field<DWORD>(Layout->Flags);
		Flags = bBlocked ? Flags | Layout->Blocked : Flags & ~Layout->Blocked;
	}
	// A bit both kinds keep at the same place of their flag words.
	bool HasFlag(DWORD Bit) const { return (Field<DWORD>(Layout->Flags) & Bit) != 0; }
	bool IsRouteEnd() const { return (Field<DWORD>(Layout->Flags) & Layout->RouteEnd) != 0; }
	void SetRouteEnd() const { Field<DWORD>(Layout->Flags) |= Layout->RouteEnd; }
	void SetNextRouteEnd() const { Field<DWORD>(Layout->Flags) |= Layout->NextRouteEnd; }
	// The per-search reset of the record's kind.
	void ClearForRouteSearch(INT Team) const
	{
		if (ANavigationPoint* Point = AsPoint())
			Point->ClearForRouteSearch(Team);
		else
			((UNavigationPointLite*)Record)->ClearForRouteSearch(Team);
	}
	// The first edge of the record's Paths that leads to Other.
	UReachSpec* GetReachSpecTo(UActorLite* Other) const;

private:
	template<class T> T& Field(INT Offset) const { return *(T*)((BYTE*)Record + Offset); }

	UActorLite* Record = nullptr;
	const FRouteRecordLayout* Layout = nullptr;
};

// Tells the records of both kinds apart. The classes of the level's own
// records are told by their class object alone (a class not made yet has
// no objects), any other class walks its bases.
struct FRouteRecordKinds
{
	const UClass* const Lite = UNavigationPointLite::PrivateStaticClass;
	const UClass* const LiteNode = UPathNodeLite::PrivateStaticClass;
	const UClass* const Point = ANavigationPoint::PrivateStaticClass;
	const UClass* const Node = APathNode::PrivateStaticClass;

	FRouteRecord Of(UActorLite* Object) const
	{
		const UClass* Class = Object ? Object->GetClass() : nullptr;
		if (!Class)
			return FRouteRecord();
		const bool LiteKind = (Object->LiteFlags & UActorLite::bLiteRecord) != 0;
		// A level mixes the kinds in no order: the usual classes are told
		// apart without a branch.
		const bool UsualLite = LiteKind & ((Class == LiteNode) | (Class == Lite));
		const bool UsualPoint = (Class == Node) | (Class == Point);
		if (UsualLite | UsualPoint)
			return FRouteRecord(Object, UsualLite ? &RouteLayoutOfLite : &RouteLayoutOfPoint);
		if (LiteKind && Object->IsA(UNavigationPointLite::GetClassObject()))
			return FRouteRecord(Object, &RouteLayoutOfLite);
		if (Object->IsA(ANavigationPoint::GetClassObject()))
			return FRouteRecord(Object, &RouteLayoutOfPoint);
		return FRouteRecord();
	}
};

inline FRouteRecord FRouteRecord::Of(UActorLite* Object)
{
	return FRouteRecordKinds().Of(Object);
}

// The point across Edge seen from From: its End, except for a two-way edge
// seen from its End.
inline UActorLite* RouteEdgeOtherEnd(const UReachSpec* Edge, const UActorLite* From)
{
	// Chosen without a branch: which way an edge is walked follows no
	// pattern a processor could learn.
	const uintptr_t End = (uintptr_t)Edge->End;
	const uintptr_t Back = (uintptr_t)0 - (uintptr_t)(((Edge->ReachFlags & UReachSpec::R_TwoWay) != 0) & (End == (uintptr_t)From));
	return (UActorLite*)(End ^ ((End ^ (uintptr_t)Edge->Start) & Back));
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

// Whether a record's claim keeps a search off a claim-guarded edge: a
// claim by the searching controller or by its pawn (the game's soldiers
// claim points for their pawns) is the searcher's own.
inline bool IsForeignClaim(const UObject* Claimer, const UObject* SearchingController, const UObject* SearchingPawn)
{
	return Claimer && Claimer != SearchingController && Claimer != SearchingPawn;
}
