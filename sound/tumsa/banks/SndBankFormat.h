#pragma once
#include "core/base/Types.h"

// The sound bank file, as the bank loader reads it and the devkit's bank
// writer writes it (little-endian 32-bit words):
//   header (28 bytes): version, E entries, R resource descriptions, M
//     memory blocks, D bytes of shared data, two words not read;
//   E entries of 128 bytes: the bank's events, as the event layer holds
//     them, with their references as ids and offsets (below);
//   R resource descriptions of 148 bytes;
//   D bytes of shared data (switch tables, effect records, the stored
//     switch, theme and multilayer records and their arrays);
//   M memory-block records {sub-block id, size};
//   the blocks' bytes one after the other in their table's order.
// Sub-block ids are memory kinds (SndTransfer.h): 1 sound memory; 0, 2 and
// 3 transfer memory, 2 only while the resources are prepared.

constexpr DWORD SND_BANK_VERSION = (18u << 16) + 12u;
constexpr DWORD SND_BANK_HEADER_SIZE = 28;
constexpr DWORD SND_BANK_ENTRY_SIZE = 128;
constexpr DWORD SND_BANK_DESCRIPTION_SIZE = 148;
constexpr DWORD SND_BANK_BLOCK_RECORD_SIZE = 8;
// Where the file's sections stop being taken as plausible: more would not
// fit the console's memory, whatever the file's length.
constexpr DWORD SND_BANK_MAX_ENTRIES = 0x10000;
constexpr DWORD SND_BANK_MAX_DESCRIPTIONS = 0x10000;
constexpr DWORD SND_BANK_MAX_BLOCKS = 64;

// Header words (index).
enum : INT
{
	SND_BANK_HEADER_VERSION = 0,
	SND_BANK_HEADER_ENTRIES = 1,
	SND_BANK_HEADER_DESCRIPTIONS = 2,
	SND_BANK_HEADER_BLOCKS = 3,
	SND_BANK_HEADER_SHARED = 4,
};

// The word of an entry the loader writes: 1 once the entry is linked (the
// event's loaded word).
constexpr INT SND_BANK_ENTRY_LINKED_WORD = 23;

// An entry's references, by event type (word indexes), stored as
// references: indexes into the bank's own descriptions (resources) or
// entries (events), SND_BANK_NONE for none:
// - play and the extras (types 1, 5, 6, 7, 9): word 2 its resource;
// - stop (2): word 2 the event it stops;
// - StopNGo (4): word 2 the stop event, word 3 the go event;
// - effect (8): word 2 the effect's key, handed on as it is;
// - switch (11): word 4 the default event, word 5 the offset of its table
//   in the shared data, word 6 its entry count (each entry {event id,
//   value}, looked up by id when it plays);
// - stop object (3) and volume (10) refer to nothing.
// The project's event initialisation resolves them while the bank layer's
// reader loads the bank (SndProject.h); a reference outside its table
// leaves the entry not initialised.
constexpr DWORD SND_BANK_NONE = 0xFFFFFFFFu;
enum : INT
{
	SND_BANK_ENTRY_RESOURCE = 2,
	SND_BANK_ENTRY_STOP_EVENT = 2,
	SND_BANK_ENTRY_GO_EVENT = 3,
	SND_BANK_ENTRY_EFFECT = 2,
	SND_BANK_ENTRY_SWITCH_DEFAULT = 4,
	SND_BANK_ENTRY_SWITCH_TABLE = 5,
	SND_BANK_ENTRY_SWITCH_COUNT = 6,
};

// A resource description: word 0 its id, word 1 its kind.
// - kind 1, a sample: the sample record (SndSampleDescription.h); its data
//   at the record's offset in the first block of its sub-block (1 for a
//   resident sample, else 0), unless streamed;
// - kind 6, a MultiTrack: the stored MultiTrack record (words 3 to 11 and
//   the name at byte 48 as the tool manager reads them); word 3 the offset
//   of its track array and word 26 the offset of its stream in the first
//   block of sub-block 1, unless streamed;
//   a streamed one (word 11 non-zero) has its track array in the shared
//   data and its file's name at byte 48 (53 characters at most);
// - kind 8, a silence: word 5 its volume offset, word 6 its duration;
// - kinds 3 (switch), 5 (theme) and 7 (multilayer): word 2 the offset of
//   the stored record in the shared data, whose offsets are offsets in the
//   shared data too.
enum : INT
{
	SND_BANK_DESCRIPTION_ID = 0,
	SND_BANK_DESCRIPTION_KIND = 1,
	SND_BANK_DESCRIPTION_RECORD = 2,
	SND_BANK_MULTITRACK_TRACKS = 3,
	SND_BANK_MULTITRACK_DATA = 26,
	SND_BANK_MULTITRACK_STREAMED = 11,
};
// Bytes: the streamed MultiTrack's file name and its size with the end.
constexpr INT SND_BANK_MULTITRACK_NAME = 48;
constexpr INT SND_BANK_MULTITRACK_NAME_SIZE = 54;
