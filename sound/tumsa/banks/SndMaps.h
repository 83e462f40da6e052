#pragma once
#include "core/base/Types.h"

// Map mode of the sound project (load mode tag "MAP "): events and
// resources come from the maps file instead of banks. The file ("MAPS.SM4",
// and for a localised project "MAPS.LM4" in the language folder) holds one
// block per map: its events, its resource records and a table of submaps,
// each naming buffers of further data in the file. Two slots, the map fix
// (a map that stays while levels change) and the map, each of two halves
// (common and localised), each half with its optional submap fix (-1,
// loaded with the map) and at most one current submap. Everything read
// from the file is checked against the file and the block before anything
// is allocated or read from it. Under the engine's main lock (the submap
// change takes it itself).

struct SndEvent;
struct SndResource;

constexpr DWORD SND_MAPS_VERSION = (18u << 16) + 12u;
// The memory category the map layer allocates and frees under.
constexpr INT SND_MAP_MEMORY_CATEGORY = 2;
constexpr DWORD SND_MAPS_HEADER_SIZE = 12;
constexpr DWORD SND_MAP_DESCRIPTOR_SIZE = 52;
constexpr DWORD SND_MAP_DESCRIPTOR_NAME = 16;
constexpr DWORD SND_MAP_DESCRIPTOR_NAME_SIZE = 36;
constexpr DWORD SND_MAP_BLOCK_HEADER_SIZE = 36;
constexpr DWORD SND_MAP_EVENT_SIZE = 128;
constexpr DWORD SND_MAP_RESOURCE_SIZE = 148;
constexpr DWORD SND_SUBMAP_RECORD_SIZE = 20;
constexpr DWORD SND_SUBMAP_ENTRY_SIZE = 8;
constexpr DWORD SND_SUBMAP_BUFFER_SIZE = 16;
// The longest name kept of a loaded map.
constexpr INT SND_MAP_NAME_LENGTH = 32;

// Block identifiers: bit 31 the map fix slot, bit 30 the localised half,
// the low 16 bits the index in that half's table; -2 none.
constexpr DWORD SND_BLOCK_ID_FIX = 0x80000000u;
constexpr DWORD SND_BLOCK_ID_LOCALISED = 0x40000000u;
constexpr INT SND_SUBMAP_FIX = -1;
constexpr INT SND_MAP_NONE = -2;

INT SND_fn_bInitMapMode();
INT SND_fn_bShutdownMapMode();
// 1 loaded (or already loaded), 0 failed. The buffers, when given, hold
// the blocks when their sizes equal the blocks' (another size fails).
INT SND_fn_bLoadMap(const char* Name, void* CommonBuffer = nullptr, DWORD CommonSize = 0, void* LocalisedBuffer = nullptr,
	DWORD LocalisedSize = 0);
// Locked. 1 done, 0 failed.
INT SND_fn_bChangeSubMap(INT SubMap);
// 1 done or nothing loaded, 0 failed (the map counts as unloaded).
INT SND_fn_bUnloadCurrentMap(INT KeepBuffers);
// 0 refused while a map is loaded, or failed.
INT SND_fn_bUnloadMapFix(INT KeepBuffers);
// The maps again after a language change, with their buffers and submaps.
void SND_fn_vReloadMaps();

SndResource* SND_fn_pGetBlockResource(DWORD BlockId);
SndEvent* SND_fn_pGetBlockEvent(DWORD BlockId);
const BYTE* SND_fn_pGetBlockFileResource(DWORD BlockId);
SndEvent* SND_fn_pFindMapEventById(DWORD Id);
SndResource* SND_fn_pFindMapResourceById(DWORD Id);

// Whether a resource record (148 bytes) loads with its block rather than
// with a submap: streamed samples and MultiTracks need no buffer.
INT SND_fn_bIsMapResident(const BYTE* Record);

// For inspection: the loaded map's and fix's names ("" none), the current
// submap of a slot's common half (-2 none), the buffers the current submap
// (or, for -1, the submap fix) of a slot's common half keeps by kind.
const char* SndLoadedMapName(bool Fix);
INT SndCurrentSubMap(bool Fix);
INT SndSubMapBufferCount(bool Fix, INT SubMap, INT Kind);
// Both descriptor tables read and kept.
bool SndMapDescriptorsLoaded();
