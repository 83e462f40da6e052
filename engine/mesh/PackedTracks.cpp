/*
 * Samples compressed animation tracks at a fractional key position and packs tracks into a single
 * byte block. The block is a 16-byte header, then rotations and positions in 16-byte groups that
 * interleave two keys, then 16-bit key times. The samplers get two keys and a blend factor from
 * StepKeys, unpack the keys, and blend rotations with SlerpAnimQuat and positions linearly.
 * PackAnimTrack goes the other way, and must write the header before any position, because
 * position offsets are worked out from it.
 */
#include "engine/mesh/PackedTracks.h"

#include "engine/mesh/SkeletonLookup.h"
#include "engine/mesh/TrackCodecs.h"

#include <cmath>
#include <cstring>

namespace
{
	constexpr FLOAT RotationScale = 1.f / 32767.f;
	// Stored = value x Store[class]; read = stored x Read[class].
	constexpr FLOAT StoreScale[4] = {1.f, 16.f, 4096.f, 32768.f};
	// Each entry is the reciprocal of the one in StoreScale. A block stores only the class number,
	// so changing either table changes what existing blocks mean.
	constexpr FLOAT ReadScale[4] = {1.f, 0.0625f, 1.f / 4096.f, 1.f / 32768.f};

	struct FBlockHeader
	{
		INT DataOffset, NumRot, NumPos, NumTimes;
	};
	FBlockHeader ReadHeader(const BYTE* Block)
	{
		FBlockHeader H;
		std::memcpy(&H, Block, sizeof(H));
		return H;
	}
	SWORD ReadWord(const BYTE* Group, INT Word)
	{
		SWORD W;
		std::memcpy(&W, Group + 2 * Word, 2);
		return W;
	}
	void WriteWord(BYTE* Group, INT Word, INT Value)
	{
		const SWORD W = (SWORD)Value;
		std::memcpy(Group + 2 * Word, &W, 2);
	}
	// Both areas are rounded up to whole groups of two keys. With 3 rotations and 1 position, the
	// positions start at 16 + 16 * 2 = 48 and the times at 48 + 16 = 64.
	INT PositionArea(INT NumRot) { return 16 + 16 * ((NumRot + 1) / 2); }
	INT TimesArea(INT NumRot, INT NumPos) { return PositionArea(NumRot) + 16 * ((NumPos + 1) / 2); }
	// Clamped to -32767..32767 and truncated toward zero.
	INT PackValue(FLOAT V)
	{
		// True only for NaN, which would pass both limits below and has no defined conversion to
		// an integer.
		if (!(V == V))
			return 0;
		if (V > 32767.f)
			V = 32767.f;
		if (V < -32767.f)
			V = -32767.f;
		return (INT)V;
	}
	// Count must be at least 1: with 0 keys the result would be -1. Callers test their key counts
	// first.
	INT Clamp(INT i, INT Count) { return i < 0 ? 0 : (i >= Count ? Count - 1 : i); }

