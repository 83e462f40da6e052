// The cover-aware A*: its node pool, its open and closed lists, the cost
// functions it is run with, and the path it writes.
#include "engine/pawn/CoverRouteSearch.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/CoverSectors.h"
#include "engine/pawn/Pawn.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ENGINE_IMAGE_DATA FCoverRouteNodePool CoverRouteNodePool;
ENGINE_IMAGE_DATA UActorLite* CoverPath[CoverRouteLimits::PathCapacity];
ENGINE_IMAGE_DATA INT CoverPathLength;
ENGINE_IMAGE_DATA FVector CoverThreatLocation;
ENGINE_IMAGE_DATA FLOAT CoverThreatWeight;

namespace
{
	// Edges that a claim on either end closes.
	constexpr INT ClaimGuardedEdge = 0xc00;
	constexpr INT ClaimedExposure = 60;
	constexpr INT MaxDistanceSteps = 50;
	constexpr FLOAT StepLength = 100.f;
	constexpr FLOAT LengthShare = 200.f;
	constexpr FLOAT NearThreat = 30.f;
	constexpr FLOAT FarThreat = 5000.f;
	// Exposure factors of an edge with cover only in the middle band, only
	// in the low band, and with none.
	constexpr FLOAT MiddleCoverFactor = 3.f;
	constexpr FLOAT LowCoverFactor = 5.f;
	constexpr FLOAT NoCoverFactor = 20.f;

	INT SearchTeam(const APawn* Pawn) { return (Pawn->PawnTeam == 1 || Pawn->PawnTeam == 2) ? Pawn->PawnTeam : 0; }

	// The exposure factor of Edge toward the threat seen from A: 1 in full
	// cover (the third byte), else 3, 5 or 20.
	FLOAT CoverFactor(UActorLite* A, const UReachSpec* Edge)
	{
		const BYTE Mask = (BYTE)(1 << CoverSectorOf(A->Location, CoverThreatLocation, nullptr));
		if (RouteEdgeCoverMask(Edge, 2) & Mask)
			return 1.f;
		if (RouteEdgeCoverMask(Edge, 1) & Mask)
			return MiddleCoverFactor;
		if (RouteEdgeCoverMask(Edge, 0) & Mask)
			return LowCoverFactor;
		return NoCoverFactor;
	}

	// The list helpers: the first record of List for Point, and the link
	// that holds Node.
	FCoverRouteNode* FindInList(FCoverRouteNode* List, UActorLite* Point)
	{
		for (FCoverRouteNode* At = List; At; At = At->Next)
			if (At->Point == Point)
				return At;
		return nullptr;
	}
	FCoverRouteNode** LinkTo(FCoverRouteNode** List, const FCoverRouteNode* Node)
	{
		FCoverRouteNode** At = List;
		while (*At != Node)
			At = &(*At)->Next;
		return At;
	}

	// In front of the first record with a strictly greater Score.
	void InsertByScore(FCoverRouteNode*& Open, FCoverRouteNode* Node)
	{
		FCoverRouteNode** At = &Open;
		while (*At && !(Node->Score < (*At)->Score))
			At = &(*At)->Next;
		Node->Next = *At;
		*At = Node;
	}

	INT ChainLength(const FCoverRouteNode* Node)
	{
		INT Length = 0;
		for (; Node; Node = Node->Parent)
			Length++;
		return Length;
	}

	// Writes Node's chain into CoverPath root first. A chain longer than
	// the path keeps its first records (from the root).
	void WriteChain(const FCoverRouteNode* Node)
	{
		INT Length = ChainLength(Node);
		while (Length > CoverRouteLimits::PathCapacity)
		{
			Node = Node->Parent;
			Length--;
		}
		CoverPathLength = Length;
		for (INT i = Length - 1; i >= 0; i--, Node = Node->Parent)
			CoverPath[i] = Node->Point;
	}

