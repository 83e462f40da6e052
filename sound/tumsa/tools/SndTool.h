#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

#include <cstddef>

// The tool: one unit of a sample-processing chain. A tool produces 16-bit
// PCM frames (or coded bytes) in its output format, may take input tools,
// and is pulled by the tool after it once per block: GetData asks for a
// number of frames and answers a read result. Tools live in sound memory
// (their class's new and delete use it, and new answers null when it is
// full); each class's factory builds one, sets its output format and
// destroys it again when the format is refused.
//
// Times are 16.16 seconds: SND_NO_TIME (-1.0) means no value,
// SND_FINISHED_TIME (-2.0) finished. Not locked: a chain is used under the
// lock of its owner.

// {kind, bits per sample, channels, rate in frames per second}: kind 1 is
// PCM frames, kind 2 coded bytes.
struct SndFormat
{
	INT Kind;
	INT Bits;
	INT Channels;
	INT Rate;
};

constexpr INT SND_KIND_PCM = 1;
constexpr INT SND_KIND_CODED = 2;

constexpr SndFixed SND_NO_TIME = -0x10000;
constexpr SndFixed SND_FINISHED_TIME = -0x20000;

// A data request: a count (frames for GetData, bytes for GetDataByte) and
// where they go (interleaved 16-bit frames for GetData).
struct SndRequest
{
	INT Count;
	void* Data;
};

// What GetData and GetDataByte answer.
enum ESndReadResult : INT
{
	C_FAILED = -1,               // invalid state or failure
	C_OK = 0,                    // data delivered, more follows
	C_PAUSED = 1,                // the tool is paused: nothing delivered
	C_FINISHED = 2,              // the tool is finished: nothing delivered
	C_SILENT = 3,                // nothing written; the frames count as silence
	C_END_OF_STREAM = 4,         // the data ended; its last part delivered
	C_STREAM_SWITCHED = 5,       // data delivered; the part is about to end
	C_DATA_NOT_READY = 6,        // not enough data yet: ask again later
	C_SILENT_END_OF_STREAM = 7,  // silence produced and the end reached
	C_SILENT_STREAM_SWITCHED = 8 // silence produced, the near-end point passed
};

// A tool's state word.
enum ESndToolState : INT
{
	SND_TOOL_RUNNING = 0,
	SND_TOOL_PAUSED = 1, // or not yet available
	SND_TOOL_FINISHED = 2,
};

class TTool
{
public:
	static void* operator new(size_t Size) noexcept;
	static void operator delete(void* Block) noexcept;

	TTool() = default;
	TTool(const TTool&) = delete;
	TTool& operator=(const TTool&) = delete;

	// An input id, or -1 when the input is refused.
	virtual INT AttachInput(TTool* Input) = 0;
	virtual INT ReplaceInput(TTool* Input, INT Id) = 0;
	virtual INT DetachInput(INT Id) = 0;
	virtual INT IsInputFormatSupported(const SndFormat& Format) = 0;
	// Kind not 0, 16 bits, 1 or 2 channels.
	virtual INT IsOutputFormatSupported(const SndFormat& Format);
	// Copies the format when the most derived IsOutputFormatSupported
	// accepts it: 1; else 0.
	virtual INT SetOutputFormat(const SndFormat& Format);
	virtual void SetVolume(SndFixed Db);
	virtual void SetPosByte(INT Position);
	virtual INT GetPosByte();
	virtual void SetPos(SndFixed Time);
	virtual SndFixed GetPos();
	// 1 when the state is finished.
	virtual INT IsFinished();
	// Bytes into Request.Data; the count delivered in *OutCount. Caller:
	// the tool that asks (the track router tells its tracks apart by it).
	virtual INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* Caller = nullptr);
	// Frames into Request.Data; the frames produced in *OutFrames. Caller:
	// the tool that pulls (may be null).
	virtual INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller);
	virtual void Reset();
	virtual ~TTool() = default;

	// Running to paused; any other state stays.
	void Pause();
	// Paused to running; any other state stays.
	void Resume();
	void GetOutputFormat(SndFormat* Out) const { *Out = OutputFormat; }
	INT GetState() const { return State; }
	INT GetInputCount() const { return InputCount; }

	// What the tool belongs to (the data sources keep their resource here).
	void* Owner = nullptr;

protected:
	// ReplaceInput of a tool with one input (Previous): detaches input Id
	// and attaches Replacement, putting Previous back when Replacement is
	// refused; 1 when replaced.
	INT ReplaceSingleInput(TTool* Previous, TTool* Replacement, INT Id);
	// AttachInput and DetachInput of a tool with one input held in Slot:
	// an attach is refused (-1) while it has one, for no tool, and when
	// CheckFormat is set for an output format it does not support; a
	// detach answers 1 only for input 0 while there is one.
	INT AttachSingleInput(TTool*& Slot, TTool* NewInput, bool CheckFormat);
	INT DetachSingleInput(TTool*& Slot, INT Id);

	INT State = SND_TOOL_RUNNING;
	INT InputCount = 0;
	SndFormat OutputFormat = {0, 0, 0, 0};
};

// Destroys a tool made by one of the factories and clears the pointer.
template<class T>
void SndDestroyTool(T** Tool)
{
	if (Tool && *Tool)
	{
		delete *Tool;
		*Tool = nullptr;
	}
}

// The end of every factory: sets the output format on a freshly made tool
// and hands it over; a tool that was not made, or whose format is refused,
// is destroyed and the caller's pointer left as it was. 0 or -1.
template<class T>
INT SndFinishToolCreation(T* Tool, const SndFormat& Format, T** Out)
{
	if (!Tool)
		return -1;
	if (!Tool->SetOutputFormat(Format))
	{
		delete Tool;
		return -1;
	}
	*Out = Tool;
	return 0;
}
