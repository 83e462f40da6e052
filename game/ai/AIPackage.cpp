/*
 * Binds the AI package's script functions to their native routines by name. Each class has a table
 * of rows, and the class list in AINativeLookups.inc is expanded several times to build the
 * lookups, the array of tables and the counts checked while compiling. At start-up
 * RegisterAIPackageNatives flattens the tables into one sorted array, registers the routines in
 * that order and keeps the answers. Lookups by name read the tables directly and do not depend on
 * that array. RunAINativeStub stands apart: it consumes a call's operands and answers zero.
 */
#include "game/ai/AIPackage.h"
#include "core/math/Rotator.h"
#include "core/script/NativeOperands.h"
#include "game/ai/AIEvents.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/ai/units/UnitControllerAI.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cstring>

namespace
{
	// The tables, each in its class's order and ended by a null row.
	FNativeRow AFiringControllerBaseNatives[] = {
		{"intAFiringControllerBaseexecFriendlyInTheWayFromLocation", &AFiringControllerBase::execFriendlyInTheWayFromLocation, nullptr},
		{"intAFiringControllerBaseexecDoDeadLock", &AFiringControllerBase::execDoDeadLock, nullptr},
		{"intAFiringControllerBaseexecAdjustAimNew", &AFiringControllerBase::execAdjustAimNew, nullptr},
		{"intAFiringControllerBaseexecNativeTick", &AFiringControllerBase::execNativeTick, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow AFiringControllerInfantryNatives[] = {
		{"intAFiringControllerInfantryexecGetCurrentPosture", &AFiringControllerInfantry::execGetCurrentPosture, nullptr},
		{"intAFiringControllerInfantryexecCanFireWeapon", &AFiringControllerInfantry::execCanFireWeapon, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow AFiringControllerMGNatives[] = {
		{"intAFiringControllerMGexecStopWaiting", &AFiringControllerMG::execStopWaiting, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow AGrenadeFiringControllerNatives[] = {
		{"intAGrenadeFiringControllerexecCalculateLobVector", &AGrenadeFiringController::execCalculateLobVector, nullptr},
		{nullptr, nullptr, nullptr},
	};
	// The place of a row does not affect the registrations, which are sorted, but a new row must
	// come before the null row and raise AIPackageNativeCount.
	FNativeRow AMindNatives[] = {
		{"intAMindexecStopAssault", &AMind::execStopAssault, nullptr},
		{"intAMindexecNativeTick", &AMind::execNativeTick, nullptr},
		{"intAMindexecNativeGlobalTimer", &AMind::execNativeGlobalTimer, nullptr},
		{"intAMindexecGetTargetExposure", &AMind::execGetTargetExposure, nullptr},
		{"intAMindexecDecideDestBetterCover", &AMind::execDecideDestBetterCover, nullptr},
		{"intAMindexecDecideDestAnywhere", &AMind::execDecideDestAnywhere, nullptr},
		{"intAMindexecInitTargetInfo", &AMind::execInitTargetInfo, nullptr},
		{"intAMindexecUpdateFatigue", &AMind::execUpdateFatigue, nullptr},
		{"intAMindexecBuildGrenadeExcludeList", &AMind::execBuildGrenadeExcludeList, nullptr},
		{"intAMindexecFindFarthestDestinationFromVector", &AMind::execFindFarthestDestinationFromVector, nullptr},
		{"intAMindexecCanSeeOrSuppressFromPoint", &AMind::execCanSeeOrSuppressFromPoint, nullptr},
		{"intAMindexecCanSeeOrSuppress", &AMind::execCanSeeOrSuppress, nullptr},
		{"intAMindexecSetContactedTarget", &AMind::execSetContactedTarget, nullptr},
		{"intAMindexecCoverNoLongerValid", &AMind::execCoverNoLongerValid, nullptr},
		{"intAMindexecFindTargetInQueue", &AMind::execFindTargetInQueue, nullptr},
		{"intAMindexecPrioritizeTargets", &AMind::execPrioritizeTargets, nullptr},
		{"intAMindexecFindBestDestination", &AMind::execFindBestDestination, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow ANavigationControllerNatives[] = {
		{"intANavigationControllerexecManeuverToActorWithCover", &ANavigationController::execManeuverToActorWithCover, nullptr},
		{"intANavigationControllerexecManeuverToActor", &ANavigationController::execManeuverToActor, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow APathExclusionTrackerNatives[] = {
		{"intAPathExclusionTrackerexecClearList", &APathExclusionTracker::execClearList, nullptr},
		{"intAPathExclusionTrackerexecGetList", &APathExclusionTracker::execGetList, nullptr},
		{"intAPathExclusionTrackerexecAddToList", &APathExclusionTracker::execAddToList, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow AStaticMindNatives[] = {
		{"intAStaticMindexecNativeTickSM", &AStaticMind::execNativeTickSM, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow AUnitControllerAINatives[] = {
		{"intAUnitControllerAIexecStopAssault", &AUnitControllerAI::execStopAssault, nullptr},
		{"intAUnitControllerAIexecTickSuppression", &AUnitControllerAI::execTickSuppression, nullptr},
		{"intAUnitControllerAIexecTickNative2", &AUnitControllerAI::execTickNative2, nullptr},
		{"intAUnitControllerAIexecTimer", &AUnitControllerAI::execTimer, nullptr},
		{"intAUnitControllerAIexecFormationDirection", &AUnitControllerAI::execFormationDirection, nullptr},
		{"intAUnitControllerAIexecExpandFormationNavPointCache", &AUnitControllerAI::execExpandFormationNavPointCache, nullptr},
		{"intAUnitControllerAIexecBuildFormationNavPointCache", &AUnitControllerAI::execBuildFormationNavPointCache, nullptr},
		{nullptr, nullptr, nullptr},
	};
	// StopAssault is also a function of AMind and AUnitControllerAI; the class name inside the key
	// keeps the three apart.
	FNativeRow AUnitControllerAIInfantryNatives[] = {
		{"intAUnitControllerAIInfantryexecStopAssault", &AUnitControllerAIInfantry::execStopAssault, nullptr},
		{nullptr, nullptr, nullptr},
	};

	// Each class's name as its keys spell it, with its table, in the order
	// of the lookups.
	struct FAINativeTable
	{
		// Spelled with its leading A, as in "AMind", because its length is used to cut the
		// function's name out of a key.
		const TCHAR* Class;
		FNativeRow* Rows;
	};
	// The list's class name is pasted into the table's name, so a class added there needs a table
	// called exactly class + "Natives", or this does not compile.
	const FAINativeTable AINativeTables[AIPackageLookupCount] = {
#define AI_LOOKUP(Class) {#Class, Class##Natives},
#include "game/ai/AINativeLookups.inc"
#undef AI_LOOKUP
	};

	// Each line of the list adds 1, so the sum is the number of classes listed.
	constexpr INT AILookupsListed = 0
#define AI_LOOKUP(Class) +1
#include "game/ai/AINativeLookups.inc"
#undef AI_LOOKUP
		;
	// A list that is too short would still compile as an array, but its last elements would have
	// null Rows, which the registration loop would follow.
	static_assert(AILookupsListed == AIPackageLookupCount, "the lookup list and its count must agree");

	// Every row of the tables has its place among the registrations.
	constexpr INT AITableRowCount = 0
#define AI_LOOKUP(Class) +(INT)(sizeof(Class##Natives) / sizeof(FNativeRow)) - 1
#include "game/ai/AINativeLookups.inc"
#undef AI_LOOKUP
		;
	// Each table counts its rows less the closing null row: 4 + 2 + 1 + 1 + 17 + 2 + 3 + 1 + 7 + 1
	// = 39. With more rows than the count, the registration would write past the end of
	// Registrations.
	static_assert(AITableRowCount == AIPackageNativeCount, "the tables and their count must agree");

	// Holds zeros until RegisterAIPackageNatives fills it; a later run writes over the same
	// entries.
	ENGINE_IMAGE_DATA FAINativeRegistration Registrations[AIPackageNativeCount];
}

// Makes one lookup function for each listed class, searching that class's table alone.
#define AI_LOOKUP(Class) \
	FNativeRow* FindNativeFor##Class(const TCHAR* Key) { return FindNativeRow(Class##Natives, Key); }
#include "game/ai/AINativeLookups.inc"
#undef AI_LOOKUP

// Expanded from the same list as AINativeTables, so a slot here and the table at the same index
// belong to one class.
const FNativeLookup AIPackageNativeLookups[AIPackageLookupCount] = {
#define AI_LOOKUP(Class) &FindNativeFor##Class,
#include "game/ai/AINativeLookups.inc"
#undef AI_LOOKUP
};

void RegisterAIPackageNatives()
{
	// The function's name follows "int" + class + "exec" in each key.
	INT Count = 0;
	// For "intAMindexecNativeTick" the name starts 3 + 5 + 4 = 12 characters in, leaving
	// "NativeTick". It points into the key's own text, so nothing is copied or freed. A key that
	// does not follow the pattern would give a wrong name without any error.
	for (const FAINativeTable& Table : AINativeTables)
		for (const FNativeRow* Row = Table.Rows; Row->Name; Row++)
			Registrations[Count++] = {Table.Class, Row->Name + 3 + strlen(Table.Class) + 4, Row->Routine, 0};
	// No two rows share both class and function, so the order is the same on each start whatever
	// order the tables have.
	std::sort(Registrations, Registrations + Count, [](const FAINativeRegistration& A, const FAINativeRegistration& B) {
		// strcmp puts a name before the longer names that begin with it, so AUnitControllerAI
		// comes before AUnitControllerAIInfantry.
		const INT ByClass = strcmp(A.Class, B.Class);
		return ByClass != 0 ? ByClass < 0 : strcmp(A.Function, B.Function) < 0;
	});
	// Runs after the sort, so that the routines are registered in sorted order and each answer
	// lands in its own entry.
	for (INT i = 0; i < Count; i++)
		Registrations[i].Registered = RegisterNative(-1, Registrations[i].Routine);
}

// The array has AIPackageNativeCount entries and no closing row, so a caller must stop at that
// count.
const FAINativeRegistration* AIPackageNativeRegistrations()
{
	return Registrations;
}

// Parms must match the script declaration in kind and order. Operands follow one another in the
// script's code, so one read as the wrong kind, or left out, would shift all that come after it.
DWORD RunAINativeStub(FFrame& Stack, void* Result, std::initializer_list<EAIParm> Parms, EAIResult Kind)
{
	InternAIEventNames();
	for (EAIParm Parm : Parms)
		switch (Parm)
		{
		case AIP_Int:
			(void)Stack.ReadIntParm();
			break;
		case AIP_Float:
			(void)Stack.ReadFloatParm();
			break;
		case AIP_Bool:
			(void)Stack.ReadBoolParm();
			break;
		case AIP_Byte:
			(void)Stack.ReadByteParm();
			break;
		case AIP_Object:
			(void)Stack.ReadObjectParm();
			break;
		case AIP_Vector:
			(void)ReadVectorParm(Stack);
			break;
		case AIP_Rotator:
			(void)ReadRotatorParm(Stack);
			break;
		// The variable is found, which moves the script past it, but nothing is written, so the
		// caller's value stays as it was.
		case AIP_Ref:
			(void)Stack.ReadVariableParm();
			break;
		// The -1 is what the read answers when the call leaves the operand out; it is dropped here
		// like the other values.
		case AIP_OptionalInt:
			(void)Stack.ReadIntParm(-1);
			break;
		}
	// Comes after the last operand, since it expects the script to stand at the end of the
	// parameters.
	Stack.SkipEndOfParms();
	// The zero is written in the declared kind because the caller reads the result back as that
	// kind.
	switch (Kind)
	{
	case AIR_Int:
		return PutInt(Result, 0);
	case AIR_Float:
		return PutFloat(Result, 0.f);
	case AIR_Bool:
		return PutBool(Result, false);
	case AIR_Object:
		return PutObject(Result, nullptr);
	case AIR_Rotator:
		return PutRotator(Result, FRotator(0, 0, 0));
	// Result is left untouched, and the return after the switch reports that there is no value.
	case AIR_None:
		break;
	}
	return NR_NoValue;
}
