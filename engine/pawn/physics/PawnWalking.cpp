// Walking: sub-steps of deferred moves along the floor, stepping up over
// what blocks them, a floor probe that keeps the pawn 1.9 to 2.4 units
// above the floor, sliding down slopes, and the ledge rules.
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
	constexpr INT MaxPhysicsIterations = 8;
	constexpr FLOAT MaxWalkingTick = 0.05f;
	// How high a step may be, and how far below the feet the floor probe
	// looks (a step and the largest floor distance).
	constexpr FLOAT StepHeight = 35.f;
	constexpr FLOAT FloorProbeDepth = 37.f;
	// The floor distance a walking pawn keeps, and the middle it is lifted
	// to when it sinks below the range.
	constexpr FLOAT MinFloorDist = 1.9f;
	constexpr FLOAT MaxFloorDist = 2.4f;
	constexpr FLOAT MidFloorDist = 2.15f;
	// Floors: walkable from this normal Z up; flatter than the second never
	// force a step-up; steeper than the third, with little friction, slide.
	constexpr FLOAT WalkableFloorZ = 0.7f;
	constexpr FLOAT FlatFloorZ = 0.98f;
	constexpr FLOAT SlidingFloorZ = 0.99f;
	constexpr FLOAT SlidingFriction = 3.3f;
	constexpr FLOAT MinSlideFriction = 0.5f;
	// A step-up wall with a normal Z below this is vertical.
	constexpr FLOAT VerticalWallZ = 0.08f;
	// A delta component below this is no movement.
	constexpr FLOAT TinyDelta = 1e-5f;
	// A step-up blocked this early was blocked from the start, and one that
	// then rose this far climbed the wall that blocked it.
	constexpr FLOAT BlockedAtOnce = 1e-4f;
	constexpr FLOAT ClimbedWallRise = 34.f;
	// Zone currents carry walkers 25 times over; non-players only when
	// faster than 100 (squared).
	constexpr FLOAT WalkingZoneVelocityScale = 25.f;
	constexpr FLOAT CarriedWalkerSpeedSquared = 10000.f;
	// The floor probes: the world, then blocking actors, each without the
	// level's model when the pawn walks past it.
	constexpr DWORD FloorTraceFlags = TRACE_Level;
	constexpr DWORD FloorActorTraceFlags = 0x2000DB;

	FVector GravityDirection(const APawn& Pawn)
	{
		const bool Up = Pawn.PhysicsVolume && Pawn.PhysicsVolume->Gravity.Z > 0.f;
		return FVector(0.f, 0.f, Up ? 1.f : -1.f);
	}

	bool SkipsLevelModel(const APawn& Pawn) { return (Pawn.PawnFlags1 & APawn::bWalkSkipsLevelModel) != 0; }

	// A deferred move of the pawn by Delta into a fresh record.
	void DeferredMove(APawn& Pawn, const FVector& Delta, FCheckResult& Hit)
	{
		Hit = FCheckResult();
		Pawn.OwningLevel->MoveActorDeferred(&Pawn, Delta, Pawn.Rotation, Hit, SkipsLevelModel(Pawn));
	}

	// Whether a pawn that found no walkable floor falls (or stops at the
	// ledge).
	bool LeavesLedge(const APawn& Pawn)
	{
		if (Pawn.ActorFlags4 & AActor::bJustTeleported)
			return true;
		if (!(Pawn.PawnMoveFlags & APawn::bWalksOffLedges))
			return false;
		if (Pawn.PawnMoveFlags & APawn::bLeaveLedgesAtAnyPace)
			return true;
		return !(Pawn.PawnFlags1 & (APawn::bIsWalking | APawn::bIsCrouched | APawn::bIsProne));
	}

	// A base that cannot move is a safe one to return to.
	bool IsFixedBase(const AActor* Base)
	{
		return (Base->ActorFlags2 & (AActor::bStatic | AActor::bWorldGeometry)) || !(Base->ActorFlags3 & AActor::bMovable);
	}
}

