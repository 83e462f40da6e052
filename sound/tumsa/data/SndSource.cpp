/*
 * Supplies coded bytes either from a block already in memory or from a file streamed through
 * SndStrmFile. SSource::Create picks the kind from the location and destroys the object again if
 * its data cannot be had. GetDataByte then hands out bytes in order, and its result tells when the
 * data has ended or, as C_STREAM_SWITCHED, when the end is near or the file has been read whole.
 * Streams share one file-wide count, raised when a file opens and lowered when its reading is
 * over, which limits how many can read at once.
 */
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/base/SndCounters.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndStrmFile.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Streams whose file is still being read. Each marks its place with its own Counted flag, so
	// calling Leave twice lowers this only once.
	INT ActiveStreams = 0;

	void ReleaseSource(SSource*& Source)
	{
		delete Source;
		Source = nullptr;
	}
}

void SndDataLocation::FileName(char* Out, INT Size) const
{
	if (Size <= 0)
		return;
	const char* Name = (const char*)&Words[1];
	INT Length = 0;
	// The name may fill its field without a terminator, so the field size bounds the scan too.
	while (Length < SND_LOCATION_NAME_SIZE && Length < Size - 1 && Name[Length])
		Length++;
	memcpy(Out, Name, (size_t)Length);
	Out[Length] = 0;
}

// SMemory::SwitchTo takes a location only when this holds, because GetDataByte later copies from
// the address without checking it again.
bool SndIsEngineMemory(DWORD Address, DWORD Length)
{
	const BYTE* P = (const BYTE*)PlatformPtr(Address);
	// Small data may sit in a slot of the sound memory's pool.
	if (Length <= SND_POOL_SLOT_SIZE && SndIsPoolBlock(P) && SndIsPoolBlock(P + Length))
		return true;
	return PlatformInRegion(P, Length, USER_MEMORY_BASE, PlatformUserMemorySize()) || PlatformInRegion(P, Length, VOLATILE_BASE, VOLATILE_SIZE);
}

// Returns 0 with *Out set, or -1 with *Out left as it was.
INT SSource::Create(SSource** Out, const SndDataLocation& Location, void* Resource)
{
	if (!Out)
		return -1;
	if (Location.Streamed())
	{
		SStream* Stream = new SStream();
		if (!Stream)
		{
			SndBreak(SND_ERR_INVALID_STATE, "SStream Error: Not enough memory to create streaming source.");
			return -1;
		}
		Stream->Owner = Resource;
		SSource* Source = Stream;
		if (!Stream->OpenNext(Location))
		{
			Destroy(Source);
			return -1;
		}
		*Out = Source;
		return 0;
	}
	SMemory* Memory = new SMemory();
	if (!Memory)
		return -1;
	Memory->Owner = Resource;
	SSource* Source = Memory;
	if (!Memory->SwitchTo(Location, Resource))
	{
		Destroy(Source);
		return -1;
	}
	*Out = Source;
	return 0;
}

void SSource::Destroy(SSource*& Source)
{
	if (Source && Source->Release)
		Source->Release(Source);
}

INT SSource::StartStreaming()
{
	// The prefetch length is 16.16, so a stored 65535 becomes (65535 + 1) / 65536 = 1.0.
	SndStreamStart(SND_fn_lGetMaxStreams(), (FLOAT)(SND_fn_xGetStreamPrefetchLength() + 1) / 65536.f);
	return 1;
}

void SSource::StopStreaming()
{
	SndStreamStop();
}

// --- SMemory

SMemory::SMemory()
{
	Release = &ReleaseSource;
	OutputFormat.Kind = SND_KIND_CODED;
}

INT SMemory::SwitchTo(const SndDataLocation& NewLocation, void* NewOwner)
{
	(void)NewOwner;
	Reset();
	// On refusal the old Location stays in place, although Reset has already run.
	if (!SndIsEngineMemory(NewLocation.Address(), NewLocation.Length()))
		return 0;
	Location = NewLocation;
	OutputFormat.Kind = SND_KIND_CODED;
	Position = 0;
	NearEndTold = false;
	// 0x8000 is one half in 16.16, so a block size of 4096 gives a NearEnd of 2048 bytes: the
	// distance from the end at which GetDataByte answers C_STREAM_SWITCHED.
	const INT Half = SND_fn_xMul(0x8000, Location.BlockSize());
	NearEnd = Half > 0 ? (DWORD)Half : 0;
	return 1;
}

