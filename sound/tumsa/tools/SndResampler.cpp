/*
 * Pulls input frames into a scratch buffer and resamples them to the requested count. AttachInput
 * and SetDynamicPitch both refresh Step, the product of pitch and base ratio, which GetData reads
 * for each block. GetData puts the remembered frames in front of the new ones, saves the next
 * history, and lets RunKernel pick a conversion from Step. Phase only has meaning together with
 * that history. The output format must be set before an input is attached, since the ratio divides
 * by its rate.
 */
#include "sound/tumsa/tools/SndResampler.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"

#include <cmath>
#include <cstring>

namespace
{
	constexpr SndFixed FourFifthsRatio = 52429;
	constexpr DWORD FourFifthsStep = 3276;
}

// ---------------------------------------------------------------------------
// TDynamicPitch

INT TDynamicPitch::IsInputFormatSupported(const SndFormat& F)
{
	return F.Kind == OutputFormat.Kind && F.Bits == OutputFormat.Bits && F.Channels == OutputFormat.Channels;
}

INT TDynamicPitch::SetOutputFormat(const SndFormat& F)
{
	if (!TTool::SetOutputFormat(F) || F.Bits != 16)
		return 0;
	// The shift turns frames into bytes: one channel gives 1 << 1 = 2, two give 1 << 2 = 4. This
	// holds just for 16-bit mono and stereo, which is what the checks above let through.
	FrameShift = F.Channels;
	BytesPerFrame = F.Channels * 2;
	return 1;
}

INT TDynamicPitch::AttachInput(TTool* Tool)
{
	if (Input || !Tool)
		return -1;
	SndFormat F;
	Tool->GetOutputFormat(&F);
	if (!IsInputFormatSupported(F))
		return -1;
	Input = Tool;
	InputCount++;
	BaseRatio = SND_fn_xDivFloat(F.Rate, OutputFormat.Rate);
	// 44100 Hz into 48000 Hz gives about 60211, which is 7782 away from 52429 and so is kept. The
	// differences are taken in 64 bits so that an extreme ratio cannot wrap.
	if ((int64_t)BaseRatio - FourFifthsRatio < 1200 && (int64_t)FourFifthsRatio - BaseRatio < 1200)
		BaseRatio = FourFifthsRatio;
	FastKernels = BaseRatio == 0x4000 || BaseRatio == 0x8000 || (BaseRatio & 0xFFFF) == 0;
	Step = (DWORD)SND_fn_xMul((SndFixed)DynamicPitch, BaseRatio);
	return 0;
}

INT TDynamicPitch::DetachInput(INT Id)
{
	if (Id != 0 || !Input)
		return 0;
	Input = nullptr;
	InputCount--;
	return 1;
}

INT TDynamicPitch::ReplaceInput(TTool* Tool, INT Id)
{
	return ReplaceSingleInput(Input, Tool, Id);
}

void TDynamicPitch::SetPos(SndFixed Time)
{
	if (Input)
		Input->SetPos(Time);
}

SndFixed TDynamicPitch::GetPos()
{
	return Input ? Input->GetPos() : SND_NO_TIME;
}

INT TDynamicPitch::EnableFastKernels(INT Value)
{
	if (Value != 1)
	{
		FastKernels = Value;
		return 1;
	}
	const DWORD X = (DWORD)(Step * (DWORD)BaseRatio) >> 16;
	FastKernels = X == 1024 || X == 2048 || (X & 0xFFF) == 0;
	return FastKernels;
}

void TDynamicPitch::SetDynamicPitch(SndFixed Pitch)
{
	FLOAT X = (FLOAT)Pitch / 65536.f;
	if (X > 128.f || X < 0.008f)
	{
		SndBreak(SND_ERR_OUT_OF_RANGE, "Dynamic Pitch is too high or too low.");
		X = X > 128.f ? 128.f : 0.008f;
	}
	// Rounds to the nearest 20.12 value: a pitch of 98304 (1.5) becomes 6144, and with a base
	// ratio of 0x8000 the step is 3072.
	DynamicPitch = (DWORD)(X * 4096.f + 0.5f);
	Step = (DWORD)SND_fn_xMul((SndFixed)DynamicPitch, BaseRatio);
	if (Step != 4096)
		FastKernels = 0;
}

// ---------------------------------------------------------------------------
// TLinearResampler