	// The records across Point's edges that the pawn may enter, as pool
	// records linked through Next (in reverse edge order). When the pool
	// runs out the point has no neighbours; what was taken stays out.
	FCoverRouteNode* GatherRouteNeighbours(APawn* Pawn, const FRouteRecord& Point)
	{
		const INT Team = SearchTeam(Pawn);
		UObject* Self = Pawn->Controller;
		FCoverRouteNode* Found = nullptr;
		const TArray<UReachSpec*>& Paths = Point.Object()->Paths;
		for (INT i = 0; i < Paths.Num; i++)
		{
			const UReachSpec* Edge = Paths[i];
			if (!Edge)
				continue;
			const FRouteRecord Across = FRouteRecord::Of(RouteEdgeOtherEnd(Edge, Point.Object()));
			if (!Across || Across.IsBlocked() || (Across.TeamOnly() != 0 && Across.TeamOnly() != Team))
				continue;
			if ((Edge->ReachFlags & ClaimGuardedEdge) && (IsForeignClaim(Across.Claimer(), Self, Pawn) || IsForeignClaim(Point.Claimer(), Self, Pawn)))
				continue;
			FCoverRouteNode* Node = CoverRouteNodePool.AllocRouteNode();
			if (!Node)
				return nullptr;
			Node->Point = Across.Object();
			Node->Next = Found;
			Found = Node;
		}
		return Found;
	}
}

void FCoverRouteNodePool::Rebuild()
{
	// The last record is the tail; the others follow in array order from
	// Fresh and get their links when they are handed out.
	Nodes[Capacity - 1] = FCoverRouteNode();
	Head = nullptr;
	Tail = &Nodes[Capacity - 1];
	Fresh = 0;
	OutCount = 0;
	Peak = 0;
}

void FCoverRouteIndex::Reset()
{
	bFull = false;
	if (++Stamp == 0)
	{
		for (FSlot& Slot : Table)
			Slot = FSlot();
		Stamp = 1;
	}
}

INT DistanceSteps(FLOAT Length)
{
	const FLOAT Steps = std::floor(Length / StepLength) + 1.f;
	return Steps < (FLOAT)MaxDistanceSteps ? (INT)Steps : MaxDistanceSteps;
}

FLOAT ThreatNearness(const FVector& A, const FVector& B)
{
	const FLOAT Away = (CoverThreatLocation - (A + B) * 0.5f).Size();
	return FarThreat / std::clamp(Away, NearThreat, FarThreat);
}

FLOAT NavPointDistance(UActorLite* A, UActorLite* B)
{
	return (A->Location - B->Location).Size();
}

FLOAT PlainEdgeCost(UActorLite* A, UActorLite* B)
{
	return NavPointDistance(A, B) + (FLOAT)FRouteRecord::Of(B).NodeCost();
}

FLOAT ThreatHeuristic(UActorLite* A, UActorLite* Goal)
{
	const FLOAT D = NavPointDistance(A, Goal);
	return CoverThreatWeight * 3.f * (FLOAT)DistanceSteps(D) + D / LengthShare +
		ThreatNearness(A->Location, Goal->Location) * CoverThreatWeight;
}

FLOAT ScaledDistanceHeuristic(UActorLite* A, UActorLite* Goal)
{
	return NavPointDistance(A, Goal) * CoverThreatWeight;
}

FLOAT ThreatEdgeCost(UActorLite* A, UActorLite* B)
{
	const UReachSpec* Edge = FRouteRecord::Of(A).GetReachSpecTo(B);
	if (!Edge)
		return CoverRouteLimits::MissingEdgeCost;
	const FLOAT Steps = (FLOAT)DistanceSteps((FLOAT)Edge->Distance);
	FLOAT Exposure;
	if (Edge->ReachFlags & ClaimGuardedEdge)
		Exposure = Steps * (FLOAT)ClaimedExposure;
	else
	{
		const FLOAT Factor = CoverFactor(A, Edge);
		Exposure = Factor == 1.f ? Steps * CoverThreatWeight : CoverThreatWeight * Factor * Steps;
	}
	return Exposure + (FLOAT)Edge->Distance / LengthShare + ThreatNearness(A->Location, B->Location) +
		(FLOAT)FRouteRecord::Of(B).NodeCost();
}

FLOAT CoverOnlyEdgeCost(UActorLite* A, UActorLite* B)
{
	const UReachSpec* Edge = FRouteRecord::Of(A).GetReachSpecTo(B);
	if (!Edge)
		return CoverRouteLimits::MissingEdgeCost;
	return CoverThreatWeight * CoverFactor(A, Edge) * (FLOAT)Edge->Distance;
}

