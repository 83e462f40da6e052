#pragma once
#include "core/base/Types.h"
#include "core/math/Vector.h"

class UClass;
class UObject;
class USkeletalMesh;
class UExtendedSkeletalMesh;
class UMeshAnimation;

// Builds a skeletal mesh in Outer: a chain of Bones bones (each the
// child of the one before) with a sphere and a point pair on each, a tag
// alias on the last bone, and Lods levels of detail. LOD n holds
// Vertices >> n vertices on a grid, each weighted to up to four bones,
// their triangles in two chunks, packed copies of the vertices in the
// three streams and the extended one, and the triangle indices in the
// first index buffer. Every value differs from its neighbours, so that a
// member read in the wrong place shows.
// Class, when given, is the mesh's class (a skeletal mesh class); the
// grid's rows are RowHeight apart; with a TubeSide the four columns of
// each row go round three sides of a square of that side about the Z
// axis instead of lying flat.
USkeletalMesh* BuildSkeletalMesh(UObject* Outer, const TCHAR* Name, INT Bones = 4, INT Lods = 3, INT Vertices = 24, UClass* Class = nullptr,
	FLOAT RowHeight = 12.f, FLOAT TubeSide = 0.f);

// An extended skeletal mesh in Outer on Skeleton's bones (copied, so that
// it is skinned by Skeleton's palette): one LOD holding the box from Min
// to Max in mesh space, four vertices a side facing out, every vertex
// wholly on bone Bone, its twelve triangles in one chunk of material slot
// 0, which the pair list covers. The caller gives it its material.
UExtendedSkeletalMesh* BuildBoneBoxMesh(UObject* Outer, const TCHAR* Name, const USkeletalMesh* Skeleton, INT Bone, const FVector& Min, const FVector& Max);
// The same with several boxes, each wholly on its own bone, their
// triangles (twelve a box, in the boxes' order) in the one chunk. Null
// when Count is below 1 or a box names a bone the skeleton lacks.
struct FBoneBox
{
	INT Bone;
	FVector Min, Max;
};
UExtendedSkeletalMesh* BuildBoneBoxesMesh(UObject* Outer, const TCHAR* Name, const USkeletalMesh* Skeleton, const FBoneBox* Boxes, INT Count);

// The same as an extended skeletal mesh with one LOD of eight vertices and
// its lists: the point "HeadPoint" on the last bone (host skin "HostSkin",
// zero scale) and "BackPoint" off the bones (a skin the host lacks, scale
// (0, 0, 0.5)); the meshes "Helmet" (the object "HelmetMesh", skin
// "HelmetSkin") and "Pack" ("PackMesh", a skin it lacks); the group "Kit"
// naming both and an empty group. The stored-only values differ per record.
UExtendedSkeletalMesh* BuildExtendedSkeletalMesh(UObject* Outer, const TCHAR* Name, INT Bones = 3);

// Names the first Count bones of Mesh Names[0] .. Names[Count - 1], in
// every record that refers to them by name (bones, spheres, point pairs,
// attach aliases), and the first Count bone references of Anim (each may
// be null): an animation BuildMeshAnimation made for a mesh's bones then
// names them as the mesh does.
void NameSkeletonBones(USkeletalMesh* Mesh, UMeshAnimation* Anim, const TCHAR* const* Names, INT Count);

// Builds an animation set in Outer for the bones BuildSkeletalMesh names:
// Sequences sequences (named by Names when given, else the first two
// "Idle" and "Walk", then "Seq2", "Seq3", ...), each in a group, with a
// notify object and an older named notify, plain key tracks for every
// bone, and codecs of every type (1, 2, 3, 4, 10, 11) in turn over the
// tracks, and one extra record.
UMeshAnimation* BuildMeshAnimation(
	UObject* Outer, const TCHAR* Name, INT Bones = 4, INT Sequences = 3, INT Keys = 5, const TCHAR* const* Names = nullptr);
