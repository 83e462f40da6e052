#pragma once
#include "core/base/Types.h"

// The IMA-ADPCM step and index tables that both ADPCM decoders use.

constexpr INT SND_ADPCM_STEPS = 89;
extern const INT SndAdpcmStepTable[SND_ADPCM_STEPS];
extern const INT SndAdpcmIndexTable[16];

inline INT SndClampStepIndex(INT Index)
{
	return Index < 0 ? 0 : Index > SND_ADPCM_STEPS - 1 ? SND_ADPCM_STEPS - 1
													   : Index;
}

inline INT SndClampSample(INT Value)
{
	return Value < -32768 ? -32768 : Value > 32767 ? 32767
												   : Value;
}

// One IMA-ADPCM code as TImaAdpcm decodes it: the difference
// (step x (2 x (n & 7)) + step) >> 3.
inline INT SndImaDecodeNibble(INT Code, INT& Predictor, INT& Index)
{
	const INT Step = SndAdpcmStepTable[Index];
	Index = SndClampStepIndex(Index + SndAdpcmIndexTable[Code & 15]);
	const INT Diff = (Step * (2 * (Code & 7)) + Step) >> 3;
	Predictor = SndClampSample(Code & 8 ? Predictor - Diff : Predictor + Diff);
	return Predictor;
}

// One code as TAdpcm decodes it: step >> 3, plus step, step >> 1 and
// step >> 2 for bits 2, 1 and 0.
inline INT SndBlockDecodeNibble(INT Code, INT& Predictor, INT& Index)
{
	const INT Step = SndAdpcmStepTable[Index];
	Index = SndClampStepIndex(Index + SndAdpcmIndexTable[Code & 15]);
	INT Diff = Step >> 3;
	if (Code & 4)
		Diff += Step;
	if (Code & 2)
		Diff += Step >> 1;
	if (Code & 1)
		Diff += Step >> 2;
	Predictor = SndClampSample(Code & 8 ? Predictor - Diff : Predictor + Diff);
	return Predictor;
}
