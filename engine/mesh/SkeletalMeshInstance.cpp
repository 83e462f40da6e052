/*
 * Keeps the animation state of one skeletal mesh in use: the linked animations with their bone
 * maps, the channels that play sequences, and the pose and bone adjustments. A sequence name is
 * looked up through the linked animations in order, and the record found supplies the frame count
 * and rate by which channel positions and speeds are scaled. Channels come into being through
 * ValidateChannel, and most methods on a channel answer 0 or an empty value when it does not
 * exist. Bone maps depend on the mesh, so linking, changing the mesh and restoring saved state all
 * lead to UpdateLinkedAnimBoneMaps. The same state can be written to an archive or copied whole.
 */
#include "engine/mesh/SkeletalMeshInstance.h"
#include "core/base/CoreGlobals.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/mesh/AnimInfo.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletonLookup.h"
#include "engine/render/Material.h"

#include <cmath>
#include <cstring>

// Class flags 0x8: transient.
IMPLEMENT_CLASS_FULL(USkeletalMeshInstance, "Engine", "SkeletalMeshInstance", 0x8, "System", &USkeletalMeshInstance::StaticConstructor)

// No script-visible members.
const FNativeMemberList USkeletalMeshInstance::MemberList = {"SkeletalMeshInstance", (INT)sizeof(USkeletalMeshInstance), nullptr, 0};

namespace
{
	FArchive& Frame(FArchive& Ar, FCoords& C) { return Ar << C; }
	FArchive& Rotator(FArchive& Ar, FRotator& R) { return Ar << R.Pitch << R.Yaw << R.Roll; }
	// MinBytes is the least a stored record can take, so a count the archive cannot hold is
	// refused before memory is reserved. A load replaces the old contents, and an error part way
	// leaves the records read so far.
	template<class T> void SerializeRecords(FArchive& Ar, TArray<T>& A, INT MinBytes)
	{
		if (!Ar.IsLoading)
		{
			INT Count = A.Num;
			Ar << AR_INDEX(Count);
			for (INT i = 0; i < A.Num; i++)
				Ar << A[i];
			return;
		}
		INT Count = 0;
		Ar << AR_INDEX(Count);
		A.Empty();
		if (Ar.IsError || Ar.RejectCount(Count, MinBytes))
			return;
		A.Reserve(Count);
		for (INT i = 0; i < Count && !Ar.IsError; i++)
			Ar << *new (A.AddNew()) T();
	}
	template<class T> void CopyArray(TArray<T>& To, const TArray<T>& From)
	{
		// Emptying To first would destroy the source of a self-copy.
		if (&To == &From)
			return;
		To.Empty(From.Num);
		for (INT i = 0; i < From.Num; i++)
			To.AddItem(From[i]);
	}
}

FArchive& operator<<(FArchive& Ar, FLinkedAnim& L)
{
	// References pass through plain object pointers and are cast back, so a mismatched class
	// becomes null.
	UObject* Objects[3] = {(UObject*)L.Animation, (UObject*)L.BoneMapMesh, L.LinkWord};
	for (UObject*& O : Objects)
		Ar.SerializeObjectRef(O);
	L.Animation = Cast<UMeshAnimation>(Objects[0]);
	L.BoneMapMesh = Cast<USkeletalMesh>(Objects[1]);
	L.LinkWord = Objects[2];
	// The map is stored in the saved-game modes alone; otherwise UpdateLinkedAnimBoneMaps makes it
	// again.
	if (SavingGameMode || LoadingGameMode)
	{
		INT Count = L.BoneMap.Num;
		Ar << AR_INDEX(Count);
		if (Ar.IsLoading)
		{
			// The old storage goes first, so a refused count leaves an empty map. Num is set
			// before ResizeStorage, which receives just the element size.
			L.BoneMap.FreeStorage();
			if (Ar.IsError || Ar.RejectCount(Count, 4))
				return Ar;
			L.BoneMap.Num = Count;
			L.BoneMap.ResizeStorage(sizeof(INT));
		}
		for (INT i = 0; i < L.BoneMap.Num; i++)
			Ar << L.BoneMap[i];
	}
	return Ar;
}

