#pragma once
#include "core/math/Coords.h"
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"
#include "engine/mesh/AnimSequence.h"
#include "engine/mesh/TrackCodecs.h"

class USkeletalMesh;

// A bone an animation moves: its name and two values moved unchanged.
struct FAnimBoneRef
{
	FName Name;
	DWORD BoneFlags = 0;
	INT BoneLink = 0;
	friend FArchive& operator<<(FArchive& Ar, FAnimBoneRef& B) { return Ar << B.Name << B.BoneFlags << B.BoneLink; }
};
template<> struct TStoredElementBytes<FAnimBoneRef>
{
	static constexpr INT Value = 9;
};

// One bone's keys: Flags, rotations (four floats each), positions (three
// floats each) and key times.
struct FAnimTrack
{
	DWORD Flags = 0;
	TArray<FQuat> KeyRotations;
	TArray<FVector> KeyPositions;
	TArray<FLOAT> KeyTimes;
	FAnimTrack() = default;
	// Each array sized to the source's count exactly.
	FAnimTrack(const FAnimTrack& Other);
	FAnimTrack& operator=(const FAnimTrack& Other);
	friend FArchive& operator<<(FArchive& Ar, FAnimTrack& T);
};
template<> struct TStoredElementBytes<FAnimTrack>
{
	static constexpr INT Value = 7;
};

// The motion of one sequence. Stored form: RootSpeed, TrackLength,
// StartBone, ChunkVersion (4 after every load, and written as 4), the
// track bones, the tracks, the root-motion track, then from chunk version
// 3 the codec slots (count; per slot a type code, then the codec's data
// when the type is not 0; a slot left empty by an unknown type is written
// as type 0). Loading checks that there is one track bone a track, each
// indexing the animation's bones, and no codecs or one a track.
struct FMotionRecord
{
	static constexpr INT CURRENT_CHUNK_VERSION = 4;

	FVector RootSpeed;
	// Length of the tracks on the key-time axis.
	FLOAT TrackLength = 0.f;
	INT StartBone = 0;
	INT ChunkVersion = 0;
	TArray<INT> TrackBones;
	TArray<FAnimTrack> Tracks;
	FAnimTrack RootMotionTrack;
	// Owned codecs, one a track, or none.
	TCompactArray<FTrackCodec*> Codecs;

	FMotionRecord() = default;
	FMotionRecord(const FMotionRecord&) = delete;
	// The values, bones and tracks copied; each codec made anew by the
	// source's type and its data copied (an empty source slot stays empty).
	FMotionRecord& operator=(const FMotionRecord& Other);
	~FMotionRecord() { EmptyCodecs(); }
	void EmptyCodecs();
	friend FArchive& operator<<(FArchive& Ar, FMotionRecord& M);
};
template<> struct TStoredElementBytes<FMotionRecord>
{
	static constexpr INT Value = 27;
};

// Ten words and a float that belong to an animation, made on first need.
struct FAnimAuxRecord
{
	DWORD Words[10] = {};
	FLOAT Scale = 1.f;
};

// The animations of a skeleton: the bones it moves, one motion record and
// one sequence record per sequence, and named extra records.
//
// Stored form: the object part, AnimVersion (written as 4), the bones,
// the motion records, the sequence records, then above file version 128
// the extra records. AnimVersion is 4 after every load or save. Counts are
// checked against what remains; a damaged animation sets the archive's
// error and is left with every list empty. Loaded sequence records start
// at rate 30, SeqValueB 1500 and SeqByte 4; loaded extra records with the
// first value 1.0.
class UMeshAnimation : public UObject
{
	DECLARE_CLASS(UMeshAnimation, UObject, UObject)
public:
	static constexpr INT CURRENT_ANIM_VERSION = 4;

	INT AnimVersion;
	TArray<FAnimBoneRef> AnimBoneRefs;
	TArray<FMotionRecord> MotionRecords;
	TArray<FAnimSequenceRecord> SequenceRecords;
	FAnimAuxRecord* AnimAuxRecord;
	TArray<FAnimNamedRecord> AnimExtras;
	static const FNativeMemberList MemberList;

	UMeshAnimation();
	~UMeshAnimation() override;

	// UObject.
	void PostLoad() override;
	void Serialize(FArchive& Ar) override;

	// The animation's own operations, in slot order.
	// The first sequence of that name, or null.
	virtual FAnimSequenceRecord* GetAnimSeq(FName Sequence);
	// The aux record, made on first call.
	virtual FAnimAuxRecord* GetAuxRecord();
	// The motion of the first sequence of that name, or null.
	virtual FMotionRecord* GetMovement(FName Sequence);
	// The extra record of that name, or null.
	virtual FAnimNamedRecord* GetAnimExtra(FName Name);
	// Moves the root track of the last sequence of that name into Frame:
	// positions shifted by its origin, rotations expressed in it. 0 when
	// there is no such sequence.
	virtual INT TransformSequenceRoot(FName Sequence, const FCoords& Frame);
	// Rebuilds the tracks in the bone order of Other: a bone this set
	// lacks gets one key at time 0 from Mesh's reference bone of that
	// name (zeros without one). Nothing changes when the orders agree.
	virtual void ConformToBones(UMeshAnimation* Other, USkeletalMesh* Mesh);
	// Constant answers kept in the table: 0, nothing, 0, -1.
	virtual INT AnimQueryFirst() { return 0; }
	virtual void AnimQueryHook() {}
	virtual INT AnimQuerySecond() { return 0; }
	virtual INT AnimQueryIndex() { return -1; }

private:
	void EmptyLists();
};

// A placeholder class: stores nothing, not even tagged properties.
class UAnimation : public UObject
{
	DECLARE_CLASS(UAnimation, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	void Serialize(FArchive& Ar) override { (void)Ar; }
};
