// A pawn's frame step (out of the world, posture requests, the mode's step,
// turning, the pending touch), the dispatch to the mode steps and the
// velocity update the walking, flying and swimming steps share.
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/physics/PhysicsMath.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <cmath>

namespace
{
	// Slices shorter than this do no work, and a frame's chain of mode steps
	// and sub-steps stops after this many.
	constexpr FLOAT ShortestPhysicsSlice = 0.0003f;
	constexpr INT MaxPhysicsIterations = 8;
	// A zone of this kill type spares pawns without a controller.
	constexpr BYTE KillSparesUncontrolled = 2;
	// Braking that leaves less than this speed (squared) stops the pawn.
	constexpr FLOAT BrakeStopSpeedSquared = 100.f;
	// Weight of the newest step in the running average of step times.
	constexpr FLOAT AverageNewWeight = 0.2f;

	FLOAT HorizontalSize(const FVector& V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }

	// The crouch branch of the posture requests: crouch, or count a timed
	// crouch down and drop the request when it has run out.
	void CrouchOrCountDown(APawn& Pawn, FLOAT DeltaTime)
	{
		if (!(Pawn.PawnFlags1 & APawn::bIsCrouched))
		{
			Pawn.Crouch(0);
			return;
		}
		if (!(Pawn.PawnMoveFlags & APawn::bTimedCrouch))
			return;
		Pawn.CrouchTimer -= DeltaTime;
		if (Pawn.CrouchTimer <= 0.f)
		{
			Pawn.PawnFlags1 &= ~APawn::bWantsToCrouch;
			Pawn.PawnMoveFlags &= ~APawn::bTimedCrouch;
		}
	}

	// The crouch and prone requests of a walking or falling pawn; at most
	// one of the three branches acts.
	void ApplyPostureRequests(APawn& Pawn, FLOAT DeltaTime)
	{
		const bool Player = Pawn.IsHumanControlled() != 0;
		const bool WantsCrouch = (Pawn.PawnFlags1 & APawn::bWantsToCrouch) != 0;
		const bool CrouchAllowed = (Pawn.PawnMoveFlags & APawn::bCrouchAllowed) != 0;
		if (WantsCrouch && CrouchAllowed && !Player)
			CrouchOrCountDown(Pawn, DeltaTime);
		else if (WantsCrouch && Player && Pawn.CrouchHoldTime >= Pawn.CrouchHoldDelay)
		{
			Pawn.CrouchHoldTime = 0.f;
			if (CrouchAllowed)
				CrouchOrCountDown(Pawn, DeltaTime);
			else if (Pawn.PawnFlags1 & APawn::bIsCrouched)
				Pawn.UnCrouch(0);
		}
		else if ((Pawn.PawnFlags1 & APawn::bWantsToProne) && (Pawn.PawnFlags1 & APawn::bProneAllowed))
		{
			if (!(Pawn.PawnFlags1 & APawn::bIsProne))
				Pawn.GoProne(0);
			else if (Pawn.PawnFlags1 & APawn::bTimedProne)
			{
				Pawn.ProneTimer -= DeltaTime;
				if (Pawn.ProneTimer <= 0.f)
					Pawn.PawnFlags1 &= ~(APawn::bWantsToProne | APawn::bTimedProne);
			}
		}
	}
}

void APawn::PerformPhysics(FLOAT DeltaTime)
{
	FLOAT KillHeight = 0.f;
	BYTE KillType = 0;
	if (GetKillHeight(KillHeight, KillType, Physics != PM_Walking) && Location.Z < KillHeight &&
		(Controller || KillType != KillSparesUncontrolled))
	{
		SendFellOutOfWorld(KillType);
		if (ActorFlags2 & bDeleted)
			return;
	}
	if ((ActorFlags4 & bCollideWorld) && Region.ZoneNumber == 0 && !(ActorFlags4 & bIgnoreOutOfWorld))
	{
		SendFellOutOfWorld(0);
		return;
	}

	const FVector OldVelocity = Velocity;
	OldEyeBaseZ = Location.Z;
	if (Physics == PM_Walking || Physics == PM_Falling)
		ApplyPostureRequests(*this, DeltaTime);
	else
	{
		if (PawnFlags1 & bIsCrouched)
			UnCrouch(0);
		if (PawnFlags1 & bIsProne)
			UnProne(0);
	}

	DispatchPhysics(DeltaTime, 0);
	// The step's events may have destroyed the pawn: it turns no more and
	// passes no touch on.
	if (ActorFlags2 & bDeleted)
		return;

	const bool Walking = Physics == PM_Walking;
	const bool WalkOrFall = Walking || Physics == PM_Falling;
	if (WalkOrFall)
		PawnFlags1 |= bSimulateGravity;
	else
		PawnFlags1 &= ~bSimulateGravity;
	if ((PawnFlags1 & bIsCrouched) && (!WalkOrFall || !(PawnFlags1 & bWantsToCrouch)))
		UnCrouch(0);
	if ((PawnFlags1 & bIsProne) && (!Walking || !(PawnFlags1 & bWantsToProne)))
		UnProne(0);

	if (Controller)
	{
		Controller->AdvanceMoveTimer(DeltaTime);
		if (!(ActorFlags4 & bInterpolating) &&
			(FollowsFloorSlope() || Rotation != DesiredRotation || RotationRate.Roll > 0 || IsHumanControlled()))
			UpdatePawnRotation(OldVelocity, DeltaTime);
	}

	PrevAcceleration = Acceleration;
	SmoothedDeltaTime = (1.f - AverageNewWeight) * SmoothedDeltaTime + AverageNewWeight * DeltaTime;

	if (AActor* Toucher = PendingTouch)
	{
		Toucher->SendObjectEvent(NAME_PostTouch, this);
		if (PendingTouch)
		{
			PendingTouch = Toucher->PendingTouch;
			Toucher->PendingTouch = nullptr;
		}
	}
}

