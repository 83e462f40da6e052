// The mind's target queue: finding, contacting, pruning and choosing
// targets, the three best, and what other code asks of the records.
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "net/service/JexBaseNames.h"

namespace
{
	constexpr FLOAT NoTargetDistance = 10000000.f;
	constexpr INT MaxTopTargets = 3;

	bool IsGoneTarget(APawn* Target)
	{
		return !Target || Target->IsPendingDelete() || Target->Health <= 0;
	}
}

bool AMind::AwarenessRulesHold() const
{
	return Level && (Level->LevelFlags & ALevelInfo::bAwarenessRule1) && (Level->LevelFlags & ALevelInfo::bAwarenessRule2) &&
		(MindFlags & bObeyAwarenessRules);
}

INT AMind::FindTargetInQueue(APawn* Target)
{
	if (!Target)
		return -1;
	if (TargetQueue.IsValidIndex(CurrentTargetIndex) && TargetQueue[CurrentTargetIndex].Target == Target)
		return CurrentTargetIndex;
	for (INT i = 0; i < TargetQueue.Num; i++)
		if (TargetQueue[i].Target == Target)
			return i;
	return -1;
}

UBOOL AMind::ContactTarget(INT Index, AUnit* Unit)
{
	if (!TargetQueue.IsValidIndex(Index))
		return 0;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	UBOOL bFirst = 0;
	if (!AwarenessRulesHold() && TargetQueue[Index].bUncontacted)
	{
		TargetQueue[Index].bUncontacted = 0;
		TargetQueue[Index].FirstContactTime = Now;
		bFirst = 1;
		if (Unit && Unit->UnitController)
		{
			RegisterJexBaseNames();
			struct
			{
				APawn* Attacker;
				APawn* Member;
			} Parms = {TargetQueue[Index].Target, SoldierPawn};
			RaiseAIEvent(Unit->UnitController, JEXBASE_MemberSurprisedByAttacker, Parms);
		}
	}
	// The event's script may have changed the queue.
	if (!TargetQueue.IsValidIndex(Index))
		return bFirst;
	FTargetInfo& Record = TargetQueue[Index];
	Record.LastContactTime = Now;
	Record.LastKnownLocation = Record.Target ? Record.Target->Location : FVector(0.f, 0.f, 0.f);
	return bFirst;
}

FLOAT AMind::PruneTargets()
{
	FLOAT Least = NoTargetDistance;
	if (!Pawn)
		return Least;
	for (INT i = 0; i < TargetQueue.Num;)
	{
		FTargetInfo& Record = TargetQueue[i];
		if (IsGoneTarget(Record.Target))
		{
			TargetQueue.Remove(i);
			FAINoParms Parms;
			RaiseAIEvent(this, AIEVENT_NotifyTargetRemovedFromQueue, Parms);
			continue;
		}
		Record.Distance = (Record.Target->Location - Pawn->Location).Size();
		if (Record.Distance < Least)
			Least = Record.Distance;
		i++;
	}
	return Least;
}

void AMind::PrioritizeTargets()
{
	if (!Pawn)
		return;
	const FLOAT LevelTime = OwningLevel ? OwningLevel->TimeSeconds : 0.f;
	LastPrioritizeTime = LevelTime;
	MindFlags &= ~bTargetClose;
	const FLOAT Least = PruneTargets();
	CurrentTargetIndex = -1;
	FLOAT Best = -1.f;
	for (INT i = 0; i < TargetQueue.Num; i++)
	{
		const FLOAT Score = ComputeTargetPriority(TargetQueue[i], i, Least);
		// The score's own calls may have shortened the queue.
		if (i < TargetQueue.Num && TargetQueue[i].bUncontacted == 0 && Score > Best)
		{
			Best = Score;
			CurrentTargetIndex = i;
		}
	}
	const bool bHeld = TargetQueue.IsValidIndex(CurrentTargetIndex) && TargetQueue[CurrentTargetIndex].HoldUntilTime > LevelTime;
	MindFlags = bHeld ? (MindFlags | bCurrentTargetHeld) : (MindFlags & ~bCurrentTargetHeld);
	MindFlags &= ~bPrioritizeDue;
	PrioritizeLocation = Location;
}