	// The key interval of a sampler: Key, the key it blends towards and
	// by how much.
	struct FKeyStep
	{
		INT Key = 0, Next = 0;
		FLOAT Alpha = 0.f;
	};
	// Frame is the whole frame the search uses, x the key position the
	// blend uses. A search that falls before the first key takes key 0
	// unblended.
	FKeyStep StepKeys(FLOAT x, FLOAT Frame, const _WORD* Times, INT NumTimes, INT NumFrames, bool Hold, bool BeforeFirstIsLast)
	{
		FKeyStep S;
		FindAnimKeyIndex(S.Key, Frame, Times, NumTimes, NumTimes > 0 ? NumTimes - 1 : 0, NumFrames);
		if (S.Key < 0 && BeforeFirstIsLast && NumTimes >= 2 && NumTimes <= 30)
			S.Key = NumTimes - 1;
		if (S.Key < 0)
		{
			S.Key = 0;
			S.Next = 0;
			return S;
		}
		// Without key times there is one key per frame, and the key number itself serves as its
		// time.
		const INT Keys = NumTimes > 0 ? NumTimes : NumFrames;
		if (S.Key >= Keys)
			S.Key = Keys - 1;
		if (Hold)
		{
			S.Next = S.Key;
			return S;
		}
		S.Next = S.Key + 1;
		const bool Wraps = S.Next >= Keys;
		if (Wraps)
			S.Next = 0;
		// A single key wraps onto itself; Alpha stays 0 and callers take the key unblended.
		if (S.Next == S.Key)
			return S;
		const FLOAT Ta = NumTimes > 0 ? (FLOAT)Times[S.Key] : (FLOAT)S.Key;
		const FLOAT Tb = NumTimes > 0 ? (FLOAT)Times[S.Next] : (FLOAT)S.Next;
		// The last key blends towards key 0 over the frames left in the track. With times 0, 4, 9
		// and 10 frames, key 2 at x = 9.5 has span 10 - 9 = 1 and Alpha 0.5; key 1 at x = 6 has
		// span 5 and Alpha 0.4.
		const FLOAT Span = Wraps ? (FLOAT)NumFrames - Ta : std::fabs(Tb - Ta);
		// Two keys at the same time would divide by zero, so the later one is taken whole.
		S.Alpha = Span <= 0.00001f ? 1.f : (x - Ta) / Span;
		return S;
	}
	// Frames of a codec: the last key time + 1, or the key count.
	INT FrameCount(const _WORD* Times, INT NumTimes, INT Keys) { return NumTimes > 0 ? (INT)Times[NumTimes - 1] + 1 : Keys; }
	FVector Lerp(const FVector& A, const FVector& B, FLOAT Alpha) { return A + (B - A) * Alpha; }
}

void PackAnimVector(BYTE* Block, INT Index, const FVector& V)
{
	const FBlockHeader H = ReadHeader(Block);
	BYTE* Group = Block + PositionArea(H.NumRot) + 16 * (Index / 2);
	const INT Odd = Index & 1;
	const FLOAT M = std::fmax(std::fabs(V.X), std::fmax(std::fabs(V.Y), std::fabs(V.Z)));
	// The largest component picks one scale for all three. With a maximum of 5 the class is 2: 5
	// is stored as 5 * 4096 = 20480 and read back as 20480 / 4096.
	const INT Class = M > 4096.f ? 0 : (M > 8.f ? 1 : (M > 1.f ? 2 : 3));
	WriteWord(Group, 0 + Odd, PackValue(V.X * StoreScale[Class]));
	WriteWord(Group, 2 + Odd, PackValue(V.Y * StoreScale[Class]));
	WriteWord(Group, 4 + Odd, PackValue(V.Z * StoreScale[Class]));
	// The class takes the fourth pair of words in the group, where a rotation group keeps W.
	WriteWord(Group, 6 + Odd, Class);
}

FVector UnpackAnimVector(const BYTE* Block, INT Index)
{
	const FBlockHeader H = ReadHeader(Block);
	const BYTE* Group = Block + PositionArea(H.NumRot) + 16 * (Index / 2);
	const INT Odd = Index & 1;
	// The mask keeps the index inside the table whatever the stored word holds.
	const FLOAT Scale = ReadScale[ReadWord(Group, 6 + Odd) & 3];
	return FVector((FLOAT)ReadWord(Group, 0 + Odd) * Scale, (FLOAT)ReadWord(Group, 2 + Odd) * Scale, (FLOAT)ReadWord(Group, 4 + Odd) * Scale);
}

FQuat UnpackAnimQuat(const BYTE* Block, INT Index)
{
	const BYTE* Group = Block + 16 + 16 * (Index / 2);
	const INT Odd = Index & 1;
	return FQuat((FLOAT)ReadWord(Group, 0 + Odd) * RotationScale, (FLOAT)ReadWord(Group, 2 + Odd) * RotationScale,
		(FLOAT)ReadWord(Group, 4 + Odd) * RotationScale, (FLOAT)ReadWord(Group, 6 + Odd) * RotationScale);
}

