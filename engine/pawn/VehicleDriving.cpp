// Driving a vehicle toward the goal of its controller's latent move: the
// corner cut across the route edge, the rise over obstacles, the steering
// and throttle inputs, the turn toward the focus, the stuck test and the
// move timer.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/PawnKinds.h"
#include "engine/pawn/ReachEdges.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The vehicle's checks: world geometry and actors (0x86); the obstacle
	// probe asks pawns too (0x87).
	constexpr DWORD VehicleTraceFlags = 0x86;
	constexpr DWORD ObstacleTraceFlags = 0x87;
	// Faster than this the vehicle is moving; at most StuckSpeed for
	// StuckSeconds while driven it is stuck, and stays so for as long.
	constexpr FLOAT MovingSpeed = 100.f;
	constexpr FLOAT StuckSpeed = 10.f;
	constexpr FLOAT StuckSeconds = 1.f;
	// Obstacle probes (and the cut's clearance check) run at most this
	// often.
	constexpr FLOAT ProbeSeconds = 0.2f;
	// A vehicle above the edge by less than this may cut across to it.
	constexpr FLOAT CutMaxRise = 400.f;
	// Over the goal: a goal this far below the vehicle's top is driven to
	// only when nothing lies between.
	constexpr FLOAT OverGoalDrop = 70.f;
	constexpr FLOAT ObstacleProbeLength = 500.f;
	// World geometry ahead is risen over only farther from the goal than
	// this.
	constexpr FLOAT ObstacleRiseRange = 300.f;
	// Fall speeds for a flying vehicle's rise: rising when sinking faster
	// than SinkingSpeed, holding up to ClimbingSpeed, sinking above it.
	constexpr FLOAT SinkingSpeed = -100.f;
	constexpr FLOAT ClimbingSpeed = 800.f;
	// Steering: facing the target above FacingCos; a pivoting vehicle
	// drives forward only above PivotCos and backs away below -PivotCos;
	// a target behind (below BehindCos) and nearer than CloseBehind is
	// reversed to; a reversing vehicle keeps reversing below ReverseCos.
	constexpr FLOAT FacingCos = 0.98f;
	constexpr FLOAT PivotCos = 0.9f;
	constexpr FLOAT BehindCos = -0.7f;
	constexpr FLOAT CloseBehind = 500.f;
	constexpr FLOAT CloseBehindMin = 1.5f;
	constexpr FLOAT ReverseCos = 0.3f;
	// Braking in turns: sharper than BrakeCos above BrakeSpeed, without
	// throttle sharper than CoastCos.
	constexpr FLOAT BrakeCos = 0.93f;
	constexpr FLOAT CoastCos = 0.7f;
	constexpr FLOAT BrakeSpeed = 400.f;
	// Drift: a sideways speed whose square is above DriftSq is taken off
	// the way, above HardDriftSq as a whole step across.
	constexpr FLOAT DriftSq = 10000.f;
	constexpr FLOAT HardDriftSq = 160000.f;
	constexpr FLOAT ZeroDirectionSq = 0.0000001f;
	const FVector Up(0.f, 0.f, 1.f);

	FLOAT Size2D(const FVector& V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }

	// A light record or a navigation actor.
	bool IsNavigationGoal(AActor* Goal)
	{
		return Goal && ((Goal->LiteFlags & UActorLite::bLiteRecord) || Cast<ANavigationPoint>(Goal));
	}

	// The rise of a flying vehicle that holds its height: up while sinking,
	// level while climbing slowly, down when climbing fast.
	FLOAT HoldHeight(FLOAT VerticalSpeed)
	{
		if (VerticalSpeed < SinkingSpeed)
			return 1.f;
		return VerticalSpeed <= ClimbingSpeed ? 0.f : -1.f;
	}

	// Whether the pawn an obstacle belongs to is one the vehicle rises
	// over: another vehicle, or a pawn of its own team.
	bool RisesOverPawn(AVehicle* Vehicle, APawn* Other)
	{
		if (!Other)
			return false;
		if (Cast<AVehicle>(Other))
			return true;
		APlayerReplicationInfo* Own = Cast<APlayerReplicationInfo>(Vehicle->PlayerReplicationInfo);
		APlayerReplicationInfo* Theirs = Cast<APlayerReplicationInfo>(Other->PlayerReplicationInfo);
		return Own && Theirs && Own->Team && Own->Team == Theirs->Team;
	}
}

FLOAT AVehicle::LevelTime() const
{
	return Level ? Level->TimeSeconds : 0.f;
}

FVector AVehicle::FlatForward() const
{
	return (GlobalMath.UnitCoords / FRotator(0, Rotation.Yaw, Rotation.Roll)).XAxis;
}

UBOOL AVehicle::IsStuck()
{
	const FLOAT Now = LevelTime();
	if (Now - LastStuckTime < StuckSeconds)
		return 1;
	if (Velocity.Size() <= StuckSpeed && Now - LastMovingTime >= StuckSeconds)
	{
		StuckCount++;
		LastStuckTime = Now;
		return 1;
	}
	StuckCount = 0;
	return 0;
}

