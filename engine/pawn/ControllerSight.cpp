// The controllers' sight: the per-tick schedule of who looks, showing a
// pawn to the controllers that look, the sight test with its range, view
// cone and random skips, the line-of-sight traces, and the latent wait
// for a sight of the enemy.
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/Property.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/EventAnswers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	constexpr INT MaxChainLinks = 1 << 16;
	// A countdown restarts at this plus up to SightCountdownSpread seconds.
	constexpr FLOAT SightCountdownBase = 0.3f;
	constexpr FLOAT SightCountdownSpread = 0.1f;
	// Beyond this the view cone widens, by 1 in its cosine per this many
	// units more, up to 1.
	constexpr FLOAT ConeWidensFrom = 1500.f;
	constexpr FLOAT ConeWidensOver = 1000.f;
	// A skippable check goes on only when random x distance stays within
	// this share of the visible range.
	constexpr FLOAT SkipShare = 0.05f;
	// The third trace aims this share of the target's height up, and is
	// made within ThirdTraceRangeSq (or by a player at a pawn); nothing
	// beyond LineOfSightRangeSq is seen past a blocked first trace.
	constexpr FLOAT ThirdTraceRaise = 0.8f;
	constexpr FLOAT ThirdTraceRangeSq = 4000000.f;
	constexpr FLOAT LineOfSightRangeSq = 64000000.f;
	// A sight of the enemy this fresh ends WaitToSeeEnemy.
	constexpr FLOAT FreshSightSeconds = 0.1f;

	FLOAT LevelTime(const AActor* Actor) { return Actor->Level ? Actor->Level->TimeSeconds : 0.f; }

	FVector ForwardOf(const FRotator& R) { return (GlobalMath.UnitCoords / R).XAxis; }

	// Whether a sight trace from Start to End is clear: it hits nothing,
	// or hits Target. HitOwner receives the owner of what it hit.
	bool SightTraceClear(AController* C, AActor* Source, const FVector& Start, const FVector& End, AActor* Target, AActor** HitOwner)
	{
		if (!C->OwningLevel)
			return true;
		FCheckResult Hit;
		C->OwningLevel->LineCheckFirstHit(Hit, Source, End, Start, AController::SightTraceFlags, FVector(0.f, 0.f, 0.f));
		if (HitOwner)
			*HitOwner = Hit.Actor ? Hit.Actor->Owner : nullptr;
		return !Hit.Actor || Hit.Actor == Target;
	}
}

void AController::ScheduleSightChecks(ALevelInfo* Info, FLOAT DeltaSeconds)
{
	if (!Info)
		return;
	AController* Slots[2] = {nullptr, nullptr};
	INT Steps = 0;
	for (AController* C = Info->FirstController; C && Steps < MaxChainLinks; C = C->NextControllerLink, Steps++)
	{
		C->ControllerFlags &= ~bSightCheckThisTick;
		C->SightCountdown -= DeltaSeconds;
		if (!C->Pawn || !(C->SightCountdown < 0.f))
			continue;
		// An empty slot, else the least overdue of the two.
		INT Slot = 0;
		if (Slots[0] && !Slots[1])
			Slot = 1;
		else if (Slots[0] && Slots[1] && Slots[1]->SightCountdown > Slots[0]->SightCountdown)
			Slot = 1;
		if (!Slots[Slot] || Slots[Slot]->SightCountdown > C->SightCountdown)
			Slots[Slot] = C;
	}
	for (AController* C : Slots)
		if (C)
		{
			C->ControllerFlags |= bSightCheckThisTick;
			C->SightCountdown = SightCountdownBase + SightCountdownSpread * RandomFloat();
		}
}

void AController::RevealToControllers()
{
	if (!Pawn || !Level)
		return;
	const bool bSelfPlayer = (ActorFlags3 & bIsPlayerController) != 0;
	const FName Event(bSelfPlayer ? NAME_SeePlayer : NAME_SeeMonster);
	INT Steps = 0;
	for (AController* C = Level->FirstController; C && Steps < MaxChainLinks; C = C->NextControllerLink, Steps++)
	{
		if (C == this || !(C->ControllerFlags & bSightCheckThisTick))
			continue;
		if (!bSelfPlayer && !(C->ActorFlags3 & bIsPlayerController))
			continue;
		if (!StateListensTo(C, Event) || !C->IsHostileTo(Pawn) || !C->CanSee(Pawn, 1))
			continue;
		C->SendObjectEvent(Event, Pawn);
		// The event may have taken the pawn away.
		if (!Pawn)
			return;
	}
}

void AController::CheckEnemyVisible()
{
	if (Enemy && !LineOfSightTo(Enemy, 0))
		SendEvent(FName(NAME_EnemyNotVisible), nullptr);
}

