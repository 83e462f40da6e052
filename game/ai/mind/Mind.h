#pragma once
#include "game/ai/sight/JexAIController.h"

// The soldier's AI brain ("Mind" of "jexAI") and its two kinds, the mind of
// an MG42 gunner and the mind of a soldier who keeps his place. Their data,
// tick, timer and decisions come with the mind's own code; until then the
// natives read their operands and answer zero.
class AMind : public AjexAIController
{
	DECLARE_CLASS(AMind, AjexAIController, UObject)
public:
	static const FNativeMemberList MemberList;
	AMind()
	{}

	DECLARE_NATIVE(execStopAssault)
	DECLARE_NATIVE(execNativeTick)
	DECLARE_NATIVE(execNativeGlobalTimer)
	DECLARE_NATIVE(execGetTargetExposure)
	DECLARE_NATIVE(execDecideDestBetterCover)
	DECLARE_NATIVE(execDecideDestAnywhere)
	DECLARE_NATIVE(execInitTargetInfo)
	DECLARE_NATIVE(execUpdateFatigue)
	DECLARE_NATIVE(execBuildGrenadeExcludeList)
	DECLARE_NATIVE(execFindFarthestDestinationFromVector)
	DECLARE_NATIVE(execCanSeeOrSuppressFromPoint)
	DECLARE_NATIVE(execCanSeeOrSuppress)
	DECLARE_NATIVE(execSetContactedTarget)
	DECLARE_NATIVE(execCoverNoLongerValid)
	DECLARE_NATIVE(execFindTargetInQueue)
	DECLARE_NATIVE(execPrioritizeTargets)
	DECLARE_NATIVE(execFindBestDestination)
};

class AMindMG42Gunner : public AMind
{
	DECLARE_CLASS(AMindMG42Gunner, AMind, UObject)
public:
	static const FNativeMemberList MemberList;
	AMindMG42Gunner()
	{}
};

class AStaticMind : public AMind
{
	DECLARE_CLASS(AStaticMind, AMind, UObject)
public:
	static const FNativeMemberList MemberList;
	AStaticMind()
	{}

	DECLARE_NATIVE(execNativeTickSM)
};