void AVehicle::SetVehicleMoveTimer(FVector Offset)
{
	AController* C = Controller;
	if (!C)
		return;
	SetMoveTimer(Offset.Size());
	C->MoveTimeLeft += 2.f;
	if ((Offset | (GlobalMath.UnitCoords / Rotation).XAxis) < 0.f)
		C->MoveTimeLeft += 2.f;
}

void AVehicle::SteerToward(FVector Offset)
{
	Offset.Z = 0.f;
	if ((VehicleFlags & bDirectSteering) && LastSteerTime == LevelTime())
	{
		// Steer against the sideways drift.
		const FVector Side = (Offset ^ Up).NormalOrZero();
		const FVector Lateral = Side * (Velocity | Side);
		const FLOAT LateralSq = Lateral.SizeSquared();
		if (LateralSq > HardDriftSq && LateralSq < Offset.SizeSquared())
			Offset -= Lateral.NormalOrZero() * Offset.Size();
		else if (LateralSq > DriftSq)
			Offset -= Lateral;
	}
	const FLOAT Length = Offset.Size();
	if (Length != 0.f)
		Offset /= Length;
	const FVector Forward = FlatForward();
	const FLOAT Cos = Forward | Offset;
	// Positive toward the side of forward x up.
	const FLOAT Across = (Forward ^ Up) | Offset;
	const bool Pivot = (VehicleFlags & bPivotSteering) != 0;

	ThrottleInput = 1.f;
	if (Pivot && Cos < PivotCos)
		ThrottleInput = (Cos < -PivotCos && Length > 0.5f * CollisionRadius) ? -1.f : 0.f;
	if (Cos > FacingCos)
	{
		if (NotSteeredNow())
			ThrottleInput = 0.f;
		SteerInput = 0.f;
		DesiredRotation.Yaw = Rotation.Yaw;
		return;
	}
	if (VehicleFlags & bDirectSteering)
	{
		ThrottleInput = Cos;
		SteerInput = ((Forward ^ Up).NormalOrZero()) | Offset;
		return;
	}
	if (!Pivot && Cos < BehindCos && Length < CloseBehind && Length > CloseBehindMin)
	{
		// Close behind: back straight onto it.
		ThrottleInput = -1.f;
		SteerInput = Across < 0.f ? 1.f : -1.f;
		return;
	}
	SteerInput = Across > 0.f ? 1.f : -1.f;
	if (!Pivot && Cos < (LastThrottle == -1.f ? ReverseCos : 0.f))
	{
		ThrottleInput = -1.f;
		SteerInput = -SteerInput;
	}
	if (IsStuck())
	{
		if (VehicleFlags & bCanRise)
			RiseInput = 1.f;
		else
		{
			SteerInput = -SteerInput;
			ThrottleInput = -ThrottleInput;
		}
	}
	if (VehicleFlags & bBrakeInTurns)
	{
		if (Cos < BrakeCos && Velocity.Size() > BrakeSpeed)
		{
			RiseInput = -1.f;
			if (Cos < CoastCos)
				ThrottleInput = 0.f;
		}
		else
			RiseInput = 0.f;
	}
	LastThrottle = ThrottleInput;
}

namespace
{
	// Cuts across to the far end of the controller's current route edge
	// when the vehicle is beside the edge, between its ends, close enough
	// to it (or a little above it with a clear way down): the far end
	// becomes the move goal (and the focus, when the focus was the goal),
	// the current edge the last one. The ends are taken as the controller
	// travels the edge, so that a two-way edge driven from its end is cut
	// toward its start.
	void CutAcrossEdge(AVehicle* V, AController* C, FVector& Destination, AActor*& Goal)
	{
		UReachSpec* Edge = C->CurrentPathSpec;
		UActorLite* From = Edge->NearEnd(C->CurrentPathStart);
		UActorLite* To = Edge->OtherEnd(C->CurrentPathStart);
		if (!From || !To)
			return;
		const FVector S = From->Location;
		const FVector E = To->Location;
		const FVector D = E - S;
		const FLOAT Along = (V->Location - S) | D;
		// Both tests together leave D non-zero.
		if (!(Along > 0.f) || !(((V->Location - E) | D) < 0.f))
			return;
		const FVector P = S + D * (Along / (D | D));
		const FVector O = V->Location - P;
		const FLOAT R = (FLOAT)Edge->CollisionRadius;
		bool Cut = O.SizeSquared() < R * R;
		if (!Cut && O.Z > 0.f && O.Z < CutMaxRise && V->LevelTime() - V->LastRiseProbeTime > ProbeSeconds && Size2D(O) <= R &&
			V->OwningLevel)
		{
			FCheckResult Hit;
			V->OwningLevel->LineCheckFirstHit(Hit, V, P, V->Location, VehicleTraceFlags, V->GetCylinderExtent());
			Cut = Hit.Actor == nullptr;
		}
		if (!Cut)
			return;
		AActor* End = (AActor*)To;
		if (C->Focus == C->MoveGoal)
			C->Focus = End;
		C->MoveGoal = End;
		Destination = To->Location;
		Goal = End;
		C->LastPath = Edge;
		C->CurrentPathSpec = nullptr;
	}
}

