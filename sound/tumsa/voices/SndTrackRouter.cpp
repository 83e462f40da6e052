/*
 * Splits one interleaved stream into per-track byte streams, pulled on demand by the decoders.
 * GetDataByte identifies the track by its caller, and on track 0's first request reads the header
 * and the track-header block and builds the chunk ring. A request is filled from the track's
 * initial data first, then from the ring, where each track keeps its own read position; when the
 * ring holds too little, more chunks are pulled from the input. Decoders must be registered after
 * SetTrackCount, which clears them, and the largest input block must be set before the ring is
 * built, since it is sized once.
 */
#include "sound/tumsa/voices/SndTrackRouter.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"

#include <cstdio>
#include <cstring>

namespace
{
	constexpr DWORD DATA_CHUNK = 3;
	// The chunk-header area a fresh slot has zeroed: the header of eight
	// tracks.
	constexpr DWORD CHUNK_HEADER_AREA = 12 + 4 * SND_MAX_TRACKS;

	DWORD WordAt(const BYTE* Bytes, DWORD Offset)
	{
		// Copied rather than read through a pointer cast, because a chunk size need not be a
		// multiple of four and a chunk may then start at an unaligned address.
		DWORD W;
		memcpy(&W, Bytes + Offset, 4);
		return W;
	}
}

TTrackRouter::TTrackRouter(INT Tracks) : TrackCount(Tracks)
{
	OutputFormat = {SND_KIND_CODED, 0, 0, 0};
}

TTrackRouter::~TTrackRouter()
{
	FreeTables();
	SndFree(TrackHeaderBlock);
	SndFree(ReadBuffer);
}

INT CreateTrackRouter(TTrackRouter** Out, INT Tracks)
{
	// On failure the caller's pointer is left as it was.
	if (!Out || Tracks <= 0 || Tracks > SND_MAX_TRACKS)
		return -1;
	TTrackRouter* Router = new TTrackRouter(Tracks);
	if (!Router)
		return -1;
	*Out = Router;
	return 0;
}

void DestroyTrackRouter(TTrackRouter*& Router)
{
	delete Router;
	Router = nullptr;
}

INT TTrackRouter::AttachInput(TTool* NewInput)
{
	return AttachSingleInput(Input, NewInput, true);
}

INT TTrackRouter::ReplaceInput(TTool* NewInput, INT Id)
{
	return ReplaceSingleInput(Input, NewInput, Id);
}

INT TTrackRouter::DetachInput(INT Id)
{
	return DetachSingleInput(Input, Id);
}

INT TTrackRouter::IsInputFormatSupported(const SndFormat& Format)
{
	return Format.Kind == SND_KIND_CODED;
}

INT TTrackRouter::GetPosByte()
{
	if (Input && Input->GetPosByte() == SND_FINISHED_TIME)
		return SND_FINISHED_TIME;
	return (INT)Track0Delivered;
}

INT TTrackRouter::RegisterTrack(TTool* Decoder, INT Index)
{
	if (!Decoder || Index < 0 || Index >= TrackCount || Decoders[Index])
		return 0;
	Decoders[Index] = Decoder;
	return 1;
}

INT TTrackRouter::UnregisterTrack(TTool* Decoder)
{
	// Empty entries are null, so the test on Decoder keeps a null argument from matching one of
	// them.
	for (INT T = 0; T < TrackCount; T++)
		if (Decoder && Decoders[T] == Decoder)
		{
			Decoders[T] = nullptr;
			return 1;
		}
	return 0;
}

INT TTrackRouter::IsTrackRegistered(INT Index) const
{
	return Index >= 0 && Index < TrackCount && Decoders[Index] != nullptr;
}

void TTrackRouter::ClearRegistrations()
{
	for (TTool*& Decoder : Decoders)
		Decoder = nullptr;
}

