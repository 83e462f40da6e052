#include "bench/BenchRatio.h"
#include "bench/ReplayFramesChild.h"
#include "core/base/Crc.h"
#include "core/base/HeapAllocator.h"
#include "platform/MemoryMap.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
	std::vector<std::pair<std::string, std::string>>& Ratios()
	{
		static std::vector<std::pair<std::string, std::string>> R;
		return R;
	}

	// The console reporter, which also keeps each run's time per iteration
	// so that the declared pairs can be printed as ratios at the end.
	class FRatioReporter : public benchmark::ConsoleReporter
	{
	public:
		void ReportRuns(const std::vector<Run>& Runs) override
		{
			for (const Run& R : Runs)
				if (R.run_type == Run::RT_Iteration && !R.error_occurred)
					Times[R.benchmark_name()] = R.GetAdjustedRealTime();
			ConsoleReporter::ReportRuns(Runs);
		}
		void PrintRatios()
		{
			bool Header = false;
			for (auto& [Name, Time] : Times)
			{
				for (auto& [Subject, Baseline] : Ratios())
				{
					// A pair names benchmark families; arguments after '/' must match.
					if (Name.rfind(Subject, 0) != 0 || (Name.size() > Subject.size() && Name[Subject.size()] != '/'))
						continue;
					std::string Other = Baseline + Name.substr(Subject.size());
					auto It = Times.find(Other);
					if (It == Times.end() || It->second <= 0)
						continue;
					if (!Header)
					{
						printf("\nRatios (subject time / baseline time; below 1 is faster):\n");
						Header = true;
					}
					printf("  %-48s vs %-40s %8.3f\n", Name.c_str(), Other.c_str(), Time / It->second);
				}
			}
		}
		std::map<std::string, double> Times;
	};
}

void AddBenchRatio(const char* Subject, const char* Baseline)
{
	Ratios().emplace_back(Subject, Baseline);
}

const char* BenchProgramPath()
{
	static std::string Path = [] {
		char Buffer[4096];
		const ssize_t N = readlink("/proc/self/exe", Buffer, sizeof(Buffer) - 1);
		return std::string(Buffer, N > 0 ? (size_t)N : 0);
	}();
	return Path.c_str();
}

int main(int argc, char** argv)
{
	if (argc == 2 && strcmp(argv[1], "--replay-frames-child") == 0)
		return ReplayFramesChild();
	PlatformMapMemory();
	InitCrcTables();
	InitEngineHeap();
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	FRatioReporter Reporter;
	benchmark::RunSpecifiedBenchmarks(&Reporter);
	Reporter.PrintRatios();
	benchmark::Shutdown();
	return 0;
}
