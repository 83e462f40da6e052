// The tank gun controller's periodic timer and its scoring of one queued
// target.
#include "game/vehicles/TankGunController.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/AIEvents.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/JexWeapon.h"

#include <algorithm>

namespace
{
	// Turns the queue into a current target on a timer and gives one queued target its priority.
	// The timer decays the levels, drops a dead target and, when a ranking is due, runs
	// PrioritizeTargets, which calls ScoreTarget for the records, then PickBestTarget, and makes
	// the result current. ScoreTarget adds up weighted terms, divides by the sum of the weights
	// and stores the quotient in the record. It asks script for the gun's facing, for the
	// exposures and for a last adjustment of the priority.
	struct FIndexParms
	{
		INT Index;
	};
	struct FTargetAnswer
	{
		AActor* Target;
		FLOAT ReturnValue;
	};
	struct FDirectionAnswer
	{
		FVector ReturnValue;
	};

	FLOAT Clamp01(FLOAT V) { return std::min(std::max(V, 0.f), 1.f); }

	// Under this (squared) a direction is none.
	constexpr FLOAT NoDirectionSq = 1e-7f;
	// An exposure under this marks where the target hid.
	constexpr FLOAT HiddenExposure = 0.1f;
}

void ATankGunController::TankGunControllerTimerNative()
{
	const FLOAT Now = LevelTime();
	DecayTargetLevels();
	if (CurrentTarget && ShouldDropTarget())
	{
		// A null actor matches no record, so a dropped target that is no AjexPawn stays queued
		// until PrioritizeTargets removes it.
		RemoveTarget(CurrentTarget->IsA(AjexPawn::GetClassObject()) ? CurrentTarget : nullptr);
		SetCurrentTarget(nullptr);
	}
	if (Now > LastPrioritizeTime + PrioritizeInterval)
		GunControllerFlags |= bPrioritiesDirty;
	// While the sight controller is scripted, the decay and the dropping above still run, but no
	// ranking does. The dirty flag stays set, so the ranking comes with the first timer call after
	// that.
	if (!(GunControllerFlags & bPrioritiesDirty) || (SightController && (SightController->TankFlags & ATankController::bScripted)))
		return;
	PrioritizeTargets();
	PickBestTarget();
	if (Targets.IsValidIndex(CurrentTargetIndex))
	{
		FTankTarget& R = Targets[CurrentTargetIndex];
		SetCurrentTarget(R.Target);
		// The window opens once, when the record first becomes current; later rankings find a
		// start time and leave it alone.
		if (R.bAntiTankThreat == 1 && R.ThreatStartTime == 0.f)
		{
			R.ThreatStartTime = Now;
			R.ThreatEndTime = Now + AntiTankThreatWindow;
		}
		if (SightController && Now < R.SeenTime + SeeEnemyWindow)
		{
			FAINoParms None;
			RaiseAIEvent(SightController, AIEVENT_SeeEnemy, None);
		}
	}
	else if (CurrentTarget)
		SetCurrentTarget(nullptr);
	if (Targets.Num)
		UpdateTopTargets();
	else
		TopTargets.Empty();
	FAINoParms None;
	RaiseAIEvent(this, AIEVENT_AnnounceTargetPriorities, None);
}