// Drops the header, tables and initial data so that the next request from track 0 reads the
// stream's start again. The input and the largest input block are kept, but decoders must register
// anew. CurrentSlot and TrackFinished are reset later, by BuildTables.
INT TTrackRouter::SetTrackCount(INT Tracks)
{
	if (Tracks < 2 || Tracks > SND_MAX_TRACKS)
		return 0;
	TrackCount = Tracks;
	FreeTables();
	SndFree(TrackHeaderBlock);
	TrackHeaderBlock = nullptr;
	// These entries point into the block just freed.
	memset(Initial, 0, sizeof(Initial));
	Initialised = false;
	HeaderRead = false;
	Failed = false;
	EndReached = false;
	StreamSwitched = false;
	NotReady = false;
	WaitingTrack = -1;
	NewestSlot = -1;
	NewestId = 0;
	Track0Delivered = 0;
	ClearRegistrations();
	return 1;
}

void TTrackRouter::FreeTables()
{
	// The slots' Chunk pointers lead into Ring, so both blocks go together.
	SndFree(Ring);
	SndFree(Slots);
	Ring = nullptr;
	Slots = nullptr;
	SlotCount = 0;
}

void TTrackRouter::ReportFailure(const char* Text)
{
	SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
}

// Later code relies on these checks: ChunksNeeded and BuildTables divide by the nominal byte
// counts, BuildTables reads one size word per track from the track-header block, and words 6 and
// 15 decide how much is allocated.
bool TTrackRouter::HeaderValid()
{
	const DWORD T = (DWORD)TrackCount;
	const DWORD ChunkHeader = 12 + 4 * T;
	if (Header(0) != SND_MULTITRACK_VERSION)
	{
		char Text[160];
		snprintf(Text, sizeof(Text), "You have an old MultiTrack version. Rebuild your MultiTrack files! ( %d vs %d )",
			(INT)Header(0), SND_MULTITRACK_VERSION);
		SndReportError(SND_ERR_FILE_READ, Text, SND_SEVERITY_ERROR);
		return false;
	}
	if (Header(2) != T || Header(3) <= 64 || Header(4) == 0 || Header(5) != ChunkHeader || Header(6) == 0 ||
		Header(15) == 0)
		return false;
	// Every present track carries data; a chunk holds at least its header
	// and the ring stays within bounds.
	for (DWORD Track = 0; Track < T; Track++)
		if (Header(7 + Track) == 0)
			return false;
	if (Header(6) < ChunkHeader || Header(6) > MAX_CHUNK_SIZE)
		return false;
	if (Header(15) < 4 * T || Header(15) > MAX_TRACK_HEADER_BLOCK)
		return false;
	return true;
}

// Works in two steps, header then track-header block, and HeaderRead lets a repeated call resume
// at the second. A not-ready or paused input leaves the router able to try again; a short read or
// a bad header sets Failed and finishes it.
INT TTrackRouter::Initialize(INT Track)
{
	// Also turns away a caller that is not registered, whose index is -1.
	if (Track != 0)
		return C_DATA_NOT_READY;
	if (Failed)
		return C_FAILED;
	if (!HeaderRead)
	{
		SndRequest Request = {SND_MULTITRACK_HEADER_SIZE, HeaderWords};
		INT Got = 0;
		const INT Result = Input ? Input->GetDataByte(Request, &Got, this) : C_FAILED;
		if (Result == C_DATA_NOT_READY)
		{
			NotReady = true;
			WaitingTrack = Track;
			return C_DATA_NOT_READY;
		}
		// Kept in a member, since the block read may have to wait for a later call, and the switch
		// is still to be passed on then.
		if (Result == C_STREAM_SWITCHED)
			StreamSwitched = true;
		if (Result == C_FAILED || (Result != C_OK && Result != C_END_OF_STREAM && Result != C_STREAM_SWITCHED) ||
			Got != SND_MULTITRACK_HEADER_SIZE)
		{
			if (Result == C_FAILED)
				ReportFailure("Initialize : Problem getting data from source!");
			// A pause lands in this branch too, but must not mark the router as failed.
			if (Result == C_PAUSED)
				return C_PAUSED;
			Failed = true;
			State = SND_TOOL_FINISHED;
			return C_FAILED;
		}
		if (!HeaderValid())
		{
			Failed = true;
			State = SND_TOOL_FINISHED;
			return C_FAILED;
		}
		HeaderRead = true;
	}
	if (!TrackHeaderBlock)
	{
		// A failed allocation leaves Failed unset, so a later request from track 0 tries again
		// without reading the header twice.
		TrackHeaderBlock = (BYTE*)SndMalloc(Header(15));
		if (!TrackHeaderBlock)
			return C_FAILED;
	}
	SndRequest Request = {(INT)Header(15), TrackHeaderBlock};
	INT Got = 0;
	const INT Result = Input ? Input->GetDataByte(Request, &Got, this) : C_FAILED;
	if (Result == C_DATA_NOT_READY)
	{
		NotReady = true;
		WaitingTrack = Track;
		return C_DATA_NOT_READY;
	}
	if (Result == C_STREAM_SWITCHED)
		StreamSwitched = true;
	// An end of stream is accepted here as long as the whole block arrived.
	if (Result == C_FAILED || Result == C_PAUSED || Result == C_FINISHED || (DWORD)Got != Header(15))
	{
		if (Result == C_FAILED)
			ReportFailure("Initialize : Problem getting data from source!");
		if (Result == C_PAUSED)
			return C_PAUSED;
		Failed = true;
		State = SND_TOOL_FINISHED;
		return C_FAILED;
	}
	return StreamSwitched ? C_STREAM_SWITCHED : Result;
}

