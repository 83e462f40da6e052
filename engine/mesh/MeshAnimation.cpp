/*
 * Loads, saves, searches and edits the animation data of a skeleton. Serialize moves the bones
 * first, then the motion, sequence and extra records; after a load it checks the motion records
 * against the bones and empties every list if anything fails. PostLoad converts the notifies of
 * each sequence. Sequence and motion records are joined only by position, entry i with entry i, so
 * a change of order in one list must be made in the other too. Codecs belong to their motion
 * record, so assigning a record builds new ones.
 */
#include "engine/mesh/MeshAnimation.h"
#include "engine/level/StoredArray.h"

#include <cmath>
#include <cstring>

// Class flags 0x40: a resource.
IMPLEMENT_CLASS(UMeshAnimation, "Engine", "MeshAnimation", 0x40)
IMPLEMENT_CLASS(UAnimation, "Engine", "Animation", 0x40)

// Neither script part shows members: they keep the native sizes.
const FNativeMemberList UMeshAnimation::MemberList = {"MeshAnimation", (INT)sizeof(UMeshAnimation), nullptr, 0};
const FNativeMemberList UAnimation::MemberList = {"Animation", (INT)sizeof(UAnimation), nullptr, 0};

namespace
{
	// MinBytes is the fewest bytes one element takes in the archive; only loading needs it, to
	// check a stored count against what remains. A track's 7 is 4 for Flags and one for each of
	// its three counts.
	template<class T> void SerializeList(FArchive& Ar, TArray<T>& A, INT MinBytes)
	{
		if (Ar.IsLoading)
			SerializeStoredArray(Ar, A, MinBytes);
		else
			Ar << A;
	}

	// The frame a unit quaternion turns the axes into.
	FCoords QuatToCoords(const FQuat& Q)
	{
		const FLOAT X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
		const FLOAT XX = Q.X * X2, XY = Q.X * Y2, XZ = Q.X * Z2;
		const FLOAT YY = Q.Y * Y2, YZ = Q.Y * Z2, ZZ = Q.Z * Z2;
		const FLOAT WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;
		// For Q = (0, 0, 0.7071, 0.7071), a quarter turn about Z, ZZ and WZ are 1, which gives the
		// axes (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
		return FCoords(FVector(0.f, 0.f, 0.f), FVector(1.f - (YY + ZZ), XY + WZ, XZ - WY), FVector(XY - WZ, 1.f - (XX + ZZ), YZ + WX),
			FVector(XZ + WY, YZ - WX, 1.f - (XX + YY)));
	}
	// The quaternion of a frame's rotation.
	FQuat CoordsToQuat(const FCoords& C)
	{
		const FLOAT M[3][3] = {{C.XAxis.X, C.XAxis.Y, C.XAxis.Z}, {C.YAxis.X, C.YAxis.Y, C.YAxis.Z}, {C.ZAxis.X, C.ZAxis.Y, C.ZAxis.Z}};
		const FLOAT Trace = M[0][0] + M[1][1] + M[2][2];
		FQuat Q;
		// Trace + 1 is four times W squared, so a positive trace keeps the root well above 0. The
		// quarter turn about Z has trace 1: S is 0.3536, Z is 2 * S = 0.7071 and W is 0.25 / S =
		// 0.7071.
		if (Trace > 0.f)
		{
			const FLOAT S = 0.5f / std::sqrt(Trace + 1.f);
			Q = FQuat((M[1][2] - M[2][1]) * S, (M[2][0] - M[0][2]) * S, (M[0][1] - M[1][0]) * S, 0.25f / S);
		}
		else
		{
			INT i = 0;
			if (M[1][1] > M[0][0])
				i = 1;
			if (M[2][2] > M[i][i])
				i = 2;
			// i is the largest diagonal entry, which keeps the divisor S away from 0. A half turn
			// about Z has the diagonal (-1, -1, 1): i is 2, S is 4 and the result is (0, 0, 1, 0).
			const INT j = (i + 1) % 3, k = (i + 2) % 3;
			const FLOAT S = 2.f * std::sqrt(1.f + M[i][i] - M[j][j] - M[k][k]);
			FLOAT Parts[3];
			Parts[i] = 0.25f * S;
			Parts[j] = (M[i][j] + M[j][i]) / S;
			Parts[k] = (M[i][k] + M[k][i]) / S;
			Q = FQuat(Parts[0], Parts[1], Parts[2], (M[j][k] - M[k][j]) / S);
		}
		return Q;
	}
}

FArchive& operator<<(FArchive& Ar, FAnimTrack& T)
{
	Ar << T.Flags;
	SerializeList(Ar, T.KeyRotations, 16);
	SerializeList(Ar, T.KeyPositions, 12);
	SerializeList(Ar, T.KeyTimes, 4);
	return Ar;
}

FAnimTrack::FAnimTrack(const FAnimTrack& Other) : Flags(Other.Flags),
												  KeyRotations(Other.KeyRotations),
												  KeyPositions(Other.KeyPositions),
												  KeyTimes(Other.KeyTimes)
{
}