INT TLinearResampler::Create(TLinearResampler** Out, const SndFormat& Format)
{
	return SndFinishToolCreation(new TLinearResampler, Format, Out);
}

TLinearResampler::~TLinearResampler()
{
	if (Scratch.Data)
		SndFreeAligned(Scratch.Data, 16);
	Scratch = {0, nullptr};
	ScratchBytes = 0;
}

// Saves the frames the next block starts from. After a full block whose end position has a
// fraction, the older one is the frame it lies in and the latest is the frame after; when the
// position is whole, the latest is the frame it stands on.
void TLinearResampler::KeepHistory(INT Frames)
{
	const SWORD* S = (const SWORD*)Scratch.Data;
	const INT C = OutputFormat.Channels;
	if (Frames >= 2)
	{
		OlderLeft = S[(Frames - 2) * C];
		LatestLeft = S[(Frames - 1) * C];
		if (C == 2)
		{
			OlderRight = S[(Frames - 2) * C + 1];
			LatestRight = S[(Frames - 1) * C + 1];
		}
	}
	else if (Frames == 1)
	{
		OlderLeft = LatestLeft;
		LatestLeft = S[0];
		if (C == 2)
		{
			OlderRight = LatestRight;
			LatestRight = S[1];
		}
	}
}

INT TLinearResampler::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	if (State == SND_TOOL_FINISHED)
	{
		*OutFrames = 0;
		return C_FINISHED;
	}
	if (State == SND_TOOL_PAUSED)
	{
		*OutFrames = 0;
		return C_PAUSED;
	}
	if (!Input || Request.Count < 0)
	{
		*OutFrames = 0;
		return C_FAILED;
	}
	// At 1.0 the input writes straight into the caller's buffer, bypassing scratch and history.
	// PassThrough tells the next converted block that the saved frames are stale.
	if (Step == 4096)
	{
		PassThrough = 1;
		return Input->GetData(Request, OutFrames, this);
	}

	// The input frames this block needs, history included.
	const uint64_t T = (uint64_t)Phase + (uint64_t)Step * (uint64_t)Request.Count;
	// This is T rounded up to whole frames, plus one, which covers the right-hand neighbour of the
	// last output. From Phase 0 at step 2048, 256 outputs make T 128 frames and 255 make it 127.5;
	// both need 129.
	const uint64_t Needed64 = (T >> 12) + 1 + ((T & 4095) != 0);
	const uint64_t Bytes64 = Needed64 << FrameShift;
	// The limit keeps the narrowing to INT, and the margin added to the allocation, from
	// overflowing.
	if (Bytes64 > 0x40000000u)
	{
		*OutFrames = 0;
		return C_FAILED;
	}
	const INT Needed = (INT)Needed64;
	const INT Bytes = (INT)Bytes64;
	if (ScratchBytes < Bytes)
	{
		if (Scratch.Data)
			SndFreeAligned(Scratch.Data, 16);
		// A few frames past the count: the unrolled 0.8 kernel moves 0.8
		// frames per output where the count is worked out at 3276/4096, and
		// a short block may read the frame after its last; those reads stay
		// inside the block.
		const INT Allocated = Bytes + ((Needed / 128 + 4) << FrameShift);
		Scratch.Data = SndMallocAligned((size_t)Allocated, 16);
		if (!Scratch.Data)
		{
			ScratchBytes = 0;
			Scratch.Count = 0;
			*OutFrames = 0;
			return C_FAILED;
		}
		memset(Scratch.Data, 0, (size_t)Allocated);
		// Records the size without the spare frames, so a later block that fits this figure still
		// has them behind it. The old contents need no copy, as the history lives in members.
		ScratchBytes = Bytes;
	}
	Scratch.Count = Needed;

	// Fill the scratch: the history first, then what the input gives.
	INT Result;
	INT Asked;
	INT Got = 0;
	if (PassThrough)
	{
		Asked = Needed;
		Result = Input->GetData(Scratch, &Got, this);
	}
	else
	{
		SWORD* S = (SWORD*)Scratch.Data;
		const INT C = OutputFormat.Channels;
		INT History = 0;
		// A nonzero Phase lies between the two saved frames and needs both; at zero the read
		// starts exactly on the latest one. With 129 frames needed, that one leaves 128 to ask
		// for.
		if (Phase != 0)
		{
			S[0] = OlderLeft;
			if (C == 2)
				S[1] = OlderRight;
			History = 1;
		}
		S[History * C] = LatestLeft;
		if (C == 2)
			S[History * C + 1] = LatestRight;
		History++;
		if (Needed >= 2)
		{
			Asked = Needed - History;
			SndRequest Behind = {Asked, S + History * C};
			Result = Input->GetData(Behind, &Got, this);
		}
		else
		{
			Result = C_OK;
			Asked = 0;
		}
	}
	if (Got < 0)
		Got = 0;
	if (Got > Asked)
		Got = Asked;
	*OutFrames = Got;

	if (Result == C_OK || Result == C_STREAM_SWITCHED || (Result == C_END_OF_STREAM && Got == Asked))
	{
		KeepHistory(Needed);
		PassThrough = 0;
		*OutFrames = RunKernel(Request);
	}

	if (!(((Result == C_PAUSED || Result == C_FINISHED || Result == C_END_OF_STREAM) && Asked >= *OutFrames) || Result == C_DATA_NOT_READY))
		return Result;

	// A short block: only the output frames that the frames at hand carry.
	const INT N = *OutFrames;
	if (N == 0)
		return Result;
	// Counts the steps that fit into N frames after the starting fraction, then drops one as a
	// margin: 100 frames at step 2048 from Phase 0 give 200, then 199. N is at least 1 and Phase
	// below 4096, so the subtraction cannot go negative.
	DWORD G = Step ? (DWORD)(((uint64_t)N * 4096 - Phase) / Step) : 0;
	if (G != 0)
		G--;
	// Never more than the caller asked for.
	if (G > (DWORD)Request.Count)
		G = (DWORD)Request.Count;
	KeepHistory(N > Needed ? Needed : N);
	PassThrough = 0;
	SndRequest Short = {(INT)G, Request.Data};
	*OutFrames = RunKernel(Short);
	return Result;
}

