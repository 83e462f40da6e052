// The mind's destination search: the points of the unit's cache or of the
// level gathered with what each offers against the threats (cover, a line
// of fire, a place no closer than the soldier's cover), filtered by what
// the caller asks, scored, and the best one chosen.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/RouteRecords.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/sight/SightOperands.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "platform/ImageSection.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
	// The line of fire starts this far above a point's collision top.
	constexpr FLOAT LineOfFireHeight = 168.f;
	// Passed unchanged to the level's line check in HasLineOfFireFromPoint, so it decides what can
	// block a shot there. The node sight branch of that method doesn't use it.
	constexpr DWORD LineOfFireTraceFlags = 0x100286;
	// A point covering a threat scores this much, and so does every
	// point while only fall-back points exist.
	constexpr FLOAT CoverScore = 100.f;
	// The local player's line of fire: how far to the side and ahead a
	// teammate's point loses score, and the most it loses.
	constexpr INT PlayerFireSide = 100;
	constexpr FLOAT PlayerFireAhead = 500.f;
	// Divides the distance left before PlayerFireAhead. The loss is therefore full up to 100 ahead
	// (500 - 400) and fades to nothing at 500.
	constexpr FLOAT PlayerFireFade = 400.f;
	constexpr FLOAT PlayerFirePenalty = 500.f;
	// A formation move's points along the line of advance, and on the
	// soldier's side of it.
	constexpr FLOAT AdvanceScore = 50.f;
	constexpr FLOAT SameSideScore = 75.f;

	// The program's two candidate lists, made on first use in the engine
	// heap (forgotten when the engine starts again on a new heap).
	struct FDestinationListsState
	{
		// Holds every point that passed the refusals, with its flags, until the filter has run.
		TArray<FDestinationCandidate>* Gathered;
		// Holds the points that passed the filter; only these are scored.
		TArray<FDestinationCandidate>* Kept;
	};
	ENGINE_IMAGE_DATA FDestinationListsState DestinationLists = {nullptr, nullptr};

	// Takes the pointer by reference so that the new list is stored in the shared state. After a
	// free or a forget the next search simply makes the list again.
	TArray<FDestinationCandidate>& EnsureList(TArray<FDestinationCandidate>*& List)
	{
		if (!List)
			List = new (EC_EngineNew) TArray<FDestinationCandidate>();
		return *List;
	}

	// Empties a list for the next search, its storage kept.
	void Restart(TArray<FDestinationCandidate>& List)
	{
		// Only the count goes back to zero. Every search restarts both lists, so a pointer to a
		// candidate must not be held past the search that filled it.
		List.Num = 0;
	}

	// The eighth of a turn, 0 to 7, in which Toward lies as seen from the point. Adding 4096, half
	// an octant, centres octant 0 on yaw 0: yaw 4095 gives 8191 / 8192 = 0, yaw 4096 gives 1, and
	// yaw 61440 wraps to 0.
	INT OctantOf(UActorLite* Point, const FVector& Toward)
	{
		return (INT)(((DWORD)(Toward - Point->Location).ToRotator().Yaw + 4096u) & 0xffffu) / 8192;
	}

	// Cover in any one of the three bytes is enough. The octant is masked to 0 to 7, so callers
	// may pass a neighbour as Octant + 1 or Octant + 7 without wrapping it: 3 + 7 = 10 becomes 2.
	bool CoversOctant(const BYTE* CoverBits, INT Octant)
	{
		const BYTE Bit = (BYTE)(1u << (Octant & 7));
		return ((CoverBits[0] | CoverBits[1] | CoverBits[2]) & Bit) != 0;
	}

	// The unit vector that the rotation faces along, taken from the world axes turned into its
	// frame.
	FVector XAxisOf(const FRotator& Rotation)
	{
		return (GlobalMath.UnitCoords / Rotation).XAxis;
	}

	// The claims of Team on the point times Penalty; nothing for team 0,
	// a team the count has no room for, or without a penalty.
	FLOAT ClaimLoss(UActorLite* Point, INT Team, FLOAT Penalty)
	{
		// Written as a negated comparison so that a penalty that is not a number also gives no
		// loss. The team bounds protect the index into the claim counts below.
		if (!(Penalty > 0.f) || Team < 1 || Team > 3)
			return 0.f;
		const FRouteRecord Record = FRouteRecord::Of(Point);
		// The two kinds of navigation point each keep their own counts. With two claims and a
		// penalty of 30 the loss is 60.
		const INT* Claims = Record.AsLite() ? Record.AsLite()->TeamClaimCounts : (Record.AsPoint() ? Record.AsPoint()->TeamClaimCounts : nullptr);
		return Claims ? (FLOAT)Claims[Team] * Penalty : 0.f;
	}

	FLOAT Clamp(FLOAT Value, FLOAT Low, FLOAT High)
	{
		return Value < Low ? Low : (Value > High ? High : Value);
	}

	// (Max - clamp(distance, 0, Max)) / Divisor.
	FLOAT NearnessScore(const FVector& A, const FVector& B, FLOAT MaxDistance, FLOAT Divisor)
	{
		// With a maximum of 1000 and a divisor of 10, a distance of 400 scores 60, and anything
		// from 1000 on scores 0. The divisor must be above zero, which the scoring methods test
		// before they call.
		return (MaxDistance - Clamp((A - B).Size(), 0.f, MaxDistance)) / Divisor;
	}
}

