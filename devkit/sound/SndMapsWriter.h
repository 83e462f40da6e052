#pragma once
#include "core/base/Types.h"
#include "devkit/sound/SndBankWriter.h"

#include <array>
#include <string>
#include <vector>

// A writer of the sound project's maps files as the map layer reads them
// (sound/tumsa/banks/SndMaps.h): the header, the map descriptors, one block
// per map (events, resource records, the submap table with each submap's
// resource list and buffer list, the data area) and the buffers' bytes
// after the blocks. A block is made from a bank writer's records: its
// descriptions are the block's resource records, its shared data the data
// area and its memory blocks the buffers a submap names.

struct FSndMapBuffer
{
	INT Kind = 1;
	std::vector<BYTE> Bytes;
	// Allocated beyond the bytes read.
	DWORD Extra = 0;
	// Stored as the allocation size in place of the bytes' size plus Extra
	// when not -1 (for damaged files).
	INT Allocation = -1;
};

struct FSndSubMapEntry
{
	// A block resource identifier (-2 none).
	DWORD Resource = 0;
	DWORD Offset = 0;
};

struct FSndSubMap
{
	INT Id = -1;
	std::vector<FSndSubMapEntry> Entries;
	std::vector<FSndMapBuffer> Buffers;
};

struct FSndMapBlock
{
	std::vector<SndEvent> Events;
	std::vector<std::array<BYTE, 148>> Resources;
	std::vector<BYTE> Data;
	std::vector<FSndSubMap> SubMaps;
};

struct FSndMap
{
	std::string Name;
	DWORD Id = 0;
	bool Fix = false;
	FSndMapBlock Block;
};

// Block identifiers of a slot and half.
DWORD SndMapBlockId(bool Fix, bool Localised, DWORD Index);

// A block from a bank writer's records for the slot and half: play events'
// resource references become block identifiers; a submap fix (-1) lists
// every sample and MultiTrack with the bank's memory blocks as its buffers
// (each entry's data in the first buffer of its kind). Further submaps are
// the caller's to add.
FSndMapBlock SndMapBlockFromBank(const FSndBankWriter& Bank, bool Fix, bool Localised);

class FSndMapsWriter
{
public:
	DWORD Version;
	std::vector<FSndMap> Maps;

	FSndMapsWriter();

	std::vector<BYTE> Write() const;
	// Where the map's block lies in the written file, and its size.
	size_t BlockOffset(size_t Map) const;
	size_t BlockSize(size_t Map) const;
	static std::vector<BYTE> WriteBlock(const FSndMapBlock& Block, const std::vector<DWORD>& BufferOffsets);
};
