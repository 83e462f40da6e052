// The route search: the pawn's anchor, a best-first search over the level's
// navigation records (full points and light records alike) from it, and
// the controller's route written from the path it found. The search keeps
// its bookkeeping in the records, so one search runs at a time and each
// starts by resetting every record of the level.
#include "engine/pawn/RouteSearch.h"
#include "engine/pawn/RouteOpenList.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"

#include <algorithm>
#include <cmath>

namespace
{
	constexpr DWORD RouteTraceFlags = 0x200286;
	// The goal lies beyond the anchor when the directions from the anchor
	// to the pawn and to the goal agree this well.
	constexpr FLOAT GoalAheadDot = 0.9f;
	constexpr FLOAT ZeroDirectionSq = 0.0000001f;
	// The first route point is skipped when the pawn is this near the
	// second one (and nearer than the first one is), for a pawn drawn in
	// the last seconds or one that started far from its anchor.
	constexpr FLOAT ShortcutRange = 1125.f;
	constexpr FLOAT ShortcutDrawnSeconds = 5.f;
	constexpr FLOAT ShortcutStartDistance = 250.f;
	// Neighbours of the anchor up to this weight may be offered as detours.
	constexpr FLOAT DetourWeightLimit = 3000.f;
	// Move flag: the edges' collision sizes do not matter.
	constexpr INT MoveIgnoresSize = 0x1000;
	// Edges that a claim on either end closes.
	constexpr INT ClaimGuardedEdge = 0xc00;
	constexpr INT ClaimedEdgeFactor = 10;
	constexpr FLOAT CrouchPenalty = 1.1f;
	// Any walk along PathParent or the open list longer than this has met
	// a loop (a damaged graph) and ends the search without a route.
	constexpr INT MaxRouteWalk = 1 << 20;

	// Which of a pawn's teams a record's TeamOnly is compared with.
	INT SearchTeam(const APawn* Pawn) { return (Pawn->PawnTeam == 1 || Pawn->PawnTeam == 2) ? Pawn->PawnTeam : 0; }

	bool ClosedToTeam(const FRouteRecord& R, INT Team) { return R.TeamOnly() != 0 && R.TeamOnly() != Team; }

	FLOAT Dist(const FVector& A, const FVector& B) { return (A - B).Size(); }

	// The path's first record: PathParent walked from End; none when the
	// walk does not end.
	UActorLite* PathRoot(UActorLite* End)
	{
		UActorLite* At = End;
		for (INT Steps = 0; At; Steps++)
		{
			if (Steps > MaxRouteWalk)
				return nullptr;
			UActorLite* Parent = FRouteRecord::Of(At).PathParent();
			if (!Parent)
				return At;
			At = Parent;
		}
		return nullptr;
	}

	bool WalkEnds(UActorLite* End) { return PathRoot(End) != nullptr; }

	// The route search's copy of its list (work space of one search).
	FRouteOpenList RouteOpenList;

	// One search's hold on the copy, given back when the search ends.
	struct FOpenListHold
	{
		const bool Held;
		explicit FOpenListHold(const FRouteRecord& Start) : Held(RouteOpenList.Begin(Start)) {}
		~FOpenListHold()
		{
			if (Held)
				RouteOpenList.End();
		}
	};

	// The script's price for Edge into a point that prices its edges;
	// false when the point has no such event.
	bool SpecialCostOf(ANavigationPoint* Point, APawn* Seeker, UReachSpec* Edge, FName EventName, INT& Cost)
	{
		UFunction* Event = Point->FindFunction(EventName);
		if (!Event)
			return false;
		struct
		{
			APawn* Seeker;
			UReachSpec* Path;
			INT ReturnValue;
		} Parms = {Seeker, Edge, 0};
		Point->CallEvent(Event, &Parms);
		Cost = Parms.ReturnValue;
		return true;
	}

	FLOAT DetourWeightOf(UActorLite* Record, APawn* Seeker, INT Weight)
	{
		AActor* Point = Cast<AActor>(Record);
		if (!Point)
			return 0.f;
		struct
		{
			APawn* Seeker;
			FLOAT PathWeight;
			FLOAT ReturnValue;
		} Parms = {Seeker, (FLOAT)Weight, 0.f};
		Point->SendEvent(FName("DetourWeight"), &Parms);
		return Parms.ReturnValue;
	}

