// Pawn falling, landing and wall hits: gravity in sub-steps with the
// pawn's caps, the landing reaction and hand-over to walking, the
// controller's say in wall hits and the crouch-under test.
#include "core/base/Random.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>

namespace
{
	constexpr FLOAT MaxFallingTick = 0.05f;
	constexpr INT MaxFallingIterations = 8;
	// Upward speed at the start of a falling step is capped at this.
	constexpr FLOAT MaxRisingSpeed = 100.f;
	constexpr FLOAT WalkableFloorZ = 0.7f;
	// A landing derives its velocity from the last move only past these.
	constexpr FLOAT LandingMinHitTime = 0.1f;
	constexpr FLOAT LandingMinMoveTime = 0.003f;
	// Trace flags: the centre line inside world geometry, then the way out
	// of it; the edge test under a landing pawn; the crouch-under traces.
	constexpr DWORD InsideWorldFlags = 0x80204;
	constexpr DWORD DepenetrateFlags = 0x2000DF;
	constexpr DWORD LandingEdgeFlags = 0x200297;
	constexpr DWORD CrouchLineFlags = 0x200286;
	constexpr DWORD CrouchBoxFlags = 0x200086;
	// How far the landing edge test looks below the pawn: a fifth of its
	// height plus this.
	constexpr FLOAT LandingEdgeDepth = 8.f;
	// Random sideways shove (either way) of a pawn on an edge.
	constexpr FLOAT EdgeShove = 30.f;
	constexpr FLOAT LandingBobScale = 0.055f;
	constexpr FLOAT MaxLandingBob = 50.f;
	// How far a wall hit lowers a walker before it tests crouching again.
	constexpr FLOAT DuckDrop = 35.f;
	constexpr FLOAT TimedCrouchSeconds = 0.5f;

