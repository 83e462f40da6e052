/*
 * Scales 16-bit samples pulled from one input and writes them to the caller's buffer. GetData
 * sizes the work buffer, pulls into it, combines the master gain with the left and right gains,
 * and picks a kernel by channel count. The setters store gains that are read after the pull, so
 * they act from the next block that brings samples. AttachInput records the channel count and
 * frame size on which the buffer size and the kernel choice rest.
 */
#include "sound/tumsa/tools/SndGainStage.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/tools/SndVectorLoops.h"

#include <cmath>
#include <cstring>

namespace
{
	bool Aligned16(const void* P)
	{
		return ((uintptr_t)P & 15) == 0;
	}

	// In x Q14 gain in single precision, to the nearest integer (ties to
	// even), held at the 16-bit range: adding and taking away 1.5 x 2^23
	// drops the fraction the way the current rounding mode rounds, without
	// a library call, so the loop stays vector code. Exact while the
	// product stays below 2^22; a larger one is out of range either way.
	inline SWORD Rounded(INT Sample, FLOAT Gain)
	{
		const FLOAT Magic = 12582912.f;
		FLOAT Product = (FLOAT)Sample * Gain;
		Product = Product < -32768.f ? -32768.f : (Product > 32767.f ? 32767.f : Product);
		// Floats from 2^23 to 2^24 are one apart, so 2.5 + 12582912 lands on 12582914 and the
		// subtraction leaves 2. The brackets matter: a compiler allowed to reorder float sums
		// could cancel the constants and lose the rounding.
		return (SWORD)(INT)((Product + Magic) - Magic);
	}

	// Rounded down, held at the 16-bit range (the product in 64 bits, so a
	// gain of any size neither overflows nor wraps).
	inline SWORD Shifted(INT Sample, INT Gain)
	{
		// The shift rounds towards minus infinity: at gain 0x2000 a sample of 1 gives 0, while -1
		// gives -1.
		const int64_t Product = ((int64_t)Sample * Gain) >> 14;
		return (SWORD)(Product < -32768 ? -32768 : (Product > 32767 ? 32767 : Product));
	}
}

TGainStageBase::~TGainStageBase()
{
	if (Work)
		SndFreeAligned(Work, 16);
	Work = nullptr;
	WorkBytes = 0;
}

INT TGainStageBase::IsInputFormatSupported(const SndFormat& F)
{
	return F.Kind == OutputFormat.Kind && F.Bits == OutputFormat.Bits && F.Rate == OutputFormat.Rate && (F.Channels == 1 || F.Channels == OutputFormat.Channels);
}

INT TGainStageBase::SetOutputFormat(const SndFormat& F)
{
	if (!TTool::SetOutputFormat(F))
		return 0;
	OutputBytesPerFrame = 2 * F.Channels;
	return 1;
}

INT TGainStageBase::AttachInput(TTool* Tool)
{
	if (Input || !Tool)
		return -1;
	SndFormat F;
	Tool->GetOutputFormat(&F);
	if (!IsInputFormatSupported(F))
		return -1;
	Input = Tool;
	InputCount = 1;
	InputChannels = F.Channels;
	InputBytesPerFrame = 2 * F.Channels;
	return 0;
}

INT TGainStageBase::DetachInput(INT Id)
{
	return DetachSingleInput(Input, Id);
}

INT TGainStageBase::ReplaceInput(TTool* Tool, INT Id)
{
	return ReplaceSingleInput(Input, Tool, Id);
}

void TGainStageBase::SetVolume(SndFixed Db)
{
	MasterGain = SND_fn_xDbToLinear16(Db);
}

void TGainStageBase::SetPos(SndFixed Time)
{
	if (Input)
		Input->SetPos(Time);
}

SndFixed TGainStageBase::GetPos()
{
	return Input ? Input->GetPos() : SND_NO_TIME;
}

void TGainStageBase::SetGains(SndFixed Left, SndFixed Right)
{
	LeftGain = Left;
	RightGain = Right;
}

void TGainStageBase::GetGains(SndFixed* OutLeft, SndFixed* OutRight)
{
	*OutLeft = LeftGain;
	*OutRight = RightGain;
}

void TGainStageBase::GetEffectiveGains(SndFixed* OutLeft, SndFixed* OutRight)
{
	*OutLeft = EffectiveLeft;
	*OutRight = EffectiveRight;
}

INT CreateGainStage(TGainStage** Out, const SndFormat& Format)
{
	return SndFinishToolCreation(new TGainStage, Format, Out);
}

void DestroyGainStage(TGainStage** Stage)
{
	SndDestroyTool(Stage);
}