// The order here is the stored format. PausedRate and PausedTweenRate are not part of it, so a
// pause does not carry over through an archive.
FArchive& operator<<(FArchive& Ar, FAnimChannel& C)
{
	Ar << C.Label << C.AnimIndex << C.Sequence << C.Rate << C.Frame << C.LastFrame << C.TweenRate << C.OldRate << C.CycleRate;
	Ar << C.ChannelWordsA[0] << C.ChannelWordsA[1] << C.LoopMark << C.bLooping << C.bHasNotifies << C.bBlendToTarget;
	Ar << C.ChannelWordsB[0] << C.ChannelWordsB[1] << C.bNotifiesDisabled << C.bGlobalPose << C.BlendAlpha << C.BlendInTime
	   << C.BlendOutTime;
	Ar << C.BlendTarget << C.BlendTime << C.TweenProgress << C.StartBone << C.TweenLastFrame << C.TweenSequence << C.RootMotionMode;
	return Ar << C.RootMotionStartLocation << C.RootMotionStartRotation << C.RootMotionLocation << C.RootMotionRotation
			  << C.RootMotionWord;
}

FArchive& operator<<(FArchive& Ar, FBoneScale& S)
{
	Ar << S.BoneIndex << S.BoneName << S.Scale;
	for (auto& Row : S.Block)
		Ar << Row[0] << Row[1] << Row[2];
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FBoneController& C)
{
	Ar << C.BoneIndex << C.BoneName;
	Rotator(Ar, C.Rotation);
	return Ar << C.Offset << C.RotationAlpha << C.OffsetAlpha;
}

// The bone maps' storage is released by hand; emptying the list is not relied on for it.
FSkeletalAnimState::~FSkeletalAnimState()
{
	for (FLinkedAnim& L : LinkedAnims)
		L.BoneMap.FreeStorage();
}

void FSkeletalAnimState::CopyStateFrom(const FSkeletalAnimState& O)
{
	// Without this test a self-copy would free its own maps before reading them.
	if (this == &O)
		return;
	for (FLinkedAnim& L : LinkedAnims)
		L.BoneMap.FreeStorage();
	LinkedAnims.Empty(O.LinkedAnims.Num);
	for (const FLinkedAnim& From : O.LinkedAnims)
	{
		FLinkedAnim* L = new (LinkedAnims.AddNew()) FLinkedAnim();
		L->Animation = From.Animation;
		L->BoneMapMesh = From.BoneMapMesh;
		L->LinkWord = From.LinkWord;
		L->BoneMap = From.BoneMap;
	}
	CopyArray(CachedPose, O.CachedPose);
	CachedCoords = O.CachedCoords;
	SnapshotWords[0] = O.SnapshotWords[0];
	SnapshotWords[1] = O.SnapshotWords[1];
	CopyArray(Channels, O.Channels);
	CopyArray(BoneScales, O.BoneScales);
	CopyArray(BoneControllers, O.BoneControllers);
	CopyArray(DirectionControllers, O.DirectionControllers);
	CopyArray(AimControllers, O.AimControllers);
	NotifyChannel = O.NotifyChannel;
	AnimEndChannel = O.AnimEndChannel;
	CopyArray(LocalRotations, O.LocalRotations);
	CopyArray(LocalPositions, O.LocalPositions);
	CopyArray(PoseIndices, O.PoseIndices);
	PoseWord = O.PoseWord;
	PoseName = O.PoseName;
	PoseObject = O.PoseObject;
	std::memcpy(PoseStateA, O.PoseStateA, sizeof(PoseStateA));
	PoseStateName = O.PoseStateName;
	std::memcpy(PoseStateB, O.PoseStateB, sizeof(PoseStateB));
	RootLocation = O.RootLocation;
	RootRotation = O.RootRotation;
	LastRootLocation = O.LastRootLocation;
	LastRootRotation = O.LastRootRotation;
	RootRefFrame = O.RootRefFrame;
	bPosePending = O.bPosePending;
	RootLockBlock = O.RootLockBlock;
	RootFrame = O.RootFrame;
	RootMotionLocation = O.RootMotionLocation;
	RootMotionRotation = O.RootMotionRotation;
}

