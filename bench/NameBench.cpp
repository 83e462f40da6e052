// Name table lookups against std::unordered_map<std::string, uint32_t> with a
// case-insensitive hash and comparison, on the same texts in the same run.
//
// Each benchmark times both sides on every iteration and reports:
//   fname_ns    nanoseconds per lookup through FName
//   std_ns      nanoseconds per lookup through the unordered_map
//   std_over_fname = std_ns / fname_ns: above 1 means the name table is
//                 faster, below 1 means it is slower.
#include "core/containers/Name.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
	inline char FoldUpper(char C) { return (C >= 'a' && C <= 'z') ? (char)(C - 32) : C; }

	struct FNoCaseHash
	{
		using is_transparent = void;
		size_t operator()(std::string_view Text) const
		{
			uint64_t Hash = 1469598103934665603ull;
			for (char C : Text)
				Hash = (Hash ^ (uint8_t)FoldUpper(C)) * 1099511628211ull;
			return (size_t)Hash;
		}
	};

	struct FNoCaseEqual
	{
		using is_transparent = void;
		bool operator()(std::string_view A, std::string_view B) const
		{
			if (A.size() != B.size())
				return false;
			for (size_t i = 0; i < A.size(); i++)
				if (FoldUpper(A[i]) != FoldUpper(B[i]))
					return false;
			return true;
		}
	};

	using FStdNameMap = std::unordered_map<std::string, uint32_t, FNoCaseHash, FNoCaseEqual>;

	// Texts without trailing digits (so no number is split off), in the
	// spirit of object and property names.
	std::string MakeText(const char* Prefix, int i)
	{
		std::string Text = Prefix;
		for (int v = i;; v /= 26)
		{
			Text += (char)('a' + v % 26);
			if (v < 26)
				break;
		}
		Text += "_Actor";
		return Text;
	}

	struct FWorkload
	{
		static constexpr int Count = 4096;
		std::vector<std::string> Present;      // in the tables, as added
		std::vector<std::string> PresentUpper; // the same texts in upper case
		std::vector<std::string> Missing;      // never added
		FStdNameMap StdMap;

		FWorkload()
		{
			if (!NamesInitialized)
				FName::StaticInit();
			for (int i = 0; i < Count; i++)
			{
				Present.push_back(MakeText("Bench", i));
				std::string Upper = Present.back();
				for (char& C : Upper)
					C = FoldUpper(C);
				PresentUpper.push_back(Upper);
				Missing.push_back(MakeText("Absent", i));
				FName Name(Present.back().c_str(), FNAME_Add);
				StdMap.emplace(Present.back(), (uint32_t)Name.GetIndex());
			}
		}
	};

	FWorkload& Workload()
	{
		static FWorkload* W = new FWorkload();
		return *W;
	}

	using FClock = std::chrono::steady_clock;

	void Report(benchmark::State& State, double FNameNs, double StdNs, int64_t Ops)
	{
		double PerFName = FNameNs / (double)Ops;
		double PerStd = StdNs / (double)Ops;
		State.counters["fname_ns"] = PerFName;
		State.counters["std_ns"] = PerStd;
		State.counters["std_over_fname"] = PerFName > 0 ? PerStd / PerFName : 0;
		State.SetItemsProcessed(Ops * 2);
	}
}

// Find-or-add of texts already present, looked up in another letter case.
static void BM_NameFindOrAdd(benchmark::State& State)
{
	FWorkload& W = Workload();
	double FNameNs = 0, StdNs = 0;
	int64_t Ops = 0;
	for (auto _ : State)
	{
		auto T0 = FClock::now();
		for (const std::string& Text : W.PresentUpper)
		{
			FName Name(Text.c_str(), FNAME_Add);
			benchmark::DoNotOptimize(Name);
		}
		auto T1 = FClock::now();
		for (const std::string& Text : W.PresentUpper)
		{
			auto It = W.StdMap.find(std::string_view(Text));
			if (It == W.StdMap.end())
				It = W.StdMap.emplace(Text, (uint32_t)W.StdMap.size()).first;
			benchmark::DoNotOptimize(It->second);
		}
		auto T2 = FClock::now();
		FNameNs += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(T1 - T0).count();
		StdNs += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(T2 - T1).count();
		Ops += FWorkload::Count;
	}
	Report(State, FNameNs, StdNs, Ops);
}
BENCHMARK(BM_NameFindOrAdd);

// Find-only: half of the texts are present, half missing.
static void BM_NameFindOnly(benchmark::State& State)
{
	FWorkload& W = Workload();
	double FNameNs = 0, StdNs = 0;
	int64_t Ops = 0;
	for (auto _ : State)
	{
		auto T0 = FClock::now();
		for (int i = 0; i < FWorkload::Count; i++)
		{
			const std::string& Text = (i & 1) ? W.Missing[i] : W.PresentUpper[i];
			FName Name(Text.c_str(), FNAME_Find);
			benchmark::DoNotOptimize(Name);
		}
		auto T1 = FClock::now();
		for (int i = 0; i < FWorkload::Count; i++)
		{
			const std::string& Text = (i & 1) ? W.Missing[i] : W.PresentUpper[i];
			auto It = W.StdMap.find(std::string_view(Text));
			uint32_t Index = It == W.StdMap.end() ? 0 : It->second;
			benchmark::DoNotOptimize(Index);
		}
		auto T2 = FClock::now();
		FNameNs += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(T1 - T0).count();
		StdNs += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(T2 - T1).count();
		Ops += FWorkload::Count;
	}
	Report(State, FNameNs, StdNs, Ops);
}
BENCHMARK(BM_NameFindOnly);