FAnimTrack& FAnimTrack::operator=(const FAnimTrack& Other)
{
	Flags = Other.Flags;
	if (this != &Other)
	{
		KeyRotations = Other.KeyRotations;
		KeyPositions = Other.KeyPositions;
		KeyTimes = Other.KeyTimes;
	}
	return *this;
}

FMotionRecord& FMotionRecord::operator=(const FMotionRecord& Other)
{
	RootSpeed = Other.RootSpeed;
	TrackLength = Other.TrackLength;
	StartBone = Other.StartBone;
	ChunkVersion = Other.ChunkVersion;
	RootMotionTrack = Other.RootMotionTrack;
	// Self-assignment must leave here, because EmptyCodecs below would delete the very codecs
	// about to be copied.
	if (this == &Other)
		return *this;
	TrackBones = Other.TrackBones;
	Tracks = Other.Tracks;
	EmptyCodecs();
	Codecs.Num = Other.Codecs.Num;
	Codecs.ResizeStorage(sizeof(FTrackCodec*));
	for (INT i = 0; i < Codecs.Num; i++)
	{
		Codecs[i] = nullptr;
		FTrackCodec* Source = Other.Codecs[i];
		CreateTrackCodec(Codecs[i], Source ? Source->GetType() : 0);
		if (Codecs[i] && Source)
			Codecs[i]->CopyFrom(Source);
	}
	return *this;
}

void FMotionRecord::EmptyCodecs()
{
	for (INT i = 0; i < Codecs.Num; i++)
		delete Codecs[i];
	Codecs.FreeStorage();
}

FArchive& operator<<(FArchive& Ar, FMotionRecord& M)
{
	if (Ar.IsSaving)
		M.ChunkVersion = FMotionRecord::CURRENT_CHUNK_VERSION;
	Ar << M.RootSpeed << M.TrackLength << M.StartBone << M.ChunkVersion;
	SerializeList(Ar, M.TrackBones, 4);
	SerializeList(Ar, M.Tracks, TStoredElementBytes<FAnimTrack>::Value);
	Ar << M.RootMotionTrack;
	// Data of chunk version 2 ends at the root-motion track, so reading a count there would
	// consume bytes that belong to what follows.
	if (M.ChunkVersion >= 3 || !Ar.IsLoading)
	{
		INT Count = M.Codecs.Num;
		Ar << AR_INDEX(Count);
		if (Ar.IsLoading)
		{
			M.EmptyCodecs();
			// Each slot stores at least a 4-byte type code, which bounds Count before storage is
			// made for it.
			if (Ar.IsError || Ar.RejectCount(Count, 4))
				return Ar;
			M.Codecs.Num = Count;
			M.Codecs.ResizeStorage(sizeof(FTrackCodec*));
			// Every slot is null before the first read, because an error can end the next loop
			// early and EmptyCodecs later deletes whatever the slots hold.
			for (INT i = 0; i < Count; i++)
				M.Codecs[i] = nullptr;
		}
		for (INT i = 0; i < M.Codecs.Num && !Ar.IsError; i++)
		{
			// A slot an unknown type left empty is written as type 0.
			INT Type = M.Codecs[i] ? M.Codecs[i]->GetType() : 0;
			Ar << Type;
			if (Ar.IsLoading)
				CreateTrackCodec(M.Codecs[i], Type);
			if (M.Codecs[i] && Type != 0)
				M.Codecs[i]->Serialize(Ar);
		}
	}
	if (Ar.IsLoading)
		M.ChunkVersion = FMotionRecord::CURRENT_CHUNK_VERSION;
	return Ar;
}

UMeshAnimation::UMeshAnimation() : AnimVersion(0),
								   AnimAuxRecord(nullptr)
{
}

UMeshAnimation::~UMeshAnimation()
{
	// GetAuxRecord allocates with EC_EngineNew, so the release goes through EngineDelete and not
	// plain delete.
	if (AnimAuxRecord)
		EngineDelete(AnimAuxRecord);
}

void UMeshAnimation::EmptyLists()
{
	AnimExtras.Empty();
	SequenceRecords.Empty();
	MotionRecords.Empty();
	AnimBoneRefs.Empty();
}

