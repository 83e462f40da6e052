// The pawn's tick: who drives it, the after-physics step (movement
// animation, the carried weapon, the eye) and where its animation ends are
// told.
#include "core/containers/Name.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/actor/WeaponLink.h"
#include "engine/level/CheckResult.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	constexpr INT TICK_Viewports = 1;
	// The simulated ground probe: world geometry, actors and the flag that
	// lets walkable actors answer; a floor is a surface this level.
	constexpr DWORD SimulatedFloorTraceFlags = 0x2000DF;
	constexpr FLOAT WalkableFloorZ = 0.7f;
	// A level probe box's half height, how far a standing probe reaches
	// (in collision heights) and a falling one (in units).
	constexpr FLOAT StandingProbeHalfHeight = 4.f;
	constexpr FLOAT StandingProbeHeights = 1.5f;
	constexpr FLOAT FallingProbeDrop = 8.f;
	// A pawn that walks off starts falling at this share of gravity.
	constexpr FLOAT FallStartGravityShare = 0.15f;
	// A held breath below this many seconds has run out.
	constexpr FLOAT BreathTimeEnd = 0.001f;
}

APlayerController* APawn::GetPlayerController()
{
	if (!Controller || !(Controller->ActorFlags3 & bIsPlayerController))
		return nullptr;
	return Cast<APlayerController>(Controller);
}

UBOOL APawn::IsLocallyControlled()
{
	if (!Level || Level->NetMode == ALevelInfo::NM_Standalone)
		return 1;
	if (!Controller)
		return 0;
	if (!(Controller->ActorFlags3 & bIsPlayerController))
		return 1;
	return Controller->IsLocalPlayerController();
}

bool APawn::IsFirstPersonLocalView()
{
	APlayerController* Player = GetPlayerController();
	return Player && !Player->IsInBehindView() && ClientLink->IsViewport(Player->Player);
}

UBOOL APawn::Tick(INT TickType, FLOAT DeltaSeconds)
{
	if (TickType == TICK_Viewports && !IsLocallyControlled())
	{
		MarkTicked();
		return 1;
	}
	// The actor's tick runs the after-physics step of actors flagged as
	// pawns; a pawn without the flag gets it here.
	const bool Flagged = (ActorFlags1 & bIsPawn) != 0;
	AActor::Tick(TickType, DeltaSeconds);
	if (!Flagged && !(ActorFlags2 & bDeleted) && !IsSkippedUnseen())
		TickAfterPhysics(DeltaSeconds);
	return 1;
}

UBOOL APawn::TickSimulated(FLOAT DeltaSeconds)
{
	Acceleration = Velocity.NormalOrZero();
	APhysicsVolume* Volume = PhysicsVolume;
	const bool CanWalk = (PawnFlags1 & bCanWalk) != 0;
	if (Volume && (Volume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume))
		Physics = PM_Swimming;
	else
		Physics = CanWalk ? PM_Walking : PM_Flying;
	MoveSmooth(Velocity * DeltaSeconds);
	if (ActorFlags2 & bDeleted)
		return 1;

	if (CanWalk && OwningLevel && Velocity.Z <= 0.f)
	{
		const bool Standing = Velocity.Z == 0.f;
		const FVector Extent = Standing ? FVector(CollisionRadius, CollisionRadius, StandingProbeHalfHeight) : GetCylinderExtent();
		const FVector Down(0.f, 0.f, Standing ? StandingProbeHeights * CollisionHeight : FallingProbeDrop);
		FCheckResult Hit;
		const bool Missed = OwningLevel->LineCheckFirstHit(Hit, this, Location - Down, Location, SimulatedFloorTraceFlags, Extent);
		if (Missed || Hit.Normal.Z < WalkableFloorZ)
		{
			const FVector Gravity = Volume ? Volume->Gravity : FVector(0.f, 0.f, 0.f);
			if (Velocity.Z == 0.f)
				Velocity.Z = FallStartGravityShare * Gravity.Z;
			Velocity = Velocity + Gravity * (0.5f * DeltaSeconds);
			Physics = PM_Falling;
		}
		else
		{
			Velocity.Z = 0.f;
		}
	}
	if (StateListensTo(this, FName(NAME_Tick)))
		SendTickEvent(DeltaSeconds);
	return 1;
}

UBOOL APawn::IsOwnerUpdated()
{
	if (!OwningLevel)
		return 1;
	const bool Parity = (OwningLevel->TickParity & 1) != 0;
	auto Ticked = [Parity](const AActor* A) { return !A || ((A->ActorFlags2 & bTickedParity) != 0) == Parity; };
	if (Ticked(Owner) && Ticked(Controller))
		return 1;
	OwningLevel->DeferTick(this);
	return 0;
}

void APawn::TickAfterPhysics(FLOAT DeltaSeconds)
{
	if ((PawnTickFlags & bDying) && !(PawnTickFlags & bDyingEventFired))
	{
		struct
		{
			UClass* DamageType;
			FVector HitLocation;
		} Parms = {HitDamageType, TakeHitLocation};
		SendEvent(FName("PlayDying"), &Parms);
	}
	if (!(PawnTickFlags & bSkipAnimUpdate) && (PawnTickFlags & bPhysicsAnimUpdate) && Mesh)
		UpdateMovementAnimation(DeltaSeconds);
	// The death or the movement animation may have ended the pawn.
	if (ActorFlags2 & bDeleted)
		return;

	// A weapon in the world follows the pawn, unless the player sees it
	// from the pawn's own eyes (the view draws it then).
	if (Weapon && !Weapon->IsPendingDelete() && !WeaponLink->StaysPut(Weapon) && OwningLevel)
	{
		APlayerController* Player = GetPlayerController();
		const bool FirstPerson = IsLocallyControlled() && Player && Player->GetViewTarget() == this && !Player->IsInBehindView();
		if (!FirstPerson)
			OwningLevel->TeleportActor(Weapon, Location, false, true, false);
	}

	if ((PawnFlags1 & bEyeHeightUpdates) || GetPlayerController())
		UpdateEyeHeight(DeltaSeconds);

	if (Role == ROLE_Authority && BreathTime > 0.f)
	{
		BreathTime -= DeltaSeconds;
		if (BreathTime < BreathTimeEnd)
		{
			BreathTime = 0.f;
			SendEvent(FName("BreathTimer"), nullptr);
		}
	}
}

void APawn::NotifyAnimEnd(INT Channel)
{
	struct
	{
		INT Channel;
	} Parms = {Channel};
	const FName Event(NAME_AnimEnd);
	if (Controller && StateListensTo(Controller, Event))
	{
		Controller->SendEvent(Event, &Parms);
		return;
	}
	if (StateListensTo(this, Event))
		SendEvent(Event, &Parms);
}