void APawn::PhysWalking(FLOAT DeltaTime, INT Iterations)
{
	if (!Controller || !OwningLevel)
		return;
	ULevel* Move = OwningLevel;
	const bool Player = IsHumanControlled() != 0;
	APhysicsVolume* Volume = PhysicsVolume;
	const FLOAT Friction = Volume ? Volume->WalkingFriction : 0.f;

	Velocity.Z = 0.f;
	Acceleration.Z = 0.f;
	const FVector AccelDir = Acceleration == FVector(0.f, 0.f, 0.f) ? Acceleration : Acceleration.NormalOrZero();
	ComputeVelocity(AccelDir, DeltaTime, GroundSpeed, Friction, 0, 1, 0);

	FVector DesiredMove = Velocity;
	if (Volume && Volume->ZoneVelocity != FVector(0.f, 0.f, 0.f) &&
		(Player || Volume->ZoneVelocity.SizeSquared() > CarriedWalkerSpeedSquared))
		DesiredMove = DesiredMove + Volume->ZoneVelocity * (WalkingZoneVelocityScale * DeltaTime);
	DesiredMove.Z = 0.f;

	const FVector GravDir = GravityDirection(*this);
	const FVector Down = GravDir * FloorProbeDepth;
	const FVector Extent(CollisionRadius, CollisionRadius, CollisionHeight);
	const DWORD SkipModel = SkipsLevelModel(*this) ? (DWORD)TRACE_SkipModel : 0u;
	FCheckResult Hit(1.f);
	const FVector OldLocation = Location;
	const FRotator OldRotation = Rotation;
	const FVector OldFloor = FloorNormal;
	AActor* const OldBase = Base;
	ActorFlags4 &= ~bJustTeleported;

	// The deferred moves left the collision hash alone: file the pawn once
	// where it ended.
	auto Refile = [&]() {
		if (Location != OldLocation || Rotation != OldRotation)
			Move->RefileActor(this);
	};

	FLOAT RemainingTime = DeltaTime;
	while (RemainingTime > 0.f && Iterations < MaxPhysicsIterations && Controller)
	{
		Iterations++;
		const FLOAT TimeTick = RemainingTime <= MaxWalkingTick ? RemainingTime : std::min(0.5f * RemainingTime, MaxWalkingTick);
		RemainingTime -= TimeTick;
		const FVector Delta = DesiredMove * TimeTick;
		const FVector SubLocation = Location;
		bool OnStep = false;
		AActor* StepActor = nullptr;
		FVector StepNormal(0.f, 0.f, 0.f);

		if (std::fabs(Delta.X) < TinyDelta && std::fabs(Delta.Y) < TinyDelta && std::fabs(Delta.Z) < TinyDelta)
			RemainingTime = 0.f;
		else
		{
			// Up a slope the pawn steps up at once (the record keeps what
			// the last move left in it).
			if (FloorNormal.Z < FlatFloorZ && (FloorNormal | Delta) < 0.f)
				Hit.Time = 0.f;
			else
				DeferredMove(*this, Delta, Hit);
			if (ActorFlags2 & bDeleted)
				return;
			if (Hit.Time < 1.f)
			{
				const FVector DesiredDir = Delta.NormalOrZero();
				FVector Rest = Delta * (1.f - Hit.Time);
				StepUp(GravDir, DesiredDir, Rest, Hit);
				if (ActorFlags2 & bDeleted)
					return;
				if (Physics == PM_Falling)
				{
					// The share of the sub-step not walked is left to the fall.
					const FLOAT DeltaSize = Delta.Size();
					const FVector Walked = Location - SubLocation;
					const FLOAT Frac =
						DeltaSize > 0.f ? std::min(1.f, std::sqrt(Walked.X * Walked.X + Walked.Y * Walked.Y) / DeltaSize) : 1.f;
					RemainingTime += TimeTick * (1.f - Frac);
					SendEvent(NAME_Falling, nullptr);
					if (ActorFlags2 & bDeleted)
						return;
					if (Physics == PM_Flying)
					{
						Velocity = FVector(0.f, 0.f, AirSpeed);
						Acceleration = FVector(0.f, 0.f, AccelRate);
					}
					DispatchPhysics(RemainingTime, Iterations);
					if (!(ActorFlags2 & bDeleted))
						Refile();
					return;
				}
				if (Hit.Time < 1.f)
				{
					OnStep = true;
					StepActor = Hit.Actor;
					StepNormal = Hit.Normal;
				}
			}
		}

		// The floor: the step-up's last hit, or a probe below the feet.
		FLOAT FloorDist;
		if (OnStep)
		{
			Hit.Actor = StepActor;
			Hit.Normal = StepNormal;
			Hit.Time = 0.1f;
			FloorDist = MaxFloorDist;
		}
		else
		{
			Move->LineCheckFirstHit(Hit, this, Location + Down, Location, FloorTraceFlags | SkipModel, Extent);
			if (Hit.Time >= 1.f || Hit.Normal.Z < WalkableFloorZ)
			{
				FCheckResult ActorFloor(1.f);
				Move->LineCheckFirstHit(ActorFloor, this, Location + Down, Location, FloorActorTraceFlags | SkipModel, Extent);
				if (ActorFloor.Time < 1.f && ActorFloor.Actor && ActorFloor.Normal.Z > WalkableFloorZ)
					Hit = ActorFloor;
			}
			if (Hit.Extra & 1)
				std::memcpy(FloorSurface, Hit.ExtraBytes, sizeof(FloorSurface));
			FloorDist = Hit.Time * FloorProbeDepth;
		}
		FloorNormal = Hit.Normal;

		if (Hit.Normal.Z < WalkableFloorZ && (Delta | Hit.Normal) <= 0.f)
		{
			// Too steep or no floor: down along it (straight down past a
			// ledge, where the record still holds the last move's normal).
			const FVector Up(0.f, 0.f, StepHeight);
			const FVector Slide = Up - Hit.Normal * (Up | Hit.Normal);
			DeferredMove(*this, -Slide, Hit);
			if (ActorFlags2 & bDeleted)
				return;
			if (Hit.Actor != Base && Physics == PM_Walking)
				SetBase(Hit.Actor, Hit.Normal, 1);
		}
		else if (Hit.Time < 1.f)
		{
			if (Hit.Actor != Base || FloorDist > MaxFloorDist)
			{
				DeferredMove(*this, Down, Hit);
				if (ActorFlags2 & bDeleted)
					return;
				if (Hit.Actor != Base && Physics == PM_Walking)
					SetBase(Hit.Actor, Hit.Normal, 1);
			}
			else if (FloorDist < MinFloorDist)
			{
				const FVector Floor = Hit.Normal;
				DeferredMove(*this, FVector(0.f, 0.f, MidFloorDist - FloorDist), Hit);
				if (ActorFlags2 & bDeleted)
					return;
				Hit.Time = 0.f;
				Hit.Normal = Floor;
			}
		}

		if (Hit.Time < 1.f && Hit.Normal.Z >= WalkableFloorZ)
		{
			// A slope too steep for the floor's friction slides the pawn down.
			if (Hit.Normal.Z < SlidingFloorZ && Hit.Normal.Z * Friction < SlidingFriction && Volume)
			{
				const FVector G = Volume->Gravity * (DeltaTime * DeltaTime / (2.f * std::max(Friction, MinSlideFriction)));
				const FVector SlideDown = G - Hit.Normal * (G | Hit.Normal);
				if ((SlideDown | G) >= 0.f)
				{
					DeferredMove(*this, SlideDown, Hit);
					if (ActorFlags2 & bDeleted)
						return;
				}
			}
			continue;
		}

		// No walkable floor: fall, or stop at the ledge.
		if (!LeavesLedge(*this))
		{
			Velocity = FVector(0.f, 0.f, 0.f);
			Acceleration = FVector(0.f, 0.f, 0.f);
			Refile();
			Move->TeleportActor(this, OldLocation, false, false, false);
			if (OldBase && IsFixedBase(OldBase))
				SetBase(OldBase, OldFloor, 1);
			if (Controller)
				Controller->EndMoveTimer();
			return;
		}
		Velocity.Z = 0.f;
		SendEvent(NAME_Falling, nullptr);
		if (ActorFlags2 & bDeleted)
			return;
		if (Physics == PM_Walking)
			SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
		Refile();
		return;
	}

	if (!(ActorFlags4 & bJustTeleported) && !(PawnFlags1 & bKeepVelocityOnce))
		Velocity = DisplacementOverTime(Location - OldLocation, DeltaTime, Velocity);
	PawnFlags1 &= ~bKeepVelocityOnce;
	Velocity.Z = 0.f;
	Refile();
}

