// The wargame player controller's view rotation of a tick: a frozen view,
// the limited free look about a base direction, the focus camera's swing
// to FocusActor and its leashed tracking, the tactical view, and the plain
// view with the weapon's pitch limit; then the view shake and flash, and
// the pawn turned to face the view.
#include "game/rules/WargamePlayerController.h"
#include "core/base/Types.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/matinee/SceneManager.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/JexWeapon.h"

#include <algorithm>
#include <cstdlib>

namespace
{
	constexpr INT FullTurn = 65536;
	constexpr INT HalfTurn = 32768;
	// Tracking damps a turn away from the focus from this share of the
	// leash on.
	constexpr FLOAT LeashFreeShare = 0.75f;
	// The swing is over once the view is this near the focus.
	constexpr FLOAT FocusReachedDistance = 1.f;

	// Component + Amount, added as a float and truncated.
	INT AddTurn(INT Component, FLOAT Amount) { return FloatToIntTruncate((FLOAT)Component + Amount); }

	// How far apart two rotation components are, the shorter way round.
	INT TurnGap(INT A, INT B)
	{
		INT D = (A - B) & (FullTurn - 1);
		if (D > HalfTurn - 1)
			D -= FullTurn;
		return std::abs(D);
	}

	// 1 up to Ratio x Radius, 0 from Radius on, falling linearly between
	// (1 first: a leash of 0 still lets a turn toward the focus through).
	FLOAT Falloff(FLOAT Ratio, FLOAT Distance, FLOAT Radius)
	{
		if (Distance <= Ratio * Radius)
			return 1.f;
		return AActor::ComputeAttenuation(Ratio, Distance, Radius, false);
	}

	// A pitch compared as the console reads it: signed 16 bits.
	INT SignedPitch(INT Pitch) { return (INT)(SWORD)(_WORD)(DWORD)Pitch; }

	// Weapons whose view may not look up past WeaponPitchLimit.
	bool LimitsViewPitch(AActor* Weapon)
	{
		const AjexWeapon* W = Cast<AjexWeapon>(Weapon);
		return W && (W->WeaponType == 6 || W->WeaponType == 8);
	}
}

INT AWargamePlayerController::ClampViewPitch(INT Pitch)
{
	Pitch &= FullTurn - 1;
	if (Pitch > PitchDownLimit && Pitch < PitchUpLimit)
		Pitch = std::abs(Pitch - PitchDownLimit) < std::abs(Pitch - PitchUpLimit) ? PitchDownLimit : PitchUpLimit;
	return Pitch;
}

void AWargamePlayerController::ClearLookResets()
{
	LockViewValue = 0.f;
	ActorFlags5 &= ~bViewTurnedFromLock;
	PlayerFlags1 &= ~bLockedRotationTaken;
}

void AWargamePlayerController::UpdateRotation(FLOAT DeltaTime, FLOAT MaxPitch)
{
	(void)MaxPitch;
	if (JexPawn && (JexPawn->LookFlags & AjexPawn::bFreezeView))
		return;
	if ((ActorFlags5 & bInterpolatingMove) || (Pawn && (Pawn->ActorFlags5 & bInterpolatingMove)))
	{
		ViewShake(DeltaTime);
		return;
	}
	if (WargameFlags & bHoldRotation)
		return;

	// The view before this tick's turn, which the first-person weapon's lag
	// compares the view with.
	DesiredRotation = Rotation;
	const bool bLimitedLook = JexPawn && (JexPawn->LookFlags & AjexPawn::bLimitedLook);
	FRotator R;
	if (bLimitedLook)
		R = UpdateFreeLook(DeltaTime);
	else if (FocusActor)
		R = UpdateFocusCamera(DeltaTime);
	else if (IsOracleViewActive())
		R = Rotation;
	else
	{
		R = Rotation;
		LastViewRotation = Rotation;
		if (JexPawn && LimitsViewPitch(JexPawn->Weapon) && LookUpInput > 0.f && SignedPitch(R.Pitch) >= WeaponPitchLimit)
			LookUpInput = 0.f;
		R.Yaw = AddTurn(R.Yaw, DeltaTime * TurnInput);
		ClearLookResets();
		R.Pitch = ClampViewPitch(AddTurn(R.Pitch, DeltaTime * LookUpInput));
		SetRotation(R);
	}

	ViewShake(DeltaTime);
	ViewFlash(DeltaTime);
	const DWORD Detached = bCameraDetached | bThirdPersonView;
	if (!(ActorFlags5 & bViewTurnedFromLock) && Pawn && (PlayerFlags1 & Detached) != Detached && !bLimitedLook)
		Pawn->FaceRotation(FRotator(R.Pitch, R.Yaw, Rotation.Roll), DeltaTime);
}