INT FindCoverPath(APawn* Pawn, UActorLite* Start, UActorLite* Goal, FCoverRouteCost Heuristic, FCoverRouteCost EdgeCost,
	FCoverRouteStats* Stats)
{
	FCoverRouteStats Local;
	FCoverRouteStats& S = Stats ? *Stats : Local;
	S = FCoverRouteStats();
	if (!Pawn || !FRouteRecord::Of(Start) || !FRouteRecord::Of(Goal) || !Heuristic || !EdgeCost)
		return 0;
	ALevelInfo* Info = Pawn->Level;
	FCoverRouteNodePool& Pool = CoverRouteNodePool;
	FCoverRouteIndex& Index = Pool.Index;
	Pool.Rebuild();
	Index.Reset();
	FCoverRouteNode* Open = Pool.AllocRouteNode();
	Open->Point = Start;
	Open->CostSoFar = 0.f;
	Open->CostToGoal = Heuristic(Start, Goal);
	Open->Score = Open->CostSoFar + Open->CostToGoal;
	FCoverRouteNode* Closed = nullptr;
	if (FCoverRouteIndex::FSlot* Slot = Index.Find(Start, true))
		Slot->Open = Open;
	// The index answers while it has room for every record met; the lists
	// are walked once it is full (what it holds then is never read again).

	while (Open)
	{
		FCoverRouteNode* Head = Open;
		Open = Head->Next;
		if (FCoverRouteIndex::FSlot* Slot = Index.Find(Head->Point, false))
			if (Slot->Open == Head)
				Slot->Open = nullptr;
		const FCoverRouteNode Working = *Head;
		Pool.FreeRouteNode(Head);
		S.Expansions++;

		if (S.Expansions > CoverRouteLimits::MaxExpansions)
		{
			S.bGaveUp = true;
			if (Info)
				Info->PathSearchBudget -= CoverRouteLimits::GiveUpCost;
			const FCoverRouteNode* Nearest = nullptr;
			for (const FCoverRouteNode* At = Open; At; At = At->Next)
				if (!Nearest || At->CostToGoal < Nearest->CostToGoal)
					Nearest = At;
			S.bPathTooLong = ChainLength(Nearest) > CoverRouteLimits::PathCapacity;
			WriteChain(Nearest);
			return 1;
		}

		if (Working.Point == Goal)
		{
			if (ChainLength(&Working) > CoverRouteLimits::PathCapacity)
			{
				S.bPathTooLong = true;
				return 0;
			}
			WriteChain(&Working);
			if (Info)
				Info->PathSearchBudget -= (FLOAT)S.Expansions * CoverRouteLimits::ExpansionCost;
			return 1;
		}

		FCoverRouteNode* Done = Pool.AllocRouteNode();
		if (!Done)
		{
			S.bPoolExhausted = true;
			return 0;
		}
		*Done = Working;
		Done->Next = nullptr;

		const FRouteRecord Point = FRouteRecord::Of(Working.Point);
		FCoverRouteNode* Neighbours = GatherRouteNeighbours(Pawn, Point);
		for (FCoverRouteNode* N = Neighbours; N; N = N->Next)
		{
			const FLOAT G = Working.CostSoFar + EdgeCost(Working.Point, N->Point);
			const bool Listed = Index.IsFull();
			FCoverRouteIndex::FSlot* Slot = Listed ? nullptr : Index.Find(N->Point, false);
			FCoverRouteNode* InOpen = Listed ? FindInList(Open, N->Point) : Slot ? Slot->Open
																				 : nullptr;
			if (InOpen && InOpen->CostSoFar <= G)
				continue;
			FCoverRouteNode* InClosed = Listed ? FindInList(Closed, N->Point) : Slot ? Slot->Closed
																					 : nullptr;
			if (InClosed && InClosed->CostSoFar <= G)
				continue;
			FCoverRouteNode* Better = Pool.AllocRouteNode();
			if (!Better)
			{
				S.bPoolExhausted = true;
				return 0;
			}
			Better->Point = N->Point;
			Better->CostSoFar = G;
			Better->CostToGoal = Heuristic(N->Point, Goal);
			Better->Score = G + Better->CostToGoal;
			Better->Parent = Done;
			if (InOpen)
			{
				*LinkTo(&Open, InOpen) = InOpen->Next;
				Pool.FreeRouteNode(InOpen);
			}
			// A closed record leaves the list but not the pool: records
			// reached from it still lead back through it.
			if (InClosed)
				*LinkTo(&Closed, InClosed) = InClosed->Next;
			InsertByScore(Open, Better);
			if (!Listed && !Slot)
				Slot = Index.Find(N->Point, true);
			if (Slot)
			{
				Slot->Open = Better;
				Slot->Closed = nullptr;
			}
		}
		while (Neighbours)
		{
			FCoverRouteNode* Next = Neighbours->Next;
			Pool.FreeRouteNode(Neighbours);
			Neighbours = Next;
		}
		Done->Next = Closed;
		Closed = Done;
		if (FCoverRouteIndex::FSlot* Slot = Index.Find(Done->Point, true))
			Slot->Closed = Done;
	}
	return 0;
}