	bool AllowDetourTo(AController* Controller, UActorLite* Record)
	{
		struct
		{
			UActorLite* Point;
			UBOOL ReturnValue;
		} Parms = {Record, 0};
		Controller->SendEvent(FName("AllowDetourTo"), &Parms);
		return Parms.ReturnValue != 0;
	}

	// Gives every record of the level the off-corridor cost and the
	// corridor's records none; they take effect at the reset.
	void ApplyCorridorCosts(ALevelInfo* Info, TArray<UActorLite*>* Corridor)
	{
		if (!Corridor || Corridor->Num == 0)
			return;
		const FRouteRecordKinds Kinds;
		for (FNavigationListWalk It(Info); It; ++It)
			if (FRouteRecord R = Kinds.Of(*It))
				R.TransientCost() = RouteSearchLimits::OffCorridorCost;
		for (INT i = 0; i < Corridor->Num; i++)
			if (FRouteRecord R = Kinds.Of((*Corridor)[i]))
				R.TransientCost() = 0;
	}
}

UReachSpec* FRouteRecord::GetReachSpecTo(UActorLite* Other) const
{
	const TArray<UReachSpec*>& Paths = Object()->Paths;
	for (INT i = 0; i < Paths.Num; i++)
		if (Paths[i] && RouteEdgeOtherEnd(Paths[i], Object()) == Other)
			return Paths[i];
	return nullptr;
}

void ANavigationPoint::ClearForRouteSearch(INT Team)
{
	SearchWeight = RouteSearchLimits::Unreached;
	NextOnRoute = nullptr;
	OpenListLink = nullptr;
	PreviousOnRoute = nullptr;
	NavFlags = (NavFlags & ~(bRouteEnd | bNextRouteEnd)) | ((NavFlags & bNextRouteEnd) ? bRouteEnd : 0);
	if (Team == 0)
		RouteCost = DesignCost + OneSearchCost;
	else if (Team == 1 || Team == 2)
		RouteCost = DesignCost + OneSearchCost + TeamCost[Team - 1];
	OneSearchCost = 0;
}

void FNearbyNavList::Insert(UActorLite* Record, INT Distance)
{
	INT At = 0;
	if (Count >= 9)
	{
		const INT Half = Count / 2;
		const INT Quarter = Count / 4;
		if (Distances[Half] < Distance)
			At = (Count > 16 && Distances[Half + Quarter] < Distance) ? Half + Quarter : Half;
		else if (Count > 16 && Distances[Quarter] < Distance)
			At = Quarter;
	}
	// Equal distances stay ahead of the new entry.
	while (At < Count && Distances[At] <= Distance)
		At++;
	if (At >= Capacity)
		return;
	const INT Last = Count < Capacity ? Count : Capacity - 1;
	for (INT i = Last; i > At; i--)
	{
		Items[i] = Items[i - 1];
		Distances[i] = Distances[i - 1];
	}
	Items[At] = Record;
	Distances[At] = Distance;
	if (Count < Capacity)
		Count++;
}

UActorLite* FNearbyNavList::PickFirst(UBOOL bAccepted, UBOOL bOnlyIfAccepted) const
{
	if (Count == 0 || (bOnlyIfAccepted && !bAccepted))
		return nullptr;
	return Items[0];
}

FLOAT EndPointWeight(UActorLite* Candidate, APawn* Seeker, FLOAT BestWeight)
{
	(void)Seeker;
	(void)BestWeight;
	const FRouteRecord R = FRouteRecord::Of(Candidate);
	return R && R.IsRouteEnd() ? 1.f : 0.f;
}

INT CoverStepCost(UActorLite* Record, const UReachSpec* Edge, const FVector& Threat)
{
	const INT Sector = (((Threat - Record->Location).ToRotator().Yaw + 4096) & 0xffff) / 8192;
	const BYTE Mask = (BYTE)(1 << Sector);
	if (RouteEdgeCoverMask(Edge, 2) & Mask)
		return 1;
	if (RouteEdgeCoverMask(Edge, 1) & Mask)
		return 20;
	if (RouteEdgeCoverMask(Edge, 0) & Mask)
		return 50;
	return 100;
}

