// Projectile flight: straight moves under acceleration, bounces and
// flying through what lets the projectile pass.
#include "engine/actor/Actor.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"

namespace
{
	constexpr INT MAX_BOUNCES = 2;
	// However often a handler lets the projectile on, one step ends after
	// this many passes.
	constexpr INT MAX_PROJECTILE_PASSES = 16;
}

void AActor::BoundVelocity()
{
	if (Acceleration == FVector(0.f, 0.f, 0.f))
		return;
	const FLOAT Limit = Acceleration.SizeSquared();
	if (Velocity.SizeSquared() > Limit)
		Velocity = Velocity.NormalOrZero() * Acceleration.Size();
}

UBOOL AActor::PassThroughHit(AActor* HitActor)
{
	(void)HitActor;
	return 0;
}

void AProjectile::BoundVelocity()
{
	if (Velocity.SizeSquared() > MaxSpeed * MaxSpeed)
		Velocity = Velocity.NormalOrZero() * MaxSpeed;
}

UBOOL AProjectile::PassThroughHit(AActor* HitActor)
{
	if (!HitActor || !(ProjectileFlags & bShrinkOnHit) || (CollisionHeight == 0.f && CollisionRadius == 0.f))
		return 0;
	if (HitActor->ActorFlags4 & bBlockRayTraces)
	{
		const AStaticMeshActor* Mesh = Cast<AStaticMeshActor>(HitActor);
		if (!Mesh || !(Mesh->StaticMeshActorFlags & AStaticMeshActor::bProjectilePassThrough))
			return 0;
	}
	SetCollisionSize(0.f, 0.f);
	PassThroughActor = HitActor;
	return 1;
}

void AProjectile::UpdatePassThrough()
{
	if (!PassThroughActor || Touching.ContainsItem(PassThroughActor))
		return;
	PassThroughActor = nullptr;
	// The class's own size (its default object is data only: read, never run).
	const AProjectile* Defaults = (const AProjectile*)GetClass()->GetDefaultObject();
	if (Defaults)
		SetCollisionSize(Defaults->CollisionRadius, Defaults->CollisionHeight);
}

void AActor::PhysProjectile(FLOAT DeltaSeconds, INT Iterations)
{
	if (!OwningLevel)
		return;
	if (SendFellBelowKillHeight(true))
		return;
	if (Region.ZoneNumber == 0 && !(ActorFlags4 & bIgnoreOutOfWorld))
	{
		OwningLevel->DestroyActor(this, 0);
		return;
	}
	ActorFlags4 &= ~bJustTeleported;
	if (ActorFlags4 & bCollideActors)
		UpdatePassThrough();
	if (!(DeltaSeconds > 0.f))
		return;
	FLOAT RemainingTime = DeltaSeconds;
	INT Bounces = 0;
	for (INT Pass = 0; RemainingTime > 0.f && Pass < MAX_PROJECTILE_PASSES; Pass++)
	{
		Iterations++;
		if (Acceleration != FVector(0.f, 0.f, 0.f))
		{
			Velocity += Acceleration * RemainingTime;
			BoundVelocity();
		}
		RefuseNonFiniteVelocity(*this);
		const FLOAT TimeTick = RemainingTime;
		RemainingTime = 0.f;
		// Every pass moves by the velocity over the whole step.
		FCheckResult Hit;
		OwningLevel->MoveActor(this, Velocity * DeltaSeconds, Rotation, Hit);
		if (!(Hit.Time < 1.f) || (ActorFlags2 & bDeleted) || (ActorFlags4 & bJustTeleported))
			continue;
		if (PassThroughHit(Hit.Actor))
		{
			RemainingTime = TimeTick * (1.f - Hit.Time);
			continue;
		}
		SendHitWallEvent(Hit.Normal, Hit.Actor);
		// Destroyed by its handler: the flight ends here.
		if (ActorFlags2 & bDeleted)
			return;
		if (ActorFlags4 & bBounce)
		{
			if (Bounces < MAX_BOUNCES)
				RemainingTime = TimeTick * (1.f - Hit.Time);
			Bounces++;
			if (Physics == PM_Falling)
				PhysFalling(RemainingTime, Iterations);
		}
	}
}