bool TTrackRouter::BuildTables()
{
	const DWORD T = (DWORD)TrackCount;
	// Each track's initial data, all of it inside the block.
	uint64_t Offset = 4 * T;
	for (DWORD Track = 0; Track < T; Track++)
	{
		const DWORD Size = WordAt(TrackHeaderBlock, 4 * Track);
		// With two tracks of 100 and 60 initial bytes, the data starts at offsets 8 and 108 and
		// the block must hold at least 168. The sum is 64-bit, so a huge size cannot wrap past the
		// check.
		if (Offset + Size > Header(15))
			return false;
		Initial[Track] = {Size, TrackHeaderBlock + Offset, 0};
		Offset += Size;
	}
	// The ring holds twice the largest request of the track whose chunks
	// carry the fewest bytes. Words of absent tracks count only when set.
	DWORD Smallest = 0;
	for (INT Word = 7; Word <= 14; Word++)
	{
		const DWORD Nominal = Header(Word);
		if (Nominal && (!Smallest || Nominal < Smallest))
			Smallest = Nominal;
	}
	const DWORD Largest = LargestInputBlock > 0 ? (DWORD)LargestInputBlock : 1;
	// This is twice the quotient rounded up: a largest request of 5000 with a smallest nominal
	// count of 2000 gives 2 x 2 + 2 = 6 slots.
	uint64_t Count = 2 * (uint64_t)(Largest / Smallest) + (Largest % Smallest ? 2 : 0);
	if (Count < 2)
		Count = 2;
	const uint64_t Bytes = Count * Header(6);
	if (Bytes > MAX_RING_BYTES)
		return false;
	Ring = (BYTE*)SndMalloc((size_t)Bytes);
	Slots = (FSlot*)SndMalloc(sizeof(FSlot) * (size_t)Count);
	if (!Ring || !Slots)
	{
		FreeTables();
		return false;
	}
	SlotCount = (INT)Count;
	for (INT Slot = 0; Slot < SlotCount; Slot++)
	{
		Slots[Slot].Chunk = Ring + (size_t)Slot * Header(6);
		// The identifier must read as 0 before any chunk arrives: ChunksNeeded compares it with
		// NewestId, also 0, and a larger leftover value would make it return 0, so nothing would
		// be read.
		memset(Slots[Slot].Chunk, 0, Header(6) < CHUNK_HEADER_AREA ? Header(6) : CHUNK_HEADER_AREA);
		memset(Slots[Slot].Tracks, 0, sizeof(Slots[Slot].Tracks));
	}
	for (INT Track = 0; Track < SND_MAX_TRACKS; Track++)
	{
		CurrentSlot[Track] = 0;
		TrackFinished[Track] = false;
	}
	NewestSlot = -1;
	NewestId = 0;
	return true;
}

