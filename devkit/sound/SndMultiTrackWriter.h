#pragma once
#include "core/base/Types.h"

#include <vector>

// A writer of MultiTrack streams as the track router reads them: the
// 64-byte header, the track-header block with each track's initial data,
// then chunks of the chunk size numbered from 1, each with its header
// (identifier, a zero word, the kind, every track's byte count), the
// tracks' data in track order and zero padding. Each track's coded stream
// (written by SndDataWriter.h) is split into its initial data and then
// pieces of its nominal bytes per chunk; the last chunk carries what is
// left. Optional: another version, a non-data chunk after a number of
// chunks (the stream ends there), another last-chunk identifier.

struct FSndMultiTrackTrack
{
	std::vector<BYTE> Stream;
	// The first bytes of the stream that go to the track-header block.
	DWORD InitialBytes = 0;
	DWORD BytesPerChunk = 0;
};

struct FSndMultiTrackLayout
{
	std::vector<FSndMultiTrackTrack> Tracks;
	DWORD ChunkSize = 0;
	DWORD Version = 7;
	// A chunk of kind 1 written after this many data chunks; -1 none.
	INT NonDataChunkAfter = -1;
	// Header word 4; 0 takes the number of the last data chunk.
	DWORD LastChunkId = 0;
};

// The stream, or an empty vector when a track's pieces do not fit the
// chunk.
std::vector<BYTE> SndWriteMultiTrack(const FSndMultiTrackLayout& Layout);
// The number of data chunks the layout gives.
DWORD SndMultiTrackChunkCount(const FSndMultiTrackLayout& Layout);