// Stores the full state, where the instance's own Serialize stores a subset and adds scratch
// arrays. The minimum sizes follow from the records: 3 for a linked animation is one byte for each
// object reference, 48 for a frame is four vectors of 12 bytes. A field added to the state belongs
// in CopyStateFrom as well.
void SerializeAnimInfoState(FArchive& Ar, FSkeletalAnimState& S)
{
	SerializeRecords(Ar, S.LinkedAnims, 3);
	SerializeRecords(Ar, S.CachedPose, 48);
	Frame(Ar, S.CachedCoords) << S.SnapshotWords[0] << S.SnapshotWords[1];
	SerializeRecords(Ar, S.Channels, 140);
	SerializeRecords(Ar, S.BoneScales, 65);
	SerializeRecords(Ar, S.BoneControllers, 33);
	SerializeRecords(Ar, S.DirectionControllers, 33);
	SerializeRecords(Ar, S.AimControllers, 33);
	Ar << S.NotifyChannel << S.AnimEndChannel;
	SerializeRecords(Ar, S.LocalRotations, 16);
	SerializeRecords(Ar, S.LocalPositions, 12);
	SerializeRecords(Ar, S.PoseIndices, 4);
	Ar << S.PoseWord << S.PoseName;
	Ar.SerializeObjectRef(S.PoseObject);
	for (INT& W : S.PoseStateA)
		Ar << W;
	Ar << S.PoseStateName;
	for (INT& W : S.PoseStateB)
		Ar << W;
	Ar << S.RootLocation;
	Rotator(Ar, S.RootRotation) << S.LastRootLocation;
	Rotator(Ar, S.LastRootRotation);
	Frame(Ar, S.RootRefFrame) << S.bPosePending;
	Frame(Ar, S.RootLockBlock);
	Frame(Ar, S.RootFrame);
	Ar << S.RootMotionLocation << S.RootMotionRotation;
}

void USkeletalMeshInstance::Serialize(FArchive& Ar)
{
	ULodMeshInstance::Serialize(Ar);
	// Persistent archives carry none of the animation state.
	if (!Ar.IsPersistent)
	{
		SerializeRecords(Ar, LinkedAnims, 3);
		SerializeRecords(Ar, Channels, 140);
		SerializeRecords(Ar, BoneScales, 65);
		SerializeRecords(Ar, BoneControllers, 33);
		Ar << SnapshotWords[0] << SnapshotWords[1];
		SerializeRecords(Ar, LocalRotations, 16);
		SerializeRecords(Ar, LocalPositions, 12);
		SerializeRecords(Ar, PoseIndices, 4);
		SerializeRecords(Ar, ScratchRotations, 16);
		SerializeRecords(Ar, ScratchPositions, 12);
		// Read and dropped, as are the eight byte arrays below; a save writes them empty to keep
		// the layout.
		TArray<INT> ScratchIndices;
		SerializeRecords(Ar, ScratchIndices, 4);
		SerializeRecords(Ar, CachedPose, 48);
		for (INT i = 0; i < 8; i++)
		{
			TArray<BYTE> Scratch;
			Ar << Scratch;
		}
		// What the pose and the bones will index, in a state read back.
		if (Ar.IsLoading && Ar.IsError)
			CopyStateFrom(FSkeletalAnimState());
	}
	// Scratch contents do not outlive the call, whether it loaded or saved.
	ScratchRotations.Empty();
	ScratchPositions.Empty();
}

void USkeletalMeshInstance::StaticConstructor(UObject* Defaults)
{
	UObject::StaticConstructor(Defaults);
	ForgetPoseScratch();
}

USkeletalMeshInstance::USkeletalMeshInstance()
{
	bSkeletalInstance = 1;
	// The root bone's frame is expressed in the mesh's own frame until
	// something sets another.
	RootRefFrame = GlobalMath.UnitCoords;
}

USkeletalMeshInstance::~USkeletalMeshInstance() {}

// Null when there is no mesh or it is not a skeletal one; callers test for that.
USkeletalMesh* USkeletalMeshInstance::SkeletalMesh()
{
	return Cast<USkeletalMesh>(Mesh);
}

void USkeletalMeshInstance::LinkDefaultAnim()
{
	USkeletalMesh* M = SkeletalMesh();
	// Anything already linked takes precedence over the mesh's default.
	if (LinkedAnims.Num || !M || !M->DefaultAnim)
		return;
	LinkSkelAnim(M->DefaultAnim, Cast<USkeletalMesh>(M->DefaultAnimData));
}

