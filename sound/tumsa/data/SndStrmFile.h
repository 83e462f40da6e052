#pragma once
#include "core/base/Types.h"

// Streaming files: a ring buffer per open stream, refilled by asynchronous
// reads that this layer queues and runs one at a time.
//
// A stream reads a byte range of a file into its ring; its reader takes
// bytes out with SND_fn_eSynchStreamAsyncSnd, which also completes the read
// in flight and queues the next one. The requests advance only when
// SndFilePollAsync is called (the renderer's update and the bank loader
// call it): a request seeks first only when the file's cached position
// differs from its offset, each poll step waits 500 µs before asking the
// platform, and a completed read lets the next request start at once.
// While a replay's frames pace the sound (PlatformAudioPacedByFrames), a
// poll waits for each step instead and runs the queue empty, and a reader
// short of bytes has its read run to its end before it is answered, so
// that what a frame mixes never depends on the disc's timing.
//
// Files opened for streaming stay open in a cache of 32 descriptors, keyed
// by the ELF hash of the upper-cased name and by the name itself, until
// SndStreamStop. Failures are bounded: a seek that does not land or a read
// that comes back short (a file cut under the stream) is tried
// SND_ASYNC_TRIES times; then the read fails, the stream reports error 13
// and its range ends where the bytes read so far end, so that its reader
// sees the end. Game thread, under the sound engine's locks.

struct SndStrmFileRequest;

// The stream record (from sound memory).
struct SndStrmFile
{
	INT State;         // SND_STRM_*
	INT Descriptor;    // -1 when none
	DWORD BytesRead;   // of the range, so far
	DWORD RangeLength; // bytes to stream
	DWORD FilePosition;
	DWORD PendingSize; // of the read in flight, 0 when none
	BYTE* Ring;        // 128-byte aligned
	DWORD RingSize;    // a multiple of 32, at least 16,000
	DWORD ReadPosition;
	DWORD WritePosition;
	DWORD Available; // filled and not yet delivered
	bool Failed;     // a read failed: the range ends at what was read
	// The descriptor is the stream's own (the cache was full): its close
	// closes the file. A cached one is closed by SndStreamStop alone.
	bool OwnsDescriptor;
	char Name[257];
};

enum : INT
{
	SND_STRM_IDLE = 0,
	SND_STRM_STREAMING = 1,
	SND_STRM_FULLY_READ = 2,
};

// SND_fn_eSynchStreamAsyncSnd's statuses.
enum ESndStreamStatus : INT
{
	SND_STREAM_DELIVERED = 0,      // count bytes delivered; more remain
	SND_STREAM_LAST = 1,           // count bytes delivered, the last of the range
	SND_STREAM_RING_TOO_SMALL = 2, // larger than the ring: every available byte delivered
	SND_STREAM_SHORT_END = 3,      // the range is read and fewer than count were left: all delivered
	SND_STREAM_NOT_READY = 4,      // not enough buffered yet: nothing delivered
	SND_STREAM_NONE = 5,           // no stream: nothing delivered
};

constexpr INT SND_OPEN_FILES = 32;
constexpr INT SND_ASYNC_REQUESTS = 24;
constexpr INT SND_ASYNC_TRIES = 8;
constexpr uint32_t SND_POLL_DELAY_MICROS = 500;
constexpr DWORD SND_RING_MIN = 16000;
// The largest ring a stream gets, whatever its block size and the
// project's stream count ask for.
constexpr DWORD SND_RING_MAX = 4u << 20;
// The most streams a project may ask for.
constexpr DWORD SND_STREAMS_MAX = 64;
// The block size that asks for the default ring (153,600 bytes a stream).
constexpr INT SND_BLOCK_SIZE_DEFAULT = -2;

// The ring of a stream for a block size and the project's stream count:
// block size x 1.5 x streams (153,600 x streams for the default block
// size), below 16,001 bytes 16,000, else down to a multiple of 32 and no
// larger than SND_RING_MAX.
DWORD SndStrmRingSize(INT BlockSize, DWORD Streams);

// The ELF hash of the upper-cased name.
DWORD SndStrmNameHash(const char* Name);

void SndFilePollAsync();

// A stream on the file, or null (reported: code 10 for memory, nothing for
// a file that does not open).
SndStrmFile* SndStrmFile_Open(const char* Name, INT BlockSize);
// Ignored for no stream, a length of 0 or a stream that is streaming.
void SndStrmFile_Start(SndStrmFile* Stream, DWORD Offset, DWORD Length);
// Up to Count bytes into Destination; the bytes copied in *OutDelivered.
ESndStreamStatus SND_fn_eSynchStreamAsyncSnd(SndStrmFile* Stream, DWORD Count, void* Destination, DWORD* OutDelivered);
// Idle, every counter and position 0; a read in flight finishes unseen.
void SndStrmFile_Stop(SndStrmFile* Stream);
INT SndStrmFile_IsFinished(const SndStrmFile* Stream);
// Stops, cancels its requests (waiting for one in flight), closes a file
// that is not cached, frees the ring and the record.
void SndStrmFile_Close(SndStrmFile* Stream);

// Begin of streaming for a project: keeps the stream count (at most
// SND_STREAMS_MAX), breaks with code 8 when 1.5 x streams exceeds the
// prefetch length, clears the request table.
void SndStreamStart(DWORD Streams, FLOAT PrefetchLength);
// Empties the queue, waits for what is in flight and closes every cached
// file.
void SndStreamStop();
DWORD SndStreamCount();

// Inspection for tests: requests in use, and seeks and reads issued so far.
INT SndStrmRequestsInUse();
INT SndStrmSeeksIssued();
INT SndStrmReadsIssued();
INT SndStrmCachedFiles();