DWORD TTrackRouter::SlotId(INT Slot) const
{
	return WordAt(Slots[Slot].Chunk, 0);
}

// Adds up the track's unread bytes from its current slot to the newest one and turns the shortfall
// into whole chunks, judged by the track's nominal count. A chunk may carry fewer bytes than that,
// so the caller can still come up short.
INT TTrackRouter::ChunksNeeded(INT Track, DWORD Wanted) const
{
	const INT Slot = CurrentSlot[Track];
	if (NewestId < SlotId(Slot))
		return 0;
	uint64_t Available = Slots[Slot].Tracks[Track].End - Slots[Slot].Tracks[Track].Read;
	if (NewestSlot >= 0)
		for (INT Next = Slot; Next != NewestSlot;)
		{
			Next = (Next + 1) % SlotCount;
			Available += Slots[Next].Tracks[Track].End - Slots[Next].Tracks[Track].Read;
		}
	if (Available >= Wanted)
		return 0;
	const DWORD Nominal = Header(7 + Track);
	// Rounds up: 5000 wanted, 500 available and 2000 per chunk gives (4500 + 1999) / 2000 = 3.
	const uint64_t Chunks = (Wanted - Available + Nominal - 1) / Nominal;
	// The cap also bounds the read buffer, since ReadChunks allocates this many chunk sizes, which
	// is then no more than the ring's own size.
	return Chunks > (uint64_t)SlotCount ? SlotCount : (INT)Chunks;
}

// Turns the byte counts into offsets from the chunk's start. With two tracks the header takes 20
// bytes, so counts of 100 and 60 become 20 to 120 and 120 to 180, and a chunk size below 180 is
// refused.
bool TTrackRouter::ParseSlot(INT Slot)
{
	const BYTE* Chunk = Slots[Slot].Chunk;
	const DWORD ChunkHeader = Header(5);
	uint64_t Start = ChunkHeader;
	for (INT Track = 0; Track < TrackCount; Track++)
	{
		const DWORD Count = WordAt(Chunk, 12 + 4 * Track);
		if (Start + Count > Header(6))
			return false;
		Slots[Slot].Tracks[Track] = {(DWORD)Start, (DWORD)(Start + Count)};
		Start += Count;
	}
	return true;
}

