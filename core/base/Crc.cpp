#include "core/base/Crc.h"
#include "platform/ImageSection.h"

#include <cstring>

ENGINE_IMAGE_DATA constinit FCrcTables CrcTables;

namespace
{
	// The CRC table (most significant bit first, polynomial 0x04C11DB7)
	// and the tables that take the text hash four characters at a step.
	// The hash is linear in its input, so four byte steps fold into four
	// look-ups: the first table is the CRC table, each next one is the one
	// before carried one byte step further.
	struct FHashSlices
	{
		DWORD T[4][256];
	};
	constexpr FHashSlices MakeHashSlices()
	{
		FHashSlices S{};
		for (DWORD i = 0; i < 256; i++)
		{
			DWORD C = i << 24;
			for (INT j = 0; j < 8; j++)
				C = (C & 0x80000000u) ? (C << 1) ^ 0x04C11DB7u : (C << 1);
			S.T[0][i] = C;
		}
		for (INT k = 1; k < 4; k++)
			for (DWORD i = 0; i < 256; i++)
				S.T[k][i] = (S.T[k - 1][i] >> 8) ^ S.T[0][S.T[k - 1][i] & 0xFF];
		return S;
	}
	constexpr FHashSlices HashSlices = MakeHashSlices();
}

void InitCrcTables()
{
	memcpy(CrcTables.Crc, HashSlices.T[0], sizeof(CrcTables.Crc));
	for (INT j = 0; j <= 256; j++)
	{
		BYTE Bits = 0;
		for (INT v = j; v; v >>= 1)
			Bits++;
		CrcTables.CeilLog[j] = Bits;
	}
}

namespace
{
	// The tables are ready before any static object can hash a text.
	struct FCrcTablesAtLoad
	{
		FCrcTablesAtLoad() { InitCrcTables(); }
	} CrcTablesAtLoad;
}

DWORD StrHashNoCase(const TCHAR* Text, INT Len)
{
	DWORD Hash = 0;
	INT i = 0;
	for (; i + 4 <= Len; i += 4)
	{
		DWORD W = (DWORD)(BYTE)Text[i] | (DWORD)(BYTE)Text[i + 1] << 8 | (DWORD)(BYTE)Text[i + 2] << 16 |
			(DWORD)(BYTE)Text[i + 3] << 24;
		// 'a'..'z' to upper case in each byte: its low seven bits at or
		// above 'a', not above 'z', and its top bit clear.
		const DWORD Low = W & 0x7F7F7F7Fu;
		const DWORD Lower = (Low + 0x1F1F1F1Fu) & ~(Low + 0x05050505u) & ~W & 0x80808080u;
		W ^= Lower >> 2;
		W ^= Hash;
		Hash = HashSlices.T[3][W & 0xFF] ^ HashSlices.T[2][(W >> 8) & 0xFF] ^ HashSlices.T[1][(W >> 16) & 0xFF] ^
			HashSlices.T[0][W >> 24];
	}
	for (; i < Len; i++)
	{
		DWORD C = (BYTE)Text[i];
		if (C >= 'a' && C <= 'z')
			C -= 32;
		Hash = (Hash >> 8) ^ HashSlices.T[0][(C ^ Hash) & 0xFF];
	}
	return Hash;
}

DWORD CeilLogTwo(DWORD N)
{
	if (N == 0)
		return 0;
	DWORD A = N - 1;
	DWORD Shift = A < 257 ? 0 : A < 65537 ? 8
		: A <= 0x1000000u                 ? 16
										  : 24;
	return (Shift + CrcTables.CeilLog[A >> Shift]) & 0xFF;
}
