/*
 * Loads, saves, checks and tears down a skeletal mesh. Serialize follows the stored order, with
 * extra reads for older files, then verifies the bone hierarchy and the vertices' bone indices; a
 * bad mesh is emptied and a good one goes on to PrepareSkinBatches. PostLoad thins the levels of
 * detail, and Destroy deletes the objects the mesh holds. Render bounds are asked of the owner's
 * instance, with the mesh's own bounds as fallback.
 */
#include "engine/mesh/SkeletalMesh.h"
#include "engine/actor/Actor.h"
#include "engine/level/StoredArray.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMeshInstance.h"

#include <initializer_list>

// Class flags 0x40: a resource.
IMPLEMENT_CLASS(USkeletalMesh, "Engine", "SkeletalMesh", 0x40)

// The script part of SkeletalMesh shows no members: it keeps the native
// size.
const FNativeMemberList USkeletalMesh::MemberList = {"SkeletalMesh", (INT)sizeof(USkeletalMesh), nullptr, 0};

namespace
{
	template<class T> void SerializeList(FArchive& Ar, TArray<T>& A, INT MinBytes)
	{
		if (Ar.IsLoading)
			SerializeStoredArray(Ar, A, MinBytes);
		else
			Ar << A;
	}
	// An array of object references: at least a byte each.
	void SerializeObjects(FArchive& Ar, TArray<UObject*>& A)
	{
		INT Count = A.Num;
		Ar << AR_INDEX(Count);
		if (Ar.IsLoading)
		{
			A.Empty();
			if (Ar.IsError || Ar.RejectCount(Count, 1))
				return;
			A.Reserve(Count);
			// SerializeObjectRef fills existing slots, so a load first adds Count nulls. The loop
			// below then serves loading and saving alike.
			for (INT i = 0; i < Count && !Ar.IsError; i++)
				A.AddItem(nullptr);
		}
		for (INT i = 0; i < A.Num; i++)
			Ar.SerializeObjectRef(A[i]);
	}
	void SerializeRef(FArchive& Ar, UObject*& Object) { Ar.SerializeObjectRef(Object); }
	// Count records of Bytes bytes each, read and dropped.
	void SkipArray(FArchive& Ar, INT Bytes)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		if (Ar.IsError || Ar.RejectCount(Count, Bytes))
			return;
		// Bytes must not exceed 64; the callers here pass at most 12.
		BYTE Scratch[64];
		for (INT i = 0; i < Count && !Ar.IsError; i++)
			Ar.Serialize(Scratch, Bytes);
	}
	void SkipDeferredArray(FArchive& Ar, INT Bytes)
	{
		INT End = 0;
		Ar << End;
		SkipArray(Ar, Bytes);
		if (!Ar.IsError && Ar.Tell() != INDEX_NONE && End != Ar.Tell())
			Ar.IsError = 1;
	}
}

USkeletalMesh::USkeletalMesh() : SkeletonWord(0),
								 DefaultAnim(nullptr),
								 DefaultAnimData(nullptr),
								 TrailingObject(nullptr),
								 TrailingValue(0),
								 ExtraObject(nullptr),
								 VertexScale(0.f)
{
	MeshFlags |= MESH_Skeletal;
}

UClass* USkeletalMesh::GetInstanceClass()
{
	return USkeletalMeshInstance::GetClassObject();
}

FBox USkeletalMesh::GetRenderBoundingBox(const AActor* Owner)
{
	// GetInstance takes a non-const actor, hence the cast.
	UMeshInstance* Instance = GetInstance(const_cast<AActor*>(Owner));
	return Instance ? Instance->GetRenderBoundingBox(Owner) : BoundingBox;
}

FSphere USkeletalMesh::GetRenderBoundingSphere(const AActor* Owner)
{
	UMeshInstance* Instance = GetInstance(const_cast<AActor*>(Owner));
	return Instance ? Instance->GetRenderBoundingSphere(Owner) : BoundingSphere;
}

// Indices count in the list as it has shrunk. With levels 0 to 4, index 4 goes first, then index
// 2, leaving 0, 1 and 3; index 0 goes next, leaving 1 and 3. With four levels, indices 3 and 1 go,
// leaving 0 and 2.
void USkeletalMesh::ThinLods()
{
	INT Removed = INDEX_NONE;
	while (LodLevels.Num >= 3)
	{
		INT Index = Removed == INDEX_NONE ? LodLevels.Num - 1 : Removed - 2;
		if (Index < 0)
			Index = LodLevels.Num - 1;
		// LODs are not copied: each one after the gap takes over the lists
		// of the next, its deferred arrays staying attached.
		for (INT i = Index; i + 1 < LodLevels.Num; i++)
			LodLevels[i].TakeFrom(LodLevels[i + 1]);
		// TakeFrom swaps, so the shifts have carried the unwanted LOD's contents into the last
		// slot, and removing that slot frees them.
		LodLevels.Remove(LodLevels.Num - 1);
		Removed = Index;
	}
}

