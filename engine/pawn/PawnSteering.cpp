// Steering a pawn toward the goal of its controller's latent move: the
// acceleration toward the destination with the optional side-step, the
// slow-down near the end, the arrival answer, and the move timer.
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>

namespace
{
	constexpr DWORD OverGoalTraceFlags = 0x200086;
	// A falling pawn gives up its move toward a point this far above it.
	constexpr FLOAT MissedJumpHeight = 192.f;
	// A walking pawn over its goal: how far below its top the goal must lie
	// for a floor in between to count.
	constexpr FLOAT OverGoalDrop = 70.f;

	FLOAT Size2D(const FVector& V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }

	// A light record or a navigation actor.
	bool IsNavigationGoal(AActor* Goal)
	{
		return Goal && ((Goal->LiteFlags & UActorLite::bLiteRecord) || Cast<ANavigationPoint>(Goal));
	}

	// The pawn's offset from the line through Focus along Axis.
	FVector OffsetFromAxis(const FVector& Location, const FVector& Focus, const FVector& Axis)
	{
		return Location - (Focus + Axis * ((Location - Focus) | Axis));
	}
}

void APawn::ClearSideStep()
{
	SideStepDistance = 0.f;
	SideStepTimer = SideStepIdle;
}

void APawn::SetupSideStep(FVector Axis, FVector Focus)
{
	SideStepDir = FVector(Axis.Y, -Axis.X, Axis.Z);
	if ((SideStepDir | (Location - Focus)) > 0.f)
		SideStepDir = -SideStepDir;
	AActor* Reference = Controller ? Controller->GetSideStepReference() : nullptr;
	const FLOAT Rr = Reference ? Reference->CollisionRadius : 0.f;
	const FLOAT R = CollisionRadius;
	if (Controller && (Controller->ControllerFlags & AController::bStrafeMove))
	{
		if (RandomFloat() < 0.17f)
		{
			SideStepTimer = 0.1f + 0.4f * RandomFloat();
			return;
		}
		SideStepTimer = 0.f;
		// A reference without a radius gives the whole of the room left.
		FLOAT F = Rr > 0.f ? std::min(4.f * R / Rr, 1.f) : 1.f;
		F += (1.f - F) * RandomFloat();
		SideStepDistance = F * (Rr - R);
		return;
	}
	SideStepTimer = 9999.f;
	SideStepDistance = RandomFloat();
	if (RandomFloat() < 0.4f)
		SideStepDir = -SideStepDir;
	SideStepDistance *= std::max(Rr - R, 0.f);
}

void APawn::SetMoveTimer(FLOAT Distance)
{
	AController* C = Controller;
	if (!C)
		return;
	FLOAT Multiplier = 2.f;
	if ((PawnFlags1 & bIsCrouched) && CrouchedSpeedFraction > 0.f)
		Multiplier = std::max(2.f, 1.f / CrouchedSpeedFraction);
	const FLOAT Speed = DesiredSpeed * 0.6f * GetMaxSpeed();
	// No speed to move at (none desired, or a mode without a top speed):
	// the move gets the half second it has at least.
	if (DesiredSpeed == 0.f || !(Speed > 0.f))
		C->MoveTimeLeft = 0.5f;
	else
		C->MoveTimeLeft = Multiplier * Distance / Speed + 0.5f;
	if ((C->ControllerFlags & AController::bMovePrepared) && C->MovePrepValue != 0.f)
		C->MoveTimeLeft += 2.f;
}