INT TTrackRouter::ReadChunks(INT Count)
{
	NotReady = false;
	WaitingTrack = -1;
	if (Count <= 0)
		return C_OK;
	const DWORD ChunkSize = Header(6);
	const DWORD Wanted = (DWORD)Count * ChunkSize;
	// The buffer grows when needed and is otherwise reused between reads.
	if (ReadBufferSize < Wanted)
	{
		SndFree(ReadBuffer);
		ReadBuffer = (BYTE*)SndMalloc(Wanted);
		ReadBufferSize = ReadBuffer ? Wanted : 0;
		if (!ReadBuffer)
			return C_FAILED;
	}
	SndRequest Request = {(INT)Wanted, ReadBuffer};
	INT Got = 0;
	const INT Result = Input ? Input->GetDataByte(Request, &Got, this) : C_FAILED;
	switch (Result)
	{
	case C_PAUSED:
		return C_PAUSED;
	case C_FINISHED:
		State = SND_TOOL_FINISHED;
		return C_FINISHED;
	case C_DATA_NOT_READY:
		// Remembers who met the gap; GetDataByte turns the other tracks away until this one asks
		// again.
		WaitingTrack = Served;
		NotReady = true;
		return C_DATA_NOT_READY;
	case C_OK:
	case C_END_OF_STREAM:
	case C_STREAM_SWITCHED:
		break;
	default:
		ReportFailure("GetDataByte : Problem getting data from source!");
		return C_FAILED;
	}
	// Stops further reads, and lets CopyTrackData finish a track once it has emptied the newest
	// slot.
	if (Result == C_END_OF_STREAM)
		EndReached = true;
	const DWORD Bytes = Got < 0 ? 0 : (DWORD)Got > Wanted ? Wanted
														  : (DWORD)Got;
	// A partial last chunk counts as one and is filled up with zeros: 5000 bytes at a chunk size
	// of 2048 make 3 chunks, the last with 904 bytes from the input.
	const INT Chunks = (INT)((Bytes + ChunkSize - 1) / ChunkSize);
	bool Ended = false;
	for (INT K = 0; K < Chunks && !Ended; K++)
	{
		const INT Slot = (NewestSlot + 1 + K) % SlotCount;
		BYTE* Chunk = Slots[Slot].Chunk;
		const DWORD Here = Bytes - (DWORD)K * ChunkSize < ChunkSize ? Bytes - (DWORD)K * ChunkSize : ChunkSize;
		memcpy(Chunk, ReadBuffer + (size_t)K * ChunkSize, Here);
		memset(Chunk + Here, 0, ChunkSize - Here);
		if (WordAt(Chunk, 8) != DATA_CHUNK)
		{
			// Ends the stream: what came before it is still played.
			memset(Slots[Slot].Tracks, 0, sizeof(Slots[Slot].Tracks));
			Ended = true;
			break;
		}
		if (!ParseSlot(Slot))
		{
			Failed = true;
			State = SND_TOOL_FINISHED;
			SndReportError(SND_ERR_FILE_READ, "GetDataByte : MultiTrack chunk larger than its size!", SND_SEVERITY_ERROR);
			return C_FINISHED;
		}
		NewestSlot = Slot;
		NewestId = WordAt(Chunk, 0);
	}
	// No read follows the end of the stream, so the buffer can go early.
	if (Ended || Result == C_END_OF_STREAM)
	{
		SndFree(ReadBuffer);
		ReadBuffer = nullptr;
		ReadBufferSize = 0;
	}
	if (Ended)
	{
		EndReached = true;
		return C_END_OF_STREAM;
	}
	// This is reported but not fatal, as CopyTrackData ends a track on the last identifier without
	// the input's help.
	if (NewestSlot >= 0 && NewestId == Header(4) && Result != C_END_OF_STREAM)
		ReportFailure("Problem found with stream source, C_END_OF_STREAM never returned!!");
	return Result;
}

// Copies until the request is filled, the track ends or the ring runs dry, and returns the bytes
// copied. Take may be 0 when a chunk carries nothing for this track; the code below then still
// moves on.
DWORD TTrackRouter::CopyTrackData(INT Track, BYTE* Out, DWORD Wanted)
{
	DWORD Copied = 0;
	while (Copied < Wanted && !TrackFinished[Track])
	{
		const INT Slot = CurrentSlot[Track];
		FSlotTrack& Part = Slots[Slot].Tracks[Track];
		DWORD Take = Part.End - Part.Read;
		if (Take > Wanted - Copied)
			Take = Wanted - Copied;
		memcpy(Out + Copied, Slots[Slot].Chunk + Part.Read, Take);
		Part.Read += Take;
		Copied += Take;
		if (Track == 0)
			Track0Delivered += Take;
		if (Part.Read < Part.End)
			continue;
		const bool Newest = Slot == NewestSlot;
		// Checked as soon as a slot is emptied, so a track's last bytes are returned together with
		// the end of the stream. NewestSlot below 0 covers a stream that ended before any data
		// chunk.
		if ((EndReached && (Newest || NewestSlot < 0)) || (NewestSlot >= 0 && SlotId(Slot) == Header(4)))
			TrackFinished[Track] = true;
		else if (!Newest && NewestSlot >= 0)
			CurrentSlot[Track] = (Slot + 1) % SlotCount;
		else
			break;
	}
	return Copied;
}

