/*
 * Stores, copies and evaluates animation track codecs, each of which holds one track's rotations
 * and positions in its own form. CreateTrackCodec makes the codec for a type number, after which
 * Serialize fills it or writes it out in a fixed order. The key arrays share one bounded loader,
 * which leaves an array empty when its count or its data fails. CopyFrom works only between codecs
 * of the same type and otherwise changes nothing.
 */
#include "engine/mesh/TrackCodecs.h"

#include <cmath>
#include <cstring>

namespace
{
	// A compact-index count, then Count elements of Bytes stored bytes
	// each, streamed by Element. Loading empties the array and sizes it
	// exactly, the count checked against what remains.
	template<class T, class F> void SerializeKeys(FArchive& Ar, TCompactArray<T>& A, INT Bytes, F Element)
	{
		INT Count = A.Num;
		Ar << AR_INDEX(Count);
		if (Ar.IsLoading)
		{
			// Freed before the count is checked, so a refused count leaves an empty array and not
			// the old keys.
			A.FreeStorage();
			if (Ar.IsError || Ar.RejectCount(Count, Bytes))
				return;
			// Num must be set first: ResizeStorage is given only the element size and takes the
			// number of elements from the array.
			A.Num = Count;
			A.ResizeStorage(sizeof(T));
			std::memset(A.Data, 0, (size_t)Count * sizeof(T));
		}
		for (INT i = 0; i < A.Num && !Ar.IsError; i++)
			Element(A[i]);
		if (Ar.IsLoading && Ar.IsError)
			A.FreeStorage();
	}
	void FloatRotations(FArchive& Ar, TCompactArray<FPackedFloatRotation>& A)
	{
		SerializeKeys(Ar, A, 12, [&Ar](FPackedFloatRotation& R) { Ar << R.X << R.Y << R.Z; });
	}
	void ShortRotations(FArchive& Ar, TCompactArray<FPackedShortRotation>& A)
	{
		SerializeKeys(Ar, A, 6, [&Ar](FPackedShortRotation& R) { Ar << R.X << R.Y << R.Z; });
	}
	void Positions(FArchive& Ar, TCompactArray<FVector>& A)
	{
		SerializeKeys(Ar, A, 12, [&Ar](FVector& V) { Ar << V; });
	}
	void Times(FArchive& Ar, TCompactArray<_WORD>& A)
	{
		SerializeKeys(Ar, A, 2, [&Ar](_WORD& W) { Ar << W; });
	}
}

void FConstantTrackCodec::Serialize(FArchive& Ar)
{
	Ar << Rotation.X << Rotation.Y << Rotation.Z << Position;
}

void FConstantTrackCodec::Evaluate(FQuat& OutRotation, FVector& OutPosition, INT Value, UBOOL RootMotion, INT Mode,
	FAnimTrackRecord* RootRecord, FLOAT KeyPosition)
{
	(void)Value, (void)RootMotion, (void)Mode, (void)RootRecord, (void)KeyPosition;
	// Only X, Y and Z are stored, and W follows from the unit length: (0.6, 0, 0) leaves 0.64, so
	// W = 0.8. Rounding can push the rest below 0, where the square root would give NaN, so W
	// becomes 0. W is never negative, which loses nothing because a quaternion and its negation
	// are the same rotation.
	const FLOAT Rest = 1.f - Rotation.X * Rotation.X - Rotation.Y * Rotation.Y - Rotation.Z * Rotation.Z;
	OutRotation = FQuat(Rotation.X, Rotation.Y, Rotation.Z, Rest > 0.f ? std::sqrt(Rest) : 0.f);
	OutPosition = Position;
}

void FConstantTrackCodec::CopyFrom(FTrackCodec* Other)
{
	// The type check is what makes the cast below valid.
	if (!Other || Other->GetType() != GetType())
		return;
	auto* S = (FConstantTrackCodec*)Other;
	Rotation = S->Rotation;
	Position = S->Position;
}

void FFloatKeyTrackCodec::CopyFrom(FTrackCodec* Other)
{
	// The arrays are also guarded against copying onto themselves, a case that does no harm to the
	// plain values of the constant codecs.
	if (!Other || Other == this || Other->GetType() != GetType())
		return;
	auto* S = (FFloatKeyTrackCodec*)Other;
	PositionKeys = S->PositionKeys;
	RotationKeys = S->RotationKeys;
	KeyTimes = S->KeyTimes;
}

void FFloatKeyTrackCodec::Empty()
{
	RotationKeys.FreeStorage();
	PositionKeys.FreeStorage();
	KeyTimes.FreeStorage();
}

void FFloatKeyTrackCodec::Serialize(FArchive& Ar)
{
	FloatRotations(Ar, RotationKeys);
	Positions(Ar, PositionKeys);
	Times(Ar, KeyTimes);
}

