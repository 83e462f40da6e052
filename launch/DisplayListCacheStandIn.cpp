/*
 * Reads and writes the two-arena head of a display-list cache file. Loading checks each stored
 * size before allocating its arena, and publishes the cache only after both arenas have been read;
 * MakeDisplayListCacheHead writes the same layout into a caller's buffer.
 */
#include "launch/DisplayListCacheStandIn.h"
#include "core/serialize/Archive.h"
#include "core/files/FileManager.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "platform/VolatileMemory.h"

#include <cstring>
#include <new>

namespace
{
	// Stored byte by byte, so P needs no alignment: a geometry arena of 5 bytes puts the texture
	// size at offset 13.
	void PutWord(BYTE* P, DWORD V)
	{
		P[0] = (BYTE)V;
		P[1] = (BYTE)(V >> 8);
		P[2] = (BYTE)(V >> 16);
		P[3] = (BYTE)(V >> 24);
	}

	UBOOL ReadWord(FArchive& Ar, DWORD& Out)
	{
		BYTE W[4] = {};
		Ar.Serialize(W, 4);
		Out = (DWORD)W[0] | ((DWORD)W[1] << 8) | ((DWORD)W[2] << 16) | ((DWORD)W[3] << 24);
		return !Ar.IsError;
	}

	// An empty heap arena still asks for one byte.
	BYTE* AllocArena(UBOOL Volatile, DWORD Size)
	{
		if (Volatile)
			return (BYTE*)AllocVolatileMemory(Size, 64, false);
		return (BYTE*)AllocAligned(64, Size ? Size : 1);
	}
}

FDisplayListCacheStandIn* LoadDisplayListCacheStandIn(FFileManager* FileManager, const TCHAR* Name, DWORD MaxArena)
{
	if (!FileManager || !Name)
		return nullptr;
	FArchive* Reader = FileManager->CreateFileReader(Name, 0, GlobalWarn);
	if (!Reader)
		return nullptr;
	FDisplayListCacheStandIn* Cache = nullptr;
	DWORD Flag = 0, GeometrySize = 0, TextureSize = 0;
	INT Total = Reader->TotalSize();
	// The 12 bytes are the head's three words. Arenas of 100 and 50 bytes therefore need a file of
	// at least 162. The sums are 64-bit so that a huge stored size cannot wrap round and pass.
	if (ReadWord(*Reader, Flag) && ReadWord(*Reader, GeometrySize) && GeometrySize <= MaxArena &&
		(QWORD)GeometrySize + 12 <= (QWORD)(Total > 0 ? Total : 0))
	{
		BYTE* Geometry = AllocArena(Flag != 0, GeometrySize);
		if (Geometry)
			Reader->Serialize(Geometry, (INT)GeometrySize);
		if (Geometry && ReadWord(*Reader, TextureSize) && TextureSize <= MaxArena &&
			(QWORD)GeometrySize + 12 + TextureSize <= (QWORD)Total)
		{
			BYTE* Texture = AllocArena(Flag != 0, TextureSize);
			if (Texture)
			{
				Reader->Serialize(Texture, (INT)TextureSize);
				if (!Reader->IsError)
				{
					Cache = new (EC_EngineNew) FDisplayListCacheStandIn();
					Cache->VolatileFlag = Flag != 0;
					Cache->GeometrySize = GeometrySize;
					Cache->TextureSize = TextureSize;
					Cache->SetArenas(Geometry, Texture);
				}
			}
		}
	}
	Reader->Close();
	delete Reader;
	// The system state is marked ready only after DisplayListCache points at the filled cache.
	if (Cache)
	{
		DisplayListCache = Cache;
		FPSPSystemState::Get()->SetReady();
	}
	return Cache;
}

DWORD MakeDisplayListCacheHead(BYTE* Out, DWORD OutSize, UBOOL VolatileFlag, const BYTE* Geometry, DWORD GeometrySize,
	const BYTE* Texture, DWORD TextureSize)
{
	// Summed in 64 bits, so that large sizes fail the OutSize test instead of wrapping.
	QWORD Size = 12 + (QWORD)GeometrySize + TextureSize;
	if (!Out || Size > OutSize)
		return 0;
	PutWord(Out, VolatileFlag ? 1 : 0);
	PutWord(Out + 4, GeometrySize);
	if (GeometrySize)
		memcpy(Out + 8, Geometry, GeometrySize);
	PutWord(Out + 8 + GeometrySize, TextureSize);
	if (TextureSize)
		memcpy(Out + 12 + GeometrySize, Texture, TextureSize);
	return (DWORD)Size;
}