UBOOL APawn::MoveTowardGoal(FVector Dest, AActor* Goal)
{
	AController* C = Controller;
	if (!C)
		return 0;
	if (C->ControllerFlags & AController::bAdjusting)
		Goal = nullptr;
	FVector Dir = Dest - Location;
	const FLOAT Dz = Dir.Z;
	if (Physics == PM_Walking)
		Dir.Z = 0.f;

	if (Physics == PM_Falling)
	{
		// Air control only under gravity weaker than the default's.
		const APhysicsVolume* Defaults = (const APhysicsVolume*)APhysicsVolume::GetClassObject()->GetDefaultObject();
		const FLOAT G = PhysicsVolume ? PhysicsVolume->Gravity.Z : 0.f;
		const FLOAT G0 = Defaults ? Defaults->Gravity.Z : G;
		if (Velocity.Z < 0.f && G > 0.9f * G0)
		{
			if (Dz <= 0.f)
			{
				if (Velocity.X != 0.f || Velocity.Y != 0.f)
				{
					const FVector Flat(Dir.X, Dir.Y, 0.f);
					const FLOAT Across = Size2D(Flat);
					Acceleration = Flat.NormalOrZero() * AccelRate;
					const FLOAT Near = Goal ? std::min(Goal->CollisionRadius, 1.5f * CollisionRadius) : 1.5f * CollisionRadius;
					if (Across < Near)
					{
						Velocity.X = 0.f;
						Velocity.Y = 0.f;
					}
				}
				else
					Acceleration = FVector(0.f, 0.f, 0.f);
			}
			else if (Dz > MissedJumpHeight)
			{
				C->MoveTimeLeft = -1.f;
				C->SendEvent(FName("NotifyMissedJump"), nullptr);
			}
		}
		return 0;
	}

	// A pickup the pawn stands in is touched now rather than waited for.
	if (APickup* Pickup = Cast<APickup>(C->MoveGoal))
	{
		const FVector ToPickup = Pickup->Location - Location;
		if (std::fabs(ToPickup.Z) < CollisionHeight && Size2D(ToPickup) < CollisionRadius &&
			(Pickup->LiteFlags & UActorLite::bActorRecord) && StateListensTo(Pickup, NAME_Touch))
			Pickup->SendObjectEvent(NAME_Touch, this);
	}

	const FLOAT Length = Dir.Size();
	const bool bFacingMode = !(PawnFlags1 & bMoveIndependentOfFacing) && (Physics == PM_Flying || Physics == PM_Swimming);
	if (ReachedDestination(Dest - Location, Goal))
	{
		if (!bFacingMode)
			Acceleration = FVector(0.f, 0.f, 0.f);
		if (IsNavigationGoal(Goal))
			SetAnchor(Goal);
		return 1;
	}
	if (Physics == PM_Walking && Length < CollisionRadius)
	{
		if (!Goal)
			return 1;
		if (Dz > CollisionHeight + OverGoalDrop && OwningLevel)
		{
			FCheckResult Hit;
			if (!OwningLevel->LineCheckFirstHit(Hit, this, Dest, Location, OverGoalTraceFlags, FVector(0.f, 0.f, 0.f)))
				return 1;
		}
	}

	FVector Way(0.f, 0.f, 0.f);
	if (bFacingMode)
		Way = (GlobalMath.UnitCoords / Rotation).XAxis.NormalOrZero();
	else if (Length > 0.f)
	{
		Way = Dir / Length;
		AActor* Reference = C->GetSideStepReference();
		AActor* Focus = C->GetSideStepFocus();
		if (Reference && Focus)
		{
			const FVector Q = Focus->Location;
			const FVector Axis = C->GetSideStepAxis();
			bool bStepped = false;
			if (SideStepTimer > 0.f)
			{
				SideStepTimer -= SmoothedDeltaTime;
				if (SideStepTimer <= 0.f)
					SetupSideStep(Axis, Q);
				else if (SideStepDistance > 0.f)
				{
					if (Length < 2.f * SideStepDistance)
						ClearSideStep();
					else
					{
						const FVector Off = OffsetFromAxis(Location, Q, Axis);
						if (Off.Size() >= SideStepDistance && (Off | SideStepDir) > 0.f)
						{
							Way = (Dir + SideStepDir * SideStepDistance).NormalOrZero();
							bStepped = true;
						}
						else
							Way = (Way + SideStepDir * 0.2f).NormalOrZero();
					}
				}
			}
			if (!bStepped && SideStepTimer <= 0.f)
			{
				if (Length < 2.f * SideStepDistance)
					ClearSideStep();
				else
				{
					const FVector Off = OffsetFromAxis(Location, Q, Axis);
					if (Off.Size() < SideStepDistance || (Off | SideStepDir) <= 0.f)
						Way = (Way + SideStepDir).NormalOrZero();
					else
						SetupSideStep(Axis, Q);
				}
			}
		}
	}
	Acceleration = Way * AccelRate;

	if (!(C->ControllerFlags & AController::bAdjusting))
		if (APawn* Target = Cast<APawn>(C->MoveGoal))
			return Length < CollisionRadius + Target->CollisionRadius + 0.8f * PawnReachBonus;

	// Slow down so as not to overshoot within the next step; a pawn with no
	// ground speed or no step time keeps its speed.
	const FLOAT StepReach = GroundSpeed * SmoothedDeltaTime;
	if (StepReach > 0.f)
		DesiredSpeed = std::min(DesiredSpeed, 0.5f * Length / StepReach);
	return bFacingMode;
}