FLOAT ATankGunController::ScoreTarget(AActor* Target, INT Index, FLOAT NearestDistance)
{
	APawn* Viewer = SightController ? SightController->Pawn : nullptr;
	if (!Viewer)
		return 0.f;
	InternAIEventNames();
	if (!Target || !Target->IsPawn() || ((APawn*)Target)->Health <= 0)
		return 0.f;
	if (Index < 0)
		Index = FindTargetInQueue(Target);
	// An index past the queue holds no record.
	if (!Targets.IsValidIndex(Index) || Targets[Index].Target != Target)
		return 0.f;
	const FLOAT Now = LevelTime();
	{
		FTankTarget& R = Targets[Index];
		// A gated record gets priority 0 but keeps its bExcluded as it was.
		if (R.NotBeforeTime > Now)
			return R.Priority = 0.f;
		// A recently marked record keeps its old priority without asking script, unless it is
		// close: with a factor of 1.5 and the nearest at 1000, one at 1400 is scored again and one
		// at 1600 is not.
		if (R.RecentTime > 0.f && Now < R.RecentTime + RecentTimeWindow && R.Distance > NearestDistance * RescoreNearFactor)
			return R.Priority;
	}
	APawn* P = (APawn*)Target;
	FLOAT W = 0.f, S = 0.f;
	// Each term adds to both sums, so a term of value 0 still pulls the quotient down through its
	// weight.
	const auto Term = [&](FLOAT& Slot, FLOAT Value, FLOAT Weight) {
		Slot = Value;
		S += Value;
		W += Weight;
	};
	{
		FTankTarget& R = Targets[Index];
		// A range of 0 at distance 0 is the full term (the quotient 0/0
		// counts as 0).
		const FLOAT Quotient = MaxTargetRange != 0.f ? R.Distance / MaxTargetRange : (R.Distance > 0.f ? 1.f : 0.f);
		// With a range of 4000 and a distance of 1000 the quotient is 0.25 and the term three
		// quarters of its weight. At or beyond the range it is 0.
		Term(R.ProximityTerm, (1.f - Clamp01(Quotient)) * ProximityWeight, ProximityWeight);
		Term(R.LevelTerm, R.Level1 * LevelWeight, LevelWeight);
		AActor* Carried = (AActor*)P->Weapon;
		AjexWeapon* Weapon = Carried && (Carried->ActorFlags1 & AActor::bIsGameWeapon) ? Cast<AjexWeapon>(Carried) : nullptr;
		Term(R.WeaponThreatTerm, Weapon ? Weapon->ThreatRating * WeaponThreatWeight : 0.f, WeaponThreatWeight);
		AUnit* Own = Tank ? Tank->Unit : nullptr;
		auto* Soldier = Cast<AjexPawn>(P);
		const bool bEngaged = Own && Own->EnemyUnit && Soldier && Soldier->Unit == Own->EnemyUnit;
		Term(R.EngagedUnitTerm, bEngaged ? EngagedUnitWeight : 0.f, EngagedUnitWeight);
		Term(R.CurrentTargetTerm, Target == CurrentTarget ? CurrentTargetWeight : 0.f, CurrentTargetWeight);
		const bool bPlayer = P->Controller && (P->Controller->ActorFlags3 & AActor::bIsPlayerController);
		// A weight of 2 adds 2 for a player and 4 to the weight sum; a weight of -2 takes 2 off
		// the score and adds nothing to the weight sum.
		Term(R.PlayerTargetTerm, bPlayer ? PlayerTargetWeight : 0.f, PlayerTargetWeight + std::fabs(PlayerTargetWeight));
	}
	// The gun's facing, asked of script, against the way to the target.
	FDirectionAnswer Facing;
	const FVector G = RaiseAIEventFor(this, AIEVENT_GetGunControllerRotation, Facing);
	const FVector ToTarget = Target->Location - Viewer->Location;
	const FVector D = ToTarget.SizeSquared() < NoDirectionSq ? FVector(0.f, 0.f, 0.f) : ToTarget.NormalOrZero();
	const FLOAT C = G | D;
	// A cosine of 0.8 above ViewCos becomes 0.9. The factor enters no term; it decides below
	// whether a contact is reported.
	Targets[Index].InArcFactor = C <= ViewCos ? 0.f : Clamp01((C + 1.f) * 0.5f);
	// Between checks the exposures stored earlier stay in use.
	if (Targets[Index].ExposureCheckTime + ExposureRecheckInterval < Now || Targets[Index].Distance < NearestDistance * ExposureNearFactor)
	{
		// Script may change the queue in these events: the record is
		// found again after each.
		FTargetAnswer ToMe = {Target, 0.f};
		const FLOAT Exposure = RaiseAIEventFor(this, AIEVENT_GetTargetExposureToMe, ToMe);
		if (!Targets.IsValidIndex(Index) || Targets[Index].Target != Target)
			return 0.f;
		FTankTarget& R = Targets[Index];
		R.ExposureToMe = Exposure;
		// The flag keeps the first hiding place: later low exposures do not overwrite it.
		if (R.ExposureToMe < HiddenExposure && !R.bHiddenLocationSet)
		{
			R.bHiddenLocationSet = 1;
			R.HiddenLocation = Target->Location;
		}
		if (R.ExposureToMe > 0.f && R.InArcFactor > 0.f)
		{
			FIndexParms Contact = {Index};
			RaiseAIEvent(this, AIEVENT_SetContactedTarget, Contact);
		}
		FTargetAnswer ToTarget2 = {Target, 0.f};
		const FLOAT Mine = RaiseAIEventFor(this, AIEVENT_GetExposureToTarget, ToTarget2);
		if (!Targets.IsValidIndex(Index) || Targets[Index].Target != Target)
			return 0.f;
		Targets[Index].ExposureToTarget = Mine;
	}
	FTankTarget& R = Targets[Index];
	Term(R.ExposureToMeTerm, R.ExposureToMe * ExposureToMeWeight, ExposureToMeWeight);
	Term(R.ExposureToTargetTerm, R.ExposureToTarget * ExposureToTargetWeight, ExposureToTargetWeight);
	// The exclusion reads ExposureToMe, so it has to follow the exposure check. Returning here
	// also keeps the adjusting event from lifting an excluded record.
	if (IsTargetExcluded(R, Index, Now))
	{
		R.Priority = 0.f;
		R.bExcluded = 1;
		return 0.f;
	}
	R.bExcluded = 0;
	// Negative weights can take the sum below 0, and the floor keeps the priority from following.
	// With a sum of 2 over weights of 4 it becomes 0.5.
	S = std::max(S, 0.f);
	R.WeightSum = W;
	// Weights that sum to 0 give no priority.
	R.Priority = W != 0.f ? S / W : 0.f;
	FIndexParms Adjust = {Index};
	RaiseAIEvent(this, AIEVENT_AdjustTargetPriority, Adjust);
	// Script adjusts the stored priority, so it is read back from the queue, which may have become
	// shorter.
	return Targets.IsValidIndex(Index) ? Targets[Index].Priority : 0.f;
}