	bool IsExactlyZero(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	FVector VolumeGravity(const AActor& A) { return A.PhysicsVolume ? A.PhysicsVolume->Gravity : FVector(0.f, 0.f, 0.f); }
	FVector VolumeZoneVelocity(const AActor& A) { return A.PhysicsVolume ? A.PhysicsVolume->ZoneVelocity : FVector(0.f, 0.f, 0.f); }

	// "NotifyHitWall" to the controller; true when it took the hit.
	bool SendNotifyHitWall(AController* Controller, const FVector& HitNormal, AActor* Wall)
	{
		struct
		{
			FVector HitNormal;
			AActor* Wall;
			UBOOL ReturnValue;
		} Parms = {HitNormal, Wall, 0};
		Controller->SendEvent(FName("NotifyHitWall"), &Parms);
		return Parms.ReturnValue != 0;
	}

	// The landing hand-over, with the step-down flag raised around it.
	void Land(APawn& P, const FCheckResult& Hit, FLOAT RemainingTime, INT Iterations)
	{
		GStepDownInProgress = 1;
		P.ProcessLanded(Hit.Normal, Hit.Actor, RemainingTime, Iterations);
		GStepDownInProgress = 0;
	}
}

FVector APawn::FallVelocity(FVector OldVelocity, FVector InAcceleration, FLOAT TimeTick)
{
	FLOAT NetBuoyancy = 0.f, NetFluidFriction = 0.f;
	GetNetBuoyancy(NetBuoyancy, NetFluidFriction);
	// A massless pawn falls as if it had no buoyancy.
	FLOAT GravityScale = Mass != 0.f ? 1.f - NetBuoyancy / Mass : 1.f;
	if (!std::isfinite(GravityScale))
		GravityScale = 1.f;
	return OldVelocity * (1.f - NetFluidFriction * TimeTick) + InAcceleration * (GravityScale * 0.5f * TimeTick);
}

void APawn::PhysFalling(FLOAT DeltaTime, INT Iterations)
{
	if (!OwningLevel)
		return;
	// No air control: gravity and the medium move the pawn.
	FVector OldAcceleration = Acceleration;
	Acceleration = FVector(0.f, 0.f, 0.f);
	const FLOAT MaxHorizontal = GroundSpeed;
	if (Velocity.Z > MaxRisingSpeed)
		Velocity.Z = MaxRisingSpeed;
	RefuseNonFiniteVelocity(*this);
	FCheckResult Hit;
	FLOAT RemainingTime = DeltaTime;
	while (RemainingTime > 0.f && Iterations < MaxFallingIterations)
	{
		Iterations++;
		const FLOAT TimeTick = RemainingTime <= MaxFallingTick ? RemainingTime : std::min(0.5f * RemainingTime, MaxFallingTick);
		RemainingTime -= TimeTick;
		const FVector OldLocation = Location;
		ActorFlags4 &= ~bJustTeleported;
		FVector OldVelocity = Velocity;

		Velocity = FallVelocity(OldVelocity, Acceleration + VolumeGravity(*this), TimeTick);
		VelocityUpdated();

		if (Controller && Controller->IsJumpApexArmed() && Velocity.Z <= 0.f)
		{
			// This sub-step keeps its integrated velocity.
			ActorFlags4 |= bJustTeleported;
			Controller->DisarmJumpApex();
			Controller->SendEvent(FName("NotifyJumpApex"), nullptr);
			if (Controller)
				Controller->ClearJumpApexFollowUp();
			if (ActorFlags2 & bDeleted)
				return;
		}

		if (MaxHorizontal != 0.f)
		{
			const FLOAT Horizontal2 = Velocity.X * Velocity.X + Velocity.Y * Velocity.Y;
			if (Horizontal2 > MaxHorizontal * MaxHorizontal)
			{
				// The start velocity is cut alike, so that the end velocity
				// derived below stays at the cap instead of dropping under it.
				const FLOAT Scale = MaxHorizontal / sqrtf(Horizontal2);
				Velocity.X *= Scale;
				Velocity.Y *= Scale;
				OldVelocity.X *= Scale;
				OldVelocity.Y *= Scale;
			}
		}
		RefuseNonFiniteVelocity(*this);
		const FVector ZoneVelocity = VolumeZoneVelocity(*this);
		const FVector Adjusted = (Velocity + ZoneVelocity) * TimeTick;

		// A centre line inside world geometry: lift the pawn out first.
		const FVector Feet = Location - FVector(0.f, 0.f, CollisionHeight);
		FCheckResult Inside;
		if (!OwningLevel->LineCheckFirstHit(Inside, this, Feet, Location, InsideWorldFlags, FVector(0.f, 0.f, 0.f)))
		{
			FCheckResult Out;
			OwningLevel->LineCheckFirstHit(Out, this, Feet, Location, DepenetrateFlags, FVector(CollisionRadius, CollisionRadius, 2.f));
			FCheckResult Lift;
			MoveWithFreshRecord(*this, FVector(0.f, 0.f, CollisionHeight * (1.f - Out.Time) + 2.f), Lift);
			if (ActorFlags2 & bDeleted)
				return;
		}

		GStepDownInProgress = 1;
		MoveWithFreshRecord(*this, Adjusted, Hit);
		GStepDownInProgress = 0;
		if (ActorFlags2 & bDeleted)
			return;

		if (Hit.Time < 1.f)
		{
			if (Hit.Normal.Z >= WalkableFloorZ)
			{
				RemainingTime += TimeTick * (1.f - Hit.Time);
				if (!(ActorFlags4 & bJustTeleported) && Hit.Time > LandingMinHitTime && Hit.Time * TimeTick > LandingMinMoveTime)
					Velocity = DisplacementOverTime(Location - OldLocation, TimeTick * Hit.Time, Velocity);
				Land(*this, Hit, RemainingTime, Iterations);
				return;
			}
			if (IsExactlyZero(OldAcceleration) && Controller && (Controller->ActorFlags1 & bIsAIController))
			{
				// A computer-driven pawn steers along its flight instead of
				// hearing of the wall.
				Acceleration = FVector(Velocity.X, Velocity.Y, 0.f).NormalOrZero() * AccelRate;
				OldAcceleration = Acceleration;
			}
			else
			{
				ProcessHitWall(Hit.Normal, Hit.Actor);
				if (ActorFlags2 & bDeleted)
					return;
			}
			const FVector OldHitNormal = Hit.Normal;
			FVector Delta = (Adjusted - Hit.Normal * (Adjusted | Hit.Normal)) * (1.f - Hit.Time);
			if ((Delta | Adjusted) >= 0.f)
			{
				MoveWithFreshRecord(*this, Delta, Hit);
				if (ActorFlags2 & bDeleted)
					return;
				if (Hit.Time < 1.f)
				{
					if (Hit.Normal.Z >= WalkableFloorZ)
					{
						Land(*this, Hit, 0.f, Iterations);
						return;
					}
					ProcessHitWall(Hit.Normal, Hit.Actor);
					if (ActorFlags2 & bDeleted)
						return;
					AdjustForTwoWalls(Adjusted.NormalOrZero(), Delta, Hit.Normal, OldHitNormal, Hit.Time);
					// Straddling two slopes, neither of them walkable.
					const bool Ditch = OldHitNormal.Z > 0.f && Hit.Normal.Z > 0.f && Delta.Z == 0.f && (Hit.Normal | OldHitNormal) < 0.f;
					MoveWithFreshRecord(*this, Delta, Hit);
					if (ActorFlags2 & bDeleted)
						return;
					if (Ditch || Hit.Normal.Z >= WalkableFloorZ)
					{
						Land(*this, Hit, 0.f, Iterations);
						return;
					}
				}
			}
			// The average horizontal velocity, the actual vertical one.
			const FVector Moved = DisplacementOverTime(Location - OldLocation, TimeTick, OldVelocity);
			OldVelocity.X = Moved.X;
			OldVelocity.Y = Moved.Y;
		}

		if (!(ActorFlags4 & bJustTeleported))
		{
			// The measured average velocity turned into the end velocity of
			// a constant acceleration.
			Velocity = DisplacementOverTime(Location - OldLocation, TimeTick, Velocity + ZoneVelocity) - ZoneVelocity;
			if (Velocity.Z < OldVelocity.Z || OldVelocity.Z >= 0.f)
				Velocity = Velocity * 2.f - OldVelocity;
			if (PhysicsVolume)
			{
				const FLOAT Terminal = PhysicsVolume->TerminalVelocity;
				if (Velocity.SizeSquared() > Terminal * Terminal)
					Velocity = Velocity.NormalOrZero() * Terminal;
			}
		}
	}
	Acceleration = OldAcceleration;
}

void APawn::ProcessLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations)
{
	if (!OwningLevel)
		return;
	// Nothing under the middle of the pawn: it rests on an edge and is
	// shoved off it when a free spot is near.
	FCheckResult Edge;
	OwningLevel->LineCheckFirstHit(Edge, this, Location - FVector(0.f, 0.f, 0.2f * CollisionHeight + LandingEdgeDepth), Location,
		LandingEdgeFlags, FVector(CollisionRadius, CollisionRadius, CollisionHeight) * 0.9f);
	if (Edge.Time == 1.f)
	{
		FVector Spot = Location;
		if (OwningLevel->FindFreeSpot(FVector(CollisionRadius, CollisionRadius, CollisionHeight) * 1.1f, Spot, this) && Spot != Location)
		{
			OwningLevel->TeleportActor(this, Spot, false, false, false);
			Velocity.X += 2.f * EdgeShove * RandomFloat() - EdgeShove;
			Velocity.Y += 2.f * EdgeShove * RandomFloat() - EdgeShove;
			return;
		}
	}

	FloorNormal = HitNormal;
	if (!Controller || !Controller->SkipsLandingReaction())
	{
		LandingBob = std::min(Velocity.Z * LandingBobScale, MaxLandingBob);
		if (Health > 0 && !(PawnMoveFlags & bNoLandingAnim) && (ActorFlags5 & bLivingCharacter))
		{
			SendEvent(FName("PlayWaiting"), nullptr);
			if (ActorFlags2 & bDeleted)
				return;
		}
		PawnMoveFlags |= bLandedThisStep;
	}
	if (Physics == PM_Falling)
		SetPhysics(Health > 0 ? PM_Walking : PM_None, HitActor, HitNormal);
	if (Physics == PM_Walking)
		Acceleration = Acceleration.NormalOrZero();
	DispatchPhysics(RemainingTime, Iterations);
	if (ActorFlags2 & bDeleted)
		return;
	if (!Controller && Physics == PM_None)
	{
		// A dead pawn lies along the floor.
		FCheckResult Fresh;
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), FloorSlopeRotation(HitNormal, Rotation), Fresh);
	}
}