void FPackedKeyTrackCodec::Empty()
{
	RotationKeys.FreeStorage();
	KeyTimes.FreeStorage();
	PositionKeys.FreeStorage();
}

void FPackedKeyTrackCodec::CopyFrom(FTrackCodec* Other)
{
	if (!Other || Other == this || Other->GetType() != GetType())
		return;
	auto* S = (FPackedKeyTrackCodec*)Other;
	PositionKeys = S->PositionKeys;
	RotationKeys = S->RotationKeys;
	KeyTimes = S->KeyTimes;
}

void FPackedKeyTrackCodec::Serialize(FArchive& Ar)
{
	ShortRotations(Ar, RotationKeys);
	Positions(Ar, PositionKeys);
	Times(Ar, KeyTimes);
}

void FPackedRotationTrackCodec::Empty()
{
	RotationKeys.FreeStorage();
	KeyTimes.FreeStorage();
	Position = FVector();
}

void FPackedRotationTrackCodec::CopyFrom(FTrackCodec* Other)
{
	if (!Other || Other == this || Other->GetType() != GetType())
		return;
	auto* S = (FPackedRotationTrackCodec*)Other;
	RotationKeys = S->RotationKeys;
	KeyTimes = S->KeyTimes;
	Position = S->Position;
}

void FPackedRotationTrackCodec::Serialize(FArchive& Ar)
{
	ShortRotations(Ar, RotationKeys);
	Times(Ar, KeyTimes);
	Ar << Position;
}

bool FByteTrackCodec::IsBlockWhole(const BYTE* Block, INT Length)
{
	// A block too short for the 16-byte header passes, the empty one included, so a true result
	// does not promise that a header exists.
	if (Length < 16)
		return true;
	INT Header[4];
	std::memcpy(Header, Block, sizeof(Header));
	if (Header[0] != 16 || Header[1] < 0 || Header[2] < 0 || Header[3] < 0)
		return false;
	// The first two counts are rounded up to pairs of 16 bytes each, and the third counts 2-byte
	// items: a header of 16, 3, 2, 5 needs 16 + 32 + 16 + 10 = 74 bytes. The sum is done in 64
	// bits because large counts would overflow an INT.
	const SQWORD Need = 16 + 16 * (((SQWORD)Header[1] + 1) / 2) + 16 * (((SQWORD)Header[2] + 1) / 2) + 2 * (SQWORD)Header[3];
	return Need <= Length;
}

void FByteTrackCodec::Serialize(FArchive& Ar)
{
	INT Count = Bytes.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		Bytes.FreeStorage();
		if (Ar.IsError || Ar.RejectCount(Count, 1))
			return;
		Bytes.Num = Count;
		Bytes.ResizeStorage(1);
	}
	if (Bytes.Num)
		Ar.Serialize(Bytes.Data, Bytes.Num);
	// The header is compared with the bytes only once they are all loaded; a block that claims
	// more than it has fails the archive and is dropped.
	if (Ar.IsLoading && (Ar.IsError || !IsBlockWhole((const BYTE*)Bytes.Data, Bytes.Num)))
	{
		Ar.IsError = 1;
		Bytes.FreeStorage();
	}
}

void FFullConstantTrackCodec::Evaluate(FQuat& OutRotation, FVector& OutPosition, INT Value, UBOOL RootMotion, INT Mode,
	FAnimTrackRecord* RootRecord, FLOAT KeyPosition)
{
	(void)Value, (void)RootMotion, (void)Mode, (void)RootRecord, (void)KeyPosition;
	// All four parts are stored here, so nothing has to be rebuilt as in FConstantTrackCodec.
	OutRotation = Rotation;
	OutPosition = Position;
}

void FFullConstantTrackCodec::CopyFrom(FTrackCodec* Other)
{
	if (!Other || Other->GetType() != GetType())
		return;
	auto* S = (FFullConstantTrackCodec*)Other;
	Position = S->Position;
	Rotation = S->Rotation;
}

void FFullConstantTrackCodec::Serialize(FArchive& Ar)
{
	Ar << Position << Rotation;
}

void CreateTrackCodec(FTrackCodec*& Slot, INT Type)
{
	// Slot owns its codec, so it must hold null or an object made with new. It is cleared before
	// the switch, so an unknown type leaves null, not a dangling pointer, and callers must expect
	// that.
	delete Slot;
	Slot = nullptr;
	switch (Type)
	{
	case 1: Slot = new FConstantTrackCodec(); break;
	case 2: Slot = new FFloatKeyTrackCodec(); break;
	case 3: Slot = new FPackedKeyTrackCodec(); break;
	case 4: Slot = new FPackedRotationTrackCodec(); break;
	case 10: Slot = new FByteTrackCodec(); break;
	case 11: Slot = new FFullConstantTrackCodec(); break;
	default: break;
	}
}