UBOOL APawn::IsAnchorValid()
{
	const FRouteRecord R = FRouteRecord::Of(Anchor);
	if (R && !R.IsBlocked() && ReachedDestination(Anchor->Location - Location, Cast<AActor>(Anchor)))
	{
		LastAnchor = Anchor;
		LastAnchorTime = Level ? Level->TimeSeconds : 0.f;
		return 1;
	}
	Anchor = nullptr;
	return 0;
}

UBOOL APawn::ValidAnchor()
{
	return IsAnchorValid();
}

UActorLite* APawn::ChooseAnchor(const FNearbyNavList& Candidates)
{
	if (Candidates.Count == 0)
		return nullptr;
	UClass* Tank = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), (UObject*)ANY_PACKAGE, "Tank");
	if (Tank && IsA(Tank))
		return Candidates.Items[0];
	if (OwningLevel)
		for (INT i = 0; i < Candidates.Count; i++)
		{
			UActorLite* Entry = Candidates.Items[i];
			FCheckResult Hit;
			OwningLevel->LineCheckFirstHit(Hit, this, Entry->Location, Location, RouteTraceFlags, FVector(0.f, 0.f, 0.f));
			if (Hit.Actor)
			{
				Hit = FCheckResult();
				OwningLevel->LineCheckFirstHit(Hit, this, Entry->Location + FVector(0.f, 0.f, Entry->CollisionHeight),
					Location + FVector(0.f, 0.f, CollisionHeight), RouteTraceFlags, FVector(0.f, 0.f, 0.f));
			}
			if (Hit.Actor)
				continue;
			AActor* Point = Cast<AActor>(Entry);
			if (Point && ActorReachable(Point, 1, 0))
				return Entry;
		}
	return Candidates.Items[0];
}

UActorLite* APawn::TryRouteDetour(UActorLite* Best, UActorLite* Start, UBOOL bAllowDetour)
{
	if (!bAllowDetour || !Start || !Best || Start == Best || !Anchor)
		return Best;
	UActorLite* Candidate = nullptr;
	const TArray<UReachSpec*>& Paths = Anchor->Paths;
	for (INT i = 0; i < Paths.Num; i++)
	{
		if (!Paths[i])
			continue;
		UActorLite* Across = RouteEdgeOtherEnd(Paths[i], Anchor);
		const FRouteRecord N = FRouteRecord::Of(Across);
		if (!N || !((FLOAT)N.PathWeight() < DetourWeightLimit))
			continue;
		UReachSpec* Back = N.GetReachSpecTo(Anchor);
		if (!Back || IsSpecialRouteEdge(Back))
			continue;
		if (DetourWeightOf(Across, this, N.PathWeight()) > 0.f)
			Candidate = Across;
	}
	if (!Candidate)
		return Best;
	UActorLite* First = PathRoot(Best);
	if (!First)
		return Best;
	for (UActorLite* At = Best; At; At = FRouteRecord::Of(At).PathParent())
		if (At == Candidate)
			return Best;
	if (!Controller)
		return Best;
	Controller->RouteTarget = Best;
	Controller->RouteLength = (FLOAT)FRouteRecord::Of(Best).PathWeight();
	if (!AllowDetourTo(Controller, Candidate))
		return Best;
	const FRouteRecord Detour = FRouteRecord::Of(Candidate);
	if (First == Anchor)
	{
		// Anchor, detour, then the rest of the path.
		for (UActorLite* At = Best; At; At = FRouteRecord::Of(At).PathParent())
		{
			const FRouteRecord R = FRouteRecord::Of(At);
			if (R.PathParent() == Anchor)
			{
				R.PathParent() = Candidate;
				Detour.PathParent() = Anchor;
				break;
			}
		}
	}
	else if (const FRouteRecord AnchorRecord = FRouteRecord::Of(Anchor))
	{
		// Detour, anchor, then the path.
		FRouteRecord::Of(First).PathParent() = Anchor;
		AnchorRecord.PathParent() = Candidate;
		Detour.PathParent() = nullptr;
	}
	return Best;
}

