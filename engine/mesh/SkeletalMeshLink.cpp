/*
 * Lets callers that hold plain UObject pointers drive and query skeletal animation without knowing
 * the concrete class. Each call casts its object first; when the cast gives null, a command does
 * nothing and a query returns a neutral value such as false, zero, an empty name or null.
 * Otherwise the work is left to the mesh or the instance. The capture, restore and release calls
 * keep an actor's animation state in record objects on the actor: capture fills one, restore hands
 * it to the instance, and both go through release, so no stale record remains.
 */
#include "core/base/CoreGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/mesh/AnimInfo.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/MeshClasses.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"

namespace
{
	// The null result is the sole class check of the channel calls below, so each must test it
	// before use.
	USkeletalMeshInstance* Skeletal(UObject* Instance) { return Cast<USkeletalMeshInstance>(Instance); }
}

bool FMeshClassesLink::IsSkeletalInstance(UObject* Instance)
{
	return Skeletal(Instance) != nullptr;
}

bool FMeshClassesLink::IsAnimating(UObject* Instance, INT Channel)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I && I->IsAnimating(Channel);
}

bool FMeshClassesLink::HasAnim(UObject* Instance, FName Sequence)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I && I->HasAnim(Sequence);
}

void FMeshClassesLink::AnimBlendToAlpha(UObject* Instance, INT Channel, FLOAT Alpha, FLOAT Time)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->AnimBlendToAlpha(Channel, Alpha, Time);
}

void FMeshClassesLink::SetAnimBlendParams(UObject* Instance, INT Channel, FName Bone, INT Option, FLOAT Alpha, FLOAT InTime, FLOAT OutTime)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->SetAnimBlendParams(Channel, Bone, Option, Alpha, InTime, OutTime);
}

// The argument order differs from the instance's: bLoop and ChannelParam go before Rate and
// TweenTime there. Rate and TweenTime are both floats, so the compiler would not notice them
// swapped.
void FMeshClassesLink::PlayAnim(UObject* Instance, INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, bool bLoop, INT ChannelParam)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->PlayAnim(Channel, Sequence, bLoop ? 1 : 0, ChannelParam, Rate, TweenTime);
}

void FMeshClassesLink::SetAnimFrame(UObject* Instance, INT Channel, FLOAT Frame)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->SetAnimFrame(Channel, Frame, 0);
}

// An object that is not a skeletal instance gives the empty name, the default value of FName.
FName FMeshClassesLink::GetChannelSequence(UObject* Instance, INT Channel)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I ? I->GetChannelSequence(Channel) : FName();
}

FLOAT FMeshClassesLink::GetChannelFrame(UObject* Instance, INT Channel)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I ? I->GetChannelFrame(Channel) : 0.f;
}

bool FMeshClassesLink::IsAnimLooping(UObject* Instance, INT Channel)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I && I->IsAnimLooping(Channel);
}

void FMeshClassesLink::AnimStopLooping(UObject* Instance, INT Channel)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->StopLooping(Channel);
}

bool FMeshClassesLink::IsAnimPastLastFrame(UObject* Instance, INT Channel)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I && I->IsAnimPastEnd(Channel);
}

// The result of HasAnim is more than a yes or no here: it is passed on as the sequence whose group
// membership is tested.
bool FMeshClassesLink::IsAnimInGroup(UObject* Instance, FName Sequence, FName Group)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I && I->IsSequenceInGroup(I->HasAnim(Sequence), Group);
}

FLOAT FMeshClassesLink::GetChannelBlendAlpha(UObject* Instance, INT Channel)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I ? I->GetChannelBlendAlpha(Channel) : 0.f;
}

void FMeshClassesLink::StepChannelBlendAlpha(UObject* Instance, INT Channel, FLOAT Target, FLOAT Step)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->StepChannelBlendAlpha(Channel, Target, Step);
}

void FMeshClassesLink::SetChannelBlendAlpha(UObject* Instance, INT Channel, FLOAT Alpha)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->SetChannelBlendAlpha(Channel, Alpha);
}

// The fallback is 30 rather than zero, unlike the other float queries, so a caller that divides by
// the rate still gets a usable number for an object that is not a skeletal instance.
FLOAT FMeshClassesLink::GetChannelAnimRate(UObject* Instance, INT Channel)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I ? I->GetChannelAnimRate(Channel) : 30.f;
}

void FMeshClassesLink::SetChannelRate(UObject* Instance, INT Channel, FLOAT Rate)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->SetChannelRate(Channel, Rate);
}

// The channel is fetched first so that its current RootMotionMode can be passed back in; changing
// the sequence this way leaves that mode as it was. If GetChannel gives null, nothing is set.
void FMeshClassesLink::SetChannelSequence(UObject* Instance, INT Channel, FName Sequence)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		if (FAnimChannel* C = I->GetChannel(Channel))
			I->SetChannelSequence(Channel, Sequence, C->RootMotionMode);
}

void FMeshClassesLink::CopyChannel(UObject* Instance, INT From, INT To)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->CopyChannel(From, To);
}

void FMeshClassesLink::ResetChannelFrame(UObject* Instance, INT Channel)
{
	if (USkeletalMeshInstance* I = Skeletal(Instance))
		I->SetAnimFrame(Channel, 0.f, 0);
}