// Linking null counts as success and changes nothing. An animation already linked is not added
// twice and keeps its place, which matters because channels refer to animations by index. A new
// entry starts with an empty map, which the update at the end fills.
UBOOL USkeletalMeshInstance::LinkSkelAnim(UMeshAnimation* Animation, USkeletalMesh* BoneMapMesh)
{
	if (!Animation)
		return 1;
	if (FindLinkedAnimIndex(LinkedAnims, Animation) < 0)
	{
		// Grows by eight at a time: with 8 of 8 slots used, room is made for 16.
		if (LinkedAnims.Num == LinkedAnims.Max)
			LinkedAnims.Reserve(LinkedAnims.Num + 8);
		FLinkedAnim* L = new (LinkedAnims.AddNew()) FLinkedAnim();
		L->Animation = Animation;
		L->BoneMapMesh = BoneMapMesh;
	}
	UpdateLinkedAnimBoneMaps();
	return 1;
}

void USkeletalMeshInstance::UpdateLinkedAnimBoneMaps()
{
	USkeletalMesh* M = SkeletalMesh();
	if (!M)
		return;
	// A map made for this mesh that does not cover its bones, or names a
	// track the animation lacks, came from outside (a saved game written
	// outside the saved-game mode keeps no maps): it is made again.
	const auto Fits = [M](const FLinkedAnim& L) {
		// The map holds one entry per bone of the mesh, and -1 stands for no track. With 20 tracks
		// the valid entries are -1 to 19.
		if (L.BoneMap.Num != M->SkeletonBones.Num)
			return false;
		for (INT b = 0; b < L.BoneMap.Num; b++)
			if (L.BoneMap[b] < -1 || L.BoneMap[b] >= L.Animation->AnimBoneRefs.Num)
				return false;
		return true;
	};
	for (FLinkedAnim& L : LinkedAnims)
		if (L.Animation && (L.BoneMapMesh != M || !Fits(L)))
		{
			BuildBoneMap(M->SkeletonBones, L.Animation->AnimBoneRefs, L.BoneMap);
			L.BoneMapMesh = M;
		}
}

// An alias is replaced by its bone name once, and the first match wins; a bone name that is itself
// an alias is not followed further. A name that is no alias is searched among the bones directly.
// The alias loop stops at the shorter of the two lists.
INT USkeletalMeshInstance::FindBoneIndex(FName Bone)
{
	USkeletalMesh* M = SkeletalMesh();
	if (!M)
		return -1;
	for (INT i = 0; i < M->AttachAliases.Num && i < M->AttachBoneNames.Num; i++)
		if (M->AttachAliases[i] == Bone)
		{
			Bone = M->AttachBoneNames[i];
			break;
		}
	for (INT i = 0; i < M->SkeletonBones.Num; i++)
		if (M->SkeletonBones[i].Name == Bone)
			return i;
	return -1;
}

void USkeletalMeshInstance::SetActor(AActor* InActor)
{
	ULodMeshInstance::SetActor(InActor);
	if (!InActor)
		return;
	// Only a plain record is taken here; an extended one is the extended
	// instance's.
	if (UAnimInfo* Record = Cast<UAnimInfo>(InActor->SavedAnimInfo))
	{
		// The saved record is used once: its state is taken over, the actor's pointer is cleared
		// before the object is deleted, and the maps are then checked against the present mesh,
		// since the record may come from another.
		RestoreAnimState(*Record);
		InActor->SavedAnimInfo = nullptr;
		UObject::DeleteObject(Record);
		UpdateLinkedAnimBoneMaps();
	}
}

// Poses, scales and controllers refer to bones of the old mesh and are dropped. Channels and
// linked animations stay, so playback can go on once the maps are rebuilt for the new skeleton.
void USkeletalMeshInstance::SetMesh(UMesh* InMesh)
{
	Mesh = InMesh;
	LocalRotations.Empty();
	LocalPositions.Empty();
	CachedPose.Empty();
	BoneScales.Empty();
	BoneControllers.Empty();
	DirectionControllers.Empty();
	if (InMesh)
		UpdateLinkedAnimBoneMaps();
}

