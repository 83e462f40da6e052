#pragma once
#include "sound/tumsa/tools/SndRenderer.h"

#include <atomic>

class FPlatformKernelThread;
class FPlatformVariablePool;

// The console's renderer: it owns the audio output (one stereo channel of
// 2048-frame blocks at 44,100 Hz), the 32 hardware voices of the
// sound-voice library and the reverb, and plays the tool manager's chain on
// its single input. The game thread's Update pulls the input ahead into a
// ring of 16 blocks, at most 12 ahead of what is played; the output thread
// "AudioWorkerThread" plays one block after another, moving on only while
// three are ready (else it plays its current block again, the hardware
// voices mixed in once more), carries out the hardware voices' commands
// between blocks and mixes the voices into the block it plays. While a
// replay's frames pace the output, the thread takes and mixes each block
// only when they want it (PlatformAudioAwaitMixTurn). Exactly one
// exists at a time (the sound engine's renderer global).

constexpr INT SND_RING_BLOCKS = 16;
constexpr INT SND_BLOCK_FRAMES = 2048;
constexpr INT SND_BLOCK_BYTES = SND_BLOCK_FRAMES * 4;
constexpr INT SND_RING_BYTES = SND_RING_BLOCKS * SND_BLOCK_BYTES;
// How far the game thread runs ahead, and what one update feeds.
constexpr INT SND_RING_AHEAD = 12;
constexpr INT SND_BLOCKS_PER_UPDATE = 4;
// A block is played only once this many are ready.
constexpr INT SND_BLOCKS_READY = 3;

class TSasRenderer final : public TRenderer
{
public:
	// 0 with *Out set, or -1 with everything undone. The settings are not
	// read.
	static INT Create(TRenderer** Out, const SndFormat& Format, const void* Settings);
	// Stops the output thread, then frees what it used; *Renderer null.
	static void Destroy(TRenderer** Renderer);

	INT AttachInput(TTool* Input) override;
	INT ReplaceInput(TTool* Input, INT Id) override;
	INT DetachInput(INT Id) override;
	INT IsInputFormatSupported(const SndFormat& Format) override;
	INT GetMixingMode() override { return 1; }
	void GetVoicePools(const INT** OutLimits, INT* OutCount) override;
	SndFixed GetLatencyTime() override;
	SndFixed GetLatency() override;
	SndFixed GetOutputLatency() override;
	INT GetVoiceCount() override { return 32; }
	void Update() override;
	void SetOutputParams(const SndOutputParams& Params) override;
	void AddMicrophone(const SndMicrophone* Description) override;
	void UpdateMicrophone(const SndMicrophone*) override {}
	void RemoveMicrophone() override { MicrophoneState = -1; }
	INT IsReady() override { return 1; }
	void Stop() override {}
	void SetEffect(DWORD EffectKey) override;
	INT IsEffectSupported(DWORD) override { return 1; }
	INT LoadSample(const SndSampleRecord* Record, SndResource* Resource) override;
	INT PrepareSample(const SndSampleRecord* Record, SndResource* Resource, void* BankBlock, DWORD BankSize) override;
	void DescribeSample(const SndSampleRecord* Record, SndResource* Resource, void* DataBlock) override;
	void ReleaseSample(SndResource* Resource, INT FreeData) override;
	INT PrepareHardwareSample(const SndSampleRecord* Record, SndResource* Resource, void* BankBlock, DWORD BankSize) override;
	INT GetTransferState(INT) override { return 3; }
	INT Initialize(const SndFormat& Format) override;

	// Inspection.
	INT GetProduced() const;
	INT GetConsumed() const;
	const BYTE* GetRing() const { return Ring; }
	FLOAT GetOutputParam1() const { return OutputParam1; }
	FLOAT GetOutputParam2() const { return OutputParam2; }
	INT GetMicrophoneState() const { return MicrophoneState; }
	bool HoldsOutput() const { return ChannelHeld; }

private:
	TSasRenderer();
	~TSasRenderer() override;
	static int OutputThread(uint32_t ArgSize, void* Arg);
	void RunOutput();
	void Shutdown();

	INT MicrophoneState = -1;
	FLOAT OutputParam1 = 1.0f;
	FLOAT OutputParam2 = 1000000000.0f;
	INT Latency = 46;
	TTool* Input = nullptr;
	INT BytesPerFrame = 4;
	FLOAT ByteRate = 0.0f;

	BYTE* Ring = nullptr;
	// The block the hardware voices are mixed into and played from: each
	// pass copies the output's ring block into it afresh (silence until
	// the output first moves onto the ring, since the game thread's first
	// update writes the ring's first slot while the output may still be
	// playing), so a block played again hears the voices once, not on top
	// of its last pass. Aligned as the voice mixer wants its blocks,
	// within space of its own.
	BYTE MixSpace[SND_BLOCK_BYTES + 64] = {};
	BYTE* MixBlock = nullptr;
	bool OnRing = false;
	FPlatformVariablePool* Pool = nullptr;
	void* PoolBlock = nullptr;
	INT Produced = 0;
	INT Consumed = 0;
	INT PrepareCounter = 0;
	FPlatformKernelThread* Thread = nullptr;
	std::atomic<bool> Running{false};
	std::atomic<bool> Stopping{false};
	bool ChannelHeld = false;
};

// The output pause (the engine's audio subsystem, while the game pauses):
// the blocks go on at volume 0.
void SND_fn_vPauseHwOutput();
void SND_fn_vResumeHwOutput();
INT SND_fn_bIsHwOutputPaused();
