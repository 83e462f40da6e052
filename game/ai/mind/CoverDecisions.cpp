// The mind's five cover decisions: where to go for better cover, anywhere,
// cover only, with the points tried before left out, and plainly. Each
// searches the unit's cache once or twice (with and without falling back),
// records its kind so that the global timer can run it again, and hands
// the result to script in "DecideDestCore".
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/DestinationDecisions.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <cstring>

namespace DestinationDecisions
{
	namespace
	{
		// DecideDestCore (bool bFirst, NavigationPoint Destination, vector
		// DummyThreat, bool bSecond) -> bool; the vector parameter takes a
		// whole quadword, as the script machine lays it out.
		struct FDecideDestCoreParms
		{
			UBOOL bFirstSwitch;
			UActorLite* Destination;
			FVector DummyThreat;
			UBOOL bSecondSwitch;
			UBOOL ReturnValue;
		};
	}

	void ClearTracker(AMind* Mind)
	{
		if (Mind->PathExclusionTracker)
			Mind->PathExclusionTracker->ClearList();
	}

	void ExcludeOwnCover(AMind* Mind)
	{
		if (Mind->PathExclusionTracker && Mind->SoldierPawn)
			Mind->PathExclusionTracker->AddToExcludedList(Mind->SoldierPawn->ClaimedNavPoint);
	}

	TArray<UObject*> TrackerList(AMind* Mind)
	{
		TArray<UObject*> List;
		if (Mind->PathExclusionTracker)
			Mind->PathExclusionTracker->GetList(List);
		return List;
	}

	bool SearchCache(AMind* Mind, UBOOL bIgnoreCover, UBOOL bRequireLineOfFire, UBOOL bAllowFallBack, const TArray<UObject*>& Excluded,
		FDecisionResult& Result)
	{
		UBOOL bSecond = 0;
		UBOOL bCover = 0;
		if (!Mind->FindBestDestination(Result.Destination, bIgnoreCover, bRequireLineOfFire, bAllowFallBack, Mind->TopTargetLocations, Mind->Enemy, 1,
				FVector(0.f, 0.f, 0.f), 0.f, Excluded, bCover, bSecond, Result.DummyThreat))
			return false;
		Result.bFoundCover = bCover;
		return true;
	}

	UBOOL RaiseDecideDestCore(AMind* Mind, BYTE Kind, INT Flags, UBOOL bFirstSwitch, const FDecisionResult& Result, UBOOL bSecondSwitch, INT Arg)
	{
		Mind->LastDestDecision = Kind;
		Mind->LastDestDecisionFlags = Flags;
		Mind->LastDestDecisionArg = Arg;
		FDecideDestCoreParms Parms = {bFirstSwitch ? 1u : 0u, Result.Destination, Result.DummyThreat, bSecondSwitch ? 1u : 0u, 0};
		return RaiseAIEventFor(Mind, AIEVENT_DecideDestCore, Parms);
	}
}

using namespace DestinationDecisions;

namespace
{
	// The two searches of a cover decision: the second, without falling
	// back unless bSecondFallBack, only when the first found nothing.
	FDecisionResult SearchTwice(AMind* Mind, UBOOL bRequireLineOfFire, UBOOL bSecondFallBack)
	{
		const TArray<UObject*> Excluded = TrackerList(Mind);
		FDecisionResult Result;
		const UBOOL bFallBack = Mind->FallBack.IsOn();
		if (!SearchCache(Mind, 0, bRequireLineOfFire, bFallBack, Excluded, Result))
			SearchCache(Mind, 0, bRequireLineOfFire, bSecondFallBack && bFallBack, Excluded, Result);
		return Result;
	}

	INT WithBit(INT Flags, INT Bit, UBOOL bOn)
	{
		return bOn ? (Flags | Bit) : (Flags & ~Bit);
	}
}

UBOOL AMind::DecideDestBetterCover(UBOOL bRequireLineOfFire, UBOOL bKeepOwnCover)
{
	if (MindFlags & bNoMove)
		return 0;
	ClearTracker(this);
	if (!SoldierPawn || !SoldierPawn->Unit || !SoldierPawn->Unit->Destination)
		return 0;
	if (!bKeepOwnCover)
		ExcludeOwnCover(this);
	const FDecisionResult Result = SearchTwice(this, bRequireLineOfFire, 0);
	if (!Result.Destination || !(FallBack.IsOn() || Result.bFoundCover))
		return 0;
	return RaiseDecideDestCore(this, 7, WithBit(WithBit(LastDestDecisionFlags, 1, 0), 2, bRequireLineOfFire), 0, Result, 0);
}

UBOOL AMind::DecideDestAnywhere(UBOOL bSecondSwitch)
{
	if (MindFlags & bNoMove)
		return 0;
	ClearTracker(this);
	const FDecisionResult Result = SearchTwice(this, 0, 0);
	return RaiseDecideDestCore(this, 3, WithBit(LastDestDecisionFlags, 1, bSecondSwitch), 0, Result, bSecondSwitch);
}

UBOOL AMind::DecideDestCoverOnly()
{
	ClearTracker(this);
	const FDecisionResult Result = SearchTwice(this, 0, 0);
	if (!Result.Destination || !Result.bFoundCover)
		return 0;
	return RaiseDecideDestCore(this, 4, LastDestDecisionFlags, 0, Result, 0);
}

UBOOL AMind::DecideDestWithExclusions(UBOOL bRequireLineOfFire, UBOOL bKeepOwnCover)
{
	if (!bKeepOwnCover)
		ExcludeOwnCover(this);
	const FDecisionResult Result = SearchTwice(this, bRequireLineOfFire, 1);
	return RaiseDecideDestCore(this, 2, WithBit(WithBit(LastDestDecisionFlags, 1, 0), 2, bRequireLineOfFire), bRequireLineOfFire, Result, 0);
}

UBOOL AMind::DecideDestPlain(UBOOL bKeepOwnCover)
{
	ClearTracker(this);
	if (!bKeepOwnCover)
		ExcludeOwnCover(this);
	const FDecisionResult Result = SearchTwice(this, 0, 0);
	return RaiseDecideDestCore(this, 1, WithBit(LastDestDecisionFlags, 1, 0), 0, Result, 0);
}

// DecideDestBetterCover (bool bRequireLineOfFire, bool bKeepOwnCover) ->
// bool.
DWORD AMind::execDecideDestBetterCover(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const UBOOL bRequireLineOfFire = Stack.ReadBoolParm();
	const UBOOL bKeepOwnCover = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AMind*)Context)->DecideDestBetterCover(bRequireLineOfFire, bKeepOwnCover) != 0);
}

// DecideDestAnywhere (bool bSecondSwitch) -> bool.
DWORD AMind::execDecideDestAnywhere(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const UBOOL bSecondSwitch = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AMind*)Context)->DecideDestAnywhere(bSecondSwitch) != 0);
}