UBOOL USkeletalMeshInstance::SetAnimBlendParams(INT Channel, FName StartBone, UBOOL GlobalPose, FLOAT Alpha, FLOAT InTime, FLOAT OutTime)
{
	// Channel 0 takes no blend parameters; a missing higher channel is created.
	if (Channel == 0 || !ValidateChannel(Channel))
		return 0;
	FAnimChannel& C = Channels[Channel];
	C.BlendAlpha = Alpha;
	// Both times are capped at 1 and have no lower limit; Alpha is stored as given.
	C.BlendInTime = InTime < 1.f ? InTime : 1.f;
	C.BlendOutTime = OutTime < 1.f ? OutTime : 1.f;
	const INT Bone = FindBoneIndex(StartBone);
	// An unknown bone falls back to bone 0, the root, so the channel then applies to the whole
	// skeleton.
	C.StartBone = Bone < 0 ? 0 : Bone;
	C.bGlobalPose = GlobalPose ? 1 : 0;
	// Ends a blend begun by AnimBlendToAlpha, which would otherwise go on moving the alpha set
	// here.
	C.bBlendToTarget = 0;
	return 1;
}

// Answers with the mesh's fixed bounds; neither the pose nor the owner changes them.
FBox USkeletalMeshInstance::GetRenderBoundingBox(const AActor* Owner)
{
	(void)Owner;
	return Mesh ? Mesh->BoundingBox : FBox();
}

FSphere USkeletalMeshInstance::GetRenderBoundingSphere(const AActor* Owner)
{
	(void)Owner;
	return Mesh ? Mesh->BoundingSphere : FSphere();
}

// Adds up the records of all linked animations, so a name found in two of them counts twice.
INT USkeletalMeshInstance::CountSequences()
{
	LinkDefaultWhenEmpty();
	INT Count = 0;
	for (const FLinkedAnim& L : LinkedAnims)
		if (L.Animation)
			Count += L.Animation->SequenceRecords.Num;
	return Count;
}

// Index runs within the animation of channel 0, not across the linked animations as in
// CountSequences.
FAnimSequenceRecord* USkeletalMeshInstance::GetSequenceByIndex(INT Index)
{
	UMeshAnimation* A = GetChannelAnimation(0);
	return A && Index >= 0 && Index < A->SequenceRecords.Num ? &A->SequenceRecords[Index] : nullptr;
}

// The first linked animation that has the name wins, so the order of linking settles duplicates.
FAnimSequenceRecord* USkeletalMeshInstance::HasAnim(FName Sequence)
{
	LinkDefaultWhenEmpty();
	for (const FLinkedAnim& L : LinkedAnims)
		if (L.Animation)
			if (FAnimSequenceRecord* S = L.Animation->GetAnimSeq(Sequence))
				return S;
	return nullptr;
}

// This and the sequence and notify getters below accept a null sequence, so a result of HasAnim
// can be passed on untested.
FName USkeletalMeshInstance::GetSequenceName(FAnimSequenceRecord* Sequence)
{
	return Sequence ? Sequence->Name : FName();
}

FName USkeletalMeshInstance::GetSequenceGroup(FAnimSequenceRecord* Sequence)
{
	return Sequence && Sequence->Groups.Num ? Sequence->Groups[0] : FName();
}

UBOOL USkeletalMeshInstance::IsSequenceInGroup(FAnimSequenceRecord* Sequence, FName Group)
{
	return Sequence && Sequence->Groups.ContainsItem(Group);
}

FLOAT USkeletalMeshInstance::GetSequenceFrameCount(FAnimSequenceRecord* Sequence)
{
	return Sequence ? (FLOAT)Sequence->NumFrames : 0.f;
}

FLOAT USkeletalMeshInstance::GetSequenceRate(FAnimSequenceRecord* Sequence)
{
	return Sequence ? Sequence->Rate : 0.f;
}

INT USkeletalMeshInstance::GetNotifyCount(FAnimSequenceRecord* Sequence)
{
	return Sequence ? Sequence->Notifys.Num : 0;
}

FLOAT USkeletalMeshInstance::GetNotifyTime(FAnimSequenceRecord* Sequence, INT Notify)
{
	return Sequence && Sequence->Notifys.IsValidIndex(Notify) ? Sequence->Notifys[Notify].Time : 0.f;
}

