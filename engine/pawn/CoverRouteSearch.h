#pragma once
// The cover-aware route search: an A* over the level's navigation records
// whose edges cost more the more they are exposed to a threat and the
// nearer they pass it. Unlike the best-first search it keeps its state in
// a fixed pool of node records, not in the navigation records, and writes
// the path it found into CoverPath, from which the controller's route is
// filled. The pool, the path and the threat are shared by every pawn: one
// cover search runs at a time and none nests in another.
#include "engine/pawn/RouteRecords.h"

class APawn;

// One search record: the record reached, the cost from the anchor, the
// estimate to the goal, their sum, the closed record it was reached from
// and the link of the list it is in (free, open or closed).
struct FCoverRouteNode
{
	UActorLite* Point;
	FLOAT CostSoFar;
	FLOAT CostToGoal;
	FLOAT Score;
	FCoverRouteNode* Parent;
	FCoverRouteNode* Next;
};

// Where each record the current search has met keeps its open and its
// closed node: a fixed open-addressing table that saves walking the lists
// to find them (the lists stay what the search goes by). Each search takes
// a new stamp, so the table needs no clearing; when it fills up the search
// walks the lists instead.
class FCoverRouteIndex
{
public:
	static constexpr INT Slots = 2048;
	struct FSlot
	{
		UActorLite* Point;
		FCoverRouteNode* Open;
		FCoverRouteNode* Closed;
		DWORD Stamp;
	};

	void Reset();
	// The slot of Point; with bAdd a new one when it has none. Null when
	// it has none (or the table is full).
	FSlot* Find(UActorLite* Point, bool bAdd)
	{
		const uintptr_t Key = (uintptr_t)Point;
		DWORD At = (DWORD)((Key * 0x9E3779B97F4A7C15ull) >> 53) & (Slots - 1);
		for (INT Probes = 0; Probes < Slots; Probes++, At = (At + 1) & (Slots - 1))
		{
			FSlot& Slot = Table[At];
			if (Slot.Stamp != Stamp)
			{
				if (!bAdd)
					return nullptr;
				Slot = {Point, nullptr, nullptr, Stamp};
				return &Slot;
			}
			if (Slot.Point == Point)
				return &Slot;
		}
		if (bAdd)
			bFull = true;
		return nullptr;
	}
	bool IsFull() const { return bFull; }

private:
	FSlot Table[Slots];
	DWORD Stamp;
	bool bFull;
};

// The fixed pool of node records. Free records are chained through Next
// from Head to Tail; the tail always stays in the chain, so at most
// Capacity - 1 records are out at once. A freed record goes in behind the
// tail and becomes the new tail. A rebuilt pool chains every record in
// array order; the records not handed out since are chained only in that
// order (from Fresh on), not through their links, so a rebuild costs
// nothing for the records a search never takes.
class FCoverRouteNodePool
{
public:
	static constexpr INT Capacity = 1024;

	// Chains every record afresh and zeroes the counts.
	void Rebuild();
	// The head record, cleared of its links; null when only the tail is
	// left.
	FCoverRouteNode* AllocRouteNode()
	{
		FCoverRouteNode* Node;
		if (Fresh < Capacity - 1)
			Node = &Nodes[Fresh++];
		else
		{
			if (!Head)
				Head = &Nodes[Capacity - 1];
			if (Head == Tail)
				return nullptr;
			Node = Head;
			Head = Node->Next;
		}
		Node->Parent = nullptr;
		Node->Next = nullptr;
		if (++OutCount > Peak)
			Peak = OutCount;
		return Node;
	}
	void FreeRouteNode(FCoverRouteNode* Node)
	{
		OutCount--;
		Node->Next = nullptr;
		Tail->Next = Node;
		Tail = Node;
	}
	INT Out() const { return OutCount; }
	INT HighWater() const { return Peak; }
	// The search's index of its nodes by record.
	FCoverRouteIndex Index;

private:
	FCoverRouteNode Nodes[Capacity];
	// The chain's head once the records in array order are all taken.
	FCoverRouteNode* Head;
	FCoverRouteNode* Tail;
	// The first record of the array-order part of the chain.
	INT Fresh;
	INT OutCount;
	INT Peak;
};

namespace CoverRouteLimits
{
	// Records of the found path.
	constexpr INT PathCapacity = 100;
	// A search gives up when it would expand one more record than this.
	constexpr INT MaxExpansions = 110;
	// What a search that gives up takes off the level's search budget; one
	// that reaches its goal takes this share of it for each expansion.
	constexpr FLOAT GiveUpCost = 3.f;
	constexpr FLOAT ExpansionCost = 0.027272727f;
	// The cost of an edge between records that no reach edge joins.
	constexpr FLOAT MissingEdgeCost = 1000.f;
}

extern FCoverRouteNodePool CoverRouteNodePool;
// The last cover search's path (entry 0 its start), and the threat the
// cost functions read: its location and a weight of 0 to 1.
extern UActorLite* CoverPath[CoverRouteLimits::PathCapacity];
extern INT CoverPathLength;
extern FVector CoverThreatLocation;
extern FLOAT CoverThreatWeight;

// A heuristic (record, goal record) or an edge cost (from, to).
typedef FLOAT (*FCoverRouteCost)(UActorLite* A, UActorLite* B);

// The steps of a length: its hundreds plus one, at most 50.
INT DistanceSteps(FLOAT Length);
// 5000 over the threat's distance (held to 30..5000) from the middle of
// the segment A-B.
FLOAT ThreatNearness(const FVector& A, const FVector& B);
// The cost functions (see each for what it weighs).
FLOAT NavPointDistance(UActorLite* A, UActorLite* B);
// Distance plus the far record's NodeCost.
FLOAT PlainEdgeCost(UActorLite* A, UActorLite* B);
// Exposure by distance steps, distance and threat nearness.
FLOAT ThreatHeuristic(UActorLite* A, UActorLite* Goal);
// Distance times the threat weight.
FLOAT ScaledDistanceHeuristic(UActorLite* A, UActorLite* Goal);
// The edge's exposure in the threat's sector (by its cover masks, or a
// claim-guarded edge), its length and threat nearness, and the far
// record's NodeCost.
FLOAT ThreatEdgeCost(UActorLite* A, UActorLite* B);
// Only the edge's cover in the threat's sector, times its length.
FLOAT CoverOnlyEdgeCost(UActorLite* A, UActorLite* B);

// What one cover search did, for callers that watch it.
struct FCoverRouteStats
{
	INT Expansions = 0;
	// The search gave up at the expansion limit with a partial path.
	bool bGaveUp = false;
	// The path ran longer than CoverPath holds: refused at the goal, cut
	// to its first records on giving up.
	bool bPathTooLong = false;
	bool bPoolExhausted = false;
};

// The A* from Start toward Goal: 1 with CoverPath filled (the way to the
// goal, or on giving up the way to the open record nearest the goal by
// the heuristic), 0 without a path. Spends the level's PathSearchBudget.
INT FindCoverPath(APawn* Pawn, UActorLite* Start, UActorLite* Goal, FCoverRouteCost Heuristic, FCoverRouteCost EdgeCost,
	FCoverRouteStats* Stats = nullptr);
