// The actor's natives for the skeleton of its skeletal mesh: bone
// controllers, bone and tag frames, root motion, bone and extended
// attachments, branch exclusion, swapping the mesh and the animations
// linked to the instance.
#include "core/math/MathGlobals.h"
#include "core/object/Class.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/mesh/MeshLink.h"

#include <cstring>

// Every native here runs this once its operands are read, including those that then find no
// skeletal mesh, because the script continues from where the stream is left.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Binds script native names to their handlers. The closing null row is the end mark for
	// FindNativeRow, so new rows go above it.
	FNativeRow ActorBoneNatives[] = {
		{"intAActorexecSetBoneRotation", &AActor::execSetBoneRotation, nullptr},
		{"intAActorexecSetBoneLocation", &AActor::execSetBoneLocation, nullptr},
		{"intAActorexecSetBoneScale", &AActor::execSetBoneScale, nullptr},
		{"intAActorexecGetBoneRotation", &AActor::execGetBoneRotation, nullptr},
		{"intAActorexecGetBoneCoords", &AActor::execGetBoneCoords, nullptr},
		{"intAActorexecGetTagCoords", &AActor::execGetTagCoords, nullptr},
		{"intAActorexecLockRootMotion", &AActor::execLockRootMotion, nullptr},
		{"intAActorexecGetRootLocation", &AActor::execGetRootLocation, nullptr},
		{"intAActorexecGetRootRotation", &AActor::execGetRootRotation, nullptr},
		{"intAActorexecGetRootLocationDelta", &AActor::execGetRootLocationDelta, nullptr},
		{"intAActorexecGetRootRotationDelta", &AActor::execGetRootRotationDelta, nullptr},
		{"intAActorexecBoneRefresh", &AActor::execBoneRefresh, nullptr},
		{"intAActorexecAttachToBone", &AActor::execAttachToBone, nullptr},
		{"intAActorexecDetachFromBone", &AActor::execDetachFromBone, nullptr},
		{"intAActorexecSetSkeletalBranchExclusion", &AActor::execSetSkeletalBranchExclusion, nullptr},
		{"intAActorexecUnsetSkeletalBranchExclusion", &AActor::execUnsetSkeletalBranchExclusion, nullptr},
		{"intAActorexecExtendedAttachment", &AActor::execExtendedAttachment, nullptr},
		{"intAActorexecExtendedDetachment", &AActor::execExtendedDetachment, nullptr},
		{"intAActorexecGetExtendedAttachment", &AActor::execGetExtendedAttachment, nullptr},
		{"intAActorexecExtendedAttachmentNamedGroup", &AActor::execExtendedAttachmentNamedGroup, nullptr},
		{"intAActorexecLinkMesh", &AActor::execLinkMesh, nullptr},
		{"intAActorexecGetSkelAnimByName", &AActor::execGetSkelAnimByName, nullptr},
		{"intAActorexecUnlinkSkelAnimByName", &AActor::execUnlinkSkelAnimByName, nullptr},
		{"intAActorexecUnlinkSkelAnim", &AActor::execUnlinkSkelAnim, nullptr},
		{"intAActorexecDumpSkelAnim", &AActor::execDumpSkelAnim, nullptr},
		{nullptr, nullptr, nullptr},
	};

	// The instance of an actor with a skeletal mesh, null otherwise.
	UObject* SkeletalInstanceOf(AActor* Self) { return Self->HasSkeletalMesh() ? Self->GetMeshInstance() : nullptr; }

	// A frame result: the script's coordinate struct holds the origin and
	// the three axes as in-memory vectors.
	DWORD PutCoords(void* Result, const FCoords& C)
	{
		// A raw copy without any conversion: Result needs room for a whole FCoords, and a change
		// to the order or size of its fields would garble the value the script sees.
		memcpy(Result, &C, sizeof(C));
		return NR_Written;
	}
}

FNativeRow* FindActorBoneNative(const TCHAR* Name)
{
	return FindNativeRow(ActorBoneNatives, Name);
}

