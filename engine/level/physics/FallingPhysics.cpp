// Falling physics: the integration in sub-steps, wall slides, landing,
// buoyancy and the events of falling actors.
#include "engine/actor/Actor.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Decoration.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/physics/PhysicsMath.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Together with the iteration limit this bounds the work of a tick: starting from iteration 0,
	// at most 8 steps of 0.05, or 0.4 seconds, are simulated.
	constexpr FLOAT MAX_FALLING_TICK = 0.05f;
	constexpr INT MAX_FALLING_ITERATIONS = 8;
	// How much lower a soft kill height lies for falling and projectiles.
	constexpr FLOAT SOFT_KILL_OFFSET = 2500.f;
	// A hit normal at least this steep up is a floor.
	constexpr FLOAT FLOOR_NORMAL_Z = 0.7f;
	// A landing derives its velocity from the last move only past these.
	constexpr FLOAT LANDING_MIN_HIT_TIME = 0.1f;
	constexpr FLOAT LANDING_MIN_MOVE_TIME = 0.003f;
	// Bounces past this count no longer get the unused part of their step back.
	constexpr INT MAX_BOUNCES = 2;
	// The upward push of a volume that launches what lands in it.
	constexpr FLOAT LAUNCH_LIFT = 80.f;
	// Floors flatter than this lay an actor level.
	constexpr FLOAT LEVEL_FLOOR_Z = 0.95f;
	constexpr FLOAT TINY_NORMAL = 1e-5f;

	FVector VolumeGravity(const AActor* A) { return A->PhysicsVolume ? A->PhysicsVolume->Gravity : FVector(0.f, 0.f, 0.f); }
	FVector VolumeZoneVelocity(const AActor* A) { return A->PhysicsVolume ? A->PhysicsVolume->ZoneVelocity : FVector(0.f, 0.f, 0.f); }
}

// The outputs are written only when the actor is in a zone. A soft height of -10000 is tested as
// -12500.
bool AActor::GetKillHeight(FLOAT& KillHeight, BYTE& KillType, bool bSoft) const
{
	const AZoneInfo* Zone = Region.Zone;
	if (!Zone)
		return false;
	KillHeight = Zone->KillHeight;
	if (bSoft && (Zone->ZoneFlags & AZoneInfo::bSoftKillHeight))
		KillHeight -= SOFT_KILL_OFFSET;
	KillType = Zone->KillHeightType;
	return true;
}

void AActor::SendFellOutOfWorld(BYTE KillType)
{
	// The event receives its parameters as a block of memory, so members must keep the order and
	// types the script event declares.
	struct
	{
		BYTE KillType;
	} Parms = {KillType};
	SendEvent(FName("FellOutOfWorld"), &Parms);
}

// True means the event was sent, not that the actor is gone; callers that carry on must test
// bDeleted.
bool AActor::SendFellBelowKillHeight(bool bSoft)
{
	FLOAT KillHeight = 0.f;
	BYTE KillType = 0;
	if (!GetKillHeight(KillHeight, KillType, bSoft) || !(Location.Z < KillHeight))
		return false;
	SendFellOutOfWorld(KillType);
	return true;
}

void AActor::SendHitWallEvent(const FVector& HitNormal, AActor* Wall)
{
	struct
	{
		FVector HitNormal;
		AActor* Wall;
	} Parms = {HitNormal, Wall};
	SendEvent(NAME_HitWall, &Parms);
}

// Running into a pawn sends no wall event from here, whereas SendHitWall reports every actor.
void AActor::ProcessHitWall(FVector& HitNormal, AActor* HitActor)
{
	if (HitActor && (HitActor->ActorFlags1 & bIsPawn))
		return;
	SendHitWallEvent(HitNormal, HitActor);
}

void AActor::SendHitWall(FVector& HitNormal, AActor* HitActor)
{
	SendHitWallEvent(HitNormal, HitActor);
}