INT FMeshClassesLink::GetLinkedAnimCount(UObject* Instance)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	return I ? I->LinkedAnims.Num : 0;
}

UObject* FMeshClassesLink::GetDefaultAnim(UObject* Mesh)
{
	USkeletalMesh* M = Cast<USkeletalMesh>(Mesh);
	return M ? (UObject*)M->DefaultAnim : nullptr;
}

UObject* FMeshClassesLink::GetDefaultAnimMesh(UObject* Mesh)
{
	USkeletalMesh* M = Cast<USkeletalMesh>(Mesh);
	return M ? M->DefaultAnimData : nullptr;
}

// Both the instance and the animation must cast, or the result is false with nothing linked.
// NewMesh is optional in that sense: a failed cast is passed on as null.
bool FMeshClassesLink::LinkSkelAnim(UObject* Instance, UObject* Anim, UObject* NewMesh)
{
	USkeletalMeshInstance* I = Skeletal(Instance);
	UMeshAnimation* A = Cast<UMeshAnimation>(Anim);
	return I && A && I->LinkSkelAnim(A, Cast<USkeletalMesh>(NewMesh));
}

// The old record goes first, even if the actor turns out to have no skeletal instance, so a failed
// capture leaves none behind. An extended instance fills SavedExtendedAnimInfo and any other fills
// SavedAnimInfo; at most one of the two is set afterwards.
void FMeshClassesLink::CaptureAnimRecord(AActor* Owner, UObject* Outer)
{
	if (!Owner)
		return;
	ReleaseAnimRecord(Owner);
	USkeletalMeshInstance* I = Skeletal(reinterpret_cast<UObject*>(Owner->MeshInstance));
	if (!I)
		return;
	if (I->IsExtendedSkeletalMeshInstance())
	{
		auto* Extended = (UExtendedAnimInfo*)UObject::ConstructObject(UExtendedAnimInfo::GetClassObject(), Outer, FName(), 0, nullptr, GlobalError);
		if (!Extended)
			return;
		// The record is filled before the actor points at it, so the actor holds a complete record
		// or none.
		UExtendedAnimInfo::CopyFromInstance(Extended, Cast<UExtendedSkeletalMeshInstance>(I));
		Owner->SavedExtendedAnimInfo = Extended;
		return;
	}
	UAnimInfo* Record = (UAnimInfo*)UObject::ConstructObject(UAnimInfo::GetClassObject(), Outer, FName(), 0, nullptr, GlobalError);
	if (!Record)
		return;
	Record->CopyFrom(I);
	Owner->SavedAnimInfo = Record;
}

void FMeshClassesLink::ReleaseAnimRecord(AActor* Owner)
{
	if (!Owner)
		return;
	// Both pointers are copied and cleared before the first deletion, so the actor does not point
	// at an object that is being deleted.
	UObject* Records[2] = {Owner->SavedAnimInfo, Owner->SavedExtendedAnimInfo};
	Owner->SavedAnimInfo = nullptr;
	Owner->SavedExtendedAnimInfo = nullptr;
	for (UObject* Record : Records)
		if (Record)
			UObject::DeleteObject(Record);
}

void FMeshClassesLink::RestoreAnimRecord(AActor* Owner)
{
	if (!Owner || (!Owner->SavedAnimInfo && !Owner->SavedExtendedAnimInfo))
		return;
	// A new instance takes the record as it is made; one that came with
	// the saved file takes it here.
	if (Owner->Mesh)
		if (USkeletalMeshInstance* I = Skeletal(GetInstance(reinterpret_cast<UObject*>(Owner->Mesh), Owner)))
			I->SetActor(Owner);
	// Comes last because SetActor above may still read the record. It also runs when the actor has
	// no mesh or no skeletal instance; the record is then dropped unused.
	ReleaseAnimRecord(Owner);
}

// The result points into the mesh itself and is not a copy, so it must not be kept beyond the
// mesh's life. The two calls below work alike.
const TArray<FExtendedAttachPoint>* FMeshClassesLink::GetAttachPoints(UObject* Mesh)
{
	UExtendedSkeletalMesh* M = Cast<UExtendedSkeletalMesh>(Mesh);
	return M ? &M->AttachPoints : nullptr;
}

const TArray<FExtendedAttachMesh>* FMeshClassesLink::GetAttachMeshes(UObject* Mesh)
{
	UExtendedSkeletalMesh* M = Cast<UExtendedSkeletalMesh>(Mesh);
	return M ? &M->AttachMeshes : nullptr;
}

const TArray<FExtendedAttachGroup>* FMeshClassesLink::GetAttachGroups(UObject* Mesh)
{
	UExtendedSkeletalMesh* M = Cast<UExtendedSkeletalMesh>(Mesh);
	return M ? &M->AttachGroups : nullptr;
}

// Unlike the mesh tables above, this array is handed out for writing: changes go straight into the
// instance.
TArray<FExtendedAttachment>* FMeshClassesLink::GetExtendedAttachments(UObject* Instance)
{
	UExtendedSkeletalMeshInstance* I = Cast<UExtendedSkeletalMeshInstance>(Instance);
	return I ? &I->ExtendedAttachments : nullptr;
}
