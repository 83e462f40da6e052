// Flying and swimming: one move a step with a fluid's velocity update, a
// step-up over low walls and a slide along the others; a swimmer that
// leaves the water is clipped back to its surface and falls.
#include "core/base/PoolAllocator.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <cmath>

namespace
{
	// The share of the volume's fluid friction that flying and swimming
	// feel.
	constexpr FLOAT FluidFrictionShare = 0.5f;
	// Currents carry non-players only when faster than 300 (squared); a
	// swimmer's current counts 25 times over.
	constexpr FLOAT CarriedSpeedSquared = 90000.f;
	constexpr FLOAT SwimmingZoneVelocityScale = 25.f;
	// The step-up of a wall met roughly level: the wall's normal Z below
	// the first, the climb between the other two along gravity.
	constexpr FLOAT StepWallZ = 0.2f;
	constexpr FLOAT StepUpDownHigh = 0.5f;
	constexpr FLOAT StepUpDownLow = -0.2f;
	// Rising faster than this, buoyancy damps a swimmer.
	constexpr FLOAT DampedRiseSpeed = 100.f;
	// A swimmer rising slower than the first leaves the water with a jump
	// of the second times its horizontal speed plus the third.
	constexpr FLOAT SlowRiseSpeed = 160.f;
	constexpr FLOAT JumpOutSpeedShare = 0.4f;
	constexpr FLOAT JumpOutLift = 40.f;
	// How far from the water's surface a clipped point lies.
	constexpr FLOAT SurfaceOffset = 0.1f;
	// The water-line search: the world, the volumes and their brushes.
	constexpr DWORD WaterLineTraceFlags = 0x8E;

	FVector GravityDirection(const APawn& Pawn)
	{
		const bool Up = Pawn.PhysicsVolume && Pawn.PhysicsVolume->Gravity.Z > 0.f;
		return FVector(0.f, 0.f, Up ? 1.f : -1.f);
	}

	FLOAT FluidFriction(const APawn& Pawn) { return Pawn.PhysicsVolume ? Pawn.PhysicsVolume->FluidFriction * FluidFrictionShare : 0.f; }

	bool InWater(const APawn& Pawn)
	{
		return Pawn.PhysicsVolume && (Pawn.PhysicsVolume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume);
	}

	// The acceleration as a direction, or zero.
	FVector AccelDirection(const APawn& Pawn)
	{
		return Pawn.Acceleration == FVector(0.f, 0.f, 0.f) ? Pawn.Acceleration : Pawn.Acceleration.NormalOrZero();
	}

	// The volume's current when it carries the pawn: always a player's,
	// others only in a fast one.
	FVector CarryingCurrent(APawn& Pawn)
	{
		if (!Pawn.PhysicsVolume)
			return FVector(0.f, 0.f, 0.f);
		const FVector Current = Pawn.PhysicsVolume->ZoneVelocity;
		return Pawn.IsHumanControlled() || Current.SizeSquared() > CarriedSpeedSquared ? Current : FVector(0.f, 0.f, 0.f);
	}

	// Whether Other is on the pawn's Owner chain (a chain that comes back
	// on itself ends the walk).
	bool IsOwnerOf(const AActor* Pawn, const AActor* Other)
	{
		INT Guard = 0;
		for (const AActor* O = Pawn->Owner; O && O != Pawn && Guard < 64; O = O->Owner, Guard++)
			if (O == Other)
				return true;
		return false;
	}

	// The mode's move: plain moves for flying, swim moves (which clip at the
	// water's surface and count the time out of it) for swimming.
	struct FFluidMove
	{
		APawn& Pawn;
		bool bSwim;
		FLOAT* RemainingTime;
		void operator()(const FVector& Delta, FCheckResult& Hit) const
		{
			Hit = FCheckResult();
			if (!bSwim)
			{
				Pawn.OwningLevel->MoveActor(&Pawn, Delta, Pawn.Rotation, Hit);
				return;
			}
			const FLOAT AirFraction = Pawn.SwimMove(Delta, Hit);
			*RemainingTime = *RemainingTime * (1.f - Hit.Time) * AirFraction;
		}
	};