// One list serves all minds, so a search has to finish with it before another begins.
TArray<FDestinationCandidate>& AMind::GatheredCandidates()
{
	return EnsureList(DestinationLists.Gathered);
}

TArray<FDestinationCandidate>& AMind::KeptCandidates()
{
	return EnsureList(DestinationLists.Kept);
}

// Deletes the lists while their heap is still alive, then clears the pointers so that EnsureList
// doesn't hand out deleted lists.
void AMind::FreeDestinationCandidates()
{
	EngineDelete(DestinationLists.Gathered);
	EngineDelete(DestinationLists.Kept);
	ForgetDestinationCandidates();
}

// Drops the pointers without deleting anything. This is for when the heap that held the lists is
// already gone; with that heap still in use, the lists would leak.
void AMind::ForgetDestinationCandidates()
{
	DestinationLists = {nullptr, nullptr};
}

// Asks whichever kind of navigation point this is. An actor that is neither kind gives no cover.
UBOOL AMind::PointProvidesCoverFrom(UActorLite* Point, const FVector& From, INT Band)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	if (UNavigationPointLite* Lite = Record.AsLite())
		return Lite->ProvidesCoverFrom(From, Band);
	if (ANavigationPoint* Full = Record.AsPoint())
		return Full->ProvidesCoverFrom(From, Band);
	return 0;
}

FVector AMind::GetPointLocation(UActorLite* Point)
{
	return Point ? Point->Location : FVector(0.f, 0.f, 0.f);
}

UBOOL AMind::IsPointBlocked(UActorLite* Point)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	return Record && Record.IsBlocked();
}

UBOOL AMind::IsPointExcluded(UActorLite* Point, const TArray<UObject*>& ExcludeList)
{
	return ExcludeList.ContainsItem(Point);
}

// A point the mind's own pawn has claimed stays open to it, so a search may answer with the cover
// the soldier already holds unless the exclude list names it.
UBOOL AMind::IsPointClaimedByOther(UActorLite* Point)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	return Record && Record.Claimer() && Record.Claimer() != Pawn;
}

UBOOL AMind::IsPointDisabled(UActorLite* Point)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	if (UNavigationPointLite* Lite = Record.AsLite())
		return (Lite->LiteNavFlags & UNavigationPointLite::LITE_NoDestination) != 0;
	if (ANavigationPoint* Full = Record.AsPoint())
		return (Full->NavFlags & ANavigationPoint::bNoDestination) != 0;
	return 0;
}

// A point with a team of 0 is open to everyone. A pawn whose team is neither 1 nor 2, or a mind
// without a pawn, counts as team 0 and is refused every point reserved for a team.
UBOOL AMind::IsPointOtherTeam(UActorLite* Point)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	if (!Record || Record.TeamOnly() == 0)
		return 0;
	const INT Team = Pawn && (Pawn->PawnTeam == 1 || Pawn->PawnTeam == 2) ? Pawn->PawnTeam : 0;
	return Record.TeamOnly() != Team;
}