INT TLinearResampler::RunKernel(SndRequest& Output)
{
	switch (Step)
	{
	case 2048:
		return ConvertHalfStep(Output);
	case 1024:
		return ConvertQuarterStep(Output);
	case FourFifthsStep:
		return ConvertFourFifths(Output);
	default:
		// This is the one branch that looks at FastKernels. It also needs a zero Phase, because
		// its kernel copies whole frames and cannot start between two.
		if (Phase == 0 && (Step & 4095) == 0 && FastKernels == 1)
			return ConvertIntegerStep(Output);
		return ConvertLinear(Output);
	}
}

void TLinearResampler::LinearFrame(uint64_t Position, SWORD* Out) const
{
	const SWORD* S = (const SWORD*)Scratch.Data;
	const INT C = OutputFormat.Channels;
	const size_t Pos = (size_t)(Position >> 12);
	const INT Frac = (INT)(Position & 4095);
	for (INT c = 0; c < C; c++)
	{
		// The right-hand frame is read even at fraction 0, so it must lie inside the scratch
		// block. A = 100, B = 200 and fraction 1024 give 100 + 25 = 125.
		const INT A = S[Pos * C + c];
		const INT B = S[(Pos + 1) * C + c];
		Out[c] = (SWORD)(A + (((B - A) * Frac) >> 12));
	}
}

INT TLinearResampler::ConvertLinear(SndRequest& Output)
{
	Kernel = SND_KERNEL_LINEAR;
	SWORD* D = (SWORD*)Output.Data;
	const INT C = OutputFormat.Channels;
	uint64_t P = Phase;
	for (INT i = 0; i < Output.Count; i++, P += Step)
		LinearFrame(P, D + (size_t)i * C);
	Phase = (DWORD)(P & 4095);
	return Output.Count;
}

INT TLinearResampler::ConvertIntegerStep(SndRequest& Output)
{
	Kernel = SND_KERNEL_INTEGER_STEP;
	const SWORD* S = (const SWORD*)Scratch.Data;
	SWORD* D = (SWORD*)Output.Data;
	const INT C = OutputFormat.Channels;
	const size_t K = Step >> 12;
	for (INT i = 0; i < Output.Count; i++)
		for (INT c = 0; c < C; c++)
			D[(size_t)i * C + c] = S[(size_t)i * K * C + c];
	return Output.Count;
}