// An omitted turn is the zero rotation and an omitted alpha is 1. Without a skeletal mesh the
// operands are still consumed and nothing else happens.
DWORD AActor::execSetBoneRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName Bone = Stack.ReadNameParm();
	const FRotator Turn = ReadRotatorParmOr(Stack, FRotator(0, 0, 0));
	const INT Space = Stack.ReadIntParm();
	const FLOAT Alpha = Stack.ReadFloatParm(1.f);
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->SetBoneRotation(Instance, Bone, Turn, Space, Alpha);
	return NR_NoValue;
}

DWORD AActor::execSetBoneLocation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName Bone = Stack.ReadNameParm();
	const FVector Trans = ReadVectorParmOr(Stack, FVector(0.f, 0.f, 0.f));
	// An omitted alpha has to read as 1 here: the usual default of 0 would reach the link as a
	// zero weight.
	const FLOAT Alpha = Stack.ReadFloatParm(1.f);
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->SetBoneLocation(Instance, Bone, Trans, Alpha);
	return NR_NoValue;
}

DWORD AActor::execSetBoneScale(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Slot = Stack.ReadIntParm();
	// The default is one on each axis, not the zero vector used for locations, since a zero scale
	// would collapse the bone. The slot comes first and the bone last in the script's order.
	const FVector Scale = ReadVectorParmOr(Stack, FVector(1.f, 1.f, 1.f));
	const FName Bone = Stack.ReadNameParm();
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->SetBoneScale(Instance, Slot, Scale, Bone);
	return NR_NoValue;
}

// Failure has two forms. Without a skeletal instance Result is left untouched and NR_NoValue
// returned; with an instance but an unknown bone the zero rotation is written as a real result.
DWORD AActor::execGetBoneRotation(UObject* Context, FFrame& Stack, void* Result)
{
	const FName Bone = Stack.ReadNameParm();
	const INT Space = Stack.ReadIntParm();
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	if (!Instance)
		return NR_NoValue;
	const INT Index = MeshLink->FindBoneIndex(Instance, Bone);
	return PutRotator(Result, Index < 0 ? FRotator(0, 0, 0) : MeshLink->GetBoneRotation(Instance, Index, Space));
}

DWORD AActor::execGetBoneCoords(UObject* Context, FFrame& Stack, void* Result)
{
	const FName Bone = Stack.ReadNameParm();
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	if (!Instance)
		return NR_NoValue;
	const INT Index = MeshLink->FindBoneIndex(Instance, Bone);
	// A negative index means that the bone was not found. It has to be caught before
	// GetBoneCoordsAt, and the script then gets the unit frame: zero origin and unrotated axes.
	return PutCoords(Result, Index < 0 ? GlobalMath.UnitCoords : MeshLink->GetBoneCoordsAt(Instance, Index));
}

// Returns false and leaves Out alone if there is no frame to give. A skeletal mesh answers by tag;
// with another mesh the tag is ignored and the instance still held decides the result.
bool AActor::GetTagCoords(FName Tag, FCoords& Out)
{
	if (UObject* Instance = SkeletalInstanceOf(this))
	{
		Out = MeshLink->GetTagCoords(Instance, Tag);
		return true;
	}
	// Looks at the MeshInstance pointer itself and does not call GetMeshInstance, because the case
	// below is about an instance the actor already holds.
	if (!Mesh || !MeshInstance)
		return false;
	// A mesh that is not skeletal but an instance still held: only a
	// skeletal instance has a bone 0 to give.
	UObject* Held = reinterpret_cast<UObject*>(MeshInstance);
	Out = MeshLink->IsSkeletalInstance(Held) ? MeshLink->GetBoneCoordsAt(Held, 0) : GlobalMath.UnitCoords;
	return true;
}

DWORD AActor::execGetTagCoords(UObject* Context, FFrame& Stack, void* Result)
{
	const FName Tag = Stack.ReadNameParm();
	P_FINISH;
	FCoords Frame;
	// Frame is filled in only on success, so the return value has to be tested before the copy to
	// the script.
	if (!((AActor*)Context)->GetTagCoords(Tag, Frame))
		return NR_NoValue;
	return PutCoords(Result, Frame);
}

