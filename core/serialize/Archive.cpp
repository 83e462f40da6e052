/*
 * Gives archives their default bit, integer and position handling, plus the variable-length index
 * coding. The defaults rest on the virtual Serialize, Tell and TotalSize, so a derived archive
 * gets them by supplying those. Loading an index gathers its bytes one at a time and leaves the
 * decoding to DecodeCompactIndex.
 */
#include "core/serialize/Archive.h"

void FArchive::SerializeBits(void* Data, INT LengthBits)
{
	if (LengthBits <= 0)
		return;
	Serialize(Data, (LengthBits + 7) / 8);
	// Clears the unused high bits of the last byte: 12 bits take two bytes, and the second is
	// masked with 0x0F.
	if (IsLoading && (LengthBits & 7))
		((BYTE*)Data)[LengthBits / 8] &= (BYTE)((1 << (LengthBits & 7)) - 1);
}

void FArchive::SerializeInt(DWORD& Value, DWORD)
{
	Serialize(&Value, 4);
}

UBOOL FArchive::AtEnd()
{
	INT Pos = Tell();
	return Pos != INDEX_NONE && Pos >= TotalSize();
}

UBOOL FArchive::IsPastStopper()
{
	INT Pos = Tell();
	return Pos != INDEX_NONE && StopperPos != INDEX_NONE && Pos >= StopperPos;
}

INT FArchive::BytesLeft()
{
	INT Pos = Tell();
	INT Size = TotalSize();
	if (Pos == INDEX_NONE || Size == INDEX_NONE)
		return INDEX_NONE;
	return Size > Pos ? Size - Pos : 0;
}

bool FArchive::RejectCount(INT Count, INT MinBytes)
{
	if (Count < 0)
	{
		IsError = 1;
		return true;
	}
	INT Left = BytesLeft();
	// The 64-bit product cannot wrap, as 0x40000000 items of 4 bytes would in 32 bits. With an
	// unknown remainder only negative counts are refused.
	if (Left != INDEX_NONE && (SQWORD)Count * MinBytes > Left)
	{
		IsError = 1;
		return true;
	}
	return false;
}

INT DecodeLongCompactIndex(const BYTE* Bytes, INT Available, INT& Value)
{
	if (Available < 1)
		return 0;
	// Six bits in the first byte, seven in each next one while its top bit
	// asks for more, and all eight bits of a fifth byte.
	DWORD A = Bytes[0] & 0x3Fu;
	INT Used = 1;
	if (Bytes[0] & 0x40)
	{
		DWORD Shift = 6;
		for (;;)
		{
			if (Used >= Available)
				return 0;
			const BYTE Next = Bytes[Used++];
			if (Used == 5)
			{
				// Earlier bytes supplied 6 + 7 + 7 + 7 = 27 bits, hence the shift.
				A |= (DWORD)Next << 27;
				break;
			}
			A |= (DWORD)(Next & 0x7Fu) << Shift;
			Shift += 7;
			if (!(Next & 0x80))
				break;
		}
	}
	// Unsigned negation also restores the lowest INT, whose magnitude does not fit a positive one.
	Value = (Bytes[0] & 0x80) ? (INT)(0u - A) : (INT)A;
	return Used;
}

FArchive& operator<<(FArchive& Ar, FCompactIndex Index)
{
	Ar.SerializeIndex(Index.Value);
	return Ar;
}

void FArchive::SerializeIndex(INT& V)
{
	FArchive& Ar = *this;
	if (Ar.LicenseeVer >= 33 || (!Ar.IsLoading && !Ar.IsSaving))
	{
		Ar.Serialize(&V, 4);
		return;
	}
	if (Ar.IsLoading)
	{
		BYTE Bytes[5] = {0, 0, 0, 0, 0};
		Ar << Bytes[0];
		INT Count = 0;
		if (Bytes[0] & 0x40)
		{
			for (Count = 0; Count < 4;)
			{
				Ar << Bytes[1 + Count];
				Count++;
				// Count has already advanced, so Bytes[Count] is the byte just read.
				if (Count == 4 || !(Bytes[Count] & 0x80) || Ar.IsError)
					break;
			}
		}
		// The bytes not read are zero: the decode stops at the last one read.
		DecodeCompactIndex(Bytes, 5, V);
		return;
	}
	// Saving.
	DWORD A = V < 0 ? 0u - (DWORD)V : (DWORD)V;
	// Sign, continuation flag and six low bits: 100 is saved as 0x64, 0x01.
	BYTE B0 = (BYTE)((V < 0 ? 0x80 : 0) | (A >= 0x40 ? 0x40 : 0) | (A & 0x3F));
	Ar << B0;
	if (B0 & 0x40)
	{
		A >>= 6;
		for (INT i = 1; i <= 4; i++)
		{
			BYTE B;
			if (i < 4)
			{
				B = (BYTE)((A >= 0x80 ? 0x80 : 0) | (A & 0x7F));
				Ar << B;
				if (!(B & 0x80))
					break;
				A >>= 7;
			}
			else
			{
				B = (BYTE)A;
				Ar << B;
			}
		}
	}
	return;
}

INT ArchiveReadByte(FArchive& Ar)
{
	// Stays zero if Serialize leaves it untouched.
	BYTE B = 0;
	Ar.Serialize(&B, 1);
	return B;
}