const TCHAR* USkeletalMeshInstance::GetNotifyText(FAnimSequenceRecord* Sequence, INT Notify)
{
	// Rendered into the shared text ring.
	return Sequence && Sequence->Notifys.IsValidIndex(Notify) ? Sequence->Notifys[Notify].Function.ToText() : "";
}

UAnimNotify* USkeletalMeshInstance::GetNotifyObject(FAnimSequenceRecord* Sequence, INT Notify)
{
	return Sequence && Sequence->Notifys.IsValidIndex(Notify) ? Sequence->Notifys[Notify].Notify : nullptr;
}

UBOOL USkeletalMeshInstance::IsAnimating(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	if (!C || C->Sequence == FName())
		return 0;
	// A negative Frame marks a tween, which moves by TweenRate; from 0 on, Rate counts. Frame -0.5
	// with Rate 0 and TweenRate 2 is animating.
	return (C->Frame < 0.f ? C->TweenRate : C->Rate) != 0.f;
}

// Time is in frames and is turned into a position from 0 to 1: 15 of 30 frames gives 0.5. If the
// sequence is unknown or has no frames, Time itself is taken as the position. The clamp also ends
// a tween, since a negative position becomes 0.
UBOOL USkeletalMeshInstance::FreezeAnimAt(INT Channel, FLOAT Time)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return 0;
	const FLOAT Frames = GetSequenceFrameCount(HasAnim(C->Sequence));
	FLOAT Position = Frames > 0.0001f ? Time / Frames : Time;
	Position = Position < 0.f ? 0.f : (Position > 1.f ? 1.f : Position);
	C->Frame = Position;
	C->Rate = 0.f;
	C->TweenRate = 0.f;
	return 1;
}

// Must be paired with ResumeAnim: a second pause in between would save the zeros written by the
// first.
void USkeletalMeshInstance::PauseAnim()
{
	for (FAnimChannel& C : Channels)
	{
		C.PausedRate = C.Rate;
		C.PausedTweenRate = C.TweenRate;
		C.Rate = 0.f;
		C.TweenRate = 0.f;
	}
}

// Overwrites rates set during the pause.
void USkeletalMeshInstance::ResumeAnim()
{
	for (FAnimChannel& C : Channels)
	{
		C.Rate = C.PausedRate;
		C.TweenRate = C.PausedTweenRate;
	}
}

UBOOL USkeletalMeshInstance::IsTweening(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	return C && C->Frame < 0.f && IsAnimating(Channel);
}

UBOOL USkeletalMeshInstance::IsAnimLooping(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	return C ? C->bLooping : 0;
}

UBOOL USkeletalMeshInstance::IsAnimPastEnd(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	// Standing exactly on LastFrame already counts as past the end.
	return C && !(C->Frame < C->LastFrame);
}

// Leaves the rate and position alone, so the channel is not halted here.
UBOOL USkeletalMeshInstance::StopLooping(INT Channel)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return 0;
	C->bLooping = 0;
	C->LoopMark = 0;
	return 1;
}

FName USkeletalMeshInstance::GetChannelSequence(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	return C ? C->Sequence : FName();
}

FLOAT USkeletalMeshInstance::GetChannelRate(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	return C ? C->Rate : 0.f;
}

FLOAT USkeletalMeshInstance::GetChannelFrame(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	return C ? C->Frame : 0.f;
}

FName USkeletalMeshInstance::GetFirstSequence()
{
	LinkDefaultWhenEmpty();
	// Records without a name are passed over, and an animation with none but those yields to the
	// next.
	for (const FLinkedAnim& L : LinkedAnims)
		if (L.Animation)
			for (const FAnimSequenceRecord& S : L.Animation->SequenceRecords)
				if (S.Name != FName())
					return S.Name;
	return FName();
}

// Found is tested before it is set, so the given sequence does not return itself. It carries over
// between animations: with A and B in the first and C in the second, B is followed by C. The last
// name and an unknown one both give the empty name.
FName USkeletalMeshInstance::GetNextSequence(FName Sequence)
{
	LinkDefaultWhenEmpty();
	bool Found = false;
	for (const FLinkedAnim& L : LinkedAnims)
		if (L.Animation)
			for (const FAnimSequenceRecord& S : L.Animation->SequenceRecords)
			{
				if (Found && S.Name != FName())
					return S.Name;
				if (S.Name == Sequence)
					Found = true;
			}
	return FName();
}