SND_VECTOR_LOOPS void SndGainMono(const SWORD* In, SWORD* Out, INT Frames, INT Gain)
{
	for (INT i = 0; i < Frames; i++)
		Out[i] = Shifted(In[i], Gain);
}

SND_VECTOR_LOOPS void SndGainMonoToStereo(const SWORD* In, SWORD* Out, INT Frames, INT Left, INT Right)
{
	INT i = 0;
	// The index carries over from the blocks to the tail loop: 100 frames on an aligned buffer
	// make three blocks of 32, and the last 4 frames take the integer path.
	if (Aligned16(Out) && Frames >= 32)
	{
		const FLOAT L = (FLOAT)Left / 16384.f, R = (FLOAT)Right / 16384.f;
		for (; i + 32 <= Frames;)
			for (INT End = i + 32; i < End; i++)
			{
				Out[2 * i] = Rounded(In[i], L);
				Out[2 * i + 1] = Rounded(In[i], R);
			}
	}
	for (; i < Frames; i++)
	{
		Out[2 * i] = Shifted(In[i], Left);
		Out[2 * i + 1] = Shifted(In[i], Right);
	}
}

SND_VECTOR_LOOPS void SndGainStereo(const SWORD* In, SWORD* Out, INT Frames, INT Left, INT Right)
{
	INT i = 0;
	if (Aligned16(Out) && Frames >= 16)
	{
		const FLOAT L = (FLOAT)Left / 16384.f, R = (FLOAT)Right / 16384.f;
		for (; i + 16 <= Frames;)
			for (INT End = i + 16; i < End; i++)
			{
				Out[2 * i] = Rounded(In[2 * i], L);
				Out[2 * i + 1] = Rounded(In[2 * i + 1], R);
			}
	}
	for (; i < Frames; i++)
	{
		Out[2 * i] = Shifted(In[2 * i], Left);
		Out[2 * i + 1] = Shifted(In[2 * i + 1], Right);
	}
}

INT TGainStage::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	*OutFrames = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	if (!Input || Request.Count < 0)
		return C_FAILED;
	const int64_t Bytes = (int64_t)Request.Count * InputBytesPerFrame;
	if (Bytes > WorkBytes)
	{
		if (Work)
			SndFreeAligned(Work, 16);
		// The old contents are not needed, so the buffer is freed before a larger one is taken.
		// WorkBytes falls to 0 on failure, so the next block with frames tries again instead of
		// using a null buffer.
		Work = Bytes <= 0x7FFFFFFF ? SndMallocAligned((size_t)Bytes, 16) : nullptr;
		WorkBytes = Work ? (INT)Bytes : 0;
		if (!Work)
			return C_FAILED;
	}
	WorkRequest = {Request.Count, Work};
	INT Got = 0;
	const INT Result = Input->GetData(WorkRequest, &Got, this);
	// There are no samples to scale, so the kernels are skipped and the effective gains keep their
	// earlier values.
	if (Result == C_SILENT)
	{
		*OutFrames = Request.Count;
		return Result;
	}
	// Frames that came with the end are still scaled and delivered below; the next call answers
	// C_FINISHED.
	if (Result == C_END_OF_STREAM || Result == C_FINISHED)
		State = SND_TOOL_FINISHED;
	// Got bounds the reads from Work and the writes to the caller's buffer, so a count outside the
	// request must not reach the kernels.
	if (Got > Request.Count)
		Got = Request.Count;
	if (Got < 0)
		Got = 0;
	if (Got > 0)
	{
		if (MasterGain == 0x10000)
		{
			EffectiveLeft = LeftGain;
			EffectiveRight = RightGain;
		}
		else
		{
			EffectiveLeft = SND_fn_xMul(MasterGain, LeftGain);
			EffectiveRight = SND_fn_xMul(MasterGain, RightGain);
		}
		// Unity, 0x10000, becomes 0x4000, the value the copy test below looks for. A half master
		// gain with a half left gain gives 0x4000 in 16.16 and 0x1000 here.
		KernelLeft = EffectiveLeft >> 2;
		KernelRight = EffectiveRight >> 2;
		const SWORD* In = (const SWORD*)Work;
		SWORD* Out = (SWORD*)Request.Data;
		if (InputChannels == 2)
			SndGainStereo(In, Out, Got, KernelLeft, KernelRight);
		else if (OutputFormat.Channels == 2)
			SndGainMonoToStereo(In, Out, Got, KernelLeft, KernelRight);
		else if (KernelLeft == 0x4000 && KernelRight == 0x4000)
			memcpy(Out, In, (size_t)Got * 2);
		else
			SndGainMono(In, Out, Got, KernelLeft);
		*OutFrames = Got;
	}
	return Result;
}
