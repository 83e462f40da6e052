/*
 * Matches bones by name, finds the animation key for a time, builds reference poses and rewrites
 * an animation into another's bone order. A bone map is indexed by skeleton bone and holds an
 * index into the other list, or -1. ComputeReferencePose reads such a map as bone to track, lets
 * EvaluateTrackCodec replace the joint's values where a codec exists, and turns the result into
 * frames with JointFrame. ConformToBones does its own matching and replaces the animation's bone
 * list and motions together, since the tracks are stored in that list's order.
 */
#include "engine/mesh/SkeletonLookup.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"

#include <cstring>
#include <utility>

namespace
{
	template<class T> INT MatchBones(const TArray<FSkeletonBone>& Bones, const TArray<T>& Other, TCompactArray<INT>& Map)
	{
		// ResizeStorage is told only the element size, so Num has to be set before it. The loop
		// then fills every entry, with -1 for a bone that finds no match.
		Map.FreeStorage();
		Map.Num = Bones.Num;
		Map.ResizeStorage(sizeof(INT));
		INT Matched = 0;
		for (INT i = 0; i < Bones.Num; i++)
		{
			Map[i] = -1;
			for (INT j = 0; j < Other.Num; j++)
				if (Other[j].Name == Bones[i].Name)
				{
					Map[i] = j;
					Matched++;
					break;
				}
		}
		return Matched;
	}
}

INT BuildBoneMap(const TArray<FSkeletonBone>& Bones, const TArray<FAnimBoneRef>& Other, TCompactArray<INT>& Map)
{
	return MatchBones(Bones, Other, Map);
}

INT BuildBoneMap(const TArray<FSkeletonBone>& Bones, const TArray<FSkeletonBone>& Other, TCompactArray<INT>& Map)
{
	return MatchBones(Bones, Other, Map);
}

INT FindLinkedAnimIndex(const TArray<FLinkedAnim>& Links, const UMeshAnimation* Animation)
{
	for (INT i = 0; i < Links.Num; i++)
		if (Links[i].Animation == Animation)
			return i;
	return -1;
}

INT FindLinkedAnimByName(const TArray<FLinkedAnim>& Links, const TCHAR* Path)
{
	// strcmp must not be given a null pointer, so a null Path is replaced here and links without
	// an animation are passed over below.
	const TCHAR* Want = Path ? Path : "";
	for (INT i = 0; i < Links.Num; i++)
		if (Links[i].Animation && std::strcmp(Links[i].Animation->GetPathName(), Want) == 0)
			return i;
	return -1;
}

UBOOL FindAnimKeyIndex(INT& Index, FLOAT Time, const _WORD* K, INT Count, INT LastIndex, INT FrameCount)
{
	if (Count <= 0)
	{
		// With 10 frames, time 3.7 gives 3 and time 12 gives 9.
		Index = Time < (FLOAT)FrameCount ? FloatToIntTruncate(Time) : FrameCount - 1;
		return 0;
	}
	if (Count == 1)
	{
		Index = 0;
		return 0;
	}
	if (Count <= 30)
	{
		// With keys at 0, 5 and 9, time 6 stops at the 9 and gives 1; time 9 or later runs off the
		// end and gives 2.
		for (INT e = 0; e < Count; e++)
			if (Time < (FLOAT)K[e])
			{
				Index = e - 1;
				return 0;
			}
		Index = Count - 1;
		return 0;
	}
	// Unlike the short scan above, a time below the first key gives 0 here, not -1.
	if (Time < (FLOAT)K[1])
	{
		Index = 0;
		return 0;
	}
	// The last index comes from the caller's table: kept inside it.
	const INT L = LastIndex < 0 ? 0 : (LastIndex > Count - 1 ? Count - 1 : LastIndex);
	if (Time >= (FLOAT)K[L])
	{
		Index = L;
		return 0;
	}
	// The step halves on each pass but stays at 1 or more, so the search can always move on. With
	// L 40 and the time between keys 33 and 34, e goes 20, 30, 35, 33 and stops.
	INT Step = L / 2, e = Step;
	for (INT Steps = 0; Steps < 32; Steps++)
	{
		if (Step > 1)
			Step /= 2;
		const bool InTime = Steps < 31;
		// Testing e against L first keeps the read of K[e + 1] at or below the last key.
		if (e >= L)
		{
			Index = L;
			return InTime;
		}
		if (Time < (FLOAT)K[e])
			e = e - Step < 0 ? 0 : e - Step;
		else if (Time < (FLOAT)K[e + 1])
		{
			Index = e;
			return InTime;
		}
		else
			e = e + Step > L ? L : e + Step;
	}
	Index = e;
	return 0;
}

