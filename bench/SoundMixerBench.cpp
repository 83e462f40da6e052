// The sound engine's mixer summing 8 and 32 inputs of 2,048 stereo frames
// (one output block), against a plain loop that converts every input
// sample to float, sums, clamps and converts back to 16 bits.
#include "bench/BenchRatio.h"
#include "sound/tumsa/tools/SndMixer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
	constexpr INT BlockFrames = 2048;
	constexpr SndFormat Stereo = {SND_KIND_PCM, 16, 2, 44100};

	// An input that copies its prepared block.
	class TBlockSource : public TTool
	{
	public:
		// Interleaved left and right samples, two for each frame, so 4,096 in all.
		std::vector<SWORD> Samples;
		explicit TBlockSource(unsigned Seed) : Samples((size_t)BlockFrames * 2)
		{
			SetOutputFormat(Stereo);
			std::mt19937 Random(Seed);
			// Values run from -12,000 to 11,999, so three loud inputs can already add up to 36,000
			// in size and pass the 16-bit range. This makes the clamping part of the measured
			// work.
			for (SWORD& S : Samples)
				S = (SWORD)((INT)(Random() % 24000) - 12000);
		}
		// A source is the end of the chain: it refuses inputs, and the mixer only pulls from it
		// through GetData.
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
		// Copies from the start of the block on every call and keeps no position, so repeated
		// calls give the same data. Count must not exceed BlockFrames, as nothing here limits it;
		// a frame is 4 bytes.
		INT GetData(SndRequest& Request, INT* OutFrames, TTool*) override
		{
			memcpy(Request.Data, Samples.data(), (size_t)Request.Count * 4);
			*OutFrames = Request.Count;
			return C_OK;
		}
	};

	// The seeds 1 to Count make the inputs differ from each other but match between the two
	// benchmarks. The caller owns the sources and deletes them.
	std::vector<TBlockSource*> Sources(size_t Count)
	{
		std::vector<TBlockSource*> S;
		for (size_t i = 0; i < Count; i++)
			S.push_back(new TBlockSource((unsigned)i + 1));
		return S;
	}

	void BM_SndMixer(benchmark::State& State)
	{
		std::vector<TBlockSource*> Inputs = Sources((size_t)State.range(0));
		TMixer* Mixer = nullptr;
		TMixer::Create(&Mixer, Stereo);
		for (TBlockSource* S : Inputs)
			Mixer->AttachInput(S);
		std::vector<SWORD> Out((size_t)BlockFrames * 2);
		for (auto _ : State)
		{
			// Made anew for each block, since GetData takes the request by a reference it could
			// write through.
			SndRequest Request = {BlockFrames, Out.data()};
			INT Produced = 0;
			benchmark::DoNotOptimize(Mixer->GetData(Request, &Produced, nullptr));
			benchmark::ClobberMemory();
		}
		// The mixer is destroyed while its attached inputs still exist; the sources are deleted
		// only afterwards.
		TMixer::Destroy(&Mixer);
		for (TBlockSource* S : Inputs)
			delete S;
		// Counts input frames rather than output frames, 8 x 2,048 = 16,384 per iteration for 8
		// inputs, so the rates for 8 and 32 inputs can be compared.
		State.SetItemsProcessed(State.iterations() * State.range(0) * BlockFrames);
	}

	void BM_FloatMix(benchmark::State& State)
	{
		std::vector<TBlockSource*> Inputs = Sources((size_t)State.range(0));
		std::vector<SWORD> Out((size_t)BlockFrames * 2);
		std::vector<float> Sum((size_t)BlockFrames * 2);
		for (auto _ : State)
		{
			std::fill(Sum.begin(), Sum.end(), 0.f);
			for (TBlockSource* S : Inputs)
			{
				const SWORD* In = S->Samples.data();
				for (size_t i = 0; i < Sum.size(); i++)
					Sum[i] += (float)In[i];
			}
			for (size_t i = 0; i < Sum.size(); i++)
			{
				// Clamping has to come before the cast, because converting a float outside the
				// 16-bit range is undefined. A sum of 40,000 becomes 32,767. Sums of 32 inputs
				// stay below 2^24, so the floats hold them exactly.
				const float V = Sum[i] > 32767.f ? 32767.f : Sum[i] < -32768.f ? -32768.f
																			   : Sum[i];
				Out[i] = (SWORD)V;
			}
			benchmark::DoNotOptimize(Out.data());
			benchmark::ClobberMemory();
		}
		for (TBlockSource* S : Inputs)
			delete S;
		State.SetItemsProcessed(State.iterations() * State.range(0) * BlockFrames);
	}
}

BENCHMARK(BM_SndMixer)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatMix)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_SndMixer, BM_FloatMix);
