#include "core/serialize/BitArchive.h"
#include "core/base/Crc.h"
#include "core/base/MemCopy.h"

#include <cstring>

namespace
{
	// The masks of bit n of a byte, and of the bits below it.
	constexpr BYTE BitMask[8] = {1, 2, 4, 8, 16, 32, 64, 128};
	constexpr BYTE LowMask[8] = {0, 1, 3, 7, 15, 31, 63, 127};

	INT BytesForBits(INT Bits) { return (INT)(((SQWORD)Bits + 7) >> 3); }

	// The slot a buffer of Bytes bytes can use: the one asked for when it is
	// a fixed slot that is free and large enough, else 0 (the heap).
	INT UsableSlot(INT Slot, INT Bytes)
	{
		if (Slot < 1 || Slot > FSlotBuffer::SlotCount || Bytes > FSlotBuffer::SlotCapacity || FSlotBuffer::SlotInUse(Slot))
			return 0;
		return Slot;
	}

	// Gives a buffer built empty on the heap its Bytes zero bytes; false
	// when the heap cannot (sizes may come from outside, so this is no
	// reason to stop the engine). A slot buffer has its storage already.
	bool FillBuffer(FSlotBuffer& Buffer, INT Bytes)
	{
		if (Buffer.Slot)
		{
			Buffer.Num = Bytes;
			memset(Buffer.Data, 0, (size_t)Bytes);
			return true;
		}
		if (Bytes == 0)
			return true;
		BYTE* Data = (BYTE*)GlobalAllocator->Malloc((DWORD)Bytes, "FAB");
		if (!Data)
			return false;
		memset(Data, 0, (size_t)Bytes);
		Buffer.Data = Data;
		Buffer.Num = Buffer.Max = Bytes;
		return true;
	}
}

void CopyBits(BYTE* Dest, INT DestBit, const BYTE* Src, INT SrcBit, INT Count)
{
	if (Count <= 0)
		return;
	Dest += DestBit >> 3;
	DestBit &= 7;
	Src += SrcBit >> 3;
	SrcBit &= 7;
	if (DestBit == 0 && SrcBit == 0)
	{
		const INT Whole = Count >> 3;
		MemCopy(Dest, Src, Whole);
		if (const INT Rest = Count & 7)
			Dest[Whole] = (BYTE)((Dest[Whole] & ~LowMask[Rest]) | (Src[Whole] & LowMask[Rest]));
		return;
	}
	// Each step fills what is left of one destination byte (at most 8 bits)
	// from one or two source bytes; a second source byte is only read when
	// bits of the range lie in it.
	while (Count > 0)
	{
		const INT Room = 8 - DestBit;
		const INT Take = Count < Room ? Count : Room;
		DWORD Bits = (DWORD)Src[0] >> SrcBit;
		if (SrcBit + Take > 8)
			Bits |= (DWORD)Src[1] << (8 - SrcBit);
		const DWORD Mask = ((1u << Take) - 1) << DestBit;
		*Dest = (BYTE)((*Dest & ~Mask) | ((Bits << DestBit) & Mask));
		SrcBit += Take;
		Src += SrcBit >> 3;
		SrcBit &= 7;
		DestBit += Take;
		if (DestBit == 8)
		{
			Dest++;
			DestBit = 0;
		}
		Count -= Take;
	}
}

// Writer.

FBitWriter::FBitWriter(INT InMaxBits, INT InSlot)
	: Buffer(0, UsableSlot(InSlot, BytesForBits(InMaxBits < 0 ? 0 : InMaxBits))),
	  Max(InMaxBits < 0 ? 0 : InMaxBits)
{
	IsSaving = 1;
	IsPersistent = 1;
	SecondaryVer |= (INT)0x80000000u;
	if (!FillBuffer(Buffer, BytesForBits(Max)))
	{
		IsError = 1;
		Max = 0;
	}
}

FBitWriter::FBitWriter(const FBitWriter& Other)
	: FArchive(Other),
	  Buffer(Other.Buffer),
	  Num(Other.Num),
	  Max(Other.Max)
{}

FBitWriter& FBitWriter::operator=(const FBitWriter& Other)
{
	if (this != &Other)
	{
		FArchive::operator=(Other);
		Buffer = Other.Buffer;
		Num = Other.Num;
		Max = Other.Max;
	}
	return *this;
}

void FBitWriter::WriteBits(const BYTE* Src, INT LengthBits)
{
	if (LengthBits <= 0)
		return;
	if (LengthBits > Max - Num)
	{
		IsError = 1;
		return;
	}
	if (LengthBits == 1)
	{
		if (Src[0] & 1)
			Buffer.Data[Num >> 3] |= BitMask[Num & 7];
	}
	else
	{
		CopyBits(Buffer.Data, Num, Src, 0, LengthBits);
	}
	Num += LengthBits;
}

