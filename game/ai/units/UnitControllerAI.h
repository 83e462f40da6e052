#pragma once
#include "core/containers/Array.h"
#include "engine/pawn/Controllers.h"
#include "game/squads/UnitController.h"

class AMind;

typedef FLOAT FUnitRecoveryRates[4];

// One entry of the formation flood's frontier: a point met beyond the
// radius of its pass, and whether a later pass has taken it in.
struct FFormationFrontierEntry
{
	UActorLite* Point;
	bool bProcessed;
};

// The computer's squad-unit controller ("UnitControllerAI" of "jexAI").
// It faces the formation at each destination (toward the leader's main
// target, else toward the destination's widest cover), keeps the cache of
// navigation points around the destination that the members' searches
// take their candidates from, keeps the unit's suppression and lets it
// rally, remembers the enemy units its soldiers report, runs the assault
// on the enemy unit and keeps the unit icon over the unit. Script drives
// it every tick (TickNative2) and on its timer (Timer).
//
// The formation and the cache: game/ai/units/FormationMoves.cpp and
// FormationCache.cpp; suppression, the timer and the tick:
// UnitSuppression.cpp and UnitControllerTick.cpp.
class AUnitControllerAI : public AUnitController
{
	DECLARE_CLASS(AUnitControllerAI, AUnitController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/units/UnitControllerAIMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AUnitControllerAI()
	{}

	// The line check from the destination to a cached point.
	static constexpr DWORD CacheTraceFlags = 0x200286;
	// A neighbour's navigation flag that keeps it out of the flood (both
	// kinds of record: bNoFormationFlood), and the route-block bit that
	// keeps a tank corner point out of the cache.
	static constexpr DWORD NoFloodFlag = 0x4;
	static constexpr DWORD RouteBlockFlag = 0x40;
	// How far the infantry's fallback looks for the point nearest the
	// leader, and the band of fallback distances it keeps.
	static constexpr FLOAT FallbackSearchRadius = 3000.f;
	static constexpr FLOAT FallbackNear = 500.f;
	static constexpr FLOAT FallbackFar = 2000.f;

	UBOOL IsInfantryOrMind() override { return 1; }

	// The unit's decisions, in slot order.
	void ThreatRadiusGrown() override;
	void ForgetStaleEnemyUnits() override;
	UBOOL IsSuppressed() override;
	UBOOL IgnoresSuppression() override;
	void EnemyUnitChanged() override;
	void ExecuteMove(UActorLite* Point) override;
	void NoteTargetUnit(APawn* Pawn) override;
	void NotifyFormationCenterChange() override;
	virtual void UpdateSuppressionIndicator();
	virtual void FollowParentDestination();

	// The heading for a destination: toward the leader's mind's first top
	// target, else the nearest octant to the heading where Dest gives the
	// widest cover (standing or crouched), else the heading; 0 without a
	// unit or Dest.
	INT FormationDirection(UActorLite* Dest);

	// The cache around the unit's destination (nothing without a unit or a
	// destination).
	void BuildFormationNavPointCache(INT MinPoints);
	void ExpandFormationNavPointCache();
	void ExpandFormationNavPointsFrom(UActorLite* From, TArray<FFormationFrontierEntry>& Frontier, FLOAT Radius);
	void ExpandFormationNavPointFrontier(TArray<FFormationFrontierEntry>& Frontier, FLOAT Radius);

	// Suppression, assault, the timer and the tick (nothing without a
	// unit).
	void TickSuppression(FLOAT DeltaTime);
	// The AI class's stop: the assault ends for the unit and its minds.
	void StopAssault();
	void Timer();
	void TickNative2(FLOAT DeltaTime);

	// The mind controlling Member, or none.
	static AMind* MindOf(APawn* Member);
	// Whether Unit is set and has a living member of its own.
	static bool HasLivingMember(AUnit* Unit);
	FLOAT LevelTime() const;

	DECLARE_NATIVE(execStopAssault)
	DECLARE_NATIVE(execTickSuppression)
	DECLARE_NATIVE(execTickNative2)
	DECLARE_NATIVE(execTimer)
	DECLARE_NATIVE(execFormationDirection)
	DECLARE_NATIVE(execExpandFormationNavPointCache)
	DECLARE_NATIVE(execBuildFormationNavPointCache)

protected:
	// The cache's neighbour walk and entry.
	void AddCacheEntry(UActorLite* Point, FLOAT Distance);
	FLOAT DistanceFromDestination(UActorLite* Point) const;
	bool InCache(UActorLite* Point) const;
	// Turns the formation to Dest and makes it the unit's destination.
	void FaceAndSetDestination(UActorLite* Dest);
};

// The infantry unit's controller ("UnitControllerAIInfantry" of "jexAI"):
// it moves far destinations through an intermediate point of the leader's
// route, may ignore suppression for a while, and falls back after an
// assault.
class AUnitControllerAIInfantry : public AUnitControllerAI
{
	DECLARE_CLASS(AUnitControllerAIInfantry, AUnitControllerAI, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/units/UnitControllerAIInfantryMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AUnitControllerAIInfantry()
	{}

	// The route point the walk stops looking past unless it is still the
	// unit's destination, and the first entry worth an intermediate move.
	static constexpr INT RouteLookAhead = 6;
	static constexpr INT IntermediateFrom = 5;

	UBOOL IgnoresSuppression() override;
	// Straight to a near destination; to a far one through an
	// intermediate point of the leader's route, the destination queued.
	void ExecuteMove(UActorLite* Point) override;
	// The walk along the leader's route from its first entry: Via (the
	// route's first move target) becomes each entry in turn while entries
	// remain and it is below RouteLookAhead or Via is still
	// CurrentDestination, stopping at Dest. Answers the entries passed.
	static INT WalkRoute(const FControllerRoute& Route, UActorLite*& Via, UActorLite* Dest, UActorLite* CurrentDestination);
	// The stop, then the fallback from an assault that was still on.
	void StopAssault();

	DECLARE_NATIVE(execStopAssault)
};
