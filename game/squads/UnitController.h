#pragma once
#include "engine/actor/Actor.h"

class APawn;
class AUnit;
class UActorLite;

// An entry of the controller's list of enemy units reported: the unit and
// the level time of its last report.
struct FEnemyUnitSeen
{
	AUnit* Unit;
	FLOAT Time;
};

// An entry of the AI's formation cache: a navigation point (an actor or a
// light record), its distance from the unit's destination, and whether the
// line from the destination to it is clear (bit 0 of Flags).
struct FFormationNavPoint
{
	UActorLite* NavPoint;
	FLOAT Distance;
	DWORD Flags;
};

// The controller of one squad unit ("UnitController" of "jexBase"): the
// unit's decisions as operations that do nothing or answer false here,
// which the AI's unit controllers fill in, and the unit's queue of
// waypoints, which it walks once every member has arrived. Script makes it
// and binds it to its unit; its defaults come from its script class.
// game/squads/Unit.h lists the names other code knows its members by.
class AUnitController : public AActor
{
	DECLARE_CLASS(AUnitController, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/squads/UnitControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AUnitController()
	{}

	// A member within this of its claimed point has arrived.
	static constexpr FLOAT ClaimedPointArrival = 600.f;

	// The unit's decisions, after the actor's operations.
	// The unit's threat radius grew.
	virtual void ThreatRadiusGrown() {}
	// Drops stale or dead entries of EnemyUnitsSeen.
	virtual void ForgetStaleEnemyUnits() {}
	virtual UBOOL IsSuppressed() { return 0; }
	virtual UBOOL IgnoresSuppression() { return 0; }
	// The unit's enemy unit changed to a unit.
	virtual void EnemyUnitChanged() {}
	// Moves the unit toward Point (a subclass ends with the unit's
	// SetDestination).
	virtual void ExecuteMove(UActorLite* Point) { (void)Point; }
	// A member saw Pawn.
	virtual void NoteTargetUnit(APawn* Pawn) { (void)Pawn; }
	// The unit's destination changed.
	virtual void NotifyFormationCenterChange() {}

	// Whether every member has arrived: within ClaimedPointArrival of its
	// claimed point, else within the unit's threat radius of its
	// destination. An empty slot has arrived (nobody to wait for); a
	// member without a claimed point in a unit without a destination has
	// not. A unit without members has arrived.
	bool AllMembersArrived();
	// Once every member has arrived: drops the first waypoint when it is
	// the unit's destination (clearing bViaWaypoint), then moves to the
	// first one left.
	void CheckWaypointArrival();
	// ExecuteMove toward the first waypoint, when there is one.
	void MoveToNextWaypoint();

	DECLARE_NATIVE(execExecuteMove)
	DECLARE_NATIVE(execNotifyFormationCenterChange)
};