void AMind::RemoveTarget(APawn* Target)
{
	const INT Index = FindTargetInQueue(Target);
	if (Index < 0)
		return;
	TargetQueue.Remove(Index);
	FAINoParms Parms;
	RaiseAIEvent(this, AIEVENT_NotifyTargetRemovedFromQueue, Parms);
}

void AMind::InsertTopTarget(INT Index)
{
	if (!TargetQueue.IsValidIndex(Index) || TargetQueue[Index].bUncontacted == 1)
		return;
	const FTargetInfo Record = TargetQueue[Index];
	INT At = TopTargets.Num;
	while (At > 0 && TopTargets[At - 1].Priority <= Record.Priority)
		At--;
	if (TopTargets.Num >= MaxTopTargets && At >= MaxTopTargets)
		return;
	TopTargets.Insert(At);
	TopTargets[At] = Record;
	if (TopTargets.Num > MaxTopTargets)
		TopTargets.Remove(MaxTopTargets, TopTargets.Num - MaxTopTargets);
}

FLOAT AMind::GetTargetExposure(AActor* Target)
{
	for (INT i = 0; i < TargetQueue.Num; i++)
		if (TargetQueue[i].Target == Target)
			return TargetQueue[i].TargetExposureToMe;
	return 0.f;
}

FVector AMind::GetLastKnownLocation(APawn* Target)
{
	const INT Index = FindTargetInQueue(Target);
	return Index < 0 ? FVector(0.f, 0.f, 0.f) : TargetQueue[Index].LastKnownLocation;
}

void AMind::DecayTargetLevels()
{
	auto Lower = [](FLOAT Value, FLOAT Step) {
		const FLOAT V = Value - Step;
		return V < 0.f ? 0.f : V > 1.f ? 1.f
									   : V;
	};
	for (INT i = 0; i < TargetQueue.Num; i++)
	{
		TargetQueue[i].ThreatLevel = Lower(TargetQueue[i].ThreatLevel, ThreatDecay);
		TargetQueue[i].ActivityLevel = Lower(TargetQueue[i].ActivityLevel, ActivityDecay);
	}
}

// Each record's pawn goes to the unit AI controller (its unit noted as
// seen) and, with its priority as the value, to the firing controller as
// a grenade candidate. A unit controller of another kind notes nothing.
void AMind::ReportTargets()
{
	AUnit* Unit = SoldierPawn ? SoldierPawn->Unit : nullptr;
	AUnitControllerAI* UnitAI = Unit ? Cast<AUnitControllerAI>(Unit->UnitController) : nullptr;
	for (INT i = 0; i < TargetQueue.Num; i++)
	{
		APawn* Target = TargetQueue[i].Target;
		const FLOAT Priority = TargetQueue[i].Priority;
		if (UnitAI)
			UnitAI->NoteTargetUnit(Target);
		// The hand-in runs script ("CalculateEffect"), which may change
		// the queue: the next record is taken as it then stands.
		if (FiringController)
			FiringController->AddGrenadeCandidate(Target, Priority);
	}
}

// FindTargetInQueue (Pawn Target) -> int.
DWORD AMind::execFindTargetInQueue(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	APawn* Target = Cast<APawn>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	return PutInt(Result, ((AMind*)Context)->FindTargetInQueue(Target));
}

// SetContactedTarget (int Index).
DWORD AMind::execSetContactedTarget(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	const INT Index = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	AMind* Mind = (AMind*)Context;
	// A soldier without a unit (or a mind before its first tick) still
	// contacts the target; only the unit's surprise event needs the unit.
	AjexPawn* Soldier = Cast<AjexPawn>(Mind->Pawn);
	if (Mind->TargetQueue.IsValidIndex(Index))
		Mind->ContactTarget(Index, Soldier ? Soldier->Unit : nullptr);
	return NR_NoValue;
}

// PrioritizeTargets ().
DWORD AMind::execPrioritizeTargets(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	Stack.SkipEndOfParms();
	((AMind*)Context)->PrioritizeTargets();
	return NR_NoValue;
}

// GetTargetExposure (Pawn Target) -> float.
DWORD AMind::execGetTargetExposure(UObject* Context, FFrame& Stack, void* Result)
{
	APawn* Target = Cast<APawn>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	return PutFloat(Result, ((AMind*)Context)->GetTargetExposure(Target));
}
