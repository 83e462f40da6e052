// The actor's natives that play, stop, freeze and query the animation
// channels of its mesh instance, set up channel blending and notifies,
// and the wait of FinishAnim on a channel.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/mesh/MeshLink.h"

// Goes after the last operand read and before any early return, so that the script stream stands
// past the whole call however the native leaves. It expects the frame to be named Stack.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// FindNativeRow is handed the table without a count, so the row of nulls has to stay last to
	// mark the end. The name string is the lookup key, and a native without a row here is not
	// found through FindActorAnimNative.
	FNativeRow ActorAnimNatives[] = {
		{"intAActorexecPlayAnim", &AActor::execPlayAnim, nullptr},
		{"intAActorexecLoopAnim", &AActor::execLoopAnim, nullptr},
		{"intAActorexecTweenAnim", &AActor::execTweenAnim, nullptr},
		{"intAActorexecIsAnimating", &AActor::execIsAnimating, nullptr},
		{"intAActorexecHasAnim", &AActor::execHasAnim, nullptr},
		{"intAActorexecAnimLength", &AActor::execAnimLength, nullptr},
		{"intAActorexecStopAnimating", &AActor::execStopAnimating, nullptr},
		{"intAActorexecFreezeAnimAt", &AActor::execFreezeAnimAt, nullptr},
		{"intAActorexecSetAnimFrame", &AActor::execSetAnimFrame, nullptr},
		{"intAActorexecPauseAnim", &AActor::execPauseAnim, nullptr},
		{"intAActorexecResumeAnim", &AActor::execResumeAnim, nullptr},
		{"intAActorexecIsTweening", &AActor::execIsTweening, nullptr},
		{"intAActorexecGetAnimParams", &AActor::execGetAnimParams, nullptr},
		{"intAActorexecGetNextAnimName", &AActor::execGetNextAnimName, nullptr},
		{"intAActorexecEnableChannelNotify", &AActor::execEnableChannelNotify, nullptr},
		{"intAActorexecGetNotifyChannel", &AActor::execGetNotifyChannel, nullptr},
		{"intAActorexecAnimBlendParams", &AActor::execAnimBlendParams, nullptr},
		{"intAActorexecAnimBlendToAlpha", &AActor::execAnimBlendToAlpha, nullptr},
		{nullptr, nullptr, nullptr},
	};

	// PlayAnim and LoopAnim share their operands: sequence, rate (1.0),
	// tween time, channel, channel parameter and root-motion mode.
	DWORD PlayOrLoop(UObject* Context, FFrame& Stack, UBOOL bLoop)
	{
		// The reads follow the script's operand order, which differs from PlayAnim's argument
		// order. Keep them as separate statements: C++ leaves the order in which call arguments
		// are evaluated open, so reads written inside the call could take each other's operands.
		const FName Sequence = Stack.ReadNameParm();
		const FLOAT Rate = Stack.ReadFloatParm(1.f);
		const FLOAT TweenTime = Stack.ReadFloatParm();
		const INT Channel = Stack.ReadIntParm();
		const INT ChannelParam = Stack.ReadIntParm();
		const BYTE RootMotionMode = Stack.ReadByteParm();
		P_FINISH;
		((AActor*)Context)->PlayAnim(Channel, Sequence, bLoop, ChannelParam, RootMotionMode, Rate, TweenTime);
		return NR_NoValue;
	}

	// The instance of an actor with a mesh, null without one.
	UObject* MeshInstanceOf(AActor* Self) { return Self->Mesh ? Self->GetMeshInstance() : nullptr; }
	// The instance of an actor with a skeletal mesh, null otherwise.
	UObject* SkeletalInstanceOf(AActor* Self) { return Self->HasSkeletalMesh() ? Self->GetMeshInstance() : nullptr; }
}

FNativeRow* FindActorAnimNative(const TCHAR* Name)
{
	return FindNativeRow(ActorAnimNatives, Name);
}

// Sets up a wait for the channel's animation to end. The channel comes from LatentTime, not from
// the parameter, so it has to be stored there beforehand: 2.0 waits on channel 2. Without a mesh
// no wait begins.
void AActor::StartAnimWait(INT Channel)
{
	(void)Channel;
	if (!Mesh)
		return;
	UObject* Instance = GetMeshInstance();
	const INT WaitChannel = FloatToIntTruncate(LatentTime);
	// A looping animation is let run out.
	if (MeshLink->IsAnimLooping(Instance, WaitChannel))
		MeshLink->AnimStopLooping(Instance, WaitChannel);
	// Tested after looping has been stopped. If the channel is idle or already past its last
	// frame, LatentAction stays as it was and no wait is entered; the same holds for an actor
	// without a state frame.
	if (IsAnimating(WaitChannel) && !MeshLink->IsAnimPastLastFrame(Instance, WaitChannel) && StateFrame)
		StateFrame->LatentAction = LATENT_FinishAnim;
}

