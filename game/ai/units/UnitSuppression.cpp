/*
 * Moves a unit's suppression level over time at a rate picked by the unit's state, and rallies its
 * members when the level drops below 1. TickSuppression stores the level, IsSuppressed tests it
 * against that same threshold, and UpdateSuppressionIndicator turns it into the icon's clock. The
 * two StopAssault methods share the bAssaulting flag, and the infantry one orders a move only if
 * an assault was still on.
 */
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/units/UnitControllerAI.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/icons/UnitIcon.h"
#include "game/squads/Unit.h"

namespace
{
	// Below this a level has reached 0.
	constexpr FLOAT SuppressionGone = 0.0001f;
	constexpr FLOAT MostSuppression = 2.f;

	// The entry of a rate table for a unit state: 1, 2, then 3 and 4
	// share one, every other state the first.
	INT RateIndexForState(BYTE State)
	{
		return State == 1 ? 1 : State == 2 ? 2
			: (State == 3 || State == 4)   ? 3
										   : 0;
	}
	// The horizontal distance between two points (0 without either).
	FLOAT FlatDistance(UActorLite* A, UActorLite* B)
	{
		if (!A || !B)
			return 0.f;
		const FVector D = A->Location - B->Location;
		return FVector(D.X, D.Y, 0.f).Size();
	}
}

FLOAT AUnitControllerAI::LevelTime() const
{
	return Level ? Level->TimeSeconds : 0.f;
}

bool AUnitControllerAI::HasLivingMember(AUnit* Other)
{
	return Other && Other->AnyLivingMembers();
}

void AUnitControllerAI::TickSuppression(FLOAT DeltaTime)
{
	if (!Unit)
		return;
	const FLOAT Before = SuppressionLevel;
	const INT Entry = RateIndexForState(Unit->UnitState);
	const FLOAT Rate = Before >= 1.f ? SuppressedRecoveryRates[Entry] : RecoveryRates[Entry];
	FLOAT After = Before - DeltaTime * Rate;
	After = After < 0.f ? 0.f : After > MostSuppression ? MostSuppression
														: After;
	SuppressionLevel = After;
	if (Before >= 1.f && After < 1.f)
	{
		// The unit rallies at once.
		SuppressionLocation = FVector(0.f, 0.f, 0.f);
		// The rest of the level is dropped, not recovered: from 1.02 a step of 0.05 gives 0.97,
		// and the level goes straight to 0. The test below then also stamps the end time in this
		// tick.
		SuppressionLevel = 0.f;
		FAINoParms Parms;
		for (INT i = 0; i < Unit->MemberSlots(); i++)
			if (AMind* Mind = MindOf(Unit->Members[i]))
				RaiseAIEvent(Mind, AIEVENT_NotifyRally, Parms);
	}
	// The test on Before keeps the end time from being stamped anew while the level rests at 0.
	if (Before > 0.f && SuppressionLevel < SuppressionGone)
		SuppressionEndTime = LevelTime();
}

UBOOL AUnitControllerAI::IsSuppressed()
{
	return SuppressionLevel >= 1.f;
}

UBOOL AUnitControllerAI::IgnoresSuppression()
{
	return 0;
}

UBOOL AUnitControllerAIInfantry::IgnoresSuppression()
{
	// A duration of 0 turns this off; otherwise the last moment of the span still counts.
	return IgnoreSuppressionDuration > 0.f && LevelTime() - IgnoreSuppressionTime <= IgnoreSuppressionDuration;
}

void AUnitControllerAI::StopAssault()
{
	UnitAIFlags &= ~bAssaulting;
	if (!Unit)
		return;
	for (INT i = 0; i < Unit->MemberSlots(); i++)
		if (AMind* Mind = MindOf(Unit->Members[i]))
			Mind->StopAssault();
}

void AUnitControllerAIInfantry::StopAssault()
{
	if (!Unit)
		return;
	if ((UnitAIFlags & bAssaulting) && !HasLivingMember(Unit->EnemyUnit))
		UnitAIFlags &= ~bAssaulting;
	// Read before the base call, which clears the flag.
	const bool bWasAssaulting = (UnitAIFlags & bAssaulting) != 0;
	AUnitControllerAI::StopAssault();
	if (!bWasAssaulting)
		return;
	UActorLite* EnemyDest = Unit->EnemyUnit ? Unit->EnemyUnit->Destination : nullptr;
	const FLOAT Back = FlatDistance(FollowDestination, EnemyDest);
	// Without a leader there is no place to look for the nearest point.
	APawn* Leader = Unit->Leader;
	UActorLite* Nearest = Leader ? FindNearestNavPoint(Leader->Location, false, false, false, false, nullptr, FallbackSearchRadius) : nullptr;
	// Without an enemy destination both distances are 0, so when the band test below fails, a
	// nearest point that was found wins the tie.
	const FLOAT NearestBack = FlatDistance(Nearest, EnemyDest);
	if (Back > FallbackNear && Back < FallbackFar)
		ExecuteMove(FollowDestination);
	else if (Nearest && NearestBack <= Back)
		ExecuteMove(Nearest);
	else
		ExecuteMove(FollowDestination);
}

void AUnitControllerAI::UpdateSuppressionIndicator()
{
	AInWorldUnitIcon* Icon = Unit ? Cast<AInWorldUnitIcon>(Unit->UnitIcon) : nullptr;
	if (!Icon)
		return;
	const FLOAT Suppression = SuppressionLevel;
	if (Suppression < 1.f)
	{
		FLOAT Clock = Suppression * 100.f;
		Icon->SuppressionClockFlags &= ~AInWorldUnitIcon::bClockSuppressed;
		Icon->SuppressionClock = Clock < 0.f ? 0.f : Clock > 100.f ? 100.f
																   : Clock;
	}
	else
	{
		// The clock starts a second round at 1: a level of 0.25 and one of 1.25 both show 25, and
		// bClockSuppressed tells them apart.
		Icon->SuppressionClock = Suppression * 100.f - 100.f;
		if (!(Icon->SuppressionClockFlags & AInWorldUnitIcon::bClockSuppressed))
			Icon->ClockTintR = Icon->ClockTintG = Icon->ClockTintB = 255;
		Icon->SuppressionClockFlags |= AInWorldUnitIcon::bClockSuppressed;
	}
	Icon->DisplayedClock = (INT)Icon->SuppressionClock;
}
