// The priority of a target record: a weighted, normalised sum of what
// makes it worth shooting, with the rules that reuse the last one, lapse a
// contact and hold a target in its cover; and the filling of a new record.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "net/service/JexBaseNames.h"

namespace
{
	// Farther than this a standalone game's target scores nothing.
	constexpr FLOAT StandaloneTargetRange = 12000.f;
	// The mind and the target count as unmoved within 10 units.
	constexpr FLOAT UnmovedSquared = 100.f;
	constexpr FLOAT FirstContactStamped = 0.0001f;
	constexpr FLOAT WellSeen = 0.5f;

	FLOAT Clamp01(FLOAT V)
	{
		return V < 0.f ? 0.f : V > 1.f ? 1.f
									   : V;
	}

	// Part over Whole clamped to 0..1. The tuning values that divide are
	// script's: a zero Whole makes the ratio a step (0 while Part is
	// below 0, 1 at or beyond it) instead of a NaN that would fail every
	// comparison of the choice.
	FLOAT ClampedRatio(FLOAT Part, FLOAT Whole)
	{
		if (Whole == 0.f)
			return Part < 0.f ? 0.f : 1.f;
		return Clamp01(Part / Whole);
	}

	AUnit* UnitOf(APawn* P)
	{
		AjexPawn* Soldier = Cast<AjexPawn>(P);
		return Soldier ? Soldier->Unit : nullptr;
	}

	bool IsOfEnemyUnit(AUnit* Own, APawn* Target)
	{
		return Own && Own->EnemyUnit && UnitOf(Target) == Own->EnemyUnit;
	}

	// How much of Viewer the target's controller sees; 0 without one.
	FLOAT ExposureOfViewerTo(APawn* Target, APawn* Viewer)
	{
		return Target->Controller ? Target->Controller->GetTargetExposure(Viewer) : 0.f;
	}
}

FLOAT AMind::ComputeViewFactor(const FTargetInfo& Record)
{
	if (!Pawn || !Record.Target)
		return 0.f;
	const FLOAT Far = ClampedRatio(Record.Distance - NearDistance, FarDistance - NearDistance);
	const FVector Facing = (GlobalMath.UnitCoords / Pawn->Rotation).XAxis;
	const FVector Toward = (Record.Target->Location - Pawn->Location).NormalOrZero();
	const FLOAT Aside = 1.f - ClampedRatio((Facing | Toward) - ViewDotNear, ViewDotFar - ViewDotNear);
	return (Clamp01(Aside) + Far) * 0.5f;
}

FLOAT AMind::ComputeTargetPriority(FTargetInfo& Record, INT Index, FLOAT NearestDistance)
{
	APawn* T = Record.Target;
	if (!T || T->Health <= 0 || !Pawn)
		return 0.f;
	// Script runs from here (a contact's event, the target's cover
	// question) and may move the queue: the record is found again after.
	const bool bQueued = TargetQueue.IsValidIndex(Index) && &TargetQueue[Index] == &Record;
	FTargetInfo* R = &Record;
	auto Refind = [&]() -> FTargetInfo* {
		if (!bQueued)
			return &Record;
		return TargetQueue.IsValidIndex(Index) && TargetQueue[Index].Target == T ? &TargetQueue[Index] : nullptr;
	};
	const FLOAT Now = OwningLevel ? OwningLevel->TimeSeconds : 0.f;
	APawn* L = Pawn;
	AUnit* U = SoldierPawn ? SoldierPawn->Unit : nullptr;

	if (Level && Level->NetPlayMode == 0 && R->Distance > StandaloneTargetRange)
	{
		R->Priority = R->ExposureToTarget = R->TargetExposureToMe = 0.f;
		R->bUncontacted = 1;
		return 0.f;
	}
	if (R->PriorityTime > 0.f && Now < R->PriorityTime + PriorityKeepTime && R->Distance > NearestDistance * PriorityKeepRangeScale)
		return R->Priority;
	if ((Location - PrioritizeLocation).SizeSquared() < UnmovedSquared && (T->Location - R->LastKnownLocation).SizeSquared() < UnmovedSquared &&
		R->Distance > CloseRange)
		return R->Priority;

	FLOAT* Terms = R->PriorityTerms;
	Terms[FTargetInfo::TERM_Distance] = (1.f - ClampedRatio(R->Distance, PriorityDistanceScale)) * WeightDistance;
	const bool bClose = R->Distance <= NearDistance;
	if (bClose)
		Terms[FTargetInfo::TERM_Close] = WeightClose;
	Terms[FTargetInfo::TERM_Threat] = R->ThreatLevel * WeightThreat;
	const bool bEnemyUnit = IsOfEnemyUnit(U, T);
	if (bEnemyUnit)
		Terms[FTargetInfo::TERM_EnemyUnit] = WeightEnemyUnit;
	const bool bEnemy = T == Enemy;
	if (bEnemy)
		Terms[FTargetInfo::TERM_CurrentEnemy] = WeightIsEnemy;
	const bool bPlayer = T->Controller && (T->Controller->ActorFlags3 & AActor::bIsPlayerController);
	if (bPlayer)
		Terms[FTargetInfo::TERM_Player] = WeightPlayer;
	if (R->FirstContactTime > FirstContactStamped)
		Terms[FTargetInfo::TERM_FirstContact] = (1.f - ClampedRatio(Now - R->FirstContactTime, FirstContactDecayTime)) * WeightFirstContact;
	R->ViewFactor = ComputeViewFactor(*R);

	if (R->ExposureCheckTime + ExposureRecheckInterval < Now || R->Distance < NearestDistance * ExposureRecheckRangeScale)
	{
		R->TargetExposureToMe = GetTargetVisibility(L, T);
		if (R->TargetExposureToMe >= WellSeen && R->ViewFactor <= 0.5f)
		{
			const UBOOL bFirst = ContactTarget(Index, U);
			if (!(R = Refind()))
				return 0.f;
			if (bFirst)
				R->PriorityTerms[FTargetInfo::TERM_FirstContact] = WeightFirstContact;
		}
		R->ExposureToTarget = ExposureOfViewerTo(T, L);
	}
	Terms = R->PriorityTerms;
	Terms[FTargetInfo::TERM_TargetExposure] = R->TargetExposureToMe * WeightTargetExposure;
	Terms[FTargetInfo::TERM_OwnExposure] = R->ExposureToTarget * WeightOwnExposure;

	const UBOOL bForget = ShouldForgetTarget(*R, Index, Now);
	if (!(R = Refind()))
		return 0.f;
	Terms = R->PriorityTerms;
	if (bForget)
	{
		R->Priority = 0.f;
		R->bUncontacted = 1;
		return 0.f;
	}
	if (!AwarenessRulesHold())
		R->bUncontacted = 0;
	if (R->Distance <= CloseRange)
		MindFlags |= bTargetClose;
	AjexPawn* Soldier = Cast<AjexPawn>(T);
	const bool bVulnerable = !Soldier || Soldier->IsVulnerableToWeapon(L->Weapon);
	Terms[FTargetInfo::TERM_WeaponTest] = bVulnerable ? 0.f : WeightWeaponTest;

	FLOAT Sum = Terms[FTargetInfo::TERM_Distance] + Terms[FTargetInfo::TERM_Threat] + Terms[FTargetInfo::TERM_TargetExposure] +
		Terms[FTargetInfo::TERM_OwnExposure] + Terms[FTargetInfo::TERM_WeaponTest] + Terms[FTargetInfo::TERM_FirstContact];
	if (bClose)
		Sum += Terms[FTargetInfo::TERM_Close];
	if (bEnemyUnit)
		Sum += Terms[FTargetInfo::TERM_EnemyUnit];
	if (bEnemy)
		Sum += Terms[FTargetInfo::TERM_CurrentEnemy];
	if (bPlayer)
		Sum += Terms[FTargetInfo::TERM_Player];
	const FLOAT WeightSum = WeightDistance + WeightClose + WeightThreat + WeightEnemyUnit + WeightIsEnemy + WeightPlayer + WeightFirstContact +
		WeightTargetExposure + WeightOwnExposure - WeightWeaponTest;
	R->PriorityWeightSum = WeightSum;
	// Script's weights may sum to nothing: such a mind cares for no target.
	R->Priority = WeightSum > 0.f ? (Sum > 0.f ? Sum : 0.f) / WeightSum : 0.f;

	if (R->HoldUntilTime > Now)
	{
		UActorLite* Cover = Soldier ? Soldier->ClaimedNavPoint : nullptr;
		if (Cover != R->HoldCoverPoint || R->Distance < HoldBreakRange)
		{
			R->HoldCoverPoint = nullptr;
			R->HoldUntilTime = 0.f;
		}
		else
			R->Priority = 0.f;
	}
	return R->Priority;
}

