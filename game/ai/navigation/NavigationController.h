#pragma once
#include "core/containers/Array.h"
#include "engine/actor/Actor.h"

class AController;
class AMind;
class APawn;
class UActorLite;
class UReachSpec;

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
	// The pawn handed to another mover (a script's walk along its path):
	// a running manoeuvre ends without an event, its reserved points free
	// again, so that the two do not steer the pawn against each other.
	void YieldManeuver();
	// "SetMyRecentlyTouchedNavPoint" on the pawn with Point.
	void TellPawnTouched(UActorLite* Point);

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

	// Route planning and path following (NavigationPaths.cpp). PlanRoute
	// hands the soldier's controller a route to the goal (or a straight
	// way), starts a mount a special edge asks for and sets up the leg;
	// false when neither a route nor a straight way exists.
	UBOOL PlanRoute();
	// The cover-aware route toward GoalPoint, fixing DesiredPosture for
	// the next leg from its edge's cover toward the first threat.
	UActorLite* FindCoveredRoute(FVector GoalPoint, TArray<UActorLite*>* Area, FLOAT AreaRadiusSq);
	// One paced step of a manoeuvre: plans when needed, handles being
	// stuck or late, jumps, side-steps and arrival.
	void StepPath();

	// NumThreats as a bound of the threat and candidate slots (0 to 16).
	INT ThreatCount() const;

	DECLARE_NATIVE(execManeuverToActorWithCover)
	DECLARE_NATIVE(execManeuverToActor)

private:
	// The steps the two starts share, up to the variant's own.
	UBOOL BeginManeuver(AActor* NewGoal, UBOOL bCover);
	// Clears the route-search block of every reserved point a script does
	// not hold blocked, and empties the list.
	void ReleaseReservedPoints();
	// Frees a point this controller blocked for its own searches, unless a
	// script holds it blocked (its record in the level's BlockedNavPoints).
	void FreeOwnBlock(UActorLite* Point);
	// The manoeuvre's part of the tick: speed smoothing, stuck time and
	// the pacing of path steps.
	void TickManeuver(FLOAT DeltaSeconds);
	// Blocks (or frees, as FreeOwnBlock does) the points of BlockedPoints
	// and OneShotBlockedPoints for route search.
	void MarkBlockedLists(bool bBlocked);
	UBOOL PlanStraight();
	UBOOL PlanLeg(UActorLite* Next);
	// The mount animation toward Next: kind 1, or 0 or 2 by a probe.
	void StartMount(UActorLite* Next, bool bKindOne);
	// The pawn walks a plain terrain leg close to the line from its last
	// touched point to its move target.
	bool TerrainLegHolds();
	// The move target's location, else the goal's, else GoalLocation; and
	// the goal's, else GoalLocation.
	FVector CurrentDestinationPoint() const;
	FVector FinalPoint() const;
	// The arrival test toward Point (Toward the goal actor, if any); with
	// bSnapToWaypoints made without the actor and followed by a teleport.
	bool ReachedPoint(const FVector& Point, AActor* Toward, bool bTeleportOnArrival);
	bool ReachedFinal();
	// The route's entry after the move target becomes the move target; a
	// new plan when there is none.
	void AdvanceMoveTarget();
	void HandleStuck();
	// The probe ahead and the periodic probe; true when the step is over.
	bool AvoidObstacles(const FVector& Destination);
	bool SideStepAround(APawn* Other, const FVector& Toward);
	// Whether Other is a tank this soldier's cover point stands on (the
	// offline build's rule; no pawn is a tank yet).
	bool IsParkedTankBase(APawn* Other);
	// The controller's current reach spec and its two ends cleared.
	void ClearLeg();
	// False while the side-step goes on.
	bool FollowSideStep();
	void FollowRoute();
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
	// The reach spec from From whose far end is To (a two-way spec counts
	// from either end).
	UReachSpec* ReachSpecBetween(UActorLite* From, UActorLite* To);
}

// Whether a soldier is on his way: his navigation controller manoeuvres,
// or a triggered script walks him along a path (bScriptedPath), which it
// does without the controller. No soldier (a null pointer) and a dead one
// are never on their way, whatever flags they were left with, so callers
// need not check either first. The unit wait counts these, and the state
// line names them.
bool IsSoldierOnHisWay(const APawn* Soldier);