UActorLite* APawn::SearchNavGraph(FRouteWeight Weight, UActorLite* Start, INT MoveFlags, FLOAT& BestWeight, UBOOL bAllowDetour,
	UBOOL bUseCover, FVector ThreatLocation, FRouteSearchStats* Stats)
{
	FRouteSearchStats Local;
	FRouteSearchStats& S = Stats ? *Stats : Local;
	S = FRouteSearchStats();
	if (!Weight)
		Weight = &EndPointWeight;

	const bool Crouched = (PawnMoveFlags & bRouteCrouched) != 0;
	const INT Radius = (INT)std::floor(Crouched ? CrouchRadius : CollisionRadius);
	const INT Height = (INT)std::floor(Crouched ? CrouchHeight : CollisionHeight);
	// The landing speed the pawn survives (the reach tests' MaxFallSpeed).
	const INT LandingLimit = (INT)std::floor(MaxFallSpeed);
	// The crouched speed fraction (CrouchedSpeedFraction) prices edges too
	// low to pass upright; a fraction that is not above 0 closes them.
	const FLOAT CrouchFactor = CrouchPenalty / CrouchedSpeedFraction;
	const bool CanCrouchAlong = CrouchedSpeedFraction > 0.f && std::isfinite(CrouchFactor);
	const APawn* Defaults = (const APawn*)GetClass()->GetDefaultObject();
	const FLOAT DefaultHeight = Defaults ? Defaults->CollisionHeight : CollisionHeight;
	const INT Team = SearchTeam(this);
	const bool IgnoreSize = (MoveFlags & MoveIgnoresSize) != 0;
	const INT Travel = MoveFlags & ~MoveIgnoresSize;
	const FName SpecialCostName("SpecialCost");

	if (Controller)
		Controller->SendEvent(FName("SetupSpecialPathAbilities"), nullptr);

	const FRouteRecordKinds Kinds;
	FRouteRecord Cursor = Kinds.Of(Start);
	FRouteRecord Best;
	FRouteRecord Middle = Cursor;
	INT ListCount = 1;
	INT MiddleIndex = 0;
	INT TakenCounter = 0;
	// While the list's copy is in use (bCopy), Cursor and Middle are also
	// its entries CursorAt and MiddleAt.
	typedef FRouteOpenList::FEntry FEntry;
	const FOpenListHold Hold(Cursor);
	bool bCopy = Hold.Held;
	FRouteOpenList& List = RouteOpenList;
	FEntry* CursorAt = List.First();
	FEntry* MiddleAt = CursorAt;
	const bool EndsOnly = Weight == &EndPointWeight;
	const INT Untravelled = ~UReachSpec::R_TwoWay & ~Travel;
	while (Cursor)
	{
		const FLOAT W = EndsOnly ? (Cursor.IsRouteEnd() ? 1.f : 0.f) : Weight(Cursor.Object(), this, BestWeight);
		if (W > BestWeight)
		{
			BestWeight = W;
			Best = Cursor;
		}
		if (BestWeight >= 1.f)
			break;
		if (++S.Taken > MaxRouteWalk)
		{
			S.bRunaway = true;
			return nullptr;
		}
		if (TakenCounter++ >= RouteSearchLimits::GiveUpTaken - 1)
		{
			if (BestWeight > 0.f)
			{
				S.bGaveUp = true;
				break;
			}
			TakenCounter = RouteSearchLimits::GiveUpTaken - RouteSearchLimits::GiveUpRepeat;
		}

		const bool Expand = !Cursor.IsBlocked() && !ClosedToTeam(Cursor, Team) && !(Cursor.AsPoint() && TouchesPainVolume(Cursor.AsPoint()));
		UActorLite* From = Cursor.Object();
		const INT CursorWeight = bCopy ? CursorAt->Weight : Cursor.PathWeight();
		for (INT i = 0; Expand && i < From->Paths.Num; i++)
		{
			UReachSpec* Edge = From->Paths[i];
			if (!Edge)
				continue;
			// What the edge alone decides comes first; the pawn's refusal of
			// the far end, a query, is asked only of an edge that would
			// improve it (or before its script prices it).
			const INT Flags = Edge->ReachFlags;
			if (!IgnoreSize && (Radius > Edge->CollisionRadius || Height > Edge->CollisionHeight))
				continue;
			if (Flags & Untravelled)
				continue;
			const bool Special = IsSpecialRouteEdge(Edge);
			if (LandingLimit < Edge->LandingSpeed && !Special)
				continue;
			UActorLite* EndObject = RouteEdgeOtherEnd(Edge, From);
			FEntry* EndAt = bCopy ? List.Find(EndObject) : nullptr;
			const FRouteRecord E = EndAt ? EndAt->Record : Kinds.Of(EndObject);
			if (!E)
				continue;
			const bool Guarded = (Flags & ClaimGuardedEdge) != 0;
			if (Guarded && (IsForeignClaim(E.Claimer(), Controller, this) || IsForeignClaim(Cursor.Claimer(), Controller, this)))
				continue;

			// Costs add up in 64 bits: a sum past the unreached weight never
			// improves a record, whatever the edge's numbers.
			SQWORD Cost;
			bool Asked = false;
			INT Extra = 0;
			if (!Guarded && !bUseCover && Special && E.AsPoint())
			{
				Asked = true;
				if (RefusesRouteEnd(EndObject))
					continue;
			}
			if (Guarded)
				Cost = (SQWORD)Edge->Distance * ClaimedEdgeFactor;
			else if (bUseCover)
				Cost = CoverStepCost(From, Edge, ThreatLocation);
			else if (Asked && SpecialCostOf(E.AsPoint(), this, Edge, SpecialCostName, Extra))
				Cost = (SQWORD)Edge->Distance + Extra;
			else
			{
				const INT EndCost = EndAt ? EndAt->Cost : E.NodeCost();
				if (DefaultHeight <= (FLOAT)Edge->CollisionHeight)
					Cost = (SQWORD)Edge->Distance + EndCost;
				else
				{
					if (!CanCrouchAlong)
						continue;
					const FLOAT Crouching = CrouchFactor * (FLOAT)Edge->Distance + (FLOAT)EndCost;
					if (!(std::fabs(Crouching) < (FLOAT)RouteSearchLimits::Unreached * 4.f))
						continue;
					Cost = (SQWORD)Crouching;
				}
			}
			// A negative price (a designer's or script's cost below the
			// edge's length) would let a record be reached again behind
			// the cursor and loop its parents: it counts as free.
			if (Cost < 0)
				Cost = 0;
			const SQWORD NewWeight = (SQWORD)CursorWeight + Cost;
			const INT OldWeight = EndAt ? EndAt->Weight : E.PathWeight();
			if (NewWeight >= OldWeight || (!Asked && RefusesRouteEnd(EndObject)))
				continue;
			const INT New = (INT)NewWeight;
			E.PathParent() = From;
			const bool Listed = E.PrevOpen() != nullptr;
			// The copy goes on only while it knows the record as its own
			// links tell it (the list's first record has none).
			if (bCopy && (EndAt == List.First() || Listed != (EndAt != nullptr) || (!EndAt && !(EndAt = List.Add(E)))))
				bCopy = false;
			if (bCopy)
			{
				if (Listed)
				{
					FEntry* Before = EndAt->Prev;
					FEntry* After = EndAt->Next;
					Before->Record.NextOpen() = After ? After->Record.Object() : nullptr;
					Before->Next = After;
					if (After)
					{
						After->Record.PrevOpen() = Before->Record.Object();
						After->Prev = Before;
					}
					if (EndAt == MiddleAt)
					{
						if (New < Before->Weight)
						{
							MiddleAt = Before;
							Middle = Before->Record;
						}
					}
					else if (New < MiddleAt->Weight && MiddleAt->Weight < OldWeight)
						ListCount--;
				}
				else if (MiddleAt->Weight < New)
					ListCount++;
				else
					ListCount--;
				E.PathWeight() = New;
				EndAt->Weight = New;

				FEntry* At = MiddleAt->Weight < New ? MiddleAt : CursorAt;
				FEntry* Next = At->Next;
				for (INT Steps = 0; Next && Next->Weight < New; Steps++)
				{
					if (Steps >= RouteSearchLimits::InsertionSteps)
					{
						S.bInsertionGuard = true;
						return nullptr;
					}
					At = Next;
					Next = At->Next;
				}
				E.NextOpen() = Next ? Next->Record.Object() : nullptr;
				E.PrevOpen() = At->Record.Object();
				if (Next)
				{
					Next->Record.PrevOpen() = E.Object();
					Next->Prev = EndAt;
				}
				At->Record.NextOpen() = E.Object();
				EndAt->Next = Next;
				EndAt->Prev = At;
				At->Next = EndAt;
				continue;
			}

			if (Listed)
			{
				UActorLite* Prev = E.PrevOpen();
				const FRouteRecord P = Kinds.Of(Prev);
				UActorLite* Next = E.NextOpen();
				if (P)
					P.NextOpen() = Next;
				if (const FRouteRecord N = Kinds.Of(Next))
					N.PrevOpen() = Prev;
				if (E.Object() == Middle.Object())
				{
					if (P && New < P.PathWeight())
						Middle = P;
				}
				else if (New < Middle.PathWeight() && Middle.PathWeight() < OldWeight)
					ListCount--;
			}
			else if (Middle.PathWeight() < New)
				ListCount++;
			else
				ListCount--;
			E.PathWeight() = New;

			FRouteRecord At = Middle.PathWeight() < New ? Middle : Cursor;
			for (INT Steps = 0;; Steps++)
			{
				const FRouteRecord Next = Kinds.Of(At.NextOpen());
				if (!Next || !(Next.PathWeight() < New))
					break;
				if (Steps >= RouteSearchLimits::InsertionSteps)
				{
					S.bInsertionGuard = true;
					return nullptr;
				}
				At = Next;
			}
			UActorLite* After = At.NextOpen();
			E.NextOpen() = After;
			E.PrevOpen() = At.Object();
			if (const FRouteRecord N = Kinds.Of(After))
				N.PrevOpen() = E.Object();
			At.NextOpen() = E.Object();
		}

		ListCount++;
		while (MiddleIndex < ListCount / 2)
		{
			MiddleIndex++;
			if (bCopy)
			{
				if (MiddleAt->Next)
				{
					MiddleAt = MiddleAt->Next;
					Middle = MiddleAt->Record;
				}
			}
			else if (const FRouteRecord Next = Kinds.Of(Middle.NextOpen()))
				Middle = Next;
		}
		if (bCopy)
		{
			CursorAt = CursorAt->Next;
			Cursor = CursorAt ? CursorAt->Record : FRouteRecord();
		}
		else
			Cursor = Kinds.Of(Cursor.NextOpen());
	}
	if (Best && !WalkEnds(Best.Object()))
	{
		S.bRunaway = true;
		return nullptr;
	}
	return TryRouteDetour(Best.Object(), Start, bAllowDetour);
}

