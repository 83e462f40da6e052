/*
 * Connects the two unit controller classes to script by registering them with their members and
 * wrapping their methods as natives. Each wrapper takes its operands off the script frame, steps
 * past the end of the parameters and only then calls the method on Context. The frame is therefore
 * fully read before any controller code runs. FormationDirection alone writes to Result; the rest
 * answer NR_NoValue.
 */
#include "core/script/NativeOperands.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/squads/Unit.h"

// The member lists named below are the same .inc files that the class bodies expand in
// UnitControllerAI.h, so a member is listed in one place for both uses.
IMPLEMENT_CLASS(AUnitControllerAI, "jexAI", "UnitControllerAI", 0)
IMPLEMENT_CLASS(AUnitControllerAIInfantry, "jexAI", "UnitControllerAIInfantry", 0)

#define NATIVE_MEMBER_CLASS AUnitControllerAI
#define NATIVE_MEMBER_NAME "UnitControllerAI"
#define NATIVE_MEMBER_FILE "game/ai/units/UnitControllerAIMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AUnitControllerAIInfantry
#define NATIVE_MEMBER_NAME "UnitControllerAIInfantry"
#define NATIVE_MEMBER_FILE "game/ai/units/UnitControllerAIInfantryMembers.inc"
#include "core/object/NativeMemberRows.inc"

// The natives intern the AI's event names first and read their operands in
// their declared order; on a controller without a unit they do nothing.

// StopAssault ().
DWORD AUnitControllerAI::execStopAssault(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	// The end of the parameters has to be consumed even when there are no operands.
	Stack.SkipEndOfParms();
	((AUnitControllerAI*)Context)->AUnitControllerAI::StopAssault();
	return NR_NoValue;
}

// StopAssault () of the infantry.
DWORD AUnitControllerAIInfantry::execStopAssault(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	// StopAssault is not virtual, so the cast decides which one runs. The infantry needs this
	// native of its own to reach its version with the fallback.
	Stack.SkipEndOfParms();
	((AUnitControllerAIInfantry*)Context)->StopAssault();
	return NR_NoValue;
}

// TickSuppression (float DeltaTime).
DWORD AUnitControllerAI::execTickSuppression(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AUnitControllerAI*)Context)->TickSuppression(DeltaTime);
	return NR_NoValue;
}

// TickNative2 (float DeltaTime).
DWORD AUnitControllerAI::execTickNative2(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AUnitControllerAI*)Context)->TickNative2(DeltaTime);
	return NR_NoValue;
}

// Timer ().
DWORD AUnitControllerAI::execTimer(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	Stack.SkipEndOfParms();
	((AUnitControllerAI*)Context)->Timer();
	return NR_NoValue;
}

// FormationDirection (NavigationPoint Dest) -> int.
DWORD AUnitControllerAI::execFormationDirection(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	UObject* Dest = Stack.ReadObjectParm();
	Stack.SkipEndOfParms();
	// Anything that is not a UActorLite is treated as null, for which FormationDirection answers
	// 0.
	UActorLite* Point = Dest && Dest->IsA(UActorLite::GetClassObject()) ? (UActorLite*)Dest : nullptr;
	return PutInt(Result, ((AUnitControllerAI*)Context)->FormationDirection(Point));
}

// ExpandFormationNavPointCache ().
DWORD AUnitControllerAI::execExpandFormationNavPointCache(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	// The call adds nothing to an empty cache, so a build has to come before it.
	Stack.SkipEndOfParms();
	((AUnitControllerAI*)Context)->ExpandFormationNavPointCache();
	return NR_NoValue;
}

// BuildFormationNavPointCache (int MinPoints).
DWORD AUnitControllerAI::execBuildFormationNavPointCache(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	// A value of 1 or less skips the widening, because the destination alone already meets it;
	// only the flood within the threat radius and the tank corner points are then cached.
	const INT MinPoints = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((AUnitControllerAI*)Context)->BuildFormationNavPointCache(MinPoints);
	return NR_NoValue;
}
