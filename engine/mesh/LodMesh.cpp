#include "engine/mesh/LodMesh.h"
#include "engine/level/StoredArray.h"
#include "engine/render/Material.h"

// Class flags 0x40: a resource; 0x8: transient.
IMPLEMENT_CLASS(ULodMesh, "Engine", "LodMesh", 0x40)
IMPLEMENT_CLASS(ULodMeshInstance, "Engine", "LodMeshInstance", 0x8)

// The script parts of LodMesh and LodMeshInstance show no members: they
// keep the native sizes.
const FNativeMemberList ULodMesh::MemberList = {"LodMesh", (INT)sizeof(ULodMesh), nullptr, 0};
const FNativeMemberList ULodMeshInstance::MemberList = {"LodMeshInstance", (INT)sizeof(ULodMeshInstance), nullptr, 0};

namespace
{
	void SerializeVector(FArchive& Ar, FVector& V) { Ar << V.X << V.Y << V.Z; }

	// Reads Count records of Bytes bytes each into scratch and drops them;
	// a count the rest of the archive cannot hold sets the error first.
	void SkipRecords(FArchive& Ar, INT Count, INT Bytes)
	{
		if (Ar.IsError || Ar.RejectCount(Count, Bytes))
			return;
		BYTE Scratch[256];
		SQWORD Left = (SQWORD)Count * Bytes;
		while (Left > 0 && !Ar.IsError)
		{
			const INT Step = Left < (SQWORD)sizeof(Scratch) ? (INT)Left : (INT)sizeof(Scratch);
			Ar.Serialize(Scratch, Step);
			Left -= Step;
		}
	}

	// An array of Bytes-byte records, read and dropped.
	void SkipArray(FArchive& Ar, INT Bytes)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		SkipRecords(Ar, Count, Bytes);
	}

	// Reads an array of material references in place of the list.
	void SerializeMaterials(FArchive& Ar, TArray<UMaterial*>& List)
	{
		if (!Ar.IsLoading)
		{
			if (!Ar.IsSaving)
				Ar.CountBytes((SQWORD)List.Num * sizeof(UMaterial*), (SQWORD)List.Max * sizeof(UMaterial*));
			INT Count = List.Num;
			Ar << AR_INDEX(Count);
			for (UMaterial*& M : List)
			{
				UObject* Object = M;
				Ar.SerializeObjectRef(Object);
				M = Cast<UMaterial>(Object);
			}
			return;
		}
		INT Count = 0;
		Ar << AR_INDEX(Count);
		List.Empty();
		if (Ar.IsError || Ar.RejectCount(Count, 1))
			return;
		List.Reserve(Count);
		for (INT i = 0; i < Count && !Ar.IsError; i++)
		{
			UObject* Object = nullptr;
			Ar.SerializeObjectRef(Object);
			// A reference to anything but a material keeps its slot empty.
			List.AddItem(Cast<UMaterial>(Object));
		}
	}
}

ULodMesh::ULodMesh() : LodVersion(0),
					   Scale(0.f, 0.f, 0.f),
					   Offset(0.f, 0.f, 0.f),
					   Rotation(0, 0, 0)
{
	MeshFlags = (MeshFlags & ~(MESH_Lod | MESH_Skeletal)) | MESH_Lod;
}

UClass* ULodMesh::GetInstanceClass()
{
	return ULodMeshInstance::GetClassObject();
}

void ULodMesh::Serialize(FArchive& Ar)
{
	UMesh::Serialize(Ar);
	if (Ar.IsSaving)
		LodVersion = CURRENT_LOD_VERSION;
	Ar << LodVersion;
	if (Ar.IsLoading && LodVersion < CURRENT_LOD_VERSION)
		SerializeLegacy(Ar);
	else
	{
		SerializeVector(Ar, Scale);
		SerializeVector(Ar, Offset);
		Ar << Rotation;
		SerializeMaterials(Ar, MaterialList);
		if (Ar.IsLoading)
			SerializeStoredArray(Ar, PairList, 8);
		else
			Ar << PairList;
	}
	if (Ar.IsLoading && Ar.IsError)
	{
		MaterialList.Empty();
		PairList.Empty();
	}
	LodVersion = CURRENT_LOD_VERSION;
}

void ULodMesh::SerializeLegacy(FArchive& Ar)
{
	const INT Version = LodVersion;
	INT Word = 0;
	Ar << Word;
	SkipArray(Ar, 4);
	if (Version < 2)
		SkipArray(Ar, 38); // u16, u16, u16 and eight 4-byte values
	SerializeMaterials(Ar, MaterialList);
	SerializeVector(Ar, Scale);
	SerializeVector(Ar, Offset);
	Ar << Rotation;
	if (Version < 2)
		SkipArray(Ar, 2);
	SkipArray(Ar, 2);
	SkipArray(Ar, 8); // four u16 values
	SkipArray(Ar, 2);
	SkipArray(Ar, 10); // a u16 and two 4-byte values
	SerializeStoredArray(Ar, PairList, 8);
	SkipRecords(Ar, 6, 4);
	if (Version >= 3)
	{
		Ar << Word;
		UObject* Reference = nullptr;
		Ar.SerializeObjectRef(Reference);
		// Three groups of three 4-byte values, four bytes, three 4-byte
		// values.
		SkipRecords(Ar, 1, 9 * 4 + 4 + 3 * 4);
	}
	if (Version >= 4)
		Ar << Word;
}

ULodMeshInstance::ULodMeshInstance()
	: Mesh(nullptr),
	  Actor(nullptr),
	  InstanceStatus(0),
	  PoseFrameStamp(0),
	  PoseChannelFrame(0.f),
	  bSkeletalInstance(0),
	  bActorFrameOnly(0),
	  bSkipMeshOrigin(0),
	  bBoneCollision(0)
{
	InstanceFlags &= ~1u;
}

void ULodMeshInstance::Serialize(FArchive& Ar)
{
	UPrimitive::Serialize(Ar);
}
