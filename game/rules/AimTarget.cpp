// The wargame player's aim target, chosen once a tick from the view's start
// point: the enemy under the offset aim (soft lock), a locked-on enemy, the
// enemy under the crosshair, the pawn of a bullet listener the aim meets
// (or the kept target near what it meets), else the best enemy in a narrow
// horizontal cone whose unit icon is on screen.
#include "game/rules/WargamePlayerController.h"
#include "core/base/BuildConfig.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/icons/InWorldIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/props/SmallActors.h"
#include "game/squads/Unit.h"
#include "game/vehicles/TankCommander.h"

namespace
{
	// The cast is unchecked: callers pass null or an actor already known to be a pawn.
	bool IsAlive(AActor* A) { return A && ((APawn*)A)->Health > 0 && !A->IsPendingDelete(); }
	FLOAT DistanceBetween(AActor* A, AActor* B) { return (A->Location - B->Location).Size(); }
	FVector AxisOf(const FRotator& R) { return (GlobalMath.UnitCoords / R).XAxis.NormalOrZero(); }
	FVector Horizontal(const FVector& V) { return FVector(V.X, V.Y, 0.f).NormalOrZero(); }
	// The controller chain's walks stop after this many links, so that a
	// looped chain ends.
	constexpr INT MaxControllerLinks = 4096;
}

bool AWargamePlayerController::IsValidAimTarget(AActor* A) const
{
	// The bIsPawn test has to come before the cast that reads team and health. Team 0 is refused
	// along with the player's own team.
	if (!A || !Pawn || !(A->ActorFlags4 & bProjTarget) || !(A->ActorFlags1 & bIsPawn))
		return false;
	const APawn* P = (const APawn*)A;
	return P->PawnTeam != Pawn->PawnTeam && P->PawnTeam != 0 && P->Health > 0;
}

bool AWargamePlayerController::IsUnitIconOnScreen(AActor* P)
{
	// A break anywhere in the chain from soldier to unit to icon answers false, so a pawn without
	// a unit can't be picked through the cone.
	AjexPawn* Soldier = Cast<AjexPawn>(P);
	AUnit* Unit = Soldier ? Soldier->Unit : nullptr;
	AInWorldIcon* Icon = Unit ? Cast<AInWorldIcon>(Unit->UnitIcon) : nullptr;
	return Icon && (Icon->IconFlags & AInWorldIcon::bVisible) && !(Icon->IconFlags & AInWorldIcon::bCulled);
}

AActor* AWargamePlayerController::TraceAim(const FVector& Start, const FVector& D, DWORD Flags, FVector* HitLocation) const
{
	FCheckResult Hit;
	// The line check answers true when the line is free, and it takes the end point before the
	// start. HitLocation is left unwritten on a miss.
	if (!OwningLevel || OwningLevel->LineCheckFirstHit(Hit, Pawn, Start + D * AimTraceRange, Start, Flags, FVector(0.f, 0.f, 0.f)))
		return nullptr;
	if (HitLocation)
		*HitLocation = Hit.Location;
	return Hit.Actor;
}

// L becomes the nearest listener hit and B the nearest other hit, but B stays null when a listener
// comes first. Wall then listener gives both; listener then wall gives L alone. Callers therefore
// read a null B beside a set L as nothing standing in front of the listener.
void AWargamePlayerController::TraceClearShot(const FVector& Start, const FVector& D, FCheckResult*& L, FCheckResult*& B) const
{
	L = nullptr;
	B = nullptr;
	if (!OwningLevel)
		return;
	// The hits come from scratch memory, so the caller sets an FMemMark before the call and pops
	// it only after its last use of L and B.
	FCheckResult* Hits = OwningLevel->LineCheckAllHits(
		GetScratchMem(), Start + D * ClearShotReach, Start, FVector(0.f, 0.f, 0.f), Level, ClearShotTraceFlags, Pawn);
	// Nearest first: a listener met before anything else ends the scan.
	for (FCheckResult* Hit = Hits; Hit; Hit = Hit->Next)
	{
		if (Hit->Actor && Hit->Actor->IsA(ABulletListener::GetClassObject()))
		{
			if (!L)
				L = Hit;
			if (!B)
				break;
		}
		else if (!B)
			B = Hit;
		if (L && B)
			break;
	}
}

