#pragma once
#include "core/base/Types.h"

#include <cstdint>
#include <string>
#include <vector>

// The loudness of a run's stages in its sound file (QOR_AUDIO_WAV, 16-bit
// stereo as the audio output writes it): each stage's span runs from its
// frame of sound to the next later stage's (the last one's to the file's
// end); stages that begin at the same frame share one span.

// The RMS level of Count stereo frames from From on, in dBFS (full scale
// 32768, both channels together), of the sound data Pcm (Frames stereo
// frames); -INFINITY for silence or an empty span. The span is cut at the
// data's end.
double SpanLoudnessDbfs(const int16_t* Pcm, uint64_t Frames, uint64_t From, uint64_t Count);

// A run's sound file, read once: its samples lie inside the file's bytes.
struct FRunSound
{
	std::vector<int16_t> File; // the whole file (16-bit words keep the samples aligned)
	const int16_t* Pcm = nullptr;
	uint64_t Frames = 0; // stereo frames at Pcm
};

// The sound of a RIFF WAVE file of 16-bit stereo PCM, as the audio output
// writes it; a file still being written (its sizes not yet set, 0) holds
// its whole frames to the end. False when it cannot be read or is not
// such a file.
bool ReadRunSound(const char* Path, FRunSound& Sound);

// The level of each stage (Starts[i]: stage i's first frame of sound, in
// run order, never falling) over its span of Frames stereo frames at Pcm,
// and each span's length in stereo frames into Lengths.
std::vector<double> StageLoudness(const int16_t* Pcm, uint64_t Frames, const std::vector<uint64_t>& Starts, std::vector<uint64_t>& Lengths);

// A level as the report prints it: "-23.4 dBFS", "silent".
std::string LoudnessText(double Dbfs);
