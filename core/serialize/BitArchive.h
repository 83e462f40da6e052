#pragma once
#include "core/containers/Array.h"
#include "core/containers/SlotBuffer.h"

// Bit streams. Bit number n of a stream lives in byte n / 8 under the mask
// 1 << (n mod 8): bits are packed least significant bit first, and a byte
// streamed through Serialize goes out as its eight bits, lowest first.
// They carry the network's packets and bunch payloads and the codecs'
// variable-length codes.
//
// SerializeInt(Value, Max) stores only the bits the maximum needs: the bits
// of the value are sent from the lowest up for as long as the value formed
// so far plus the next bit's weight stays below Max. A power-of-two Max of
// 2^k therefore always takes k bits and sends Value mod 2^k; other maxima
// take fewer bits for some values, and a value at or above such a maximum
// cannot be recovered by the reader (callers pass values below it). The
// reader runs the same loop over the bits it receives, so whatever the
// stream holds, the value read back is below Max (Max 0 or 1: no bits,
// value 0).
//
// The bytes live in an FSlotBuffer: slot 0 is the engine heap, slots 1 to 4
// the fixed 4 KiB slots (the connection reads each datagram in slot 1).
// When the engine heap cannot give a heap buffer, the archive starts with
// its error flag set and holds no bits.

// Copies Count bits from Src starting at bit SrcBit to Dest starting at bit
// DestBit. Destination bits outside [DestBit, DestBit + Count) keep their
// values; a Count of 0 or less does nothing.
void CopyBits(BYTE* Dest, INT DestBit, const BYTE* Src, INT SrcBit, INT Count);

// A writing archive over a zero-filled buffer of (MaxBits + 7) / 8 bytes.
// Every buffer bit at or above Num is zero. A write that does not fit in
// what remains sets the error flag and stores nothing (Num is unchanged);
// the flag stays, but a later write that fits still goes in.
class FBitWriter : public FArchive
{
public:
	explicit FBitWriter(INT InMaxBits = 0, INT InSlot = 0);
	// A copy always lives on the heap.
	FBitWriter(const FBitWriter& Other);
	FBitWriter& operator=(const FBitWriter& Other);

	void Serialize(void* Src, INT LengthBytes) override;
	void SerializeBits(void* Src, INT LengthBits) override;
	void SerializeInt(DWORD& Value, DWORD InMax) override;

	void WriteBit(BYTE Bit)
	{
		if (Num >= Max)
		{
			IsError = 1;
			return;
		}
		if (Bit)
			Buffer.Data[Num >> 3] |= (BYTE)(1u << (Num & 7));
		Num++;
	}
	void WriteInt(DWORD Value, DWORD InMax) { SerializeInt(Value, InMax); }
	// Appends LengthBits bits of Src (bit i in byte i / 8, lowest first).
	void WriteBits(const BYTE* Src, INT LengthBits);

	BYTE* GetData() { return Buffer.Data; }
	const BYTE* GetData() const { return Buffer.Data; }
	INT GetNumBytes() const { return (INT)(((SQWORD)Num + 7) >> 3); }
	INT GetNumBits() const { return Num; }
	INT GetMaxBits() const { return Max; }
	void SetOverflowed() { IsError = 1; }

	FSlotBuffer Buffer;
	// Bits written so far, and the capacity in bits.
	INT Num = 0;
	INT Max = 0;
};

// A saved writer position: Restore takes the writer back to it, zeroing
// every bit written since (so the writer's zero rule holds) and giving the
// writer back the error flag it had when the mark was taken.
struct FBitMark
{
	INT Overflowed = 0;
	INT Num = 0;

	FBitMark() = default;
	explicit FBitMark(const FBitWriter& Writer)
		: Overflowed(Writer.IsError),
		  Num(Writer.Num)
	{}
	void Restore(FBitWriter& Writer) const;
};

// A reading archive over its own copy of (CountBits + 7) / 8 bytes. Reading
// past the end sets the error flag, reads zero bits and leaves the position
// where it was (an integer read stops at the end with the bits it had).
class FBitReader : public FArchive
{
public:
	// Copies the bytes from Src, or starts with zero bytes when Src is null
	// (the owner then fills GetData()). The spare high bits of the last
	// byte are copied as they are.
	explicit FBitReader(const BYTE* Src = nullptr, INT InCountBits = 0, INT InSlot = 0);
	// A copy always lives on the heap.
	FBitReader(const FBitReader& Other);

	void Serialize(void* Dest, INT LengthBytes) override;
	void SerializeBits(void* Dest, INT LengthBits) override;
	void SerializeInt(DWORD& Value, DWORD InMax) override;
	UBOOL AtEnd() override { return IsError || Pos >= Num; }

	// Takes the next CountBits bits of Src as this reader's whole content
	// (position 0, error cleared); Src advances, or sets its own error flag
	// when it has fewer bits (this reader then holds zeros).
	void SetData(FBitReader& Src, INT CountBits);

	BYTE ReadBit()
	{
		if (Pos >= Num)
		{
			IsError = 1;
			return 0;
		}
		BYTE Bit = (Buffer.Data[Pos >> 3] >> (Pos & 7)) & 1;
		Pos++;
		return Bit;
	}
	DWORD ReadInt(DWORD InMax)
	{
		DWORD Value = 0;
		SerializeInt(Value, InMax);
		return Value;
	}
	// Reads LengthBits bits into Dest, clearing the unused high bits of the
	// last byte.
	void ReadBits(BYTE* Dest, INT LengthBits);

	BYTE* GetData() { return Buffer.Data; }
	const BYTE* GetData() const { return Buffer.Data; }
	INT GetNumBytes() const { return (INT)(((SQWORD)Num + 7) >> 3); }
	INT GetPosBits() const { return Pos; }
	INT GetNumBits() const { return Num; }
	INT GetBitsLeft() const { return Num - Pos; }
	void SetOverflowed() { IsError = 1; }
	// Moves the read position forward (decoders that read the buffer
	// directly); clamped to the end.
	void SkipBits(INT Count) { Pos = Count > Num - Pos ? Num : Pos + (Count > 0 ? Count : 0); }

	FSlotBuffer Buffer;
	// Valid bits, and the next bit to read.
	INT Num = 0;
	INT Pos = 0;
};
