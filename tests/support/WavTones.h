#pragma once
// What a run's sound file (QOR_AUDIO_WAV: 44.1 kHz, 16-bit stereo, a
// 44-byte header) holds, a quarter second at a time.
#include <string>
#include <utility>
#include <vector>

// Each whole quarter second of the left channel: its level (the root mean
// square of the samples) and its pitch in Hz by the zero crossings.
std::vector<std::pair<double, int>> QuarterSecondTones(const std::string& Sound);

// Each whole quarter second of the left channel: the amplitude of its part
// at Hz (a single-frequency transform), so that a tone shows while other
// sounds play with it.
std::vector<double> QuarterSecondLevelsAt(const std::string& Sound, double Hz);