void APawn::ProcessHitWall(FVector& HitNormal, AActor* HitActor)
{
	if (!HitActor || Cast<APawn>(HitActor))
		return;
	if (!(PawnMoveFlags & bHitWallSkipsController) && Controller)
	{
		if (IsExactlyZero(Acceleration))
			return;
		FVector Dir = (Controller->GetMoveDestination() - Location).NormalOrZero();
		if (Physics == PM_Walking)
		{
			HitNormal.Z = 0.f;
			HitNormal = HitNormal.NormalOrZero();
			Dir.Z = 0.f;
			Dir = Dir.NormalOrZero();
		}
		// Not heading into the wall enough.
		if (Controller->GetMinHitWallDot() < (Dir | HitNormal))
			return;
		if (SendNotifyHitWall(Controller, HitNormal, HitActor))
			return;
		if (ActorFlags2 & bDeleted)
			return;
		if (Physics != PM_Falling)
		{
			const bool Duck = (Physics == PM_Walking || Physics == PM_RootMotion) && !IsHumanControlled() &&
				(PawnMoveFlags & bCrouchAllowed) && !(PawnFlags1 & bIsCrouched);
			if (Duck && CanPassCrouched(Location, Location + Dir * CollisionRadius))
				return;
			FCheckResult Fresh;
			OwningLevel->MoveActorDeferred(this, FVector(0.f, 0.f, -DuckDrop), Rotation, Fresh, false);
			if (Duck && CanPassCrouched(Location, Location + Dir * CollisionRadius))
				return;
			if (Controller)
				Controller->NotifyPawnHitWall(HitNormal, HitActor);
		}
	}
	SendHitWallEvent(HitNormal, HitActor);
}

