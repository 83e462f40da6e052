// Surface walking: a pawn that walks on floors, walls and ceilings alike,
// keeping its velocity in the plane of its current floor and its feet on
// it, climbing onto what it runs into and falling when it loses every
// surface.
#include "core/math/Coords.h"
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
	constexpr FLOAT MaxSurfaceTick = 0.05f;
	constexpr INT MaxSurfaceIterations = 8;
	constexpr FLOAT TinyComponent = 1e-5f;
	// Probe and step length; the floor probe's depth.
	constexpr FLOAT SurfaceStep = 35.f;
	constexpr FLOAT FloorProbeDepth = 37.f;
	// The idle probe's depth, and the range of distances below the pawn's
	// bottom at which it still stands on its base (the surface offset 2.2
	// plus the floor distances 1.9 and 2.4).
	constexpr FLOAT IdleProbeDepth = 20.f;
	constexpr FLOAT IdleFloorMin = 4.1f;
	constexpr FLOAT IdleFloorMax = 4.6f;
	// How far the pawn backs off when the floor probe finds nothing.
	constexpr FLOAT LostFloorRetreat = 8.f;
	// The longest whole move a computer-driven walker makes in one tick.
	constexpr FLOAT OneTickMove2 = 1225.f;
	// A hit normal this far from the floor's is a wall to it.
	constexpr FLOAT SurfaceWallDot = 0.1f;
	// Far enough along a step (hit time times squared length) to step again.
	constexpr FLOAT RestepThreshold = 144.f;
	// How deep steps over successive walls may nest in one move.
	constexpr INT MaxSurfaceStepDepth = 8;
	// Shortest time left worth falling.
	constexpr FLOAT ShortestFall = 0.005f;
	constexpr DWORD SurfaceProbeFlags = 0x200286;
	constexpr DWORD FloorProbeFlags = 0x2000DF;

	bool IsTiny(const FVector& V) { return fabsf(V.X) < TinyComponent && fabsf(V.Y) < TinyComponent && fabsf(V.Z) < TinyComponent; }

	bool Gone(const APawn& P) { return (P.ActorFlags2 & AActor::bDeleted) != 0; }

	void StepAlongSurface(APawn& P, FVector DesiredDir, FVector Delta, FCheckResult& Hit, INT Depth)
	{
		FVector Down = P.FloorNormal * -SurfaceStep;
		if ((P.FloorNormal | Hit.Normal) < SurfaceWallDot)
		{
			// A wall to the current floor: step away from the floor, then on.
			MoveWithFreshRecord(P, -Down, Hit);
			MoveWithFreshRecord(P, Delta, Hit);
		}
		else
		{
			// A surface to climb onto.
			P.FloorNormal = Hit.Normal;
			Down = P.FloorNormal * -SurfaceStep;
			MoveWithFreshRecord(P, Delta + FVector(0.f, 0.f, Delta.Size() * Hit.Normal.Z), Hit);
		}
		if (Gone(P))
			return;

		if (Hit.Time < 1.f)
		{
			if ((P.FloorNormal | Hit.Normal) < SurfaceWallDot && Hit.Time * Delta.SizeSquared() > RestepThreshold &&
				Depth < MaxSurfaceStepDepth)
			{
				// Back down, and over the next wall with what that left.
				MoveWithFreshRecord(P, Down, Hit);
				if (Gone(P))
					return;
				StepAlongSurface(P, DesiredDir, Delta * (1.f - Hit.Time), Hit, Depth + 1);
				return;
			}
			// The blocking surface becomes the floor; the rest of the move
			// turns with it.
			const FVector OldFloor = P.FloorNormal;
			P.FloorNormal = Hit.Normal;
			Down = P.FloorNormal * -SurfaceStep;
			Hit.Normal.Z = 0.f;
			Hit.Normal = Hit.Normal.NormalOrZero();
			const FVector OldHitNormal = Hit.Normal;
			const FVector FirstDelta = Delta;
			const FVector Axis = (P.FloorNormal ^ OldFloor).NormalOrZero();
			const FVector OldSide = (Axis ^ OldFloor).NormalOrZero();
			const FVector NewSide = Axis ^ P.FloorNormal;
			Delta = NewSide * (OldSide | Delta) + Axis * (Axis | Delta) + P.FloorNormal * (OldFloor | Delta);
			if ((Delta | FirstDelta) >= 0.f)
			{
				MoveWithFreshRecord(P, Delta, Hit);
				if (Gone(P))
					return;
				if (Hit.Time < 1.f)
				{
					P.ProcessHitWall(Hit.Normal, Hit.Actor);
					if (P.Physics == PM_Falling || Gone(P))
						return;
					P.AdjustForTwoWalls(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
					MoveWithFreshRecord(P, Delta, Hit);
					if (Gone(P))
						return;
				}
			}
		}
		// Back onto the surface.
		MoveWithFreshRecord(P, Down, Hit);
	}
}

