/*
 * Feeds sound streams from disc through ring buffers, with a shared queue of asynchronous requests
 * behind them. Starting a stream queues its first read; SndFilePollAsync moves the queue's head
 * through seek and read; the reader's next delivery call books the result, copies bytes out and
 * queues the next read. Only the head of the queue has a step running. Streams on the same file
 * can share a cached descriptor and so its position. SndStreamStart sets the stream count that
 * sizes later rings, so it comes before opening streams.
 */
#include "sound/tumsa/data/SndStrmFile.h"
#include "core/files/DevicePaths.h"
#include "platform/Clock.h"
#include "platform/FileDevices.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

enum : INT
{
	// Must stay 0: assigning an empty SndStrmFileRequest is how a slot is returned to the table.
	REQUEST_FREE = 0,
	REQUEST_READING = 2,
	REQUEST_SEEKING = 3,
	REQUEST_QUEUED = 4,
	REQUEST_DONE = 5,
};

struct SndStrmFileRequest
{
	INT State;
	INT Descriptor;
	DWORD Offset;
	DWORD Count;
	BYTE* Buffer;
	DWORD StartTime;
	INT PollResult;
	SndStrmFile* Owner; // null: its stream stopped while it ran
	SndStrmFileRequest* Next;
	// Failed steps so far, seeks and reads counted together; a success does not reset it.
	INT Tries;
	INT Result; // bytes read once done; -1 when the read failed
};

namespace
{
	struct FCachedFile
	{
		DWORD Hash;
		INT Descriptor;   // -1: free
		int64_t Position; // -1: not known
		char Name[257];   // upper-cased
	};

	FCachedFile Cache[SND_OPEN_FILES] = {};
	bool CacheReady = false;
	SndStrmFileRequest Requests[SND_ASYNC_REQUESTS] = {};
	// Head of a first-in, first-out list. Finished requests leave it but keep their slot until
	// their stream collects the result.
	SndStrmFileRequest* Queue = nullptr;
	DWORD Streams = 0;
	INT Seeks = 0;
	INT Reads = 0;

	// The static table starts zeroed, and descriptor 0 would count as an open file, so the entries
	// are set to -1 before the first use.
	void PrepareCache()
	{
		if (CacheReady)
			return;
		for (FCachedFile& Entry : Cache)
			Entry = FCachedFile{0, -1, -1, {}};
		CacheReady = true;
	}

	void UpperCopy(const char* Name, char* Out)
	{
		size_t i = 0;
		for (; Name[i] && i < 256; i++)
			Out[i] = (Name[i] >= 'a' && Name[i] <= 'z') ? (char)(Name[i] - 32) : Name[i];
		Out[i] = 0;
	}

	FCachedFile* CachedByDescriptor(INT Descriptor)
	{
		PrepareCache();
		for (FCachedFile& Entry : Cache)
			if (Entry.Descriptor != -1 && Entry.Descriptor == Descriptor)
				return &Entry;
		return nullptr;
	}

	void SetCachedPosition(INT Descriptor, int64_t Position)
	{
		if (FCachedFile* Entry = CachedByDescriptor(Descriptor))
			Entry->Position = Position;
	}

	void Unlink(SndStrmFileRequest* Request)
	{
		for (SndStrmFileRequest** Link = &Queue; *Link; Link = &(*Link)->Next)
			if (*Link == Request)
			{
				*Link = Request->Next;
				break;
			}
		Request->Next = nullptr;
	}

	void FreeRequest(SndStrmFileRequest* Request)
	{
		Unlink(Request);
		*Request = SndStrmFileRequest{};
	}

	void IssueRead(SndStrmFileRequest* R)
	{
		R->State = REQUEST_READING;
		R->StartTime = PlatformMicroseconds32();
		R->PollResult = 1;
		Reads++;
		// A refused start is only noted here; StepDone turns it into a failed step at the next
		// poll, so it goes through the same retries.
		if (PlatformIoReadAsync(R->Descriptor, R->Buffer, R->Count) != 0)
			R->PollResult = -1;
	}

