/*
 * Does the unit's regular upkeep. The timer refreshes the centroid and presses the assault, while
 * the tick looks after waypoints, suppression, the icon, following the parent and the alert
 * tallies, with the slower jobs held back by next-due times. NoteTargetUnit stamps reported enemy
 * units into EnemyUnitsSeen, and the tick's sweep drops those that have grown old, died out or
 * been deleted.
 */
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/pawns/JexPawn.h"
#include "game/icons/UnitIcon.h"
#include "game/squads/Unit.h"

namespace
{
	constexpr FLOAT OnceASecond = 1.f;

	// Whether the icon shows: its own flag, or its parent's while it
	// follows the parent.
	bool IconShown(AInWorldIcon* Icon)
	{
		if ((Icon->IconFlags & AInWorldIcon::bFollowParent) && Icon->ParentIcon)
			return (Icon->ParentIcon->IconFlags & AInWorldIcon::bShouldShow) != 0;
		return (Icon->IconFlags & AInWorldIcon::bShouldShow) != 0;
	}
	bool IsLiveUnit(AUnit* Unit)
	{
		return Unit && !Unit->IsPendingDelete();
	}
}

void AUnitControllerAI::Timer()
{
	if (IsPendingDelete() || !Unit)
		return;
	Unit->CalculateUnitCentroid();
	// This has to precede the move below, which reads EnemyUnit->Destination unchecked:
	// HasLivingMember fails for a missing unit, so the flag left standing means the unit exists.
	if ((UnitAIFlags & bAssaulting) && !HasLivingMember(Unit->EnemyUnit))
		UnitAIFlags &= ~bAssaulting;
	if (UnitAIFlags & bAssaulting)
		ExecuteMove(Unit->EnemyUnit->Destination);
	// The timer is set up again only when its interval differs; zeroing the counter on every call
	// is thereby avoided.
	if (TimerInterval != UnitTimerInterval)
	{
		TimerCounter = 0.f;
		TimerInterval = UnitTimerInterval;
		ActorFlags2 |= bLoopTimer;
	}
}

void AUnitControllerAI::TickNative2(FLOAT DeltaTime)
{
	if (IsPendingDelete() || !Unit)
		return;
	AInWorldUnitIcon* Icon = Cast<AInWorldUnitIcon>(Unit->UnitIcon);
	// An empty unit only takes its icon away.
	if (Unit->MemberSlots() == 0 && Unit->SubUnitSlots() == 0 && Unit->UnitIcon)
	{
		// Clearing bShouldShow makes IconShown false on the next tick, so the disappearing state
		// is requested once. Icons that follow a parent or are shown by hand are left alone.
		if (Icon && IconShown(Icon) && !(Icon->IconFlags & (AInWorldIcon::bFollowParent | AInWorldIcon::bManualVisibility)))
		{
			Icon->IconFlags &= ~AInWorldIcon::bShouldShow;
			Icon->RequestState(FName(NAME_Disappearing));
		}
		return;
	}
	const FLOAT Now = LevelTime();
	// Zero stands for never checked and runs the check at once. Afterwards it runs about once a
	// second: a check at 12.3 sets the next for after 13.3.
	if (NextWaypointCheck == 0.f || NextWaypointCheck < Now)
	{
		NextWaypointCheck = Now + OnceASecond;
		// A unit with only subunits has no members to arrive, so its queued waypoints are dropped.
		if (Unit->MemberSlots() > 0)
			CheckWaypointArrival();
		else
			WaypointQueue.Empty();
	}
	if (Unit->EnemyUnit && !Unit->EnemyUnit->AnyLivingMembers())
		Unit->SetEnemyUnit(nullptr);
	TickSuppression(DeltaTime);
	if (Unit->UnitIcon)
	{
		FAINoParms Parms;
		// A unit icon of another class leaves Icon null and is handled as shown.
		if (!Icon || IconShown(Icon))
		{
			FVector Anchor;
			if (Unit->IsLedByPlayer())
				Anchor = Unit->Leader->Location;
			else
			{
				// The centroid is worked out afresh here, so the icon does not lag behind at the
				// timer's slower pace.
				Unit->CalculateUnitCentroid();
				Unit->GetCentroid(Anchor);
			}
			if (OwningLevel)
				OwningLevel->TeleportActor(Unit->UnitIcon, Anchor + FVector(0.f, 0.f, IconHeight), false, true, false);
			RaiseAIEvent(this, AIEVENT_TickSuppressionIndicator, Parms);
		}
		else if (Level && (Level->NetPlayMode == 1 || Level->NetPlayMode == 2))
			RaiseAIEvent(this, AIEVENT_TickSuppressionIndicator, Parms);
	}
	FollowParentDestination();
	if (NextEnemyUnitSweep < Now)
	{
		ForgetStaleEnemyUnits();
		NextEnemyUnitSweep = Now + EnemyUnitSweepInterval;
	}
	if (NextAlertTally < Now)
	{
		NextAlertTally = Now + OnceASecond;
		if (Level && (Level->LevelFlags & ALevelInfo::bAlertTallyMode) && !(Unit->UnitFlags & AUnit::bNoAlertTally))
			for (INT i = 0; i < Unit->MemberSlots(); i++)
			{
				AMind* Mind = MindOf(Unit->Members[i]);
				if (!Mind)
					continue;
				// The larger tally wins: with A at 3 and B at 5, the stamp rises by 5 and the
				// instigator comes from B. A tie changes neither.
				if (Mind->AlertTallyA < Mind->AlertTallyB)
				{
					Mind->AlertStamp += Mind->AlertTallyB;
					Mind->AlertInstigator = Mind->AlertValueB;
				}
				else if (Mind->AlertTallyB < Mind->AlertTallyA)
				{
					Mind->AlertStamp += Mind->AlertTallyA;
					Mind->AlertInstigator = Mind->AlertValueA;
				}
				// Both tallies restart even after a tie, so nothing carries over into the next
				// second.
				Mind->AlertTallyA = 0;
				Mind->AlertTallyB = 0;
			}
	}
}