APawn* AWargamePlayerController::ListenerPawnOf(const FCheckResult* L)
{
	// The unchecked cast relies on TraceClearShot putting nothing but listener hits into L.
	APawn* P = L ? ((ABulletListener*)L->Actor)->ListenerPawn : nullptr;
	if (P && IsOfflineBuild())
	{
		AjexPawn* Soldier = Cast<AjexPawn>(P);
		// A hit cylinder without a unit would fail the callers' icon test, so its CommanderPawn is
		// answered instead.
		if (Soldier && !Soldier->Unit && P->IsA(ATankCommanderPawnHitCylinder::GetClassObject()))
			P = ((ATankCommanderPawnHitCylinder*)P)->CommanderPawn;
	}
	return P;
}

void AWargamePlayerController::ChooseConeTarget(const FVector& Start, const FVector& D0)
{
	struct FCandidate
	{
		APawn* Pawn;
		FLOAT Score;
		FLOAT Distance;
	};
	FCandidate Kept[ConeSize];
	// Scores are cosines between -1 and 1, so an empty slot at -5000 ranks behind every real
	// candidate.
	for (FCandidate& C : Kept)
		C = {nullptr, -5000.f, 0.f};
	const FVector F = Horizontal(D0);
	ALevelInfo* Info = Level;
	INT Links = 0;
	for (AController* C = Info ? Info->FirstController : nullptr; C && Links < MaxControllerLinks; C = C->NextControllerLink, Links++)
	{
		APawn* P = C->Pawn;
		if (C == this || !IsAlive(P) || P->PawnTeam == Pawn->PawnTeam || P->PawnTeam == 0)
			continue;
		const FVector V = P->Location - Start;
		// Both directions are flattened first: a height difference doesn't lower the score, though
		// it still counts in Distance.
		const FLOAT Score = Horizontal(V) | F;
		const FLOAT Distance = V.Size();
		if (Score <= ConeMinCosine || Distance >= ConeReach)
			continue;
		// After the kept candidates of an equal score: the chain's order
		// decides between equals.
		INT At = 0;
		// Kept stays sorted, best first. With 0.99 and 0.97 in the first two slots, a new 0.98
		// stops at index 1 and pushes 0.97 down one; whatever leaves the last slot is dropped.
		while (At < ConeSize && Kept[At].Score >= Score)
			At++;
		if (At == ConeSize)
			continue;
		for (INT i = ConeSize - 1; i > At; i--)
			Kept[i] = Kept[i - 1];
		Kept[At] = {P, Score, Distance};
	}
	AimTarget = nullptr;
	// Icons are tested only for the kept candidates. When none of them shows one there is no
	// target, even if a lower-scoring enemy's icon is visible.
	for (const FCandidate& C : Kept)
		if (C.Pawn && IsUnitIconOnScreen(C.Pawn))
		{
			AimTarget = C.Pawn;
			AimTargetDistance = C.Distance;
			return;
		}
}

