#pragma once
#include "core/containers/Array.h"
#include "core/math/Quat.h"
#include "core/math/Vector.h"

// A root-motion record a codec could fill; every caller passes none.
struct FAnimTrackRecord;

// The compressed forms of an animation track. Each codec stores its own
// data after the type code its slot is written with; every key array is a
// compact-index count and the keys. Loading checks each count against what
// remains; a type-10 block must hold the keys its header counts.
class FTrackCodec
{
public:
	virtual ~FTrackCodec() = default;
	virtual INT GetType() { return -2; }
	virtual void Empty() = 0;
	virtual INT GetMemorySize() = 0;
	// Rotation and position of the track at key position KeyPosition (in
	// frames). Value, RootMotion and RootRecord are carried for the callers
	// and read by no codec; Mode 4 asks the types that honour it for the
	// key at the frame unblended. A codec without keys writes nothing.
	virtual void Evaluate(FQuat& Rotation, FVector& Position, INT Value, UBOOL RootMotion, INT Mode, FAnimTrackRecord* RootRecord,
		FLOAT KeyPosition)
	{
		(void)Rotation, (void)Position, (void)Value, (void)RootMotion, (void)Mode, (void)RootRecord, (void)KeyPosition;
	}
	// Copies the data of a codec of the same type (any other leaves this
	// one as it was).
	virtual void CopyFrom(FTrackCodec* Other) { (void)Other; }
	virtual void Serialize(FArchive& Ar) = 0;

	static void* operator new(size_t Size) noexcept { return EngineNewBlock(Size); }
	static void operator delete(void* Ptr) { EngineDeleteBlock(Ptr); }
};

// Three floats of a rotation whose W is rebuilt.
struct FPackedFloatRotation
{
	FLOAT X = 0.f, Y = 0.f, Z = 0.f;
};
// Three 16-bit components of a rotation whose W is rebuilt.
struct FPackedShortRotation
{
	SWORD X = 0, Y = 0, Z = 0;
};

// Type 1: one rotation (X, Y, Z) and one position, six floats.
class FConstantTrackCodec : public FTrackCodec
{
public:
	FPackedFloatRotation Rotation;
	FVector Position;
	INT GetType() override { return 1; }
	void Empty() override
	{
		Rotation = FPackedFloatRotation();
		Position = FVector();
	}
	INT GetMemorySize() override { return 32; }
	void Evaluate(FQuat& Rotation, FVector& Position, INT Value, UBOOL RootMotion, INT Mode, FAnimTrackRecord* RootRecord,
		FLOAT KeyPosition) override;
	void CopyFrom(FTrackCodec* Other) override;
	void Serialize(FArchive& Ar) override;
};

// Type 2: float rotation keys, position keys, 16-bit key times.
class FFloatKeyTrackCodec : public FTrackCodec
{
public:
	TCompactArray<FPackedFloatRotation> RotationKeys;
	TCompactArray<FVector> PositionKeys;
	TCompactArray<_WORD> KeyTimes;
	INT GetType() override { return 2; }
	void Empty() override;
	INT GetMemorySize() override { return 0; }
	// Evaluation leaves the outputs untouched.
	void CopyFrom(FTrackCodec* Other) override;
	void Serialize(FArchive& Ar) override;
};

// Type 3: 16-bit rotation keys, key times, position keys in memory; stored
// as rotation keys, position keys, key times.
class FPackedKeyTrackCodec : public FTrackCodec
{
public:
	TCompactArray<FPackedShortRotation> RotationKeys;
	TCompactArray<_WORD> KeyTimes;
	TCompactArray<FVector> PositionKeys;
	INT GetType() override { return 3; }
	void Empty() override;
	INT GetMemorySize() override { return 6 * RotationKeys.Num + 16 * PositionKeys.Num + 2 * KeyTimes.Num + 40; }
	// The key at the key position rounded half to even, blended towards the
	// next (so a fraction above one half extrapolates back from the later
	// key); the last key blends to key 0 over the frames left.
	void Evaluate(FQuat& Rotation, FVector& Position, INT Value, UBOOL RootMotion, INT Mode, FAnimTrackRecord* RootRecord,
		FLOAT KeyPosition) override;
	void CopyFrom(FTrackCodec* Other) override;
	void Serialize(FArchive& Ar) override;
};

// Type 4: 16-bit rotation keys, key times and one position.
class FPackedRotationTrackCodec : public FTrackCodec
{
public:
	TCompactArray<FPackedShortRotation> RotationKeys;
	TCompactArray<_WORD> KeyTimes;
	FVector Position;
	INT GetType() override { return 4; }
	void Empty() override;
	INT GetMemorySize() override { return 6 * RotationKeys.Num + 2 * KeyTimes.Num + 44; }
	void Evaluate(FQuat& Rotation, FVector& Position, INT Value, UBOOL RootMotion, INT Mode, FAnimTrackRecord* RootRecord,
		FLOAT KeyPosition) override;
	void CopyFrom(FTrackCodec* Other) override;
	void Serialize(FArchive& Ar) override;
};

// Type 10: one packed byte block: DataOffset (16), NumRot, NumPos,
// NumTimes, then the key groups and times.
class FByteTrackCodec : public FTrackCodec
{
public:
	TCompactArray<BYTE> Bytes;
	INT GetType() override { return 10; }
	void Empty() override { Bytes.FreeStorage(); }
	INT GetMemorySize() override { return Bytes.Num + 16; }
	void Evaluate(FQuat& Rotation, FVector& Position, INT Value, UBOOL RootMotion, INT Mode, FAnimTrackRecord* RootRecord,
		FLOAT KeyPosition) override;
	// Builds the block from a type-3 or type-4 codec, or copies a type-10
	// one.
	void CopyFrom(FTrackCodec* Other) override;
	void Serialize(FArchive& Ar) override;
	// Whether a block of at least 16 bytes holds what its header counts
	// (a shorter block is an empty track).
	static bool IsBlockWhole(const BYTE* Block, INT Length);
};

// Type 11: one position and one whole rotation.
class FFullConstantTrackCodec : public FTrackCodec
{
public:
	FVector Position;
	FQuat Rotation;
	INT GetType() override { return 11; }
	void Empty() override
	{
		Position = FVector();
		Rotation = FQuat();
	}
	INT GetMemorySize() override { return 32; }
	void Evaluate(FQuat& OutRotation, FVector& OutPosition, INT Value, UBOOL RootMotion, INT Mode, FAnimTrackRecord* RootRecord,
		FLOAT KeyPosition) override;
	void CopyFrom(FTrackCodec* Other) override;
	void Serialize(FArchive& Ar) override;
};

// Deletes the codec in Slot, then puts a new empty codec of Type there (1,
// 2, 3, 4, 10 or 11); any other type leaves the slot null.
void CreateTrackCodec(FTrackCodec*& Slot, INT Type);