INT TTrackRouter::GetDataByte(SndRequest& Request, INT* OutCount, TTool* Caller)
{
	*OutCount = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	Served = -1;
	for (INT T = 0; T < TrackCount; T++)
		if (Caller && Decoders[T] == Caller)
			Served = T;
	bool Switched = false, ReadSwitched = false;
	// Comes before the check of Served, so until the tables exist an unregistered caller is told
	// to wait rather than given a failure.
	if (!Initialised)
	{
		const INT Result = Initialize(Served);
		if (Result == C_DATA_NOT_READY || Result == C_FAILED || Result == C_PAUSED)
			return Result;
		Switched = Result == C_STREAM_SWITCHED;
		if (!BuildTables())
		{
			Failed = true;
			State = SND_TOOL_FINISHED;
			return C_FAILED;
		}
		Initialised = true;
	}
	if (Served < 0)
	{
		ReportFailure("Problem associating tracks!");
		return C_FAILED;
	}
	if (NotReady && WaitingTrack != Served)
		return C_DATA_NOT_READY;
	NotReady = false;
	WaitingTrack = -1;
	const DWORD Wanted = Request.Count > 0 ? (DWORD)Request.Count : 0;
	BYTE* Out = (BYTE*)Request.Data;
	DWORD FromInitial = 0;
	FInitialData& Data = Initial[Served];
	if (TrackHeaderBlock && Data.Delivered < Data.Size)
	{
		FromInitial = Data.Size - Data.Delivered;
		if (FromInitial > Wanted)
			FromInitial = Wanted;
		memcpy(Out, Data.Start + Data.Delivered, FromInitial);
		Data.Delivered += FromInitial;
		if (Served == 0)
			Track0Delivered += FromInitial;
	}
	INT Result = C_OK;
	if (FromInitial < Wanted)
	{
		const DWORD Missing = Wanted - FromInitial;
		const INT Slot = CurrentSlot[Served];
		if (TrackFinished[Served] && NewestSlot >= 0 && SlotId(Slot) == Header(4))
			Result = C_END_OF_STREAM;
		else
		{
			if (State != SND_TOOL_FINISHED && !EndReached)
			{
				const INT Needed = ChunksNeeded(Served, Missing);
				if (Needed > 0)
				{
					const INT Read = ReadChunks(Needed);
					if (Read == C_DATA_NOT_READY)
					{
						// The decoder will repeat the whole request, so the initial bytes are
						// given back. If 300 of 1000 wanted bytes came from the initial data,
						// Delivered drops by 300 and the same bytes are copied again next time.
						Data.Delivered -= FromInitial;
						if (Served == 0)
							Track0Delivered -= FromInitial;
						return C_DATA_NOT_READY;
					}
					if (Read == C_PAUSED || Read == C_FINISHED || Read == C_FAILED)
					{
						*OutCount = 0;
						return Read;
					}
					// The input's near end (its whole range read, or half a
					// block left) goes on to the track, so that the player of
					// the MultiTrack hears of it before its end.
					ReadSwitched = ReadSwitched || Read == C_STREAM_SWITCHED;
				}
			}
			const DWORD Copied = CopyTrackData(Served, Out + FromInitial, Missing);
			*OutCount = (INT)(FromInitial + Copied);
			if (TrackFinished[Served])
			{
				bool All = true;
				for (INT T = 0; T < TrackCount; T++)
					All = All && TrackFinished[T];
				// The router finishes with its last track; until then a finished track's requests
				// get an end of stream while the others go on.
				if (All)
					State = SND_TOOL_FINISHED;
				Result = C_END_OF_STREAM;
			}
		}
		// Needed when the track had already finished and the copy was skipped, which leaves the
		// count at 0.
		if (Result == C_END_OF_STREAM && *OutCount == 0)
			*OutCount = (INT)FromInitial;
	}
	else
		*OutCount = (INT)Wanted;
	// The block is shared by all tracks, so it is freed once the slowest has taken its initial
	// data.
	if (TrackHeaderBlock)
	{
		bool AllTaken = true;
		for (INT T = 0; T < TrackCount; T++)
			AllTaken = AllTaken && Initial[T].Delivered >= Initial[T].Size;
		if (AllTaken)
		{
			SndFree(TrackHeaderBlock);
			TrackHeaderBlock = nullptr;
			memset(Initial, 0, sizeof(Initial));
		}
	}
	// A switch met during initialisation is returned whatever the result, while one met in a chunk
	// read gives way to an end of stream.
	if (Switched || (ReadSwitched && Result == C_OK))
		return C_STREAM_SWITCHED;
	return Result;
}
