#pragma once
#include "engine/mesh/Mesh.h"

// One entry of a LOD mesh's pair list, kept as stored.
struct FLodMeshPair
{
	INT First = 0;
	INT Second = 0;
	friend FArchive& operator<<(FArchive& Ar, FLodMeshPair& P) { return Ar << P.First << P.Second; }
};
template<> struct TStoredElementBytes<FLodMeshPair>
{
	static constexpr INT Value = 8;
};

// The layer under the skeletal meshes: placement values, the material list
// by material slot and a pair list, with ULodMeshInstance as the instance
// class.
//
// Stored form (little-endian; counts are compact indices): the mesh part,
// LodVersion, then in the current layout (version 5 and up) Scale, Offset
// (three floats each), Rotation (three ints), MaterialList (count, object
// references) and PairList (count, two ints each). Packages below version 5
// hold a legacy layout read item by item by version, of which only the
// materials, the three placement values and the pairs are kept. Every
// count is checked against what remains before anything is allocated; a
// damaged mesh sets the archive's error and is left with empty lists.
// LodVersion is 5 after every load or save: only the current layout is
// ever written.
class ULodMesh : public UMesh
{
	DECLARE_CLASS(ULodMesh, UMesh, UObject)
public:
	static constexpr INT CURRENT_LOD_VERSION = 5;

	INT LodVersion;
	FVector Scale;
	FVector Offset;
	FRotator Rotation;
	TArray<UMaterial*> MaterialList;
	TArray<FLodMeshPair> PairList;
	static const FNativeMemberList MemberList;

	ULodMesh();

	// UObject.
	void Serialize(FArchive& Ar) override;

	// UMesh.
	UClass* GetInstanceClass() override;
	// The operation added after GetInstance: answers 0.
	virtual INT LodMeshQuery() { return 0; }

private:
	void SerializeLegacy(FArchive& Ar);
};

// The first instance that keeps its owner, its mesh and its status word,
// with the pose and frame state the skeletal instances share.
class ULodMeshInstance : public UMeshInstance
{
	DECLARE_CLASS(ULodMeshInstance, UMeshInstance, UObject)
public:
	UMesh* Mesh;
	AActor* Actor;
	INT InstanceStatus;
	// The engine frame of the last pose update, and the channel frame
	// beside it.
	QWORD PoseFrameStamp;
	FLOAT PoseChannelFrame;
	// Set by the skeletal instance's constructor alone.
	INT bSkeletalInstance;
	// The short mesh-to-world frame (without the mesh's own pivot and
	// origin), and the frame without the mesh origin.
	INT bActorFrameOnly;
	INT bSkipMeshOrigin;
	// Bone-accurate point checks and collision box.
	INT bBoneCollision;
	static const FNativeMemberList MemberList;

	ULodMeshInstance();

	// UObject: the primitive part only (instances store nothing).
	void Serialize(FArchive& Ar) override;

	// UMeshInstance.
	AActor* GetActor() override { return Actor; }
	void SetActor(AActor* InActor) override { Actor = InActor; }
	UMesh* GetMesh() override { return Mesh; }
	void SetMesh(UMesh* InMesh) override { Mesh = InMesh; }
	void SetStatus(INT Status) override { InstanceStatus = Status; }
	INT GetStatus() override { return InstanceStatus; }
	// The operation added after the instance's last: does nothing.
	virtual void LodInstanceQuery(INT* Out) { (void)Out; }
};