void USkeletalMeshInstance::SetAnimFrame(INT Channel, FLOAT Frame, INT InFrames)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return;
	if (!InFrames)
	{
		C->Frame = Frame;
		return;
	}
	const FLOAT Frames = GetSequenceFrameCount(HasAnim(C->Sequence));
	// Here the last frame maps to 1: in a sequence of 31 frames, frame 15 becomes 15 / 30 = 0.5.
	// FreezeAnimAt divides by the full count instead. The result is not clamped, and with one
	// frame or no sequence the value is stored as given.
	C->Frame = Frames > 1.f ? Frame / (Frames - 1.f) : Frame;
}

// The actor's own skin for the slot comes first. Slots above 0 then prefer the mesh's material,
// while slot 0 prefers the actor's first skin. A slot past the mesh's list falls back to that skin
// and then to the mesh's first material; a negative slot gets the skin or null.
UMaterial* USkeletalMeshInstance::GetMaterial(INT Slot, AActor* Actor)
{
	if (Actor)
		if (UMaterial* Skin = Actor->GetSkin(Slot))
			return Skin;
	ULodMesh* M = Cast<ULodMesh>(Mesh);
	const INT Count = M ? M->MaterialList.Num : 0;
	if (Slot > 0 && Slot < Count)
		return M->MaterialList[Slot];
	if (Actor && Actor->Skins.Num)
		return Actor->Skins[0];
	if (Slot < 0)
		return nullptr;
	if (Slot < Count)
		return M->MaterialList[Slot];
	return Count ? M->MaterialList[0] : nullptr;
}

// Creates missing channels up to the one asked for: with two present, asking for 5 adds 2 to 5.
// MAX_CHANNEL itself is allowed. Growth may move the array, so a channel pointer or reference
// taken earlier must not be used afterwards.
UBOOL USkeletalMeshInstance::ValidateChannel(INT Channel)
{
	if (Channel < 0 || Channel > MAX_CHANNEL)
		return 0;
	if (Channel < Channels.Num)
		return 1;
	const INT Old = Channels.Num;
	Channels.Reserve(Channel + 1);
	for (INT i = Old; i <= Channel; i++)
	{
		FAnimChannel* C = new (Channels.AddNew()) FAnimChannel();
		// New channels start with all bytes zero, whatever defaults the constructor gave.
		std::memset((void*)C, 0, sizeof(FAnimChannel));
	}
	return 1;
}

UBOOL USkeletalMeshInstance::SetChannelSequence(INT Channel, FName Sequence, INT RootMotionMode)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return 0;
	C->Sequence = Sequence;
	C->RootMotionMode = RootMotionMode;
	FAnimSequenceRecord* S = HasAnim(Sequence);
	// The share of the sequence played per second: 60 frames at 30 a second give 0.5. An unknown
	// or empty sequence gives 0. The current Rate is left alone, so SetChannelRate has to follow
	// for the new sequence to play at its own speed.
	C->CycleRate = S && S->NumFrames ? S->Rate / (FLOAT)S->NumFrames : 0.f;
	return 1;
}

// Creates the channel if needed. A channel out of range, an unknown sequence and a rate of 0 all
// give 30, so callers may divide by the result.
FLOAT USkeletalMeshInstance::GetChannelAnimRate(INT Channel)
{
	if (!ValidateChannel(Channel))
		return 30.f;
	const FLOAT Rate = GetSequenceRate(HasAnim(Channels[Channel].Sequence));
	return Rate != 0.f ? Rate : 30.f;
}

UBOOL USkeletalMeshInstance::SetChannelRate(INT Channel, FLOAT Speed)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return 0;
	// With a CycleRate of 0.5, Speed 2 gives 1, the whole sequence in a second. Speed 1 is the
	// recorded rate.
	C->Rate = Speed * C->CycleRate;
	return 1;
}

