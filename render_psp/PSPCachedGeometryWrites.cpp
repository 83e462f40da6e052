#include "render_psp/PSPCachedGeometryWrites.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"

#include <cstdint>
#include <cstring>

namespace
{
	// A frame writes the vertices of one sprite table (17 sprites); the
	// table has room for a few frames' worth without a frame start between.
	constexpr INT MAX_HELD_WRITES = 96;

	struct FHeldWrite
	{
		DWORD Destination; // in the cache's geometry
		DWORD Source;      // the copy in a frame list
		DWORD Bytes;
	};

	// The held copies lie in the frame lists, in engine memory, which a
	// memory image restores with this table.
	struct FCachedWriteState
	{
		FHeldWrite Held[MAX_HELD_WRITES];
		INT Count;
		FCachedGeometryWriteCounts Counts;
	};
	ENGINE_IMAGE_DATA FCachedWriteState CachedWrites = {};

	// Whether the open list is the frame list being recorded, whose space
	// outlives the next frame start.
	bool FrameListOpen()
	{
		if (!GEFrameOpen())
			return false;
		const DWORD List = PlatformCachedAddr(GEFrameListAddress(GERecordingIndex()) & ~UNCACHED_ALIAS_BIT);
		const DWORD Cursor = PlatformCachedAddr(PlatformGfxListCursor() & ~UNCACHED_ALIAS_BIT);
		return List && Cursor >= List && Cursor - List < GE_FRAME_LIST_BYTES;
	}
} // namespace

UBOOL IsCachedGeometry(const void* Address, DWORD Bytes)
{
	if (!GPSPDisplayListCache || !Address || Bytes == 0 || (uintptr_t)Address > 0xFFFFFFFFu)
		return 0;
	return GPSPDisplayListCache->HoldsGeometry(PlatformAddr32(Address), Bytes);
}

BYTE* CachedGeometryWriteSpace(void* Address, DWORD Bytes)
{
	if (!Address)
		return nullptr;
	if (CachedWrites.Count < MAX_HELD_WRITES && FrameListOpen())
	{
		if (const DWORD Copy = PlatformGfxGetMemory(Bytes))
		{
			CachedWrites.Held[CachedWrites.Count++] = {PlatformAddr32(Address), Copy, Bytes};
			CachedWrites.Counts.Held++;
			return (BYTE*)GEListWords(Copy);
		}
		GENoteNoListSpace();
	}
	// No list in flight after the wait: what is held lands first, in order,
	// then this write goes in place.
	PlatformGfxSyncLists(0, 0);
	LandCachedGeometryWrites();
	CachedWrites.Counts.Waited++;
	return (BYTE*)Address;
}

void LandCachedGeometryWrites()
{
	for (INT i = 0; i < CachedWrites.Count; i++)
	{
		const FHeldWrite& W = CachedWrites.Held[i];
		if (IsCachedGeometry(PlatformPtr(W.Destination), W.Bytes))
		{
			memcpy(PlatformPtr(W.Destination), GEListWords(W.Source), W.Bytes);
			CachedWrites.Counts.Landed++;
		}
		else
			CachedWrites.Counts.Dropped++;
	}
	CachedWrites.Count = 0;
}

void DropCachedGeometryWrites()
{
	CachedWrites.Counts.Dropped += (DWORD)CachedWrites.Count;
	CachedWrites.Count = 0;
}

FCachedGeometryWriteCounts CachedGeometryWriteCounts()
{
	return CachedWrites.Counts;
}

INT HeldCachedGeometryWrites()
{
	return CachedWrites.Count;
}