FLOAT APawn::FindRouteToward(UActorLite* Goal, FVector GoalLocation, FRouteWeight Weight, UBOOL bAllowDetour, TArray<UActorLite*>* Corridor,
	UBOOL bUseCover, FVector ThreatLocation, FLOAT InitialBest, FLOAT CorridorRadiusSq, FRouteSearchStats* Stats)
{
	NextPathRadius = 0;
	ALevelInfo* Info = Level;
	if (!Info || !Info->NavigationPointList || LastRouteFailTime == Info->TimeSeconds || !Controller)
		return 0.f;
	const FLOAT Now = Info->TimeSeconds;
	const FVector StartLocation = Location;
	if (Goal)
		GoalLocation = Goal->Location;
	IsAnchorValid();

	const bool Located = !Goal && !Weight;
	const FRouteRecordKinds Kinds;
	const INT Team = SearchTeam(this);
	bool Reset = false;
	FNearbyNavList AnchorList;
	FNearbyNavList GoalList;
	if (!Anchor || Located)
	{
		ApplyCorridorCosts(Info, Corridor);
		for (FNavigationListWalk It(Info); It; ++It)
		{
			const FRouteRecord R = Kinds.Of(*It);
			if (!R)
				continue;
			R.ClearForRouteSearch(PawnTeam);
			if (R.IsBlocked() || ClosedToTeam(R, Team))
				continue;
			const FVector At = R.Object()->Location;
			if (!Anchor)
			{
				const FLOAT D = Dist(Location, At);
				if (D < RouteSearchLimits::CandidateRange)
					AnchorList.Insert(R.Object(), (INT)D);
			}
			if (Located)
			{
				const FLOAT D = Dist(GoalLocation, At);
				if (D < RouteSearchLimits::CandidateRange)
					GoalList.Insert(R.Object(), (INT)D);
			}
		}
		Reset = true;
	}

	FLOAT StartDistance = 0.f;
	if (!Anchor)
	{
		if (AnchorList.Count > 0)
			Anchor = ChooseAnchor(AnchorList);
		if (!Anchor)
		{
			LastRouteFailTime = Now;
			return 0.f;
		}
		LastAnchorTime = Now;
		LastAnchor = Anchor;
		const FVector Gap = Anchor->Location - Location;
		StartDistance = Gap.Size();
		if (std::fabs(Gap.Z) < std::max(CollisionHeight, Anchor->CollisionHeight) &&
			std::sqrt(Gap.X * Gap.X + Gap.Y * Gap.Y) <= CollisionRadius + Anchor->CollisionRadius)
			StartDistance = 0.f;
	}

	UActorLite* Target = Goal;
	FLOAT GoalDistance = 0.f;
	if (Located)
	{
		Target = GoalList.PickFirst(1, 0);
		if (!Target)
			return 0.f;
		GoalDistance = Dist(Target->Location, GoalLocation);
	}

	if (Target == Anchor)
	{
		const FVector ToAnchor = Anchor->Location - Location;
		if (ReachedDestination(ToAnchor, Cast<AActor>(Anchor)))
		{
			if (!Goal)
				return 0.f;
			Controller->RoutePath[0] = Goal;
		}
		else
		{
			FVector ToGoal = GoalLocation - Anchor->Location;
			FVector ToPawn = Location - Anchor->Location;
			ToGoal = ToGoal.SizeSquared() < ZeroDirectionSq ? FVector(0.f, 0.f, 0.f) : ToGoal.NormalOrZero();
			ToPawn = ToPawn.SizeSquared() < ZeroDirectionSq ? FVector(0.f, 0.f, 0.f) : ToPawn.NormalOrZero();
			Controller->RoutePath[0] = (ToGoal | ToPawn) > GoalAheadDot ? Goal : Anchor;
		}
		Controller->RouteLength = 0.f;
		return Dist(Location, GoalLocation);
	}

	if (!Reset)
	{
		ApplyCorridorCosts(Info, Corridor);
		for (FNavigationListWalk It(Info); It; ++It)
			if (const FRouteRecord R = Kinds.Of(*It))
				R.ClearForRouteSearch(PawnTeam);
	}
	if (const FRouteRecord T = FRouteRecord::Of(Target))
		T.SetRouteEnd();
	if (OwningLevel)
		OwningLevel->TeleportActor(this, StartLocation, false, true, false);
	const FRouteRecord AnchorRecord = FRouteRecord::Of(Anchor);
	if (!AnchorRecord)
		return 0.f;
	AnchorRecord.PathWeight() = bUseCover ? 0 : (INT)std::floor(StartDistance + 0.5f);

	FLOAT BestWeight = InitialBest;
	UActorLite* End = SearchNavGraph(Weight ? Weight : &EndPointWeight, Anchor, GetReachFlags(), BestWeight, bAllowDetour, bUseCover,
		ThreatLocation, Stats);
	if (!End || !WalkEnds(End))
		return 0.f;
	Controller->SetRouteFromPath(End, Corridor, StartDistance, GoalDistance, CorridorRadiusSq);
	return BestWeight;
}