// True only when every threat is covered, so a single open direction fails the point. Without
// threats the dummy threat stands in as the one direction to cover.
UBOOL AMind::PointCoversFromThreats(UActorLite* Point, const FDestinationQuery& Query)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	if (!Record)
		return 0;
	const BYTE* Bits = Record.CoverBits();
	ACornerPoint* Corner = Cast<ACornerPoint>(Point);
	// The octant behind a corner point, when the point covers it.
	INT Back = -1;
	if (Corner)
	{
		// Subtracting the facing vector from the location gives a spot directly behind the corner,
		// whose octant is then looked up.
		const INT Octant = OctantOf(Point, Point->Location - XAxisOf(Point->Rotation));
		Back = CoversOctant(Bits, Octant) ? Octant : -1;
	}
	auto Covers = [&](const FVector& Threat) {
		const INT Octant = OctantOf(Point, Threat);
		if (CoversOctant(Bits, Octant))
			return true;
		// A corner covered from behind also counts as covered in the two octants beside its back.
		// With Back = 0 these are 1 and 7; adding 7 and masking steps one back without going
		// negative.
		return Back >= 0 && (Octant == ((Back + 1) & 7) || Octant == ((Back + 7) & 7));
	};
	if (Query.ThreatCount() == 0)
		return Covers(Query.DummyThreat);
	for (const FVector& Threat : *Query.Threats)
		if (!Covers(Threat))
			return 0;
	return 1;
}

// Counts the threat's octant and its two neighbours, each worth CoverWeight, so a point scores up
// to three times that. Wide cover thus beats a point covered in the exact direction only.
FLOAT AMind::CoverSectorScore(UActorLite* Point, const FVector& Threat)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	if (!Record)
		return 0.f;
	const INT Octant = OctantOf(Point, Threat);
	FLOAT Score = 0.f;
	for (INT Step : {0, 7, 1})
		if (CoversOctant(Record.CoverBits(), Octant + Step))
			Score += CoverWeight;
	return Score;
}

// The sum grows with the number of threats, so cover weighs more against nearness when there are
// many. With two threats it can reach six times CoverWeight.
FLOAT AMind::CoverScoreAgainstThreats(UActorLite* Point, const FDestinationQuery& Query)
{
	FLOAT Score = 0.f;
	for (INT i = 0; i < Query.ThreatCount(); i++)
		Score += CoverSectorScore(Point, (*Query.Threats)[i]);
	return Score;
}

// Runs the cheap refusals first, then one sight test, then the check for teammates in the way.
// Without an enemy there is no line of fire, so a caller that requires one finds nothing.
UBOOL AMind::HasLineOfFireFromPoint(UActorLite* Point, APawn* Enemy)
{
	if (!Point || !Enemy)
		return 0;
	ACornerPoint* Corner = Cast<ACornerPoint>(Point);
	// An ordinary point that shields a standing soldier from the enemy also stops his shots. A
	// corner point is exempt because he fires from its peek location.
	if (!Corner && PointProvidesCoverFrom(Point, Enemy->Location, AjexPawn::POSTURE_Standing))
		return 0;
	AjexPawn* GameEnemy = Cast<AjexPawn>(Enemy);
	// When the enemy has recently touched a navigation point, sight is tested between the two
	// points and the line check is skipped.
	if (GameEnemy && GameEnemy->RecentlyTouchedNavPoint)
	{
		// The node sight reads only what both kinds of point carry.
		if (!HasLineOfSightToNode((AActor*)Point, (AActor*)GameEnemy->RecentlyTouchedNavPoint))
			return 0;
	}
	else
	{
		// The line starts above the collision top: a point with a collision height of 50 starts it
		// 218 above its location, or above the peek location for a corner.
		const FVector Start = (Corner ? Corner->PeekLocation : Point->Location) + FVector(0.f, 0.f, Point->CollisionHeight + LineOfFireHeight);
		FCheckResult Hit;
		if (OwningLevel)
			OwningLevel->LineCheckFirstHit(Hit, nullptr, Enemy->Location, Start, LineOfFireTraceFlags, FVector(0.f, 0.f, 0.f));
		// A hit time below 1 means something stopped the line before its far end.
		if (Hit.Time < 1.f)
			return 0;
	}
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	if (Soldier && GameEnemy && GameEnemy->ClaimedNavPoint)
	{
		// Both directions are reduced to unit length, so their dot product compares angles only;
		// how far away the teammate's point lies plays no part.
		const FVector ToEnemy = (Enemy->Location - Point->Location).NormalOrZero();
		APawn* Mate = nullptr;
		// The returned index continues the walk. A negative one marks the last teammate, who is
		// still tested before the loop breaks.
		for (INT Next = Soldier->GetNextTeammate(0, Mate); Mate; Next = Soldier->GetNextTeammate(Next, Mate))
		{
			AjexPawn* GameMate = Cast<AjexPawn>(Mate);
			if (GameMate && GameMate->ClaimedNavPoint &&
				((GameMate->ClaimedNavPoint->Location - Point->Location).NormalOrZero() | ToEnemy) > FriendlyFireDot)
				return 0;
			if (Next < 0)
				break;
		}
	}
	return 1;
}

