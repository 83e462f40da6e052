#pragma once
#include "engine/mesh/AnimInfo.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"

// Stored forms of the attachment records (little-endian, names through the
// archive's name map). A point stored below licensee version 4 carries
// three more 4-byte values: dropped on load, written as zeros.
FArchive& operator<<(FArchive& Ar, FExtendedAttachPoint& P);
FArchive& operator<<(FArchive& Ar, FExtendedAttachMesh& M);
FArchive& operator<<(FArchive& Ar, FExtendedAttachGroup& G);
FArchive& operator<<(FArchive& Ar, FExtendedAttachment& A);

// Least bytes a stored record takes: a name or an object reference takes
// at least one, a string or an empty array one.
template<> struct TStoredElementBytes<FExtendedAttachPoint>
{
	static constexpr INT Value = 3 + 8 + 36;
};
template<> struct TStoredElementBytes<FExtendedAttachMesh>
{
	static constexpr INT Value = 3 + 4;
};
template<> struct TStoredElementBytes<FExtendedAttachGroup>
{
	static constexpr INT Value = 2;
};
template<> struct TStoredElementBytes<FExtendedAttachment>
{
	static constexpr INT Value = 1 + TStoredElementBytes<FExtendedAttachPoint>::Value + TStoredElementBytes<FExtendedAttachMesh>::Value + 8;
};

// Target becomes a record-by-record copy of Source (emptied, room for
// exactly Source's count); a list copied onto itself is left as it is.
void CopyExtendedAttachments(TArray<FExtendedAttachment>& Target, const TArray<FExtendedAttachment>& Source);

// A skeletal mesh that also says how other actors hang on it: named
// attachment points, attachable mesh definitions and groups of points.
//
// Stored form: the skeletal mesh's, then the three lists; at licensee
// versions 5 and below a legacy block follows, read and dropped (two
// arrays of arrays of 16-bit arrays, then an array of 12-byte records);
// nothing is written for it above 5. A damaged form sets the archive's
// error and leaves the three lists empty.
class UExtendedSkeletalMesh : public USkeletalMesh
{
	DECLARE_CLASS(UExtendedSkeletalMesh, USkeletalMesh, UObject)
public:
	TArray<FExtendedAttachPoint> AttachPoints;
	TArray<FExtendedAttachMesh> AttachMeshes;
	TArray<FExtendedAttachGroup> AttachGroups;
	static const FNativeMemberList MemberList;

	UExtendedSkeletalMesh() = default;
	~UExtendedSkeletalMesh() override;

	// UObject.
	UBOOL IsExtendedSkeletalMesh() override { return 1; }
	void Serialize(FArchive& Ar) override;
	// UMesh: every owner gets an extended instance.
	UClass* GetInstanceClass() override;
};

// The instance of an extended mesh: the actors attached to its owner
// through the extended natives, in the order they were attached. The list
// is never stored with the instance (its stored form is the skeletal
// instance's); saved games carry it in a UExtendedAnimInfo.
class UExtendedSkeletalMeshInstance : public USkeletalMeshInstance
{
	DECLARE_CLASS(UExtendedSkeletalMeshInstance, USkeletalMeshInstance, UObject)
public:
	TArray<FExtendedAttachment> ExtendedAttachments;
	static const FNativeMemberList MemberList;

	UExtendedSkeletalMeshInstance() = default;
	~UExtendedSkeletalMeshInstance() override;

	UBOOL IsExtendedSkeletalMeshInstance() override { return 1; }
	// Stores the owner. An owner holding a saved game's UExtendedAnimInfo
	// gives it to the instance, which deletes it at once and clears the
	// owner's field; the owner's plain record is not looked at.
	void SetActor(AActor* InActor) override;
};

// A saved game's snapshot of an extended instance: the skeletal snapshot
// and the attachment records. Its class object names UObject as its base.
class UExtendedAnimInfo : public UAnimInfo
{
	DECLARE_CLASS(UExtendedAnimInfo, UObject, UObject)
public:
	TArray<FExtendedAttachment> ExtendedAttachments;
	static const FNativeMemberList MemberList;

	UExtendedAnimInfo() = default;
	~UExtendedAnimInfo() override;

	// The snapshot's form, then the records. A damaged form leaves both
	// empty.
	void Serialize(FArchive& Ar) override;

	static void CopyFromInstance(UExtendedAnimInfo* Info, UExtendedSkeletalMeshInstance* Instance);
	static void RestoreToInstance(UExtendedAnimInfo* Info, UExtendedSkeletalMeshInstance* Instance);
};
