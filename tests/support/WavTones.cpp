/*
 * Measures loudness, pitch and the strength of one frequency in a recorded sound, reading the left
 * sample of each four-byte stereo frame and dropping an unfinished last quarter.
 */
#include "tests/support/WavTones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

std::vector<std::pair<double, int>> QuarterSecondTones(const std::string& Sound)
{
	constexpr size_t Quarter = 44100 / 4;
	std::vector<std::pair<double, int>> Parts;
	for (size_t At = 44; At + Quarter * 4 <= Sound.size(); At += Quarter * 4)
	{
		double Sum = 0;
		int Crossings = 0;
		int16_t Last = 0;
		for (size_t i = At; i < At + Quarter * 4; i += 4)
		{
			const int16_t S = (int16_t)((uint8_t)Sound[i] | ((uint8_t)Sound[i + 1] << 8));
			Sum += (double)S * S;
			Crossings += (i > At && (S < 0) != (Last < 0)) ? 1 : 0;
			Last = S;
		}
		// A tone crosses zero twice a cycle: 440 Hz gives about 220 crossings in a quarter second,
		// and doubling that gives 440.
		Parts.push_back({std::sqrt(Sum / Quarter), Crossings * 2});
	}
	return Parts;
}

std::vector<double> QuarterSecondLevelsAt(const std::string& Sound, double Hz)
{
	constexpr size_t Quarter = 44100 / 4;
	const double Step = 2.0 * std::acos(-1.0) * Hz / 44100.0;
	const double Coefficient = 2.0 * std::cos(Step);
	std::vector<double> Levels;
	for (size_t At = 44; At + Quarter * 4 <= Sound.size(); At += Quarter * 4)
	{
		double Last = 0, BeforeLast = 0;
		for (size_t i = At; i < At + Quarter * 4; i += 4)
		{
			const int16_t S = (int16_t)((uint8_t)Sound[i] | ((uint8_t)Sound[i + 1] << 8));
			// This is the Goertzel recurrence, which needs only the last two values.
			const double Next = S + Coefficient * Last - BeforeLast;
			BeforeLast = Last;
			Last = Next;
		}
		const double Power = Last * Last + BeforeLast * BeforeLast - Coefficient * Last * BeforeLast;
		// Rounding can leave the power just below 0, hence the floor before the root.
		Levels.push_back(2.0 * std::sqrt(std::max(Power, 0.0)) / Quarter);
	}
	return Levels;
}
