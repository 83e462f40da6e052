#pragma once
#include "core/math/Vector.h"

class AMind;
class APawn;
class UActorLite;

// An on/off value of the mind that remembers its last edges and their
// times ("TimedFlag" of "jexAI"). "Now" is the level info's TimeSeconds of
// the mind given.
struct FTimedFlag
{
	BYTE bOn;
	BYTE bJustSet;
	BYTE bJustCleared;
	FLOAT SetTime;
	FLOAT ClearTime;

	// A rise sets bJustSet and SetTime, a fall bJustCleared and ClearTime;
	// setting the value it has writes nothing else.
	void Set(AMind* Mind, UBOOL bNewOn);
	// The value, with both edges and both times cleared.
	void Reset(UBOOL bNewOn);
	// Seconds since the rise while on; never negative (a rise stamped after
	// a clock reset gives 0).
	FLOAT Elapsed(AMind* Mind) const;
	bool IsOn() const { return bOn != 0; }
	// Whether the edge happened since the last call; clears it.
	bool ConsumeJustSet();
	bool ConsumeJustCleared();
};

// A record of the mind's target queue ("TargetInfo" of "jexAI"): the pawn,
// whether it was contacted, its last priority with the terms it was made
// of, and what the mind knows of where it is and how well the two see each
// other.
struct FTargetInfo
{
	enum
	{
		TERM_Distance,
		TERM_Close,
		TERM_Threat,
		TERM_EnemyUnit,
		TERM_CurrentEnemy,
		TERM_Player,
		TERM_TargetExposure,
		TERM_OwnExposure,
		TERM_WeaponTest,
		TERM_FirstContact,
		TERM_Count
	};

	APawn* Target;
	// Nonzero until contacted; a record with any nonzero value is never
	// the current target, one with 1 never a top target.
	INT bUncontacted;
	FLOAT Priority;
	FLOAT ThreatLevel;
	FLOAT ActivityLevel;
	// Until this level time the target counts for nothing while it stays
	// at HoldCoverPoint; 0 no hold.
	FLOAT HoldUntilTime;
	FLOAT ExposureCheckTime;
	FLOAT PriorityTime;
	FLOAT LastContactTime;
	FLOAT FirstContactTime;
	FLOAT Distance;
	// How much of the target the mind's pawn sees, and of the pawn the
	// target sees (0 to 1).
	FLOAT TargetExposureToMe;
	FLOAT ExposureToTarget;
	FLOAT ViewFactor;
	FLOAT PriorityTerms[TERM_Count];
	FLOAT PriorityWeightSum;
	// Zero when never located.
	FVector LastKnownLocation;
	UActorLite* HoldCoverPoint;
};