UBOOL AMind::ShouldForgetTarget(FTargetInfo& Record, INT Index, FLOAT Now)
{
	APawn* T = Record.Target;
	if (!T)
		return 1;
	if (Record.LastKnownLocation == FVector(0.f, 0.f, 0.f))
		return 1;
	if (IsOfEnemyUnit(SoldierPawn ? SoldierPawn->Unit : nullptr, T))
		return 0;
	if (T->PawnFlags3 & APawn::bKeepAsTarget)
		return 0;
	const FLOAT Seen = Record.TargetExposureToMe;
	RegisterJexBaseNames();
	struct
	{
		UBOOL ReturnValue;
	} Cover = {0};
	if (Seen > 0.f && RaiseAIEventFor(T, JEXBASE_IsFiringFromCover, Cover))
		return 0;
	// The question's script may have moved the queue.
	const bool bQueued = TargetQueue.IsValidIndex(Index) && TargetQueue[Index].Target == T;
	FTargetInfo& R = bQueued ? TargetQueue[Index] : Record;
	if (R.bUncontacted)
		return 1;
	bool bOthersActive = false;
	for (INT i = 0; i < TargetQueue.Num && !bOthersActive; i++)
		bOthersActive = i != Index && TargetQueue[i].ActivityLevel > 0.f;
	if (bOthersActive)
	{
		if (R.TargetExposureToMe < WellSeen)
			R.LastContactTime = R.LastContactTime - ContactAgeStep > 0.f ? R.LastContactTime - ContactAgeStep : 0.f;
		return !(Now - R.LastContactTime < ForgetTimeWithOthers && (T->Location - R.LastKnownLocation).Size() <= LostTargetRadius);
	}
	return !(Now - R.LastContactTime < ForgetTimeAlone);
}

void AMind::InitTargetInfo(FTargetInfo& Record)
{
	APawn* T = Record.Target;
	if (!T || !Pawn)
		return;
	Record.TargetExposureToMe = GetTargetVisibility(Pawn, T);
	Record.ExposureToTarget = ExposureOfViewerTo(T, Pawn);
	Record.Distance = (T->Location - Pawn->Location).Size();
	Record.ViewFactor = ComputeViewFactor(Record);
	Record.LastKnownLocation = T->Location;
}

// InitTargetInfo (out TargetInfo Record).
DWORD AMind::execInitTargetInfo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	BYTE* Record = ReadOutVariable(Stack, (INT)sizeof(FTargetInfo));
	Stack.SkipEndOfParms();
	if (Record)
		((AMind*)Context)->InitTargetInfo(*(FTargetInfo*)Record);
	return NR_NoValue;
}
