#pragma once
#include "sound/tumsa/tools/SndTool.h"

// The resampler: turns 16-bit PCM at a resource's own rate into PCM at the
// chain's output rate, applying at the same time a pitch factor that may
// change from block to block. It pulls exactly the input frames that the
// requested output needs and converts by linear interpolation between
// neighbouring frames at a 20.12 read position; faster kernels serve the
// steps 0.5, 0.25, about 0.8 and whole numbers.
//
// Units: the step and the pitch are unsigned 20.12 (4096 = 1.0), the base
// ratio (input rate / output rate) is 16.16. step = SND_fn_xMul(pitch,
// base ratio); a ratio within 1200/65536 of 0.8 is snapped to 52429, so
// that pitch 1.0 gives the step 3276 of the 0.8 kernel. At step 4096 the
// input's frames and answer pass through untouched.
//
// Between blocks the read position keeps only its fraction, and the last
// two input frames stay as history in front of the next block's frames.
// The fast kernels' unrolled parts start at scratch frame 0 whatever the
// fraction; their remaining frames go on from the position reached.
//
// A scratch buffer that cannot be had makes the block answer -1 with
// nothing produced and nothing written.

class TDynamicPitch : public TTool
{
public:
	// The connection id 0, or -1 when an input is attached already or its
	// kind, bits or channels differ from the output format (the rate may).
	INT AttachInput(TTool* Input) override;
	INT ReplaceInput(TTool* Input, INT Id) override;
	INT DetachInput(INT Id) override;
	INT IsInputFormatSupported(const SndFormat& Format) override;
	// 16 bits only.
	INT SetOutputFormat(const SndFormat& Format) override;
	// Passed to the input.
	void SetPos(SndFixed Time) override;
	SndFixed GetPos() override;

	// 1: allowed again when step x base ratio (wrapping in 32 bits) >> 16
	// is 1024, 2048 or a multiple of 4096, answering 1; else off, 0. Any
	// other value is stored as it is (1).
	virtual INT EnableFastKernels(INT Value);
	// A pointer no operation reads.
	virtual void SetUserPointer(void* Pointer) { UserPointer = Pointer; }
	// The pitch factor (16.16), clamped into [0.008, 128] with a break of
	// code 29. A step other than 4096 turns the integer-step kernel off.
	virtual void SetDynamicPitch(SndFixed Pitch);
	// The kernels, writing Output.Count frames from the scratch; each
	// answers the frames written.
	virtual INT ConvertIntegerStep(SndRequest& Output) = 0;
	virtual INT ConvertLinear(SndRequest& Output) = 0;

	DWORD GetStep() const { return Step; }
	DWORD GetDynamicPitch() const { return DynamicPitch; }
	SndFixed GetBaseRatio() const { return BaseRatio; }
	DWORD GetPhase() const { return Phase; }
	INT FastKernelsEnabled() const { return FastKernels; }
	INT ScratchCapacity() const { return ScratchBytes; }

protected:
	DWORD Step = 4096;
	DWORD DynamicPitch = 4096;
	SndFixed BaseRatio = 0x10000;
	INT FrameShift = 0;
	DWORD Phase = 0;
	INT FastKernels = 1;
	TTool* Input = nullptr;
	INT ScratchBytes = 0;
	INT PassThrough = 1;
	INT BytesPerFrame = 0;
	void* UserPointer = nullptr;
};

// Which kernel converted the last block.
enum ESndResampleKernel : INT
{
	SND_KERNEL_NONE = 0,
	SND_KERNEL_FOUR_FIFTHS = 1,
	SND_KERNEL_HALF_STEP = 2,
	SND_KERNEL_QUARTER_STEP = 3,
	SND_KERNEL_LINEAR = 4,
	SND_KERNEL_INTEGER_STEP = 5,
};

class TLinearResampler : public TDynamicPitch
{
public:
	TLinearResampler() = default;
	~TLinearResampler() override;

	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
	INT ConvertIntegerStep(SndRequest& Output) override;
	INT ConvertLinear(SndRequest& Output) override;

	// 0, or -1 with *Out untouched when the format is refused.
	static INT Create(TLinearResampler** Out, const SndFormat& Format);
	static void Destroy(TLinearResampler** Resampler) { SndDestroyTool(Resampler); }

	INT LastKernel() const { return Kernel; }

private:
	INT ConvertHalfStep(SndRequest& Output);
	INT ConvertQuarterStep(SndRequest& Output);
	INT ConvertFourFifths(SndRequest& Output);
	INT RunKernel(SndRequest& Output);
	// The general formula for one output frame at the 20.12 position.
	void LinearFrame(uint64_t Position, SWORD* Out) const;
	// The last two frames of the first Frames scratch frames as history.
	void KeepHistory(INT Frames);

	SWORD OlderLeft = 0, LatestLeft = 0, OlderRight = 0, LatestRight = 0;
	INT Kernel = SND_KERNEL_NONE;
	SndRequest Scratch = {0, nullptr};
};
