// The actor's latent natives (Sleep, FinishInterpolation, FinishAnim), the
// polls that end their waits, and the animation natives of the actor that
// ask the mesh instance about groups, bone directions and linked
// skeletal animations.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/mesh/MeshLink.h"

// Used by the exec natives after their last operand and before they act or return. The polls do
// not use it: RunStateCode calls them between statements, when there are no operands to read.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// A poll's step arrives in its result storage.
	FLOAT PollStep(void* Result) { return Result ? *(const FLOAT*)Result : 0.f; }

	void EndWait(UObject* Context)
	{
		// An action of 0 means that no wait is pending, so RunStateCode calls no poll on the next
		// tick. An actor without a state frame has no wait to end.
		if (FStateFrame* Frame = Context->StateFrame)
			Frame->LatentAction = 0;
	}

	void StartWait(UObject* Context, INT Action)
	{
		// Without a state frame no wait starts, and the native simply returns.
		if (FStateFrame* Frame = Context->StateFrame)
			Frame->LatentAction = Action;
	}

	// The polls are missing here on purpose: they are found by action number, not by name.
	FNativeRow ActorStateNatives[] = {
		{"intAActorexecSleep", &AActor::execSleep, nullptr},
		{"intAActorexecFinishInterpolation", &AActor::execFinishInterpolation, nullptr},
		{"intAActorexecFinishAnim", &AActor::execFinishAnim, nullptr},
		{"intAActorexecAnimIsInGroup", &AActor::execAnimIsInGroup, nullptr},
		{"intAActorexecSetBoneDirection", &AActor::execSetBoneDirection, nullptr},
		{"intAActorexecLinkSkelAnim", &AActor::execLinkSkelAnim, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorStateNative(const TCHAR* Name)
{
	return FindNativeRow(ActorStateNatives, Name);
}

// Ties each action number to its poll. RunStateCode uses the frame's LatentAction as an index into
// the native table, so the numbers given here must be the ones the waits store, and registration
// must come before the first wait is polled.
void AActor::RegisterLatentPolls()
{
	RegisterNative(LATENT_FinishInterpolation, &ClassBoundNative<&AActor::FinishInterpolationPoll, &AActor::GetClassObject>);
	RegisterNative(LATENT_Sleep, &ClassBoundNative<&AActor::SleepPoll, &AActor::GetClassObject>);
	RegisterNative(LATENT_FinishAnim, &ClassBoundNative<&AActor::FinishAnimPoll, &AActor::GetClassObject>);
}

DWORD AActor::SleepPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	AActor* Self = (AActor*)Context;
	const FLOAT DeltaSeconds = PollStep(Result);
	// With steps of 0.03 a sleep of 0.1 leaves 0.07, 0.04 and then 0.01, which is below 0.015, so
	// it ends on the third step. A step of zero does not end a sleep of zero, since the test below
	// is strict.
	Self->LatentTime -= DeltaSeconds;
	// Within half a step of the end counts as the end, so that a sleep of
	// whole steps does not wait one more for a rounding remainder.
	if (Self->LatentTime < 0.5f * DeltaSeconds)
		EndWait(Context);
	return NR_NoValue;
}

DWORD AActor::FinishAnimPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	AActor* Self = (AActor*)Context;
	// For this wait LatentTime holds the channel number that execFinishAnim stored, not a time.
	if (Self->IsAnimFinished(FloatToIntTruncate(Self->LatentTime)))
		EndWait(Context);
	return NR_NoValue;
}

DWORD AActor::FinishInterpolationPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	// The flag is only read here. If no interpolation is running when the wait starts, the first
	// poll ends it.
	if (!(((AActor*)Context)->ActorFlags5 & bInterpolatingMove))
		EndWait(Context);
	return NR_NoValue;
}

DWORD AActor::execSleep(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT Seconds = Stack.ReadFloatParm();
	P_FINISH;
	// Even a sleep of zero seconds sets the action, so it takes a poll to clear it.
	StartWait(Context, LATENT_Sleep);
	((AActor*)Context)->LatentTime = Seconds;
	return NR_NoValue;
}

DWORD AActor::execFinishInterpolation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	StartWait(Context, LATENT_FinishInterpolation);
	return NR_NoValue;
}

DWORD AActor::execFinishAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Channel = Stack.ReadIntParm();
	P_FINISH;
	AActor* Self = (AActor*)Context;
	// A frame holds one latent action at a time, so the sleep's field can carry the channel. It is
	// stored before the wait starts, ready for the first poll.
	Self->LatentTime = (FLOAT)Channel;
	Self->StartAnimWait(Channel);
	return NR_NoValue;
}

DWORD AActor::execAnimIsInGroup(UObject* Context, FFrame& Stack, void* Result)
{
	const INT Channel = Stack.ReadIntParm();
	const FName Group = Stack.ReadNameParm();
	P_FINISH;
	AActor* Self = (AActor*)Context;
	// Without a mesh the answer is false, and no mesh instance is asked for.
	if (!Self->Mesh)
		return PutBool(Result, false);
	UObject* Instance = Self->GetMeshInstance();
	const FName Sequence = MeshLink->GetChannelSequence(Instance, Channel);
	// A channel with no sequence belongs to no group, not even when Group is None itself.
	return PutBool(Result, !Sequence.IsNone() && MeshLink->IsAnimInGroup(Instance, Sequence, Group));
}

DWORD AActor::execSetBoneDirection(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName Bone = Stack.ReadNameParm();
	const FRotator Turn = ReadRotatorParm(Stack);
	// Starts at zero so that the vector is defined even if the read leaves it untouched.
	FScriptVector Trans = {0.f, 0.f, 0.f};
	Stack.ReadStructParm(&Trans, sizeof(Trans));
	const FLOAT Alpha = Stack.ReadFloatParm(1.f);
	const INT Space = Stack.ReadIntParm();
	P_FINISH;
	AActor* Self = (AActor*)Context;
	// Checked after all five operands are consumed, so an actor without a skeletal mesh still
	// leaves the stream in place.
	if (!Self->HasSkeletalMesh())
		return NR_NoValue;
	MeshLink->SetBoneDirection(Self->GetMeshInstance(), Bone, Turn, FVector(Trans.X, Trans.Y, Trans.Z), Alpha, Space);
	return NR_NoValue;
}

DWORD AActor::execLinkSkelAnim(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* Anim = Stack.ReadObjectParm();
	UObject* NewMesh = Stack.ReadObjectParm();
	P_FINISH;
	AActor* Self = (AActor*)Context;
	if (!Self->HasSkeletalMesh())
		return PutBool(Result, false);
	UObject* Instance = Self->GetMeshInstance();
	UObject* Mesh = Self->GetMeshObject();
	// An instance links its mesh's default animation before any other.
	if (MeshLink->GetLinkedAnimCount(Instance) == 0)
		if (UObject* Default = MeshLink->GetDefaultAnim(Mesh))
			MeshLink->LinkSkelAnim(Instance, Default, MeshLink->GetDefaultAnimMesh(Mesh));
	// Only the requested link decides the answer; the result of linking the default is dropped. On
	// a fresh instance the order is therefore the default first, then Anim.
	return PutBool(Result, MeshLink->LinkSkelAnim(Instance, Anim, NewMesh));
}
