/*
 * Checks that every track's share fits one chunk, writes the header and the tracks' initial bytes,
 * then deals the rest of each stream out over equally sized chunks. A read position per track
 * carries on from chunk to chunk. The chunk count follows the track that needs the most, so
 * shorter tracks run out early and then add zero bytes.
 */
#include "devkit/sound/SndMultiTrackWriter.h"

#include "devkit/sound/SndDataWriter.h"

#include <cstring>

namespace
{
	DWORD ChunkBytes(const FSndMultiTrackTrack& Track)
	{
		// The sizes are unsigned, so a stream shorter than its initial bytes must give 0 instead
		// of wrapping round.
		return Track.Stream.size() > Track.InitialBytes ? (DWORD)Track.Stream.size() - Track.InitialBytes : 0;
	}
}

DWORD SndMultiTrackChunkCount(const FSndMultiTrackLayout& Layout)
{
	DWORD Count = 1;
	for (const FSndMultiTrackTrack& Track : Layout.Tracks)
		if (Track.BytesPerChunk)
		{
			// Rounds up: a 1000-byte stream with 200 initial bytes and 300 per chunk leaves 800,
			// so 3 chunks. Tracks with no bytes per chunk are skipped, which also avoids dividing
			// by zero.
			const DWORD Need = (ChunkBytes(Track) + Track.BytesPerChunk - 1) / Track.BytesPerChunk;
			if (Need > Count)
				Count = Need;
		}
	return Count;
}

std::vector<BYTE> SndWriteMultiTrack(const FSndMultiTrackLayout& Layout)
{
	const DWORD T = (DWORD)Layout.Tracks.size();
	const DWORD ChunkHeader = 12 + 4 * T;
	DWORD PerChunk = ChunkHeader;
	DWORD InitialTotal = 0;
	for (const FSndMultiTrackTrack& Track : Layout.Tracks)
	{
		PerChunk += Track.BytesPerChunk;
		InitialTotal += Track.InitialBytes;
		// Without this the copy of the initial bytes below would read past the stream's end.
		if (Track.InitialBytes > Track.Stream.size())
			return {};
	}
	if (PerChunk > Layout.ChunkSize)
		return {};
	const DWORD Block = 4 * T + InitialTotal;
	const DWORD Chunks = SndMultiTrackChunkCount(Layout);

	std::vector<BYTE> Out;
	SndPut32(Out, Layout.Version);
	SndPut32(Out, 0);
	SndPut32(Out, T);
	// The first chunk follows the 64-byte header and the block: two tracks of 16 initial bytes
	// give 64 + 8 + 32 = 104.
	SndPut32(Out, 64 + Block);
	SndPut32(Out, Layout.LastChunkId ? Layout.LastChunkId : Chunks);
	SndPut32(Out, ChunkHeader);
	SndPut32(Out, Layout.ChunkSize);
	for (DWORD Track = 0; Track < 8; Track++)
		SndPut32(Out, Track < T ? Layout.Tracks[Track].BytesPerChunk : 0);
	SndPut32(Out, Block);
	for (const FSndMultiTrackTrack& Track : Layout.Tracks)
		SndPut32(Out, Track.InitialBytes);
	for (const FSndMultiTrackTrack& Track : Layout.Tracks)
		Out.insert(Out.end(), Track.Stream.begin(), Track.Stream.begin() + Track.InitialBytes);

	std::vector<size_t> Next(T);
	for (DWORD Track = 0; Track < T; Track++)
		Next[Track] = Layout.Tracks[Track].InitialBytes;
	for (DWORD Chunk = 1; Chunk <= Chunks; Chunk++)
	{
		// A value of 2 turns chunk 3 into the non-data chunk; one not below the chunk count has no
		// effect.
		if (Layout.NonDataChunkAfter >= 0 && Chunk == (DWORD)Layout.NonDataChunkAfter + 1)
		{
			const size_t Start = Out.size();
			SndPut32(Out, Chunk);
			SndPut32(Out, 0);
			SndPut32(Out, 1);
			Out.resize(Start + Layout.ChunkSize, 0);
			break;
		}
		const size_t Start = Out.size();
		SndPut32(Out, Chunk);
		SndPut32(Out, 0);
		SndPut32(Out, 3);
		std::vector<DWORD> Counts(T);
		for (DWORD Track = 0; Track < T; Track++)
		{
			const FSndMultiTrackTrack& Source = Layout.Tracks[Track];
			const size_t Left = Source.Stream.size() - Next[Track];
			Counts[Track] = (DWORD)(Left < Source.BytesPerChunk ? Left : Source.BytesPerChunk);
			SndPut32(Out, Counts[Track]);
		}
		for (DWORD Track = 0; Track < T; Track++)
		{
			const std::vector<BYTE>& Stream = Layout.Tracks[Track].Stream;
			Out.insert(Out.end(), Stream.begin() + (long)Next[Track], Stream.begin() + (long)(Next[Track] + Counts[Track]));
			Next[Track] += Counts[Track];
		}
		// Pads to the full chunk size. The check of PerChunk above ensures that this never cuts
		// data off.
		Out.resize(Start + Layout.ChunkSize, 0);
	}
	return Out;
}
