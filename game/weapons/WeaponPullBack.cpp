// The game weapon's first-person draw, its pull-back in front of walls and
// its check of what it aims at, run from that draw (or script, through the
// native):
// a new target is measured at most every 0.1 s of level time, at most 10
// units from the last, and the drawn pull-back blends toward it between
// checks; the aim is checked at most every 0.2 s.
#include "game/weapons/JexWeapon.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/CanvasLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/glue/JexBaseNatives.h"
#include "game/pawns/JexPawn.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Level geometry, pawns, movers and the other actors; the same with the
	// flagged blockers for a trace from the weapon's own place.
	constexpr DWORD HolderTraceFlags = 223;
	constexpr DWORD WeaponTraceFlags = 1048799;
	constexpr FLOAT PullBackInterval = 0.1f;
	constexpr FLOAT AimCheckInterval = 0.2f;
	// How far in front the pull-back looks, beyond the weapon's radius, and
	// how far the aim check looks.
	constexpr FLOAT PullBackReach = 120.f;
	constexpr FLOAT AimReach = 1024.f;
	// The most a target moves in one check.
	constexpr FLOAT PullBackStep = 10.f;
	// The first trace starts this far below the holder's half height.
	constexpr FLOAT HolderTraceLift = 35.f;

	struct FUseTargetHitParms
	{
		AActor* Actor;
		FScriptVector Location;
		FScriptVector Normal;
		INT Extra;
	};
	struct FClientStopFireParms
	{
		INT Mode;
	};

	// The first-person model shows when one of its skins is set.
	bool ShowsASkin(const AActor* Model)
	{
		for (INT i = 0; i < Model->Skins.Num; i++)
			if (Model->Skins[i])
				return true;
		return false;
	}

	FScriptVector ScriptVector(const FVector& V) { return FScriptVector{V.X, V.Y, V.Z}; }
	FVector Forward(const FRotator& Rotation) { return (GlobalMath.UnitCoords / Rotation).XAxis; }

	// The first hit of a zero-extent line, or null.
	AActor* TraceHit(ULevel* Level, FCheckResult& Hit, AActor* Tracer, const FVector& Start, const FVector& End, DWORD Flags)
	{
		Hit = FCheckResult(1.f);
		if (!Level || Level->LineCheckFirstHit(Hit, Tracer, End, Start, Flags, FVector(0.f, 0.f, 0.f)))
			return nullptr;
		return Hit.Actor;
	}
}

bool AjexWeapon::PullBackFrozen() const
{
	return (JexWeaponFlags & bZoomed) && ClientState != ZoomingOutState;
}

