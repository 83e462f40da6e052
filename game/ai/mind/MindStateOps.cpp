// The mind's small questions and the state it keeps for its script
// states: hostility, the enemy's fate, the unit's suppression, the
// manoeuvre in progress, the facing policy, the end of an assault and the
// speech on losing allies.
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/mind/MindSpeech.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/JexPlayerController.h"
#include "game/squads/Unit.h"

namespace
{
	// The speech is said again only after this long.
	constexpr FLOAT LosingAlliesQuietSeconds = 120.f;
}

UBOOL AMind::IsHostileTo(APawn* Other)
{
	if (!Other || !Pawn || Other->Health <= 0)
		return 0;
	// Team 0 is hostile to everybody, its own side included: two living pawns of team 0 are
	// enemies, two of team 1 are not.
	return Other->PawnTeam == 0 || Other->PawnTeam != Pawn->PawnTeam;
}

UBOOL AMind::IsManeuvering()
{
	// This flag hides a manoeuvre under way; IsNavigating asks the navigation controller without
	// it.
	if (MindFlags & bNoMove)
		return 0;
	return NavigationController && NavigationController->IsManeuvering();
}

UBOOL AMind::IsNavigating()
{
	return NavigationController && NavigationController->IsManeuvering();
}

void AMind::AdjustAim(const FVector& Start, FRotator& Aim)
{
	if (FiringController)
		Aim = FiringController->AdjustAimNew(Start, Aim);
}

UBOOL AMind::IsEnemyGone()
{
	// Having no enemy counts as gone too, so the global timer also clears the firing controller's
	// target when Enemy is null.
	return !Enemy || Enemy->IsPendingDelete() || Enemy->Health <= 0;
}

UBOOL AMind::IsEnemyUntargetable()
{
	// Only a player's crosshair flag can make an enemy untargetable, so one without a controller,
	// or with another kind, answers 0.
	if (!Enemy || !Enemy->Controller || !(Enemy->Controller->ActorFlags3 & bIsPlayerController))
		return 0;
	AjexPlayerController* Player = Cast<AjexPlayerController>(Enemy->Controller);
	return Player && (Player->CrosshairFlags & AjexPlayerController::bUntargetable);
}

UBOOL AMind::IsUnitSuppressed()
{
	return SoldierPawn && SoldierPawn->Unit && SoldierPawn->Unit->IsSuppressed();
}

UBOOL AMind::SetFacingPolicy(BYTE NewPolicy)
{
	// Tested before the lock, so asking for the policy already held succeeds even while decisions
	// are locked: with 4 held and locked, 4 answers 1, while 1 answers 0 and changes nothing.
	if (NewPolicy == FacingPolicy)
		return 1;
	if (MindFlags & bDecisionsLocked)
		return 0;
	FacingPolicy = NewPolicy;
	if (NavigationController)
		NavigationController->SetFacingPolicy(NewPolicy);
	return 1;
}

void AMind::StopAssault()
{
	MindFlags &= ~bAssaulting;
	if (FiringController)
		FiringController->StopAssault();
}

void AMind::UpdateLosingAllies()
{
	// Consuming the edge makes the mind speak once for each rise of the trigger, not at every
	// timer call while it is on.
	if (LosingAlliesTrigger.ConsumeJustSet())
	{
		SpeakForMind(this, MS_LosingAllies, 3.f, 5.f, 6.f);
		// Lowered so that the next Set to on is a new rise; setting a flag to the value it has
		// records no edge.
		LosingAlliesTrigger.Set(this, 0);
		// A cooldown still on would keep its old start time through the Set below; the Reset makes
		// it count from now.
		LosingAlliesCooldown.Reset(0);
		LosingAlliesCooldown.Set(this, 1);
	}
	if (LosingAlliesCooldown.IsOn() && LosingAlliesCooldown.Elapsed(this) > LosingAlliesQuietSeconds)
		LosingAlliesCooldown.Set(this, 0);
}

// StopAssault ().
DWORD AMind::execStopAssault(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	Stack.SkipEndOfParms();
	if (AMind* Mind = Cast<AMind>(Context))
		Mind->StopAssault();
	return NR_NoValue;
}
