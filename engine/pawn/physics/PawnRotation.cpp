// A controlled pawn's turning after its physics step: the turn rate by
// who controls it, yaw and pitch toward the desired rotation, the roll
// (toward the desired roll, along the floor, or banked into the
// acceleration) and the rotation move in place.
#include "core/math/MathGlobals.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
	constexpr INT HALF_TURN = 32768;
	constexpr INT FULL_TURN = 65536;
	// Yaw differences below this, or above a full turn less 2249, count
	// as facing the enemy.
	constexpr int64_t FacingWindowLow = 2048;
	constexpr int64_t FacingWindowHigh = 63287;
	// A walking pawn slower than 200 levels its roll, as does a pawn
	// accelerating by at most 100 (both squared).
	constexpr FLOAT LevelSpeedSquared = 40000.f;
	constexpr FLOAT LevelAccelSquared = 10000.f;
	constexpr FLOAT WalkingBankScale = 4096.f;
	constexpr FLOAT OtherBankScale = 28000.f;
	constexpr FLOAT LevelBlendRate = 8.f;
	constexpr FLOAT BankBlendRate = 5.f;

	// Rate × DeltaTime rounded to the nearest whole unit.
	INT RoundedTurn(FLOAT Rate, FLOAT DeltaTime)
	{
		return FloatToIntTruncate(std::floor(Rate * DeltaTime + 0.5f));
	}

	// |(Yaw & 0xFFFF) - Desired|, measured wide enough that no yaw from
	// outside overflows it.
	int64_t YawGap(INT Yaw, INT DesiredYaw)
	{
		const int64_t Gap = (int64_t)(Yaw & 0xFFFF) - (int64_t)DesiredYaw;
		return Gap < 0 ? -Gap : Gap;
	}
}

