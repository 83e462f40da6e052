// The mesh link's part behind the actor's animation, bone and root-motion
// natives: each forwards to the instance's operation of the same name.
#include "core/math/MathGlobals.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/MeshClasses.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"

#include <strings.h>

namespace
{
	// Both helpers give null for an object of another class, so the single null test in each
	// forwarder also covers a slot that holds something other than a mesh instance.
	UMeshInstance* InstanceOf(UObject* Instance) { return Cast<UMeshInstance>(Instance); }
	USkeletalMeshInstance* SkeletalOf(UObject* Instance) { return Cast<USkeletalMeshInstance>(Instance); }
	// The fifth pose-state word is the root-motion lock.
	constexpr INT POSE_LockRootMotion = 4;
}

// Length in seconds is frames divided by frames per second: 45 frames at a rate of 15 give 3. An
// unknown sequence gives 0.
FLOAT FMeshClassesLink::GetAnimLength(UObject* Instance, FName Sequence)
{
	UMeshInstance* I = InstanceOf(Instance);
	// S stays null when there is no instance, so the one test of S also guards the later uses of
	// I.
	FAnimSequenceRecord* S = I ? I->HasAnim(Sequence) : nullptr;
	if (!S)
		return 0.f;
	// A sequence that does not advance has no length.
	const FLOAT Rate = I->GetSequenceRate(S);
	return Rate != 0.f ? I->GetSequenceFrameCount(S) / Rate : 0.f;
}

void FMeshClassesLink::StopAnimating(UObject* Instance, bool bClearAllButBase)
{
	// The skeletal case must be tried first, since a skeletal instance would also pass the general
	// cast and lose the flag, which StopAnimating does not take.
	if (USkeletalMeshInstance* S = SkeletalOf(Instance))
	{
		S->StopAllChannels(bClearAllButBase);
		// The bone and direction controllers are dropped only when the flag is set; otherwise they
		// outlast the stopped channels.
		if (bClearAllButBase)
		{
			S->BoneControllers.Empty();
			S->DirectionControllers.Empty();
		}
	}
	else if (UMeshInstance* I = InstanceOf(Instance))
		I->StopAnimating();
}

void FMeshClassesLink::FreezeAnimAt(UObject* Instance, INT Channel, FLOAT Time)
{
	if (UMeshInstance* I = InstanceOf(Instance))
		I->FreezeAnimAt(Channel, Time);
}

// UnitFlag becomes InFrames: with 0, a Time of 0.5 is halfway through the sequence; with 1, a Time
// of 12 is frame 12.
void FMeshClassesLink::SetAnimFrameIn(UObject* Instance, INT Channel, FLOAT Time, INT UnitFlag)
{
	if (UMeshInstance* I = InstanceOf(Instance))
		I->SetAnimFrame(Channel, Time, UnitFlag);
}

void FMeshClassesLink::PauseAnim(UObject* Instance)
{
	if (UMeshInstance* I = InstanceOf(Instance))
		I->PauseAnim();
}

void FMeshClassesLink::ResumeAnim(UObject* Instance)
{
	if (UMeshInstance* I = InstanceOf(Instance))
		I->ResumeAnim();
}

bool FMeshClassesLink::IsTweening(UObject* Instance, INT Channel)
{
	UMeshInstance* I = InstanceOf(Instance);
	return I && I->IsTweening(Channel);
}

// The three outputs are left untouched when there is no mesh instance, so the caller should give
// them starting values.
void FMeshClassesLink::GetActiveAnim(UObject* Instance, INT Channel, FName& Sequence, FLOAT& Frame, FLOAT& Rate)
{
	if (UMeshInstance* I = InstanceOf(Instance))
	{
		Sequence = I->GetChannelSequence(Channel);
		Frame = I->GetChannelFrame(Channel);
		Rate = I->GetChannelRate(Channel);
	}
}

FName FMeshClassesLink::GetFirstAnimName(UObject* Instance)
{
	UMeshInstance* I = InstanceOf(Instance);
	return I ? I->GetFirstSequence() : FName();
}

FName FMeshClassesLink::GetAnimNameAfter(UObject* Instance, FName Sequence)
{
	UMeshInstance* I = InstanceOf(Instance);
	return I ? I->GetNextSequence(Sequence) : FName();
}