void AUnitControllerAI::ForgetStaleEnemyUnits()
{
	const FLOAT Now = LevelTime();
	// The index stays put after a removal, because the next entry moves into the freed slot.
	for (INT i = 0; i < EnemyUnitsSeen.Num;)
	{
		const FEnemyUnitSeen& Entry = EnemyUnitsSeen[i];
		// The live test comes first so that AnyLivingMembers is not called on a null unit.
		if (!IsLiveUnit(Entry.Unit) || Now - Entry.Time > EnemyUnitMemory || !Entry.Unit->AnyLivingMembers())
			EnemyUnitsSeen.Remove(i, 1);
		else
			i++;
	}
}

void AUnitControllerAI::EnemyUnitChanged()
{
	if (!Unit)
		return;
	// Only the unit's own members are covered, not those of its subunits.
	for (INT i = 0; i < Unit->MemberSlots(); i++)
		if (AMind* Mind = MindOf(Unit->Members[i]))
			for (INT j = 0; j < Mind->TargetQueue.Num; j++)
				Mind->TargetQueue[j].bUncontacted = 0;
}

void AUnitControllerAI::NoteTargetUnit(APawn* Pawn)
{
	// Each parent controller notes the unit in turn, at most as deep as
	// the unit walks go (a map may make a cycle of parents).
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	AUnit* Seen = Soldier ? Soldier->Unit : nullptr;
	if (!Seen)
		return;
	AUnitControllerAI* Controller = this;
	for (INT Depth = 0; Controller && Depth <= AUnit::MaxSubUnitDepth; Depth++)
	{
		// Each controller up the chain keeps its own list and stamps it with its own level time.
		const FLOAT Now = Controller->LevelTime();
		bool bKnown = false;
		for (INT i = 0; i < Controller->EnemyUnitsSeen.Num; i++)
			if (Controller->EnemyUnitsSeen[i].Unit == Seen)
			{
				Controller->EnemyUnitsSeen[i].Time = Now;
				bKnown = true;
			}
		if (!bKnown)
			Controller->EnemyUnitsSeen.AddItem(FEnemyUnitSeen{Seen, Now});
		// The climb ends at the first parent that is missing or whose controller is not an
		// AUnitControllerAI.
		AUnit* Parent = Controller->Unit ? Controller->Unit->ParentUnit : nullptr;
		Controller = Parent ? Cast<AUnitControllerAI>(Parent->UnitController) : nullptr;
	}
}