	void IssueSeek(SndStrmFileRequest* R)
	{
		R->State = REQUEST_SEEKING;
		R->StartTime = PlatformMicroseconds32();
		R->PollResult = 1;
		Seeks++;
		if (PlatformIoSeekAsync(R->Descriptor, (int64_t)R->Offset, FILE_SEEK_SET) != 0)
			R->PollResult = -1;
	}

	// The head request ends: its stream takes the result at its next
	// delivery (a request whose stream stopped is dropped).
	void Finish(SndStrmFileRequest* R, INT Result)
	{
		Unlink(R);
		R->State = REQUEST_DONE;
		R->Result = Result;
		if (!R->Owner)
			*R = SndStrmFileRequest{};
	}

	// One more try of a failed step, or the read fails.
	void TryAgain(SndStrmFileRequest* R)
	{
		// The eighth failure ends the request; the seven before it start over. The restart is a
		// seek, since a failed step leaves the file position unknown.
		if (++R->Tries >= SND_ASYNC_TRIES)
		{
			SetCachedPosition(R->Descriptor, -1);
			Finish(R, -1);
			return;
		}
		IssueSeek(R);
	}

	// While a replay's frames pace the sound, what a frame mixes must not
	// depend on how fast the disc answers: every step is waited for where
	// it is polled, and a reader short of bytes waits for its read.
	bool Waited()
	{
		return PlatformAudioPacedByFrames();
	}

	// Asks the platform about the head's step (or waits for it when the
	// steps are waited for); false while it is busy.
	bool StepDone(SndStrmFileRequest* R, int64_t* Result, bool Wait)
	{
		if (!Wait)
			PlatformDelayMicroseconds(SND_POLL_DELAY_MICROS);
		if (R->PollResult == -1)
		{
			// The step never started.
			*Result = -1;
			return true;
		}
		if (Wait)
		{
			if (PlatformIoWaitAsync(R->Descriptor, Result) != 0)
				*Result = -1;
			R->PollResult = 0;
			return true;
		}
		const int Poll = PlatformIoPollAsync(R->Descriptor, Result);
		if (Poll == 1)
			return false;
		if (Poll != 0)
			*Result = -1;
		R->PollResult = 0;
		return true;
	}

	void WaitInFlight(SndStrmFileRequest* R)
	{
		// A step whose start was refused has nothing to wait for. After a wait the result is
		// thrown away, so the position is forgotten and the next read seeks.
		if ((R->State == REQUEST_READING || R->State == REQUEST_SEEKING) && R->PollResult != -1)
		{
			int64_t Ignored;
			PlatformIoWaitAsync(R->Descriptor, &Ignored);
			SetCachedPosition(R->Descriptor, -1);
		}
	}

	void CloseDescriptor(INT Descriptor)
	{
		int64_t Ignored;
		PlatformIoWaitAsync(Descriptor, &Ignored);
		if (PlatformIoCloseAsync(Descriptor) == 0)
			PlatformIoWaitAsync(Descriptor, &Ignored);
		else
			PlatformIoClose(Descriptor);
	}

	void QueueRead(SndStrmFile* Stream, DWORD Count, DWORD Offset, BYTE* Destination)
	{
		Stream->PendingSize = Count;
		SndStrmFileRequest* R = nullptr;
		for (SndStrmFileRequest& Candidate : Requests)
			if (Candidate.State == REQUEST_FREE)
			{
				R = &Candidate;
				break;
			}
		if (!R)
			return;
		*R = SndStrmFileRequest{REQUEST_QUEUED, Stream->Descriptor, Offset, Count, Destination, PlatformMicroseconds32(), 1, Stream, nullptr, 0, 0};
		SndStrmFileRequest** Tail = &Queue;
		while (*Tail)
			Tail = &(*Tail)->Next;
		*Tail = R;
	}