FLOAT USkeletalMeshInstance::GetChannelBlendAlpha(INT Channel)
{
	const FAnimChannel* C = GetChannel(Channel);
	return C ? C->BlendAlpha : 0.f;
}

UBOOL USkeletalMeshInstance::SetChannelBlendAlpha(INT Channel, FLOAT Alpha)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return 0;
	C->BlendAlpha = Alpha < 0.f ? 0.f : (Alpha > 1.f ? 1.f : Alpha);
	return 1;
}

// Lands exactly on Target once it is within Step: from 0.2 towards 1 by 0.3 the alpha goes 0.5,
// 0.8, 1. Step is a positive distance in both directions, and Target is not clamped.
UBOOL USkeletalMeshInstance::StepChannelBlendAlpha(INT Channel, FLOAT Target, FLOAT Step)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return 0;
	const FLOAT Distance = Target - C->BlendAlpha;
	if (std::fabs(Distance) <= Step)
		C->BlendAlpha = Target;
	else
		C->BlendAlpha += Distance > 0.f ? Step : -Step;
	return 1;
}

// Just records the request; BlendAlpha does not change here.
UBOOL USkeletalMeshInstance::AnimBlendToAlpha(INT Channel, FLOAT Target, FLOAT Time)
{
	FAnimChannel* C = GetChannel(Channel);
	if (!C)
		return 0;
	C->BlendTarget = Target;
	C->BlendTime = Time;
	C->bBlendToTarget = 1;
	return 1;
}

UBOOL USkeletalMeshInstance::CopyChannel(INT From, INT To)
{
	// ValidateChannel may move the array, so both references are taken after it.
	if (!GetChannel(From) || !ValidateChannel(To))
		return 0;
	const FAnimChannel& F = Channels[From];
	FAnimChannel& T = Channels[To];
	// Copies playback and blend target. The start bone, the global-pose flag, the blend-in and
	// blend-out times and the root motion fields of the target channel stay as they were.
	T.Sequence = F.Sequence;
	T.AnimIndex = F.AnimIndex;
	T.Rate = F.Rate;
	T.CycleRate = F.CycleRate;
	T.Frame = F.Frame;
	T.BlendAlpha = F.BlendAlpha;
	T.LastFrame = F.LastFrame;
	T.bHasNotifies = F.bHasNotifies;
	T.LoopMark = F.LoopMark;
	T.bLooping = F.bLooping;
	T.TweenRate = F.TweenRate;
	T.OldRate = F.OldRate;
	T.bBlendToTarget = F.bBlendToTarget;
	T.BlendTarget = F.BlendTarget;
	T.BlendTime = F.BlendTime;
	return 1;
}

// Stops all channels where they stand. With AlsoControllers set, those above 0 also lose their
// sequence and alpha; channel 0 keeps both.
UBOOL USkeletalMeshInstance::StopAllChannels(UBOOL AlsoControllers)
{
	for (INT i = 0; i < Channels.Num; i++)
	{
		Channels[i].Rate = 0.f;
		Channels[i].TweenRate = 0.f;
		if (AlsoControllers && i > 0)
		{
			Channels[i].BlendAlpha = 0.f;
			Channels[i].Sequence = FName();
		}
	}
	return 1;
}

// Searches in the same order as HasAnim, so both settle on the same animation for a name.
UMeshAnimation* USkeletalMeshInstance::FindAnimationForSequence(FName Sequence)
{
	LinkDefaultWhenEmpty();
	for (const FLinkedAnim& L : LinkedAnims)
		if (L.Animation && L.Animation->GetAnimSeq(Sequence))
			return L.Animation;
	return nullptr;
}

// AnimIndex is checked against the list because linked animations can be fewer than the channel
// expects. A missing channel, a bad index or an empty entry falls back to the mesh's default
// animation, which may be null.
UMeshAnimation* USkeletalMeshInstance::GetChannelAnimation(INT Channel)
{
	LinkDefaultWhenEmpty();
	if (const FAnimChannel* C = GetChannel(Channel))
		if (C->AnimIndex >= 0 && C->AnimIndex < LinkedAnims.Num && LinkedAnims[C->AnimIndex].Animation)
			return LinkedAnims[C->AnimIndex].Animation;
	USkeletalMesh* M = SkeletalMesh();
	return M ? M->DefaultAnim : nullptr;
}
