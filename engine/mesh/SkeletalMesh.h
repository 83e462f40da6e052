#pragma once
#include "engine/mesh/LodMesh.h"
#include "engine/mesh/SkeletalLod.h"
#include "engine/mesh/SkeletalMeshRecords.h"
#include "engine/render/RenderInterface.h"

class FSkinBatchBuilder;

class UMeshAnimation;
class USkeletalMeshInstance;

// A LOD mesh with a reference skeleton, attachment tags, per-bone spheres
// and point pairs and its levels of detail.
//
// Stored form, after the LOD-mesh part (little-endian; counts are compact
// indices): below licensee version 16 a dropped vector array; the bones;
// DefaultAnim; SkeletonWord; below 16 two dropped legacy arrays; the tag
// aliases, their bone names and frames; the LODs (below 16 followed by
// DefaultAnimData and six dropped deferred arrays); in archives that are
// not persistent WordRecords, RefBasesInverse and eight byte arrays
// (written empty, dropped on load); TrailingValue, TrailingObject; the
// spheres and point pairs; from licensee version 26 a dropped word;
// LinkedObjects; above file version 130 ExtraObject. VertexScale is 1.0
// after every load or save.
//
// Every count is checked against what remains; a loaded skeleton must name
// for each bone but the first a parent before it, and the LODs' vertices
// bones of the skeleton. A damaged mesh sets the archive's error and is
// left with every list empty.
class USkeletalMesh : public ULodMesh
{
	DECLARE_CLASS(USkeletalMesh, ULodMesh, UObject)
public:
	TArray<FSkeletonBone> SkeletonBones;
	INT SkeletonWord;
	TArray<FSkeletalMeshLOD> LodLevels;
	// Linked to an instance that has no animation; DefaultAnimData is
	// the mesh given as the link's bone-map mesh then.
	UMeshAnimation* DefaultAnim;
	UObject* DefaultAnimData;
	// Inverse mesh-space reference frames (built by the pose update).
	TArray<FCoords> RefBasesInverse;
	TArray<FSkeletalWordRecord> WordRecords;
	// Tag i stands for bone AttachBoneNames[i], placed by AttachCoords[i].
	TArray<FName> AttachAliases;
	TArray<FName> AttachBoneNames;
	TArray<FCoords> AttachCoords;
	TArray<FBoneSphere> BoneSpheres;
	TArray<FBonePointPair> BonePointPairs;
	// One collision primitive per point pair, owned by the mesh.
	TArray<UObject*> LinkedObjects;
	// Held after the linked objects and never stored.
	TArray<INT> SpareWords;
	UObject* TrailingObject;
	INT TrailingValue;
	UObject* ExtraObject;
	FLOAT VertexScale;
	// One list of hardware-skinning batches per chunk of LOD 0, in chunk
	// order; never stored in the package (the load stream carries them).
	TArray<TArray<FSkinBatchRecord>> SkinBatchLists;
	static const FNativeMemberList MemberList;

	USkeletalMesh();

	// UObject.
	void PostLoad() override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// UPrimitive: the bounds of the owner's instance.
	FBox GetRenderBoundingBox(const AActor* Owner) override;
	FSphere GetRenderBoundingSphere(const AActor* Owner) override;
	// Collision that follows the bones. A line check with trace flag
	// 0x10000, or on an owner with its bone-line-check flag, tests each
	// point pair's primitive with the owner moved onto the pair's bone
	// (PrePivot zero) and reports the nearest hit, its last word the
	// pair's group name and its material the mesh's first. A point check
	// (on an instance with its bone-collision switch) stops at the first
	// pair that is touched. Without the owner's instance or without bone
	// shapes both are the cylinder's; a LinkedObjects entry that is not a
	// primitive is left out, and lists of different lengths hit nothing.
	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags) override;
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
		DWORD ExtraNodeFlags, DWORD TraceFlags) override;
	// An infantry pawn's box of +-(56, 56, 120); the bone shapes' box for an
	// instance with its bone-collision switch; else the cylinder's.
	FBox GetCollisionBoundingBox(const AActor* Owner) const override;
	// 0 for the pushing physics modes 14 and 16 and for any bone shapes.
	UBOOL UseCylinderCollision(const AActor* Owner) override;

	// The two operations the skeletal mesh adds after the primitive's:
	// the first answers 0, the second does nothing.
	virtual INT UnusedSkeletalSlot0() { return 0; }
	virtual void UnusedSkeletalSlot1() {}
	// The box of Instance's bone primitives and spheres in the pose as it
	// stands; empty unless the mesh has its bone-box flag.
	FBox GetBoneShapesBox(USkeletalMeshInstance* Instance);

	// UMesh.
	UClass* GetInstanceClass() override;
	// Places Attached on its attachment bone (or alias tag) of Base's pose
	// as it stands, with its relative location and rotation; a colliding
	// actor leaves the collision hash and enters it again. 0 when the bone
	// is unknown.
	UBOOL SetAttachmentLocation(AActor* Base, AActor* Attached);

	// After a load: the batches of LOD 0's chunks, built by the display-
	// list cache's builder (then written into a recording load stream) or
	// read back from a replaying one; once there are batches, every LOD's
	// CPU geometry is freed and only the chunk records stay. Without a
	// builder and without a replay the mesh keeps its geometry.
	void PrepareSkinBatches();
	// Chunk Index's batches into SkinBatchLists[Index]: every LOD-0 vertex
	// with its influences (from weight 0.001, in 1/128 units rounded),
	// then the chunk's faces, taken from the sum of the triangle counts of
	// the chunks before it; faces outside the LOD's faces or naming
	// vertices it lacks are left out.
	void BuildChunkBatches(FSkinBatchBuilder& Builder, INT Index);
	// The lists as the load stream holds them: their count as 4 bytes,
	// then each list. Reading checks every count against what remains; a
	// count of lists other than LOD 0's chunk count leaves no lists (the
	// mesh draws nothing).
	void SaveSkinBatchLists(FArchive& Writer);
	void LoadSkinBatchLists(FArchive& Reader);
	// Whether there is one batch list per chunk of LOD 0 to draw from.
	bool HasSkinBatches() const;

	// Keeps at most two LODs: the last goes first, then each time the LOD
	// two below the one removed before; where that would pass the first
	// LOD, the last goes again.
	void ThinLods();

private:
	USkeletalMeshInstance* OwnersInstance(const AActor* Owner) const;
	void EmptyLists();
	void FreeCpuGeometry();
};
