// The engine heap and pools against the C library's allocator and the
// standard pool resource, on the same recorded workloads.
#include "bench/BenchRatio.h"
#include "core/base/HeapAllocator.h"
#include "core/base/PoolAllocator.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory_resource>
#include <random>
#include <vector>

namespace
{
	// Allocation traces are built once from fixed seeds and replayed through allocators passed in
	// as callables, so the allocators compared get the same requests in the same order. Each trace
	// ends by freeing the slots still in use, which lets the next iteration replay it from an
	// empty state. A separate test frees and re-allocates single blocks among a chosen number of
	// holes.
	struct FOp
	{
		bool Alloc;
		// A free in the mixed trace carries 0 here; in the small trace it repeats the block's
		// size, which the pools take back with the pointer.
		DWORD Size;
		DWORD Slot;
	};

	// A mixed workload of small and large blocks with random frees, which
	// leaves the heap fragmented.
	std::vector<FOp> MixedOps(DWORD Seed, INT Count, DWORD Slots)
	{
		std::mt19937 Rng(Seed);
		std::vector<bool> Used(Slots, false);
		std::vector<FOp> Ops;
		for (INT i = 0; i < Count; i++)
		{
			// A drawn slot is freed if in use and filled if not, so no block is freed twice and no
			// live one is lost.
			DWORD Slot = Rng() % Slots;
			if (Used[Slot])
			{
				Ops.push_back({false, 0, Slot});
				Used[Slot] = false;
			}
			else
			{
				// Of 100 kinds, 70 give 1 to 256 bytes, 25 give 257 to 4256 and 5 give 4096 to
				// 64095. Kind 80 with a second draw of 4100 gives 257 + 100 = 357 bytes.
				DWORD Kind = Rng() % 100;
				DWORD Size = Kind < 70 ? 1 + Rng() % 256 : Kind < 95 ? 257 + Rng() % 4000
																	 : 4096 + Rng() % 60000;
				Ops.push_back({true, Size, Slot});
				Used[Slot] = true;
			}
		}
		for (DWORD Slot = 0; Slot < Slots; Slot++)
			if (Used[Slot])
				Ops.push_back({false, 0, Slot});
		return Ops;
	}

	template<class AllocFn, class FreeFn> void RunOps(benchmark::State& State, const std::vector<FOp>& Ops, DWORD Slots, AllocFn Alloc, FreeFn Free)
	{
		std::vector<void*> Live(Slots, nullptr);
		for (auto _ : State)
		{
			for (const FOp& Op : Ops)
			{
				if (Op.Alloc)
				{
					Live[Op.Slot] = Alloc(Op.Size);
					benchmark::DoNotOptimize(Live[Op.Slot]);
				}
				else
				{
					// The stale pointer stays in its slot; the trace fills the slot again before
					// freeing it again.
					Free(Live[Op.Slot]);
				}
			}
		}
		State.SetItemsProcessed(State.iterations() * (int64_t)Ops.size());
	}

	const DWORD MixedSlots = 1500;
	const std::vector<FOp>& Mixed()
	{
		static const std::vector<FOp> Ops = MixedOps(1, 20000, MixedSlots);
		return Ops;
	}

	void EngineHeap_Mixed(benchmark::State& State)
	{
		// The trace is an argument, so it is built before the timed loop starts.
		RunOps(
			State, Mixed(), MixedSlots, [](DWORD N) { return EngineHeap.Malloc(N, "bench"); }, [](void* P) { EngineHeap.Free(P); });
	}
	void Glibc_Mixed(benchmark::State& State)
	{
		RunOps(
			State, Mixed(), MixedSlots, [](DWORD N) { return malloc(N); }, [](void* P) { free(P); });
	}
	BENCHMARK(EngineHeap_Mixed);
	BENCHMARK(Glibc_Mixed);
	BENCH_RATIO(EngineHeap_Mixed, Glibc_Mixed);

