#pragma once
#include "core/base/Types.h"

class AActor;
class FArchive;
class FSkinBatchBuilder;
class UStaticMesh;

// The two base addresses of a loaded display-list cache. Stored
// display-list references are 32-bit words: a negative word stands for the
// address it negates, a word with bit 30 set for an offset (bit 30
// cleared) from the second base, any other word for an offset from the
// first.
struct FDisplayListBases
{
	static constexpr DWORD SECOND_BASE_BIT = 0x40000000;

	DWORD First = 0;
	DWORD Second = 0;

	// The address a stored reference stands for.
	DWORD Resolve(INT Reference) const;
};

// What the level asks of the display-list cache loaded with its map. The
// cache lives with the render device, above the engine, and installs its
// link when it loads; the base stands for "no cache loaded", and stored
// references then stay as they are.
class FCachedDisplayLists
{
public:
	virtual ~FCachedDisplayLists() = default;
	// The loaded cache's base addresses; false while none is loaded.
	virtual bool GetBases(FDisplayListBases& Out)
	{
		(void)Out;
		return false;
	}

	// The recorded map's cache stream: its reader while a replaying load
	// ("ll") reads it, its writer while a recording load ("sle") writes
	// it; null when there is none.
	virtual FArchive* GetStreamReader() { return nullptr; }
	virtual FArchive* GetStreamWriter() { return nullptr; }
	// A loaded static-mesh actor's instance record (its CachedDisplayList)
	// joins the cache, drawn with the given ambient colour bytes.
	virtual void RecordStaticMeshInstance(AActor* Actor, void* Instance, const BYTE Ambient[4])
	{
		(void)Actor;
		(void)Instance;
		(void)Ambient;
	}
	// Reads back, or writes, the instance record's list references; the
	// count before them is the caller's.
	virtual void ReadStaticMeshInstanceCacheRefs(FArchive& Reader, void* Instance)
	{
		(void)Reader;
		(void)Instance;
	}
	virtual void WriteStaticMeshInstanceCacheRefs(FArchive& Writer, void* Instance)
	{
		(void)Writer;
		(void)Instance;
	}
	// A loaded static mesh (not one only for collision): a boot that does
	// not replay records its geometry into the cache, and the recorder then
	// releases what only recording needed (UStaticMesh::ReleaseSourceArrays);
	// a recording load ("sle") writes the mesh's and its sections' list
	// references into the load stream at that point, and a replaying load
	// ("ll") reads them back there. Until the cache records meshes, every
	// mesh keeps its CPU-side data.
	virtual void RecordStaticMesh(UStaticMesh* Mesh) { (void)Mesh; }
	virtual void ReadStaticMeshCacheRefs(FArchive& Reader, UStaticMesh* Mesh)
	{
		(void)Reader;
		(void)Mesh;
	}
	virtual void WriteStaticMeshCacheRefs(FArchive& Writer, UStaticMesh* Mesh)
	{
		(void)Writer;
		(void)Mesh;
	}
	// Whether a list offset read back from the stream names a list of the
	// loaded cache; without a cache every offset passes.
	virtual UBOOL HoldsList(DWORD Offset)
	{
		(void)Offset;
		return 1;
	}
	// Whether Bytes bytes from the console address Address lie wholly in
	// the cache's graphics-memory window or in one of its arenas as they
	// are now (arenas move when they are read again after a resume):
	// geometry addresses read back from a load stream are checked before
	// the CPU reads them. Without a cache nothing passes.
	virtual UBOOL HoldsGeometry(DWORD Address, DWORD Bytes)
	{
		(void)Address;
		(void)Bytes;
		return 0;
	}
	// A loaded terrain's sectors, once per terrain: the recorder takes
	// every layer of every sector, then the table passes, then the passes
	// of every sector (the terrain calls in that order). Until the cache
	// records terrain nothing is recorded.
	virtual void RecordTerrainSectorLayer(AActor* Terrain, INT Sector, INT Layer)
	{
		(void)Terrain;
		(void)Sector;
		(void)Layer;
	}
	virtual void RecordTerrainSectorTablePasses(AActor* Terrain, INT Sector)
	{
		(void)Terrain;
		(void)Sector;
	}
	virtual void RecordTerrainSectorPasses(AActor* Terrain, INT Sector)
	{
		(void)Terrain;
		(void)Sector;
	}
	// The skinning batch builder that a loaded skeletal mesh hands its
	// first level of detail to while the cache records; null when nothing
	// records (the mesh then keeps its CPU geometry).
	virtual FSkinBatchBuilder* GetSkinBatchBuilder() { return nullptr; }
	// The HUD's two sprite tables (engine/framework/HudSpriteLink.h) are
	// recorded into the cache while it records; nothing otherwise.
	virtual void RecordHudSprites() {}
	// The first view of a level that is not yet prepared for drawing ends
	// the recording of the cache and relocates what was recorded.
	virtual void FinishRecording() {}

	// Map loading's static geometry. A static-mesh group, or an actor that
	// draws a static mesh, has its geometry recorded into the cache (lit
	// or plain, as its lighting allows; actors the cache excludes are left
	// out); a recording load ("sle") then appends the 32-bit values a
	// replay needs to the load stream, and a replaying load ("ll") reads
	// the same values back into the same fields instead of recording.
	virtual void RecordActorGeometry(AActor* Actor) { (void)Actor; }
	virtual void WriteActorGeometry(FArchive& Writer, AActor* Actor)
	{
		(void)Writer;
		(void)Actor;
	}
	virtual void ReadActorGeometry(FArchive& Reader, AActor* Actor)
	{
		(void)Reader;
		(void)Actor;
	}
};

// Never null.
extern FCachedDisplayLists* CachedDisplayLists;
// Installs Link (null puts the do-nothing base back).
void SetCachedDisplayLists(FCachedDisplayLists* Link);
