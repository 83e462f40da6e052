// The CRC-32 that checks memory images and packages, over 4 MiB of random
// bytes, against zlib's crc32 of the same bytes.
#include "bench/BenchRatio.h"
#include "platform/RawDeflate.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace
{
	const std::vector<uint8_t>& Bytes()
	{
		// Built on the first call, which both benchmarks make before their timed loop, and kept
		// for later calls. The fixed seed gives both the same bytes although each runs in its own
		// process.
		static const std::vector<uint8_t> Data = [] {
			std::vector<uint8_t> D(4u << 20);
			std::mt19937 Random(7);
			for (auto& B : D)
				B = (uint8_t)Random();
			return D;
		}();
		return Data;
	}

	void BM_PlatformCrc32(benchmark::State& State)
	{
		const std::vector<uint8_t>& Data = Bytes();
		for (auto _ : State)
			benchmark::DoNotOptimize(PlatformCrc32(0, Data.data(), (uint32_t)Data.size()));
		// Lets the table show throughput: each iteration counts as 4,194,304 bytes.
		State.SetBytesProcessed(State.iterations() * (int64_t)Data.size());
	}

	void BM_ZlibCrc32(benchmark::State& State)
	{
		const std::vector<uint8_t>& Data = Bytes();
		// DoNotOptimize uses the result, so the compiler cannot drop the call as dead code.
		for (auto _ : State)
			benchmark::DoNotOptimize(crc32(0, Data.data(), (uInt)Data.size()));
		State.SetBytesProcessed(State.iterations() * (int64_t)Data.size());
	}
}

BENCHMARK(BM_PlatformCrc32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_PlatformCrc32, BM_ZlibCrc32);