// Tells whether a wait on the channel may end. An actor without a mesh or a channel that plays
// nothing counts as finished, since otherwise a wait would hang once its animation had been
// stopped or its mesh removed.
UBOOL AActor::IsAnimFinished(INT Channel)
{
	if (!Mesh)
		return 1;
	UObject* Instance = GetMeshInstance();
	if (!IsAnimating(Channel))
		return 1;
	return MeshLink->IsAnimPastLastFrame(Instance, Channel);
}

// Any of the three output pointers may be null and is then skipped. The others are written even
// without a mesh, with the default name and zeros, so a caller need not preset them.
void AActor::GetAnimParams(INT Channel, FName* OutSeqName, FLOAT* OutAnimFrame, FLOAT* OutAnimRate)
{
	FName Sequence;
	FLOAT Frame = 0.f;
	FLOAT Rate = 0.f;
	if (Mesh)
		MeshLink->GetActiveAnim(GetMeshInstance(), Channel, Sequence, Frame, Rate);
	if (OutSeqName)
		*OutSeqName = Sequence;
	if (OutAnimFrame)
		*OutAnimFrame = Frame;
	if (OutAnimRate)
		*OutAnimRate = Rate;
}

DWORD AActor::execPlayAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	return PlayOrLoop(Context, Stack, 0);
}

DWORD AActor::execLoopAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	return PlayOrLoop(Context, Stack, 1);
}

// A tween is PlayAnim without looping, at rate 0, with the script's time as tween time.
// Root-motion modes 3 and 4 make PlayAnim set that time to 0; modes 1 and 2 do so when a sequence
// is already on the channel.
DWORD AActor::execTweenAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName Sequence = Stack.ReadNameParm();
	const FLOAT Time = Stack.ReadFloatParm();
	const INT Channel = Stack.ReadIntParm();
	const INT ChannelParam = Stack.ReadIntParm();
	const BYTE RootMotionMode = Stack.ReadByteParm();
	P_FINISH;
	((AActor*)Context)->PlayAnim(Channel, Sequence, 0, ChannelParam, RootMotionMode, 0.f, Time);
	return NR_NoValue;
}

DWORD AActor::execIsAnimating(UObject* Context, FFrame& Stack, void* Result)
{
	const INT Channel = Stack.ReadIntParm();
	P_FINISH;
	return PutBool(Result, ((AActor*)Context)->IsAnimating(Channel));
}

DWORD AActor::execHasAnim(UObject* Context, FFrame& Stack, void* Result)
{
	const FName Sequence = Stack.ReadNameParm();
	// The operand list is closed before the mesh is tested, so the early return below leaves the
	// script at the right place too.
	P_FINISH;
	AActor* Self = (AActor*)Context;
	if (!Self->Mesh)
	{
		Stack.Logf("HasAnim: No mesh");
		return PutBool(Result, false);
	}
	return PutBool(Result, MeshLink->HasAnim(Self->GetMeshInstance(), Sequence));
}

DWORD AActor::execAnimLength(UObject* Context, FFrame& Stack, void* Result)
{
	const FName Sequence = Stack.ReadNameParm();
	P_FINISH;
	AActor* Self = (AActor*)Context;
	if (!Self->Mesh)
	{
		Stack.Logf("HasAnim: No mesh");
		// A missing mesh gives a length of 0, so a script that divides by the length has to expect
		// it.
		return PutFloat(Result, 0.f);
	}
	return PutFloat(Result, MeshLink->GetAnimLength(Self->GetMeshInstance(), Sequence));
}

DWORD AActor::execStopAnimating(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const UBOOL bClearAllButBase = Stack.ReadBoolParm();
	P_FINISH;
	// Unlike HasAnim, the natives that change playback pass over an actor without a mesh silently:
	// MeshInstanceOf gives null and nothing is logged.
	if (UObject* Instance = MeshInstanceOf((AActor*)Context))
		MeshLink->StopAnimating(Instance, bClearAllButBase != 0);
	return NR_NoValue;
}

DWORD AActor::execFreezeAnimAt(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The script passes the time before the channel, while the mesh link takes the channel first.
	// Both convert to each other without an error, so a swap would compile.
	const FLOAT Time = Stack.ReadFloatParm();
	const INT Channel = Stack.ReadIntParm();
	P_FINISH;
	if (UObject* Instance = MeshInstanceOf((AActor*)Context))
		MeshLink->FreezeAnimAt(Instance, Channel, Time);
	return NR_NoValue;
}

DWORD AActor::execSetAnimFrame(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT Time = Stack.ReadFloatParm();
	const INT Channel = Stack.ReadIntParm();
	const INT UnitFlag = Stack.ReadIntParm();
	P_FINISH;
	if (UObject* Instance = MeshInstanceOf((AActor*)Context))
		MeshLink->SetAnimFrameIn(Instance, Channel, Time, UnitFlag);
	return NR_NoValue;
}

