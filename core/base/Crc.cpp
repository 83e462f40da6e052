#include "core/base/Crc.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA constinit FCrcTables CrcTables;

void InitCrcTables()
{
	for (DWORD i = 0; i < 256; i++)
	{
		DWORD C = i << 24;
		for (INT j = 0; j < 8; j++)
			C = (C & 0x80000000u) ? (C << 1) ^ 0x04C11DB7u : (C << 1);
		CrcTables.Crc[i] = C;
	}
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
