#pragma once
#include "engine/level/CachedDisplayLists.h"

// The level's link to the display-list cache (engine/level/
// CachedDisplayLists.h), answered by the global cache (GPSPDisplayListCache):
// its base addresses and lists once it is loaded, its terrain recorders
// while it records, and the linear-load stream of the map while a
// recording ("sle") or replaying ("ll") load runs.
class FPSPCachedDisplayLists : public FCachedDisplayLists
{
public:
	bool GetBases(FDisplayListBases& Out) override;
	FArchive* GetStreamReader() override;
	FArchive* GetStreamWriter() override;
	UBOOL HoldsList(DWORD Offset) override;
	UBOOL HoldsGeometry(DWORD Address, DWORD Bytes) override;
	void RecordTerrainSectorLayer(AActor* Terrain, INT Sector, INT Layer) override;
	void RecordTerrainSectorTablePasses(AActor* Terrain, INT Sector) override;
	void RecordTerrainSectorPasses(AActor* Terrain, INT Sector) override;
	FSkinBatchBuilder* GetSkinBatchBuilder() override;
	void FinishRecording() override;
	void RecordHudSprites() override;
	void RecordStaticMesh(UStaticMesh* Mesh) override;
	void ReadStaticMeshCacheRefs(FArchive& Reader, UStaticMesh* Mesh) override;
	void WriteStaticMeshCacheRefs(FArchive& Writer, UStaticMesh* Mesh) override;
	void RecordStaticMeshInstance(AActor* Actor, void* Instance, const BYTE Ambient[4]) override;
	void ReadStaticMeshInstanceCacheRefs(FArchive& Reader, void* Instance) override;
	void WriteStaticMeshInstanceCacheRefs(FArchive& Writer, void* Instance) override;
	void RecordActorGeometry(AActor* Actor) override;
	void WriteActorGeometry(FArchive& Writer, AActor* Actor) override;
	void ReadActorGeometry(FArchive& Reader, AActor* Actor) override;
};

// Installs the link while the global cache exists, or while a replaying
// load runs (its values come from the stream before the map's cache file
// is loaded at the end of start-up); puts the level's do-nothing link back
// otherwise. Called wherever the global cache comes or goes, and after a
// memory image restore (the link is not part of the image).
void SyncCachedDisplayLists();
