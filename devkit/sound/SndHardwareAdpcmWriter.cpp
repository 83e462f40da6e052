/*
 * Codes samples into 16-byte ADPCM frames of 28 samples by trying every filter and shift on each
 * frame and keeping the one with the least squared error. The two history values of the chosen
 * frame feed the next one, so frames must be coded in order.
 */
#include "devkit/sound/SndDataWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
	const int HwFilters[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};
	constexpr int HwFrameSamples = 28;

	struct FHwChoice
	{
		int64_t Error = INT64_MAX;
		int Filter = 0, Shift = 0;
		int Codes[HwFrameSamples] = {};
		SWORD Out[HwFrameSamples] = {};
		int H1 = 0, H2 = 0;
	};

	// Codes of one frame for a filter and shift, each the nearest.
	void HwTry(const SWORD* In, int H1, int H2, int Filter, int Shift, FHwChoice& Try)
	{
		Try.Error = 0;
		Try.Filter = Filter;
		Try.Shift = Shift;
		for (int i = 0; i < HwFrameSamples; i++)
		{
			const int Predict = (H1 * HwFilters[Filter][0] + H2 * HwFilters[Filter][1] + 32) >> 6;
			int Best = 0, BestValue = 0;
			int64_t BestError = INT64_MAX;
			for (int Code = -8; Code <= 7; Code++)
			{
				// The code sits in the top four bits of a 16-bit value, so the shift keeps its
				// sign: -8 gives -32768 at shift 0 and -8 at shift 12.
				const int Value = std::clamp(((int)(int16_t)(uint16_t)((Code & 15) << 12) >> Shift) + Predict, -32768, 32767);
				const int64_t E = (int64_t)(Value - In[i]) * (Value - In[i]);
				if (E < BestError)
				{
					BestError = E;
					Best = Code;
					BestValue = Value;
				}
			}
			Try.Codes[i] = Best & 15;
			Try.Out[i] = (SWORD)BestValue;
			Try.Error += BestError;
			// The history takes decoded values, not the input, so coding errors do not build up
			// against what a decoder predicts.
			H2 = H1;
			H1 = BestValue;
		}
		Try.H1 = H1;
		Try.H2 = H2;
	}
}

FSndCoded SndWriteHardwareAdpcm(const std::vector<SWORD>& Samples, bool Loop, bool Header)
{
	FSndCoded Coded;
	if (Header)
	{
		Coded.Bytes.assign(SND_HARDWARE_HEADER_SIZE, 0);
		memcpy(Coded.Bytes.data(), "VAGp", 4);
	}
	// Rounds up, so 29 samples take 2 frames; no samples still give one silent frame.
	const size_t Frames = std::max<size_t>(1, (Samples.size() + HwFrameSamples - 1) / HwFrameSamples);
	int H1 = 0, H2 = 0;
	for (size_t f = 0; f < Frames; f++)
	{
		SWORD In[HwFrameSamples] = {};
		for (int i = 0; i < HwFrameSamples; i++)
		{
			const size_t k = f * HwFrameSamples + (size_t)i;
			In[i] = k < Samples.size() ? Samples[k] : 0;
		}
		FHwChoice Best;
		for (int Filter = 0; Filter < 5; Filter++)
			for (int Shift = 0; Shift <= 12; Shift++)
			{
				FHwChoice Try;
				HwTry(In, H1, H2, Filter, Shift, Try);
				if (Try.Error < Best.Error)
					Best = Try;
			}
		BYTE Frame[16] = {};
		Frame[0] = (BYTE)((Best.Filter << 4) | Best.Shift);
		BYTE Flags = 0;
		// A looped sound of a single frame gets all three flags, 0x07.
		if (f + 1 == Frames)
			Flags |= 0x01 | (Loop ? 0x02 : 0);
		if (f == 0 && Loop)
			Flags |= 0x04;
		Frame[1] = Flags;
		// Two codes share a byte, the earlier in the low half: 3 then 10 give 0xA3.
		for (int i = 0; i < HwFrameSamples; i++)
			Frame[2 + i / 2] |= (BYTE)(Best.Codes[i] << ((i & 1) * 4));
		Coded.Bytes.insert(Coded.Bytes.end(), Frame, Frame + 16);
		Coded.Reconstruction.insert(Coded.Reconstruction.end(), Best.Out, Best.Out + HwFrameSamples);
		H1 = Best.H1;
		H2 = Best.H2;
	}
	return Coded;
}
