// The mind's slow heartbeat, the global timer script calls at
// GlobalTimerInterval: the targets refreshed, the enemy and the firing
// controller's target kept in step with the queue, the assault and the
// fall-back ended when their time is over, the enemy unit's suppression
// voiced, and the script asked for its decisions.
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/mind/MindSpeech.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "platform/ImageSection.h"

#include <cmath>

namespace
{
	// A soldier farther than this from his cover point (across or in
	// height) goes back to it.
	constexpr FLOAT CoverReturnDistance = 300.f;
	// The suppression speeches: quiet this long after one, and a unit
	// suppressed this long is worth flanking.
	constexpr FLOAT SuppressionSpeechQuiet = 10.f;
	constexpr FLOAT FlankAfterSuppressed = 20.f;

	ENGINE_IMAGE_DATA FName TimerStateAssaulting;
	ENGINE_IMAGE_DATA FName TimerStateFiringFromCover;
	ENGINE_IMAGE_DATA FName TimerStateMelee;
	ENGINE_IMAGE_DATA DWORD TimerStateNamesTable = 0;
	const TCHAR* const TimerStateTexts[] = {"Assaulting", "FiringFromCover", "Melee"};
	FName* const TimerStateVariables[] = {&TimerStateAssaulting, &TimerStateFiringFromCover, &TimerStateMelee};
	void InternTimerStateNames()
	{
		FName::InternNativeNames(TimerStateTexts, TimerStateVariables, 3, TimerStateNamesTable);
	}

	// SetEnemy (Pawn NewEnemy, bool bFlag).
	struct FSetEnemyParms
	{
		APawn* NewEnemy;
		UBOOL bFlag;
	};
	// SetTarget (Actor Target).
	struct FSetTargetParms
	{
		AActor* Target;
	};
	// SetDesiredDestination (NavigationPoint Point, bool bFlag).
	struct FSetDestinationParms
	{
		UActorLite* Point;
		UBOOL bFlag;
	};

	void RaiseSetEnemy(AMind* Mind, APawn* NewEnemy)
	{
		FSetEnemyParms Parms = {NewEnemy, 0};
		RaiseAIEvent(Mind, AIEVENT_SetEnemy, Parms);
	}
}

void AMind::RerunLastDestDecision()
{
	InternTimerStateNames();
	if (IsInState(TimerStateMelee) || (MindFlags & bScriptedEnemy))
		return;
	const UBOOL Bit0 = (LastDestDecisionFlags & 1) != 0;
	const UBOOL Bit1 = (LastDestDecisionFlags & 2) != 0;
	switch (LastDestDecision)
	{
	case 1: DecideDestPlain(1); break;
	case 2: DecideDestWithExclusions(Bit1, 1); break;
	case 3: DecideDestAnywhere(Bit0); break;
	case 4: DecideDestCoverOnly(); break;
	case 5: DecideDestTowardThreats(Bit1); break;
	case 6:
		// The level frees destroyed actors without asking the mind: a
		// target that is no longer a live actor is forgotten.
		if (!UObject::IsLiveObject(LastDestDecisionTarget) || !LastDestDecisionTarget->IsA(AActor::GetClassObject()))
			LastDestDecisionTarget = nullptr;
		DecideDestFlank(LastDestDecisionTarget, LastDestDecisionData);
		break;
	case 7: DecideDestBetterCover(Bit1, 1); break;
	default: break;
	}
}

void AMind::RefreshTopTargets()
{
	TArray<APawn*> Before;
	for (const FTargetInfo& Record : TopTargets)
		Before.AddItem(Record.Target);
	TopTargets.Empty();
	for (INT i = 0; i < TargetQueue.Num; i++)
		InsertTopTarget(i);
	bool bChanged = TopTargets.Num == 0;
	for (INT i = 0; i < TopTargets.Num && !bChanged; i++)
		bChanged = !Before.ContainsItem(TopTargets[i].Target);
	TopTargetLocations.Empty();
	for (const FTargetInfo& Record : TopTargets)
		TopTargetLocations.AddItem(Record.Target ? Record.Target->Location : FVector(0.f, 0.f, 0.f));
	if (bChanged)
		RerunLastDestDecision();
}

