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

// The sound data of a WAV file as the audio output writes it (a 44-byte
// header, then the samples); false when it cannot be read or is not one.
bool ReadRunSound(const char* Path, std::vector<int16_t>& Pcm);

// The level of each stage (Starts[i]: stage i's first frame of sound, in
// run order, never falling) over its span in Pcm, and each span's length
// in stereo frames into Lengths.
std::vector<double> StageLoudness(const std::vector<int16_t>& Pcm, const std::vector<uint64_t>& Starts, std::vector<uint64_t>& Lengths);

// A level as the report prints it: "-23.4 dBFS", "silent".
std::string LoudnessText(double Dbfs);
