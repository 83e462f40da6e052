// Driving a vehicle toward the goal of its controller's latent move: the
// corner cut across the route edge, the rise over obstacles, the steering
// and throttle inputs, the turn toward the focus, the stuck test, the move
// timer, the eye and the reach capabilities.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/VehicleDriver.h"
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

	// A walk of the controller chain longer than this has met a loop.
	constexpr INT MaxChainLinks = 1 << 16;

	// Whether a player controller of the level views Target.
	bool ViewedByPlayer(AActor* Target, ALevelInfo* Info)
	{
		INT Links = 0;
		for (AController* C = Info ? Info->FirstController : nullptr; C && Links < MaxChainLinks; C = C->NextControllerLink, Links++)
			if (C->ActorFlags3 & AActor::bIsPlayerController)
				if (APlayerController* Player = Cast<APlayerController>(C))
					if (Player->ViewTarget == Target)
						return true;
		return false;
	}
}


// Whether the pawn an obstacle belongs to is one the vehicle rises over:
// another vehicle, or a pawn of its own team.
bool FVehicleDriver::RisesOverPawn(APawn* Other) const
{
	if (!Other)
		return false;
	if (Cast<AVehicle>(Other))
		return true;
	APlayerReplicationInfo* Own = Cast<APlayerReplicationInfo>(Pawn->PlayerReplicationInfo);
	APlayerReplicationInfo* Theirs = Cast<APlayerReplicationInfo>(Other->PlayerReplicationInfo);
	return Own && Theirs && Own->Team && Own->Team == Theirs->Team;
}

FLOAT FVehicleDriver::LevelTime() const
{
	return Pawn->Level ? Pawn->Level->TimeSeconds : 0.f;
}

FVector FVehicleDriver::FlatForward() const
{
	return (GlobalMath.UnitCoords / FRotator(0, Pawn->Rotation.Yaw, Pawn->Rotation.Roll)).XAxis;
}

UBOOL FVehicleDriver::IsStuck()
{
	const FLOAT Now = LevelTime();
	if (Now - V.LastStuckTime < StuckSeconds)
		return 1;
	if (Pawn->Velocity.Size() <= StuckSpeed && Now - V.LastMovingTime >= StuckSeconds)
	{
		V.StuckCount++;
		V.LastStuckTime = Now;
		return 1;
	}
	V.StuckCount = 0;
	return 0;
}

void FVehicleDriver::SetMoveTimer(FVector Offset)
{
	AController* C = Pawn->Controller;
	if (!C)
		return;
	Pawn->SetMoveTimer(Offset.Size());
	C->MoveTimeLeft += 2.f;
	if ((Offset | (GlobalMath.UnitCoords / Pawn->Rotation).XAxis) < 0.f)
		C->MoveTimeLeft += 2.f;
}

INT FVehicleDriver::GetReachFlags()
{
	return (Pawn->APawn::GetReachFlags() & ~APawn::ReachAlways) | AVehicle::VehicleReachAlways;
}

void FVehicleDriver::UpdateEyeHeight(FLOAT DeltaTime)
{
	AController* C = Pawn->Controller;
	if (C && (C->ActorFlags3 & AActor::bIsPlayerController))
		C->RestorePawnView(DeltaTime);
	if (ViewedByPlayer(Pawn, Pawn->Level))
		return;
	Pawn->PawnFlags1 &= ~APawn::bEyeHeightUpdates;
	Pawn->EyeHeight = Pawn->BaseEyeHeight;
}