UBOOL AVehicle::MoveTowardGoal(FVector Destination, AActor* Goal)
{
	AController* C = Controller;
	if (!C)
		return 0;
	if (Goal && C->LastPath && C->CurrentPathSpec)
		CutAcrossEdge(this, C, Destination, Goal);
	if (Physics != PM_Driving)
		return APawn::MoveTowardGoal(Destination, Goal);

	const FLOAT Now = LevelTime();
	if (ThrottleInput == 0.f || Velocity.Size() > MovingSpeed)
		LastMovingTime = Now;
	LastSteerTime = Now;

	const FVector Full = Destination - Location;
	FVector Offset = Full;
	const FLOAT Dz = Offset.Z;
	Offset.Z = 0.f;
	const FLOAT Across = Offset.Size();

	if (ReachedDestination(Full, Goal))
	{
		ThrottleInput = 0.f;
		if (IsNavigationGoal(Goal))
			SetAnchor(Goal);
		else if ((VehicleFlags & bCanRise) && Goal && Goal == C->Enemy)
			RiseInput = -1.f;
		return 1;
	}
	if (Across < CollisionRadius)
	{
		// Over (or under) the destination: go on only toward a goal not
		// far below, or one in clear sight.
		if (!Goal)
			return 1;
		bool bGoOn = Dz <= CollisionHeight + OverGoalDrop;
		if (!bGoOn && OwningLevel)
		{
			FCheckResult Hit;
			bGoOn = OwningLevel->LineCheckFirstHit(Hit, this, Destination, Location, VehicleTraceFlags, FVector(0.f, 0.f, 0.f));
		}
		if (!bGoOn)
			return 1;
	}

	if (PawnFlags1 & bCanFly)
	{
		const FLOAT H = CollisionHeight;
		if (Dz > -0.7f * H)
			RiseInput = 1.f;
		else if (Dz < -6.f * H)
			RiseInput = -1.f;
		else if (Dz < -H)
		{
			if (Across < std::max(std::fabs(Dz), 400.f))
				RiseInput = -1.f;
		}
		else
			RiseInput = HoldHeight(Velocity.Z);
	}
	else if (!(VehicleFlags & bCanRise))
		RiseInput = 0.f;
	else if (RiseInput == 0.f && Now - LastRiseProbeTime >= ProbeSeconds && OwningLevel)
	{
		// Rise over what stands in the way ahead.
		LastRiseProbeTime = Now;
		FCheckResult Hit;
		const FVector Ahead = Location + Offset.NormalOrZero() * ObstacleProbeLength;
		OwningLevel->LineCheckFirstHit(Hit, this, Ahead, Location, ObstacleTraceFlags, FVector(0.f, 0.f, 0.f));
		if (AActor* Obstacle = Hit.Actor)
		{
			if (Obstacle->AsFlaggedActor() && Across > ObstacleRiseRange)
				RiseInput = 1.f;
			else if (RisesOverPawn(this, Obstacle->GetPawn()))
				RiseInput = 1.f;
		}
	}

	SteerToward(Offset);

	if (APawn* Target = Cast<APawn>(C->MoveGoal))
		return Across < CollisionRadius + Target->CollisionRadius + 0.8f * PawnReachBonus;
	if (IsStuck())
		C->EndMoveTimer();
	// Slow down near the destination.
	const FLOAT Speed = Velocity.Size();
	if (Speed != 0.f)
		ThrottleInput *= std::min(1.f, 2.f * Across / Speed);
	return 0;
}

void AVehicle::RotateTowardFocus(AActor* Focus, FVector FocalPoint)
{
	AController* C = Controller;
	if (!C)
		return;
	if (ThrottleInput == 0.f || Velocity.Size() > MovingSpeed)
		LastMovingTime = LevelTime();
	const bool bDirect = (VehicleFlags & bDirectSteering) != 0;
	if (!bDirect && Physics != PM_Driving)
	{
		APawn::RotateTowardFocus(Focus, FocalPoint);
		return;
	}
	if (Focus)
	{
		FocalPoint = Focus->Location;
		C->FocalPoint = FocalPoint;
	}
	FVector Dir = FocalPoint - (Location + FVector(0.f, 0.f, BaseEyeHeight));
	if (VehicleFlags2 & bFaceMoveTarget)
		Dir = C->MoveGoal ? C->MoveGoal->Location - Location : (GlobalMath.UnitCoords / Rotation).XAxis;
	if (bDirect)
	{
		C->Rotation = Dir.ToRotator();
		DesiredRotation = C->Rotation;
		if (NotSteeredNow())
			ThrottleInput = (VehicleFlags & bPivotSteering) ? 0.f : 1.f;
		return;
	}
	SteerToward(Dir.SizeSquared() < ZeroDirectionSq ? FVector(0.f, 0.f, 0.f) : Dir.NormalOrZero());
	if ((VehicleFlags & bPivotSteering) && NotSteeredNow())
	{
		ThrottleInput = 0.f;
		if (PawnFlags1 & bCanFly)
			RiseInput = HoldHeight(Velocity.Z);
	}
}