void AWargamePlayerController::UpdateAimTarget(const FVector& Start)
{
	if (!Pawn)
	{
		AimTarget = DirectAimTarget = OffsetAimTarget = nullptr;
		return;
	}
	// A living target survives from the last tick, because the clear-shot test further down may
	// confirm it again.
	if (AimTarget && !IsAlive(AimTarget))
		AimTarget = nullptr;
	const FRotator Aim = (Pawn->ActorFlags1 & bIsPawn) && Pawn->Controller ? Pawn->Controller->Rotation : Pawn->Rotation;
	const FVector D0 = AxisOf(Aim);
	const bool OffsetMode = (JexFlags & bSoftLockEnabled) != 0;
	// D0 is the plain aim and D2 the aim turned by AimRotationOffset. The clear-shot traces follow
	// D, while the lock-on, direct and cone searches use D0.
	const FVector D2 = OffsetMode ? AxisOf(Aim + AimRotationOffset) : D0;
	const FVector D = OffsetMode ? D2 : D0;

	if (OffsetMode)
	{
		FVector HitLocation;
		AActor* Hit = TraceAim(Start, D2, AimTraceFlags, &HitLocation);
		if (IsValidAimTarget(Hit))
		{
			OffsetAimTarget = Hit;
			OffsetAimTargetDistance = DistanceBetween(Hit, Pawn);
			AimHitLocation = HitLocation;
		}
		else
		{
			OffsetAimTarget = nullptr;
			OffsetAimTargetDistance = 0.f;
		}
	}

	if ((PlayerFlags3 & bAutoTurn) && LockOnAllowed)
	{
		// A lock lasts until its target dies or the enclosing condition fails; a new trace is made
		// only while nothing is locked.
		if (LockedTarget && !IsAlive(LockedTarget))
			LockedTarget = nullptr;
		if (!LockedTarget)
		{
			AActor* Hit = TraceAim(Start, D0, LockOnTraceFlags);
			APawn* P = Cast<APawn>(Hit);
			if (P && P->PawnTeam != Pawn->PawnTeam && P->PawnTeam != 0 && P->Health > 0)
				LockedTarget = P;
		}
		if (LockedTarget)
		{
			AimTarget = LockedTarget;
			AimTargetDistance = DistanceBetween(LockedTarget, Pawn);
			// The early return below skips the copying at the end of the method, so both of these
			// stay null while a lock holds.
			OffsetAimTarget = DirectAimTarget = nullptr;
			FMemMark Mark(GetScratchMem());
			FCheckResult* L;
			FCheckResult* B;
			TraceClearShot(Start, D, L, B);
			// Without a listener hit, or a listener without a pawn, the
			// listener's half of the test fails.
			APawn* P = ListenerPawnOf(L);
			bool Clear;
			if (P && IsUnitIconOnScreen(P))
				Clear = !B || (B->Location - P->Location).SizeSquared() < ClearShotRadiusSq;
			else
				Clear = B && (B->Location - AimTarget->Location).SizeSquared() < ClearShotRadiusSq;
			if (Clear)
				PlayerFlags1 |= bAimTargetClear;
			else
				PlayerFlags1 &= ~bAimTargetClear;
			Mark.Pop();
			return;
		}
	}
	else
		LockedTarget = nullptr;

	FVector Unused;
	AActor* Direct = TraceAim(Start, D0, AimTraceFlags, &Unused);
	if (IsValidAimTarget(Direct))
	{
		AimTarget = DirectAimTarget = Direct;
		AimTargetDistance = DistanceBetween(Direct, Pawn);
		// A direct hit stores the target's own location here, whereas the offset aim stores the
		// point where its trace struck.
		AimHitLocation = Direct->Location;
	}
	else if (OffsetMode && OffsetAimTarget)
	{
		DirectAimTarget = nullptr;
		AimTarget = OffsetAimTarget;
		AimTargetDistance = OffsetAimTargetDistance;
	}
	else
	{
		DirectAimTarget = nullptr;
		// The flag also carries this branch's result: it is cleared here, set by either test
		// below, and if still clear afterwards it sends the choice to the cone.
		PlayerFlags1 &= ~bAimTargetClear;
		FMemMark Mark(GetScratchMem());
		FCheckResult* L;
		FCheckResult* B;
		TraceClearShot(Start, D, L, B);
		APawn* P = ListenerPawnOf(L);
		if (P && IsUnitIconOnScreen(P) && (!B || (B->Location - P->Location).SizeSquared() < ClearShotRadiusSq))
		{
			PlayerFlags1 |= bAimTargetClear;
			AimHitLocation = L->Location;
			AimTarget = P;
			AimTargetDistance = DistanceBetween(P, Pawn);
		}
		else if (AimTarget && B && (B->Location - AimTarget->Location).SizeSquared() < ClearShotRadiusSq)
		{
			PlayerFlags1 |= bAimTargetClear;
			AimHitLocation = B->Location;
			AimTargetDistance = DistanceBetween(AimTarget, Pawn);
		}
		Mark.Pop();
		if (!(PlayerFlags1 & bAimTargetClear))
			ChooseConeTarget(Start, D0);
	}
	if (!OffsetMode)
	{
		// Without the offset aim the offset fields mirror the direct result, which is null when
		// the target came from a listener or the cone.
		OffsetAimTarget = DirectAimTarget;
		OffsetAimTargetDistance = AimTargetDistance;
	}
}