DWORD AActor::execLockRootMotion(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// A call without an operand locks, since the default is 1. The number is handed on as it is,
	// not reduced to a flag.
	const INT Lock = Stack.ReadIntParm(1);
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->LockRootMotion(Instance, Lock);
	return NR_NoValue;
}

DWORD AActor::execGetRootLocation(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	// Without a skeletal mesh no zero vector is written: NR_NoValue tells the caller that Result
	// was not filled. The three root queries that follow keep to the same rule.
	return Instance ? PutVector(Result, MeshLink->GetRootLocation(Instance)) : NR_NoValue;
}

DWORD AActor::execGetRootRotation(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	return Instance ? PutRotator(Result, MeshLink->GetRootRotation(Instance)) : NR_NoValue;
}

DWORD AActor::execGetRootLocationDelta(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	return Instance ? PutVector(Result, MeshLink->GetRootLocationDelta(Instance)) : NR_NoValue;
}

DWORD AActor::execGetRootRotationDelta(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	return Instance ? PutRotator(Result, MeshLink->GetRootRotationDelta(Instance)) : NR_NoValue;
}

DWORD AActor::execBoneRefresh(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	if (UObject* Instance = SkeletalInstanceOf((AActor*)Context))
		MeshLink->ForceBoneRefresh(Instance, 0);
	return NR_NoValue;
}

// The skeletal test made for the bone controllers is absent here; AttachToBone decides, and its
// answer goes back to the script as a bool.
DWORD AActor::execAttachToBone(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Attachment = (AActor*)Stack.ReadObjectParm();
	const FName Bone = Stack.ReadNameParm();
	P_FINISH;
	return PutBool(Result, ((AActor*)Context)->AttachToBone(Attachment, Bone));
}

DWORD AActor::execDetachFromBone(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Attachment = (AActor*)Stack.ReadObjectParm();
	P_FINISH;
	return PutBool(Result, ((AActor*)Context)->DetachFromBone(Attachment));
}

DWORD AActor::execSetSkeletalBranchExclusion(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName Bone = Stack.ReadNameParm();
	P_FINISH;
	((AActor*)Context)->SetSkeletalBranchExclusion(Bone);
	return NR_NoValue;
}

DWORD AActor::execUnsetSkeletalBranchExclusion(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FName Bone = Stack.ReadNameParm();
	P_FINISH;
	((AActor*)Context)->UnsetSkeletalBranchExclusion(Bone);
	return NR_NoValue;
}

DWORD AActor::execExtendedAttachment(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Attachment = (AActor*)Stack.ReadObjectParm();
	const FName Point = Stack.ReadNameParm();
	// The item comes last in the script, but ExtendedAttachmentByName takes its name before the
	// point. Both are names, so swapping them would compile and look for the mesh under the slot's
	// name.
	UObject* Item = Stack.ReadObjectParm();
	P_FINISH;
	// The item is the attachment mesh of that name, hung in the slot named
	// Point; a missing item attaches nothing.
	if (Item)
		((AActor*)Context)->ExtendedAttachmentByName(Attachment, Item->GetFName(), Point);
	return NR_NoValue;
}

DWORD AActor::execExtendedDetachment(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Attachment = (AActor*)Stack.ReadObjectParm();
	P_FINISH;
	((AActor*)Context)->ExtendedDetachment(Attachment);
	return NR_NoValue;
}

// The first operand plays no part in the lookup but still has to be read, or the name would be
// taken from the wrong place in the stream. The mesh is looked up on the context actor by name.
DWORD AActor::execGetExtendedAttachment(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack.ReadObjectParm();
	const FName Item = Stack.ReadNameParm();
	P_FINISH;
	return PutObject(Result, ((AActor*)Context)->GetExtendedAttachmentMesh(Item));
}

