#pragma once
#include "core/containers/Array.h"
#include "engine/actor/Actor.h"

class AController;
class AMind;
class APawn;
class UActorLite;

// The best cover point found for a number of covered threats
// ("CoverCandidate" of "jexAI"): the point, its route distance from the
// pawn and the posture it covers in (2 standing, 1 crouched, 0 prone).
struct FCoverCandidate
{
	UActorLite* Point;
	FLOAT RouteDistance;
	INT Posture;
};

// A vantage point candidate with its route distance ("VantageCandidate"
// of "jexAI").
struct FVantageCandidate
{
	UActorLite* Point;
	FLOAT RouteDistance;
};

constexpr INT NavigationThreatSlots = 16;
typedef FCoverCandidate FCoverCandidateSlots[NavigationThreatSlots];
typedef FVector FThreatLocations[NavigationThreatSlots];

// The actor that moves a soldier to a goal for its mind, with or without
// cover ("NavigationController" of "jexAI"). Script asks for a manoeuvre
// through the two natives and for a cover or vantage search through the
// request bits; the controller's tick serves them and drives the
// soldier's controller and pawn. It reports through events raised on
// itself ("ManeuverComplete", "ManeuverFailed", "CoverFound", ...), on the
// mind and on the pawn.
class ANavigationController : public AActor
{
	DECLARE_CLASS(ANavigationController, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/navigation/NavigationControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ANavigationController()
	{}
	// The four arrays go first, then the actor's.
	~ANavigationController() override = default;

	// Releases the goal's claim by the pawn and the reserved points, then
	// ends the manoeuvre and both requests without telling anyone.
	void Destroy() override;
	UBOOL IsInfantryOrMind() override { return 1; }
	// The controller's own work only (no script tick, timers or physics):
	// nothing without Controller or Pawn (0), nothing for a pawn out of
	// action (1); else a pending cover, then vantage request, or the paced
	// path step of a manoeuvre.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// The AI package's event names exist before the controller raises any.
	void NotifySpawned() override;
	// Ticks in the same frames as its pawn whenever the dividers allow.
	void ConfigureInterlacedTick() override;

	// What its mind asks of it: whether a manoeuvre runs, and the mind's
	// facing policy, kept in FacingPolicy (1 keeps the look-at point on
	// the destination).
	virtual UBOOL IsManeuvering() { return (NavigationFlags & bManeuvering) != 0; }
	virtual void SetFacingPolicy(BYTE NewPolicy) { FacingPolicy = NewPolicy; }

	// Starting a manoeuvre to Goal (GoalLocation without one): refused in
	// the state "WaitingForDestruction", for a pawn out of action, and for
	// a navigation point another pawn has claimed. A manoeuvre that runs
	// is replaced; the route is planned by the next path step.
	UBOOL ManeuverToActor(AActor* NewGoal, UBOOL bStayInArea, UBOOL bHint);
	UBOOL ManeuverToActorWithCover(AActor* NewGoal, FVector ThreatLocation, UBOOL bStayInArea, FLOAT Weight);
	// The one way a manoeuvre ends: the pawn's end-of-manoeuvre value 1,
	// the reserved points free again, then "ManeuverFailed", or
	// "SetMyRecentlyTouchedNavPoint" on the pawn (its CoverPoint) and
	// "ManeuverComplete". Callers clear bManeuvering first.
	void EndManeuver(UBOOL bSuccess);
	// A successful or failed end as the path code makes it: facing ahead
	// when the policy follows the path, the pawn stopped (its velocity kept
	// when bKeepVelocity), bManeuvering cleared, then EndManeuver.
	void FinishManeuver(UBOOL bSuccess, UBOOL bKeepVelocity = 0);
	// The look-at point 200 units ahead of the pawn along its rotation.
	void FaceAheadOfPawn();

	// The searches (NavigationSearches.cpp).
	void SearchCover();
	void SearchVantagePoint();
	// How many of the first NumThreats threats Point covers standing,
	// crouched and prone.
	void CountCoveredThreats(UActorLite* Point, INT& Standing, INT& Crouched, INT& Prone);
	void OfferCoverCandidate(INT Posture, INT Count, UActorLite* Point, FLOAT RouteDistance);
	void InsertVantageCandidate(UActorLite* Point, FLOAT RouteDistance);
	// The route distance from the pawn to Point as the searches measure it
	// (a search that finds no route leaves the earlier value); Weight, the
	// route search's answer.
	FLOAT MeasureRouteDistance(UActorLite* Point, FLOAT* Weight = nullptr);

	// NumThreats as a bound of the threat and candidate slots (0 to 16).
	INT ThreatCount() const;

	DECLARE_NATIVE(execManeuverToActorWithCover)
	DECLARE_NATIVE(execManeuverToActor)

private:
	// The steps the two starts share, up to the variant's own.
	UBOOL BeginManeuver(AActor* NewGoal, UBOOL bCover);
	// Clears the route-search block of every reserved point and empties
	// the list.
	void ReleaseReservedPoints();
};

// Navigation record helpers both halves of the controller use: the point's
// claimer (the pawn that holds it), its flag word's route-search block and
// search exclusion, its location and ground, for either kind of record.
namespace NavigationRecords
{
	bool IsNavigationRecord(const UObject* Object);
	UObject* ClaimerOf(UActorLite* Point);
	void SetClaimer(UActorLite* Point, UObject* Claimer);
	void SetRouteBlocked(UActorLite* Point, bool bBlocked);
	bool IsSearchExcluded(UActorLite* Point);
	FVector LocationOf(UActorLite* Point);
	FLOAT CollisionHeightOf(UActorLite* Point);
	// The yaw octant (0 to 7) of a direction.
	INT YawOctant(const FVector& Direction);
}
