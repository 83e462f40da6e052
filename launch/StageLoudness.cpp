/*
 * Measures how loud each stretch of a recorded run is. ReadRunSound loads the file and points Pcm
 * into its own buffer, StageLoudness turns the stage starts into spans and has SpanLoudnessDbfs
 * take the RMS of each, and LoudnessText words the result.
 */
#include "launch/StageLoudness.h"
#include "engine/audio/WaveFormat.h"
#include "platform/audio/AudioOutput.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
	// The format tag of plain PCM.
	constexpr _WORD WaveFormatPcm = 1;
}

double SpanLoudnessDbfs(const int16_t* Pcm, uint64_t Frames, uint64_t From, uint64_t Count)
{
	if (!Pcm || From >= Frames)
		return -INFINITY;
	// Comparing with the frames left, not with From + Count, keeps a huge Count from wrapping past
	// 64 bits.
	const uint64_t End = Count > Frames - From ? Frames : From + Count;
	double Sum = 0;
	for (uint64_t i = From * AUDIO_OUTPUT_CHANNELS; i < End * AUDIO_OUTPUT_CHANNELS; i++)
		Sum += (double)Pcm[i] * Pcm[i];
	const double Samples = (double)(End - From) * AUDIO_OUTPUT_CHANNELS;
	if (!(Sum > 0))
		return -INFINITY;
	// A constant sample value of 16384 gives 20 * log10(0.5), about -6.0 dBFS.
	return 20.0 * std::log10(std::sqrt(Sum / Samples) / 32768.0);
}

bool ReadRunSound(const char* Path, FRunSound& Sound)
{
	Sound = FRunSound();
	// Opening at the end makes tellg return the file's size.
	std::ifstream In(Path ? Path : "", std::ios::binary | std::ios::ate);
	const std::streamoff Size = In ? (std::streamoff)In.tellg() : -1;
	if (Size < 12 || Size > INT32_MAX)
		return false;
	// Rounds an odd size up to a whole word: 45 bytes take 23 words.
	Sound.File.resize(((size_t)Size + 1) / sizeof(int16_t));
	const BYTE* Bytes = (const BYTE*)Sound.File.data();
	In.seekg(0);
	FWaveFormat Format;
	if (!In.read((char*)Sound.File.data(), Size) || memcmp(Bytes, "RIFF", 4) != 0 || !ParseWave(Bytes, (INT)Size, Format) ||
		Format.FormatTag != WaveFormatPcm || Format.Channels != AUDIO_OUTPUT_CHANNELS || Format.BitsPerSample != 16)
	{
		Sound = FRunSound();
		return false;
	}
	// Chunks lie at even offsets, so the samples are 16-bit aligned.
	const size_t Offset = (size_t)(Format.SampleData - Bytes);
	const uint64_t DataBytes = Format.DeclaredDataSize ? Format.SampleBytes : (uint64_t)Size - Offset;
	Sound.Pcm = Sound.File.data() + Offset / sizeof(int16_t);
	Sound.Frames = DataBytes / (AUDIO_OUTPUT_CHANNELS * sizeof(int16_t));
	return true;
}

std::vector<double> StageLoudness(const int16_t* Pcm, uint64_t Frames, const std::vector<uint64_t>& Starts, std::vector<uint64_t>& Lengths)
{
	std::vector<double> Levels(Starts.size(), -INFINITY);
	Lengths.assign(Starts.size(), 0);
	for (size_t i = 0; i < Starts.size(); i++)
	{
		// The span ends where the next stage that begins later begins.
		uint64_t End = Frames;
		// With starts 0, 100, 100, 250 in 400 frames the lengths are 100, 150, 150, 150.
		for (size_t j = i + 1; j < Starts.size(); j++)
			if (Starts[j] > Starts[i])
			{
				End = Starts[j] < Frames ? Starts[j] : Frames;
				break;
			}
		// A start past the data is pulled back to End, so the unsigned length is 0 instead of
		// wrapping.
		const uint64_t From = Starts[i] < End ? Starts[i] : End;
		Lengths[i] = End - From;
		Levels[i] = SpanLoudnessDbfs(Pcm, Frames, From, End - From);
	}
	return Levels;
}

std::string LoudnessText(double Dbfs)
{
	if (!std::isfinite(Dbfs))
		return "silent";
	char Text[32];
	snprintf(Text, sizeof(Text), "%.1f dBFS", Dbfs);
	return Text;
}
