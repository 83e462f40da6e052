#include "core/serialize/Archive.h"

void FArchive::SerializeBits(void* Data, INT LengthBits)
{
	if (LengthBits <= 0)
		return;
	Serialize(Data, (LengthBits + 7) / 8);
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
	if (Left != INDEX_NONE && (SQWORD)Count * MinBytes > Left)
	{
		IsError = 1;
		return true;
	}
	return false;
}

FArchive& operator<<(FArchive& Ar, FCompactIndex Index)
{
	INT& V = Index.Value;
	if (Ar.LicenseeVer >= 33 || (!Ar.IsLoading && !Ar.IsSaving))
	{
		Ar.Serialize(&V, 4);
		return Ar;
	}
	if (Ar.IsLoading)
	{
		V = 0;
		BYTE B0 = 0;
		Ar << B0;
		BYTE More[4] = {0, 0, 0, 0};
		INT Count = 0;
		if (B0 & 0x40)
		{
			for (Count = 0; Count < 4;)
			{
				Ar << More[Count];
				Count++;
				if (Count == 4 || !(More[Count - 1] & 0x80) || Ar.IsError)
					break;
			}
		}
		DWORD A = 0;
		for (INT i = Count - 1; i >= 0; i--)
			A = (i == 3) ? More[3] : A * 128u + (More[i] & 0x7Fu);
		A = A * 64u + (B0 & 0x3Fu);
		V = (B0 & 0x80) ? (INT)(0u - A) : (INT)A;
		return Ar;
	}
	// Saving.
	DWORD A = V < 0 ? 0u - (DWORD)V : (DWORD)V;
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
	return Ar;
}

INT ArchiveReadByte(FArchive& Ar)
{
	BYTE B = 0;
	Ar.Serialize(&B, 1);
	return B;
}
