/*
 * Hashes names byte by byte through a 256-entry table computed at compile time.
 */
#include "ui/base/NameHash.h"

#include <array>

namespace
{
	constexpr std::array<DWORD, 256> MakeNameHashTable()
	{
		std::array<DWORD, 256> Table{};
		for (DWORD I = 0; I < 256; I++)
		{
			DWORD Value = I;
			for (INT Bit = 0; Bit < 8; Bit++)
				Value = (Value & 1) ? (Value >> 1) ^ 0xEDB88320u : Value >> 1;
			Table[I] = Value;
		}
		return Table;
	}

	constexpr std::array<DWORD, 256> NameHashTable = MakeNameHashTable();
}

DWORD NameHash(const char* Name)
{
	DWORD Hash = 0xFFFFFFFFu;
	// Null and empty names skip the loop, so the two inversions cancel to 0.
	if (Name)
		for (const unsigned char* P = (const unsigned char*)Name; *P; P++)
			Hash = NameHashTable[(Hash ^ *P) & 0xFF] ^ (Hash >> 8);
	return Hash ^ 0xFFFFFFFFu;
}