UBOOL AController::CanSee(AActor* Other, UBOOL bMaySkip)
{
	if (!Other || !Pawn)
		return 0;
	const FVector Offset = Other->Location - Pawn->Location;
	const FLOAT D = Offset.Size();
	if (D <= SureSightDistance)
		return 1;
	if (Other == Enemy)
		return LineOfSightTo(Other, 0);
	ControllerFlags ^= bSightToggle;

	// The range shrinks with the target's visibility (a pawn's; anything
	// else is in full view).
	APawn* Seen = Cast<APawn>(Other);
	const FLOAT Visibility = Seen ? std::min(Seen->VisibilityLevel / 128.f, 1.f) : 1.f;
	const FLOAT Range = Pawn->SightRange * Visibility;
	if (D * D > Range * Range)
		return 0;
	if (bMaySkip && RandomFloat() * D > SkipShare * Range)
		return 0;

	FVector Dir = Offset.NormalOrZero();
	const FVector ViewDir = ForwardOf(Rotation);
	FVector EyeDir = ViewDir;
	FRotator EyeRotation(0, 0, 0);
	if (AskEventValue(Pawn, FName("GetVisibilityEyeRotation"), UStructProperty::GetClassObject(), &EyeRotation, sizeof(EyeRotation)) &&
		(EyeRotation.Pitch || EyeRotation.Yaw || EyeRotation.Roll))
		EyeDir = ForwardOf(EyeRotation);
	LastSightDot = std::max(Dir | EyeDir, Dir | ViewDir);
	const FLOAT Threshold = Pawn->ViewConeCos - std::clamp((D - ConeWidensFrom) / ConeWidensOver, 0.f, 1.f);
	if (LastSightDot < Threshold)
		return 0;

	if (bMaySkip && RandomFloat() * D > SkipShare * Range)
	{
		// A far check that is not skipped outright weighs height twice.
		Dir.Z *= 2.f;
		Dir = Dir.NormalOrZero();
		if ((Dir | EyeDir) < Threshold)
			return 0;
		if (fabsf(Other->Location.Z - Pawn->Location.Z) > RandomFloat() * D)
			return 0;
	}
	LastSightDot = 1.f;
	return LineOfSightTo(Other, bMaySkip);
}

UBOOL AController::LineOfSightTo(AActor* Other, UBOOL bMaySkip)
{
	if (!Other)
		return 0;
	AActor* ViewActor = GetViewTarget();
	if (!ViewActor)
		return 0;
	const FVector ViewPoint = (Pawn && ViewActor == Pawn) ? Pawn->GetEyeLocation() : ViewActor->Location;

	// A random point of the target's cylinder: toward its -X and -Y sides,
	// between its centre and the top.
	const FLOAT R = Other->CollisionRadius;
	const FLOAT H = Other->CollisionHeight;
	const FLOAT U1 = RandomFloat();
	const FLOAT U2 = RandomFloat();
	const FLOAT U3 = RandomFloat();
	const FVector Aim = Other->Location + FVector((U1 - 1.f) * R, (U2 - 1.f) * R, U3 * H);

	if (Other == Enemy)
	{
		bool bClear = SightTraceClear(this, ViewActor, ViewPoint, Aim, Other, nullptr);
		if (!bClear)
			bClear = SightTraceClear(this, ViewActor, ViewPoint, Enemy->Location + FVector(0.f, 0.f, Enemy->BaseEyeHeight), Other, nullptr);
		if (!bClear)
			return 0;
		EnemySeenTime = LevelTime(this);
		EnemySeenFrom = ViewActor->Location;
		EnemySeenAt = Enemy->Location;
		ControllerFlags |= bEnemyInfoValid;
		return 1;
	}

	AActor* HitOwner = nullptr;
	if (SightTraceClear(this, ViewActor, ViewPoint, Aim, Other, &HitOwner) || HitOwner == Other)
		return 1;
	const FLOAT DistSq = (ViewActor->Location - Aim).SizeSquared();
	if (DistSq > LineOfSightRangeSq)
		return 0;
	const bool bPlayerAtPawn = (ActorFlags3 & bIsPlayerController) && Cast<APawn>(Other);
	if (!(bPlayerAtPawn || DistSq <= ThirdTraceRangeSq))
		return 0;
	if (bMaySkip && (ControllerFlags & bSightToggle))
		return 0;
	return SightTraceClear(this, ViewActor, ViewPoint, Aim + FVector(0.f, 0.f, ThirdTraceRaise * H), Other, nullptr);
}

DWORD AController::execCanSee(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Other = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	return PutBool(Result, ((AController*)Context)->CanSee(Other, 0) != 0);
}

DWORD AController::execLineOfSightTo(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Other = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	return PutBool(Result, ((AController*)Context)->LineOfSightTo(Other, 0) != 0);
}

DWORD AAIController::execWaitToSeeEnemy(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	AAIController* Self = (AAIController*)Context;
	if (Self->Pawn && Self->Enemy)
	{
		Self->Focus = Self->Enemy;
		if (Self->StateFrame)
			Self->StateFrame->LatentAction = LATENT_WaitToSeeEnemy;
	}
	return NR_NoValue;
}

DWORD AAIController::WaitToSeeEnemyPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	AAIController* Self = (AAIController*)Context;
	FStateFrame* Frame = Self->StateFrame;
	if (!Frame)
		return NR_NoValue;
	if (!Self->Pawn || !Self->Enemy ||
		(LevelTime(Self) - Self->EnemySeenTime <= FreshSightSeconds && Self->IsPawnFacingDesired()))
		Frame->LatentAction = 0;
	return NR_NoValue;
}