INT TLinearResampler::ConvertHalfStep(SndRequest& Output)
{
	Kernel = SND_KERNEL_HALF_STEP;
	const SWORD* S = (const SWORD*)Scratch.Data;
	SWORD* D = (SWORD*)Output.Data;
	const INT C = OutputFormat.Channels;
	const INT Pairs = Output.Count / 2;
	for (INT f = 0; f < Pairs; f++)
		for (INT c = 0; c < C; c++)
		{
			const INT A = S[(size_t)f * C + c];
			const INT B = S[(size_t)(f + 1) * C + c];
			D[(size_t)(2 * f) * C + c] = (SWORD)A;
			D[(size_t)(2 * f + 1) * C + c] = (SWORD)(A + ((B - A) >> 1));
		}
	uint64_t P = Phase + (uint64_t)Step * (uint64_t)(Pairs * 2);
	for (INT i = Pairs * 2; i < Output.Count; i++, P += Step)
		LinearFrame(P, D + (size_t)i * C);
	Phase = (DWORD)(P & 4095);
	return Output.Count;
}

INT TLinearResampler::ConvertQuarterStep(SndRequest& Output)
{
	Kernel = SND_KERNEL_QUARTER_STEP;
	const SWORD* S = (const SWORD*)Scratch.Data;
	SWORD* D = (SWORD*)Output.Data;
	const INT C = OutputFormat.Channels;
	const INT Quads = Output.Count / 4;
	for (INT f = 0; f < Quads; f++)
		for (INT c = 0; c < C; c++)
		{
			const INT A = S[(size_t)f * C + c];
			// The quarter is cut down before it is multiplied, so results can differ from
			// LinearFrame: from 0 to 7 this gives 0, 1, 2, 3, where the general formula gives 0,
			// 1, 3, 5.
			const INT Delta = (S[(size_t)(f + 1) * C + c] - A) >> 2;
			for (INT k = 0; k < 4; k++)
				D[(size_t)(4 * f + k) * C + c] = (SWORD)(A + k * Delta);
		}
	uint64_t P = Phase + (uint64_t)Step * (uint64_t)(Quads * 4);
	for (INT i = Quads * 4; i < Output.Count; i++, P += Step)
		LinearFrame(P, D + (size_t)i * C);
	Phase = (DWORD)(P & 4095);
	return Output.Count;
}

INT TLinearResampler::ConvertFourFifths(SndRequest& Output)
{
	Kernel = SND_KERNEL_FOUR_FIFTHS;
	const SWORD* S = (const SWORD*)Scratch.Data;
	SWORD* D = (SWORD*)Output.Data;
	const INT C = OutputFormat.Channels;
	const INT Groups = Output.Count / 20;
	// Five outputs over four input frames: a0, then a(k) + (a(k+1) - a(k))
	// x w for the weights below, in single precision, rounded to the
	// nearest 1/65536 and cut toward minus infinity.
	static const FLOAT Weights[4] = {0.8f, 0.6f, 0.4f, 0.2f};
	for (INT g = 0; g < Groups; g++)
		for (INT r = 0; r < 4; r++)
		{
			const size_t In = (size_t)(16 * g + 4 * r);
			const size_t Out = (size_t)(20 * g + 5 * r);
			for (INT c = 0; c < C; c++)
			{
				D[Out * C + c] = S[In * C + c];
				for (INT k = 0; k < 4; k++)
				{
					const FLOAT A = S[(In + k) * C + c];
					const FLOAT B = S[(In + k + 1) * C + c];
					const FLOAT V = A + (B - A) * Weights[k];
					const int64_t Q = (int64_t)std::nearbyint(V * 65536.f);
					D[(Out + 1 + k) * C + c] = (SWORD)(Q >> 16);
				}
			}
		}
	// For 256 outputs from Phase 0, 12 groups end at frame 192 and the other 16 outputs advance by
	// 3277 each, reaching 838864. That is 204 whole frames and a new Phase of 3280. GetData's
	// count at 3276 per output also ends within frame 204, so the history still matches.
	uint64_t P = (uint64_t)Groups * 16 * 4096 + Phase;
	for (INT i = Groups * 20; i < Output.Count; i++, P += FourFifthsStep + 1)
		LinearFrame(P, D + (size_t)i * C);
	Phase = (DWORD)(P & 4095);
	return Output.Count;
}
