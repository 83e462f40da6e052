// Starting and advancing the channels of a skeletal instance, the notifies
// between the old and the new position, and AnimEnd at the ends.
#include "engine/actor/Actor.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/SkeletonLookup.h"

#include <cmath>

namespace
{
	// Passes a channel takes at most in one update; time left after them
	// is dropped.
	constexpr INT MaxPasses = 4;
	// A channel played at a negative rate moves at least this fast.
	constexpr FLOAT SpeedRateFloor = 0.3f;
	constexpr FLOAT PlayOnceStart = 0.001f;
	constexpr FLOAT LoopStart = 0.0001f;

	// The share of T left after a pass that ran from Old to Frame and
	// stopped at Stop.
	FLOAT TimeLeft(FLOAT T, FLOAT Frame, FLOAT Stop, FLOAT Old)
	{
		const FLOAT Run = Frame - Old;
		return Run > 0.f ? T * (Frame - Stop) / Run : 0.f;
	}
}

UBOOL USkeletalMeshInstance::PlayAnim(INT Channel, FName Sequence, INT Loop, INT InRootMotionMode, FLOAT InRate, FLOAT TweenTime)
{
	if (Channel < 0 || !ValidateChannel(Channel))
		return 0;
	FAnimSequenceRecord* Seq = HasAnim(Sequence);
	if (!Seq || !Actor)
		return 0;
	UMeshAnimation* Animation = FindAnimationForSequence(Sequence);
	if (!Animation)
		return 0;
	FAnimChannel& C = Channels[Channel];
	C.AnimIndex = FindLinkedAnimIndex(LinkedAnims, Animation);
	C.RootMotionMode = InRootMotionMode;

	const INT N = Seq->NumFrames;
	const FLOAT SeqRate = Seq->Rate;
	if (N <= 0 || (!Loop && InRate < 0.f))
		return 0;
	if (!Loop && InRate == 0.f)
	{
		// Tween to the first frame and hold there.
		C.Sequence = Sequence;
		C.bHasNotifies = 0;
		C.LoopMark = 0;
		C.bLooping = 0;
		C.LastFrame = 0.f;
		C.Rate = 0.f;
		C.OldRate = 0.f;
		C.CycleRate = SeqRate / (FLOAT)N;
		if (TweenTime > 0.f)
		{
			C.TweenRate = 1.f / (TweenTime * (FLOAT)N);
			C.Frame = -1.f / (FLOAT)N;
		}
		else
		{
			C.TweenRate = 0.f;
			C.Frame = 0.f;
		}
		return 1;
	}
	if (Loop && C.Sequence == Sequence && C.bLooping && Actor->IsAnimating(Channel))
	{
		// The running loop changes speed only.
		C.LoopMark = 0;
		C.CycleRate = SeqRate / (FLOAT)N;
		C.Rate = InRate * C.CycleRate;
		C.OldRate = C.Rate;
		return 1;
	}
	// A first play-once start does not tween.
	if (!Loop && C.Sequence == FName())
		TweenTime = 0.f;
	C.Sequence = Sequence;
	C.CycleRate = SeqRate / (FLOAT)N;
	C.Rate = InRate * C.CycleRate;
	C.LastFrame = 1.f - 1.f / (FLOAT)N;
	C.bHasNotifies = Seq->Notifys.Num != 0;
	C.LoopMark = 0;
	C.bLooping = Loop ? 1 : 0;
	const FLOAT Start = Loop ? LoopStart : PlayOnceStart;
	const FLOAT TweenStart = -1.f / (FLOAT)N;
	if (C.LastFrame == 0.f)
	{
		C.bHasNotifies = 0;
		C.TweenRate = TweenTime > 0.f ? 1.f / TweenTime : 10.f;
		C.Rate = 0.f;
		C.Frame = TweenStart;
	}
	else if (TweenTime > 0.f)
	{
		C.TweenRate = 1.f / (TweenTime * (FLOAT)N);
		C.Frame = TweenStart;
	}
	else if (TweenTime == -1.f)
	{
		// At the speed the channel played before.
		C.Frame = TweenStart;
		if (C.OldRate > 0.f)
			C.TweenRate = C.OldRate;
		else if (C.OldRate < 0.f)
			C.TweenRate = std::fmax(C.Rate * 0.5f, Actor->Velocity.Size() * std::fabs(C.OldRate));
		else
			C.TweenRate = 1.f / ((FLOAT)N * 0.025f);
	}
	else
	{
		C.TweenRate = 0.f;
		C.Frame = Start;
	}
	C.OldRate = C.Rate;
	return 1;
}