// Without a codec for the track both outputs keep what the caller put in them;
// ComputeReferencePose relies on this by passing in the joint's own values.
void EvaluateTrackCodec(FMotionRecord& Motion, INT Track, FQuat& Rotation, FVector& Position, FLOAT Time, INT Mode)
{
	if (Track >= 0 && Track < Motion.Codecs.Num && Motion.Codecs[Track])
		Motion.Codecs[Track]->Evaluate(Rotation, Position, 0, 0, Mode, nullptr, Time);
}

// Q is expected to be of unit length, as nothing here normalises it. A quarter turn about Z (Z and
// W 0.7071) gives X axis (0, -1, 0) and Y axis (1, 0, 0).
FCoords JointFrame(const FQuat& Q, const FVector& P)
{
	const FLOAT X = Q.X, Y = Q.Y, Z = Q.Z, W = Q.W;
	return FCoords(P, FVector(1.f - 2.f * (Y * Y + Z * Z), 2.f * (X * Y - W * Z), 2.f * (W * Y + X * Z)),
		FVector(2.f * (W * Z + X * Y), 1.f - 2.f * (X * X + Z * Z), 2.f * (Y * Z - W * X)),
		FVector(2.f * (X * Z - W * Y), 2.f * (W * X + Y * Z), 1.f - 2.f * (X * X + Y * Y)));
}

// Out is written only when Root lies inside the bones covered, so the caller should set it
// beforehand. A null Mesh leaves the two arrays untouched as well.
void ComputeReferencePose(USkeletalMesh* Mesh, FCoords& Out, INT Root, TArray<FQuat>& Rotations, TArray<FVector>& Positions,
	FMotionRecord* Motion, const FLinkedAnim* Linked, FLOAT Time)
{
	if (!Mesh)
		return;
	INT N = Linked ? Linked->BoneMap.Num : Mesh->SkeletonBones.Num;
	if (N > Mesh->SkeletonBones.Num)
		N = Mesh->SkeletonBones.Num;
	Rotations.Empty(N);
	Positions.Empty(N);
	TArray<FCoords> Frames;
	Frames.Reserve(N);
	for (INT i = 0; i < N; i++)
	{
		const FJointTransform& Joint = Mesh->SkeletonBones[i].Joint;
		FQuat Q = Joint.Orientation;
		FVector P = Joint.Position;
		const INT Track = Linked ? Linked->BoneMap[i] : -1;
		if (Track >= 0 && Motion)
			EvaluateTrackCodec(*Motion, Track, Q, P, Time);
		Rotations.AddItem(Q);
		Positions.AddItem(P);
		Frames.AddItem(JointFrame(Q, P));
	}
	// One pass is enough because a parent stands before its children: Frames[Parent] is already in
	// mesh space when the child is reached. A bone whose parent index is not below its own keeps
	// its local frame.
	for (INT i = 1; i < N; i++)
	{
		const INT Parent = Mesh->SkeletonBones[i].ParentIndex;
		if (Parent >= 0 && Parent < i)
			Frames[i] = Frames[i].ApplyFrame(Frames[Parent]);
	}
	if (Root >= 0 && Root < N)
		Out = Frames[Root];
}