	SndStrmFileRequest* RequestOf(const SndStrmFile* Stream)
	{
		for (SndStrmFileRequest& R : Requests)
			if (R.State != REQUEST_FREE && R.Owner == Stream)
				return &R;
		return nullptr;
	}

	// Takes the result of the read in flight when it is done.
	void CompleteRead(SndStrmFile* S)
	{
		if (S->PendingSize == 0)
			return;
		INT Result = 0;
		SndStrmFileRequest* R = RequestOf(S);
		if (R)
		{
			if (R->State != REQUEST_DONE)
				return;
			Result = R->Result;
			*R = SndStrmFileRequest{};
		}
		if (Result != (INT)S->PendingSize)
		{
			char Text[320];
			snprintf(Text, sizeof(Text), "Error reading file %s; cannot read expected number of bytes.", S->Name);
			SndReportError(SND_ERR_FILE_READ, Text, SND_SEVERITY_ERROR);
		}
		if (Result < 0)
		{
			// The file gave up: the range ends at what was read.
			S->Failed = true;
			// With the range cut to what arrived, no further read is queued, yet bytes still in
			// the ring can be delivered.
			S->RangeLength = S->BytesRead;
			S->State = SND_STRM_FULLY_READ;
			S->PendingSize = 0;
			return;
		}
		const DWORD Got = (DWORD)Result;
		S->WritePosition += Got;
		// Reads never cross the ring's end, so the position can reach RingSize but not pass it.
		if (S->WritePosition >= S->RingSize)
			S->WritePosition = 0;
		S->Available += Got;
		S->BytesRead += Got;
		S->FilePosition += Got;
		if (S->BytesRead >= S->RangeLength)
			S->State = SND_STRM_FULLY_READ;
		S->PendingSize = 0;
	}

	// One read covers only a contiguous stretch of the ring. With a ring of 16,000, write position
	// 14,400 and 12,800 available, 3,200 bytes are free but 1,600 fit before the end; the rest
	// waits for the next read at position 0.
	void Refill(SndStrmFile* S)
	{
		if (S->State != SND_STRM_STREAMING || S->PendingSize != 0)
			return;
		const DWORD Free = S->RingSize - S->Available;
		const DWORD Contiguous = S->WritePosition + Free <= S->RingSize ? Free : S->RingSize - S->WritePosition;
		DWORD Size;
		if (S->BytesRead + (uint64_t)Contiguous < S->RangeLength)
		{
			// A gap under an eighth of the ring is left to grow, which keeps reads from becoming
			// tiny, unless it reaches the ring's end: there it cannot grow, and skipping it would
			// stall the stream.
			if (Contiguous < S->RingSize / 8 && S->WritePosition + Contiguous != S->RingSize)
				Size = 0;
			else
				Size = Contiguous & ~31u;
		}
		else
		{
			// The range's tail fits the gap and is read at its exact size. Earlier reads are
			// multiples of 32, as is the ring, so the write position stays aligned until then.
			Size = S->RangeLength - S->BytesRead;
		}
		if (Size)
			QueueRead(S, Size, S->FilePosition, S->Ring + S->WritePosition);
	}

	void CopyOut(SndStrmFile* S, DWORD Count, BYTE* Out)
	{
		// The bytes may wrap: with a ring of 16,000, read position 15,000 and a count of 3,000,
		// 1,000 come from the end and 2,000 from the start, leaving the position at 2,000. The
		// caller ensures that Count is at most Available.
		const DWORD First = S->RingSize - S->ReadPosition < Count ? S->RingSize - S->ReadPosition : Count;
		memcpy(Out, S->Ring + S->ReadPosition, First);
		memcpy(Out + First, S->Ring, Count - First);
		S->ReadPosition = (S->ReadPosition + Count) % S->RingSize;
		S->Available -= Count;
	}

