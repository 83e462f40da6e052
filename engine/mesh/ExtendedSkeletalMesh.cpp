/*
 * Loads and saves the attachment tables of extended skeletal meshes, and carries an instance's
 * animation state and attachments through a snapshot. CopyFromInstance fills the snapshot from an
 * instance. When an instance is later given an actor that holds such a snapshot, SetActor restores
 * from it and deletes it. The stored arrays are read in a fixed order, and data that only older
 * licensee versions hold is read past, so that the archive stays in step.
 */
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/actor/Actor.h"
#include "engine/level/StoredArray.h"

// Class flags: the mesh and the snapshot are resources (0x40); the
// instance is transient (0x08).
IMPLEMENT_CLASS(UExtendedSkeletalMesh, "Engine", "ExtendedSkeletalMesh", 0x40)
IMPLEMENT_CLASS(UExtendedSkeletalMeshInstance, "Engine", "ExtendedSkeletalMeshInstance", 0x08)
IMPLEMENT_CLASS(UExtendedAnimInfo, "Engine", "ExtendedAnimInfo", 0x40)

// No script-visible members: the native sizes stand.
const FNativeMemberList UExtendedSkeletalMesh::MemberList = {"ExtendedSkeletalMesh", (INT)sizeof(UExtendedSkeletalMesh), nullptr, 0};
const FNativeMemberList UExtendedSkeletalMeshInstance::MemberList = {"ExtendedSkeletalMeshInstance",
	(INT)sizeof(UExtendedSkeletalMeshInstance), nullptr, 0};
const FNativeMemberList UExtendedAnimInfo::MemberList = {"ExtendedAnimInfo", (INT)sizeof(UExtendedAnimInfo), nullptr, 0};

namespace
{
	// The licensee versions up to which points carry three extra values
	// and meshes the legacy block.
	constexpr INT LastVersionWithPointExtras = 3;
	constexpr INT LastVersionWithLegacyBlock = 5;

	// An array of Bytes-byte records, read and dropped.
	void SkipRecords(FArchive& Ar, INT Bytes)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		if (Ar.IsError || Ar.RejectCount(Count, Bytes))
			return;
		// Bytes may be at most 16, the size of this buffer; the callers pass 2 and 12.
		BYTE Scratch[16];
		for (INT i = 0; i < Count && !Ar.IsError; i++)
			Ar.Serialize(Scratch, Bytes);
	}
	// An array of arrays of 16-bit arrays, read and dropped.
	void SkipNestedWordArrays(FArchive& Ar)
	{
		INT Outer = 0;
		Ar << AR_INDEX(Outer);
		// Each element is itself an array that stores at least its count, so 1 byte is the least
		// it can take.
		if (Ar.IsError || Ar.RejectCount(Outer, 1))
			return;
		for (INT i = 0; i < Outer && !Ar.IsError; i++)
		{
			INT Inner = 0;
			Ar << AR_INDEX(Inner);
			if (Ar.IsError || Ar.RejectCount(Inner, 1))
				return;
			for (INT j = 0; j < Inner && !Ar.IsError; j++)
				SkipRecords(Ar, 2);
		}
	}
	template<class T> void SerializeRecords(FArchive& Ar, TArray<T>& A)
	{
		SerializeStoredArray(Ar, A, TStoredElementBytes<T>::Value);
	}
}

FArchive& operator<<(FArchive& Ar, FExtendedAttachPoint& P)
{
	Ar << P.PointName << P.HostSkinName << P.PointParam << P.bAttachToBone << P.BoneName;
	Ar << P.Rotation << P.Scale << P.Offset;
	// Version 3 still has the three values and version 4 does not. The test does not ask for
	// loading, so an archive written at version 3 or below gets three zeros in their place.
	if (Ar.LicenseeVer <= LastVersionWithPointExtras)
		for (INT i = 0; i < 3; i++)
		{
			INT Dropped = 0;
			Ar << Dropped;
		}
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FExtendedAttachMesh& M)
{
	return Ar << M.MeshKey << M.SkinName << M.MeshParam << M.MeshName;
}

