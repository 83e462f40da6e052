#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/tools/SndTool.h"

struct SndStrmFile;

// Data sources: the coded bytes of one sound resource for its decoder.
// SMemory reads data already in memory, SStream streams a file range from
// disc. Both answer GetDataByte with the read results: C_OK, 1 paused, 2
// finished, C_END_OF_STREAM (the last bytes, if any, delivered),
// C_STREAM_SWITCHED (delivered, and the current data is about to end: a
// memory source has less than half a block left, a stream's file has been
// read whole so that the next may be opened), C_DATA_NOT_READY (a stream
// has not buffered enough: nothing delivered), -1 an invalid state.
// Sources live in sound memory; game thread, under the engine's locks.

// The data location record (19 words) as the resource sources build it.
struct SndDataLocation
{
	DWORD Words[19];

	// Word 0 non-zero: streamed.
	bool Streamed() const { return Words[0] != 0; }
	// Memory: the 32-bit address of the data.
	DWORD Address() const { return Words[1]; }
	// Stream: the file's name in words 1 to 14, cut at their end.
	void FileName(char* Out, INT Size) const;
	DWORD Offset() const { return Words[15]; }
	INT BlockSize() const { return (INT)Words[16]; }
	DWORD Length() const { return Words[17]; }
};
constexpr INT SND_LOCATION_NAME_SIZE = 56;

// A memory source's data must lie in engine memory (user memory, the
// volatile block or a slot of the sound memory's pool), all of it.
bool SndIsEngineMemory(DWORD Address, DWORD Length);

class SSource : public TTool
{
public:
	typedef void (*FRelease)(SSource*& Source);

	// SStream when the record says streamed, else SMemory; 0 or -1.
	static INT Create(SSource** Out, const SndDataLocation& Location, void* Resource);
	// Through the source's release function; the pointer becomes null.
	static void Destroy(SSource*& Source);
	// Streaming begins with the project's stream count and prefetch
	// setting; 1.
	static INT StartStreaming();
	static void StopStreaming();

	INT AttachInput(TTool*) override { return -1; }
	INT ReplaceInput(TTool*, INT) override { return 0; }
	INT DetachInput(INT) override { return 0; }
	void SetPosByte(INT Position) override = 0;
	INT GetPosByte() override = 0;
	INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* Caller = nullptr) override = 0;
	// Prepares the next data (a stream opens its file): 1, or 0.
	virtual INT OpenNext(const SndDataLocation& Location) = 0;
	// Goes on with the next data for an owner: 1 when there is some.
	virtual INT SwitchTo(const SndDataLocation& Location, void* NewOwner) = 0;

	FRelease Release = nullptr;
};

class SMemory : public SSource
{
public:
	SMemory();
	INT IsInputFormatSupported(const SndFormat&) override { return 0; }
	// Within the data (up to its length): there, and running again; at
	// most 500 bytes beyond: at the end; further: reported (code 0) and
	// nothing changes.
	void SetPosByte(INT Position) override;
	INT GetPosByte() override;
	INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* Caller = nullptr) override;
	INT OpenNext(const SndDataLocation&) override { return 1; }
	// Takes the record: position 0, the near end announced again; 0 when
	// its data does not lie in engine memory.
	INT SwitchTo(const SndDataLocation& Location, void* NewOwner) override;

private:
	DWORD Position = 0;
	SndDataLocation Location = {};
	bool NearEndTold = false;
	DWORD NearEnd = 0;
};

// Streams of the project count against its maximum number of streams while
// their file reads from disc.
INT SndActiveStreamCount();

class SStream : public SSource
{
public:
	SStream();
	~SStream() override;
	INT IsInputFormatSupported(const SndFormat&) override { return 0; }
	// A stream does not seek.
	void SetPosByte(INT) override {}
	INT GetPosByte() override;
	INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* Caller = nullptr) override;
	// Opens the record's file (searched in the data directories) as the
	// reading file and starts its range; 0 when the project's streams are
	// all in use ("Too Many Streaming ::SStream", code 8) or the file does
	// not open.
	INT OpenNext(const SndDataLocation& Location) override;
	INT SwitchTo(const SndDataLocation& Location, void* NewOwner) override;

private:
	SndStrmFile* Reading = nullptr;
	SndStrmFile* Draining = nullptr;
	DWORD Position = 0;
	bool Restart = false;
	DWORD ReadingLength = 0, DrainingLength = 0;
	DWORD ReadingLeft = 0, DrainingLeft = 0;
	bool Counted = false;
	char Name[SND_LOCATION_NAME_SIZE + 1] = {};

	void Leave();
	// Reads from one file; Ended set when its data ended (or failed).
	INT ReadFrom(SndStrmFile*& File, DWORD& Left, DWORD Count, void* Out, DWORD* Delivered, bool& Ended);
	void CloseFile(SndStrmFile*& File);
};