	// Opens through the cache: a descriptor, or -1.
	INT OpenCached(const char* Name, bool* Owned)
	{
		*Owned = false;
		PrepareCache();
		char Upper[257];
		UpperCopy(Name, Upper);
		const DWORD Hash = SndStrmNameHash(Name);
		for (FCachedFile& Entry : Cache)
			if (Entry.Descriptor != -1 && Entry.Hash == Hash && strcmp(Entry.Name, Upper) == 0)
				return Entry.Descriptor;
		char Path[SND_PATH_SIZE];
		if (!SndBuildDevicePath(Name, Path))
			return -1;
		if (SndGetDeviceOverride() == SND_DEVICE_FOLLOW_GAME && GetDataRoot() == DATA_ROOT_Disc && !PlatformDiscPresent())
			PlatformDiscWaitDriveState(DISC_STATE_PRESENT, 0);
		const INT Fd = OpenDeviceFileAsync(Path, FILE_OPEN_READ, 0);
		if (Fd < 0)
			return -1;
		int64_t Ignored;
		PlatformIoWaitAsync(Fd, &Ignored);
		PlatformIoChangeAsyncPriority(Fd, 16);
		for (FCachedFile& Entry : Cache)
			if (Entry.Descriptor == -1)
			{
				Entry.Hash = Hash;
				Entry.Descriptor = Fd;
				Entry.Position = 0;
				memcpy(Entry.Name, Upper, sizeof(Upper));
				return Fd;
			}
		*Owned = true;
		return Fd;
	}
}

DWORD SndStrmRingSize(INT BlockSize, DWORD StreamCount)
{
	// Worked in floating point so that large products do not overflow before the limits apply.
	// Block size 5,000 with 3 streams gives 22,500, cut to 22,496; the default size with 28
	// streams gives 4,300,800 and gets the maximum. A count of 0 gets the minimum.
	const double Bytes = BlockSize == SND_BLOCK_SIZE_DEFAULT ? 153600.0 * StreamCount : BlockSize * 1.5 * StreamCount;
	if (!(Bytes >= SND_RING_MIN + 1.0))
		return SND_RING_MIN;
	if (Bytes >= SND_RING_MAX)
		return SND_RING_MAX;
	return (DWORD)Bytes & ~31u;
}

DWORD SndStrmNameHash(const char* Name)
{
	DWORD H = 0;
	for (const char* C = Name; *C; C++)
	{
		const char U = (*C >= 'a' && *C <= 'z') ? (char)(*C - 32) : *C;
		H = (H << 4) + (BYTE)U;
		// The top four bits are folded into bits 4 to 7 and cleared, so the hash stays below 2^28
		// and the next shift loses nothing.
		const DWORD Top = H & 0xF0000000u;
		if (Top)
			H = (H ^ (Top >> 24)) & 0x0FFFFFFFu;
	}
	return H;
}

void SndFilePollAsync()
{
	// Waited for, the queue runs empty here; else one step at a time.
	const bool Wait = Waited();
	while (SndStrmFileRequest* R = Queue)
	{
		int64_t Result = 0;
		switch (R->State)
		{
		case REQUEST_QUEUED:
		{
			const FCachedFile* Entry = CachedByDescriptor(R->Descriptor);
			// Only an exact position match skips the seek. Two streams taking turns at different
			// places in one cached file seek each time, while one reading onward alone does not.
			if (Entry && Entry->Position == (int64_t)R->Offset)
				IssueRead(R);
			else
				IssueSeek(R);
			if (Wait)
				continue;
			return;
		}
		case REQUEST_SEEKING:
			if (!StepDone(R, &Result, Wait))
				return;
			// The landing is checked against the offset; a read from elsewhere would deliver wrong
			// bytes without any error.
			if (Result == (int64_t)R->Offset)
			{
				SetCachedPosition(R->Descriptor, Result);
				IssueRead(R);
			}
			else
			{
				TryAgain(R);
			}
			if (Wait)
				continue;
			return;
		case REQUEST_READING:
			if (!StepDone(R, &Result, Wait))
				return;
			if (Result == (int64_t)R->Count)
			{
				SetCachedPosition(R->Descriptor, (int64_t)R->Offset + R->Count);
				Finish(R, (INT)R->Count);
				continue;
			}
			// A short read moved the file: the retry seeks back first.
			SetCachedPosition(R->Descriptor, -1);
			TryAgain(R);
			if (Wait || R->State == REQUEST_DONE || R->State == REQUEST_FREE)
				continue;
			return;
		default:
			return;
		}
	}
}

