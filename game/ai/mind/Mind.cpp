#include "game/ai/mind/Mind.h"
#include "game/ai/AIPackage.h"

IMPLEMENT_CLASS(AMind, "jexAI", "Mind", CF_Config)
IMPLEMENT_CLASS(AMindMG42Gunner, "jexAI", "MindMG42Gunner", CF_Config)
IMPLEMENT_CLASS(AStaticMind, "jexAI", "StaticMind", CF_Config)

NATIVE_EMPTY_MEMBER_LIST(AMind, "Mind")
NATIVE_EMPTY_MEMBER_LIST(AMindMG42Gunner, "MindMG42Gunner")
NATIVE_EMPTY_MEMBER_LIST(AStaticMind, "StaticMind")

// StopAssault ().
DWORD AMind::execStopAssault(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {}, AIR_None);
}

// NativeTick (float DeltaTime) -> bool.
DWORD AMind::execNativeTick(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Float}, AIR_Bool);
}

// NativeGlobalTimer ().
DWORD AMind::execNativeGlobalTimer(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {}, AIR_None);
}

// GetTargetExposure (Pawn Target) -> float.
DWORD AMind::execGetTargetExposure(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Object}, AIR_Float);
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

// InitTargetInfo (out target record).
DWORD AMind::execInitTargetInfo(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Ref}, AIR_None);
}

// UpdateFatigue (float DeltaTime).
DWORD AMind::execUpdateFatigue(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Float}, AIR_None);
}

// BuildGrenadeExcludeList (out array<NavigationPoint> List, vector Center,
// float Radius).
DWORD AMind::execBuildGrenadeExcludeList(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Ref, AIP_Vector, AIP_Float}, AIR_None);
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

// SetContactedTarget (int Index).
DWORD AMind::execSetContactedTarget(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Int}, AIR_None);
}

// CoverNoLongerValid () -> bool.
DWORD AMind::execCoverNoLongerValid(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {}, AIR_Bool);
}

// FindTargetInQueue (Pawn Target) -> int.
DWORD AMind::execFindTargetInQueue(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Object}, AIR_Int);
}

// PrioritizeTargets ().
DWORD AMind::execPrioritizeTargets(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {}, AIR_None);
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

// NativeTickSM (float DeltaTime).
DWORD AStaticMind::execNativeTickSM(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Float}, AIR_None);
}
