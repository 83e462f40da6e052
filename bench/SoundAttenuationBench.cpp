// The sound engine's distance attenuation and stereo volumes of 32 voices
// (the inverse-distance table segments and the pan table, in 16.16), against
// the same in floating point with std::log10 for every voice.
#include "bench/BenchRatio.h"
#include "sound/tumsa/voices/SndPanLaw.h"
#include "sound/tumsa/voices/SndRollOff.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
	constexpr int Voices = 32;

	struct FVoice
	{
		SndFixed Distance;
		// Runs from 0 (left only) through 64 (both sides full) to 128 (right only).
		INT Pan;
	};

	// The fixed seed gives both benchmarks the same voices. In 16.16, distances start at 0x4000 =
	// 0.25 and end just below 200.25, so a few fall inside the 0.5 reference distance, where
	// nothing is attenuated.
	std::vector<FVoice> MakeVoices()
	{
		std::mt19937 Random(7);
		std::vector<FVoice> V(Voices);
		for (FVoice& F : V)
			F = {(SndFixed)(0x4000 + Random() % (200u << 16)), (INT)(Random() % 129)};
		return V;
	}

	void BM_SndAttenuationTables(benchmark::State& State)
	{
		const std::vector<FVoice> In = MakeVoices();
		// 0x8000 is 0.5 in 16.16, the same reference distance that the floating-point version
		// divides by.
		const SndRollOffRecord RollOff = {0x8000, SND_DISTANCE_NONE, SND_DISTANCE_NONE, SND_DISTANCE_NONE};
		SndFixed Left[Voices], Right[Voices];
		for (auto _ : State)
		{
			for (int i = 0; i < Voices; i++)
			{
				const SndFixed Db = SND_fn_lGetDistanceAttenuation(In[i].Distance, RollOff);
				SND_fn_vGetStereoVolumes(Db, In[i].Pan, &Left[i], &Right[i]);
			}
			benchmark::DoNotOptimize(Left);
			benchmark::DoNotOptimize(Right);
			benchmark::ClobberMemory();
		}
		State.SetItemsProcessed(State.iterations() * Voices);
	}

	void BM_FloatAttenuation(benchmark::State& State)
	{
		const std::vector<FVoice> In = MakeVoices();
		float Left[Voices], Right[Voices];
		for (auto _ : State)
		{
			for (int i = 0; i < Voices; i++)
			{
				// Both values are in 16.16, so the scale cancels out: a distance of 0x10000 (1.0)
				// gives a ratio of 2 and about -6 dB.
				const float Ratio = (float)In[i].Distance / 0x8000;
				const float Db = Ratio < 1.f ? 0.f : std::max(-96.f, -20.f * std::log10(Ratio));
				// Each side is full up to the centre and then falls off: pan 96 gives L = 0.5,
				// about -6 dB, and R = 1.5, which is cut to 1 and so 0 dB.
				const float L = (128 - In[i].Pan) / 64.f, R = In[i].Pan / 64.f;
				// A silent side would ask for the logarithm of 0, so it takes -100 instead, which
				// the outer limit raises to -96.
				Left[i] = std::max(-96.f, Db + (L <= 0.f ? -100.f : 20.f * std::log10(std::min(1.f, L))));
				Right[i] = std::max(-96.f, Db + (R <= 0.f ? -100.f : 20.f * std::log10(std::min(1.f, R))));
			}
			benchmark::DoNotOptimize(Left);
			benchmark::DoNotOptimize(Right);
			benchmark::ClobberMemory();
		}
		State.SetItemsProcessed(State.iterations() * Voices);
	}
}

BENCHMARK(BM_SndAttenuationTables)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FloatAttenuation)->Unit(benchmark::kNanosecond);
BENCH_RATIO(BM_SndAttenuationTables, BM_FloatAttenuation);