void APawn::SendHitWall(FVector& HitNormal, AActor* HitActor)
{
	if (Controller)
	{
		if (Physics == PM_Walking)
			HitNormal.Z = 0.f;
		if (SendNotifyHitWall(Controller, HitNormal, HitActor))
			return;
		if (ActorFlags2 & bDeleted)
			return;
	}
	SendHitWallEvent(HitNormal, HitActor);
}

UBOOL APawn::CanPassCrouched(FVector Start, FVector End)
{
	if (!(PawnMoveFlags & bCrouchAllowed) || !OwningLevel)
		return 0;
	// The crouched cylinder's centre.
	const FVector Offset(0.f, 0.f, CrouchHeight - CollisionHeight);
	FCheckResult Line;
	OwningLevel->LineCheckFirstHit(Line, this, End + Offset, Start + Offset, CrouchLineFlags, FVector(0.f, 0.f, 0.f));
	if (Line.Actor)
		return 0;
	FCheckResult Box;
	OwningLevel->LineCheckFirstHit(Box, this, End + Offset, Start + Offset, CrouchBoxFlags, FVector(CrouchRadius, CrouchRadius, CrouchHeight));
	if (Box.Time != 1.f)
		return 0;
	PawnFlags1 |= bWantsToCrouch;
	PawnMoveFlags |= bTimedCrouch;
	CrouchTimer = TimedCrouchSeconds;
	return 1;
}
