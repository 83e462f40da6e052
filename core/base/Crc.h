#pragma once
#include "core/base/Types.h"

#include <cstring>

// The most-significant-bit-first CRC table of polynomial 0x04C11DB7 and the
// bit-length table, filled by the core start-up before any name is made.
struct FCrcTables
{
	DWORD Crc[256] = {};
	BYTE CeilLog[257] = {};
};
extern FCrcTables CrcTables;

void InitCrcTables();

// The case-insensitive text hash of names and string maps: 'a'..'z' fold to
// upper case, then hash = (hash >> 8) ^ CrcTables.Crc[(c ^ hash) & 0xFF],
// over the first Len characters of Text (taken four at a step).
DWORD StrHashNoCase(const TCHAR* Text, INT Len);
inline DWORD StrHashNoCase(const TCHAR* Text)
{
	return StrHashNoCase(Text, (INT)strlen(Text));
}

// Bits needed for N - 1: the rounded-up base-2 logarithm of N.
DWORD CeilLogTwo(DWORD N);