SndStrmFile* SndStrmFile_Open(const char* Name, INT BlockSize)
{
	if (!Name)
		return nullptr;
	SndStrmFile* S = (SndStrmFile*)SndMalloc(sizeof(SndStrmFile));
	if (!S)
	{
		SndBreak(SND_ERR_MEMORY, "SndStrmFile: Not enough memory to open file.");
		return nullptr;
	}
	memset(S, 0, sizeof(*S));
	S->Descriptor = -1;
	strncpy(S->Name, Name, 256);
	S->Name[256] = 0;
	S->RingSize = SndStrmRingSize(BlockSize, Streams);
	S->Ring = (BYTE*)SndMallocAligned(S->RingSize, 128);
	if (!S->Ring)
	{
		SndBreak(SND_ERR_MEMORY, "SndStrmFile: Not enough memory for streaming buffer.\n");
		SndFree(S);
		return nullptr;
	}
	S->Descriptor = OpenCached(S->Name, &S->OwnsDescriptor);
	if (S->Descriptor == -1)
	{
		SndFreeAligned(S->Ring, 128);
		SndFree(S);
		return nullptr;
	}
	return S;
}

void SndStrmFile_Start(SndStrmFile* S, DWORD Offset, DWORD Length)
{
	if (!S || Length == 0 || S->State == SND_STRM_STREAMING)
		return;
	SndStrmFile_Stop(S);
	S->FilePosition = Offset;
	S->RangeLength = Length;
	S->State = SND_STRM_STREAMING;
	QueueRead(S, Length < S->RingSize ? Length : S->RingSize, Offset, S->Ring);
}

ESndStreamStatus SND_fn_eSynchStreamAsyncSnd(SndStrmFile* S, DWORD Count, void* Destination, DWORD* OutDelivered)
{
	DWORD Delivered = 0;
	if (OutDelivered)
		*OutDelivered = 0;
	if (!S)
		return SND_STREAM_NONE;
	if (Count == 0)
		return SND_STREAM_DELIVERED;
	// Comes first so that bytes already read count towards this delivery; the Refill at the end
	// then sees the space the copy freed.
	CompleteRead(S);
	if (S->Available < Count && Waited())
	{
		// Short of bytes: the read that brings them is run to its end now.
		Refill(S);
		if (S->PendingSize != 0)
		{
			SndFilePollAsync();
			CompleteRead(S);
		}
	}
	ESndStreamStatus Status;
	if (S->Available >= Count)
	{
		CopyOut(S, Count, (BYTE*)Destination);
		Delivered = Count;
		const bool Last = S->State == SND_STRM_FULLY_READ && S->Available == 0;
		// A range that a failed read cut short ends as one that was too short.
		Status = Last ? (S->Failed ? SND_STREAM_SHORT_END : SND_STREAM_LAST) : SND_STREAM_DELIVERED;
	}
	else if ((S->State == SND_STRM_FULLY_READ && S->Available > 0) || S->RingSize < Count)
	{
		// A count larger than the ring could never be fully buffered, so what is there goes out
		// instead of waiting.
		Delivered = S->Available;
		CopyOut(S, Delivered, (BYTE*)Destination);
		Status = S->RingSize < Count ? SND_STREAM_RING_TOO_SMALL : SND_STREAM_SHORT_END;
	}
	else if (S->State == SND_STRM_FULLY_READ && S->Failed)
	{
		// Nothing is left and nothing will come; answering not ready would keep the reader waiting
		// forever.
		Status = SND_STREAM_SHORT_END;
	}
	else
	{
		Status = SND_STREAM_NOT_READY;
	}
	Refill(S);
	if (OutDelivered)
		*OutDelivered = Delivered;
	return Status;
}