// Leaves out MaterialList and PairList, which Serialize empties beside its call.
void USkeletalMesh::EmptyLists()
{
	SkeletonBones.Empty();
	LodLevels.Empty();
	RefBasesInverse.Empty();
	WordRecords.Empty();
	AttachAliases.Empty();
	AttachBoneNames.Empty();
	AttachCoords.Empty();
	BoneSpheres.Empty();
	BonePointPairs.Empty();
	LinkedObjects.Empty();
	SkinBatchLists.Empty();
}

void USkeletalMesh::PostLoad()
{
	ULodMesh::PostLoad();
	ThinLods();
}

void USkeletalMesh::Destroy()
{
	// Objects are deleted while the object system is still up; after its shutdown the pointers are
	// left alone. The list and both pointers are cleared afterwards, so a second call finds
	// nothing to delete.
	if (IsObjectSystemInitialized())
	{
		for (INT i = 0; i < LinkedObjects.Num; i++)
			if (LinkedObjects[i])
				UObject::DeleteObject(LinkedObjects[i]);
		LinkedObjects.Empty();
		if (TrailingObject)
			UObject::DeleteObject(TrailingObject);
		if (ExtraObject)
			UObject::DeleteObject(ExtraObject);
		TrailingObject = ExtraObject = nullptr;
	}
	ULodMesh::Destroy();
}

void USkeletalMesh::Serialize(FArchive& Ar)
{
	ULodMesh::Serialize(Ar);
	VertexScale = 1.f;
	// True for loads only: a save leaves out the old arrays at any version.
	const bool Legacy = Ar.IsLoading && Ar.LicenseeVer < 16;
	if (Legacy)
		SkipArray(Ar, 12);
	SerializeList(Ar, SkeletonBones, TStoredElementBytes<FSkeletonBone>::Value);
	// The reference is read through a plain UObject pointer and cast back, so an object of another
	// class leaves DefaultAnim null.
	UObject* Anim = (UObject*)DefaultAnim;
	SerializeRef(Ar, Anim);
	DefaultAnim = Cast<UMeshAnimation>(Anim);
	Ar << SkeletonWord;
	if (Legacy)
	{
		// Records of a word array and a 4-byte value, then 4-byte records.
		INT Count = 0;
		Ar << AR_INDEX(Count);
		// At least one count byte and a 4-byte value per record.
		if (!Ar.IsError && !Ar.RejectCount(Count, 5))
			for (INT i = 0; i < Count && !Ar.IsError; i++)
			{
				SkipArray(Ar, 2);
				INT Word = 0;
				Ar << Word;
			}
		SkipArray(Ar, 4);
	}
	SerializeList(Ar, AttachAliases, 1);
	SerializeList(Ar, AttachBoneNames, 1);
	SerializeList(Ar, AttachCoords, 48);
	SerializeLodArray(Ar, LodLevels);
	if (Legacy)
	{
		SerializeRef(Ar, DefaultAnimData);
		for (INT Bytes : {12, 10, 12, 8, 2, 2})
			SkipDeferredArray(Ar, Bytes);
	}
	if (!Ar.IsPersistent)
	{
		SerializeList(Ar, WordRecords, 16);
		SerializeList(Ar, RefBasesInverse, 48);
		for (INT i = 0; i < 8; i++)
		{
			TArray<BYTE> Scratch;
			Ar << Scratch;
		}
	}
	Ar << TrailingValue;
	SerializeRef(Ar, TrailingObject);
	SerializeList(Ar, BoneSpheres, TStoredElementBytes<FBoneSphere>::Value);
	SerializeList(Ar, BonePointPairs, TStoredElementBytes<FBonePointPair>::Value);
	if (Ar.LicenseeVer >= 26)
	{
		INT Scratch = 0;
		Ar << Scratch;
	}
	SerializeObjects(Ar, LinkedObjects);
	if (Ar.Ver > 130)
		SerializeRef(Ar, ExtraObject);
	if (!Ar.IsLoading)
		return;

	// What poses and skinning will index: parents before their children,
	// influences on bones of the skeleton.
	bool Bad = Ar.IsError != 0;
	// Starts at 1 because the first bone needs no parent. Bone 3 may name 0, 1 or 2, so a single
	// forward pass finds each parent's pose done before its children.
	for (INT i = 1; i < SkeletonBones.Num && !Bad; i++)
		Bad = SkeletonBones[i].ParentIndex < 0 || SkeletonBones[i].ParentIndex >= i;
	for (INT l = 0; l < LodLevels.Num && !Bad; l++)
	{
		const FSkeletalMeshLOD& Lod = LodLevels[l];
		// Negative bones pass, as they mean no influence. A LOD without vertices has nothing to
		// test.
		for (INT v = 0; v < Lod.Vertices.Num && !Bad; v++)
			for (INT Bone : Lod.Vertices[v].Bones)
				Bad = Bad || Bone >= SkeletonBones.Num;
	}
	// The checks have to come first: PrepareSkinBatches works from this geometry and may free it.
	if (Bad)
	{
		Ar.IsError = 1;
		EmptyLists();
		MaterialList.Empty();
		PairList.Empty();
	}
	else
		PrepareSkinBatches();
}