namespace
{
	constexpr DWORD WallAdjustTraceFlags = 0x200286;
	// The controller's two jump bits set by an obstacle jump.
	constexpr DWORD ObstacleJumpBits = (1u << 16) | (1u << 14);
	constexpr FLOAT ObstacleProbeHeight = 96.f;

	bool Clear(ULevel* Level, APawn* P, const FVector& From, const FVector& To, const FVector& Extent)
	{
		FCheckResult Hit;
		return Level->LineCheckFirstHit(Hit, P, To, From, WallAdjustTraceFlags, Extent);
	}

	// The first of the detour points (Location + Offset) the pawn gets to
	// and from which it sees its way on to Destination.
	bool PickDetour(APawn* P, const FVector& Destination, std::initializer_list<FVector> Offsets, FVector& Out)
	{
		const FVector Extent = P->GetCylinderExtent();
		for (const FVector& Offset : Offsets)
		{
			const FVector Point = P->Location + Offset;
			if (Clear(P->OwningLevel, P, P->Location, Point, Extent) && Clear(P->OwningLevel, P, Point, Destination, Extent))
			{
				Out = Point;
				return true;
			}
		}
		return false;
	}
}

UBOOL APawn::PickWallAdjust(FVector WallNormal)
{
	(void)WallNormal;
	AController* C = Controller;
	if (Physics == PM_Falling || !C || !OwningLevel)
		return 0;
	const FVector Destination = C->Destination;
	FVector Dir = Destination - Location;
	if (Physics != PM_Flying && Physics != PM_Swimming && Dir.Z < CollisionHeight && Dir.X * Dir.X + Dir.Y * Dir.Y < CollisionRadius * CollisionRadius)
		return 0;
	const FLOAT Length = Dir.Size();
	if (Length == 0.f)
		return 0;
	Dir /= Length;
	// What stands in the way widens the detour, unless it is what the
	// move goal stands for (navigation points name no such actor yet).
	AActor* GoalBlocker = nullptr;
	FCheckResult Hit;
	const FVector Eye = Location + FVector(0.f, 0.f, BaseEyeHeight);
	OwningLevel->LineCheckFirstHit(Hit, this, Destination, Eye, WallAdjustTraceFlags, FVector(0.f, 0.f, 0.f));
	FLOAT Adjust = 1.5f * CollisionRadius + 16.f;
	if (Hit.Actor && Hit.Actor != GoalBlocker)
		Adjust += CollisionRadius;
	const FVector Side = FVector(Dir.Y, -Dir.X, 0.f) * Adjust;
	FVector Point;
	if (Physics == PM_Flying || Physics == PM_Swimming)
	{
		const FVector Up(0.f, 0.f, 2.f * CollisionHeight);
		if (PickDetour(this, Destination, {Side, -Side, Up, -Up}, Point))
		{
			C->SetAdjustTarget(Point);
			return 1;
		}
		return 0;
	}
	// Sideways at the pawn's height, then a little wider at its eye.
	if (PickDetour(this, Destination, {Side, -Side, Side * 1.4f + FVector(0.f, 0.f, BaseEyeHeight), Side * -1.4f + FVector(0.f, 0.f, BaseEyeHeight)},
			Point))
	{
		C->SetAdjustTarget(Point);
		return 1;
	}
	if (Physics == PM_Walking && (PawnFlags1 & bCanJumpObstacles))
	{
		// Room above and ahead for the jump: the climb must get beyond half
		// of the way up (a quarter for a high jumper), the way on be clear.
		const FLOAT Multiplier = (PawnFlags1 & bHighObstacleJump) ? 2.f : 1.f;
		const FVector Top = Location + FVector(0.f, 0.f, ObstacleProbeHeight * Multiplier);
		FCheckResult Up;
		OwningLevel->LineCheckFirstHit(Up, this, Top, Location, WallAdjustTraceFlags, GetCylinderExtent());
		const FVector Flat = FVector(Dir.X, Dir.Y, 0.f).NormalOrZero();
		if (Up.Time > 0.5f / Multiplier && Clear(OwningLevel, this, Top, Top + Flat * Adjust, GetCylinderExtent()))
		{
			Velocity = Flat * GroundSpeed;
			Acceleration = Flat * AccelRate;
			Velocity.Z = JumpZ;
			PawnFlags1 |= bJumpedObstacle;
			C->ControllerFlags |= ObstacleJumpBits;
			SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
			return 1;
		}
	}
	return 0;
}