void WidenRouteCorridor(TArray<UActorLite*>& Corridor, INT RouteCount, FLOAT CorridorRadiusSq)
{
	for (INT i = 0; i < Corridor.Num; i++)
	{
		UActorLite* Record = Corridor[i];
		for (INT j = 0; Record && j < Record->Paths.Num; j++)
		{
			if (!Record->Paths[j])
				continue;
			UActorLite* Across = RouteEdgeOtherEnd(Record->Paths[j], Record);
			if (!Across || Corridor.ContainsItem(Across))
				continue;
			for (INT k = 0; k < RouteCount; k++)
				if ((Across->Location - Corridor[k]->Location).SizeSquared() <= CorridorRadiusSq)
				{
					Corridor.AddItem(Across);
					break;
				}
		}
	}
}

void AController::SetRouteFromPath(UActorLite* End, TArray<UActorLite*>* Corridor, FLOAT StartDistance, FLOAT GoalDistance,
	FLOAT CorridorRadiusSq)
{
	const FRouteRecord EndRecord = FRouteRecord::Of(End);
	if (!EndRecord)
		return;
	RouteTarget = End;
	RouteLength = (FLOAT)EndRecord.PathWeight() + GoalDistance;

	// Turn the path around: each parent's NextOpen becomes its child.
	EndRecord.NextOpen() = nullptr;
	UActorLite* First = End;
	for (INT Steps = 0; Steps <= MaxRouteWalk; Steps++)
	{
		UActorLite* Parent = FRouteRecord::Of(First).PathParent();
		if (!Parent)
			break;
		if (const FRouteRecord P = FRouteRecord::Of(Parent))
			P.NextOpen() = First;
		First = Parent;
	}

	if (Corridor && Corridor->Num == 0)
	{
		INT RouteCount = 0;
		for (UActorLite* At = First; At && RouteCount <= MaxRouteWalk; At = FRouteRecord::Of(At).NextOpen(), RouteCount++)
			Corridor->AddItem(At);
		WidenRouteCorridor(*Corridor, RouteCount, CorridorRadiusSq);
	}

	APawn* P = Pawn;
	// Drops the first record: the route runs from the pawn to the next one.
	auto DropFirst = [&]() {
		RouteLength -= Dist(P->Location, First->Location);
		UActorLite* Next = FRouteRecord::Of(First).NextOpen();
		if (Next)
		{
			RouteLength -= Dist(First->Location, Next->Location);
			RouteLength += Dist(P->Location, Next->Location);
		}
		First = Next;
	};
	if (P)
	{
		for (INT Steps = 0; First && Steps <= MaxRouteWalk && P->ReachedDestination(First->Location - P->Location, Cast<AActor>(First)); Steps++)
			DropFirst();
		if (First && !P->ReachedDestination(First->Location - P->Location, Cast<AActor>(First)))
			if (UActorLite* Second = FRouteRecord::Of(First).NextOpen())
			{
				const FLOAT ToSecond = Dist(P->Location, Second->Location);
				const FLOAT Between = Dist(First->Location, Second->Location);
				const FLOAT Now = P->Level ? P->Level->TimeSeconds : 0.f;
				const bool Watched = Now - P->LastRenderedTime < ShortcutDrawnSeconds || StartDistance > ShortcutStartDistance;
				if (ToSecond < ShortcutRange && ToSecond < Between && Watched && OwningLevel)
				{
					FCheckResult Hit;
					OwningLevel->LineCheckFirstHit(Hit, this, Second->Location, P->Location, RouteTraceFlags, FVector(0.f, 0.f, 0.f));
					if (!Hit.Actor)
						DropFirst();
				}
			}
	}

	UActorLite* At = First;
	for (INT i = 0; i < 16; i++)
	{
		RoutePath[i] = At;
		if (At)
			At = FRouteRecord::Of(At).NextOpen();
	}
	if (P && RoutePath[1])
	{
		UReachSpec* Edge = FRouteRecord::Of(RoutePath[0]) ? FRouteRecord::Of(RoutePath[0]).GetReachSpecTo(RoutePath[1]) : nullptr;
		P->NextPathRadius = Edge ? Edge->CollisionRadius : 0;
	}
}