UBOOL USkeletalMeshInstance::UpdateAnimation(FLOAT DeltaSeconds)
{
	if (!Actor || Actor->IsPendingDelete())
		return 1;
	AActor* Source = (Actor->ActorFlags5 & AActor::bUseAnimSource) ? Actor->AnimSource : nullptr;
	if (Source && Source->Mesh && ((UObject*)Source->Mesh)->IsA(USkeletalMesh::GetClassObject()))
	{
		// The pose update shows the source's pose.
		if (InstanceStatus & STATUS_DeleteAfterUpdate)
			UObject::DeleteObject(this);
		return 1;
	}
	SetStatus(STATUS_Updating);
	bPosePending = 1;
	// Script run by notifies and AnimEnd may grow the channels: each is
	// addressed by index and read again after every call out.
	for (INT i = 0; i < Channels.Num; i++)
	{
		{
			FAnimChannel& C = Channels[i];
			if (C.bBlendToTarget && C.AnimIndex >= 0 && DeltaSeconds > 0.f)
			{
				const FLOAT f = C.BlendTime == 0.f ? std::fmin(DeltaSeconds, 1.f) : std::fmin(DeltaSeconds / C.BlendTime, 1.f);
				C.BlendAlpha += (C.BlendTarget - C.BlendAlpha) * f;
				C.BlendTime = std::fmax(C.BlendTime - DeltaSeconds, 0.f);
				if (C.BlendTime == 0.f)
					C.bBlendToTarget = 0;
			}
		}
		FLOAT T = DeltaSeconds;
		for (INT Pass = 0; Pass < MaxPasses && T > 0.f && Channels[i].AnimIndex >= 0 && Actor->IsAnimating(i); Pass++)
		{
			FAnimChannel* C = &Channels[i];
			const FLOAT Old = C->Frame;
			if (Old < 0.f)
			{
				C->Frame = Old + C->TweenRate * T;
				if (C->Frame < 0.f)
					break;
				T = TimeLeft(T, C->Frame, 0.f, Old);
				C->Frame = 0.f;
				if (C->Rate == 0.f)
				{
					// A tween and hold has finished.
					AnimEndChannel = i;
					if (!C->bNotifiesDisabled)
						Actor->NotifyAnimEnd(i);
				}
				continue;
			}
			if (C->Rate >= 0.f)
				C->Frame += C->Rate * T;
			else
				C->Frame += std::fmax(Actor->Velocity.Size() * std::fabs(C->Rate), SpeedRateFloor) * T;

			FAnimSequenceRecord* Seq = C->bHasNotifies && Actor->Mesh && !C->bNotifiesDisabled ? HasAnim(C->Sequence) : nullptr;
			INT Nearest = -1;
			if (Seq)
				for (INT k = 0; k < Seq->Notifys.Num; k++)
				{
					const FLOAT t = Seq->Notifys[k].Time;
					if (Old < t && t <= C->Frame && (Nearest < 0 || t - Old < Seq->Notifys[Nearest].Time - Old))
						Nearest = k;
				}
			if (Nearest >= 0)
			{
				const FLOAT t = Seq->Notifys[Nearest].Time;
				T = TimeLeft(T, C->Frame, t, Old);
				C->Frame = t;
				UAnimNotify* Notify = Seq->Notifys[Nearest].Notify;
				if (Notify && (i == 0 || C->BlendAlpha > 0.f))
				{
					NotifyChannel = i;
					Notify->Notify(this, Actor);
				}
				continue;
			}
			if (C->Frame < C->LastFrame)
				break;
			if (C->bLooping)
			{
				if (C->Frame >= 1.f)
				{
					T = TimeLeft(T, C->Frame, 1.f, Old);
					C->Frame = 0.f;
				}
				else
					T = 0.f; // resting between the last frame and the wrap
				if (Old < C->LastFrame)
				{
					AnimEndChannel = i;
					if (!C->bNotifiesDisabled)
						Actor->NotifyAnimEnd(i);
				}
				continue;
			}
			T = TimeLeft(T, C->Frame, C->LastFrame, Old);
			C->Frame = C->LastFrame;
			AnimEndChannel = i;
			const bool Tell = !C->bNotifiesDisabled && C->Rate > 0.f;
			C->Rate = 0.f;
			if (Tell)
				Actor->NotifyAnimEnd(i);
		}
		if (i == 0)
		{
			const FAnimChannel& C = Channels[0];
			Actor->SetSimAnim(false, C.Sequence, C.bLooping != 0, C.Rate, C.Frame, C.TweenRate, C.LastFrame);
		}
	}
	if (InstanceStatus & STATUS_DeleteAfterUpdate)
		UObject::DeleteObject(this);
	else
		SetStatus(0);
	return 1;
}

UBOOL USkeletalMeshInstance::SetAnimSequenceAt(FName Sequence, INT Channel, FLOAT Frame, FLOAT Window)
{
	if (!ValidateChannel(Channel) || Channel < 0 || Channel >= Channels.Num)
		return 0;
	UMeshAnimation* Animation = FindAnimationForSequence(Sequence);
	if (!Animation)
		return 0;
	if (FAnimSequenceRecord* Seq = Animation->GetAnimSeq(Sequence))
	{
		const FLOAT S = Frame - Window;
		for (INT k = 0; k < Seq->Notifys.Num; k++)
		{
			const FLOAT t = Seq->Notifys[k].Time;
			// A window reaching back before 0 covers the previous cycle's end.
			const bool Fire = Window > 0.f ? ((S < t && t <= Frame) || t > S + 1.f) : (Window < 0.f && Frame <= t && t < S);
			UAnimNotify* Notify = Seq->Notifys[k].Notify;
			if (Fire && Notify && Actor && (Channel == 0 || Channels[Channel].BlendAlpha > 0.f))
				Notify->Notify(this, Actor);
		}
	}
	FAnimChannel& C = Channels[Channel];
	C.AnimIndex = FindLinkedAnimIndex(LinkedAnims, Animation);
	C.Frame = Frame;
	C.Sequence = Sequence;
	return 1;
}
