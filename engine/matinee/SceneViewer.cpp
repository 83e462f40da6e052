// The viewer update of a running scene: the viewer placed on the path or
// on the camera bone, the sub-actions run, and the view rotation.
#include "engine/matinee/MatineeUtil.h"
#include "engine/matinee/SceneManager.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshLink.h"

namespace
{
	// Rotator component i (pitch, yaw, roll) of R, and of a shake vector.
	INT& Component(FRotator& R, INT i)
	{
		if (i == 0)
			return R.Pitch;
		return i == 1 ? R.Yaw : R.Roll;
	}
	FLOAT ShakeComponent(const FVector& V, INT i)
	{
		if (i == 0)
			return V.X;
		return i == 1 ? V.Y : V.Z;
	}

	// R with each component shaken by the matching one of Shake, truncated.
	FRotator Shaken(FRotator R, const FVector& Shake)
	{
		for (INT i = 0; i < 3; i++)
			Component(R, i) = FloatToIntTruncate((FLOAT)Component(R, i) + ShakeComponent(Shake, i));
		return R;
	}
}

// Instance is already set when the named bone is not found; without an actor or mesh neither
// output is touched.
bool ASceneManager::FindCameraBone(UObject*& Instance, INT& Bone) const
{
	if (!CameraBoneActor || !CameraBoneActor->Mesh)
		return false;
	Instance = MeshLink->GetInstance((UObject*)CameraBoneActor->Mesh, CameraBoneActor);
	Bone = MeshLink->FindBoneIndex(Instance, CameraBoneName);
	return Bone >= 0;
}

// The bone offset is added first, then the shake, so the shake is not affected by the offset
// setting.
FRotator ASceneManager::CameraBoneRotation(UObject* Instance, INT Bone) const
{
	FRotator R = MeshLink->GetBoneRotation(Instance, Bone, 1);
	if (bApplyBoneRotationOffset)
		R = R + BoneRotationOffset;
	return Shaken(R, CameraShakeOffset);
}

void ASceneManager::UpdateViewer(FLOAT Position)
{
	// Written as a negated test so that a position that is not a number is raised too. Position 0
	// becomes 0.0001, which passes over a leading action of no duration, whose EndPct is 0.
	if (!(Position >= 0.0001f))
		Position = 0.0001f;
	if (Position > 100.f)
		Position = 100.f;
	ActiveAction = FindActionAt(Position);
	if (!ActiveAction || !ViewerActor)
		return;
	ULevel* ViewerLevel = ViewerActor->OwningLevel;
	// Decided by the actor and its mesh alone. If the named bone is missing, the viewer is neither
	// moved nor turned, but the sub-actions still run and the path is not used instead.
	const bool bBoneMode = (SceneFlags & bFollowCameraBone) && CameraBoneActor && CameraBoneActor->Mesh;
	if (bBoneMode)
	{
		UObject* Instance = nullptr;
		INT Bone = -1;
		if (FindCameraBone(Instance, Bone))
		{
			FCoords Frame;
			MeshLink->GetBoneCoords(Instance, CameraBoneName, Frame);
			// The shake in this rotation is the one the previous update
			// left: the sub-actions run after it.
			const FRotator Rotation = CameraBoneRotation(Instance, Bone);
			if (ViewerLevel)
				ViewerLevel->TeleportActor(ViewerActor, Frame.Origin, false, true, true);
			TurnViewer(Rotation);
		}
	}
	else
	{
		// SampleSegment needs at least one sample. Without any, the update ends here and the
		// sub-actions do not run.
		if (ActiveAction->SegmentSamples.Num == 0)
			return;
		FVector Location;
		SampleSegment(ActiveAction->SegmentSamples, Position, Location);
		if (ViewerLevel)
			ViewerLevel->TeleportActor(ViewerActor, Location, false, true, true);
	}
	// The shake sub-actions add to the offset, so it must be cleared before they run or it would
	// pile up from update to update. bKeepShake spares it for one update, as the flag is dropped
	// just below.
	if (!(SceneFlags & bKeepShake))
		CameraShakeOffset = FVector(0.f, 0.f, 0.f);
	FrameRotationOffset = FRotator(0, 0, 0);
	SceneFlags &= ~bKeepShake;
	// Runs before the view rotation is computed, so a new orientation or shake already shows in
	// this update when the viewer follows the path.
	for (INT i = 0; i < ActiveSubActions.Num; i++)
		if (UMatSubAction* S = ActiveSubActions[i])
			if (S->Status != SASTATUS_Expired)
				S->Update(this, Position);
	// The bone has already given the rotation.
	if (bBoneMode)
		return;
	TurnViewer(ComputeViewRotation(ViewerActor->Location, ViewerActor->Rotation, ActiveAction, Position));
}

