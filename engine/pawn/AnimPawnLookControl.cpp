// The offline build's look and aim: the eyes and the head turn toward the
// look point or target, the two aim bones turn the upper body toward the
// aim, each blended in and out and smoothed.
#include "core/math/MathGlobals.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/AnimPawnAngles.h"

#include <algorithm>

namespace
{
	// The aim counts as settled while the yaw still to go is within this.
	constexpr INT AimSettledError = 9999;
	// The head turns less while the eyes look or the body aims.
	constexpr FLOAT HeadShareWithEyesOrAim = 1.5f;

	const FVector ZeroOffset(0.f, 0.f, 0.f);

	bool IsZeroVector(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	// Where a target is looked at: an animated pawn's head bone when its
	// mesh has one, a pawn's eye, or the actor's location.
	FVector TargetPoint(AActor* Target, bool bHeadBone)
	{
		if (bHeadBone)
			if (AAnimPawn* Body = Cast<AAnimPawn>(Target))
			{
				UObject* Instance = Body->GetMeshInstance();
				if (Instance && MeshLink->FindBoneIndex(Instance, Body->HeadBone) >= 0)
					return Body->GetBoneCoords(Body->HeadBone).Origin;
			}
		if (APawn* Pawn = Cast<APawn>(Target))
			return Pawn->Location + FVector(0.f, 0.f, Pawn->EyeHeight);
		return Target->Location;
	}

	// A - B taken modulo a turn into -32767..32768: half a turn counts as
	// positive.
	INT AimOffset(INT A, INT B)
	{
		const INT Offset = (INT)(((DWORD)A - (DWORD)B) & 0xFFFF);
		return Offset > 32768 ? Offset - 65536 : Offset;
	}

	void MoveAlpha(FLOAT& Alpha, bool bIn, FLOAT Change)
	{
		Alpha = std::clamp(Alpha + (bIn ? Change : -Change), 0.f, 1.f);
	}
}

void AAnimPawn::ClampAimRotation(FRotator& Out, const FRotator& Desired, const FRotator& Reference, BYTE bMirror) const
{
	Out = Desired;
	const INT Upper = bMirror ? AimYawLimitA : AimYawLimitB;
	const INT Lower = bMirror ? AimYawLimitB : AimYawLimitA;
	const INT Yaw = AimOffset(Out.Yaw, Reference.Yaw);
	if (Yaw > Upper)
		Out.Yaw = Reference.Yaw + Upper;
	else if (Yaw < -Lower)
		Out.Yaw = Reference.Yaw - Lower;
	const INT Pitch = AimOffset(Out.Pitch, Reference.Pitch);
	if (Pitch > AimPitchUpLimit)
		Out.Pitch = Reference.Pitch + AimPitchUpLimit;
	else if (Pitch < -AimPitchDownLimit)
		Out.Pitch = Reference.Pitch - AimPitchDownLimit;
}

void AAnimPawn::ControlLookAndAim(UObject* Instance, FLOAT DeltaTime)
{
	// Targets become points.
	if ((AnimFlags & bLookAtTarget) && LookTarget)
	{
		const FVector Point = TargetPoint(LookTarget, true);
		if (AnimFlags & bEyesLook)
			EyeLookPoint = Point;
		if (AnimFlags & bHeadLooks)
			HeadLookPoint = Point;
	}
	if ((AnimFlags & bAimAtTarget) && AimTarget && (AnimFlags & bAims))
		AimPoint = TargetPoint(AimTarget, false);

	// The eyes are on or off; the head and the aim blend in and out.
	EyeAlpha = (AnimFlags & bEyesLook) ? 1.f : 0.f;
	if (EyeAlpha == 0.f)
	{
		MeshLink->SetBoneDirection(Instance, EyeBone1, FRotator(0, 0, 0), ZeroOffset, 0.f, 0);
		MeshLink->SetBoneDirection(Instance, EyeBone2, FRotator(0, 0, 0), ZeroOffset, 0.f, 0);
	}
	MoveAlpha(HeadAlpha, (AnimFlags & bHeadLooks) != 0, AlphaRate * DeltaTime);
	MoveAlpha(AimAlpha, (AnimFlags & bAims) != 0, AlphaRate * DeltaTime);

	const FCoords HeadFrame = GetBoneCoords(HeadBone);
	FVector HeadPoint = HeadFrame.Origin;
	if (IsZeroVector(HeadPoint))
		HeadPoint = Location + FVector(0.f, 0.f, EyeHeight);
	const FVector Facing = (GlobalMath.UnitCoords / Rotation).XAxis;

	// Eyes: from between them toward the look point, in the head's frame.
	if (EyeAlpha > 0.f)
	{
		const FVector Between = (GetBoneCoords(EyeBone1).Origin + GetBoneCoords(EyeBone2).Origin) * 0.5f;
		const FVector Gaze = (AnimFlags & bEyesLook) ? EyeLookPoint - Between : Facing;
		const FRotator Wanted = Gaze.TransformVectorBy(HeadFrame).ToRotator();
		const FRotator Target(ToAngle16(Wanted.Pitch), ToAngle16(Wanted.Yaw), 0);
		EyeRot1 = SmoothRotatorToward(EyeRot1, Target, EyeRate, DeltaTime);
		EyeRot2 = SmoothRotatorToward(EyeRot2, Target, EyeRate, DeltaTime);
		MeshLink->SetBoneDirection(
			Instance, EyeBone1, EyeRot1 + FRotator(EyePitchOffset1, EyeYawOffset1, 0), ZeroOffset, EyeAlpha, 0);
		MeshLink->SetBoneDirection(
			Instance, EyeBone2, EyeRot2 + FRotator(EyePitchOffset2, EyeYawOffset2, 0), ZeroOffset, EyeAlpha, 0);
	}

	// Head: the weapon aim, the head's look point or the facing, within
	// the head's limits.
	const bool WeaponAim = (AnimFlags & bAims) && (AnimFlags & bHeadFollowsAim);
	if (HeadAlpha == 0.f)
	{
		HeadRot = FRotator(0, 0, 0);
		if (AnimFlags & bHeadLooks)
			AnimFlags |= bHeadLookIdle;
	}
	else
	{
		FVector Look = Facing;
		if (WeaponAim)
			Look = AimPoint - HeadPoint;
		else if ((AnimFlags & bHeadLooks) && (AnimFlags & bHeadFollowsLookPoint))
			Look = HeadLookPoint - HeadPoint;
		const FRotator Wanted = Look.ToRotator();
		INT Pitch = std::clamp(ToAngle16(Wanted.Pitch), HeadPitchMin, HeadPitchMax);
		INT Yaw = std::clamp(AngleGap(Wanted.Yaw, Rotation.Yaw), HeadYawMin, HeadYawMax);
		if ((AnimFlags & bEyesLook) || AimAlpha > 0.f)
		{
			Pitch = (INT)(Pitch / HeadShareWithEyesOrAim);
			Yaw = (INT)(Yaw / HeadShareWithEyesOrAim);
		}
		HeadRot = SmoothRotatorToward(HeadRot, FRotator(Pitch, Yaw, 0), HeadRate, DeltaTime);
		MeshLink->SetBoneDirection(Instance, HeadBone, HeadRot, ZeroOffset, HeadAlpha, 0);
	}

	// Aim: the weapon aim or the facing, split over the two aim bones,
	// the yaw measured from the turned head.
	if (AimAlpha == 0.f)
	{
		AimRot = FRotator(0, 0, 0);
		AnimFlags |= bAimSettled;
		return;
	}
	const FRotator Wanted = (WeaponAim ? AimPoint - HeadPoint : Facing).ToRotator();
	const INT TurnedYaw = AngleGap(Wanted.Yaw, Rotation.Yaw - HeadTurnRot.Yaw);
	// Each bone's limits hold the turned yaw plus the head turn (so they
	// are measured from the facing less twice the head turn) and the pitch
	// about the level; the first bone's limits are the mirror of the
	// second's. Each bone takes half of what its limits leave.
	const FRotator Reference(0, Rotation.Yaw - 2 * HeadTurnRot.Yaw, 0);
	FRotator Held1, Held2;
	ClampAimRotation(Held1, Wanted, Reference, 1);
	ClampAimRotation(Held2, Wanted, Reference, 0);
	const auto BoneShare = [&](const FRotator& Held) {
		return FRotator(ToAngle16(Held.Pitch) / 2, AngleGap(Held.Yaw, Rotation.Yaw - HeadTurnRot.Yaw) / 2, 0);
	};
	const FRotator Share1 = BoneShare(Held1);
	AimRot = SmoothRotatorToward(AimRot, Share1, AimRate, DeltaTime);
	MeshLink->SetBoneDirection(Instance, AimBone1, AimRot, ZeroOffset, AimAlpha, 0);
	// The second bone follows the first, by what their limits differ.
	const FRotator Share2 = BoneShare(Held2);
	const FRotator Aim2(AimRot.Pitch + Share2.Pitch - Share1.Pitch, AimRot.Yaw + Share2.Yaw - Share1.Yaw, AimRot.Roll);
	MeshLink->SetBoneDirection(Instance, AimBone2, Aim2, ZeroOffset, AimAlpha, 0);
	// Settled once the two bones together come within reach of the yaw
	// asked for.
	const INT Error = TurnedYaw - 2 * AimRot.Yaw;
	if (Error <= AimSettledError && Error >= -AimSettledError)
		AnimFlags |= bAimSettled;
	else
		AnimFlags &= ~bAimSettled;
	AimApplied(AimRot, DeltaTime);
}
