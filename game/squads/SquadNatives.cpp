/*
 * Makes the squad methods callable from script. Each native takes its operands off the script
 * stream, closes the parameter list, calls the method on the context object and writes a result
 * where there is one. Two tables pair key strings with these functions, and the lookups at the end
 * search one table each.
 */
#include "core/script/NativeOperands.h"
#include "game/glue/JexBaseNatives.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "net/service/JexBaseNames.h"

// The squads' script natives: each registers the package's names first and
// reads its operands in their declared order.
namespace
{
	// A navigation point operand (an actor or a light record), or none for
	// anything else.
	UActorLite* ReadNavPointParm(FFrame& Stack)
	{
		// This also closes the parameter list, so it has to be the last operand read, and its
		// callers must not skip the end again. The methods behind it are called even when the
		// answer is none, so they have to accept a null point.
		UObject* Point = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		return Point && Point->IsA(UActorLite::GetClassObject()) ? (UActorLite*)Point : nullptr;
	}
}

// Script gets only the count as the result; the position itself is left in the unit's Centroid.
DWORD AUnit::execCalculateUnitCentroid(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	return PutInt(Result, ((AUnit*)Context)->CalculateUnitCentroid());
}

DWORD AUnit::execGetNumLivingMembers(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	const bool bIncludeSubUnits = Stack.ReadBoolParm() != 0;
	Stack.SkipEndOfParms();
	return PutInt(Result, ((AUnit*)Context)->CountLivingMembers(bIncludeSubUnits));
}

DWORD AUnit::execTargetOrderIconNonNone(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	((AUnit*)Context)->TargetOrderIconNonNone();
	return 0;
}

DWORD AUnit::execCalculateDummyThreat(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	((AUnit*)Context)->CalculateDummyThreat(ReadNavPointParm(Stack));
	return 0;
}

DWORD AUnitController::execExecuteMove(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	((AUnitController*)Context)->ExecuteMove(ReadNavPointParm(Stack));
	return 0;
}

DWORD AUnitController::execNotifyFormationCenterChange(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	((AUnitController*)Context)->NotifyFormationCenterChange();
	return 0;
}

namespace
{
	// The lookup is handed no row count, so the null row marks the end and new rows go above it. A
	// key is "int", the class name and the function name run together, as in "intAUnit" followed
	// by "execCalculateUnitCentroid".
	FNativeRow UnitNatives[] = {
		{"intAUnitexecCalculateUnitCentroid", &AUnit::execCalculateUnitCentroid, nullptr},
		{"intAUnitexecGetNumLivingMembers", &AUnit::execGetNumLivingMembers, nullptr},
		{"intAUnitexecTargetOrderIconNonNone", &AUnit::execTargetOrderIconNonNone, nullptr},
		{"intAUnitexecCalculateDummyThreat", &AUnit::execCalculateDummyThreat, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow UnitControllerNatives[] = {
		{"intAUnitControllerexecExecuteMove", &AUnitController::execExecuteMove, nullptr},
		{"intAUnitControllerexecNotifyFormationCenterChange", &AUnitController::execNotifyFormationCenterChange, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

// Searches only AUnit's rows; the controller's natives have their own table and lookup.
FNativeRow* FindNativeForAUnit(const TCHAR* Key)
{
	return FindNativeRow(UnitNatives, Key);
}

FNativeRow* FindNativeForAUnitController(const TCHAR* Key)
{
	return FindNativeRow(UnitControllerNatives, Key);
}
