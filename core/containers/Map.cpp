/*
 * Allocates bucket heads, each set to INDEX_NONE for an empty chain, and frees them by the same
 * HashCount.
 */
#include "core/containers/Map.h"

INT* AllocMapBuckets(INT HashCount)
{
	INT* Hash = (INT*)StringPool.Malloc((DWORD)HashCount * 4);
	if (!Hash)
		EngineOutOfMemory((QWORD)HashCount * 4, "");
	for (INT i = 0; i < HashCount; i++)
		Hash[i] = INDEX_NONE;
	return Hash;
}

void FreeMapBuckets(INT* Hash, INT HashCount)
{
	if (Hash)
		StringPool.Free(Hash, (DWORD)HashCount * 4);
}
