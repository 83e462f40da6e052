#include "render_psp/PSPCachedDisplayLists.h"
#include "core/files/LinearLoad.h"
#include "render_psp/DisplayListCache.h"

namespace
{
	FPSPCachedDisplayLists CacheLink;

	// The cache the recorders may still record into.
	FPSPDisplayListCache* RecordingCache()
	{
		FPSPDisplayListCache* Cache = GPSPDisplayListCache;
		return Cache && Cache->AcceptsRecording() ? Cache : nullptr;
	}
}

bool FPSPCachedDisplayLists::GetBases(FDisplayListBases& Out)
{
	// Only a cache that is loaded (or relocated after recording) has
	// final addresses; references count from its main and vertex arenas.
	const FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	if (!Cache || !Cache->Relocated || !Cache->ListStart)
		return false;
	Out.First = Cache->MainStart;
	Out.Second = Cache->VertexStart;
	return true;
}

FArchive* FPSPCachedDisplayLists::GetStreamReader()
{
	return LinearLoadReplay ? ReplayStream : nullptr;
}

FArchive* FPSPCachedDisplayLists::GetStreamWriter()
{
	return LinearLoadRecord ? RecordStream : nullptr;
}

UBOOL FPSPCachedDisplayLists::HoldsList(DWORD Offset)
{
	// Before the map's cache file is loaded (a replaying load reads its
	// values first) there is nothing to check against.
	const FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	if (!Cache || !Cache->ListStart)
		return 1;
	return Cache->IsListOffset(Offset);
}

UBOOL FPSPCachedDisplayLists::HoldsGeometry(DWORD Address, DWORD Bytes)
{
	const FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	return Cache && Cache->HoldsGeometry(Address, Bytes);
}

void FPSPCachedDisplayLists::RecordTerrainSectorLayer(AActor* Terrain, INT Sector, INT Layer)
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordTerrainSectorLayer(Terrain, Sector, Layer);
}

void FPSPCachedDisplayLists::RecordTerrainSectorTablePasses(AActor* Terrain, INT Sector)
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordTerrainSectorTablePasses(Terrain, Sector);
}

void FPSPCachedDisplayLists::RecordTerrainSectorPasses(AActor* Terrain, INT Sector)
{
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->RecordTerrainSectorPasses(Terrain, Sector);
}

void FPSPCachedDisplayLists::FinishRecording()
{
	// Start-up relocates (and with "sle" saves) the cache itself
	// (FinishDisplayListCacheStartup); what is left is the cache's end of
	// recording.
	if (FPSPDisplayListCache* Cache = RecordingCache())
		Cache->EndRecording();
}

void SyncCachedDisplayLists()
{
	SetCachedDisplayLists(GPSPDisplayListCache || LinearLoadReplay ? &CacheLink : nullptr);
}
