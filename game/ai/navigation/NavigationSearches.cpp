// The navigation controller's two answers to its script: the cover point
// that covers the most known threats at the shortest route, and the
// nearest uncovered point with sight of a node. Both run to their end in
// one tick, measure routes with the engine's route search and respect the
// claims soldiers hold on points, unless they may take a point from a
// soldier who is farther from it.
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/RouteRecords.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "net/service/JexBaseNames.h"

using namespace NavigationRecords;

namespace
{
	// Line tests of a point's cover toward a threat: the heights above the
	// point's ground, and their trace flags.
	constexpr FLOAT StandingTestHeight = 168.f;
	constexpr FLOAT CrouchedTestHeight = 90.f;
	constexpr FLOAT ProneTestHeight = 48.f;
	constexpr DWORD CoverTraceFlags = 0x100286;
	constexpr DWORD CrouchedOnlyTraceFlags = 0x286;

	enum
	{
		POSTURE_Prone = 0,
		POSTURE_Crouched = 1,
		POSTURE_Standing = 2
	};

	// The cover bytes of either kind of record (prone, crouched, standing).
	bool CoverBytesOf(UActorLite* Point, BYTE Bytes[3])
	{
		// Full and lite points are both read through the route record. A point without one returns
		// false and leaves Bytes untouched, so the caller must not read them then.
		const FRouteRecord R = FRouteRecord::Of(Point);
		if (!R)
			return false;
		const BYTE* From = R.CoverBits();
		for (INT i = 0; i < 3; i++)
			Bytes[i] = From[i];
		return true;
	}

	bool ProvidesStandingCover(UActorLite* Point, const FVector& From)
	{
		if (ANavigationPoint* Full = Cast<ANavigationPoint>(Point))
			return Full->ProvidesCoverFrom(From, POSTURE_Standing) != 0;
		if (UNavigationPointLite* Lite = Cast<UNavigationPointLite>(Point))
			return Lite->ProvidesCoverFrom(From, POSTURE_Standing) != 0;
		// A point of neither kind counts as giving no cover, so the vantage search treats it as
		// exposed.
		return false;
	}

	// Whether a point claimed by Claimer is kept from Seeker: Seeker may
	// take it only when allowed and strictly nearer to it.
	bool ClaimKeepsOut(UActorLite* Point, UObject* Claimer, APawn* Seeker, bool bMaySteal)
	{
		APawn* Holder = Cast<APawn>(Claimer);
		// A claimer that is not a pawn has no distance to compare, so its claim always holds.
		if (!bMaySteal || !Holder || !Seeker)
			return true;
		const FVector At = LocationOf(Point);
		// Compares straight-line distances, not routes, and a tie keeps the seeker out: at 300
		// units each, 90000 < 90000 is false, so the holder keeps the point.
		return !((Seeker->Location - At).SizeSquared() < (Holder->Location - At).SizeSquared());
	}

	// A claim the cover search respects: by another soldier who is no
	// player's.
	bool IsAIClaim(UObject* Claimer, APawn* Self)
	{
		if (!Claimer || Claimer == Self)
			return false;
		APawn* Holder = Cast<APawn>(Claimer);
		// A claimer that is not a pawn, or a pawn without a controller, still counts as an AI
		// claim. Only a pawn run by a player controller is disregarded.
		return !(Holder && Holder->Controller && (Holder->Controller->ActorFlags3 & AActor::bIsPlayerController));
	}

	struct FCoverFoundParms
	{
		BYTE Posture;
		UActorLite* Point;
		INT Count;
	};
	struct FPointParms
	{
		UActorLite* Point;
	};
}

// Returns the length the search leaves in Controller->RouteLength, while Weight receives the
// search's own return value. Each call overwrites the controller's route state, so a caller must
// take what it needs before measuring another point.
FLOAT ANavigationController::MeasureRouteDistance(UActorLite* Point, FLOAT* Weight)
{
	if (!Controller || !Pawn)
		return 0.f;
	Controller->RouteSearchTime = Level ? Level->TimeSeconds : 0.f;
	Controller->MovePrepValue = 0.f;
	Controller->ControllerFlags &= ~AController::bMovePrepared;
	const FLOAT Found =
		Pawn->FindRouteToward(Point, LocationOf(Point), nullptr, 0, nullptr, 0, FVector(0.f, 0.f, 0.f), 0.f, 0.f);
	if (Weight)
		*Weight = Found;
	return Controller->RouteLength;
}

