#pragma once
#include "sound/tumsa/tools/SndTool.h"

// The gain stage: the third stage of a decoder chain (decoder, resampler,
// gain, fader). It pulls 16-bit PCM frames from its input into a work
// buffer, applies a left and a right gain scaled by a master volume and
// writes them to the caller, turning mono into stereo when its output is
// stereo.
//
// Gains are 16.16 (0x10000 = 1.0); the kernels use them in Q14 (the 16.16
// effective gain >> 2). The mono copy at unity avoids the multiply. Stereo
// output on a 16-byte aligned buffer goes in blocks (32 frames mono to
// stereo, 16 stereo) that multiply in single precision and round to the
// nearest; the frames after the last block, and unaligned output, take the
// integer formula (in x gain) >> 14, which rounds down. The two can differ
// in the last bit.
//
// An input answering C_SILENT is reported with the full count and the
// buffer untouched; 2 and 4 finish the stage. A stereo input on a mono
// output is refused at attachment. A work buffer that cannot be had makes
// the block answer -1 with nothing produced and nothing written.

class TGainStageBase : public TTool
{
public:
	~TGainStageBase() override;

	// 0, or -1 when an input is attached already or its format is refused.
	INT AttachInput(TTool* Input) override;
	INT ReplaceInput(TTool* Input, INT Id) override;
	INT DetachInput(INT Id) override;
	// Kind, bits and rate of the output format; mono or the output's
	// channel count.
	INT IsInputFormatSupported(const SndFormat& Format) override;
	INT SetOutputFormat(const SndFormat& Format) override;
	// The master gain from 16.16 decibels.
	void SetVolume(SndFixed Db) override;
	void SetPos(SndFixed Time) override;
	SndFixed GetPos() override;

	virtual void SetGains(SndFixed Left, SndFixed Right);
	virtual void GetGains(SndFixed* OutLeft, SndFixed* OutRight);
	// The effective 16.16 gains of the last block.
	virtual void GetEffectiveGains(SndFixed* OutLeft, SndFixed* OutRight);

	SndFixed GetMasterGain() const { return MasterGain; }

protected:
	TTool* Input = nullptr;
	INT InputBytesPerFrame = 2;
	INT InputChannels = 1;
	INT OutputBytesPerFrame = 0;
	SndFixed MasterGain = 0x10000;
	SndFixed LeftGain = 0x10000;
	SndFixed RightGain = 0x10000;
	SndFixed EffectiveLeft = 0x10000;
	SndFixed EffectiveRight = 0x10000;
	INT KernelLeft = 0x4000;
	INT KernelRight = 0x4000;
	void* Work = nullptr;
	INT WorkBytes = 0;
	SndRequest WorkRequest = {0, nullptr};
};

class TGainStage : public TGainStageBase
{
public:
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
};

// 0, or -1 with *Out untouched when the format is refused.
INT CreateGainStage(TGainStage** Out, const SndFormat& Format);
void DestroyGainStage(TGainStage** Stage);

// The kernels, for Frames frames: Q14 gains, the blocked paths on a
// 16-byte aligned output.
void SndGainMono(const SWORD* In, SWORD* Out, INT Frames, INT Gain);
void SndGainMonoToStereo(const SWORD* In, SWORD* Out, INT Frames, INT Left, INT Right);
void SndGainStereo(const SWORD* In, SWORD* Out, INT Frames, INT Left, INT Right);
