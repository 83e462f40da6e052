#pragma once
#include "sound/tumsa/data/SndDecoder.h"

// The engine's block ADPCM (decoder type 2). The stream: 8 leading bytes,
// a 48-byte header of little-endian words {version 8, length, blocks N,
// samples in the last block, samples per block S (all channels), blocks per
// group G, -, word 7, -, bits per sample 4, variant, channels C}, then
// groups: a state group of C 52-byte channel states (int32 step index at
// byte 4, int32 predictor at byte 8), then G blocks of S / 2 code bytes
// and one byte of padding (the last block holds its own sample count). One
// block gives S / C frames; mono takes two codes a byte, the high nibble
// first, anything else one frame a byte, the high nibble left.
//
// Decoding keeps its state across blocks; a group's stored states are
// taken only after the header (at the start and after a seek), the first
// frame of the stream taking the stored predictors. A seek goes to the
// state group of the group that holds its block and decodes forward from
// it, dropping the frames before its target, so it gives what a decode
// from the start gives. Headers are checked before anything is sized from
// them: channels 1, 2, 4 or 6 (more than two only with variant 1 and word
// 7 = 0), a mono or stereo count equal to the output's, S even, a multiple
// of C and at most SND_ADPCM_MAX_BLOCK_SAMPLES, G and N not 0, 4 bits, and
// a last block no larger than the others.
constexpr DWORD SND_ADPCM_MAX_BLOCK_SAMPLES = 16384;
constexpr INT SND_ADPCM_HEADER_SIZE = 48;
constexpr INT SND_ADPCM_LEADING_BYTES = 8;
constexpr INT SND_ADPCM_STATE_SIZE = 52;

class TAdpcm : public TDecoder
{
public:
	~TAdpcm() override;
	INT SetOutputFormat(const SndFormat& Format) override;
	void SetPos(SndFixed Time) override;
	SndFixed GetPos() override;
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
	void Reset() override;
	INT GetInputBlockSize() override;
	// The creation's own step: the stash for a state group.
	bool Prepare();

private:
	struct FChannelState
	{
		INT Index;
		INT Predictor;
	};
	struct FHeader
	{
		DWORD Version, Length, Blocks, LastSamples, BlockSamples, Group, Word6, Word7, Word8, Bits, Variant, Channels;
	};

	FHeader Header = {};
	FChannelState States[2] = {};
	BYTE* InputBuffer = nullptr;
	SWORD* OutputBuffer = nullptr;
	DWORD BufferSamples = 0; // the S the buffers were sized for
	INT Waiting = 0;         // decoded frames waiting at the front of the output buffer
	INT Position = 0;
	BYTE* Stash = nullptr;
	INT StashFill = 0;
	INT BytesPerFrame = 2;
	bool HeaderRead = false;
	bool Resync = false;
	bool TakePredictors = false;
	INT Remembered[2] = {};
	DWORD BlockIndex = 0;
	DWORD BlocksSinceGroup = 0;
	bool SeekPending = false;
	INT Skip = 0;
	bool EndMark = false;

	INT ReadHeader();
	void Refuse(const char* Why);
	DWORD BlockBytes(DWORD Samples) const { return Samples * Header.Bits / 8 + 1; }
	INT FramesPerBlock() const { return (INT)(Header.BlockSamples / Header.Channels); }
	INT DecodeBlock(const BYTE* Codes, INT Bytes, DWORD Samples);
};