// Combines two tests per threat: the point's cover byte must mark the threat's octant, and a line
// from the threat must be blocked. One threat can raise several of the three counts.
void ANavigationController::CountCoveredThreats(UActorLite* Point, INT& Standing, INT& Crouched, INT& Prone)
{
	Standing = Crouched = Prone = 0;
	BYTE Bytes[3];
	if (!Point || !CoverBytesOf(Point, Bytes))
		return;
	// The location is taken as the middle of the collision cylinder. With Z at 100 and a collision
	// height of 50, the ground is at 50 and the standing test ends at 218.
	const FVector Ground = LocationOf(Point) - FVector(0.f, 0.f, CollisionHeightOf(Point));
	auto Blocked = [&](FLOAT Height, DWORD Flags, const FVector& Threat) {
		FCheckResult Hit;
		// The line check returns nonzero when nothing is hit, so the negation means blocked.
		// Without a level nothing counts as blocked.
		return OwningLevel && !OwningLevel->LineCheckFirstHit(Hit, nullptr, Threat, Ground + FVector(0.f, 0.f, Height), Flags, FVector(0.f, 0.f, 0.f));
	};
	const INT Threats = ThreatCount();
	for (INT i = 0; i < Threats; i++)
	{
		const FVector& Threat = ThreatLocations[i];
		// Each byte holds one bit per yaw octant, so a threat in octant 3 is looked up with mask
		// 8.
		const BYTE Bit = (BYTE)(1u << YawOctant(Threat - LocationOf(Point)));
		const bool bStandingByte = (Bytes[POSTURE_Standing] & Bit) != 0;
		const bool bCrouchedByte = (Bytes[POSTURE_Crouched] & Bit) != 0;
		const bool bProneByte = (Bytes[POSTURE_Prone] & Bit) != 0;
		// A block at one height shelters every lower posture whose byte
		// marks the octant.
		if (LowestCoverPosture == 2)
		{
			if (bStandingByte && Blocked(StandingTestHeight, CoverTraceFlags, Threat))
				Standing++;
		}
		else if (LowestCoverPosture == 1)
		{
			// The bytes are tested first, so a threat from an unmarked octant costs no line check.
			if (!bStandingByte && !bCrouchedByte)
				continue;
			if (Blocked(StandingTestHeight, CoverTraceFlags, Threat))
			{
				Standing += bStandingByte;
				Crouched += bCrouchedByte;
			}
			else if (bCrouchedByte && Blocked(CrouchedTestHeight, CrouchedOnlyTraceFlags, Threat))
				Crouched++;
		}
		else
		{
			if (!bStandingByte && !bCrouchedByte && !bProneByte)
				continue;
			if (Blocked(StandingTestHeight, CoverTraceFlags, Threat))
			{
				Standing += bStandingByte;
				Crouched += bCrouchedByte;
				Prone += bProneByte;
			}
			else if (Blocked(CrouchedTestHeight, CoverTraceFlags, Threat))
			{
				Crouched += bCrouchedByte;
				Prone += bProneByte;
			}
			else if (bProneByte && Blocked(ProneTestHeight, CoverTraceFlags, Threat))
				Prone++;
		}
	}
}

// Slot Count - 1 holds the shortest-route point found for exactly that many threats. Ties keep the
// earlier offer, and standing is offered first: a point that covers one threat both standing and
// crouched at distance 500 is stored as standing, because 500 < 500 fails.
void ANavigationController::OfferCoverCandidate(INT Posture, INT Count, UActorLite* Point, FLOAT RouteDistance)
{
	if (Count < 1 || Count > NavigationThreatSlots)
		return;
	FCoverCandidate& Slot = CoverCandidates[Count - 1];
	if (Slot.Point && !(RouteDistance < Slot.RouteDistance))
		return;
	Slot.Point = Point;
	Slot.RouteDistance = RouteDistance;
	Slot.Posture = Posture;
}