FArchive& operator<<(FArchive& Ar, FExtendedAttachGroup& G)
{
	Ar << G.GroupName;
	SerializeStoredArray(Ar, G.PointNames, 1);
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FExtendedAttachment& A)
{
	UObject* Actor = reinterpret_cast<UObject*>(A.AttachedActor);
	Ar.SerializeObjectRef(Actor);
	A.AttachedActor = Cast<AActor>(Actor);
	return Ar << A.PointDef << A.MeshDef << A.HostSkinSlot << A.AttachedSkinSlot;
}

void CopyExtendedAttachments(TArray<FExtendedAttachment>& Target, const TArray<FExtendedAttachment>& Source)
{
	Target = Source;
}

UExtendedSkeletalMesh::~UExtendedSkeletalMesh()
{
	AttachGroups.Empty();
	AttachMeshes.Empty();
	AttachPoints.Empty();
}

void UExtendedSkeletalMesh::Serialize(FArchive& Ar)
{
	USkeletalMesh::Serialize(Ar);
	SerializeRecords(Ar, AttachPoints);
	SerializeRecords(Ar, AttachMeshes);
	SerializeRecords(Ar, AttachGroups);
	// The old block follows the groups: two nested word arrays, then 12-byte records. Version 5
	// has it and version 6 does not. Its parts must be skipped in this order, since each count is
	// found only after the data before it.
	if (Ar.IsLoading && Ar.LicenseeVer <= LastVersionWithLegacyBlock)
	{
		SkipNestedWordArrays(Ar);
		SkipNestedWordArrays(Ar);
		SkipRecords(Ar, 12);
	}
	// A failed load leaves all three tables empty rather than partly filled, whichever of them the
	// error struck.
	if (Ar.IsLoading && Ar.IsError)
	{
		AttachPoints.Empty();
		AttachMeshes.Empty();
		AttachGroups.Empty();
	}
}

UClass* UExtendedSkeletalMesh::GetInstanceClass()
{
	return UExtendedSkeletalMeshInstance::GetClassObject();
}

UExtendedSkeletalMeshInstance::~UExtendedSkeletalMeshInstance()
{
	ExtendedAttachments.Empty();
}

// The snapshot is used once: it is deleted and the actor's pointer cleared after the restore, so a
// second call does not overwrite newer state with it. An object of another class in that field is
// left alone.
void UExtendedSkeletalMeshInstance::SetActor(AActor* InActor)
{
	ULodMeshInstance::SetActor(InActor);
	if (!InActor)
		return;
	UExtendedAnimInfo* Record = Cast<UExtendedAnimInfo>(InActor->SavedExtendedAnimInfo);
	if (!Record)
		return;
	UExtendedAnimInfo::RestoreToInstance(Record, this);
	if (InActor->SavedExtendedAnimInfo)
		UObject::DeleteObject(InActor->SavedExtendedAnimInfo);
	InActor->SavedExtendedAnimInfo = nullptr;
}

UExtendedAnimInfo::~UExtendedAnimInfo()
{
	ExtendedAttachments.Empty();
}

void UExtendedAnimInfo::Serialize(FArchive& Ar)
{
	UAnimInfo::Serialize(Ar);
	SerializeRecords(Ar, ExtendedAttachments);
	if (Ar.IsLoading && Ar.IsError)
	{
		// UAnimInfo::Serialize resets the state for its own errors; this reset also covers an
		// error that first appears in the attachments.
		CopyStateFrom(FSkeletalAnimState());
		ExtendedAttachments.Empty();
	}
}

void UExtendedAnimInfo::CopyFromInstance(UExtendedAnimInfo* Info, UExtendedSkeletalMeshInstance* Instance)
{
	if (!Info || !Instance)
		return;
	Info->CopyFrom(Instance);
	CopyExtendedAttachments(Info->ExtendedAttachments, Instance->ExtendedAttachments);
}

void UExtendedAnimInfo::RestoreToInstance(UExtendedAnimInfo* Info, UExtendedSkeletalMeshInstance* Instance)
{
	if (!Info || !Instance)
		return;
	Instance->RestoreAnimState(*Info);
	// Runs after RestoreAnimState so that it works on the restored state.
	Instance->UpdateLinkedAnimBoneMaps();
	CopyExtendedAttachments(Instance->ExtendedAttachments, Info->ExtendedAttachments);
}