FRotator AWargamePlayerController::UpdateFreeLook(FLOAT DeltaTime)
{
	FRotator R = FreeLookRotation;
	R.Yaw = AddTurn(R.Yaw, DeltaTime * TurnInput);
	R.Pitch = AddTurn(R.Pitch, DeltaTime * LookUpInput);
	ClearLookResets();
	R.Pitch = std::clamp(R.Pitch, -FreeLookPitchLimit, FreeLookPitchLimit);
	R.Yaw = std::clamp(R.Yaw, -FreeLookYawLimit, FreeLookYawLimit);
	FreeLookRotation = R;
	// The scene showing the view turns its camera by the offset.
	if (ASceneManager* Scene = Cast<ASceneManager>(ActiveScene))
		Scene->FrameRotationOffset = R;
	return R;
}

FRotator AWargamePlayerController::UpdateFocusCamera(FLOAT DeltaTime)
{
	AActor* ViewActor = this;
	FVector CameraLocation = Location;
	FRotator R = Rotation;
	PlayerCalcView(ViewActor, CameraLocation, R);
	FocusCameraLocation = CameraLocation;
	ClearLookResets();

	FocusLocation = FocusActor->Location;
	if (FocusActor->IsPawn())
		FocusLocation = FocusLocation + ((APawn*)FocusActor)->GetEyeOffset();

	if (!(WargameFlags & bFocusReached))
	{
		// From the focus to where the camera looks at the focus's distance.
		const FVector X = (GlobalMath.UnitCoords / R).XAxis;
		const FLOAT D = (FocusLocation - FocusCameraLocation).Size();
		const FVector V = (FocusCameraLocation + X * D) - FocusLocation;
		FocusOffsetDistance = V.Size();
		if (FocusStartDistance == 0.f)
			FocusStartDistance = FocusOffsetDistance;
		if (FocusOffsetDistance <= FocusReachedDistance)
			WargameFlags |= bFocusReached;
		else
		{
			const FLOAT A = Falloff(FocusEaseRatio, FocusStartDistance - FocusOffsetDistance, FocusStartDistance);
			FocusOffset = V.NormalOrZero() * (FocusOffsetDistance - DeltaTime * FocusSwingSpeed * A);
			R = (FocusLocation + FocusOffset - FocusCameraLocation).ToRotator();
		}
	}
	else
	{
		// Tracking: a turn toward the focus goes in full, one away from it
		// fades out over the last quarter of the leash.
		const FRotator T = (FocusLocation - FocusCameraLocation).ToRotator();
		const FLOAT Ty = DeltaTime * TurnInput;
		const FLOAT Tp = DeltaTime * LookUpInput;
		INT DY = TurnGap(R.Yaw, T.Yaw);
		INT DP = TurnGap(R.Pitch, T.Pitch);
		if (TurnGap(AddTurn(R.Yaw, Ty), T.Yaw) < DY)
			DY = 0;
		if (TurnGap(AddTurn(R.Pitch, Tp), T.Pitch) < DP)
			DP = 0;
		R.Yaw = AddTurn(R.Yaw, Ty * Falloff(LeashFreeShare, (FLOAT)DY, (FLOAT)FocusYawLeash));
		R.Pitch = AddTurn(R.Pitch, Tp * Falloff(LeashFreeShare, (FLOAT)DP, (FLOAT)FocusPitchLeash));
		R.Pitch = ClampViewPitch(R.Pitch);
	}
	SetRotation(R);
	return R;
}

void AWargamePlayerController::GetEyeViewOffset(FVector& CameraLocation, FRotator& CameraRotation)
{
	AjexPlayerController::GetEyeViewOffset(CameraLocation, CameraRotation);
	// Only a loaded state makes the name: while it does not exist, no
	// state has it (and the view adds no name of its own).
	const FName Deployed("Deployed", FNAME_Find);
	if (!Deployed.IsNone() && IsInState(Deployed))
	{
		CameraRotation.Pitch += DeployedViewOffset.Pitch;
		CameraRotation.Yaw += DeployedViewOffset.Yaw;
		CameraRotation.Roll += DeployedViewOffset.Roll;
	}
}
