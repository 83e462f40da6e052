// The mind's per-frame work: the native tick script calls every frame
// (the static mind's reduced one too), the mind's answers to the
// controller tick's pause and watch questions, and its timer, which the
// level lets fire for one mind a level tick.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <algorithm>

namespace
{
	// A still pawn offstage this long pauses its mind.
	constexpr FLOAT OffstageSeconds = 5.f;
	// The view thresholds sink back to their defaults by this much a
	// second.
	constexpr FLOAT ViewRelaxRate = 0.25f;

	// A soldier's pawn: the pawn when it is a game pawn.
	AjexPawn* SoldierOf(APawn* Pawn)
	{
		return Cast<AjexPawn>(Pawn);
	}

	FLOAT RelaxToward(FLOAT Value, FLOAT Default, FLOAT Max, FLOAT DeltaSeconds)
	{
		if (!(Value > Default))
			return Value;
		return std::clamp(Value - ViewRelaxRate * DeltaSeconds, Default, std::max(Default, Max));
	}
}

bool AMind::RefreshSoldierPawn()
{
	if (Pawn != SoldierPawn)
		SoldierPawn = SoldierOf(Pawn);
	return SoldierPawn != nullptr;
}

void AMind::RunSweep()
{
	if (!Level || !OwningLevel)
		return;
	const FLOAT Now = Level->TimeSeconds;
	FLOAT T = Now - SweepStartTime;
	if (T > SweepPeriod)
	{
		SweepDirection = -SweepDirection;
		SweepStartTime = Now;
		T = 0.f;
	}
	// A period of 0 or less holds the aim actor at the leg's start.
	FLOAT Fraction = 0.f;
	if (SweepPeriod > 0.f)
		Fraction = SweepDirection > 0 ? T / SweepPeriod : (SweepPeriod - T) / SweepPeriod;
	if (!SweepAimActor || !SweepFrom || !SweepTo)
		return;
	const FVector To = SweepFrom->Location + (SweepTo->Location - SweepFrom->Location) * Fraction;
	OwningLevel->TeleportActor(SweepAimActor, To, false, false, false);
}

void AMind::RelaxViewThresholds(FLOAT DeltaSeconds)
{
	if (MindFlags & bKeepViewThresholds)
		return;
	const AMind* Defaults = (const AMind*)GetClass()->GetDefaultObject();
	if (!Defaults)
		return;
	ViewDotFar = RelaxToward(ViewDotFar, Defaults->ViewDotFar, ViewDotFarMax, DeltaSeconds);
	ViewDotNear = RelaxToward(ViewDotNear, Defaults->ViewDotNear, ViewDotNearMax, DeltaSeconds);
}

void AMind::ApplySightRule()
{
	AjexPawn* Soldier = SoldierPawn;
	if (Soldier->SightRange == 0.f || !Level)
		return;
	const APawn* Defaults = (const APawn*)Soldier->GetClass()->GetDefaultObject();
	if (!Defaults)
		return;
	if ((Level->LevelFlags & ALevelInfo::bAwarenessRule1) && Cast<AInfantryGermany>(Soldier))
	{
		if ((Level->LevelFlags & ALevelInfo::bAwarenessRule2) && TargetQueue.Num == 0)
		{
			Soldier->SightRange = Level->AwarenessSightRadius;
			Soldier->ViewConeCos = Defaults->ViewConeCos / 10.f;
		}
		else
		{
			Soldier->SightRange = Defaults->SightRange;
			Soldier->ViewConeCos = Defaults->ViewConeCos;
		}
		return;
	}
	Soldier->SightRange = std::max(Soldier->SightRange, Defaults->SightRange);
	Soldier->ViewConeCos = std::max(Soldier->ViewConeCos, Defaults->ViewConeCos);
}

void AMind::ShareAlert()
{
	if (AlertStamp >= AlertCount)
		ControllerFlags |= bMindAlerted;
	else
		ControllerFlags &= ~bMindAlerted;
	AUnit* Unit = SoldierPawn->Unit;
	if (!Unit || (Unit->UnitFlags & AUnit::bUnitAlerted))
		return;
	if (!(ControllerFlags & bMindAlerted))
		return;
	Unit->UnitFlags |= AUnit::bUnitAlerted;
	for (INT i = 0; i < Unit->MemberSlots(); i++)
	{
		APawn* Member = Unit->Members[i];
		if (!Member || Member->IsPendingDelete() || Member->Health <= 0 || Member == SoldierPawn)
			continue;
		AMind* Other = Cast<AMind>(Member->Controller);
		if (!Other)
			continue;
		Other->AlertStamp = Other->AlertCount;
		Other->AlertInstigator = AlertInstigator;
		if (StateListensTo(Other, FName(NAME_SeePlayer)))
			Other->SendObjectEvent(FName(NAME_SeePlayer), Other->AlertInstigator);
	}
}