void AActor::ProcessLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations)
{
	(void)RemainingTime;
	(void)Iterations;
	// Uses the hard kill height. An actor that survives the event goes on to land.
	SendFellBelowKillHeight(false);
	if (ActorFlags2 & bDeleted)
		return;
	// A launched actor gets no Landed event and stays in its falling mode with the new velocity.
	if (LaunchOnLanding())
		return;
	struct
	{
		FVector HitNormal;
	} Parms = {HitNormal};
	SendEvent(NAME_Landed, &Parms);
	// Destroyed by its handler: nothing is based on, turned or told of it.
	if (ActorFlags2 & bDeleted)
		return;
	// The Landed handler may have chosen another mode, which must not be overwritten. Otherwise
	// the actor comes to rest with what it hit as its base.
	if (Physics == PM_Falling)
	{
		SetPhysics(PM_None, HitActor, HitNormal);
		Velocity = FVector(0.f, 0.f, 0.f);
	}
	if ((ActorFlags2 & bAlignToFloor) && Physics == PM_None && OwningLevel)
	{
		FCheckResult Hit;
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), FloorSlopeRotation(HitNormal, Rotation), Hit);
	}
}

// A volume without a zone velocity launches nothing. A zone velocity of (0, 0, 400) sends the
// actor off at (0, 0, 480).
bool AActor::LaunchOnLanding()
{
	APhysicsVolume* Volume = PhysicsVolume;
	if (!Volume || !(Volume->PhysicsVolumeFlags & APhysicsVolume::bLaunchOnLanding) || Volume->ZoneVelocity == FVector(0.f, 0.f, 0.f))
		return false;
	Velocity = Volume->ZoneVelocity + FVector(0.f, 0.f, LAUNCH_LIFT);
	return true;
}

// Keeps the yaw and derives pitch and roll from the slope. Floors within about 18 degrees of
// level, and a zero normal, give a level rotation.
FRotator AActor::FloorSlopeRotation(FVector FloorNormal, FRotator NewRotation)
{
	if (FloorNormal.Z >= LEVEL_FLOOR_Z ||
		(fabsf(FloorNormal.X) < TINY_NORMAL && fabsf(FloorNormal.Y) < TINY_NORMAL && fabsf(FloorNormal.Z) < TINY_NORMAL))
		return FRotator(0, NewRotation.Yaw, 0);
	const FVector YawDir = (GlobalMath.UnitCoords / FRotator(0, NewRotation.Yaw, NewRotation.Roll)).XAxis;
	// Removing the part along the normal lays the facing direction into the floor plane; the cross
	// product then gives the sideways direction in that plane, whose pitch becomes the roll.
	const FVector ForwardDir = YawDir - FloorNormal * (YawDir | FloorNormal);
	const FVector RightDir = ForwardDir ^ FloorNormal;
	return FRotator(ForwardDir.ToRotator().Pitch, NewRotation.Yaw, RightDir.ToRotator().Pitch);
}

// Outside water and in ordinary gravity the outputs are not written, so the caller must set them
// to zero first.
void AActor::GetNetBuoyancy(FLOAT& NetBuoyancy, FLOAT& NetFluidFriction)
{
	APhysicsVolume* Volume = PhysicsVolume;
	if (!Volume)
		return;
	if (Volume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume)
	{
		// How deep the cylinder is in: the share of its height below the
		// water's surface.
		FLOAT WaterHeight = 1.f;
		// When the depth is not measured, the actor counts as fully submerged.
		if (CollisionHeight != 0.f && Buoyancy != 0.f && Volume->Brush)
		{
			FCheckResult Hit(1.f);
			const FVector Up(0.f, 0.f, CollisionHeight);
			// LineCheck takes the end before the start, so this traces from the top of the
			// cylinder down. Meeting the surface at time 0.25 leaves 0.75 of the height under
			// water.
			Volume->Brush->LineCheck(Hit, Volume, Location - Up, Location + Up, FVector(0.f, 0.f, 0.f), 0, 0);
			if (Hit.Time != 1.f)
				WaterHeight = 1.f - Hit.Time;
		}
		NetBuoyancy = Buoyancy * WaterHeight;
		NetFluidFriction = Volume->FluidFriction * WaterHeight;
		return;
	}
	// A dry volume whose vertical gravity differs from the level's default applies half of the
	// buoyancy and friction.
	APhysicsVolume* Default = Level ? Level->GetDefaultPhysicsVolume() : nullptr;
	if (Default && Volume->Gravity.Z != Default->Gravity.Z)
	{
		NetBuoyancy = Buoyancy * 0.5f;
		NetFluidFriction = Volume->FluidFriction * 0.5f;
	}
}

