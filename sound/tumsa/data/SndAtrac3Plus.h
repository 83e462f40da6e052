#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/data/SndDecoder.h"

#include <atomic>

class FPlatformEventFlag;
class FPlatformKernelThread;

// ATRAC3plus (decoder type 5) through the console's codec library
// (platform/audio/AtracCodec.h). A thread of its own, "AudioDecodeThread",
// decodes frames of 2048 stereo frames into a ring of three slots, and
// GetData takes them out and keeps the codec's 8,192-byte stream buffer
// filled from the input. The two share the ring under the event flag
// "decodeLock". The data start with 4 bytes that are skipped, then the
// codec's stream (its container first). The output is stereo: the ring
// holds the codec's stereo frames.
//
// At most three decoders exist at a time, each with one of three static
// buffer sets (the input buffer and the ring), given back zero-filled. A
// host thread is never killed: the destructor asks the thread to end,
// wakes it and waits for it before the codec's stream and the buffer set
// go. While a replay's frames pace the sound (PlatformAudioPacedByFrames
// when the decoding starts), no thread runs: each request decodes first
// what the thread would have decoded by then, on the caller's thread, so
// that the same requests get the same answers on every run.

constexpr INT SND_ATRAC_MAX_DECODERS = 3;
constexpr INT SND_ATRAC_INPUT_SIZE = 8320;
constexpr INT SND_ATRAC_FIRST_READ = 8196;
constexpr INT SND_ATRAC_STREAM_BUFFER = 8192;
constexpr INT SND_ATRAC_RING_SIZE = 0x8000;
constexpr INT SND_ATRAC_RING_BYTES = 0x6000;
constexpr INT SND_ATRAC_SLOT_BYTES = 0x2000;

class TAtrac3Plus : public TDecoder
{
public:
	// Null when three exist already, or the thread, the flag or a buffer
	// set cannot be had; its output format set (stereo only).
	static TAtrac3Plus* Make(const SndFormat& Format, const void* Description);
	~TAtrac3Plus() override;

	// Two channels of 16-bit PCM.
	INT IsOutputFormatSupported(const SndFormat& Format) override;
	INT GetPosByte() override { return SND_NO_TIME; }
	// Rewinds the input, whatever the time.
	void SetPos(SndFixed Time) override;
	SndFixed GetPos() override;
	INT GetDataByte(SndRequest&, INT*, TTool* = nullptr) override { return C_FAILED; }
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
	void Reset() override;
	INT GetInputBlockSize() override { return 1024; }

	// Decoders alive now.
	static INT LiveCount();
	// Whether buffer set Index is claimed, and whether it is all zeros.
	static bool BufferSetInUse(INT Index);
	static bool BufferSetClear(INT Index);

private:
	TAtrac3Plus() = default;
	bool ClaimBufferSet();
	void Lock();
	void Unlock();
	bool SlotReady() const;
	bool RingFull() const;
	INT Start();
	INT Refill();
	void Deliver(SWORD* Out, INT Frames);
	// One frame into the ring (under the lock): the samples it gave.
	INT DecodeFrame();
	void DecodeAhead();
	static int ThreadEntry(uint32_t Size, void* Argument);
	void Run();

	FPlatformKernelThread* Thread = nullptr;
	FPlatformEventFlag* Flag = nullptr;
	INT Set = -1;
	BYTE* InputBuffer = nullptr;
	BYTE* Ring = nullptr;
	INT AtracId = -1;
	INT LockDepth = 0;
	INT ReadPosition = 0;
	INT WritePosition = 0;
	// Bytes of the slot at the read position already delivered.
	INT SlotOffset = 0;
	bool Started = false;
	bool LoopRestart = false;
	bool MoreData = true;
	INT EndWord = -1;
	INT RemainFrames = 0;
	INT RefillThreshold = 0;
	// The codec's last remaining-frame answer to a decode.
	INT LastRemain = -1;
	std::atomic<bool> Quit{false};
	bool ThreadStarted = false;
	// Decoded on the caller's thread.
	bool Inline = false;
};
