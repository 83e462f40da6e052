#include "launch/StageLoudness.h"
#include "platform/audio/AudioOutput.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
	constexpr size_t WavHeaderBytes = 44;
}

double SpanLoudnessDbfs(const int16_t* Pcm, uint64_t Frames, uint64_t From, uint64_t Count)
{
	if (!Pcm || From >= Frames)
		return -INFINITY;
	const uint64_t End = Count > Frames - From ? Frames : From + Count;
	double Sum = 0;
	for (uint64_t i = From * AUDIO_OUTPUT_CHANNELS; i < End * AUDIO_OUTPUT_CHANNELS; i++)
		Sum += (double)Pcm[i] * Pcm[i];
	const double Samples = (double)(End - From) * AUDIO_OUTPUT_CHANNELS;
	if (!(Sum > 0))
		return -INFINITY;
	return 20.0 * std::log10(std::sqrt(Sum / Samples) / 32768.0);
}

bool ReadRunSound(const char* Path, std::vector<int16_t>& Pcm)
{
	Pcm.clear();
	std::ifstream In(Path ? Path : "", std::ios::binary);
	if (!In)
		return false;
	const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	if (Bytes.size() < WavHeaderBytes || Bytes.compare(0, 4, "RIFF") != 0 || Bytes.compare(8, 4, "WAVE") != 0)
		return false;
	const size_t Frame = AUDIO_OUTPUT_CHANNELS * sizeof(int16_t);
	const size_t Data = (Bytes.size() - WavHeaderBytes) / Frame * Frame;
	Pcm.resize(Data / sizeof(int16_t));
	if (Data)
		memcpy(Pcm.data(), Bytes.data() + WavHeaderBytes, Data);
	return true;
}

std::vector<double> StageLoudness(const std::vector<int16_t>& Pcm, const std::vector<uint64_t>& Starts, std::vector<uint64_t>& Lengths)
{
	const uint64_t Frames = Pcm.size() / AUDIO_OUTPUT_CHANNELS;
	std::vector<double> Levels(Starts.size(), -INFINITY);
	Lengths.assign(Starts.size(), 0);
	for (size_t i = 0; i < Starts.size(); i++)
	{
		// The span ends where the next stage that begins later begins.
		uint64_t End = Frames;
		for (size_t j = i + 1; j < Starts.size(); j++)
			if (Starts[j] > Starts[i])
			{
				End = Starts[j] < Frames ? Starts[j] : Frames;
				break;
			}
		const uint64_t From = Starts[i] < End ? Starts[i] : End;
		Lengths[i] = End - From;
		Levels[i] = SpanLoudnessDbfs(Pcm.data(), Frames, From, End - From);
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