void APawn::DispatchPhysics(FLOAT DeltaTime, INT Iterations)
{
	if (DeltaTime < ShortestPhysicsSlice || Iterations >= MaxPhysicsIterations)
		return;
	switch (Physics)
	{
	case PM_Walking:
		PhysWalking(DeltaTime, Iterations);
		break;
	case PM_Falling:
		PhysFalling(DeltaTime, Iterations);
		break;
	case PM_Swimming:
		PhysSwimming(DeltaTime, Iterations);
		break;
	case PM_Flying:
		PhysFlying(DeltaTime);
		break;
	case PM_Spider:
		PhysSpider(DeltaTime, Iterations);
		break;
	case PM_RootMotion:
		PhysRootMotion(DeltaTime);
		break;
	default:
		// A pawn on a ladder does not move; other modes have no pawn step.
		break;
	}
}

void APawn::ComputeVelocity(FVector AccelDir, FLOAT DeltaTime, FLOAT MaxSpeed, FLOAT Friction, UBOOL bFluid, UBOOL bBrake, UBOOL bBuoyant)
{
	const bool Player = IsHumanControlled() != 0;
	const bool Crouched = (PawnFlags1 & bIsCrouched) != 0;

	// A player's stick: full acceleration along it, but none once the pawn
	// is faster than the stick is pushed, so the stick's length caps the
	// speed it accelerates to.
	if (Player)
	{
		const FVector OldVelocity = Velocity;
		const FVector OldAcceleration = Acceleration;
		Acceleration = Acceleration.NormalOrZero() * AccelRate;
		if (HorizontalSize(OldVelocity) > HorizontalSize(OldAcceleration) + 1.f)
			Acceleration = FVector(0.f, 0.f, 0.f);
	}

	if (bBrake && Acceleration.X == 0.f && Acceleration.Y == 0.f && Acceleration.Z == 0.f)
	{
		// A constant deceleration that never turns the pawn round.
		const FVector OldVelocity = Velocity;
		Velocity = Velocity - Velocity.NormalOrZero() * (BrakeRate * DeltaTime * Friction);
		if ((OldVelocity | Velocity) < 0.f || Velocity.SizeSquared() < BrakeStopSpeedSquared)
			Velocity = FVector(0.f, 0.f, 0.f);
	}
	else
	{
		const FLOAT VelSize = Velocity.Size();
		const FLOAT Cap = Crouched ? CrouchedSpeedScale * AccelRate : AccelRate;
		if (Acceleration.SizeSquared() > Cap * Cap)
			Acceleration = AccelDir * Cap;
		// Friction turns the velocity toward the input without losing speed.
		Velocity = Velocity - (Velocity - AccelDir * VelSize) * (DeltaTime * Friction);
	}

	if (bFluid)
		Velocity = Velocity * (1.f - Friction * DeltaTime);
	Velocity = Velocity + Acceleration * DeltaTime;

	if (!Player)
		MaxSpeed *= SpeedScale;
	if (m_flEncumberance < 1.f)
		MaxSpeed *= m_flEncumberance;
	else if (SpeedPenalty < 1.f)
		MaxSpeed *= SpeedPenalty;

	// A massless pawn has no buoyancy to speak of: it is left out.
	if (bBuoyant && PhysicsVolume && Mass != 0.f)
		Velocity = Velocity + PhysicsVolume->Gravity * (DeltaTime * (1.f - Buoyancy / Mass));
	RefuseNonFiniteVelocity(*this);

	VelocityUpdated();

	if (!(Velocity.SizeSquared() > 0.f))
	{
		PawnMoveFlags |= bCrouchAllowed;
		return;
	}

	// The speed limit by the angle between facing and moving: full ahead,
	// BackSpeedScale behind, SideSpeedScale across.
	const FVector Forward = (GlobalMath.UnitCoords / Rotation).XAxis.NormalOrZero();
	const FVector Dir = Velocity.NormalOrZero();
	const FLOAT Along = Forward | Dir;
	const FLOAT AbsAlong = std::fabs(Along);
	FLOAT Factor = AbsAlong * (Along < 0.f ? BackSpeedScale : 1.f) + (1.f - AbsAlong) * SideSpeedScale;
	if (Crouched)
		Factor *= CrouchedSpeedScale;
	const FVector Limit = Dir * (MaxSpeed * Factor);
	if (Velocity.SizeSquared() > Limit.SizeSquared())
		Velocity = Limit;
}