void UMeshAnimation::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (Ar.IsSaving)
		AnimVersion = CURRENT_ANIM_VERSION;
	Ar << AnimVersion;
	SerializeList(Ar, AnimBoneRefs, TStoredElementBytes<FAnimBoneRef>::Value);
	SerializeList(Ar, MotionRecords, TStoredElementBytes<FMotionRecord>::Value);
	if (Ar.IsLoading)
	{
		// Read by hand instead of through SerializeList so that each record has its defaults
		// before its own data arrives; a field the read leaves alone keeps them.
		INT Count = 0;
		Ar << AR_INDEX(Count);
		SequenceRecords.Empty();
		if (!Ar.IsError && !Ar.RejectCount(Count, TStoredElementBytes<FAnimSequenceRecord>::Value))
		{
			SequenceRecords.Reserve(Count);
			for (INT i = 0; i < Count && !Ar.IsError; i++)
			{
				FAnimSequenceRecord* S = new (SequenceRecords.AddNew()) FAnimSequenceRecord();
				S->Rate = 30.f;
				S->SeqValueB = 1500.f;
				S->SeqByte = 4;
				Ar << *S;
			}
		}
	}
	else
		Ar << SequenceRecords;
	if (Ar.Ver > 128)
	{
		if (Ar.IsLoading)
		{
			INT Count = 0;
			Ar << AR_INDEX(Count);
			AnimExtras.Empty();
			if (!Ar.IsError && !Ar.RejectCount(Count, TStoredElementBytes<FAnimNamedRecord>::Value))
			{
				AnimExtras.Reserve(Count);
				for (INT i = 0; i < Count && !Ar.IsError; i++)
				{
					FAnimNamedRecord* R = new (AnimExtras.AddNew()) FAnimNamedRecord();
					const FLOAT One = 1.f;
					// Copies the bit pattern of 1.0, whatever type Values is declared with;
					// assigning to an integer word would store the number 1.
					std::memcpy(&R->Values[0], &One, 4);
					Ar << *R;
				}
			}
		}
		else
			Ar << AnimExtras;
	}
	if (!Ar.IsLoading)
		return;
	AnimVersion = CURRENT_ANIM_VERSION;
	// Tracks the sampling code will index.
	bool Bad = Ar.IsError != 0;
	for (INT m = 0; m < MotionRecords.Num && !Bad; m++)
	{
		const FMotionRecord& M = MotionRecords[m];
		// With 20 tracks there must be 20 track bones and either 0 or 20 codecs; with 30 bones,
		// each track bone must lie in 0 to 29.
		Bad = M.TrackBones.Num != M.Tracks.Num || (M.Codecs.Num != 0 && M.Codecs.Num != M.Tracks.Num);
		for (INT t = 0; t < M.TrackBones.Num && !Bad; t++)
			Bad = M.TrackBones[t] < 0 || M.TrackBones[t] >= AnimBoneRefs.Num;
	}
	if (Bad)
	{
		Ar.IsError = 1;
		EmptyLists();
	}
}

void UMeshAnimation::PostLoad()
{
	UObject::PostLoad();
	for (FAnimSequenceRecord& S : SequenceRecords)
		ConvertSequenceNotifies(S, GetOuter());
}

// The result points into SequenceRecords, so it must not be kept across a reload or a change of
// the list.
FAnimSequenceRecord* UMeshAnimation::GetAnimSeq(FName Sequence)
{
	for (FAnimSequenceRecord& S : SequenceRecords)
		if (S.Name == Sequence)
			return &S;
	return nullptr;
}

FAnimAuxRecord* UMeshAnimation::GetAuxRecord()
{
	if (!AnimAuxRecord)
		AnimAuxRecord = new (EC_EngineNew) FAnimAuxRecord();
	return AnimAuxRecord;
}

// The search stops at the shorter list: with 5 sequences and 3 motions, the name at index 4 gives
// null here although GetAnimSeq finds it.
FMotionRecord* UMeshAnimation::GetMovement(FName Sequence)
{
	for (INT i = 0; i < SequenceRecords.Num && i < MotionRecords.Num; i++)
		if (SequenceRecords[i].Name == Sequence)
			return &MotionRecords[i];
	return nullptr;
}

FAnimNamedRecord* UMeshAnimation::GetAnimExtra(FName Name)
{
	for (FAnimNamedRecord& R : AnimExtras)
		if (R.Name == Name)
			return &R;
	return nullptr;
}

INT UMeshAnimation::TransformSequenceRoot(FName Sequence, const FCoords& Frame)
{
	FMotionRecord* Motion = nullptr;
	// There is no early exit, so for a name at 1 and 4 this picks 4, while GetMovement returns 1.
	for (INT i = 0; i < SequenceRecords.Num && i < MotionRecords.Num; i++)
		if (SequenceRecords[i].Name == Sequence)
			Motion = &MotionRecords[i];
	if (!Motion)
		return 0;
	if (Motion->Tracks.Num == 0)
		return 1;
	FAnimTrack& Root = Motion->Tracks[0];
	const bool Shift = Frame.Origin.X != 0.f || Frame.Origin.Y != 0.f || Frame.Origin.Z != 0.f;
	// Key lists may be shorter than KeyTimes, hence the test of k for each. The keys change in
	// place, so a second call applies Frame again.
	for (INT k = 0; k < Root.KeyTimes.Num; k++)
	{
		if (Shift && k < Root.KeyPositions.Num)
			Root.KeyPositions[k] = Root.KeyPositions[k] + Frame.Origin;
		// CoordsToQuat reads only the axes, so the origin of the product is dropped; Frame's
		// origin acts through the shift above alone.
		if (k < Root.KeyRotations.Num && Root.KeyRotations[k].W != 0.f)
			Root.KeyRotations[k] = CoordsToQuat(QuatToCoords(Root.KeyRotations[k]) * Frame);
	}
	return 1;
}