void FVehicleDriver::SteerToward(FVector Offset)
{
	Offset.Z = 0.f;
	const FVector Velocity = Pawn->Velocity;
	if ((V.Flags & AVehicle::bDirectSteering) && V.LastSteerTime == LevelTime())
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
	const bool Pivot = (V.Flags & AVehicle::bPivotSteering) != 0;

	V.ThrottleInput = 1.f;
	if (Pivot && Cos < PivotCos)
		V.ThrottleInput = (Cos < -PivotCos && Length > 0.5f * Pawn->CollisionRadius) ? -1.f : 0.f;
	if (Cos > FacingCos)
	{
		if (NotSteeredNow())
			V.ThrottleInput = 0.f;
		V.SteerInput = 0.f;
		Pawn->DesiredRotation.Yaw = Pawn->Rotation.Yaw;
		return;
	}
	if (V.Flags & AVehicle::bDirectSteering)
	{
		V.ThrottleInput = Cos;
		V.SteerInput = ((Forward ^ Up).NormalOrZero()) | Offset;
		return;
	}
	if (!Pivot && Cos < BehindCos && Length < CloseBehind && Length > CloseBehindMin)
	{
		// Close behind: back straight onto it.
		V.ThrottleInput = -1.f;
		V.SteerInput = Across < 0.f ? 1.f : -1.f;
		return;
	}
	V.SteerInput = Across > 0.f ? 1.f : -1.f;
	if (!Pivot && Cos < (V.LastThrottle == -1.f ? ReverseCos : 0.f))
	{
		V.ThrottleInput = -1.f;
		V.SteerInput = -V.SteerInput;
	}
	if (IsStuck())
	{
		if (V.Flags & AVehicle::bCanRise)
			V.RiseInput = 1.f;
		else
		{
			V.SteerInput = -V.SteerInput;
			V.ThrottleInput = -V.ThrottleInput;
		}
	}
	if (V.Flags & AVehicle::bBrakeInTurns)
	{
		if (Cos < BrakeCos && Velocity.Size() > BrakeSpeed)
		{
			V.RiseInput = -1.f;
			if (Cos < CoastCos)
				V.ThrottleInput = 0.f;
		}
		else
			V.RiseInput = 0.f;
	}
	V.LastThrottle = V.ThrottleInput;
}