void APawn::SetBase(AActor* NewBase, FVector InFloorNormal, UBOOL bNotifyActor)
{
	FloorNormal = InFloorNormal;
	AActor::SetBase(NewBase, InFloorNormal, bNotifyActor);
}

void APawn::PhysSpider(FLOAT DeltaTime, INT Iterations)
{
	if (!Controller || !OwningLevel)
		return;
	if (IsTiny(FloorNormal) && !SearchFloor(Location, Iterations, DeltaTime, DeltaTime))
		return;

	// The velocity, kept in the floor's plane.
	const FLOAT Friction = PhysicsVolume ? PhysicsVolume->WalkingFriction : 0.f;
	if (Acceleration.X != 0.f || Acceleration.Y != 0.f || Acceleration.Z != 0.f)
	{
		const FVector AccelDir = Acceleration.NormalOrZero();
		const FLOAT VelSize = Velocity.Size();
		if (Acceleration.SizeSquared() > AccelRate * AccelRate)
			Acceleration = AccelDir * AccelRate;
		Velocity = Velocity - (Velocity - AccelDir * VelSize) * (DeltaTime * Friction);
	}
	else
	{
		const FVector OldVelocity = Velocity;
		Velocity = Velocity - Velocity * (2.f * DeltaTime * Friction);
		if ((OldVelocity | Velocity) < 0.f)
			Velocity = FVector(0.f, 0.f, 0.f);
	}
	Velocity = Velocity + Acceleration * DeltaTime;
	Velocity = Velocity - FloorNormal * (FloorNormal | Velocity);
	const FLOAT MaxSpeed = GroundSpeed * SpeedScale;
	if (Velocity.SizeSquared() > MaxSpeed * MaxSpeed)
		Velocity = Velocity.NormalOrZero() * MaxSpeed;
	RefuseNonFiniteVelocity(*this);

	const FVector DesiredMove = Velocity;
	FCheckResult Hit;
	const FVector OldLocation = Location;
	ActorFlags4 &= ~bJustTeleported;
	Iterations++;
	FLOAT RemainingTime = DeltaTime;
	bool OnFloor = false;
	while (RemainingTime > 0.f && Iterations < MaxSurfaceIterations)
	{
		const bool ShortMove = !IsHumanControlled() &&
			DesiredMove.SizeSquared() * RemainingTime * RemainingTime <= std::min(CollisionRadius * CollisionRadius, OneTickMove2);
		const FLOAT TimeTick = (RemainingTime <= MaxSurfaceTick || ShortMove) ? RemainingTime : std::min(0.5f * RemainingTime, MaxSurfaceTick);
		const FVector Delta = DesiredMove * TimeTick;
		if (IsTiny(Delta))
		{
			// Standing still: still on the base at the surface distance?
			const FVector Bottom = Location - FloorNormal * CollisionHeight;
			FCheckResult Idle;
			OwningLevel->LineCheckFirstHit(Idle, this, Bottom - FloorNormal * IdleProbeDepth, Bottom, SurfaceProbeFlags, FVector(0.f, 0.f, 0.f));
			const FLOAT Distance = Idle.Time * IdleProbeDepth;
			OnFloor = Idle.Actor == Base && Distance >= IdleFloorMin && Distance <= IdleFloorMax;
			RemainingTime = 0.f;
		}
		else
		{
			MoveWithFreshRecord(*this, Delta, Hit);
			RemainingTime -= TimeTick;
			if (Gone(*this))
				return;
			if (Hit.Time < 1.f)
			{
				SurfaceStepUp(Delta.NormalOrZero(), Delta * (1.f - Hit.Time), Hit);
				if (Gone(*this) || Physics != PM_Spider)
					return;
			}
		}
		Iterations++;
		if (OnFloor)
			continue;

		FCheckResult Floor;
		OwningLevel->LineCheckFirstHit(Floor, this, Location - FloorNormal * FloorProbeDepth, Location, FloorProbeFlags,
			FVector(CollisionRadius, CollisionRadius, CollisionHeight));
		if (Floor.Time < 1.f)
		{
			FloorNormal = Floor.Normal;
			MoveWithFreshRecord(*this, FloorNormal * -FloorProbeDepth, Hit);
			if (Gone(*this))
				return;
			if (Hit.Actor != Base)
				SetBase(Hit.Actor, Hit.Normal, 1);
		}
		else
		{
			MoveWithFreshRecord(*this, FloorNormal * -LostFloorRetreat, Hit);
			if (Gone(*this))
				return;
			if (!SearchFloor(Location, Iterations, DeltaTime, DeltaTime))
				return;
		}
	}
	if (!(ActorFlags4 & bJustTeleported))
		Velocity = DisplacementOverTime(Location - OldLocation, DeltaTime, Velocity);
}

