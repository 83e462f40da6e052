#pragma once
#include "core/containers/Array.h"
#include "core/math/Coords.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMeshRecords.h"

struct FLinkedAnim;
class USkeletalMesh;

// Matching skeletons and animations, finding key intervals and building
// reference poses: the routines the skeletal instance and the pose share.

// For each bone of Bones the index of the first bone of Other with the
// same name, or -1; answers the number matched.
INT BuildBoneMap(const TArray<FSkeletonBone>& Bones, const TArray<FAnimBoneRef>& Other, TCompactArray<INT>& Map);
INT BuildBoneMap(const TArray<FSkeletonBone>& Bones, const TArray<FSkeletonBone>& Other, TCompactArray<INT>& Map);

// The first entry linking Animation, or -1.
INT FindLinkedAnimIndex(const TArray<FLinkedAnim>& Links, const UMeshAnimation* Animation);
// The first entry whose animation's path name is Path exactly, or -1.
INT FindLinkedAnimByName(const TArray<FLinkedAnim>& Links, const TCHAR* Path);

// The key interval holding Time among Count 16-bit key times (LastIndex
// the last key; FrameCount the frames, used when there are no keys):
// no keys, the frame itself (below FrameCount, else the last frame); one
// key, 0; up to 30 keys, the key before the first one above Time (-1 when
// Time is below the first); more, a halving search from LastIndex.
// Answers 1 when the search stopped within its first 31 steps.
UBOOL FindAnimKeyIndex(INT& Index, FLOAT Time, const _WORD* KeyTimes, INT Count, INT LastIndex, INT FrameCount);

// The rotation and position of track Track at Time from the motion's
// codec, when it has one there (Mode 4: the key at the frame, unblended,
// where the codec honours it).
void EvaluateTrackCodec(FMotionRecord& Motion, INT Track, FQuat& Rotation, FVector& Position, FLOAT Time, INT Mode = 0);

// The frame of a joint's rotation and position.
FCoords JointFrame(const FQuat& Q, const FVector& Position);
// The rotation of a frame's axes (the trace method), the inverse of
// JointFrame for a rotation.
FQuat FrameToQuat(const FCoords& C);

// The mesh-space frame of bone Root in Mesh's reference pose, or, for the
// bones Linked's bone map gives a track, in the pose Motion's codecs give
// at Time. Rotations and Positions receive every bone's local values. A
// bone map longer than the skeleton, or a track past the motion's, counts
// only where it holds.
void ComputeReferencePose(USkeletalMesh* Mesh, FCoords& Out, INT Root, TArray<FQuat>& Rotations, TArray<FVector>& Positions,
	FMotionRecord* Motion, const FLinkedAnim* Linked, FLOAT Time);