void AjexWeapon::OffsetWeaponCollision(const FVector& L, const FVector& D)
{
	const FLOAT T = Level ? Level->TimeSeconds : 0.f;
	const FLOAT R = CollisionRadius;
	APawn* P = Instigator && Instigator->IsPawn() ? (APawn*)Instigator : nullptr;
	AController* Controller = P ? P->Controller : nullptr;
	const bool Zoomed = (JexWeaponFlags & bZoomed) != 0;
	const FLOAT Since = T - LastPullBackCheck;
	if (Since >= 0.f && Since <= PullBackInterval)
	{
		// Between checks: the blend goes on.
		if (!PullBackFrozen() && CollisionPullBack != TargetPullBack)
			CollisionPullBack = PrevPullBack + (TargetPullBack - PrevPullBack) * (T - LastPullBackCheck) / PullBackInterval;
	}
	else
	{
		FLOAT Step = 0.f;
		if (Since < 0.f)
			LastPullBackCheck = T; // the clock went back: a new schedule
		else
			Step = std::min(Since - PullBackInterval, PullBackInterval);
		if (!Zoomed)
			CollisionPullBack = TargetPullBack;
		FCheckResult Hit;
		AActor* Wall = nullptr;
		if (P)
		{
			const FVector Start = P->Location - FVector(0.f, 0.f, P->CollisionHeight * 0.5f - HolderTraceLift);
			Wall = TraceHit(OwningLevel, Hit, P, Start, P->Location + Forward(P->Rotation) * (R + PullBackReach), HolderTraceFlags);
		}
		else
			Wall = TraceHit(OwningLevel, Hit, this, L, L + D * (R + PullBackReach), WeaponTraceFlags);
		if (!Wall)
			TargetPullBack = std::max(0.f, MinPullBack);
		else
		{
			if (!Wall->IsA(ALevelInfo::GetClassObject()) && Controller && (Controller->ControllerFlags & AController::bWantsUseTargetHits))
			{
				FUseTargetHitParms Parms = {Wall, ScriptVector(Hit.Location), ScriptVector(Hit.Normal), 0};
				AWeaponFire::SendFireEvent(Controller, "TestForUseTargetHit", &Parms, sizeof(Parms));
			}
			if ((Wall->ActorFlags1 & bCustomInterlace) || !P)
			{
				const FLOAT Distance = (Hit.Location - (P ? P->Location : L)).Size();
				TargetPullBack = std::max(PullBackReach - (Distance - R), MinPullBack);
			}
			else
			{
				FCheckResult Near;
				if (TraceHit(OwningLevel, Near, P, L, L + D * (R + PullBackReach), WeaponTraceFlags))
					TargetPullBack = std::max(PullBackReach - ((Near.Location - L).Size() - R), MinPullBack);
				else
					TargetPullBack = std::max(0.f, MinPullBack);
			}
		}
		PrevPullBack = Zoomed ? TargetPullBack : CollisionPullBack;
		if (TargetPullBack > PrevPullBack + PullBackStep)
			TargetPullBack = PrevPullBack + PullBackStep;
		else if (TargetPullBack < PrevPullBack - PullBackStep)
			TargetPullBack = PrevPullBack - PullBackStep;
		LastPullBackCheck += PullBackInterval;
		if (!PullBackFrozen())
			CollisionPullBack =
				TargetPullBack == PrevPullBack ? TargetPullBack : PrevPullBack + (TargetPullBack - PrevPullBack) * Step / PullBackInterval;
	}

	// What the weapon aims at.
	FVector Q(0.f, 0.f, 0.f);
	if (ThirdPersonActor && (ThirdPersonActor->ActorFlags1 & bUseMuzzleLocation))
		Q = ThirdPersonActor->Location;
	else if (P)
		Q = P->Location + P->ViewBobOffset + FVector(0.f, 0.f, P->EyeHeight);
	if (LastAimCheckTime + AimCheckInterval < T)
	{
		LastAimCheckTime = T;
		JexWeaponFlags &= ~bAimingAtReactor;
		FCheckResult Hit;
		AActor* Aimed = TraceHit(OwningLevel, Hit, P, Q, Q + D * (R + AimReach), HolderTraceFlags);
		if (Aimed && (Aimed->ActorFlags1 & bReactsToAim))
			if (AAnimPawn* Reactor = Cast<AAnimPawn>(Aimed))
				if (Reactor->NotifyAimedAt(Hit.Location, P, (JexWeaponFlags & bFiredAtReactor) != 0))
					JexWeaponFlags |= bAimingAtReactor;
		JexWeaponFlags &= ~bFiredAtReactor;
	}
	if (Role < ROLE_Authority && (JexWeaponFlags & bAimingAtReactor) && FireModes[0] &&
		(FireModes[0]->WeaponFireFlags & AWeaponFire::bInBurst))
	{
		FClientStopFireParms Parms = {0};
		AWeaponFire::SendFireEvent(this, "ClientStopFire", &Parms, sizeof(Parms));
	}
}

void AjexWeapon::DrawOverlay(UObject* Canvas)
{
	auto* Holder = Cast<AjexPawn>(Instigator);
	if (!Holder || !(Holder->ActorFlags1 & bCustomInterlace) || (Holder->CoverFlags & AjexPawn::bHideWeapon))
		return;
	const FVector View = Forward(GetViewRotation(Holder));
	// The eye's height is that of the current mode's instigator (mode 0
	// for one out of the table), the holder's without one.
	const INT Mode = CurrentFireMode >= 0 && CurrentFireMode <= 2 ? CurrentFireMode : 0;
	APawn* Shooter = FireModes[Mode] ? Cast<APawn>(FireModes[Mode]->Instigator) : nullptr;
	if (!Shooter)
		Shooter = Holder;
	FVector Eye = Location;
	Eye.Z = Shooter->Location.Z + Shooter->ViewBobOffset.Z + Shooter->EyeHeight;
	OffsetWeaponCollision(Eye, View);
	if (PullBackFrozen())
		CollisionPullBack = 0.f;
	auto* Attachment = Cast<AjexWeaponAttachment>(ThirdPersonActor);
	if (Attachment && Attachment->FirstPersonActor && ShowsASkin(Attachment->FirstPersonActor))
		CanvasLink->DrawActor(Canvas, Attachment->FirstPersonActor, 0, 1, DisplayFOV);
	AWeapon::DrawOverlay(Canvas);
}

DWORD AjexWeapon::execOffsetWeaponCollision(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const FVector Location = ReadVectorParm(Stack);
	const FVector Direction = ReadVectorParm(Stack);
	Stack.SkipEndOfParms();
	((AjexWeapon*)Context)->OffsetWeaponCollision(Location, Direction);
	return NR_NoValue;
}

namespace
{
	FNativeRow JexWeaponNatives[] = {
		{"intAjexWeaponexecOffsetWeaponCollision", &AjexWeapon::execOffsetWeaponCollision, nullptr},
		{"intAjexWeaponexecGetFireOrigin", &AjexWeapon::execGetFireOrigin, nullptr},
		{"intAjexWeaponexecGetFireAim", &AjexWeapon::execGetFireAim, nullptr},
		{"intAjexWeaponexecTryStartFire", &AjexWeapon::execTryStartFire, nullptr},
		{"intAjexWeaponexecResetFireState", &AjexWeapon::execResetFireState, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexWeapon(const TCHAR* Key)
{
	return FindNativeRow(JexWeaponNatives, Key);
}