DWORD AActor::execExtendedAttachmentNamedGroup(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Attachment = (AActor*)Stack.ReadObjectParm();
	FString GroupName;
	ReadStringParm(Stack, GroupName);
	P_FINISH;
	((AActor*)Context)->ExtendedAttachmentNamedGroup(Attachment, GroupName);
	return NR_NoValue;
}

// Swaps the actor's mesh. A null operand is allowed and clears it, and the null test ahead of
// IsSkeletalMesh keeps that case away from the link. Afterwards a pawn whose head scale is not 1
// is told its scale again through an event.
DWORD AActor::execLinkMesh(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UObject* NewMesh = Stack.ReadObjectParm();
	const UBOOL bKeepAnim = Stack.ReadBoolParm();
	P_FINISH;
	AActor* Self = (AActor*)Context;
	// Linking the mesh already in place ends here, so it neither marks the actor for replication
	// nor sends the head scale event.
	if (NewMesh == reinterpret_cast<UObject*>(Self->Mesh))
		return NR_NoValue;
	// Moves the existing instance over to the new mesh so that its animation state can carry on.
	// This has to precede the assignment to Mesh, while GetMeshInstance still works from the old
	// mesh. In the other cases the mesh pointer alone changes.
	if (NewMesh && MeshLink->IsSkeletalMesh(NewMesh) && Self->Mesh && bKeepAnim)
		MeshLink->SetInstanceMesh(Self->GetMeshInstance(), NewMesh);
	Self->Mesh = reinterpret_cast<UMesh*>(NewMesh);
	Self->SetNetDirty();
	if (!Self->IsPawn())
		return NR_NoValue;
	// The head scale is a script member of the pawn's class.
	UFloatProperty* HeadScale = FindField<UFloatProperty>(Self->GetClass(), "HeadScale");
	// The whole float has to lie inside the object's data. With a DataSize of 100, offset 96
	// passes because 96 + 4 is 100, and offset 97 is refused.
	if (!HeadScale || HeadScale->Offset < 0 || HeadScale->Offset + (INT)sizeof(FLOAT) > Self->GetClass()->DataSize)
		return NR_NoValue;
	// Laid out as the event's parameter block, which SendEvent receives by address: one float and
	// nothing else.
	struct
	{
		FLOAT HeadScale;
	} Parms = {0.f};
	// The member is known by its byte offset alone, so its bytes are copied; this does not depend
	// on the address being aligned for a float.
	memcpy(&Parms.HeadScale, (BYTE*)Self + HeadScale->Offset, sizeof(FLOAT));
	// A scale of exactly 1 needs no event. SendEvent looks the function up by name and does
	// nothing if the pawn's class has none.
	if (Parms.HeadScale != 1.f)
		Self->SendEvent(FName("SetHeadScale", FNAME_Add), &Parms);
	return NR_NoValue;
}

DWORD AActor::execGetSkelAnimByName(UObject* Context, FFrame& Stack, void* Result)
{
	FString AnimName;
	ReadStringParm(Stack, AnimName);
	P_FINISH;
	UObject* Instance = SkeletalInstanceOf((AActor*)Context);
	// The script gets a null object when the actor has no skeletal mesh, so it has to test the
	// result before use.
	return PutObject(Result, Instance ? MeshLink->GetSkelAnimByName(Instance, AnimName) : nullptr);
}

DWORD AActor::execUnlinkSkelAnimByName(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	FString AnimName;
	ReadStringParm(Stack, AnimName);
	(void)Stack.ReadIntParm();
	P_FINISH;
	return PutInt(Result, 0);
}

DWORD AActor::execUnlinkSkelAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	(void)Stack.ReadObjectParm();
	(void)Stack.ReadIntParm();
	P_FINISH;
	AActor* Self = (AActor*)Context;
	if (Self->Mesh)
		Self->GetMeshInstance();
	return NR_NoValue;
}

DWORD AActor::execDumpSkelAnim(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	SkeletalInstanceOf((AActor*)Context);
	return NR_NoValue;
}
