// Memory cache lookups against a standard hash map of the same ids.
#include "bench/BenchRatio.h"
#include "core/base/MemCache.h"

#include <benchmark/benchmark.h>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
	// One set of 1000 blocks, built on first use, serves both benchmarks: each id goes into the
	// engine cache and into the map with the same data pointer, and both loops walk the ids in the
	// same order. Create and Get are each followed by an Unlock on the item they hand back.
	struct FCacheSetup
	{
		FMemCache Cache{};
		std::unordered_map<QWORD, BYTE*> Map;
		std::vector<QWORD> Ids;
		FCacheSetup()
		{
			Cache.Init(1 << 20, 2048, nullptr, 0);
			std::mt19937_64 Rng(5);
			for (INT i = 0; i < 1000; i++)
			{
				// Setting the low bit makes the id odd, so it is never zero.
				QWORD Id = Rng() | 1;
				FCacheItem* Item;
				BYTE* Data = Cache.Create(Id, Item, 256, 16);
				Item->Unlock();
				Map[Id] = Data;
				Ids.push_back(Id);
			}
		}
	};
	FCacheSetup& Setup()
	{
		static FCacheSetup S;
		return S;
	}

	void MemCache_Get(benchmark::State& State)
	{
		FCacheSetup& S = Setup();
		size_t i = 0;
		for (auto _ : State)
		{
			FCacheItem* Item;
			BYTE* Data = S.Cache.Get(S.Ids[i++ % S.Ids.size()], Item, 16);
			benchmark::DoNotOptimize(Data);
			Item->Unlock();
		}
	}
	void StdMap_Get(benchmark::State& State)
	{
		FCacheSetup& S = Setup();
		size_t i = 0;
		for (auto _ : State)
			benchmark::DoNotOptimize(S.Map.find(S.Ids[i++ % S.Ids.size()]));
	}
	BENCHMARK(MemCache_Get);
	BENCHMARK(StdMap_Get);
	BENCH_RATIO(MemCache_Get, StdMap_Get);
}
