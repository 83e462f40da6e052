#include "core/serialize/BitArchive.h"
#include "core/base/MemCopy.h"

#include <cstring>

// A buffer of (Bits + 7) / 8 zero bytes; false when the heap cannot give it
// (sizes may come from outside, so this is no reason to stop the engine).
static bool MakeBitBuffer(TArray<BYTE>& Buffer, INT Bits)
{
	INT Bytes = (INT)(((SQWORD)Bits + 7) >> 3);
	if (Bytes == 0)
		return true;
	void* Data = GlobalAllocator->Malloc((DWORD)Bytes, "FAB");
	if (!Data)
		return false;
	memset(Data, 0, (size_t)Bytes);
	Buffer.Data = Data;
	Buffer.Num = Buffer.Max = Bytes;
	return true;
}

FBitWriter::FBitWriter(INT InMaxBits)
	: MaxBits(InMaxBits < 0 ? 0 : InMaxBits)
{
	IsSaving = 1;
	if (!MakeBitBuffer(Buffer, MaxBits))
	{
		IsError = 1;
		MaxBits = 0;
	}
}

void FBitWriter::WriteBit(BYTE Bit)
{
	if (NumBits >= MaxBits)
	{
		IsError = 1;
		return;
	}
	if (Bit)
		Buffer[NumBits >> 3] |= (BYTE)(1u << (NumBits & 7));
	NumBits++;
}

void FBitWriter::WriteBits(const BYTE* Src, INT LengthBits)
{
	if (LengthBits <= 0)
		return;
	if (LengthBits > MaxBits - NumBits)
	{
		IsError = 1;
		return;
	}
	BYTE* Dest = Buffer.GetData() + (NumBits >> 3);
	const INT Shift = NumBits & 7;
	const INT Whole = LengthBits >> 3;
	const INT Rest = LengthBits & 7;
	if (Shift == 0)
	{
		// The bytes from the current one on are still zero.
		MemCopy(Dest, Src, Whole);
		if (Rest)
			Dest[Whole] = (BYTE)(Src[Whole] & ((1u << Rest) - 1));
	}
	else
	{
		for (INT i = 0; i < Whole; i++)
		{
			Dest[i] |= (BYTE)(Src[i] << Shift);
			Dest[i + 1] |= (BYTE)(Src[i] >> (8 - Shift));
		}
		if (Rest)
		{
			BYTE Last = (BYTE)(Src[Whole] & ((1u << Rest) - 1));
			Dest[Whole] |= (BYTE)(Last << Shift);
			if (Shift + Rest > 8)
				Dest[Whole + 1] |= (BYTE)(Last >> (8 - Shift));
		}
	}
	NumBits += LengthBits;
}

void FBitWriter::Serialize(void* Src, INT LengthBytes)
{
	if (LengthBytes <= 0)
		return;
	if ((SQWORD)LengthBytes * 8 > (SQWORD)MaxBits - NumBits)
	{
		IsError = 1;
		return;
	}
	WriteBits((const BYTE*)Src, LengthBytes * 8);
}

void FBitWriter::SerializeBits(void* Src, INT LengthBits)
{
	WriteBits((const BYTE*)Src, LengthBits);
}

void FBitWriter::SerializeInt(DWORD& Value, DWORD Max)
{
	if (Max == 0)
		Max = 1;
	const DWORD Stored = Value < Max ? Value : Max - 1;
	// The bits go out from the lowest while the value sent so far plus the
	// next bit's weight stays below Max (Sent < Mask, so the sum cannot
	// wrap). All of them fit or none is stored.
	INT Count = 0;
	DWORD Sent = 0;
	for (DWORD Mask = 1; Mask && Sent + Mask < Max; Mask <<= 1, Count++)
		Sent += Stored & Mask;
	if (Count > MaxBits - NumBits)
	{
		IsError = 1;
		return;
	}
	Sent = 0;
	for (DWORD Mask = 1; Mask && Sent + Mask < Max; Mask <<= 1)
	{
		BYTE Bit = (Stored & Mask) ? 1 : 0;
		WriteBit(Bit);
		Sent += Stored & Mask;
	}
}

FBitReader::FBitReader(const BYTE* Src, INT InCountBits)
	: NumBits(InCountBits < 0 ? 0 : InCountBits)
{
	IsLoading = 1;
	if (!MakeBitBuffer(Buffer, NumBits))
	{
		IsError = 1;
		NumBits = 0;
	}
	else if (Src)
		MemCopy(Buffer.GetData(), Src, Buffer.Num);
}

void FBitReader::ReadBits(BYTE* Dest, INT LengthBits)
{
	if (LengthBits <= 0)
		return;
	const INT Bytes = (INT)(((SQWORD)LengthBits + 7) >> 3);
	if (LengthBits > NumBits - Pos)
	{
		IsError = 1;
		memset(Dest, 0, (size_t)Bytes);
		return;
	}
	const BYTE* Src = Buffer.GetData() + (Pos >> 3);
	const INT Shift = Pos & 7;
	const INT Whole = LengthBits >> 3;
	const INT Rest = LengthBits & 7;
	if (Shift == 0)
	{
		MemCopy(Dest, Src, Bytes);
	}
	else
	{
		// Byte i takes its low bits from source byte i and its high bits
		// from source byte i + 1, which exists whenever one of its bits lies
		// inside the range read.
		for (INT i = 0; i < Bytes; i++)
		{
			INT Wanted = (i < Whole) ? 8 : Rest;
			BYTE B = (BYTE)(Src[i] >> Shift);
			if (Wanted > 8 - Shift)
				B |= (BYTE)(Src[i + 1] << (8 - Shift));
			Dest[i] = B;
		}
	}
	if (Rest)
		Dest[Whole] &= (BYTE)((1u << Rest) - 1);
	Pos += LengthBits;
}

void FBitReader::Serialize(void* Dest, INT LengthBytes)
{
	if (LengthBytes <= 0)
		return;
	if ((SQWORD)LengthBytes * 8 > (SQWORD)NumBits - Pos)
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

void FBitReader::SerializeInt(DWORD& Value, DWORD Max)
{
	if (Max == 0)
		Max = 1;
	DWORD Read = 0;
	// The same loop as the writer's: a bit is only ever added while the sum
	// stays below Max, so the result is below Max whatever the bits are.
	for (DWORD Mask = 1; Mask && Read + Mask < Max; Mask <<= 1)
		if (ReadBit())
			Read += Mask;
	Value = Read;
}
