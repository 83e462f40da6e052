// The replication pass's priority sort of candidate records against
// std::sort of the same pointers by the same key, at 1,000 and 10,000
// records with seeded priorities (each iteration sorts a fresh copy of one
// shuffled order).
#include "bench/BenchRatio.h"
#include "net/level/ReplicationPriority.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
	struct FPriorityRecords
	{
		std::vector<FReplicationCandidate> Records;
		std::vector<FReplicationCandidate*> Shuffled, Work;
		explicit FPriorityRecords(INT Count) : Records(Count)
		{
			// Priorities as the pass makes them: (Dot + 3) x 65536 x a
			// network priority of a few units.
			std::mt19937 Random(12345);
			std::uniform_real_distribution<float> Value(0.f, 4.f);
			std::uniform_int_distribution<INT> Dot(-1, 1);
			for (auto& R : Records)
				R.Priority = (INT)((Dot(Random) + 3) * 65536.f * Value(Random));
			for (auto& R : Records)
				Shuffled.push_back(&R);
			Work = Shuffled;
		}
	};

	void ActorPriority_Sort(benchmark::State& State)
	{
		FPriorityRecords Set((INT)State.range(0));
		for (auto _ : State)
		{
			Set.Work = Set.Shuffled;
			SortActorPriorities(Set.Work.data(), (INT)Set.Work.size());
			benchmark::DoNotOptimize(Set.Work.data());
		}
	}
	void ActorPriority_StdSort(benchmark::State& State)
	{
		FPriorityRecords Set((INT)State.range(0));
		for (auto _ : State)
		{
			Set.Work = Set.Shuffled;
			std::sort(Set.Work.begin(), Set.Work.end(), [](const FReplicationCandidate* A, const FReplicationCandidate* B) { return A->Priority > B->Priority; });
			benchmark::DoNotOptimize(Set.Work.data());
		}
	}
}

BENCHMARK(ActorPriority_Sort)->Arg(1000)->Arg(10000);
BENCHMARK(ActorPriority_StdSort)->Arg(1000)->Arg(10000);
BENCH_RATIO(ActorPriority_Sort, ActorPriority_StdSort);
