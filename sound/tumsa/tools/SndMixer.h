#pragma once
#include "sound/tumsa/base/SndList.h"
#include "sound/tumsa/tools/SndTool.h"

// The mixer: adds the 16-bit PCM outputs of any number of input tools into
// one stream. Each block it pulls every input once with the caller's frame
// count: the first input that delivers samples writes straight into the
// caller's buffer, every further one is added from a scratch buffer with
// 16-bit saturation. With a single input the mixer passes it through
// without the scratch.
//
// The inputs' read results merge into one for the block (MergeReadResult):
// an end (4) only when every earlier input had finished, a near end (5) and
// an error (-1) stick against plain data, a silent input makes it 0.
// Silent inputs (3, 7, 8) write nothing and their frames are not taken.
//
// Inputs are refused at attachment when their kind, bits or rate differ
// from the mixer's format; an input with another channel count is taken
// but makes each block answer -1 when its turn comes. Connection ids start
// at 1 and are never reused. The mixer does not own its inputs.

struct SndMixerInput
{
	TTool* Tool;
	INT ConnectionId;
	SndFormat Format; // the input's output format at attachment
};

class TMixer : public TTool
{
public:
	TMixer() = default;
	~TMixer() override;

	INT AttachInput(TTool* Input) override;
	// 1, or 0 when no input has the id or the new tool's format is refused.
	INT ReplaceInput(TTool* Input, INT Id) override;
	INT DetachInput(INT Id) override;
	// Kind, bits and rate equal to the mixer's (channels are checked per
	// block).
	INT IsInputFormatSupported(const SndFormat& Format) override;
	// 16 bits only.
	INT SetOutputFormat(const SndFormat& Format) override;
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;

	// The block's result after one more input answered Code.
	static INT MergeReadResult(INT Status, INT Code);

	// 0, or -1 with *Out untouched when the format is refused.
	static INT Create(TMixer** Out, const SndFormat& Format);
	static void Destroy(TMixer** Mixer) { SndDestroyTool(Mixer); }

	// Inspection: whether blocks take the multi-input path, and the scratch
	// capacity in bytes.
	bool IsMixing() const { return MultiInput; }
	INT ScratchCapacity() const { return ScratchBytes; }

private:
	INT MixSingle(SndRequest& Request, INT* OutFrames);
	INT MixMany(SndRequest& Request, INT* OutFrames);
	INT Pull(const SndMixerInput& Input, SndRequest& Target, INT* Got, INT* Status, bool* Silent);
	void ChooseMixFunction() { MultiInput = InputCount > 1; }
	TSndListNode<SndMixerInput>* FindInput(INT Id) const;

	TSndList<SndMixerInput> Inputs;
	INT OutputChannels = 0;
	INT BytesPerFrame = 0;
	INT NextConnectionId = 1;
	SndRequest Scratch = {0, nullptr};
	INT ScratchBytes = 0;
	bool MultiInput = false;
};

// Adds Count 16-bit samples of Source into Destination, each sum clamped
// to -32768..32767.
void SndAddSaturated(SWORD* Destination, const SWORD* Source, INT Count);
