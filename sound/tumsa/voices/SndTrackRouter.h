#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/tools/SndTool.h"

// The track router of a MultiTrack resource: reads the MultiTrack stream
// from its one input (a data source) and hands every track's decoder only
// that track's bytes, so that up to eight tracks stream from one file in
// one pass and stay in step.
//
// The stream (little-endian 32-bit words): a 64-byte header (word 0 the
// version, 7; word 2 the track count; word 3 above 64; word 4 the
// identifier of the last chunk; word 5 the chunk header size, 12 + 4 per
// track; word 6 the chunk size; words 7 to 14 each track's nominal bytes
// per chunk; word 15 the size of the track-header block), the track-header
// block (each track's initial-data size, then the initial data in track
// order), then chunks of the chunk size: identifier, a word not read, the
// kind (3 for data; any other kind ends the stream), each track's byte
// count, the tracks' data in track order, padding.
//
// Tracks are told apart by the requester of GetDataByte (the decoder
// registered under the track's index). Only track 0's first request reads
// the header; a track that meets data not ready makes the others wait
// until it asks again. The stream is untrusted: sizes are checked and
// bounded before anything is allocated from them, and a chunk whose byte
// counts do not fit it fails the router. Pulled by the decoders of one
// source on one thread; no lock.

constexpr INT SND_MAX_TRACKS = 8;
constexpr INT SND_MULTITRACK_VERSION = 7;
constexpr INT SND_MULTITRACK_HEADER_SIZE = 64;

class TTrackRouter : public TTool
{
public:
	explicit TTrackRouter(INT Tracks);
	~TTrackRouter() override;

	// One input of coded bytes: -1 when one is attached already.
	INT AttachInput(TTool* NewInput) override;
	INT ReplaceInput(TTool* NewInput, INT Id) override;
	INT DetachInput(INT Id) override;
	INT IsInputFormatSupported(const SndFormat& Format) override;
	// Finished when the input is, else the bytes of track 0 delivered.
	INT GetPosByte() override;
	SndFixed GetPos() override { return SND_NO_TIME; }
	INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* Caller = nullptr) override;
	INT GetData(SndRequest&, INT*, TTool*) override { return C_FAILED; }
	void Reset() override { State = SND_TOOL_RUNNING; }

	// 1, or 0 for a null decoder, an index out of range or taken.
	INT RegisterTrack(TTool* Decoder, INT Index);
	INT UnregisterTrack(TTool* Decoder);
	INT IsTrackRegistered(INT Index) const;
	// Below 2 (or above eight): 0. Otherwise the router starts again (the
	// header to be read) and every registration is cleared: 1.
	INT SetTrackCount(INT Tracks);
	void ClearRegistrations();
	// The largest request a track's decoder makes, which sizes the ring.
	void SetLargestInputBlock(INT Bytes) { LargestInputBlock = Bytes; }

	INT GetTrackCount() const { return TrackCount; }
	bool HasTrackHeaderBlock() const { return TrackHeaderBlock != nullptr; }
	INT GetSlotCount() const { return SlotCount; }

	// Bounds on what a stream may ask for.
	static constexpr DWORD MAX_CHUNK_SIZE = 0x40000;
	static constexpr DWORD MAX_TRACK_HEADER_BLOCK = 0x10000;
	static constexpr DWORD MAX_RING_BYTES = 0x200000;

private:
	struct FSlotTrack
	{
		DWORD Read, End;
	};
	struct FSlot
	{
		BYTE* Chunk;
		FSlotTrack Tracks[SND_MAX_TRACKS];
	};
	struct FInitialData
	{
		DWORD Size;
		const BYTE* Start;
		DWORD Delivered;
	};

	INT Initialize(INT Track);
	bool HeaderValid();
	bool BuildTables();
	void FreeTables();
	INT ChunksNeeded(INT Track, DWORD Wanted) const;
	INT ReadChunks(INT Count);
	bool ParseSlot(INT Slot);
	DWORD CopyTrackData(INT Track, BYTE* Out, DWORD Wanted);
	DWORD Header(INT Word) const { return HeaderWords[Word]; }
	DWORD SlotId(INT Slot) const;
	void ReportFailure(const char* Text);

	TTool* Input = nullptr;
	INT TrackCount = 0;
	TTool* Decoders[SND_MAX_TRACKS] = {};
	INT CurrentSlot[SND_MAX_TRACKS] = {};
	bool TrackFinished[SND_MAX_TRACKS] = {};
	DWORD HeaderWords[16] = {};
	BYTE* TrackHeaderBlock = nullptr;
	FInitialData Initial[SND_MAX_TRACKS] = {};
	BYTE* Ring = nullptr;
	FSlot* Slots = nullptr;
	INT SlotCount = 0;
	INT LargestInputBlock = 0;
	INT NewestSlot = -1;
	DWORD NewestId = 0;
	BYTE* ReadBuffer = nullptr;
	DWORD ReadBufferSize = 0;
	bool Initialised = false;
	bool HeaderRead = false;
	bool Failed = false;
	bool EndReached = false;
	bool StreamSwitched = false;
	bool NotReady = false;
	INT WaitingTrack = -1;
	INT Served = -1;
	DWORD Track0Delivered = 0;
};

// A router for Tracks tracks (1 to eight), nothing registered: 0, or -1.
INT CreateTrackRouter(TTrackRouter** Out, INT Tracks);
void DestroyTrackRouter(TTrackRouter*& Router);