UBOOL AMind::NativeTick(FLOAT DeltaSeconds)
{
	if (!Pawn)
	{
		SoldierPawn = nullptr;
		return 0;
	}
	if (!RefreshSoldierPawn())
		return 0;
	if ((MindFlags & bScriptedEnemy) && SweepMode == 2)
		RunSweep();
	if (MindFlags & bSkipNativeTick)
		return 1;
	if (FacingPolicy == 4 && !Enemy)
		SetFacingPolicy(1);
	ImplementFacingPolicy(DeltaSeconds);
	UpdateFatigue(DeltaSeconds);
	RelaxViewThresholds(DeltaSeconds);
	ApplySightRule();
	if (Level && (Level->MindRuleFlags & ALevelInfo::bShareAlert))
		ShareAlert();
	return 1;
}

void AStaticMind::NativeTickSM(FLOAT DeltaSeconds)
{
	if ((MindFlags & bSkipStaticTick) || !Pawn)
		return;
	if (!RefreshSoldierPawn())
		return;
	if (SweepMode == 2)
		RunSweep();
	if (FacingPolicy == 4 && !Enemy)
		SetFacingPolicy(1);
	ImplementFacingPolicy(DeltaSeconds);
	RecoverFatigue(FatigueRecoveryRate(), DeltaSeconds);
}

// Paused while the pawn has stood still offstage for five seconds in a
// standalone game (the game's network mode, so the offline build's
// serving level counts).
bool AMind::IsPausedUnseen()
{
	if (!Pawn || !(Pawn->ActorFlags2 & bSkipTickWhenUnseen) || !Level || !OwningLevel)
		return false;
	if (Pawn->Physics != PHYS_None && Pawn->Physics != PHYS_Rotating)
		return false;
	return Level->NetPlayMode == 0 && OwningLevel->TimeSeconds - Pawn->LastRenderedTime > OffstageSeconds;
}

// A watched pawn alarms when it runs off from the mind's pawn.
FVector AMind::MonitorRunOffPoint()
{
	return MonitoredPawn ? MonitoredPawn->Location : MonitorOrigin;
}

void AMind::UpdateTimer(FLOAT DeltaSeconds)
{
	TimerCounter += DeltaSeconds;
	if (TimerCounter < TimerInterval)
		return;
	ULevel* Lvl = OwningLevel;
	if (!Lvl)
		return;
	const INT Periods = TimerInterval > 0.f ? (INT)(TimerCounter / TimerInterval) : 0;
	TArray<AActor*>& Queue = Lvl->TimerQueue;
	bool bFires = false;
	if (Queue.Num + Lvl->TimerFiredCount <= Lvl->TimerQueuedCount)
		bFires = true;
	else
	{
		const INT At = Queue.FindItem(this);
		if (At >= 0)
			bFires = At + Lvl->TimerFiredCount < 1;
		else
		{
			Queue.AddItem(this);
			Lvl->TimerQueuedCount++;
		}
	}
	if (!bFires)
		return;
	Lvl->TimerFiredCount++;
	for (INT i = Queue.Num - 1; i >= 0; i--)
		if (Queue[i] == this)
			Queue.Remove(i);
	TimerCounter -= (FLOAT)Periods * TimerInterval;
	if (!(ActorFlags2 & bLoopTimer))
		TimerInterval = 0.f;
	if (StateListensTo(this, FName(NAME_Timer)))
		SendEvent(FName(NAME_Timer), nullptr);
}

// NativeTick (float DeltaTime) -> bool.
DWORD AMind::execNativeTick(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FLOAT DeltaSeconds = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AMind*)Context)->NativeTick(DeltaSeconds) != 0);
}

// NativeTickSM (float DeltaTime).
DWORD AStaticMind::execNativeTickSM(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	const FLOAT DeltaSeconds = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AStaticMind*)Context)->NativeTickSM(DeltaSeconds);
	return NR_NoValue;
}
