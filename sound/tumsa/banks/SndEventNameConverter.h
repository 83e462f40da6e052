#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndTree.h"

// The event table: for each map, pairs {checksum of an event's name, event
// id} that the converter adds to a search tree while the map's sound data
// is loaded, so that a name can be turned into its event id. The table
// file (little-endian) starts with its index: the index size in bytes (the
// 8-byte header included) and the number of maps, then per map a 16-bit
// name length, the name (no terminator, matched without regard to the case
// of A to Z), the file offset of the map's pairs and their count. The file
// is outside input: an index smaller than its header or larger than the
// file, an entry that runs past the index, a name longer than the reader's
// buffer and pairs past the file's end all read as "map not found" or a
// failed read. Under the engine's main lock.

class CEventNameConverter
{
public:
	// Room for a map name, terminator included.
	static constexpr INT MAP_NAME_BUFFER = 1024;

	struct SPair
	{
		DWORD Checksum;
		DWORD EventId;
	};

	CEventNameConverter();
	~CEventNameConverter();
	CEventNameConverter(const CEventNameConverter&) = delete;
	CEventNameConverter& operator=(const CEventNameConverter&) = delete;

	// From sound memory: a converter with an empty tree, or null.
	static CEventNameConverter* Create();
	// Clears the tree and frees its sentinel, then the converter itself.
	static void Destroy(CEventNameConverter* Converter);

	// 1 with the file's descriptor, or 0 after the report (code 12).
	INT bOpenFile(const char* Path, INT* OutHandle);
	// 1 with the map's pairs in a new sound-memory array (null for a count
	// of 0), or 0.
	INT bGetEventListOffsetAndNbOfEvent(INT Handle, const char* MapName, INT* OutCount, SPair** OutList);
	// 1 when the map's pairs were added (a checksum already there keeps its
	// first id).
	INT bLoadMapEventNames(const char* MapName, const char* Path);
	// 1 when the map's checksums were removed.
	INT bUnloadMapEventNames(const char* MapName, const char* Path);
	// The event id of the name (its checksum is case-sensitive), or -1
	// after the report (code 8).
	INT lGetEventId(const char* Name);

	// Frees every node; the root is the sentinel again.
	void Clear();
	bool IsEmpty() const;

private:
	TSndTree Tree;
	bool TreeReady = false;
};