// Cuts across to the far end of the controller's current route edge when
// the vehicle is beside the edge, between its ends, close enough to it (or
// a little above it with a clear way down): the far end becomes the move
// goal (and the focus, when the focus was the goal), the current edge the
// last one. The ends are taken as the controller travels the edge, so that
// a two-way edge driven from its end is cut toward its start.
void FVehicleDriver::CutAcrossEdge(AController* C, FVector& Destination, AActor*& Goal)
{
	UReachSpec* Edge = C->CurrentPathSpec;
	UActorLite* From = Edge->NearEnd(C->CurrentPathStart);
	UActorLite* To = Edge->OtherEnd(C->CurrentPathStart);
	if (!From || !To)
		return;
	const FVector Here = Pawn->Location;
	const FVector S = From->Location;
	const FVector E = To->Location;
	const FVector D = E - S;
	const FLOAT Along = (Here - S) | D;
	// Both tests together leave D non-zero.
	if (!(Along > 0.f) || !(((Here - E) | D) < 0.f))
		return;
	const FVector P = S + D * (Along / (D | D));
	const FVector O = Here - P;
	const FLOAT R = (FLOAT)Edge->CollisionRadius;
	bool Cut = O.SizeSquared() < R * R;
	if (!Cut && O.Z > 0.f && O.Z < CutMaxRise && LevelTime() - V.LastRiseProbeTime > ProbeSeconds && Size2D(O) <= R &&
		Pawn->OwningLevel)
	{
		FCheckResult Hit;
		Pawn->OwningLevel->LineCheckFirstHit(Hit, Pawn, P, Here, VehicleTraceFlags, Pawn->GetCylinderExtent());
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

UBOOL FVehicleDriver::MoveTowardGoal(FVector Destination, AActor* Goal)
{
	AController* C = Pawn->Controller;
	if (!C)
		return 0;
	if (Goal && C->LastPath && C->CurrentPathSpec)
		CutAcrossEdge(C, Destination, Goal);
	if (Pawn->Physics != AVehicle::PM_Driving)
		return Pawn->APawn::MoveTowardGoal(Destination, Goal);

	const FLOAT Now = LevelTime();
	const FVector Location = Pawn->Location;
	const FVector Velocity = Pawn->Velocity;
	if (V.ThrottleInput == 0.f || Velocity.Size() > MovingSpeed)
		V.LastMovingTime = Now;
	V.LastSteerTime = Now;

	const FVector Full = Destination - Location;
	FVector Offset = Full;
	const FLOAT Dz = Offset.Z;
	Offset.Z = 0.f;
	const FLOAT Across = Offset.Size();

	if (Pawn->ReachedDestination(Full, Goal))
	{
		V.ThrottleInput = 0.f;
		if (IsNavigationGoal(Goal))
			Pawn->SetAnchor(Goal);
		else if ((V.Flags & AVehicle::bCanRise) && Goal && Goal == C->Enemy)
			V.RiseInput = -1.f;
		return 1;
	}
	if (Across < Pawn->CollisionRadius)
	{
		// Over (or under) the destination: go on only toward a goal not
		// far below, or one in clear sight.
		if (!Goal)
			return 1;
		bool bGoOn = Dz <= Pawn->CollisionHeight + OverGoalDrop;
		if (!bGoOn && Pawn->OwningLevel)
		{
			FCheckResult Hit;
			bGoOn = Pawn->OwningLevel->LineCheckFirstHit(Hit, Pawn, Destination, Location, VehicleTraceFlags, FVector(0.f, 0.f, 0.f));
		}
		if (!bGoOn)
			return 1;
	}

	if (Pawn->PawnFlags1 & APawn::bCanFly)
	{
		const FLOAT H = Pawn->CollisionHeight;
		if (Dz > -0.7f * H)
			V.RiseInput = 1.f;
		else if (Dz < -6.f * H)
			V.RiseInput = -1.f;
		else if (Dz < -H)
		{
			if (Across < std::max(std::fabs(Dz), 400.f))
				V.RiseInput = -1.f;
		}
		else
			V.RiseInput = HoldHeight(Pawn->Velocity.Z);
	}
	else if (!(V.Flags & AVehicle::bCanRise))
		V.RiseInput = 0.f;
	else if (V.RiseInput == 0.f && Now - V.LastRiseProbeTime >= ProbeSeconds && Pawn->OwningLevel)
	{
		// Rise over what stands in the way ahead.
		V.LastRiseProbeTime = Now;
		FCheckResult Hit;
		const FVector Ahead = Location + Offset.NormalOrZero() * ObstacleProbeLength;
		Pawn->OwningLevel->LineCheckFirstHit(Hit, Pawn, Ahead, Location, ObstacleTraceFlags, FVector(0.f, 0.f, 0.f));
		if (AActor* Obstacle = Hit.Actor)
		{
			if (Obstacle->AsFlaggedActor() && Across > ObstacleRiseRange)
				V.RiseInput = 1.f;
			else if (RisesOverPawn(Obstacle->GetPawn()))
				V.RiseInput = 1.f;
		}
	}

	SteerToward(Offset);

	if (APawn* Target = Cast<APawn>(C->MoveGoal))
		return Across < Pawn->CollisionRadius + Target->CollisionRadius + 0.8f * Pawn->PawnReachBonus;
	if (IsStuck())
		C->EndMoveTimer();
	// Slow down near the destination.
	const FLOAT Speed = Pawn->Velocity.Size();
	if (Speed != 0.f)
		V.ThrottleInput *= std::min(1.f, 2.f * Across / Speed);
	return 0;
}

void FVehicleDriver::RotateTowardFocus(AActor* Focus, FVector FocalPoint)
{
	AController* C = Pawn->Controller;
	if (!C)
		return;
	if (V.ThrottleInput == 0.f || Pawn->Velocity.Size() > MovingSpeed)
		V.LastMovingTime = LevelTime();
	const bool bDirect = (V.Flags & AVehicle::bDirectSteering) != 0;
	if (!bDirect && Pawn->Physics != AVehicle::PM_Driving)
	{
		Pawn->APawn::RotateTowardFocus(Focus, FocalPoint);
		return;
	}
	if (Focus)
	{
		FocalPoint = Focus->Location;
		C->FocalPoint = FocalPoint;
	}
	FVector Dir = FocalPoint - (Pawn->Location + FVector(0.f, 0.f, Pawn->BaseEyeHeight));
	if (FacesMoveTarget())
		Dir = C->MoveGoal ? C->MoveGoal->Location - Pawn->Location : (GlobalMath.UnitCoords / Pawn->Rotation).XAxis;
	if (bDirect)
	{
		C->Rotation = Dir.ToRotator();
		Pawn->DesiredRotation = C->Rotation;
		if (NotSteeredNow())
			V.ThrottleInput = (V.Flags & AVehicle::bPivotSteering) ? 0.f : 1.f;
		return;
	}
	SteerToward(Dir.SizeSquared() < ZeroDirectionSq ? FVector(0.f, 0.f, 0.f) : Dir.NormalOrZero());
	if ((V.Flags & AVehicle::bPivotSteering) && NotSteeredNow())
	{
		V.ThrottleInput = 0.f;
		if (Pawn->PawnFlags1 & APawn::bCanFly)
			V.RiseInput = HoldHeight(Pawn->Velocity.Z);
	}
}