// Compares the mean squared distance to the threats from the point and from the soldier's claimed
// cover. Threats 100 and 300 from the point give 50000; 200 and 200 from the cover give 40000, so
// the point qualifies. Equal means qualify too. Without claimed cover or threats it answers no.
UBOOL AMind::IsNoCloserThanCover(UActorLite* Point, const FDestinationQuery& Query)
{
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	const INT Count = Query.ThreatCount();
	if (!Soldier || !Soldier->ClaimedNavPoint || Count == 0)
		return 0;
	FLOAT FromPoint = 0.f, FromCover = 0.f;
	for (const FVector& Threat : *Query.Threats)
	{
		FromPoint += (Threat - Point->Location).SizeSquared();
		FromCover += (Threat - Soldier->ClaimedNavPoint->Location).SizeSquared();
	}
	return !(FromPoint / (FLOAT)Count < FromCover / (FLOAT)Count);
}

// Carries the soldier's offset from the unit's previous destination over to the new one, turned by
// the change of heading. Slot is zeroed first, so it holds a defined value even when the method
// fails.
bool AMind::GetFormationSlotLocation(FVector& Slot)
{
	Slot = FVector(0.f, 0.f, 0.f);
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	AUnit* Unit = Soldier ? Soldier->Unit : nullptr;
	if (!Unit || !Unit->Destination || !Unit->PreviousDestination)
		return false;
	const FVector Offset = Soldier->Location - Unit->PreviousDestination->Location;
	const DWORD Turn = (DWORD)(Unit->Heading - Unit->PreviousHeading) & 0xffffu;
	// The smaller way round the circle: a turn of 60000 is a change of 5536.
	const DWORD Change = Turn > 32768u ? 65536u - Turn : Turn;
	DWORD Yaw = ((DWORD)Offset.ToRotator().Yaw + Turn) & 0xffffu;
	// Past a quarter turn (16384) the offset is flipped by half a turn, which spares the soldiers
	// crossing the whole formation. On a full reversal, an offset at yaw 0 turns to 32768 and
	// flips back to 0.
	if (Change >= 16385u)
		Yaw = (Yaw + 32768u) & 0xffffu;
	// The yaw alone gives the direction, so the slot lies at the destination's height, while the
	// length still includes any height in the offset.
	Slot = Unit->Destination->Location + XAxisOf(FRotator(0, (INT)Yaw, 0)) * Offset.Size();
	return true;
}

void AMind::GatherDestinationCandidate(UActorLite* Point, const FDestinationQuery& Query, bool bLimitRadius, const FVector& Origin,
	FLOAT Radius, const TArray<UObject*>& ExcludeList, TArray<FDestinationCandidate>& Gathered)
{
	// These refusals are final: the exemption for the unit's kept destination comes later, in the
	// filter, and cannot bring back a point dropped here.
	if (!Point || IsPointBlocked(Point) || IsPointExcluded(Point, ExcludeList) || IsPointClaimedByOther(Point) || IsPointDisabled(Point) ||
		IsPointOtherTeam(Point))
		return;
	if (bLimitRadius && (Point->Location - Origin).Size() > Radius)
		return;
	INT Flags = 0;
	// The flag on the mind tells the points that follow, and later the filter and the scoring,
	// that cover exists somewhere in this search.
	if (!Query.bIgnoreCover && PointCoversFromThreats(Point, Query))
	{
		Flags |= FDestinationCandidate::DC_CoversAll;
		MindFlags |= bSearchFoundCover;
	}
	// Once a covering point is known, the filter drops the others, so their sight tests are
	// skipped. The result depends on the order: a point gathered before the first cover may carry
	// DC_LineOfFire or DC_NoCloser, while an equal one after it has neither.
	if (Query.bIgnoreCover || !(MindFlags & bSearchFoundCover) || (Flags & FDestinationCandidate::DC_CoversAll))
	{
		if (HasLineOfFireFromPoint(Point, Query.Enemy))
			Flags |= FDestinationCandidate::DC_LineOfFire;
		if (Query.bAllowFallBack && !(MindFlags & bSearchFoundCover) && IsNoCloserThanCover(Point, Query))
		{
			Flags |= FDestinationCandidate::DC_NoCloser;
			MindFlags |= bSearchFoundFallBack;
		}
	}
	Gathered.AddItem({Point, 0.f, Flags});
}

