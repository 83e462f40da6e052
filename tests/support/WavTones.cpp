#include "tests/support/WavTones.h"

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
		Parts.push_back({std::sqrt(Sum / Quarter), Crossings * 2});
	}
	return Parts;
}

std::vector<double> QuarterSecondLevelsAt(const std::string& Sound, double Hz)
{
	constexpr size_t Quarter = 44100 / 4;
	std::vector<double> Levels;
	for (size_t At = 44; At + Quarter * 4 <= Sound.size(); At += Quarter * 4)
	{
		double Sine = 0, Cosine = 0;
		for (size_t n = 0; n < Quarter; n++)
		{
			const size_t i = At + n * 4;
			const int16_t S = (int16_t)((uint8_t)Sound[i] | ((uint8_t)Sound[i + 1] << 8));
			const double Phase = 2 * M_PI * Hz * (double)n / 44100.0;
			Sine += S * std::sin(Phase);
			Cosine += S * std::cos(Phase);
		}
		Levels.push_back(2 * std::hypot(Sine, Cosine) / Quarter);
	}
	return Levels;
}
