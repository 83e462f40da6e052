// The engine's map and array against the standard containers.
#include "bench/BenchRatio.h"
#include "core/containers/Map.h"

#include <benchmark/benchmark.h>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
	// Times adding and finding string keys, and appending integers, in pairs that do the same work
	// on an engine container and a standard one. The standard map hashes and compares without
	// case, so that it finds the upper-case Lookups() among the mixed-case Keys(). The hash must
	// fold case as the comparison does, or equal keys could land in different buckets. Both key
	// lists are function statics, built on first use and shared by the map benchmarks.
	struct FNoCaseHash
	{
		size_t operator()(const std::string& S) const
		{
			size_t H = 1469598103934665603ull;
			for (unsigned char C : S)
				H = (H ^ (unsigned char)toupper(C)) * 1099511628211ull;
			return H;
		}
	};
	struct FNoCaseEqual
	{
		bool operator()(const std::string& A, const std::string& B) const
		{
			// Strings of different lengths are rejected before their characters are compared.
			return A.size() == B.size() && StrCompareNoCase(A.c_str(), B.c_str()) == 0;
		}
	};
	typedef std::unordered_map<std::string, INT, FNoCaseHash, FNoCaseEqual> FStdMap;

	const std::vector<std::string>& Keys()
	{
		static const std::vector<std::string> K = [] {
			std::vector<std::string> Out;
			// 7919 and 100003 share no factor, so the 10000 numbers are distinct and scattered: i
			// = 13 gives 102947 % 100003 = 2944.
			for (INT i = 0; i < 10000; i++)
				Out.push_back("Engine.Section" + std::to_string(i * 7919 % 100003) + ".Key");
			return Out;
		}();
		return K;
	}
	const std::vector<std::string>& Lookups()
	{
		static const std::vector<std::string> L = [] {
			std::vector<std::string> Out;
			for (size_t i = 0; i < Keys().size(); i++)
			{
				// 31 and 10000 share no factor, so each key is looked up once, out of insertion
				// order: i = 323 gives 10013 % 10000 = 13, which is Section2944.
				std::string S = Keys()[(i * 31) % Keys().size()];
				for (char& C : S)
					C = (char)toupper((unsigned char)C);
				Out.push_back(S);
			}
			return Out;
		}();
		return L;
	}

	void TMap_Add(benchmark::State& State)
	{
		for (auto _ : State)
		{
			// Made and destroyed inside the timed loop, so growth and teardown count too.
			TMap<FString, INT> M;
			for (size_t i = 0; i < Keys().size(); i++)
				M.Add(FString(Keys()[i].c_str()), (INT)i);
			benchmark::DoNotOptimize(M.Num());
		}
	}
	void StdMap_Add(benchmark::State& State)
	{
		for (auto _ : State)
		{
			FStdMap M;
			for (size_t i = 0; i < Keys().size(); i++)
				M.emplace(Keys()[i], (INT)i);
			benchmark::DoNotOptimize(M.size());
		}
	}
	void TMap_Find(benchmark::State& State)
	{
		TMap<FString, INT> M;
		for (size_t i = 0; i < Keys().size(); i++)
			M.Add(FString(Keys()[i].c_str()), (INT)i);
		for (auto _ : State)
			for (const std::string& K : Lookups())
				benchmark::DoNotOptimize(M.Find(K.c_str()));
	}
	void StdMap_Find(benchmark::State& State)
	{
		FStdMap M;
		for (size_t i = 0; i < Keys().size(); i++)
			M.emplace(Keys()[i], (INT)i);
		for (auto _ : State)
			for (const std::string& K : Lookups())
				benchmark::DoNotOptimize(M.find(K));
	}
	BENCHMARK(TMap_Add);
	BENCHMARK(StdMap_Add);
	BENCHMARK(TMap_Find);
	BENCHMARK(StdMap_Find);
	BENCH_RATIO(TMap_Add, StdMap_Add);
	BENCH_RATIO(TMap_Find, StdMap_Find);

	void TArray_Append(benchmark::State& State)
	{
		const INT N = (INT)State.range(0);
		for (auto _ : State)
		{
			// Starts empty with nothing reserved, so regrowth is part of the time.
			TArray<INT> A;
			for (INT i = 0; i < N; i++)
				A.AddItem(i);
			benchmark::DoNotOptimize(A.Data);
		}
	}
	void StdVector_Append(benchmark::State& State)
	{
		const INT N = (INT)State.range(0);
		for (auto _ : State)
		{
			std::vector<INT> A;
			for (INT i = 0; i < N; i++)
				A.push_back(i);
			benchmark::DoNotOptimize(A.data());
		}
	}
	BENCHMARK(TArray_Append)->Arg(100)->Arg(1000)->Arg(10000);
	BENCHMARK(StdVector_Append)->Arg(100)->Arg(1000)->Arg(10000);
	BENCH_RATIO(TArray_Append, StdVector_Append);
}