void SlerpAnimQuat(const FQuat& A, const FQuat& B, FQuat& Result, FLOAT t)
{
	const FLOAT d = A | B;
	const FLOAT m = std::fabs(d);
	FLOAT wa = 1.f - t, wb = t;
	// Below 0.55 the angle is wide enough to need true spherical weights, and its sine is at least
	// about 0.83, so the divisions hold. Closer rotations use the plain linear weights, which the
	// normalisation at the end makes up for.
	if (m < 0.55f)
	{
		const FLOAT Theta = std::acos(m);
		const FLOAT S = std::sin(Theta);
		wa = std::sin((1.f - t) * Theta) / S;
		wb = std::sin(t * Theta) / S;
	}
	// A quaternion and its negative are the same rotation; flipping B's weight blends along the
	// shorter arc.
	if (d < 0.f)
		wb = -wb;
	const FQuat R(wa * A.X + wb * B.X, wa * A.Y + wb * B.Y, wa * A.Z + wb * B.Z, wa * A.W + wb * B.W);
	const FLOAT Size = R | R;
	// Written as a negated test so that a NaN size also ends in the identity rotation.
	if (!(Size >= 0.00001f))
	{
		Result = FQuat(0.f, 0.f, 0.f, 1.f);
		return;
	}
	const FLOAT Inv = 1.f / std::sqrt(Size);
	Result = FQuat(R.X * Inv, R.Y * Inv, R.Z * Inv, R.W * Inv);
}

FQuat UnpackShortRotation(_WORD X, _WORD Y, _WORD Z)
{
	const FLOAT Qx = (FLOAT)((INT)X - 32767) / 32767.f;
	const FLOAT Qy = (FLOAT)((INT)Y - 32767) / 32767.f;
	const FLOAT Qz = (FLOAT)((INT)Z - 32767) / 32767.f;
	// W is rebuilt from unit length and is never negative. Words of 32767 mean 0, so three of them
	// give the identity. A word of 65535 gives slightly more than 1, which makes Rest negative and
	// W 0.
	const FLOAT Rest = 1.f - Qx * Qx - Qy * Qy - Qz * Qz;
	return FQuat(Qx, Qy, Qz, Rest > 0.f ? std::sqrt(Rest) : 0.f);
}

namespace
{
	FQuat ShortKey(const FPackedShortRotation& K) { return UnpackShortRotation((_WORD)K.X, (_WORD)K.Y, (_WORD)K.Z); }
}

void SampleAnimTrackCompressed(const FPackedRotationTrackCodec& C, FQuat& Rotation, FVector& Position, INT Mode, FLOAT x)
{
	(void)Mode;
	const INT NumRot = C.RotationKeys.Num;
	// With no rotation keys both outputs keep the caller's values, the position included.
	if (NumRot <= 0)
		return;
	const _WORD* Times = (const _WORD*)C.KeyTimes.Data;
	const INT NumTimes = C.KeyTimes.Num;
	const INT L = FrameCount(Times, NumTimes, NumRot);
	const FKeyStep S = StepKeys(x, (FLOAT)FloatToIntTruncate(x), Times, NumTimes, L, false, false);
	const FQuat A = ShortKey(C.RotationKeys[Clamp(S.Key, NumRot)]);
	if (S.Next == S.Key || S.Alpha == 0.f)
		Rotation = A;
	else
		SlerpAnimQuat(A, ShortKey(C.RotationKeys[Clamp(S.Next, NumRot)]), Rotation, S.Alpha);
	Position = C.Position;
}

