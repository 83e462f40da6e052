// The sight cache's record map against std::map with the same keys: a
// frame's 1,000 questions over 64 viewer and target pairs and three
// postures, each looked up and inserted when absent (the cache's
// insert-if-absent), the map kept from frame to frame as a level keeps it.
#include "bench/BenchRatio.h"
#include "game/ai/sight/SeeAndSuppressCache.h"

#include <benchmark/benchmark.h>
#include <map>
#include <tuple>
#include <vector>

namespace
{
	struct FSightKeyLess
	{
		bool operator()(const FSightRecordKey& A, const FSightRecordKey& B) const
		{
			return std::tie(A.ViewerIndex, A.TargetIndex, A.Posture) < std::tie(B.ViewerIndex, B.TargetIndex, B.Posture);
		}
	};

	// 1,000 questions: 64 pairs of 8 viewers and 8 targets, postures 0 to 2,
	// in a scattered order.
	const std::vector<FSightRecordKey>& Questions()
	{
		static const std::vector<FSightRecordKey> Q = [] {
			std::vector<FSightRecordKey> Out;
			for (INT i = 0; i < 1000; i++)
			{
				const INT Pick = (i * 7919) % 192;
				Out.push_back({Pick / 24, 8 + (Pick / 3) % 8, Pick % 3});
			}
			return Out;
		}();
		return Q;
	}

	void SightCache_RecordMap(benchmark::State& State)
	{
		FSightRecordMap Map;
		FSeeAndSuppressRecord Record;
		for (auto _ : State)
			for (const FSightRecordKey& Key : Questions())
			{
				FSeeAndSuppressRecord* Found = Map.Find(Key);
				if (!Found)
					Found = Map.Set(Key, Record);
				benchmark::DoNotOptimize(Found);
			}
	}
	BENCHMARK(SightCache_RecordMap);

	void SightCache_StdMap(benchmark::State& State)
	{
		std::map<FSightRecordKey, FSeeAndSuppressRecord, FSightKeyLess> Map;
		FSeeAndSuppressRecord Record;
		for (auto _ : State)
			for (const FSightRecordKey& Key : Questions())
			{
				auto Found = Map.find(Key);
				if (Found == Map.end())
					Found = Map.emplace(Key, Record).first;
				benchmark::DoNotOptimize(&*Found);
			}
	}
	BENCHMARK(SightCache_StdMap);
	BENCH_RATIO(SightCache_RecordMap, SightCache_StdMap);
}
