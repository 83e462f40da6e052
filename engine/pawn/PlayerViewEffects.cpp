// The player's view effects of a frame: the screen flash and fog easing
// toward what the pawn's volume asks, the view shake, and the view turning
// by the player's input within the pitch limits (or staying locked).
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/Volumes.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The flash moves at most this share of the frame's time (itself at
	// most MaxFlashStep seconds).
	constexpr FLOAT MaxFlashStep = 0.1f;
	constexpr FLOAT FlashRate = 0.6f;
	// Rotation units per second per unit of turn or look input.
	constexpr FLOAT ViewTurnRate = 32.f;
	// The pitch may not lie strictly between these (looking down past
	// 18000, up past 49152).
	constexpr INT PitchDownLimit = 18000;
	constexpr INT PitchUpLimit = 49152;
	constexpr INT HalfTurn = 32768;
	constexpr INT FullTurn = 65536;

	// Value moved toward Goal by at most Step.
	FLOAT Approach(FLOAT Value, FLOAT Goal, FLOAT Step)
	{
		return Value < Goal ? std::min(Value + Step, Goal) : std::max(Value - Step, Goal);
	}

	// Adds a float to an integer rotation component, truncating (what is no
	// number or out of range saturates as the console's conversion does).
	INT AddTurn(INT Component, FLOAT Amount)
	{
		const FLOAT Sum = (FLOAT)Component + Amount;
		if (std::isnan(Sum))
			return 0;
		if (Sum >= 2147483647.f)
			return 2147483647;
		if (Sum <= -2147483648.f)
			return (INT)0x80000000u;
		return (INT)Sum;
	}

	APlayerController* Self(UObject* Context) { return (APlayerController*)Context; }
}

void APlayerController::ViewFlash(FLOAT DeltaTime)
{
	const FLOAT Step = std::min(DeltaTime, MaxFlashStep) * FlashRate;
	FLOAT GoalScale = 1.f;
	FVector GoalFog(0.f, 0.f, 0.f);
	if (Pawn && Pawn->PhysicsVolume)
	{
		GoalScale = 1.f + Pawn->PhysicsVolume->VolumeFlash.X;
		GoalFog = Pawn->PhysicsVolume->VolumeFog;
	}
	const FLOAT Scale = Approach(ViewFlashScale.X, GoalScale, Step);
	ViewFlashScale = FVector(Scale, Scale, Scale);
	ViewFlashFog.X = Approach(ViewFlashFog.X, GoalFog.X, Step);
	ViewFlashFog.Y = Approach(ViewFlashFog.Y, GoalFog.Y, Step);
	ViewFlashFog.Z = Approach(ViewFlashFog.Z, GoalFog.Z, Step);
}

void APlayerController::ViewShake(FLOAT DeltaTime)
{
	if (ViewShakeOffsetRate.X != 0.f || ViewShakeOffsetRate.Y != 0.f || ViewShakeOffsetRate.Z != 0.f)
	{
		ViewShakeOffset.X += DeltaTime * ViewShakeOffsetRate.X;
		ShakeAxis(ViewShakeMaxOffset.X, ViewShakeOffset.X, ViewShakeOffsetRate.X, ViewShakeOffsetTime.X);
		ViewShakeOffset.Y += DeltaTime * ViewShakeOffsetRate.Y;
		ShakeAxis(ViewShakeMaxOffset.Y, ViewShakeOffset.Y, ViewShakeOffsetRate.Y, ViewShakeOffsetTime.Y);
		ViewShakeOffset.Z += DeltaTime * ViewShakeOffsetRate.Z;
		ShakeAxis(ViewShakeMaxOffset.Z, ViewShakeOffset.Z, ViewShakeOffsetRate.Z, ViewShakeOffsetTime.Z);
	}
	FRotator View = Rotation;
	if (ViewShakeRollRate != 0.f)
	{
		INT Roll = AddTurn(View.Roll & (FullTurn - 1), ViewShakeRollRate * DeltaTime) & (FullTurn - 1);
		if (Roll > HalfTurn)
			Roll -= FullTurn;
		FLOAT RollOffset = (FLOAT)Roll;
		ShakeAxis(ViewShakeMaxRoll, RollOffset, ViewShakeRollRate, ViewShakeRollTime);
		View.Roll = AddTurn(0, RollOffset);
	}
	else if (PlayerFlags1 & bClearRoll)
		View.Roll = 0;
	SetRotation(View);
}

void APlayerController::UpdateRotation(FLOAT DeltaTime, FLOAT MaxPitch)
{
	(void)MaxPitch;
	if ((ActorFlags5 & bInterpolatingMove) || (Pawn && (Pawn->ActorFlags5 & bInterpolatingMove)))
	{
		ViewShake(DeltaTime);
		return;
	}
	FRotator View = Rotation;
	LastViewRotation = Rotation;
	// The view before this frame's turn: what it differs from while the
	// view turns (the first-person weapon's lag reads it), equal to it
	// once the view stands still.
	DesiredRotation = Rotation;
	if (bViewLocked)
	{
		if (!(PlayerFlags1 & bLockedRotationTaken))
		{
			LockedViewRotation = Rotation;
			LockedViewRotation.Yaw += HalfTurn;
			PlayerFlags1 |= bLockedRotationTaken;
		}
		LastViewRotation = LockedViewRotation;
		if (LockedViewRotation.Yaw != Rotation.Yaw)
			ActorFlags5 |= bViewTurnedFromLock;
		else
			ActorFlags5 &= ~bViewTurnedFromLock;
	}
	else
	{
		LockViewValue = 0.f;
		ActorFlags5 &= ~bViewTurnedFromLock;
		PlayerFlags1 &= ~bLockedRotationTaken;
		View.Yaw = AddTurn(View.Yaw, DeltaTime * ViewTurnRate * TurnInput);
		View.Pitch = AddTurn(View.Pitch, DeltaTime * ViewTurnRate * LookUpInput);
	}

	INT Pitch = View.Pitch & (FullTurn - 1);
	if (Pitch > PitchDownLimit && Pitch < PitchUpLimit)
		Pitch = std::abs(Pitch - PitchDownLimit) < std::abs(Pitch - PitchUpLimit) ? PitchDownLimit : PitchUpLimit;
	View.Pitch = Pitch;

	SetRotation(View);
	ViewShake(DeltaTime);
	ViewFlash(DeltaTime);

	const DWORD Detached = bCameraDetached | bThirdPersonView;
	if (!(ActorFlags5 & bViewTurnedFromLock) && Pawn && (PlayerFlags1 & Detached) != Detached)
		Pawn->FaceRotation(FRotator(View.Pitch, View.Yaw, Rotation.Roll), DeltaTime);
}

DWORD APlayerController::execViewFlash(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	Self(Context)->ViewFlash(DeltaTime);
	return NR_NoValue;
}

DWORD APlayerController::execViewShake(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	Self(Context)->ViewShake(DeltaTime);
	return NR_NoValue;
}

DWORD APlayerController::execUpdateRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	const FLOAT MaxPitch = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	Self(Context)->UpdateRotation(DeltaTime, MaxPitch);
	return NR_NoValue;
}
