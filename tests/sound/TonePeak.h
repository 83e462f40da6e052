#pragma once
#include "tests/support/WholeFile.h"
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// What a tone analysis of heard sound needs, for tests of anything that
// plays into the output (16-bit stereo frames at 44,100 Hz, interleaved):
// the level of one frequency in a stretch of one channel, and which of a
// few candidate frequencies is strongest there; and the frames of a WAV
// file the output wrote.

// The samples after the 44-byte header of the WAV file at Path (none for a
// file shorter than that, or none at all).
inline std::vector<int16_t> WavFileSamples(const std::string& Path)
{
	const std::string Bytes = ReadWholeFile(Path);
	std::vector<int16_t> Samples;
	if (Bytes.size() < 44)
		return Samples;
	Samples.resize((Bytes.size() - 44) / 2);
	memcpy(Samples.data(), Bytes.data() + 44, Samples.size() * 2);
	return Samples;
}

// The amplitude of Frequency in frames [First, First + Frames) of Channel
// (a full-scale sine of that frequency reads about its own amplitude).
inline double ToneAmplitude(const std::vector<int16_t>& Stereo, double Frequency, size_t First, size_t Frames,
	int Channel = 0, double Rate = 44100.0)
{
	const size_t Available = Stereo.size() / 2;
	if (First >= Available)
		return 0.0;
	if (Frames > Available - First)
		Frames = Available - First;
	if (!Frames)
		return 0.0;
	double Re = 0, Im = 0;
	for (size_t f = First; f < First + Frames; f++)
	{
		const double Phase = 2 * M_PI * Frequency * (double)f / Rate;
		Re += Stereo[f * 2 + (size_t)Channel] * std::cos(Phase);
		Im += Stereo[f * 2 + (size_t)Channel] * std::sin(Phase);
	}
	return 2.0 * std::sqrt(Re * Re + Im * Im) / (double)Frames;
}

// The strongest of Candidates in that stretch (0 when none is given).
inline double StrongestTone(const std::vector<int16_t>& Stereo, const std::vector<double>& Candidates, size_t First,
	size_t Frames, int Channel = 0)
{
	double Best = 0, BestLevel = -1;
	for (double F : Candidates)
	{
		const double Level = ToneAmplitude(Stereo, F, First, Frames, Channel);
		if (Level > BestLevel)
		{
			BestLevel = Level;
			Best = F;
		}
	}
	return Best;
}

// The amplitude of Frequency in each whole window of Window frames of the
// left channel, in order.
inline std::vector<double> ToneByWindow(const std::vector<int16_t>& Stereo, double Frequency, size_t Window)
{
	std::vector<double> Levels;
	for (size_t First = 0; Window && First + Window <= Stereo.size() / 2; First += Window)
		Levels.push_back(ToneAmplitude(Stereo, Frequency, First, Window));
	return Levels;
}
