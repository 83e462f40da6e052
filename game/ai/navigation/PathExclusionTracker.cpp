/*
 * Keeps a duplicate-free list of objects beside a second list of the level times they were added
 * at, and lets script add to it, copy it out and clear it. The two arrays are paired by index, so
 * adding appends to both and clearing empties both. Each exec function reads its parameters from
 * the script stack in declared order, skips the end of the parameters and then calls the member.
 */
#include "game/ai/navigation/PathExclusionTracker.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"

IMPLEMENT_CLASS(APathExclusionTracker, "jexAI", "PathExclusionTracker", 0)

#define NATIVE_MEMBER_CLASS APathExclusionTracker
#define NATIVE_MEMBER_NAME "PathExclusionTracker"
#define NATIVE_MEMBER_FILE "game/ai/navigation/PathExclusionTrackerMembers.inc"
#include "core/object/NativeMemberRows.inc"

void APathExclusionTracker::AddToExcludedList(UObject* Excluded)
{
	if (!Excluded || ExcludedList.ContainsItem(Excluded))
		return;
	ExcludedList.AddItem(Excluded);
	// Appended together with the object, so that index i means the same entry in both arrays;
	// without a level the time is 0.
	ExcludedTimes.AddItem(Level ? Level->TimeSeconds : 0.f);
}

void APathExclusionTracker::ClearList()
{
	if (ExcludedList.Num == 0)
		return;
	ExcludedList.Empty();
	ExcludedTimes.Empty();
}

void APathExclusionTracker::GetList(TArray<UObject*>& List) const
{
	// When the caller's array is the tracker's own list it already holds the answer, so it is not
	// assigned to itself.
	if (&List == &ExcludedList)
		return;
	List = ExcludedList;
}

// ClearList ().
DWORD APathExclusionTracker::execClearList(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((APathExclusionTracker*)Context)->ClearList();
	return NR_NoValue;
}

// GetList (out array<Object> List): only an array of objects takes the
// copy.
DWORD APathExclusionTracker::execGetList(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	BYTE* ListOut = ReadOutVariable(Stack, (INT)sizeof(TArray<UObject*>));
	UArrayProperty* ListProperty = Cast<UArrayProperty>(ListOut ? ScriptProperty : nullptr);
	const bool Writable = ListProperty && Cast<UObjectProperty>(ListProperty->ElementProperty);
	Stack.SkipEndOfParms();
	// ListOut is only an address, so the cast to an array of objects relies on the property check
	// above.
	if (Writable)
		((APathExclusionTracker*)Context)->GetList(*(TArray<UObject*>*)ListOut);
	return NR_NoValue;
}

// AddToList (Object O).
DWORD APathExclusionTracker::execAddToList(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UObject* Excluded = Stack.ReadObjectParm();
	Stack.SkipEndOfParms();
	((APathExclusionTracker*)Context)->AddToExcludedList(Excluded);
	return NR_NoValue;
}