void SMemory::SetPosByte(INT NewPosition)
{
	const DWORD P = (DWORD)NewPosition;
	const DWORD Length = Location.Length();
	// The end itself is a valid position: the source runs again, and the next read delivers 0
	// bytes with C_END_OF_STREAM.
	if (P <= Length)
	{
		Position = P;
		State = SND_TOOL_RUNNING;
	}
	else if (P - Length <= 500)
	{
		// Up to 500 bytes past the end count as the end, without a report: for a length of 10000,
		// 10500 is pulled back and 10501 is reported. State is left as it is.
		Position = Length;
	}
	else
	{
		SndReportError(SND_ERR_INVALID_STATE, "SMemory::SetPosByte() -> A position is requested that is out of memory resource range.", SND_SEVERITY_ERROR);
	}
}

INT SMemory::GetPosByte()
{
	return State == SND_TOOL_FINISHED ? SND_FINISHED_TIME : (INT)Position;
}

INT SMemory::GetDataByte(SndRequest& Request, INT* OutCount, TTool*)
{
	*OutCount = 0;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State != SND_TOOL_RUNNING)
		return C_FAILED;
	const DWORD Count = Request.Count > 0 ? (DWORD)Request.Count : 0;
	const DWORD Length = Location.Length();
	// Compares with Length - Count because Position + Count could wrap, and tests Count < Length
	// first so that the subtraction cannot. With length 1000 and position 900, a count of 200
	// gives 100.
	const DWORD N = Count < Length && Position < Length - Count ? Count : Length - Position;
	memcpy(Request.Data, (const BYTE*)PlatformPtr(Location.Address()) + Position, N);
	Position += N;
	*OutCount = (INT)N;
	// Reaching the end exactly also counts, so the last bytes arrive together with C_END_OF_STREAM
	// and the caller must use OutCount even then.
	if (N < Count || Position == Length)
	{
		State = SND_TOOL_FINISHED;
		return C_END_OF_STREAM;
	}
	// Told once after each SwitchTo; the bytes delivered with this answer are as valid as with
	// C_OK.
	if (!NearEndTold && Length - Position <= NearEnd)
	{
		NearEndTold = true;
		return C_STREAM_SWITCHED;
	}
	return C_OK;
}

// --- SStream

INT SndActiveStreamCount()
{
	return ActiveStreams;
}

SStream::SStream()
{
	Release = &ReleaseSource;
	OutputFormat.Kind = SND_KIND_CODED;
}

SStream::~SStream()
{
	CloseFile(Reading);
	CloseFile(Draining);
	// Gives the place back when the stream is destroyed while still reading.
	Leave();
}

void SStream::Leave()
{
	if (!Counted)
		return;
	ActiveStreams--;
	Counted = false;
}

void SStream::CloseFile(SndStrmFile*& File)
{
	if (!File)
		return;
	SndStrmFile_Stop(File);
	SndStrmFile_Close(File);
	File = nullptr;
}

INT SStream::OpenNext(const SndDataLocation& Location)
{
	if (ActiveStreams >= (INT)SND_fn_lGetMaxStreams())
	{
		SndReportError(SND_ERR_FAILED, "Too Many Streaming ::SStream", SND_SEVERITY_ERROR);
		return 0;
	}
	// One file is read at a time. A file in Draining does not stand in the way, so the next can
	// open while the last one empties.
	if (Reading)
		return 0;
	char FileName[SND_LOCATION_NAME_SIZE + 1];
	Location.FileName(FileName, sizeof(FileName));
	char Path[SND_PATH_SIZE];
	// A failed search leaves the bare name in Path, so a missing file shows up as a failed open
	// below.
	SND_fn_vFindDataFile(FileName, Path, SND_PATH_SIZE);
	Reading = SndStrmFile_Open(Path, Location.BlockSize());
	if (!Reading)
		return 0;
	memcpy(Name, FileName, sizeof(Name));
	SndStrmFile_Start(Reading, Location.Offset(), Location.Length());
	ReadingLength = ReadingLeft = Location.Length();
	ActiveStreams++;
	Counted = true;
	SndCount(GSndPlayCounters.StreamsOpened);
	return 1;
}