// Fills the candidate slots, picks one, then moves the claim and raises the events. Every exit
// clears bSeekCover.
void ANavigationController::SearchCover()
{
	FAINoParms None;
	for (FCoverCandidate& Slot : CoverCandidates)
		Slot = {nullptr, 0.f, 0};
	if (!Pawn || !Controller)
	{
		NavigationFlags &= ~bSeekCover;
		return;
	}
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	AUnitControllerAI* UnitAI = nullptr;
	if (NavigationFlags & bCoverFromUnitCache)
	{
		UnitAI = Soldier && Soldier->Unit ? Cast<AUnitControllerAI>(Soldier->Unit->UnitController) : nullptr;
		if (!UnitAI)
		{
			NavigationFlags &= ~bSeekCover;
			RaiseAIEvent(this, AIEVENT_NoCoverFound, None);
			return;
		}
	}
	const bool bMaySteal = (NavigationFlags & bMayStealCover) != 0;
	auto Consider = [&](UActorLite* P) {
		if (!P || IsSearchExcluded(P))
			return;
		UObject* Claimer = ClaimerOf(P);
		// A point claimed by a player passes this test and stays a candidate. The claim and cover
		// tests come before the route search, so rejected points are never measured.
		if (IsAIClaim(Claimer, Pawn) && ClaimKeepsOut(P, Claimer, Pawn, bMaySteal))
			return;
		INT Standing, Crouched, Prone;
		CountCoveredThreats(P, Standing, Crouched, Prone);
		if (!Standing && !Crouched && !Prone)
			return;
		const FLOAT Distance = MeasureRouteDistance(P);
		OfferCoverCandidate(POSTURE_Standing, Standing, P, Distance);
		OfferCoverCandidate(POSTURE_Crouched, Crouched, P, Distance);
		OfferCoverCandidate(POSTURE_Prone, Prone, P, Distance);
	};
	if (UnitAI)
	{
		// Cached formation points are considered without the radius test that the level-wide walk
		// applies.
		for (INT i = 0; i < UnitAI->FormationNavPointCache.Num; i++)
			Consider(UnitAI->FormationNavPointCache[i].NavPoint);
	}
	else
	{
		const FLOAT RadiusSq = CoverSearchRadius * CoverSearchRadius;
		for (FNavigationListWalk It(Level); It; ++It)
			if (!((LocationOf(*It) - CoverSearchCenter).SizeSquared() > RadiusSq))
				Consider(*It);
	}
	// Scans from the highest count down, so the number of threats outranks distance: a point
	// covering three threats at 900 beats one covering a single threat at 200.
	INT Chosen = -1;
	for (INT j = ThreatCount() - 1; j >= 0 && Chosen < 0; j--)
		if (CoverCandidates[j].Point)
			Chosen = j;
	if (Chosen < 0)
	{
		NavigationFlags &= ~bSeekCover;
		RaiseAIEvent(this, AIEVENT_NoCoverFound, None);
		return;
	}
	UActorLite* Point = CoverCandidates[Chosen].Point;
	UObject* Claimer = ClaimerOf(Point);
	AMind* LoserMind = nullptr;
	if (IsAIClaim(Claimer, Pawn) && !ClaimKeepsOut(Point, Claimer, Pawn, bMaySteal))
	{
		if (AjexPawn* Loser = Cast<AjexPawn>(Claimer))
		{
			// The loser's mind is remembered here but told only after the new claim and the found
			// event have been raised.
			LoserMind = Cast<AMind>(Loser->Controller);
			Loser->UnClaimNavPoint();
		}
	}
	RegisterJexBaseNames();
	FPointParms Claim = {Point};
	RaiseAIEvent(Pawn, JEXBASE_ClaimNavPoint, Claim);
	// Slot index plus one gives back the number of threats covered, so slot 2 reports 3.
	FCoverFoundParms Found = {(BYTE)CoverCandidates[Chosen].Posture, Point, Chosen + 1};
	RaiseAIEvent(this, AIEVENT_CoverFound, Found);
	if (LoserMind)
	{
		FPointParms Stolen = {Point};
		RaiseAIEvent(LoserMind, JEXBASE_CoverPointStolen, Stolen);
	}
	NavigationFlags &= ~bSeekCover;
}

// Keeps the list sorted by ascending route distance. An equal distance goes after those already
// there: adding 300 to 100, 300 inserts at index 2.
void ANavigationController::InsertVantageCandidate(UActorLite* Point, FLOAT RouteDistance)
{
	INT At = 0;
	while (At < VantageCandidates.Num && !(VantageCandidates[At].RouteDistance > RouteDistance))
		At++;
	VantageCandidates.Insert(At, 1);
	VantageCandidates[At] = {Point, RouteDistance};
}

void ANavigationController::SearchVantagePoint()
{
	VantagePoint = nullptr;
	VantageScanPoint = Level ? Level->NavigationPointList : nullptr;
	if (!VantageScanPoint || !VantageTarget || !Pawn || !Controller)
	{
		NavigationFlags &= ~bSeekVantage;
		return;
	}
	VantageOrigin = Pawn->Location;
	VantageCandidates.Empty();
	const bool bMaySteal = (NavigationFlags & bMayStealVantage) != 0;
	for (FNavigationListWalk It(Level); It; ++It)
	{
		UActorLite* P = *It;
		VantageScanPoint = P;
		// VantageSearchRadiusSq is already squared, unlike CoverSearchRadius, and is compared
		// directly.
		if (IsSearchExcluded(P) || (LocationOf(P) - VantageOrigin).SizeSquared() > VantageSearchRadiusSq)
			continue;
		if (ProvidesStandingCover(P, VantageThreatLocation))
			continue;
		UObject* Claimer = ClaimerOf(P);
		// Any other claimer counts here, players included, whereas the cover search disregards
		// player claims.
		if (Claimer && Claimer != Pawn && ClaimKeepsOut(P, Claimer, Pawn, bMaySteal))
			continue;
		// The route search's return value decides whether the point qualifies, and the route
		// length only sets its place in the list.
		FLOAT Weight = 0.f;
		const FLOAT Distance = MeasureRouteDistance(P, &Weight);
		if (Weight > 0.f)
			InsertVantageCandidate(P, Distance);
	}
	// Sight is asked of the mind: without one nothing qualifies.
	while (Mind && VantageCandidates.Num > 0)
	{
		UActorLite* P = VantageCandidates[0].Point;
		// The list is sorted, so the first point with sight is the nearest one and the remaining
		// sight tests are skipped. Untested entries stay until the next search empties the list.
		VantageCandidates.Remove(0, 1);
		if (Mind->HasLineOfSightToNode(Cast<AActor>(P), Cast<AActor>(VantageTarget)))
		{
			VantagePoint = P;
			VantageRouteDistance = Controller->RouteLength;
			break;
		}
	}
	// No event is raised here. The outcome is left in VantagePoint, which stays null when no
	// candidate has sight of the target.
	NavigationFlags &= ~bSeekVantage;
}
