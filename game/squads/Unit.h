#pragma once
#include "engine/actor/Actor.h"

class APawn;
class AUnit;
class AUnitController;
class UActorLite;

// A unit's member and sub-unit slots.
typedef APawn* FUnitMembers[6];
typedef AUnit* FSubUnits[3];

// A squad ("Unit" of "jexBase"): up to six soldiers and three sub-units, a
// leader, a controller, a destination, the enemy unit it engages, its
// in-world icons, and three derived places: the centroid of its living
// members, an assumed ("dummy") threat and a threat radius around its
// destination. The AI's controllers, the soldiers' minds, the infantry,
// the HUD and the scripted events read and drive it through the
// operations below; it has no behaviour of its own. Every default comes
// from its script class, which also fills its slots.
//
// Names by which other code knows these members and operations:
//   NumMembers           MemberCount
//   NumSubUnits          SubUnitCount
//   PrevDestination      PreviousDestination
//   DummyThreat          DummyThreatLocation
//   FormationPointCache  AreaList
//   Suppression          the controller's SuppressionLevel
//   KnownEnemyUnits      the controller's EnemyUnitsSeen
//   Waypoints            the controller's WaypointQueue
//   bit 1 of the controller's ControllerFlags   bViaWaypoint
//   the controller's three-word array           FormationNavPointCache
//   the unit's "active byte"                     StartingMemberCount
//   NotifyThreatRadiusChanged  the controller's ThreatRadiusGrown
//   PruneKnownEnemyUnits       the controller's ForgetStaleEnemyUnits
//   NotifyEnemyUnitChanged     the controller's EnemyUnitChanged
//   NotifyEnemySeen            the controller's NoteTargetUnit
//   AdvanceWaypoints           the controller's CheckWaypointArrival
class AUnit : public AActor
{
	DECLARE_CLASS(AUnit, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/squads/UnitMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AUnit()
	{}

	static constexpr INT MaxMembers = 6;
	static constexpr INT MaxSubUnits = 3;
	// How deep the walks go into sub-units: a map may list a unit as its
	// own sub-unit, or make a cycle of them.
	static constexpr INT MaxSubUnitDepth = 8;
	// A network proxy refreshes its centroid at most this often (seconds).
	static constexpr FLOAT CentroidRefreshInterval = 0.33f;
	// How far out the dummy threat stands from the destination.
	static constexpr FLOAT DummyThreatDistance = 10000.f;

	// The member and sub-unit slots in use, clamped to the arrays.
	static INT ClampSlots(INT Count, INT Slots) { return Count < 0 ? 0 : Count > Slots ? Slots
																					   : Count; }
	INT MemberSlots() const { return ClampSlots(MemberCount, MaxMembers); }
	INT SubUnitSlots() const { return ClampSlots(SubUnitCount, MaxSubUnits); }
	// Set, not being destroyed, and with health above 0.
	static bool IsLivingMember(APawn* Member);
	// Where the member's centre would be at its class's collision height.
	static FVector StandingLocation(APawn* Member);

	// The unit's operations, after the actor's.
	// Recomputes Centroid from the living members and the sub-units'
	// centroids; answers the living soldiers counted (0 keeps the old
	// centroid).
	virtual INT CalculateUnitCentroid();
	// Whether Other is on this unit's side: true without a leader, else
	// the leader's team test against Other's leader.
	virtual UBOOL IsFriendlyUnit(AUnit* Other);

	INT CountLivingMembers(bool bIncludeSubUnits);
	bool AnyLivingMembers();
	// Members with health above 0 (being destroyed or not); 0 without
	// members or StartingMemberCount.
	INT CountHealthyMembers();
	// 0 to 3: the members' average share of their class's health over
	// StartingMemberCount (80, 51 and 31 percent are the steps).
	INT GetHealthLevel();
	// The centroid as it stood: a network proxy refreshes it at most every
	// CentroidRefreshInterval, and the refresh shows from the next call.
	void GetCentroid(FVector& Out);
	bool IsLedByPlayer();
	bool IsSuppressed();
	bool IgnoresSuppression();
	// Raises ThreatRadius by its growth up to MaxThreatRadius (not below
	// 0) and tells the controller; false, changing nothing, at the top.
	bool GrowThreatRadius();
	// A new destination (none and the current one change nothing): the
	// old one kept, the dummy threat re-derived, the controller told.
	void SetDestination(UActorLite* Point);
	// The enemy unit and the time; a unit (not none) is shown to the
	// members' controllers as "SeePlayer" of each enemy member, then the
	// controller is told.
	void SetEnemyUnit(AUnit* Unit);
	// Recomputes ThreatRadius around the destination, shared with an
	// overlapping friendly unit; answers the member total of the last
	// computation (0, changing nothing, without a destination).
	INT UpdateThreatRadius();
	// The assumed threat: ThreatActor, ThreatLocation, the level's default
	// threat for the leader's side, else the direction most of Point's
	// neighbours have cover from, 10000 units out (the zero vector when
	// none, or without Point).
	void CalculateDummyThreat(UActorLite* Point);
	// Retires the target order icon (and the unit icon's order icon aimed
	// at the enemy unit); the in-world icons are the HUD's and not built
	// yet, so that nothing is done until they are.
	void TargetOrderIconNonNone();

	// Whether Other is one of the unit's sub-units or, at most
	// MaxSubUnitDepth deep, one of theirs; false for none.
	bool ContainsSubUnit(const AUnit* Other) const;

	// Of a level's units in standalone play: the level info's list.
	static AUnit* ListedUnit(ALevelInfo* Info, INT Index);

	DECLARE_NATIVE(execCalculateUnitCentroid)
	DECLARE_NATIVE(execGetNumLivingMembers)
	DECLARE_NATIVE(execTargetOrderIconNonNone)
	DECLARE_NATIVE(execCalculateDummyThreat)

	// The walks below a unit, at most MaxSubUnitDepth deep; a unit met
	// again below itself adds nothing.
	struct FUnitPath;
	INT CentroidBelow(const FUnitPath* Above);
	INT LivingBelow(bool bIncludeSubUnits, const FUnitPath* Above);
	// The scaled value of the threat radius rules (team 2's factor in
	// standalone play).
	FLOAT ScaledThreatValue(FLOAT Value) const;

private:
	// Whether Point's cover masks share sector Sector (0 to 7).
	static bool HasCoverSector(UActorLite* Point, INT Sector);
};

// A unit of network play: friendly only with a unit of network play of
// the same team.
class AMultiplayerUnit : public AUnit
{
	DECLARE_CLASS(AMultiplayerUnit, AUnit, UObject)
public:
#define NATIVE_MEMBER_FILE "game/squads/MultiplayerUnitMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AMultiplayerUnit()
	{}
	UBOOL IsFriendlyUnit(AUnit* Other) override;
};

// Units that stand on their own centroid: whenever the centroid is
// computed with a living soldier, the unit teleports onto it.
class AUnitCentroid : public AUnit
{
	DECLARE_CLASS(AUnitCentroid, AUnit, UObject)
public:
	static const FNativeMemberList MemberList;
	AUnitCentroid()
	{}
	INT CalculateUnitCentroid() override;
	// The move onto the centroid after a count above 0.
	static INT StandOnCentroid(AUnit* Unit, INT Count);
};

class AMultiplayerUnitCentroid : public AMultiplayerUnit
{
	DECLARE_CLASS(AMultiplayerUnitCentroid, AMultiplayerUnit, UObject)
public:
	static const FNativeMemberList MemberList;
	AMultiplayerUnitCentroid()
	{}
	INT CalculateUnitCentroid() override;
};