void SampleAnimTrackPacked(const FByteTrackCodec& C, FQuat& Rotation, FVector& Position, INT Mode, FLOAT x)
{
	const BYTE* Block = (const BYTE*)C.Bytes.Data;
	// The size test comes first because the header alone takes 16 bytes. A block that fails leaves
	// both outputs untouched.
	if (C.Bytes.Num < 16 || !FByteTrackCodec::IsBlockWhole(Block, C.Bytes.Num))
		return;
	const FBlockHeader H = ReadHeader(Block);
	if (H.NumRot <= 0)
		return;
	const _WORD* Times = (const _WORD*)(Block + TimesArea(H.NumRot, H.NumPos));
	const INT L = FrameCount(Times, H.NumTimes, H.NumRot);
	// Mode 4 holds the found key instead of blending towards the next.
	const FKeyStep S = StepKeys(x, (FLOAT)FloatToIntTruncate(x), Times, H.NumTimes, L, Mode == 4, true);
	const INT K = Clamp(S.Key, H.NumRot), N = Clamp(S.Next, H.NumRot);
	const bool Blend = S.Next != S.Key && S.Alpha != 0.f;
	if (Blend)
		SlerpAnimQuat(UnpackAnimQuat(Block, K), UnpackAnimQuat(Block, N), Rotation, S.Alpha);
	else
		Rotation = UnpackAnimQuat(Block, K);
	if (H.NumPos <= 0)
		return;
	if (H.NumPos == 1)
		Position = UnpackAnimVector(Block, 0);
	else if (Blend)
		Position = Lerp(UnpackAnimVector(Block, Clamp(S.Key, H.NumPos)), UnpackAnimVector(Block, Clamp(S.Next, H.NumPos)), S.Alpha);
	else
		Position = UnpackAnimVector(Block, Clamp(S.Key, H.NumPos));
}

namespace
{
	// A zero-filled block with its header for the given counts.
	BYTE* MakeBlock(FByteTrackCodec& Codec, INT NumRot, INT NumPos, INT NumTimes)
	{
		Codec.Bytes.FreeStorage();
		Codec.Bytes.Num = TimesArea(NumRot, NumPos) + 2 * NumTimes;
		// ResizeStorage is given only the element size, so Num has to be set before it.
		Codec.Bytes.ResizeStorage(1);
		BYTE* Block = (BYTE*)Codec.Bytes.Data;
		// With an odd key count the unused half of the last group is never written and stays zero.
		std::memset(Block, 0, (size_t)Codec.Bytes.Num);
		const FBlockHeader H = {16, NumRot, NumPos, NumTimes};
		std::memcpy(Block, &H, sizeof(H));
		return Block;
	}
	void PackRotations(BYTE* Block, const TCompactArray<FPackedShortRotation>& Keys)
	{
		for (INT i = 0; i < Keys.Num; i++)
		{
			const FQuat Q = ShortKey(Keys[i]);
			BYTE* Group = Block + 16 + 16 * (i / 2);
			const FLOAT Parts[4] = {Q.X, Q.Y, Q.Z, Q.W};
			for (INT c = 0; c < 4; c++)
			{
				// A short key can decode to 32768 / 32767, just above 1. Unclamped, it could scale
				// to 32768 and wrap to -32768 in a signed word.
				const FLOAT V = Parts[c] < -1.f ? -1.f : (Parts[c] > 1.f ? 1.f : Parts[c]);
				WriteWord(Group, 2 * c + (i & 1), (INT)(V * 32767.f));
			}
		}
	}
	void PackTimes(BYTE* Block, const TCompactArray<_WORD>& Times, INT NumRot, INT NumPos)
	{
		if (Times.Num)
			std::memcpy(Block + TimesArea(NumRot, NumPos), Times.Data, 2 * (size_t)Times.Num);
	}
}