// The stored flag has the opposite sense: enabling writes 0 and disabling writes 1.
// ValidateChannel has to accept the number before Channels is indexed with it.
void FMeshClassesLink::EnableChannelNotify(UObject* Instance, INT Channel, bool bEnable)
{
	USkeletalMeshInstance* S = SkeletalOf(Instance);
	if (S && S->ValidateChannel(Channel))
		S->Channels[Channel].bNotifiesDisabled = bEnable ? 0 : 1;
}

// The fallback 0 cannot be told apart from a notify on channel 0.
INT FMeshClassesLink::GetNotifyChannel(UObject* Instance)
{
	USkeletalMeshInstance* S = SkeletalOf(Instance);
	return S ? S->NotifyChannel : 0;
}

// Bone changes need a skeletal instance; for other instances the call does nothing and reports
// nothing.
void FMeshClassesLink::SetBoneRotation(UObject* Instance, FName Bone, FRotator Turn, INT Space, FLOAT Alpha)
{
	if (USkeletalMeshInstance* S = SkeletalOf(Instance))
		S->SetBoneRotation(Bone, Turn, Space, Alpha);
}

void FMeshClassesLink::SetBoneLocation(UObject* Instance, FName Bone, FVector Trans, FLOAT Alpha)
{
	if (USkeletalMeshInstance* S = SkeletalOf(Instance))
		S->SetBoneLocation(Bone, Trans, Alpha);
}

void FMeshClassesLink::SetBoneScale(UObject* Instance, INT Slot, FVector Scale, FName Bone)
{
	if (USkeletalMeshInstance* S = SkeletalOf(Instance))
		S->SetBoneScale(Slot, Scale, Bone);
}

// Without a skeletal instance the caller gets the unit frame, which is usable as a transform,
// instead of an error.
FCoords FMeshClassesLink::GetBoneCoordsAt(UObject* Instance, INT Bone)
{
	USkeletalMeshInstance* S = SkeletalOf(Instance);
	return S ? S->GetBoneCoords(Bone) : GlobalMath.UnitCoords;
}

FCoords FMeshClassesLink::GetTagCoords(UObject* Instance, FName Tag)
{
	USkeletalMeshInstance* S = SkeletalOf(Instance);
	return S ? S->GetTagCoords(Tag) : GlobalMath.UnitCoords;
}

// Lock is stored exactly as passed, not reduced to 0 or 1.
void FMeshClassesLink::LockRootMotion(UObject* Instance, INT Lock)
{
	if (USkeletalMeshInstance* S = SkeletalOf(Instance))
		S->PoseStateB[POSE_LockRootMotion] = Lock;
}

FVector FMeshClassesLink::GetRootLocation(UObject* Instance)
{
	USkeletalMeshInstance* S = SkeletalOf(Instance);
	return S ? S->GetRootLocation() : FVector(0.f, 0.f, 0.f);
}

FRotator FMeshClassesLink::GetRootRotation(UObject* Instance)
{
	USkeletalMeshInstance* S = SkeletalOf(Instance);
	return S ? S->GetRootRotation() : FRotator(0, 0, 0);
}

// Searches the linked animations in list order, ignoring case, and returns the first match.
// Entries without an animation are skipped before their name is read.
UObject* FMeshClassesLink::GetSkelAnimByName(UObject* Instance, const FString& Name)
{
	USkeletalMeshInstance* S = SkeletalOf(Instance);
	if (!S)
		return nullptr;
	for (const FLinkedAnim& L : S->LinkedAnims)
		if (L.Animation && strcasecmp(L.Animation->GetName(), *Name) == 0)
			return L.Animation;
	return nullptr;
}

// An object that is not a mesh is passed on as null. UMesh::GetInstance compares the instance's
// mesh with itself, so this call also decides which mesh will keep the instance and which will
// replace it.
void FMeshClassesLink::SetInstanceMesh(UObject* Instance, UObject* NewMesh)
{
	if (UMeshInstance* I = InstanceOf(Instance))
		I->SetMesh(Cast<UMesh>(NewMesh));
}