// Adds nearness, slot, cover and line of fire, then takes off the player's penalty and the team's
// claims. It reads the search flags on the mind, so it must run after the whole gathering.
void AMind::ScoreCandidateAgainstThreats(FDestinationCandidate& Candidate, const FDestinationQuery& Query)
{
	UActorLite* Point = Candidate.Point;
	const FVector L = Pawn->Location;
	FLOAT Score = 0.f;
	if (CloseWeightDivisor > 0.f)
		Score += NearnessScore(Point->Location, L, CloseWeightMaxDistance, CloseWeightDivisor);
	if (Query.bSlotValid && SlotWeightDivisor > 0.f)
		Score += NearnessScore(Point->Location, Query.Slot, SlotWeightMaxDistance, SlotWeightDivisor);
	if (!Query.bIgnoreCover && ((MindFlags & bSearchFoundCover) || !Query.bAllowFallBack))
	{
		if (Candidate.CandidateFlags & FDestinationCandidate::DC_CoversAll)
			Score += CoverScore;
		Score += CoverScoreAgainstThreats(Point, Query);
		if (Cast<ACornerPoint>(Point) && (Candidate.CandidateFlags & FDestinationCandidate::DC_LineOfFire))
			Score += CornerCoverBonus;
	}
	else if (MindFlags & bSearchFoundFallBack)
		Score += CoverScore;
	if (Candidate.CandidateFlags & FDestinationCandidate::DC_LineOfFire)
		Score += LineOfFireBonus;
	// Keep out of the local player's line of fire when on his side.
	AController* Player = Level ? Cast<AController>(Level->GetLocalPlayerController()) : nullptr;
	// Only a player on the mind's own side has his line of fire kept clear.
	if (Player && Player->Pawn && IsSameTeam(Player))
	{
		const FVector Q = Player->Pawn->Location;
		FLOAT Penalty = 0.f;
		for (const FVector& Threat : *Query.Threats)
		{
			const FVector U = (Threat - Q).NormalOrZero();
			const FLOAT Ahead = U | (Point->Location - Q);
			// The cross product with the up axis points sideways from the player's line to the
			// threat, so this is the point's sideways distance from it, on either side.
			const INT Side = (INT)std::fabs((U ^ FVector(0.f, 0.f, 1.f)) | (Point->Location - Q));
			if (Side < PlayerFireSide && Ahead > 0.f && Ahead < PlayerFireAhead)
			{
				// At 300 ahead the loss is (500 - 300) / 400 * 500 = 250. Only the largest loss
				// over the threats counts, so lines to several threats don't add up.
				const FLOAT Loss = Clamp((PlayerFireAhead - Ahead) / PlayerFireFade, 0.f, 1.f) * PlayerFirePenalty;
				Penalty = Loss > Penalty ? Loss : Penalty;
			}
		}
		Score = Score - Penalty > 0.f ? Score - Penalty : 0.f;
	}
	// The added 1 keeps a point with no merits above zero, since the search refuses a best score
	// of zero or less. Claims are taken off after the player's floor at zero, so they can still
	// push a point below it.
	Candidate.Score = Score - ClaimLoss(Point, Pawn->PawnTeam, ClaimPenalty) + 1.f;
}

