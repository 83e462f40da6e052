// The mind's class family, its per-tick hook and the destination
// decisions, whose code comes with the destination search; the target
// queue, the priority, the tick, fatigue, facing and the state operations
// have files of their own.
#include "game/ai/mind/Mind.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIPackage.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/pawns/JexPawn.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(AMind, "jexAI", "Mind", CF_Config)
IMPLEMENT_CLASS(AMindMG42Gunner, "jexAI", "MindMG42Gunner", CF_Config)
IMPLEMENT_CLASS(AStaticMind, "jexAI", "StaticMind", CF_Config)

#define NATIVE_MEMBER_CLASS AMind
#define NATIVE_MEMBER_NAME "Mind"
#define NATIVE_MEMBER_FILE "game/ai/mind/MindMembers.inc"
#include "core/object/NativeMemberRows.inc"
NATIVE_EMPTY_MEMBER_LIST(AMindMG42Gunner, "MindMG42Gunner")
NATIVE_EMPTY_MEMBER_LIST(AStaticMind, "StaticMind")

namespace
{
	constexpr BYTE ROLE_AutonomousProxy = 3;
}

UBOOL AMind::TickAuthoritative(FLOAT DeltaSeconds)
{
	// The pawn as a soldier, for the natives that need one.
	if (SoldierPawn != Pawn)
		SoldierPawn = Cast<AjexPawn>(Pawn);
	SendTickEvent(DeltaSeconds);
	if (StateFrame)
		RunStateCode(DeltaSeconds);
	UpdateTimer(DeltaSeconds);
	TickLifetime(DeltaSeconds);
	if (!(ActorFlags2 & bDeleted) && Physics != PHYS_None && Role != ROLE_AutonomousProxy)
		PerformPhysics(DeltaSeconds);
	return 1;
}


// The destination decisions come with the destination search.
UBOOL AMind::DecideDestCoverOnly(UBOOL)
{
	return 0;
}
UBOOL AMind::DecideDestWithExclusions(UBOOL)
{
	return 0;
}
UBOOL AMind::DecideDestTowardThreats(UBOOL)
{
	return 0;
}
UBOOL AMind::DecideDestFlank(INT)
{
	return 0;
}
UBOOL AMind::DecideDestPlain(UBOOL)
{
	return 0;
}
UBOOL AMind::DecideDestAnywhere(UBOOL)
{
	return 0;
}
UBOOL AMind::DecideDestBetterCover(UBOOL, UBOOL)
{
	return 0;
}


namespace
{
	// The three state names, interned (native) once per name table.
	ENGINE_IMAGE_DATA FName MindStateRelaxed;
	ENGINE_IMAGE_DATA FName MindStateInCombat;
	ENGINE_IMAGE_DATA FName MindStateMelee;
	ENGINE_IMAGE_DATA DWORD MindStateNamesTable = 0;
	const TCHAR* const MindStateTexts[] = {"Relaxed", "InCombat", "Melee"};
	FName* const MindStateVariables[] = {&MindStateRelaxed, &MindStateInCombat, &MindStateMelee};
}

UBOOL AMind::IsRelaxedOrInCombat()
{
	FName::InternNativeNames(MindStateTexts, MindStateVariables, 3, MindStateNamesTable);
	if (IsInState(MindStateMelee))
		return 0;
	return IsInState(MindStateRelaxed) || IsInState(MindStateInCombat);
}


// DecideDestBetterCover (bool, bool) -> bool.
DWORD AMind::execDecideDestBetterCover(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Bool, AIP_Bool}, AIR_Bool);
}

// DecideDestAnywhere (bool) -> bool.
DWORD AMind::execDecideDestAnywhere(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Bool}, AIR_Bool);
}


// FindFarthestDestinationFromVector (vector FromLocation, float
// MaxDistance, bool bNeedClearPath, float MinAwayDot) -> NavigationPoint.
DWORD AMind::execFindFarthestDestinationFromVector(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Vector, AIP_Float, AIP_Bool, AIP_Float}, AIR_Object);
}

// CanSeeOrSuppressFromPoint (Pawn Target, vector FromPoint, out vector
// SeePoint, out bool bCanSee, out vector SuppressPoint, out vector
// BlockedPoint, optional int Posture) -> bool.
DWORD AMind::execCanSeeOrSuppressFromPoint(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Object, AIP_Vector, AIP_Ref, AIP_Ref, AIP_Ref, AIP_Ref, AIP_OptionalInt}, AIR_Bool);
}

// CanSeeOrSuppress (Pawn Target, out vector SeePoint, out bool bCanSee, out
// vector SuppressPoint, out vector BlockedPoint, optional int Posture) ->
// bool.
DWORD AMind::execCanSeeOrSuppress(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Object, AIP_Ref, AIP_Ref, AIP_Ref, AIP_Ref, AIP_OptionalInt}, AIR_Bool);
}

// CoverNoLongerValid () -> bool.
DWORD AMind::execCoverNoLongerValid(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {}, AIR_Bool);
}

// FindBestDestination (out NavigationPoint Destination, bool bIgnoreCover,
// bool bRequireLineOfFire, bool bAllowFallBack, array<vector>
// ThreatLocations, Pawn SearchEnemy, bool bUseUnitCache, vector
// SearchOrigin, float SearchRadius, array<NavigationPoint> ExcludeList, out
// bool bFoundCover, out bool bSecondFlag, out vector DummyThreat); the
// arrays by reference.
DWORD AMind::execFindBestDestination(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result,
		{AIP_Ref, AIP_Bool, AIP_Bool, AIP_Bool, AIP_Ref, AIP_Object, AIP_Bool, AIP_Vector, AIP_Float, AIP_Ref, AIP_Ref, AIP_Ref, AIP_Ref},
		AIR_None);
}
