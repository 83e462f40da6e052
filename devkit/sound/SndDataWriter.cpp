/*
 * Codes 16-bit samples into PCM, IMA-ADPCM and block ADPCM byte streams. Both ADPCM writers run
 * Encode for each coded sample, which tries all 16 codes through the decoding step Apply and keeps
 * the closest. The channel's FState carries predictor and step index from sample to sample, so
 * samples must be coded in order. The decoded values are collected beside the bytes as the
 * expected output.
 */
#include "devkit/sound/SndDataWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

void SndPut16(std::vector<BYTE>& Out, DWORD V)
{
	// Drops the upper half, so a negative sample widened to DWORD keeps its 16 bits: -2 becomes FE
	// FF.
	Out.push_back((BYTE)(V & 0xFF));
	Out.push_back((BYTE)((V >> 8) & 0xFF));
}

void SndPut32(std::vector<BYTE>& Out, DWORD V)
{
	for (INT i = 0; i < 4; i++)
		Out.push_back((BYTE)(V >> (8 * i)));
}

namespace
{
	const INT Steps[89] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28,
		31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97, 107, 118,
		130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494,
		544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
		2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
		9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
	const INT Indexes[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

	// One channel's running state; Index stays within 0 to 88, the range of Steps.
	struct FState
	{
		INT Predictor;
		INT Index;
	};

	INT Clamp(INT V, INT Lo, INT Hi)
	{
		return V < Lo ? Lo : V > Hi ? Hi
									: V;
	}

	// The decoders' two rules for a code's difference.
	INT ImaDiff(INT Step, INT Code)
	{
		// Multiplies first and shifts once: step 7 with code 7 gives 105 >> 3 = 13.
		return (Step * (2 * (Code & 7)) + Step) >> 3;
	}

	INT BlockDiff(INT Step, INT Code)
	{
		// Shifts each part by itself, losing more to truncation: step 7 with code 7 gives 0 + 7 +
		// 3 + 1 = 11. The two rules are not interchangeable, as the predictor would drift.
		return (Step >> 3) + (Code & 4 ? Step : 0) + (Code & 2 ? Step >> 1 : 0) + (Code & 1 ? Step >> 2 : 0);
	}

	INT Apply(FState& S, INT Code, bool Ima)
	{
		// Read before the index moves: a code applies to the current step and changes the next
		// one. Bit 8 is the sign.
		const INT Step = Steps[S.Index];
		const INT Diff = Ima ? ImaDiff(Step, Code) : BlockDiff(Step, Code);
		S.Index = Clamp(S.Index + Indexes[Code], 0, 88);
		S.Predictor = Clamp(Code & 8 ? S.Predictor - Diff : S.Predictor + Diff, -32768, 32767);
		return S.Predictor;
	}

	// The code nearest the sample; the state moves on by it.
	INT Encode(FState& S, INT Sample, bool Ima, SWORD* Decoded)
	{
		INT Best = 0, BestError = 1 << 30;
		for (INT Code = 0; Code < 16; Code++)
		{
			// Each trial starts from a copy, so only the chosen code changes S. On a tie the lower
			// code stays.
			FState Try = S;
			const INT Error = std::abs(Apply(Try, Code, Ima) - Sample);
			if (Error < BestError)
			{
				Best = Code;
				BestError = Error;
			}
		}
		*Decoded = (SWORD)Apply(S, Best, Ima);
		return Best;
	}

	DWORD BlockBytes(DWORD Samples)
	{
		// Half a byte per sample plus one: 512 samples take 257 bytes, and 5 take 3. An even count
		// leaves a spare zero byte.
		return Samples * 4 / 8 + 1;
	}
}

std::vector<SWORD> SndSineFrames(double Frequency, double Rate, INT Frames, INT Channels, double Amplitude)
{
	// Each channel lags the previous by half a radian of phase, so swapped channels show.
	// Amplitude must stay within the 16-bit range.
	std::vector<SWORD> Out((size_t)Frames * Channels);
	for (INT f = 0; f < Frames; f++)
		for (INT c = 0; c < Channels; c++)
			Out[(size_t)f * Channels + c] = (SWORD)std::lround(Amplitude * std::sin(2.0 * M_PI * Frequency * f / Rate + c * 0.5));
	return Out;
}

std::vector<BYTE> SndWritePcm16(const std::vector<SWORD>& Samples)
{
	std::vector<BYTE> Out;
	Out.reserve(Samples.size() * 2);
	for (SWORD S : Samples)
		SndPut16(Out, S);
	return Out;
}

FSndCoded SndWriteImaAdpcm(const std::vector<SWORD>& Samples, INT Channels)
{
	FSndCoded Result;
	const INT Frames = (INT)(Samples.size() / Channels);
	const INT Leading = Frames < 10 ? Frames : 10;
	INT Coded = Frames - Leading;
	bool Final = false;
	// Two mono codes fill a byte, so an odd count sets the last sample aside: 25 samples give 10
	// plain, 14 coded and 1 final. A stereo frame fills a byte by itself.
	if (Channels == 1 && (Coded & 1))
	{
		Coded--;
		Final = true;
	}
	// Coding continues from the last plain frame, or from 0 for empty input. Channels must be 1 or
	// 2.
	FState State[2] = {};
	for (INT c = 0; c < Channels; c++)
		State[c] = {Leading ? Samples[(size_t)(Leading - 1) * Channels + c] : 0, 0};
	std::vector<BYTE>& B = Result.Bytes;
	B.assign(28, 0);
	B[0] = 5;
	B[12] = Channels == 2 ? 1 : 0;
	for (INT c = 0; c < 2; c++)
	{
		// Mono repeats its predictor in the second channel's slot.
		const INT P = State[c < Channels ? c : 0].Predictor;
		B[16 + 4 * c] = (BYTE)(P & 0xFF);
		B[17 + 4 * c] = (BYTE)((P >> 8) & 0xFF);
		B[18 + 4 * c] = 0;
	}
	const SWORD FinalSample = Final ? Samples[Samples.size() - 1] : 0;
	B[24] = Final ? 1 : 0;
	B[26] = (BYTE)(FinalSample & 0xFF);
	B[27] = (BYTE)((FinalSample >> 8) & 0xFF);
	for (INT i = 0; i < Leading * Channels; i++)
	{
		SndPut16(B, Samples[(size_t)i]);
		Result.Reconstruction.push_back(Samples[(size_t)i]);
	}
	const size_t First = (size_t)Leading * Channels;
	SWORD D[2];
	if (Channels == 1)
	{
		for (INT i = 0; i < Coded; i += 2)
		{
			const INT High = Encode(State[0], Samples[First + i], true, &D[0]);
			const INT Low = Encode(State[0], Samples[First + i + 1], true, &D[1]);
			// The earlier sample goes in the high half.
			B.push_back((BYTE)(High << 4 | Low));
			Result.Reconstruction.push_back(D[0]);
			Result.Reconstruction.push_back(D[1]);
		}
		if (Final)
			Result.Reconstruction.push_back(FinalSample);
	}
	else
	{
		for (INT f = 0; f < Coded; f++)
		{
			const INT Left = Encode(State[0], Samples[First + 2 * f], true, &D[0]);
			const INT Right = Encode(State[1], Samples[First + 2 * f + 1], true, &D[1]);
			B.push_back((BYTE)(Left << 4 | Right));
			Result.Reconstruction.push_back(D[0]);
			Result.Reconstruction.push_back(D[1]);
		}
	}
	return Result;
}

size_t SndBlockAdpcmGroupOffset(INT Channels, DWORD SamplesPerBlock, DWORD BlocksPerGroup, DWORD Group)
{
	// For mono, 512 samples and 4 blocks, group 1 starts at 56 + 52 + 4 * 257 = 1136.
	return 8 + 48 + (size_t)Group * ((size_t)Channels * 52 + (size_t)BlocksPerGroup * BlockBytes(SamplesPerBlock));
}

FSndCoded SndWriteBlockAdpcm(const std::vector<SWORD>& Samples, INT Channels, DWORD S, DWORD G)
{
	FSndCoded Result;
	const DWORD Frames = (DWORD)(Samples.size() / Channels);
	const DWORD PerBlock = S / Channels;
	// Rounds up: 1000 mono frames at 512 give 2 blocks, the last of 488. Empty input still writes
	// one block with no frames.
	const DWORD Blocks = Frames ? (Frames + PerBlock - 1) / PerBlock : 1;
	const DWORD LastFrames = Frames - (Blocks - 1) * PerBlock;
	std::vector<BYTE>& B = Result.Bytes;
	for (const char C : {'Q', 'O', 'R', 'A', 'D', 'P', 'C', 'M'})
		B.push_back((BYTE)C);
	const DWORD Header[12] = {8, Frames, Blocks, LastFrames * Channels, S, G, 0, 0, 0, 4, 1, (DWORD)Channels};
	for (DWORD W : Header)
		SndPut32(B, W);
	FState State[2] = {};
	for (INT c = 0; c < Channels; c++)
		State[c] = {Frames ? Samples[(size_t)c] : 0, 0};
	Result.Reconstruction.resize((size_t)Frames * Channels);
	for (DWORD Block = 0; Block < Blocks; Block++)
	{
		// Each group opens with the state reached so far, per channel, so decoding can start
		// there.
		if (Block % G == 0)
			for (INT c = 0; c < Channels; c++)
			{
				// An offset and not a pointer, since the resize may move the bytes.
				const size_t At = B.size();
				B.resize(At + 52, 0);
				memcpy(&B[At + 4], &State[c].Index, 4);
				memcpy(&B[At + 8], &State[c].Predictor, 4);
			}
		const DWORD Count = Block + 1 == Blocks ? LastFrames : PerBlock;
		const size_t Start = B.size();
		const DWORD Samples0 = Count * Channels;
		// Zero-filled, which the OR of mono half bytes below relies on.
		B.resize(Start + BlockBytes(Samples0), 0);
		for (DWORD f = 0; f < Count; f++)
		{
			const size_t Frame = (size_t)Block * PerBlock + f;
			SWORD D[2];
			if (Channels == 1)
			{
				const INT Code = Encode(State[0], Samples[Frame], false, &D[0]);
				B[Start + f / 2] |= (BYTE)(f & 1 ? Code : Code << 4);
			}
			else
			{
				const INT Left = Encode(State[0], Samples[2 * Frame], false, &D[0]);
				const INT Right = Encode(State[1], Samples[2 * Frame + 1], false, &D[1]);
				B[Start + f] = (BYTE)(Left << 4 | Right);
			}
			for (INT c = 0; c < Channels; c++)
				Result.Reconstruction[Frame * Channels + c] = D[c];
		}
	}
	// The stream's first frame is its first stored predictor.
	for (INT c = 0; c < Channels && Frames; c++)
		Result.Reconstruction[(size_t)c] = Samples[(size_t)c];
	return Result;
}