void AMind::ScoreCandidateWithoutThreats(FDestinationCandidate& Candidate, const FDestinationQuery& Query)
{
	UActorLite* Point = Candidate.Point;
	const FVector L = Pawn->Location;
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	AUnit* Unit = Soldier ? Soldier->Unit : nullptr;
	const bool bFormationMove = Unit && (Unit->UnitFlags & AUnit::bFormationMove);
	FLOAT Score = 0.f;
	// During a formation move nearness to the soldier's present place is left out, since it would
	// pull against the advance.
	if (CloseWeightDivisor > 0.f && !bFormationMove)
		Score += NearnessScore(Point->Location, L, CloseWeightMaxDistance, CloseWeightDivisor);
	if (Query.bSlotValid && SlotWeightDivisor > 0.f)
		Score += NearnessScore(Point->Location, Query.Slot, SlotWeightMaxDistance, SlotWeightDivisor);
	if (bFormationMove && Unit->Destination && Unit->PreviousDestination && Unit->Destination != Unit->PreviousDestination)
	{
		const FVector V = Unit->PreviousDestination->Location;
		const FVector M = (Unit->Destination->Location - V).NormalOrZero();
		const FVector Q = (Point->Location - L).NormalOrZero();
		// A point straight along the advance earns 50, one at 60 degrees to it 25, and one
		// sideways or behind nothing.
		Score += Clamp(M | Q, 0.f, 1.f) * AdvanceScore;
		const FVector Across = FVector(0.f, 0.f, 1.f) ^ M;
		// Both dot products have the same sign when soldier and point lie on the same side of the
		// line of advance. Either of them exactly on the line gives zero and no bonus.
		if (((L - V) | Across) * ((Point->Location - V) | Across) > 0.f)
			Score += SameSideScore;
	}
	// Not reached on a formation move, because FindBestDestination makes such a search ignore
	// cover when there are no threats. A corner earns its bonus here without a line of fire.
	if (!Query.bIgnoreCover && ((MindFlags & bSearchFoundCover) || !Query.bAllowFallBack))
	{
		if (Candidate.CandidateFlags & FDestinationCandidate::DC_CoversAll)
			Score += CoverScore;
		Score += CoverSectorScore(Point, Query.DummyThreat);
		if (Cast<ACornerPoint>(Point))
			Score += CornerCoverBonus;
	}
	Candidate.Score = Score - ClaimLoss(Point, Pawn->PawnTeam, ClaimPenalty) + 1.f;
}

