#pragma once
#include "core/containers/Array.h"

// Bit streams. Bit number n of a stream lives in byte n / 8 under the mask
// 1 << (n mod 8): bits are packed least significant bit first, and a byte
// streamed through Serialize goes out as its eight bits, lowest first.
//
// SerializeInt(Value, Max) stores only the bits the maximum needs, at most
// CeilLogTwo(Max) of them: the bits of the value are sent from the lowest
// up for as long as the value formed so far plus the next bit's weight
// stays below Max. The reader runs the same loop over the bits it receives,
// so whatever the stream holds, the value read back is below Max (Max 0 is
// taken as 1: no bits, value 0). A writer given a value that is not below
// Max stores Max - 1.

// When the engine heap cannot give a bit archive its buffer, the archive
// starts with its error flag set and holds no bits.

// A writing archive over a zero-filled buffer of (MaxBits + 7) / 8 bytes.
// A write that does not fit in what remains sets the error flag and stores
// nothing.
class FBitWriter : public FArchive
{
public:
	explicit FBitWriter(INT InMaxBits);

	void Serialize(void* Src, INT LengthBytes) override;
	void SerializeBits(void* Src, INT LengthBits) override;
	void SerializeInt(DWORD& Value, DWORD Max) override;

	void WriteBit(BYTE Bit);
	// Appends LengthBits bits of Src (bit i in byte i / 8, lowest first).
	void WriteBits(const BYTE* Src, INT LengthBits);

	BYTE* GetData() { return Buffer.GetData(); }
	const BYTE* GetData() const { return Buffer.GetData(); }
	INT GetNumBytes() const { return (INT)(((SQWORD)NumBits + 7) >> 3); }
	INT GetNumBits() const { return NumBits; }
	INT GetMaxBits() const { return MaxBits; }

private:
	TArray<BYTE> Buffer;
	INT NumBits = 0;
	INT MaxBits = 0;
};

// A reading archive over its own copy of (CountBits + 7) / 8 bytes. Reading
// past the end sets the error flag, reads zero bits and leaves the position
// where it was.
class FBitReader : public FArchive
{
public:
	// Copies the bytes from Src, or starts with zero bytes when Src is null
	// (the owner then fills GetData()).
	FBitReader(const BYTE* Src, INT InCountBits);

	void Serialize(void* Dest, INT LengthBytes) override;
	void SerializeBits(void* Dest, INT LengthBits) override;
	void SerializeInt(DWORD& Value, DWORD Max) override;
	UBOOL AtEnd() override { return Pos >= NumBits; }

	BYTE ReadBit()
	{
		if (Pos >= NumBits)
		{
			IsError = 1;
			return 0;
		}
		BYTE Bit = (Buffer[Pos >> 3] >> (Pos & 7)) & 1;
		Pos++;
		return Bit;
	}
	// Reads LengthBits bits into Dest, clearing the unused high bits of the
	// last byte.
	void ReadBits(BYTE* Dest, INT LengthBits);

	BYTE* GetData() { return Buffer.GetData(); }
	const BYTE* GetData() const { return Buffer.GetData(); }
	INT GetPosBits() const { return Pos; }
	INT GetNumBits() const { return NumBits; }
	INT GetBitsLeft() const { return NumBits - Pos; }
	// Moves the read position forward (decoders that read the buffer
	// directly); clamped to the end.
	void SkipBits(INT Count) { Pos = Count > NumBits - Pos ? NumBits : Pos + (Count > 0 ? Count : 0); }

private:
	TArray<BYTE> Buffer;
	INT NumBits = 0;
	INT Pos = 0;
};
