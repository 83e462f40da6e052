#pragma once
#include "core/containers/Array.h"
#include "core/containers/Name.h"
#include "core/math/Coords.h"
#include "core/math/Quat.h"

// The mesh-level records of a skeletal mesh: its reference skeleton, the
// per-bone spheres and point pairs. Every value is stored as its raw
// little-endian bytes, a vector as three floats, a quaternion as four.

// A bone's rest transform relative to its parent: stored as eleven floats
// (orientation X, Y, Z, W; position X, Y, Z; length; the three sizes).
struct FJointTransform
{
	FQuat Orientation{0.f, 0.f, 0.f, 1.f};
	FVector Position;
	FLOAT Length = 0.f;
	FLOAT SizeX = 0.f, SizeY = 0.f, SizeZ = 0.f;
	friend FArchive& operator<<(FArchive& Ar, FJointTransform& J)
	{
		return Ar << J.Orientation << J.Position << J.Length << J.SizeX << J.SizeY << J.SizeZ;
	}
};

// One bone of the reference skeleton. Stored as the name, Flags, the
// joint, then BoneInfo before ParentIndex (the reverse of memory order).
struct FSkeletonBone
{
	FName Name;
	DWORD Flags = 0;
	FJointTransform Joint;
	// Index of the parent in the skeleton; parents precede their children.
	INT ParentIndex = 0;
	INT BoneInfo = 0;
	friend FArchive& operator<<(FArchive& Ar, FSkeletonBone& B)
	{
		return Ar << B.Name << B.Flags << B.Joint << B.BoneInfo << B.ParentIndex;
	}
};
template<> struct TStoredElementBytes<FSkeletonBone>
{
	static constexpr INT Value = 53;
};

// A sphere on a bone. GroupName is stored from licensee version 20 on and
// is the empty name in older files.
struct FBoneSphere
{
	FName BoneName;
	FVector Center;
	FLOAT Radius = 0.f;
	FName GroupName;
	friend FArchive& operator<<(FArchive& Ar, FBoneSphere& S);
};
template<> struct TStoredElementBytes<FBoneSphere>
{
	static constexpr INT Value = 17;
};

// Two points on a bone (the ends of a collision capsule); GroupName as
// for spheres.
struct FBonePointPair
{
	FName BoneName;
	FVector PointA;
	FVector PointB;
	FName GroupName;
	friend FArchive& operator<<(FArchive& Ar, FBonePointPair& P);
};
template<> struct TStoredElementBytes<FBonePointPair>
{
	static constexpr INT Value = 25;
};

// Eight 16-bit values, moved unchanged (in-memory archives only).
struct FSkeletalWordRecord
{
	_WORD Words[8] = {};
	friend FArchive& operator<<(FArchive& Ar, FSkeletalWordRecord& R)
	{
		Ar.Serialize(R.Words, sizeof(R.Words));
		return Ar;
	}
};
template<> struct TStoredElementBytes<FSkeletalWordRecord>
{
	static constexpr INT Value = 16;
};