void FBitWriter::Serialize(void* Src, INT LengthBytes)
{
	if (LengthBytes <= 0)
		return;
	if ((SQWORD)LengthBytes * 8 > (SQWORD)Max - Num)
	{
		IsError = 1;
		return;
	}
	CopyBits(Buffer.Data, Num, (const BYTE*)Src, 0, LengthBytes * 8);
	Num += LengthBytes * 8;
}

void FBitWriter::SerializeBits(void* Src, INT LengthBits)
{
	WriteBits((const BYTE*)Src, LengthBits);
}

void FBitWriter::SerializeInt(DWORD& Value, DWORD InMax)
{
	// The room check counts every bit the maximum can take, also when this
	// value needs fewer.
	if ((SQWORD)Num + CeilLogTwo(InMax) > Max)
	{
		IsError = 1;
		return;
	}
	DWORD Sent = 0;
	for (DWORD Mask = 1; Mask && Sent + Mask < InMax; Mask <<= 1, Num++)
		if (Value & Mask)
		{
			Buffer.Data[Num >> 3] |= BitMask[Num & 7];
			Sent += Mask;
		}
}

void FBitMark::Restore(FBitWriter& Writer) const
{
	const INT Mark = Num < 0 ? 0 : (Num > Writer.Max ? Writer.Max : Num);
	if (Mark & 7)
		Writer.Buffer.Data[Mark >> 3] &= LowMask[Mark & 7];
	const INT From = BytesForBits(Mark);
	const INT To = Writer.GetNumBytes();
	if (To > From)
		memset(Writer.Buffer.Data + From, 0, (size_t)(To - From));
	Writer.IsError = Overflowed;
	Writer.Num = Mark;
}

// Reader.

FBitReader::FBitReader(const BYTE* Src, INT InCountBits, INT InSlot)
	: Buffer(0, UsableSlot(InSlot, BytesForBits(InCountBits < 0 ? 0 : InCountBits))),
	  Num(InCountBits < 0 ? 0 : InCountBits)
{
	IsLoading = 1;
	IsPersistent = 1;
	SecondaryVer |= (INT)0x80000000u;
	if (!FillBuffer(Buffer, BytesForBits(Num)))
	{
		IsError = 1;
		Num = 0;
	}
	else if (Src)
	{
		MemCopy(Buffer.Data, Src, BytesForBits(Num));
	}
}

FBitReader::FBitReader(const FBitReader& Other)
	: FArchive(Other),
	  Buffer(Other.Buffer),
	  Num(Other.Num),
	  Pos(Other.Pos)
{}

void FBitReader::SetData(FBitReader& Src, INT CountBits)
{
	if (CountBits < 0)
		CountBits = 0;
	Num = CountBits;
	Pos = 0;
	IsError = 0;
	Buffer.Empty();
	Buffer.Add(BytesForBits(CountBits));
	Src.SerializeBits(Buffer.Data, CountBits);
}

void FBitReader::ReadBits(BYTE* Dest, INT LengthBits)
{
	if (LengthBits <= 0)
		return;
	memset(Dest, 0, (size_t)BytesForBits(LengthBits));
	if (LengthBits > Num - Pos)
	{
		IsError = 1;
		return;
	}
	if (LengthBits == 1)
	{
		if (Buffer.Data[Pos >> 3] & BitMask[Pos & 7])
			Dest[0] = 1;
	}
	else
	{
		CopyBits(Dest, 0, Buffer.Data, Pos, LengthBits);
	}
	Pos += LengthBits;
}

void FBitReader::Serialize(void* Dest, INT LengthBytes)
{
	if (LengthBytes <= 0)
		return;
	if ((SQWORD)LengthBytes * 8 > (SQWORD)Num - Pos)
	{
		IsError = 1;
		memset(Dest, 0, (size_t)LengthBytes);
		return;
	}
	ReadBits((BYTE*)Dest, LengthBytes * 8);
}

void FBitReader::SerializeBits(void* Dest, INT LengthBits)
{
	ReadBits((BYTE*)Dest, LengthBits);
}

void FBitReader::SerializeInt(DWORD& Value, DWORD InMax)
{
	// The writer's loop over the bits received: a bit is only ever added
	// while the sum stays below the maximum, so the result is below it
	// whatever the bits are. Running out keeps the bits read so far.
	Value = 0;
	for (DWORD Mask = 1; Mask && Value + Mask < InMax; Mask <<= 1, Pos++)
	{
		if (Pos >= Num)
		{
			IsError = 1;
			return;
		}
		if (Buffer.Data[Pos >> 3] & BitMask[Pos & 7])
			Value |= Mask;
	}
}
