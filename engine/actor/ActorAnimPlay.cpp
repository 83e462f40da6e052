// Playing an animation on a channel of the actor's mesh instance, with the
// root-motion modes that carry the actor along with its root bone.
#include "engine/actor/Actor.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	// Root-motion modes: 1 and 2 hand the old sequence's root travel on
	// to the actor before the new one starts (1 turning it too); 3 and 4
	// move the actor to where the new pose's root travel puts it (3
	// turning it too).
	constexpr BYTE ROOT_CarryOver = 1;
	constexpr BYTE ROOT_CarryOverPlace = 2;
	constexpr BYTE ROOT_Settle = 3;
	constexpr BYTE ROOT_SettlePlace = 4;
	// Yaw turns are taken modulo this (not a whole turn of 65536).
	constexpr INT YawModulus = 65535;

	// Yaw + Gain - Loss in 32-bit wrap-around, as the remainder of
	// division by YawModulus (negative for a negative sum).
	INT TurnedYaw(INT Yaw, INT Gain, INT Loss)
	{
		const INT Sum = (INT)((DWORD)Yaw + (DWORD)Gain - (DWORD)Loss);
		return Sum % YawModulus;
	}
}

UBOOL AActor::PlayAnim(INT Channel, FName Sequence, UBOOL bLoop, INT ChannelParam, BYTE RootMotionMode, FLOAT Rate, FLOAT TweenTime)
{
	if (!Mesh)
		return 0;
	UObject* Instance = GetMeshInstance();
	const bool CarryOver = RootMotionMode == ROOT_CarryOver || RootMotionMode == ROOT_CarryOverPlace;
	const bool Settle = RootMotionMode == ROOT_Settle || RootMotionMode == ROOT_SettlePlace;
	// Carrying over needs a sequence running on the channel.
	const FName Current = CarryOver ? MeshLink->GetChannelSequence(Instance, Channel) : FName();
	if (CarryOver && (Current.IsNone() || !FName::IsValidIndex(Current.GetIndex())))
	{
		MeshLink->PlayAnim(Instance, Channel, Sequence, Rate, TweenTime, bLoop != 0, ChannelParam);
		PoseUpdateSkip = 0;
		return 1;
	}

	FVector RootBefore(0.f, 0.f, 0.f);
	INT YawBefore = 0;
	if (CarryOver)
	{
		MeshLink->RefreshBones(Instance, true);
		RootBefore = MeshLink->GetRootBonePosition(Instance);
		YawBefore = MeshLink->GetRootBoneYaw(Instance);
		MeshLink->SetAnimFrame(Instance, Channel, 0.f);
		MeshLink->RefreshBones(Instance, true);
		// The yaw of the old sequence's first frame is read, as the
		// sequence rewinds, and goes unused.
		(void)MeshLink->GetRootBoneYaw(Instance);
	}
	if (CarryOver || Settle)
		TweenTime = 0.f;

	MeshLink->PlayAnim(Instance, Channel, Sequence, Rate, TweenTime, bLoop != 0, ChannelParam);

	if (CarryOver || Settle)
	{
		FVector With, Without;
		INT YawWith, YawWithout;
		if (CarryOver)
		{
			MeshLink->RefreshBones(Instance, false);
			With = RootBefore;
			YawWith = YawBefore;
			Without = MeshLink->GetRootBonePosition(Instance);
			YawWithout = MeshLink->GetRootBoneYaw(Instance);
		}
		else
		{
			const FLOAT Frame = MeshLink->GetChannelFrame(Instance, Channel);
			MeshLink->RefreshBones(Instance, true);
			With = MeshLink->GetRootBonePosition(Instance);
			YawWith = MeshLink->GetRootBoneYaw(Instance);
			MeshLink->RefreshBones(Instance, false);
			Without = MeshLink->GetRootBonePosition(Instance);
			YawWithout = MeshLink->GetRootBoneYaw(Instance);
			MeshLink->SetAnimFrame(Instance, Channel, Frame);
		}
		if (OwningLevel)
		{
			OwningLevel->TeleportActor(this, Location + (With - Without), false, false, false);
			if (RootMotionMode == ROOT_CarryOver || RootMotionMode == ROOT_Settle)
			{
				const FRotator Turned(0, TurnedYaw(Rotation.Yaw, YawWith, YawWithout), 0);
				FCheckResult Hit;
				OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), Turned, Hit);
				AActor* Controller = IsPawn() ? PawnLink->GetController(this) : nullptr;
				if (Controller)
					OwningLevel->MoveActor(Controller, FVector(0.f, 0.f, 0.f), Turned, Hit);
			}
		}
	}
	PoseUpdateSkip = 0;
	return 1;
}