	// After the mode's first move hit something: step up over a wall met
	// roughly level (the climb then does not count in the velocity: it
	// moves OldLocation with it), else slide along the wall and, at a
	// second one, along both.
	void HandleWall(APawn& Pawn, const FVector& Adjusted, FCheckResult& Hit, FVector& OldLocation, const FFluidMove& MoveBy)
	{
		Pawn.FloorNormal = Hit.Normal;
		const FVector GravDir = GravityDirection(Pawn);
		const FVector DesiredDir = Adjusted.NormalOrZero();
		const FLOAT UpDown = GravDir | Pawn.Velocity.NormalOrZero();
		if (std::fabs(Hit.Normal.Z) < StepWallZ && UpDown < StepUpDownHigh && UpDown > StepUpDownLow)
		{
			const FLOAT StepZ = Pawn.Location.Z;
			FVector Rest = Adjusted * (1.f - Hit.Time);
			Pawn.StepUp(GravDir, DesiredDir, Rest, Hit);
			OldLocation.Z = Pawn.Location.Z + (OldLocation.Z - StepZ);
			return;
		}
		Pawn.ProcessHitWall(Hit.Normal, Hit.Actor);
		if (Pawn.ActorFlags2 & AActor::bDeleted)
			return;
		const FVector OldHitNormal = Hit.Normal;
		FVector Delta = (Adjusted - Hit.Normal * (Adjusted | Hit.Normal)) * (1.f - Hit.Time);
		if ((Delta | Adjusted) < 0.f)
			return;
		MoveBy(Delta, Hit);
		if (Hit.Time >= 1.f || (Pawn.ActorFlags2 & AActor::bDeleted))
			return;
		Pawn.ProcessHitWall(Hit.Normal, Hit.Actor);
		if (Pawn.ActorFlags2 & AActor::bDeleted)
			return;
		Pawn.AdjustForTwoWalls(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
		MoveBy(Delta, Hit);
	}
}

void APawn::PhysFlying(FLOAT DeltaTime)
{
	if (!OwningLevel)
		return;
	if ((ActorFlags4 & bCollideWorld) && Region.ZoneNumber == 0 && !(ActorFlags4 & bIgnoreOutOfWorld))
	{
		if (!(Controller && Controller->KeepsPawnOutOfWorld()))
			OwningLevel->DestroyActor(this, 0);
		return;
	}

	ComputeVelocity(AccelDirection(*this), DeltaTime, AirSpeed, FluidFriction(*this), 1, 0, 0);
	FVector OldLocation = Location;
	ActorFlags4 &= ~bJustTeleported;
	const FVector Adjusted = (Velocity + CarryingCurrent(*this)) * DeltaTime;

	const FFluidMove MoveBy{*this, false, nullptr};
	FCheckResult Hit;
	MoveBy(Adjusted, Hit);
	if (ActorFlags2 & bDeleted)
		return;
	if (Hit.Time < 1.f)
		HandleWall(*this, Adjusted, Hit, OldLocation, MoveBy);
	else
		FloorNormal = FVector(0.f, 0.f, 1.f);
	if (ActorFlags2 & bDeleted)
		return;

	if (!(ActorFlags4 & bJustTeleported) && !(PawnFlags1 & bKeepVelocityOnce))
		Velocity = DisplacementOverTime(Location - OldLocation, DeltaTime, Velocity);
	PawnFlags1 &= ~bKeepVelocityOnce;
}

void APawn::PhysSwimming(FLOAT DeltaTime, INT Iterations)
{
	if (!OwningLevel)
		return;
	FLOAT NetBuoyancy = 0.f, NetFluidFriction = 0.f;
	GetNetBuoyancy(NetBuoyancy, NetFluidFriction);
	if (Velocity.Z > DampedRiseSpeed && Buoyancy != 0.f)
		Velocity.Z = Velocity.Z * NetBuoyancy / Buoyancy;

	FVector OldLocation = Location;
	ActorFlags4 &= ~bJustTeleported;
	ComputeVelocity(AccelDirection(*this), DeltaTime, WaterSpeed, FluidFriction(*this), 1, 0, 1);
	const FLOAT VerticalSpeed = Velocity.Z;
	const FVector Adjusted = (Velocity + CarryingCurrent(*this) * (SwimmingZoneVelocityScale * DeltaTime)) * DeltaTime;

	FCheckResult Hit;
	Hit.Time = 1.f;
	FLOAT RemainingTime = DeltaTime * SwimMove(Adjusted, Hit);
	if (ActorFlags2 & bDeleted)
		return;
	if (Hit.Time < 1.f)
		HandleWall(*this, Adjusted, Hit, OldLocation, FFluidMove{*this, true, &RemainingTime});
	else
		FloorNormal = FVector(0.f, 0.f, 1.f);
	if (ActorFlags2 & bDeleted)
		return;

	if (!(ActorFlags4 & bJustTeleported) && DeltaTime > RemainingTime)
	{
		const bool StillInWater = InWater(*this);
		if (!(PawnFlags1 & bKeepVelocityOnce))
			Velocity = DisplacementOverTime(Location - OldLocation, DeltaTime - RemainingTime, Velocity);
		PawnFlags1 &= ~bKeepVelocityOnce;
		if (!StillInWater)
			Velocity.Z = VerticalSpeed;
	}

	if (!InWater(*this))
	{
		if (Physics == PM_Swimming)
			SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
		// Rising slowly out of the water: a small jump out of it.
		if (Velocity.Z > 0.f && Velocity.Z < SlowRiseSpeed)
			Velocity.Z = JumpOutSpeedShare * std::sqrt(Velocity.X * Velocity.X + Velocity.Y * Velocity.Y) + JumpOutLift;
	}
	if (Physics != PM_Swimming && !(ActorFlags2 & bDeleted))
		DispatchPhysics(RemainingTime, Iterations + 1);
}

FLOAT APawn::SwimMove(FVector Delta, FCheckResult& Hit)
{
	if (!OwningLevel)
		return 0.f;
	const FVector Start = Location;
	Hit = FCheckResult();
	OwningLevel->MoveActor(this, Delta, Rotation, Hit);
	if (InWater(*this) || (ActorFlags2 & bDeleted))
		return 0.f;
	const FVector Surface = WaterSurfacePoint(Start, Location);
	if (Surface == Location)
		return 0.f;
	// A move of no length spent no time out of the water.
	const FLOAT DeltaSize = Delta.Size();
	const FLOAT AirFraction = DeltaSize > 0.f ? (Surface - Location).Size() / DeltaSize : 0.f;
	const FVector Back = Surface - Location;
	const FVector Reached = Location;
	Hit = FCheckResult();
	OwningLevel->MoveActor(this, Back, Rotation, Hit);
	// A move that went away from the surface and had to come back counts
	// no time out of the water.
	return ((Reached - Start) | Back) <= 0.f ? AirFraction : 0.f;
}

FVector APawn::WaterSurfacePoint(FVector InWater, FVector OutOfWater)
{
	if (!OwningLevel)
		return OutOfWater;
	FMemStack& Mem = GetFrameMem();
	FMemMark Mark(Mem);
	FVector Result = OutOfWater;
	for (FCheckResult* Hit = OwningLevel->LineCheckAllHits(Mem, InWater, OutOfWater, FVector(0.f, 0.f, 0.f), Level, WaterLineTraceFlags, this);
		 Hit; Hit = Hit->Next)
	{
		AActor* Other = Hit->Actor;
		if (!Other || Other == this || IsOwnerOf(this, Other))
			continue;
		if (Other->ActorFlags2 & bWorldGeometry)
			break;
		APhysicsVolume* Volume = Cast<APhysicsVolume>(Other);
		if (Volume && (Volume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume))
		{
			const FVector Dir = (InWater - OutOfWater).NormalOrZero();
			Result = Hit->Location + Dir * (Volume == PhysicsVolume ? SurfaceOffset : -SurfaceOffset);
			break;
		}
	}
	Mark.Pop();
	return Result;
}