void SndStrmFile_Stop(SndStrmFile* S)
{
	if (!S)
		return;
	// A running read cannot be recalled, so it loses its owner and still writes into the ring.
	// Requests run one at a time, so a read queued by a restart lands after it.
	if (SndStrmFileRequest* R = RequestOf(S))
	{
		if (R->State == REQUEST_DONE || R->State == REQUEST_QUEUED)
			FreeRequest(R);
		else
			R->Owner = nullptr; // runs on into the ring, unseen
	}
	S->State = SND_STRM_IDLE;
	S->BytesRead = S->RangeLength = S->FilePosition = S->PendingSize = 0;
	S->ReadPosition = S->WritePosition = S->Available = 0;
	S->Failed = false;
}

INT SndStrmFile_IsFinished(const SndStrmFile* S)
{
	// True once the range is read, even while bytes still wait in the ring.
	return S && S->State == SND_STRM_FULLY_READ ? 1 : 0;
}

void SndStrmFile_Close(SndStrmFile* S)
{
	if (!S)
		return;
	SndStrmFile_Stop(S);
	// A read orphaned by Stop has no owner and is recognised by its buffer lying in this ring. It
	// must end before the ring is freed, or the platform would write into released memory.
	for (SndStrmFileRequest& R : Requests)
		if (R.State != REQUEST_FREE && (R.Owner == S || (!R.Owner && R.Buffer >= S->Ring && R.Buffer < S->Ring + S->RingSize)))
		{
			WaitInFlight(&R);
			FreeRequest(&R);
		}
	if (S->Descriptor != -1 && S->OwnsDescriptor)
		CloseDescriptor(S->Descriptor);
	SndFreeAligned(S->Ring, 128);
	SndFree(S);
}

void SndStreamStart(DWORD StreamCount, FLOAT PrefetchLength)
{
	Streams = StreamCount < SND_STREAMS_MAX ? StreamCount : SND_STREAMS_MAX;
	if (1.5 * Streams > PrefetchLength)
	{
		char Text[200];
		snprintf(Text, sizeof(Text), "The sound project's streaming prefetch buffer length is too small.\n Current : %.1f > Max : %.1f", 1.5 * Streams, (double)PrefetchLength);
		SndBreak(SND_ERR_FAILED, Text);
	}
	for (SndStrmFileRequest& R : Requests)
		WaitInFlight(&R);
	for (SndStrmFileRequest& R : Requests)
		R = SndStrmFileRequest{};
	Queue = nullptr;
}

void SndStreamStop()
{
	PrepareCache();
	// Reads still in flight must end before the loop below closes their files.
	for (SndStrmFileRequest& R : Requests)
		WaitInFlight(&R);
	Queue = nullptr;
	for (SndStrmFileRequest& R : Requests)
		R = SndStrmFileRequest{};
	for (FCachedFile& Entry : Cache)
		if (Entry.Descriptor != -1)
		{
			CloseDescriptor(Entry.Descriptor);
			Entry = FCachedFile{0, -1, -1, {}};
		}
}

DWORD SndStreamCount()
{
	return Streams;
}

INT SndStrmRequestsInUse()
{
	INT N = 0;
	for (const SndStrmFileRequest& R : Requests)
		N += R.State != REQUEST_FREE;
	return N;
}

INT SndStrmSeeksIssued()
{
	return Seeks;
}

INT SndStrmReadsIssued()
{
	return Reads;
}

INT SndStrmCachedFiles()
{
	PrepareCache();
	INT N = 0;
	for (const FCachedFile& Entry : Cache)
		N += Entry.Descriptor != -1;
	return N;
}
