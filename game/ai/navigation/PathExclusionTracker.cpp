#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/ai/AIPackage.h"

IMPLEMENT_CLASS(APathExclusionTracker, "jexAI", "PathExclusionTracker", 0)

NATIVE_EMPTY_MEMBER_LIST(APathExclusionTracker, "PathExclusionTracker")

// ClearList ().
DWORD APathExclusionTracker::execClearList(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {}, AIR_None);
}

// GetList (out array<Object> List).
DWORD APathExclusionTracker::execGetList(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Ref}, AIR_None);
}

// AddToList (Object O).
DWORD APathExclusionTracker::execAddToList(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Object}, AIR_None);
}