void APawn::StepUp(FVector GravDir, FVector DesiredDir, FVector& Delta, FCheckResult& Hit)
{
	if (!OwningLevel)
		return;
	const FVector Down = GravDir * StepHeight;
	const FVector StartLocation = Location;
	bool Blocked = false;

	if (std::fabs(Hit.Normal.Z) < VerticalWallZ || Hit.Normal.Z >= WalkableFloorZ)
	{
		// The step's sweeps: a static mesh takes their hits from further
		// inside than any other sweep's.
		GInStepUpMove = 1;
		DeferredMove(*this, -Down, Hit);
		DeferredMove(*this, Delta, Hit);
		GInStepUpMove = 0;
	}
	if (ActorFlags2 & bDeleted)
		return;

	if (Hit.Time < 1.f)
	{
		Blocked = Hit.Time < BlockedAtOnce;
		ProcessHitWall(Hit.Normal, Hit.Actor);
		if (Physics == PM_Falling || (ActorFlags2 & bDeleted))
			return;
		// Along the wall, kept level.
		Hit.Normal.Z = 0.f;
		Hit.Normal = Hit.Normal.NormalOrZero();
		const FVector OldHitNormal = Hit.Normal;
		const FVector FirstDelta = Delta;
		Delta = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - Hit.Time);
		if ((Delta | FirstDelta) >= 0.f)
		{
			DeferredMove(*this, Delta, Hit);
			if (ActorFlags2 & bDeleted)
				return;
			if (Hit.Time < 1.f)
			{
				ProcessHitWall(Hit.Normal, Hit.Actor);
				if (Physics == PM_Falling || (ActorFlags2 & bDeleted))
					return;
				AdjustForTwoWalls(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
				DeferredMove(*this, Delta, Hit);
				if (ActorFlags2 & bDeleted)
					return;
			}
		}
	}

	GStepDownInProgress = 1;
	DeferredMove(*this, Down, Hit);
	if (Blocked && Location.Z - StartLocation.Z >= ClimbedWallRise)
		Location = StartLocation;
	GStepDownInProgress = 0;
}