// The location is not used, since OpenNext has already chosen the file; only the owner changes.
// The answer is 1 only while a file is in Reading.
INT SStream::SwitchTo(const SndDataLocation&, void* NewOwner)
{
	Owner = NewOwner;
	return Reading ? 1 : 0;
}

INT SStream::GetPosByte()
{
	return State == SND_TOOL_FINISHED ? SND_FINISHED_TIME : (INT)Position;
}

// Turns the stream's status into a tool result; Ended tells the caller to close the file. An error
// is reported and then handled as the end, so a failing file is not read again.
INT SStream::ReadFrom(SndStrmFile*& File, DWORD& Left, DWORD Count, void* Out, DWORD* Delivered, bool& Ended)
{
	const DWORD N = Count < Left ? Count : Left;
	const ESndStreamStatus Status = SND_fn_eSynchStreamAsyncSnd(File, N, Out, Delivered);
	// Stops at 0, so the unsigned count cannot wrap.
	Left -= *Delivered < Left ? *Delivered : Left;
	Ended = false;
	if (Status == SND_STREAM_DELIVERED)
		return C_OK;
	if (Status == SND_STREAM_NOT_READY)
		return C_DATA_NOT_READY;
	char Text[200];
	if (Status == SND_STREAM_SHORT_END)
	{
		snprintf(Text, sizeof(Text), "End of file %s occured too soon (file is probably corrupted).", Name);
		SndReportError(SND_ERR_FILE_READ, Text, SND_SEVERITY_ERROR);
	}
	else if (Status != SND_STREAM_LAST)
	{
		snprintf(Text, sizeof(Text), "Unexpected error %d while streaming %s.", (int)Status, Name);
		SndReportError(SND_ERR_FILE_READ, Text, SND_SEVERITY_ERROR);
	}
	Ended = true;
	return C_END_OF_STREAM;
}

INT SStream::GetDataByte(SndRequest& Request, INT* OutCount, TTool*)
{
	*OutCount = 0;
	// Done one call after the file ended, so that GetPosByte still tells the end position in
	// between.
	if (Restart)
	{
		Restart = false;
		Position = 0;
	}
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State != SND_TOOL_RUNNING)
		return C_FAILED;
	const DWORD Count = Request.Count > 0 ? (DWORD)Request.Count : 0;
	DWORD Delivered = 0;
	bool Ended = false;
	// Goes first because these bytes come before those of a file opened later.
	if (Draining)
	{
		const INT Result = ReadFrom(Draining, DrainingLeft, Count, Request.Data, &Delivered, Ended);
		Position += Delivered;
		*OutCount = (INT)Delivered;
		if (Ended)
		{
			CloseFile(Draining);
			DrainingLength = DrainingLeft = 0;
			Restart = true;
		}
		return Result;
	}
	if (Reading)
	{
		const INT Result = ReadFrom(Reading, ReadingLeft, Count, Request.Data, &Delivered, Ended);
		Position += Delivered;
		*OutCount = (INT)Delivered;
		if (Ended)
		{
			CloseFile(Reading);
			ReadingLength = ReadingLeft = 0;
			Restart = true;
			Leave();
			return Result;
		}
		// Draining is null here, as the branch above returns whenever it is set, so no open file
		// is overwritten.
		if (Result == C_OK && SndStrmFile_IsFinished(Reading))
		{
			// Read whole from disc: it drains while the next file may open.
			Draining = Reading;
			DrainingLength = ReadingLength;
			DrainingLeft = ReadingLeft;
			Reading = nullptr;
			ReadingLength = ReadingLeft = 0;
			// Another stream may open from now on, although this one still has buffered bytes to
			// deliver.
			Leave();
			return C_STREAM_SWITCHED;
		}
		return Result;
	}
	// Neither file is left. State does not change, so a file opened later is read by the next
	// call.
	return C_END_OF_STREAM;
}