FRotator ASceneManager::ComputeViewRotation(const FVector& ViewerLocation, const FRotator& ViewerRotation, UMatAction* Action, FLOAT Position)
{
	const FLOAT T = GetActionProgress(Position);
	// The viewer's own rotation is the fallback: modes without a case below, and modes whose
	// actor, samples or target points are missing, aim at it.
	FLOAT Target[3] = {(FLOAT)ViewerRotation.Pitch, (FLOAT)ViewerRotation.Yaw, (FLOAT)ViewerRotation.Roll};
	switch (ViewOrientation.Mode)
	{
	case SOM_FacePath:
		if (Action && Action->SegmentSamples.Num > 0)
		{
			// The 100 samples of a segment have 99 steps between them. T = 0.5 gives G = 49.5, so
			// H = 49 and F = 0.5, and samples 49, 50 and 51 are picked.
			const FLOAT G = 99.f * T;
			const INT H = FloatToIntTruncate(G);
			const FLOAT F = G - (FLOAT)H;
			UMatAction* First = ActionList.Num > 0 ? ActionList[0] : nullptr;
			const FVector& Held = Action->SegmentSamples[Action->SegmentSamples.Num - 1];
			FVector Picked[3];
			for (INT k = 0; k < 3; k++)
			{
				// Past sample 98 the look-ahead runs into the next action;
				// the first entry of the list (reached by wrapping, or the
				// active action itself) holds at the active action's last
				// sample, as does an action without samples.
				UMatAction* In = Action;
				INT Index = H + k;
				// Index 99 becomes sample 0 of the next action and 100 its sample 1, so the
				// look-ahead crosses into the next segment.
				if (Index >= 99)
				{
					Index -= 99;
					In = FMatineeUtil::GetNextAction(this, Action);
				}
				// The range test matters because the progress may reach 100, which puts Index far
				// beyond the samples.
				if (!In || In == First || Index < 0 || Index >= In->SegmentSamples.Num)
					Picked[k] = Held;
				else
					Picked[k] = In->SegmentSamples[Index];
			}
			// Blends the two neighbouring steps so the direction turns gradually: F = 0.25 takes
			// three quarters of the first step and one quarter of the second.
			const FVector Direction = (Picked[1] - Picked[0]) * (1.f - F) + (Picked[2] - Picked[1]) * F;
			const FRotator R = Direction.ToRotator();
			Target[0] = (FLOAT)R.Pitch;
			Target[1] = (FLOAT)R.Yaw;
			Target[2] = (FLOAT)R.Roll;
		}
		break;
	case SOM_LookAtActor:
		if (AActor* Look = ViewOrientation.LookAtActor)
		{
			const FRotator R = (Look->Location - ViewerLocation).ToRotator();
			Target[0] = (FLOAT)R.Pitch;
			Target[1] = (FLOAT)R.Yaw;
			Target[2] = (FLOAT)R.Roll;
		}
		break;
	case SOM_Interpolation:
	{
		UMatAction* Prev = Action ? FMatineeUtil::GetPrevAction(this, Action) : nullptr;
		if (Action && Prev && Action->TargetPoint && Prev->TargetPoint)
		{
			FRotator To = Action->TargetPoint->Rotation;
			FRotator From = Prev->TargetPoint->Rotation;
			for (INT i = 0; i < 3; i++)
			{
				// Subtracted as unsigned so the difference wraps instead of overflowing. It is not
				// reduced to a shorter turn: from 60000 to 1000 it is -59000, and T = 0.5 gives
				// 30500.
				const INT Difference = (INT)((DWORD)Component(To, i) - (DWORD)Component(From, i));
				Target[i] = T * (FLOAT)Difference + (FLOAT)Component(From, i);
			}
		}
		break;
	}
	default:
		break;
	}
	const INT LongWay[3] = {ViewOrientation.bLongWayPitch, ViewOrientation.bLongWayYaw, ViewOrientation.bLongWayRoll};
	FRotator Start = ViewOrientation.StartRotation;
	FRotator Result;
	for (INT i = 0; i < 3; i++)
	{
		FLOAT Delta = Target[i] - (FLOAT)Component(Start, i);
		// Sends the component round the other way: a Delta of 10000 becomes -55535 and one of
		// -10000 becomes 55535.
		if (LongWay[i])
			Delta += Delta < 0.f ? 65535.f : -65535.f;
		// Start stays fixed while Target is worked out anew in each update, so the blend follows a
		// moving target. The shake is added outside the blend and has full strength at any Alpha.
		Component(Result, i) = FloatToIntTruncate(Delta * OrientationEase.Alpha + (FLOAT)Component(Start, i) + ShakeComponent(CameraShakeOffset, i));
	}
	return Result;
}

void ASceneManager::CalcBoneView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation)
{
	UObject* Instance = nullptr;
	INT Bone = -1;
	if (!FindCameraBone(Instance, Bone))
		return;
	ViewActor = ViewerActor;
	// Refreshed before the bone is read, so that the coordinates and the rotation below come from
	// the refreshed instance.
	MeshLink->ForceBoneRefresh(Instance, 0);
	FCoords Frame;
	MeshLink->GetBoneCoords(Instance, CameraBoneName, Frame);
	CameraLocation = Frame.Origin;
	CameraRotation = CameraBoneRotation(Instance, Bone);
}