void AMind::UpdateSuppressionSpeech()
{
	AjexPawn* Foe = Cast<AjexPawn>(Enemy);
	AUnitController* FoeUnitController = Foe && Foe->Unit ? Foe->Unit->UnitController : nullptr;
	if (!FoeUnitController)
		return;
	EnemySuppressedFlag.Set(this, FoeUnitController->IsSuppressed() == 1);
	if (EnemySuppressedFlag.ConsumeJustCleared())
		SpeakForMind(this, MS_EnemyUnsuppressed, 0.f, 8.f, 8.f);
	else if ((MindFlags & bSuppressionSpeechRequest) && (!SuppressionSpeechCooldown.IsOn() || SuppressionSpeechCooldown.Elapsed(this) > SuppressionSpeechQuiet))
	{
		if (EnemySuppressedFlag.IsOn() && EnemySuppressedFlag.Elapsed(this) > FlankAfterSuppressed)
		{
			SuppressionSpeechCooldown.Reset(0);
			SpeakForMind(this, MS_ShouldFlank, 0.f, 5.f, 8.f);
			SuppressionSpeechCooldown.Set(this, 1);
		}
		else if (EnemySuppressedFlag.IsOn())
		{
			SpeakForMind(this, MS_EnemySuppressed, 0.f, 5.f, 8.f);
			SuppressionSpeechCooldown.Set(this, 1);
		}
	}
	MindFlags &= ~bSuppressionSpeechRequest;
}

void AMind::NativeGlobalTimer()
{
	InternAIEventNames();
	InternTimerStateNames();
	if (TimerInterval != GlobalTimerInterval)
	{
		TimerInterval = GlobalTimerInterval;
		TimerCounter = 0.f;
		ActorFlags2 |= bLoopTimer;
	}
	if (!Pawn || Pawn->IsPendingDelete() || !SoldierPawn || !SoldierPawn->Unit || SoldierPawn->Unit->IsPendingDelete())
		return;
	DecayTargetLevels();
	if (FallBack.IsOn() && FallBack.Elapsed(this) > FallBackHoldTime && !IsUnitSuppressed())
		FallBack.Set(this, 0);
	if (IsEnemyGone() || IsEnemyUntargetable())
	{
		RemoveTarget(Enemy);
		RaiseSetEnemy(this, nullptr);
		FSetTargetParms Parms = {nullptr};
		if (FiringController)
			RaiseAIEvent(FiringController, AIEVENT_SetTarget, Parms);
	}
	// Script may have changed the soldier or his unit: read them afresh.
	if ((MindFlags & bAssaulting) && !IsInState(TimerStateAssaulting) && SoldierPawn && SoldierPawn->Unit)
	{
		AUnit* FoeUnit = SoldierPawn->Unit->EnemyUnit;
		if (!FoeUnit || FoeUnit->CountLivingMembers(false) == 0)
			StopAssault();
	}
	if (Level && Level->TimeSeconds > LastPrioritizeTime + PrioritizeInterval)
		MindFlags |= bPrioritizeDue;
	if (MindFlags & bScriptedEnemy)
		RaiseSetEnemy(this, Cast<APawn>(SweepAimActor));
	else if (MindFlags & bPrioritizeDue)
	{
		PrioritizeTargets();
		RaiseSetEnemy(this, TargetQueue.IsValidIndex(CurrentTargetIndex) ? TargetQueue[CurrentTargetIndex].Target : nullptr);
		if (TargetQueue.Num > 0)
			RefreshTopTargets();
		else if (TopTargets.Num > 0)
		{
			TopTargets.Empty();
			TopTargetLocations.Empty();
		}
		ReportTargets();
		UpdateSuppressionSpeech();
		UpdateLosingAllies();
	}
	if (MindFlags & bDecisionsLocked)
		return;
	// Back to cover, unless the soldier is on his way somewhere (a mind
	// without a navigation controller skips the step).
	AjexPawn* Soldier = SoldierPawn;
	if (Soldier && Soldier->CoverPoint && NavigationController && !NavigationController->IsManeuvering() && IsRelaxedOrInCombat())
	{
		const FVector Gap = Soldier->CoverPoint->Location - Soldier->Location;
		if (Gap.X * Gap.X + Gap.Y * Gap.Y > CoverReturnDistance * CoverReturnDistance || fabsf(Gap.Z) > CoverReturnDistance)
		{
			FSetDestinationParms Parms = {Soldier->CoverPoint, 1};
			RaiseAIEvent(this, AIEVENT_SetDesiredDestination, Parms);
		}
	}
	FAINoParms None;
	RaiseAIEvent(this, AIEVENT_DecideState, None);
	if (!IsInState(TimerStateFiringFromCover))
		for (const FName* Event : {&AIEVENT_DecidePosture, &AIEVENT_DecideWeaponAim, &AIEVENT_DecideMaxSpeed, &AIEVENT_DecideFacingPolicy})
			RaiseAIEvent(this, *Event, None);
	if (FiringController)
		FiringController->MindTimerJob();
}

// NativeGlobalTimer ().
DWORD AMind::execNativeGlobalTimer(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	Stack.SkipEndOfParms();
	((AMind*)Context)->NativeGlobalTimer();
	return NR_NoValue;
}