// Each sub-step moves the actor, resolves what it hit and then derives the velocity from the
// distance really covered. Moves and events can destroy the actor, so bDeleted is tested after
// them before its state is used again.
void AActor::PhysFalling(FLOAT DeltaSeconds, INT Iterations)
{
	if (!OwningLevel)
		return;
	if (SendFellBelowKillHeight(true))
		return;
	if (Region.ZoneNumber == 0 && !(ActorFlags4 & bIgnoreOutOfWorld))
	{
		SendFellOutOfWorld(0);
		return;
	}
	const FVector OldAcceleration = Acceleration;
	FLOAT RemainingTime = DeltaSeconds;
	INT Bounces = 0;
	while (RemainingTime > 0.f && Iterations < MAX_FALLING_ITERATIONS)
	{
		Iterations++;
		// Halving a remainder just above the limit avoids a tiny last step: 0.08 runs as 0.04 and
		// 0.04, not 0.05 and 0.03.
		FLOAT TimeTick = RemainingTime <= MAX_FALLING_TICK ? RemainingTime : std::min(RemainingTime * 0.5f, MAX_FALLING_TICK);
		RemainingTime -= TimeTick;
		const FVector OldLocation = Location;
		// Cleared before the move, so that finding it set later means the actor was teleported
		// during this step.
		ActorFlags4 &= ~bJustTeleported;
		RefuseNonFiniteVelocity(*this);
		FVector OldVelocity = Velocity;

		FLOAT NetBuoyancy = 0.f, NetFluidFriction = 0.f;
		GetNetBuoyancy(NetBuoyancy, NetFluidFriction);
		// A massless actor floats as if it had no buoyancy.
		const FLOAT GravityScale = Mass != 0.f ? 1.f - NetBuoyancy / Mass : 1.f;
		// Adds only half of the acceleration, which makes this the average velocity over the step;
		// the other half follows after the move.
		Velocity = OldVelocity * (1.f - NetFluidFriction * TimeTick) +
			(Acceleration + VolumeGravity(this) * (std::isfinite(GravityScale) ? GravityScale : 1.f)) * 0.5f * TimeTick;
		RefuseNonFiniteVelocity(*this);

		FVector Adjusted = (Velocity + VolumeZoneVelocity(this)) * TimeTick;
		FCheckResult Hit;
		OwningLevel->MoveActor(this, Adjusted, Rotation, Hit);
		if (ActorFlags2 & bDeleted)
			return;
		// What lets the actor through does not use up the step: the move is repeated once for the
		// time left after the hit.
		if (Hit.Time < 1.f && PassThroughHit(Hit.Actor))
		{
			TimeTick = TimeTick * (1.f - Hit.Time);
			Adjusted = (Velocity + VolumeZoneVelocity(this)) * TimeTick;
			Hit = FCheckResult();
			OwningLevel->MoveActor(this, Adjusted, Rotation, Hit);
			if (ActorFlags2 & bDeleted)
				return;
		}

		if (Hit.Time < 1.f)
		{
			// Hitting a pawn takes one off the tipping count that ADecoration::ProcessLanded
			// compares with its limit, never going below zero.
			if (Hit.Actor && (Hit.Actor->ActorFlags1 & bIsPawn))
				if (ADecoration* Decoration = Cast<ADecoration>(this))
					Decoration->LandingCount = std::max(Decoration->LandingCount - 1, 0);
			// For a bouncing actor the wall event comes first, and the loop continues with
			// whatever velocity and mode its handler leaves.
			if (ActorFlags4 & bBounce)
			{
				SendHitWallEvent(Hit.Normal, Hit.Actor);
				if (Physics == PM_None || (ActorFlags2 & bDeleted))
					return;
				if (Bounces < MAX_BOUNCES)
					RemainingTime += TimeTick * (1.f - Hit.Time);
				Bounces++;
			}
			else if (Hit.Normal.Z >= FLOOR_NORMAL_Z)
			{
				RemainingTime += TimeTick * (1.f - Hit.Time);
				// The velocity is taken from the real movement only if that lasted long enough;
				// dividing by a very short time would magnify small position errors.
				if (!(ActorFlags4 & bJustTeleported) && Hit.Time > LANDING_MIN_HIT_TIME && Hit.Time * TimeTick > LANDING_MIN_MOVE_TIME)
					Velocity = DisplacementOverTime(Location - OldLocation, TimeTick * Hit.Time, Velocity);
				ProcessLanded(Hit.Normal, Hit.Actor, RemainingTime, Iterations);
				return;
			}
			else
			{
				ProcessHitWall(Hit.Normal, Hit.Actor);
				if (ActorFlags2 & bDeleted)
					return;
				const FVector OldHitNormal = Hit.Normal;
				// Takes out the part of the move that goes into the wall and scales the rest to
				// the unused time: (10, 0, -10) against normal (-1, 0, 0) at time 0.4 leaves (0,
				// 0, -6).
				FVector Delta = (Adjusted - Hit.Normal * (Adjusted | Hit.Normal)) * (1.f - Hit.Time);
				if ((Delta | Adjusted) >= 0.f)
				{
					// Sliding up a wall goes at half speed.
					if (Delta.Z > 0.f)
						Delta *= 0.5f;
					Hit = FCheckResult();
					OwningLevel->MoveActor(this, Delta, Rotation, Hit);
					if (ActorFlags2 & bDeleted)
						return;
					if (Hit.Time < 1.f)
					{
						if (Hit.Normal.Z >= FLOOR_NORMAL_Z)
						{
							ProcessLanded(Hit.Normal, Hit.Actor, 0.f, Iterations);
							return;
						}
						ProcessHitWall(Hit.Normal, Hit.Actor);
						if (ActorFlags2 & bDeleted)
							return;
						const FVector DesiredDir = Adjusted.NormalOrZero();
						AdjustForTwoWalls(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
						// Two slopes that face each other and both lean upward form a trough. With
						// no vertical movement left the actor counts as landed, though neither
						// slope is a floor.
						const bool Ditch = OldHitNormal.Z > 0.f && Hit.Normal.Z > 0.f && Delta.Z == 0.f && (Hit.Normal | OldHitNormal) < 0.f;
						Hit = FCheckResult();
						OwningLevel->MoveActor(this, Delta, Rotation, Hit);
						if (ActorFlags2 & bDeleted)
							return;
						if (Ditch || Hit.Normal.Z >= FLOOR_NORMAL_Z)
						{
							ProcessLanded(Hit.Normal, Hit.Actor, 0.f, Iterations);
							return;
						}
					}
				}
				// Replaces the horizontal part of the old velocity with what was achieved, so that
				// the extrapolation below does not bring back speed lost to the wall.
				const FVector Moved = DisplacementOverTime(Location - OldLocation, TimeTick, OldVelocity);
				OldVelocity.X = Moved.X;
				OldVelocity.Y = Moved.Y;
			}
		}

		// A teleport would make the displacement meaningless as a velocity, and a bouncing actor
		// keeps the one it has.
		if (!(ActorFlags4 & (bBounce | bJustTeleported)))
		{
			// The zone's velocity carried the actor during the move, so it is subtracted again to
			// leave the actor's own.
			Velocity = DisplacementOverTime(Location - OldLocation, TimeTick, Velocity + VolumeZoneVelocity(this)) - VolumeZoneVelocity(this);
			// Turns the average into the velocity at the end of the step: from rest with gravity
			// -1000 over 0.05 seconds the average is -25 and the result -50. A falling actor that
			// the step slowed down is left out.
			if (Velocity.Z < OldVelocity.Z || OldVelocity.Z >= 0.f)
				Velocity = Velocity * 2.f - OldVelocity;
			if (PhysicsVolume)
			{
				const FLOAT Terminal = PhysicsVolume->TerminalVelocity;
				// Shortens the velocity to the volume's limit without changing its direction.
				if (Velocity.SizeSquared() > Terminal * Terminal)
					Velocity = Velocity.NormalOrZero() * Terminal;
			}
		}
	}
	// Undoes changes to the acceleration made during the steps; the early returns above leave it
	// as it then stands.
	Acceleration = OldAcceleration;
}
