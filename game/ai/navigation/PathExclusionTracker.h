#pragma once
#include "core/containers/Array.h"
#include "engine/actor/Actor.h"

// The list of destinations that a mind's destination decisions leave out
// ("PathExclusionTracker" of "jexAI"): script adds objects, reads the list
// back and clears it; each entry carries the level time it was added at.
class APathExclusionTracker : public AActor
{
	DECLARE_CLASS(APathExclusionTracker, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/navigation/PathExclusionTrackerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	APathExclusionTracker()
	{}
	// The times go first, then the list.
	~APathExclusionTracker() override = default;

	// Appends Excluded with the level's TimeSeconds; none, or an object
	// listed already, changes nothing.
	void AddToExcludedList(UObject* Excluded);
	// Empties both lists and gives their storage back; an empty list
	// touches nothing.
	void ClearList();
	// List becomes a copy of ExcludedList in one allocation; the tracker's
	// own list is left as it is.
	void GetList(TArray<UObject*>& List) const;

	DECLARE_NATIVE(execClearList)
	DECLARE_NATIVE(execGetList)
	DECLARE_NATIVE(execAddToList)
};