// Rebuilds every motion with one track per bone of Other, in Other's order, then takes over
// Other's bone list. Nothing is changed when both lists already agree in count, names and places.
void UMeshAnimation::ConformToBones(UMeshAnimation* Other, USkeletalMesh* Mesh)
{
	if (!Other)
		return;
	// Each bone of Other to this animation's bone of that name (the later
	// of two alike).
	TArray<INT> Map;
	INT Matched = 0;
	bool InPlace = true;
	for (INT k = 0; k < Other->AnimBoneRefs.Num; k++)
	{
		INT Found = -1;
		for (INT j = 0; j < AnimBoneRefs.Num; j++)
			if (AnimBoneRefs[j].Name == Other->AnimBoneRefs[k].Name)
			{
				Found = j;
				Matched++;
			}
		Map.AddItem(Found);
		InPlace = InPlace && Found == k;
	}
	if (Matched == AnimBoneRefs.Num && Other->AnimBoneRefs.Num == AnimBoneRefs.Num && InPlace)
		return;
	USkeletalMeshInstance* Lookup = Mesh ? Cast<USkeletalMeshInstance>(Mesh->GetInstance(nullptr)) : nullptr;
	TArray<FMotionRecord> Conformed;
	Conformed.Reserve(MotionRecords.Num);
	for (INT m = 0; m < MotionRecords.Num; m++)
	{
		const FMotionRecord& From = MotionRecords[m];
		FMotionRecord* To = new (Conformed.AddNew()) FMotionRecord();
		To->RootSpeed = From.RootSpeed;
		To->TrackLength = From.TrackLength;
		To->StartBone = From.StartBone;
		To->ChunkVersion = FMotionRecord::CURRENT_CHUNK_VERSION;
		for (INT k = 0; k < Other->AnimBoneRefs.Num; k++)
		{
			To->TrackBones.AddItem(k);
			FAnimTrack* Track = new (To->Tracks.AddNew()) FAnimTrack();
			// The track of this animation's bone k maps to: its own bone
			// order is the track order.
			INT Source = -1;
			// TrackBones turns the bone number into a track number: if bone k maps to 5 and
			// TrackBones is 0, 5, 7, the source is track 1.
			if (Map[k] >= 0)
				for (INT t = 0; t < From.TrackBones.Num && Source < 0; t++)
					if (From.TrackBones[t] == Map[k])
						Source = t;
			if (Source >= 0 && Source < From.Tracks.Num)
			{
				Track->Flags = From.Tracks[Source].Flags;
				Track->KeyRotations = From.Tracks[Source].KeyRotations;
				Track->KeyPositions = From.Tracks[Source].KeyPositions;
				Track->KeyTimes = From.Tracks[Source].KeyTimes;
				continue;
			}
			// A bone with no source track gets a single key at time 0. Its values come from the
			// mesh's reference joint when the name is found there at an index above 0.
			const INT Bone = Lookup ? Lookup->FindBoneIndex(Other->AnimBoneRefs[k].Name) : -1;
			if (Bone > 0 && Bone < Mesh->SkeletonBones.Num)
			{
				Track->KeyRotations.AddItem(Mesh->SkeletonBones[Bone].Joint.Orientation);
				Track->KeyPositions.AddItem(Mesh->SkeletonBones[Bone].Joint.Position);
			}
			else
			{
				Track->KeyRotations.AddItem(FQuat(0.f, 0.f, 0.f, 0.f));
				Track->KeyPositions.AddItem(FVector(0.f, 0.f, 0.f));
			}
			Track->KeyTimes.AddItem(0.f);
		}
	}
	AnimBoneRefs = Other->AnimBoneRefs;
	// Swapping the array members hands the new records over without copying them; Conformed is
	// left with the emptied array to destroy.
	MotionRecords.Empty();
	std::swap(MotionRecords.Data, Conformed.Data);
	std::swap(MotionRecords.Num, Conformed.Num);
	std::swap(MotionRecords.Max, Conformed.Max);
}