// Takes no channel operand, and neither does ResumeAnim: both act on the mesh instance as a whole.
DWORD AActor::execPauseAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	if (UObject* Instance = MeshInstanceOf((AActor*)Context))
		MeshLink->PauseAnim(Instance);
	return NR_NoValue;
}

DWORD AActor::execResumeAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	if (UObject* Instance = MeshInstanceOf((AActor*)Context))
		MeshLink->ResumeAnim(Instance);
	return NR_NoValue;
}

DWORD AActor::execIsTweening(UObject* Context, FFrame& Stack, void* Result)
{
	const INT Channel = Stack.ReadIntParm();
	P_FINISH;
	UObject* Instance = MeshInstanceOf((AActor*)Context);
	// The null test comes first and keeps the link from being called without an instance; an actor
	// without a mesh is reported as not tweening.
	return PutBool(Result, Instance && MeshLink->IsTweening(Instance, Channel));
}

DWORD AActor::execGetAnimParams(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Channel = Stack.ReadIntParm();
	// These reads give the address of the script's own variable, or null if there is none to write
	// to. The sizes have to match the types written below, and the order is sequence, frame, rate.
	BYTE* SeqOut = ReadOutVariable(Stack, (INT)sizeof(FName));
	BYTE* FrameOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	BYTE* RateOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	P_FINISH;
	// The values are gathered in locals first, so a null address just drops its value and the
	// others still reach the script.
	FName Sequence;
	FLOAT Frame = 0.f;
	FLOAT Rate = 0.f;
	((AActor*)Context)->GetAnimParams(Channel, &Sequence, &Frame, &Rate);
	if (SeqOut)
		PutName(SeqOut, Sequence);
	if (FrameOut)
		PutFloat(FrameOut, Frame);
	if (RateOut)
		PutFloat(RateOut, Rate);
	return NR_NoValue;
}

// Lets a script walk the mesh's sequences: the empty name asks for the first, and passing back the
// name received asks for the one after it.
DWORD AActor::execGetNextAnimName(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName Current = Stack.ReadNameParm();
	BYTE* NextOut = ReadOutVariable(Stack, (INT)sizeof(FName));
	P_FINISH;
	if (!NextOut)
		return NR_NoValue;
	// Cleared before the mesh test, so a script without a mesh gets the empty name and not a stale
	// one. Current is a copy by now, so the script may use one variable for both operands.
	PutName(NextOut, FName());
	AActor* Self = (AActor*)Context;
	if (!Self->Mesh)
	{
		Stack.Logf("GetNextAnimName: No mesh");
		return NR_NoValue;
	}
	UObject* Instance = Self->GetMeshInstance();
	PutName(NextOut, Current.IsNone() ? MeshLink->GetFirstAnimName(Instance) : MeshLink->GetAnimNameAfter(Instance, Current));
	return NR_NoValue;
}

DWORD AActor::execEnableChannelNotify(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Channel = Stack.ReadIntParm();
	// An omitted switch counts as 1 and enables the notifies; any other non-zero value does the
	// same, and 0 disables them.
	const INT SwitchValue = Stack.ReadIntParm(1);
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->EnableChannelNotify(Instance, Channel, SwitchValue != 0);
	return NR_NoValue;
}

DWORD AActor::execGetNotifyChannel(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	// The answer is 0 also for an actor without a skeletal mesh, so 0 alone does not prove that a
	// notify came from channel 0.
	return PutInt(Result, Instance ? MeshLink->GetNotifyChannel(Instance) : 0);
}

DWORD AActor::execAnimBlendParams(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The operands come as stage, alpha, times, bone and pose flag, but the link takes the bone
	// and the flag before the alpha. Reorder the call if need be, not the reads.
	const INT Stage = Stack.ReadIntParm();
	const FLOAT BlendAlpha = Stack.ReadFloatParm();
	const FLOAT InTime = Stack.ReadFloatParm();
	const FLOAT OutTime = Stack.ReadFloatParm();
	const FName BoneName = Stack.ReadNameParm();
	const UBOOL bGlobalPose = Stack.ReadBoolParm();
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->SetAnimBlendParams(Instance, Stage, BoneName, bGlobalPose, BlendAlpha, InTime, OutTime);
	return NR_NoValue;
}

DWORD AActor::execAnimBlendToAlpha(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Stage = Stack.ReadIntParm();
	const FLOAT TargetAlpha = Stack.ReadFloatParm();
	const FLOAT TimeInterval = Stack.ReadFloatParm();
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->AnimBlendToAlpha(Instance, Stage, TargetAlpha, TimeInterval);
	return NR_NoValue;
}