	// Free and re-allocate at random places while the free list holds
	// Arg(0) blocks: the cost per pair must stay flat as the list grows.
	template<class AllocFn, class FreeFn> void Fragmented(benchmark::State& State, AllocFn Alloc, FreeFn Free)
	{
		const INT Holes = (INT)State.range(0);
		std::vector<void*> Blocks(2 * Holes);
		for (void*& B : Blocks)
			B = Alloc(40);
		// Freeing the even places leaves each hole between live blocks, so neighbouring places are
		// not both free.
		for (INT i = 0; i < 2 * Holes; i += 2)
		{
			Free(Blocks[i]);
			Blocks[i] = nullptr;
		}
		std::mt19937 Rng(3);
		// The places are drawn ahead to keep the generator out of the timing. They are odd, hence
		// still live: with 1000 holes a draw of 1234 gives 1 + 2 * 234 = 469.
		std::vector<INT> Order(4096);
		for (INT& O : Order)
			O = 1 + 2 * (INT)(Rng() % Holes);
		size_t k = 0;
		for (auto _ : State)
		{
			// The mask wraps the counter over the 4096 entries and works only while their number
			// is a power of two.
			INT i = Order[k++ & 4095];
			Free(Blocks[i]);
			Blocks[i] = Alloc(40);
			benchmark::DoNotOptimize(Blocks[i]);
		}
		for (void* B : Blocks)
			if (B)
				Free(B);
	}
	void EngineHeap_FreeWithHoles(benchmark::State& State)
	{
		Fragmented(
			State, [](DWORD N) { return EngineHeap.Malloc(N, "bench"); }, [](void* P) { EngineHeap.Free(P); });
	}
	void Glibc_FreeWithHoles(benchmark::State& State)
	{
		Fragmented(
			State, [](DWORD N) { return malloc(N); }, [](void* P) { free(P); });
	}
	BENCHMARK(EngineHeap_FreeWithHoles)->Arg(1000)->Arg(10000)->Arg(50000);
	BENCHMARK(Glibc_FreeWithHoles)->Arg(1000)->Arg(10000)->Arg(50000);
	BENCH_RATIO(EngineHeap_FreeWithHoles, Glibc_FreeWithHoles);

	// Small blocks of pool sizes with a live set of 1000.
	const std::vector<FOp>& SmallOps()
	{
		static const std::vector<FOp> Ops = [] {
			std::mt19937 Rng(9);
			std::vector<FOp> Out;
			// Zero marks an empty slot, which works because the sizes drawn below start at 1.
			std::vector<DWORD> Sizes(1000, 0);
			for (INT i = 0; i < 50000; i++)
			{
				DWORD Slot = Rng() % 1000;
				if (Sizes[Slot])
				{
					Out.push_back({false, Sizes[Slot], Slot});
					Sizes[Slot] = 0;
				}
				else
				{
					Sizes[Slot] = 1 + Rng() % 240;
					Out.push_back({true, Sizes[Slot], Slot});
				}
			}
			for (DWORD Slot = 0; Slot < 1000; Slot++)
				if (Sizes[Slot])
					Out.push_back({false, Sizes[Slot], Slot});
			return Out;
		}();
		return Ops;
	}

	template<class AllocFn, class FreeFn> void RunSized(benchmark::State& State, AllocFn Alloc, FreeFn Free)
	{
		std::vector<void*> Live(1000, nullptr);
		for (auto _ : State)
		{
			for (const FOp& Op : SmallOps())
			{
				if (Op.Alloc)
				{
					Live[Op.Slot] = Alloc(Op.Size);
					benchmark::DoNotOptimize(Live[Op.Slot]);
				}
				else
				{
					Free(Live[Op.Slot], Op.Size);
				}
			}
		}
		State.SetItemsProcessed(State.iterations() * (int64_t)SmallOps().size());
	}
	void StringPool_Small(benchmark::State& State)
	{
		RunSized(
			State, [](DWORD N) { return StringPool.Malloc(N); }, [](void* P, DWORD N) { StringPool.Free(P, N); });
	}
	void Glibc_Small(benchmark::State& State)
	{
		RunSized(
			State, [](DWORD N) { return malloc(N); }, [](void* P, DWORD) { free(P); });
	}
	void PmrPool_Small(benchmark::State& State)
	{
		// This resource does no locking, so it must stay on one thread. Its deallocate needs the
		// size and alignment of the matching allocate, hence the 8 in both calls.
		std::pmr::unsynchronized_pool_resource Pool;
		RunSized(
			State, [&](DWORD N) { return Pool.allocate(N, 8); }, [&](void* P, DWORD N) { Pool.deallocate(P, N, 8); });
	}
	BENCHMARK(StringPool_Small);
	BENCHMARK(Glibc_Small);
	BENCHMARK(PmrPool_Small);
	BENCH_RATIO(StringPool_Small, Glibc_Small);
	BENCH_RATIO(StringPool_Small, PmrPool_Small);
}
