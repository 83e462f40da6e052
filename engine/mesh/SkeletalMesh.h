#pragma once
#include "engine/mesh/LodMesh.h"
#include "engine/mesh/SkeletalLod.h"
#include "engine/mesh/SkeletalMeshRecords.h"

class UMeshAnimation;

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
	static const FNativeMemberList MemberList;

	USkeletalMesh();

	// UObject.
	void PostLoad() override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// UPrimitive: the bounds of the owner's instance.
	FBox GetRenderBoundingBox(const AActor* Owner) override;
	FSphere GetRenderBoundingSphere(const AActor* Owner) override;

	// UMesh.
	UClass* GetInstanceClass() override;
	// Places Attached on its attachment bone (or alias tag) of Base's pose
	// as it stands, with its relative location and rotation; a colliding
	// actor leaves the collision hash and enters it again. 0 when the bone
	// is unknown.
	UBOOL SetAttachmentLocation(AActor* Base, AActor* Attached);

	// Keeps at most two LODs: the last goes first, then each time the LOD
	// two below the one removed before; where that would pass the first
	// LOD, the last goes again.
	void ThinLods();

private:
	void EmptyLists();
};