void APawn::UpdatePawnRotation(FVector OldVelocity, FLOAT DeltaTime)
{
	if (!Controller)
		return;
	// A step without time (or with a broken one) turns nothing and does
	// not divide by it.
	if (!(DeltaTime > 0.f))
		DeltaTime = 0.f;
	AController* C = Controller;
	FRotator NewRotation = Rotation;
	const bool WalkLike = Physics == PM_Walking || Physics == PM_RootMotion;
	const bool FloorSlope = FollowsFloorSlope() != 0;
	const bool RollToDesired = TurnsRollToDesired() != 0;

	ActorFlags4 &= ~bFixedRotationDir;
	if (C->ActorFlags4 & bRotateToDesired)
		ActorFlags4 |= bRotateToDesired;
	else
		ActorFlags4 &= ~bRotateToDesired;
	const bool ToDesired = (ActorFlags4 & bRotateToDesired) != 0;

	// How far this step may turn.
	INT Turn = 0;
	AActor* Enemy = C->GetEnemyTarget();
	if (IsHumanControlled())
	{
		if (ToDesired)
		{
			Turn = RoundedTurn(2.f * (FLOAT)C->GetPlayerTurnRate(), DeltaTime);
			DesiredRotation.Pitch = C->DesiredRotation.Pitch;
			DesiredRotation.Yaw = C->DesiredRotation.Yaw;
		}
	}
	else if (ToDesired && Enemy && C->GetFocusTarget() == Enemy)
	{
		APawn* EnemyPawn = Enemy->GetPawn();
		const bool FullRate = C->IsFacingTarget() && EnemyPawn && EnemyPawn->GetEnemyTurnMode() >= 2;
		const FLOAT Rate = FullRate ? (FLOAT)std::max(RotationRate.Yaw, C->RotationRate.Yaw) : (FLOAT)C->GetAimTurnRate();
		Turn = RoundedTurn(Rate, DeltaTime);
		const int64_t Gap = YawGap(Rotation.Yaw, DesiredRotation.Yaw);
		if (Gap < FacingWindowLow || Gap > FacingWindowHigh)
			C->SetFacingTarget();
	}
	else
	{
		// Up to twice the yaw rate while far from the desired yaw, the yaw
		// rate itself when close.
		int64_t Gap = YawGap(Rotation.Yaw, DesiredRotation.Yaw);
		if (Gap > HALF_TURN)
			Gap -= HALF_TURN;
		const int64_t Low = RotationRate.Yaw;
		const int64_t High = 2 * (int64_t)RotationRate.Yaw;
		const int64_t Rate = std::min(std::max(2 * Gap, Low), High);
		Turn = RoundedTurn((FLOAT)Rate, DeltaTime);
	}

	if (ToDesired)
	{
		if (DesiredRotation.Yaw != NewRotation.Yaw)
			NewRotation.Yaw = TurnTowards(NewRotation.Yaw, DesiredRotation.Yaw, Turn);
		if (!RollToDesired && (WalkLike || Physics == PM_Falling))
			DesiredRotation.Pitch = 0;
		if (!(FloorSlope && WalkLike) && DesiredRotation.Pitch != NewRotation.Pitch)
			NewRotation.Pitch = TurnTowards(NewRotation.Pitch, DesiredRotation.Pitch, Turn);
		if (C->ActorFlags4 & bRotateToDesired)
		{
			C->Rotation.Yaw = NewRotation.Yaw;
			C->Rotation.Pitch = TurnTowards(C->Rotation.Pitch, C->DesiredRotation.Pitch, Turn);
		}
	}

	const INT RollRate = RotationRate.Roll;
	if (RollToDesired)
	{
		if (DesiredRotation.Roll != NewRotation.Roll)
			NewRotation.Roll = TurnTowards(NewRotation.Roll, DesiredRotation.Roll, Turn);
	}
	else if (FloorSlope)
	{
		if (WalkLike)
			NewRotation = FloorSlopeRotation(FloorNormal, NewRotation);
		else
		{
			const INT Level = FloatToIntTruncate((FLOAT)RotationRate.Yaw * DeltaTime);
			NewRotation.Pitch = TurnTowards(NewRotation.Pitch, 0, Level);
			NewRotation.Roll = TurnTowards(NewRotation.Roll, 0, Level);
		}
	}
	else if (RollRate > 0)
	{
		// Banking: the roll stays within RollRate of level either way.
		INT Roll = NewRotation.Roll & 0xFFFF;
		Roll = Roll < HALF_TURN ? std::min(Roll, RollRate) : std::max(Roll, FULL_TURN - RollRate);
		const FVector Accel = DeltaTime > 0.f ? (Velocity - OldVelocity) / DeltaTime : FVector(0.f, 0.f, 0.f);
		if ((Physics == PM_Walking && Velocity.SizeSquared() < LevelSpeedSquared) || Accel.SizeSquared() <= LevelAccelSquared)
		{
			const FLOAT F = std::min(LevelBlendRate * DeltaTime, 1.f);
			Roll = Roll < HALF_TURN ? FloatToIntTruncate((FLOAT)Roll * (1.f - F))
									: FloatToIntTruncate((FLOAT)Roll + (FLOAT)(FULL_TURN - Roll) * F);
		}
		else
		{
			// Lean into the sideways part of the acceleration, seen from
			// the pawn's unrolled frame (X forward, Y right).
			const FLOAT Scale = Physics == PM_Walking ? WalkingBankScale : OtherBankScale;
			const FRotator Frame(NewRotation.Pitch, NewRotation.Yaw, 0);
			const FVector Local = Accel.TransformVectorBy(GlobalMath.UnitCoords / Frame);
			const FLOAT Rate = AccelRate != 0.f ? AccelRate : 1.f;
			const INT Target = Local.Y > 0.f ? std::min(RollRate, FloatToIntTruncate(Local.Y * Scale / Rate))
											 : std::max(FULL_TURN - RollRate, FloatToIntTruncate(Local.Y * Scale / Rate + 65536.f));
			// The current roll, brought onto the target's side of the half
			// turn so the blend takes the short way.
			Rotation.Roll &= 0xFFFF;
			if (Target > HALF_TURN && Rotation.Roll < HALF_TURN)
				Rotation.Roll += FULL_TURN;
			else if (Target <= HALF_TURN && Rotation.Roll > HALF_TURN)
				Rotation.Roll -= FULL_TURN;
			const FLOAT F = std::min(BankBlendRate * DeltaTime, 1.f);
			Roll = FloatToIntTruncate((FLOAT)Target * F + (FLOAT)Rotation.Roll * (1.f - F));
		}
		NewRotation.Roll = Roll;
	}
	else
		NewRotation.Roll = 0;

	if (NewRotation != Rotation && !HasNoPhysicsRotation() && OwningLevel)
	{
		FCheckResult Hit;
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
	}
}