void PackAnimTrack(FByteTrackCodec& Codec, FTrackCodec* Source)
{
	// A null source, like a type not handled below, leaves Codec as it was.
	if (!Source)
		return;
	switch (Source->GetType())
	{
	case 3:
	{
		auto* S = (FPackedKeyTrackCodec*)Source;
		BYTE* Block = MakeBlock(Codec, S->RotationKeys.Num, S->PositionKeys.Num, S->KeyTimes.Num);
		for (INT i = 0; i < S->PositionKeys.Num; i++)
			PackAnimVector(Block, i, S->PositionKeys[i]);
		PackRotations(Block, S->RotationKeys);
		PackTimes(Block, S->KeyTimes, S->RotationKeys.Num, S->PositionKeys.Num);
		break;
	}
	case 4:
	{
		auto* S = (FPackedRotationTrackCodec*)Source;
		// This source has one constant position, so the block gets exactly one position key.
		BYTE* Block = MakeBlock(Codec, S->RotationKeys.Num, 1, S->KeyTimes.Num);
		PackAnimVector(Block, 0, S->Position);
		PackRotations(Block, S->RotationKeys);
		PackTimes(Block, S->KeyTimes, S->RotationKeys.Num, 1);
		break;
	}
	case 10:
		// Copying a codec onto itself is skipped.
		if (Source != &Codec)
			Codec.Bytes = ((FByteTrackCodec*)Source)->Bytes;
		break;
	default: break;
	}
}

void FPackedRotationTrackCodec::Evaluate(FQuat& OutRotation, FVector& OutPosition, INT Value, UBOOL RootMotion, INT Mode,
	FAnimTrackRecord* RootRecord, FLOAT KeyPosition)
{
	(void)Value, (void)RootMotion, (void)RootRecord;
	SampleAnimTrackCompressed(*this, OutRotation, OutPosition, Mode, KeyPosition);
}

void FByteTrackCodec::Evaluate(FQuat& OutRotation, FVector& OutPosition, INT Value, UBOOL RootMotion, INT Mode, FAnimTrackRecord* RootRecord,
	FLOAT KeyPosition)
{
	(void)Value, (void)RootMotion, (void)RootRecord;
	SampleAnimTrackPacked(*this, OutRotation, OutPosition, Mode, KeyPosition);
}

void FByteTrackCodec::CopyFrom(FTrackCodec* Other)
{
	PackAnimTrack(*this, Other);
}

void FPackedKeyTrackCodec::Evaluate(FQuat& OutRotation, FVector& OutPosition, INT Value, UBOOL RootMotion, INT Mode,
	FAnimTrackRecord* RootRecord, FLOAT x)
{
	(void)Value, (void)RootMotion, (void)RootRecord;
	const INT NumRot = RotationKeys.Num;
	if (NumRot <= 0)
		return;
	const _WORD* Times = (const _WORD*)KeyTimes.Data;
	const INT L = FrameCount(Times, KeyTimes.Num, NumRot);
	// The search frame is x rounded to the nearest whole number, while the other two samplers
	// truncate: 3.6 searches frame 4 here and frame 3 there.
	const FLOAT Frame = (FLOAT)FloatToIntTruncate(std::nearbyint(x));
	const FKeyStep S = StepKeys(x, Frame, Times, KeyTimes.Num, L, Mode == 4, false);
	const INT NumPos = PositionKeys.Num;
	const FQuat A = ShortKey(RotationKeys[Clamp(S.Key, NumRot)]);
	if (S.Next == S.Key || S.Alpha == 0.f)
	{
		OutRotation = A;
		// With no position keys the caller's position stays, although the rotation is still
		// written.
		if (NumPos > 0)
			OutPosition = PositionKeys[NumPos == 1 ? 0 : Clamp(S.Key, NumPos)];
		return;
	}
	SlerpAnimQuat(A, ShortKey(RotationKeys[Clamp(S.Next, NumRot)]), OutRotation, S.Alpha);
	if (NumPos == 1)
		OutPosition = PositionKeys[0];
	else if (NumPos > 1)
		OutPosition = Lerp(PositionKeys[Clamp(S.Key, NumPos)], PositionKeys[Clamp(S.Next, NumPos)], S.Alpha);
}
