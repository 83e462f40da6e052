#pragma once
#include "core/containers/Array.h"
#include "core/math/Vector.h"

class AMind;
class APathExclusionTracker;
class UActorLite;
class UObject;

// What the destination decisions of the mind share (CoverDecisions.cpp,
// FlankDecisions.cpp): the searches over the unit's cache and the event
// that hands their result to script.
namespace DestinationDecisions
{
	// One decision's outcome: the point found (none when none), whether
	// the search that found it reported cover, and the dummy threat the
	// searches handed out (zero when they wrote none).
	struct FDecisionResult
	{
		UActorLite* Destination = nullptr;
		UBOOL bFoundCover = 0;
		FVector DummyThreat = FVector(0.f, 0.f, 0.f);
	};

	// The tracker's lists emptied (nothing without a tracker).
	void ClearTracker(AMind* Mind);
	// The soldier's own cover point added to the tracker.
	void ExcludeOwnCover(AMind* Mind);
	// A copy of the tracker's list (empty without a tracker).
	TArray<UObject*> TrackerList(AMind* Mind);

	// A search of the unit's cache against the mind's top targets, with
	// cover asked for unless bIgnoreCover.
	bool SearchCache(AMind* Mind, UBOOL bIgnoreCover, UBOOL bRequireLineOfFire, UBOOL bAllowFallBack, const TArray<UObject*>& Excluded,
		FDecisionResult& Result);

	// Records the kind, its flags and its argument, and raises
	// "DecideDestCore" with the result; answers the script's answer.
	UBOOL RaiseDecideDestCore(AMind* Mind, BYTE Kind, INT Flags, UBOOL bFirstSwitch, const FDecisionResult& Result, UBOOL bSecondSwitch,
		INT Arg = 0);
}