UBOOL AMind::FindBestDestination(UActorLite*& Best, UBOOL bIgnoreCover, UBOOL bRequireLineOfFire, UBOOL bAllowFallBack,
	const TArray<FVector>& ThreatLocations, APawn* SearchEnemy, UBOOL bUseUnitCache, const FVector& SearchOrigin, FLOAT SearchRadius,
	const TArray<UObject*>& ExcludeList, UBOOL& bFoundCover, UBOOL& bSecondFlag, FVector& DummyThreat)
{
	// The flags outlive a search on the mind, so they are cleared before anything can return.
	// Cover left over from an earlier search would otherwise change this one's gathering.
	MindFlags &= ~(bSearchFoundCover | bSearchFoundFallBack);
	bFoundCover = 0;
	bSecondFlag = 0;
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	// Failing here or at the controller leaves Best and DummyThreat as the caller passed them.
	if (!Pawn || !SoldierPawn || !Soldier || !Soldier->Unit)
		return 0;
	AUnit* Unit = Soldier->Unit;
	AUnitControllerAI* Controller = Cast<AUnitControllerAI>(Unit->UnitController);
	if (!Controller)
		return 0;

	TArray<FDestinationCandidate>& Gathered = GatheredCandidates();
	TArray<FDestinationCandidate>& Kept = KeptCandidates();
	Restart(Gathered);
	Restart(Kept);
	const INT ThreatCount = ThreatLocations.Num;
	FDestinationQuery Query;
	Query.bIgnoreCover = bIgnoreCover || (ThreatCount == 0 && (Unit->UnitFlags & AUnit::bFormationMove));
	Query.bAllowFallBack = bAllowFallBack;
	Query.Threats = &ThreatLocations;
	Query.Enemy = SearchEnemy;
	Query.DummyThreat = DummyThreat;

	if (bUseUnitCache)
	{
		// The replacement goes to the caller as well as to the query, and it stays there even when
		// no point is found.
		if (ThreatCount == 0)
			Query.DummyThreat = DummyThreat = Unit->DummyThreatLocation;
		for (const FFormationNavPoint& Entry : Controller->FormationNavPointCache)
			GatherDestinationCandidate(Entry.NavPoint, Query, false, SearchOrigin, SearchRadius, ExcludeList, Gathered);
	}
	else
	{
		// Puts the dummy threat beyond the search origin, on the line from the pawn through it, so
		// cover is judged as if the enemy stood past the place searched.
		if (ThreatCount == 0)
			Query.DummyThreat = DummyThreat = SearchOrigin + (SearchOrigin - Pawn->Location).NormalOrZero() * AUnit::DummyThreatDistance;
		for (UActorLite* Point = Level ? Level->NavigationPointList : nullptr; Point; Point = Point->NextNavPoint)
			GatherDestinationCandidate(Point, Query, true, SearchOrigin, SearchRadius, ExcludeList, Gathered);
	}

	const bool bKeepFlag = (Unit->UnitFlags & (AUnit::bKeepDestination | AUnit::bKeepDestinationAlt)) != 0;
	const bool bFoundAnyCover = (MindFlags & bSearchFoundCover) != 0;
	const bool bFoundFallBack = (MindFlags & bSearchFoundFallBack) != 0;
	// If cover was found, only covering points pass. If none was, a search with fall back keeps
	// just the points no closer than the soldier's cover, possibly none, while one without it
	// keeps everything. That is why SearchTwice can succeed on its second try.
	for (INT i = Gathered.Num - 1; i >= 0; i--)
	{
		const FDestinationCandidate& C = Gathered[i];
		const bool bCovers = (C.CandidateFlags & FDestinationCandidate::DC_CoversAll) != 0;
		bool bPass = bAllowFallBack ? ((bFoundAnyCover && bCovers) || (!bFoundAnyCover && bFoundFallBack && (C.CandidateFlags & FDestinationCandidate::DC_NoCloser)))
									: ((bFoundAnyCover && bCovers) || !bFoundAnyCover);
		if (bRequireLineOfFire && !(C.CandidateFlags & FDestinationCandidate::DC_LineOfFire))
			bPass = false;
		// The unit's kept destination passes even without cover or the required line of fire.
		if (bPass || (bKeepFlag && C.Point == Unit->Destination))
			Kept.AddItem(C);
	}
	Restart(Gathered);

	// The slot is the same for all candidates, so it is worked out once before scoring.
	Query.bSlotValid = GetFormationSlotLocation(Query.Slot);
	for (FDestinationCandidate& C : Kept)
		if (ThreatCount >= 1)
			ScoreCandidateAgainstThreats(C, Query);
		else
			ScoreCandidateWithoutThreats(C, Query);

	const FDestinationCandidate* Chosen = nullptr;
	FLOAT BestScore = 0.f;
	for (const FDestinationCandidate& C : Kept)
	{
		// The unit's leader takes the kept destination at once, whatever its score; the fixed 1
		// gets it past the test below. For other soldiers it competes like any other point.
		if (bKeepFlag && C.Point == Unit->Destination && Pawn == Unit->Leader)
		{
			Chosen = &C;
			BestScore = 1.f;
			break;
		}
		// Only a strictly higher score replaces the choice. As the filter walked the gathered list
		// backwards, a tie goes to the point gathered last.
		if (!Chosen || C.Score > BestScore)
		{
			Chosen = &C;
			BestScore = C.Score;
		}
	}
	if (!Chosen || BestScore <= 0.f)
		return 0;
	Best = Chosen->Point;
	// Tells that the search met a covering point, not that the chosen one covers: a kept
	// destination may be chosen without cover.
	bFoundCover = (MindFlags & bSearchFoundCover) != 0;
	return 1;
}

namespace
{
	// A script array of vectors (by reference) copied into native vectors,
	// whatever the stride of the script's vector: empty when the operand
	// is none or not such an array.
	TArray<FVector> ReadVectorArray(FFrame& Stack)
	{
		TArray<FVector> Out;
		BYTE* At = ReadOutVariable(Stack, (INT)sizeof(FArray));
		UArrayProperty* Array = Cast<UArrayProperty>(At ? ScriptProperty : nullptr);
		UStructProperty* Element = Array ? Cast<UStructProperty>(Array->ElementProperty) : nullptr;
		// An element smaller than a script vector would make the copy read past it.
		if (!Element || Element->ElementBytes < (INT)sizeof(FScriptVector))
			return Out;
		const FArray* Source = (const FArray*)At;
		for (INT i = 0; i < Source->Num; i++)
		{
			// Steps by the element's own size: with elements of 16 bytes, the third one starts at
			// byte 32.
			const FScriptVector* V = (const FScriptVector*)((const BYTE*)Source->Data + (size_t)i * (size_t)Element->ElementBytes);
			Out.AddItem(FVector(V->X, V->Y, V->Z));
		}
		return Out;
	}