UBOOL APawn::SearchFloor(FVector OldLocation, INT Iterations, FLOAT DeltaTime, FLOAT RemainingTime)
{
	const FVector Directions[] = {FVector(0.f, 0.f, 1.f), FVector(0.f, 1.f, 0.f), FVector(0.f, -1.f, 0.f), FVector(1.f, 0.f, 0.f),
		FVector(-1.f, 0.f, 0.f), FVector(0.f, 0.f, -1.f)};
	for (const FVector& Dir : Directions)
	{
		FCheckResult Hit;
		if (TryFloorDirection(Dir, Hit))
			return 1;
	}
	// No surface anywhere near: the pawn falls for the rest of the time.
	SendEvent(FName("Falling"), nullptr);
	if (Gone(*this))
		return 0;
	if (Physics == PM_Spider)
		SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	if (Physics != PM_Falling)
		return 0;
	const FLOAT VerticalSpeed = Velocity.Z;
	if (!(ActorFlags4 & bJustTeleported) && DeltaTime > RemainingTime)
		Velocity = DisplacementOverTime(Location - OldLocation, DeltaTime - RemainingTime, Velocity);
	Velocity.Z = VerticalSpeed;
	if (RemainingTime > ShortestFall)
		PhysFalling(RemainingTime, Iterations);
	return 0;
}

UBOOL APawn::TryFloorDirection(FVector Dir, FCheckResult& Hit)
{
	if (!OwningLevel)
		return 0;
	Hit = FCheckResult();
	// No source actor: the flags leave pawns out.
	if (OwningLevel->LineCheckFirstHit(Hit, nullptr, Location - Dir * SurfaceStep, Location, SurfaceProbeFlags,
			FVector(CollisionRadius, CollisionRadius, CollisionHeight)))
		return 0;
	SetBase(Hit.Actor, Hit.Normal, 1);
	return 1;
}

void APawn::SurfaceStepUp(FVector DesiredDir, FVector Delta, FCheckResult& Hit)
{
	if (!OwningLevel)
		return;
	StepAlongSurface(*this, DesiredDir, Delta, Hit, 0);
}

FRotator APawn::FloorSlopeRotation(FVector InFloorNormal, FRotator NewRotation)
{
	if (Physics == PM_Spider && Controller)
	{
		const FVector ViewAxis = Controller->GetSurfaceViewAxis();
		return FCoords(FVector(0.f, 0.f, 0.f), ViewAxis ^ FloorNormal, ViewAxis, FloorNormal).ToRotator();
	}
	return AActor::FloorSlopeRotation(InFloorNormal, NewRotation);
}
