#pragma once
#include "engine/actor/Actor.h"

// The list of destinations that a mind's destination search leaves out
// ("PathExclusionTracker" of "jexAI"). Its lists come with the navigation
// code; until then its natives read their operands and do nothing.
class APathExclusionTracker : public AActor
{
	DECLARE_CLASS(APathExclusionTracker, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	APathExclusionTracker()
	{}

	DECLARE_NATIVE(execClearList)
	DECLARE_NATIVE(execGetList)
	DECLARE_NATIVE(execAddToList)
};