	// A script array of objects (by reference); null when it is not one.
	const TArray<UObject*>* ReadObjectArray(FFrame& Stack)
	{
		BYTE* At = ReadOutVariable(Stack, (INT)sizeof(TArray<UObject*>));
		UArrayProperty* Array = Cast<UArrayProperty>(At ? ScriptProperty : nullptr);
		// The array is used in place, not copied, so it must stay unchanged while the search runs.
		return Array && Cast<UObjectProperty>(Array->ElementProperty) ? (const TArray<UObject*>*)At : nullptr;
	}

	// An out bool: the caller's word and, for a bool property, its bit
	// (bools share words), else the whole word.
	struct FBoolOut
	{
		BYTE* At = nullptr;
		DWORD Bit = 0;
		void Read(FFrame& Stack)
		{
			At = ReadOutVariable(Stack, (INT)sizeof(DWORD));
			UBoolProperty* Bool = At ? Cast<UBoolProperty>(ScriptProperty) : nullptr;
			// All bits set marks a target that is a whole word, not a single bit.
			Bit = Bool && Bool->ValueBit ? Bool->ValueBit : ~0u;
		}
		void Write(UBOOL bValue) const
		{
			if (!At)
				return;
			DWORD Word = 0;
			std::memcpy(&Word, At, sizeof(Word));
			// With bit 4 and a word of 5, writing false leaves 1, so the neighbouring bool in bit
			// 1 survives.
			Word = Bit == ~0u ? (bValue ? 1u : 0u) : (bValue ? (Word | Bit) : (Word & ~Bit));
			std::memcpy(At, &Word, sizeof(Word));
		}
	};
}

// FindBestDestination (out NavigationPoint Destination, bool bIgnoreCover,
// bool bRequireLineOfFire, bool bAllowFallBack, array<vector>
// ThreatLocations, Pawn SearchEnemy, bool bUseUnitCache, vector
// SearchOrigin, float SearchRadius, array<NavigationPoint> ExcludeList, out
// bool bFoundCover, out bool bSecondFlag, out vector DummyThreat); the
// arrays by reference.
DWORD AMind::execFindBestDestination(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	// The operands must be read in the order of the script's parameters, because each read moves
	// the stream on. The out addresses are kept and filled only after the search.
	BYTE* DestinationOut = ReadOutVariable(Stack, (INT)sizeof(UObject*));
	const UBOOL bIgnoreCover = Stack.ReadBoolParm();
	const UBOOL bRequireLineOfFire = Stack.ReadBoolParm();
	const UBOOL bAllowFallBack = Stack.ReadBoolParm();
	const TArray<FVector> Threats = ReadVectorArray(Stack);
	APawn* SearchEnemy = Cast<APawn>(Stack.ReadObjectParm());
	const UBOOL bUseUnitCache = Stack.ReadBoolParm();
	const FVector SearchOrigin = ReadVectorParm(Stack);
	const FLOAT SearchRadius = Stack.ReadFloatParm();
	const TArray<UObject*>* Excluded = ReadObjectArray(Stack);
	FBoolOut FoundCoverOut, SecondFlagOut;
	FoundCoverOut.Read(Stack);
	SecondFlagOut.Read(Stack);
	BYTE* DummyThreatOut = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	Stack.SkipEndOfParms();
	const TArray<UObject*> NoneExcluded;
	UActorLite* Best = nullptr;
	UBOOL bFoundCover = 0, bSecondFlag = 0;
	// The caller's own value goes in first: a search with threats never replaces it, and it comes
	// back unchanged.
	FVector DummyThreat = FSightOutOperands::VectorAt(DummyThreatOut);
	const UBOOL bFound = ((AMind*)Context)
							 ->FindBestDestination(Best, bIgnoreCover, bRequireLineOfFire, bAllowFallBack, Threats, SearchEnemy, bUseUnitCache,
								 SearchOrigin, SearchRadius, Excluded ? *Excluded : NoneExcluded, bFoundCover, bSecondFlag, DummyThreat);
	// On failure the script's destination keeps its old value, while both bools and the dummy
	// threat are written either way.
	if (bFound && DestinationOut)
		std::memcpy(DestinationOut, &Best, sizeof(Best));
	FoundCoverOut.Write(bFoundCover);
	SecondFlagOut.Write(bSecondFlag);
	if (DummyThreatOut)
		WriteVector(DummyThreatOut, DummyThreat);
	return NR_NoValue;
}
