// The benchmark program. Each benchmark runs in a process of its own,
// forked from this one once the memory map and the engine heap are set up:
// it starts with the whole engine heap and gives all of it back when it
// ends, whatever it built (scenes, packages, names) and kept for its runs.
// The processes print one table between them; at the end this process
// prints each declared pair's ratio from the times they sent back.
#include "bench/BenchRatio.h"
#include "bench/ReplayFramesChild.h"
#include "core/base/Crc.h"
#include "core/base/HeapAllocator.h"
#include "platform/MemoryMap.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
	std::vector<std::pair<std::string, std::string>>& Ratios()
	{
		static std::vector<std::pair<std::string, std::string>> R;
		return R;
	}

	// Google Benchmark's narrowest name column.
	constexpr size_t NarrowestNameColumn = 10;

	// The console reporter of one benchmark's process. Its runs join the
	// table the processes before it printed: the machine's description only
	// in the first, the name column as wide as the longest name of the whole
	// run, the column header again only where the counters change. Each
	// run's time per iteration and the counters of the last header go back
	// to the parent through a pipe, one line each.
	class FProcessReporter : public benchmark::ConsoleReporter
	{
	public:
		FProcessReporter(int InPipe, bool InFirst, size_t InWidest, std::vector<std::string> InCounters, size_t InOwnName)
			: Pipe(InPipe),
			  First(InFirst),
			  Widest(InWidest),
			  HeaderCounters(std::move(InCounters)),
			  OwnName(InOwnName)
		{
		}
		bool ReportContext(const Context& C) override
		{
			if (First)
				ConsoleReporter::ReportContext(C);
			else
			{
				printed_header_ = true;
				prev_counters_.clear();
				for (const std::string& Name : HeaderCounters)
					prev_counters_[Name] = benchmark::Counter();
			}
			// The context's width is this process's one name (and the
			// aggregates' suffix, if any).
			name_field_width_ = C.name_field_width - std::max(NarrowestNameColumn, OwnName) + std::max(NarrowestNameColumn, Widest);
			return true;
		}
		void ReportRuns(const std::vector<Run>& Runs) override
		{
			std::string Lines;
			for (const Run& R : Runs)
				if (R.error_occurred)
					Lines += "E\t" + R.benchmark_name() + "\n";
				else if (R.run_type == Run::RT_Iteration)
				{
					char Time[64];
					snprintf(Time, sizeof(Time), "%.17g", R.GetAdjustedRealTime());
					Lines += "T\t" + R.benchmark_name() + "\t" + Time + "\n";
				}
			ConsoleReporter::ReportRuns(Runs);
			Lines += "C";
			for (const auto& Counter : prev_counters_)
				Lines += "\t" + Counter.first;
			Lines += "\n";
			Send(Lines);
		}

	private:
		void Send(const std::string& Text)
		{
			for (size_t Done = 0; Done < Text.size();)
			{
				const ssize_t N = write(Pipe, Text.data() + Done, Text.size() - Done);
				if (N <= 0)
					return;
				Done += (size_t)N;
			}
		}
		int Pipe;
		bool First;
		size_t Widest;
		std::vector<std::string> HeaderCounters;
		size_t OwnName;
	};

	// What a benchmark's process sent back.
	struct FProcessResult
	{
		std::map<std::string, double> Times;
		std::vector<std::string> HeaderCounters;
		// Runs that stopped with an error (the table shows the message).
		INT Errors = 0;
		bool Sent = false;
	};

	std::vector<std::string> SplitTabs(const std::string& Line)
	{
		std::vector<std::string> Out;
		std::stringstream In(Line);
		for (std::string Field; std::getline(In, Field, '\t');)
			Out.push_back(Field);
		return Out;
	}

	// Reads a child's pipe to its end.
	std::string ReadAll(int Fd)
	{
		std::string Out;
		char Buffer[4096];
		for (ssize_t N; (N = read(Fd, Buffer, sizeof(Buffer))) > 0;)
			Out.append(Buffer, (size_t)N);
		return Out;
	}

	// The benchmarks the command line selects, as this program lists them
	// when run again with --benchmark_list_tests (the filter and the other
	// switches as given).
	bool ListBenchmarks(const std::vector<std::string>& Args, std::vector<std::string>& Names)
	{
		int Fds[2];
		if (pipe(Fds) != 0)
			return false;
		fflush(stdout);
		const pid_t Child = fork();
		if (Child < 0)
			return false;
		if (Child == 0)
		{
			dup2(Fds[1], STDOUT_FILENO);
			close(Fds[0]);
			close(Fds[1]);
			std::vector<char*> Argv;
			for (const std::string& A : Args)
				Argv.push_back(const_cast<char*>(A.c_str()));
			std::string List = "--benchmark_list_tests=true";
			Argv.push_back(List.data());
			Argv.push_back(nullptr);
			execv("/proc/self/exe", Argv.data());
			_exit(127);
		}
		close(Fds[1]);
		std::stringstream Listed(ReadAll(Fds[0]));
		close(Fds[0]);
		int Status = 0;
		waitpid(Child, &Status, 0);
		for (std::string Line; std::getline(Listed, Line);)
			if (!Line.empty())
				Names.push_back(Line);
		return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
	}

	// The filter that selects exactly the benchmark Name.
	std::string ExactFilter(const std::string& Name)
	{
		std::string Out = "^";
		for (char c : Name)
		{
			if (strchr("\\^$.|?*+()[]{}", c))
				Out += '\\';
			Out += c;
		}
		return Out + "$";
	}

	// Runs the benchmark Name in a process of its own; false when the
	// process did not end with exit status 0 or a run stopped with an error.
	bool RunInOwnProcess(const std::string& Name, bool First, size_t Widest, FProcessResult& Result)
	{
		int Fds[2];
		if (pipe(Fds) != 0)
			return false;
		fflush(stdout);
		fflush(stderr);
		std::cout.flush();
		const pid_t Child = fork();
		if (Child < 0)
			return false;
		if (Child == 0)
		{
			close(Fds[0]);
			FProcessReporter Reporter(Fds[1], First, Widest, Result.HeaderCounters, Name.size());
			benchmark::RunSpecifiedBenchmarks(&Reporter, ExactFilter(Name));
			std::cout.flush();
			close(Fds[1]);
			benchmark::Shutdown();
			std::exit(0);
		}
		close(Fds[1]);
		std::stringstream Sent(ReadAll(Fds[0]));
		close(Fds[0]);
		int Status = 0;
		waitpid(Child, &Status, 0);
		for (std::string Line; std::getline(Sent, Line);)
		{
			const std::vector<std::string> Fields = SplitTabs(Line);
			if (Fields.size() == 3 && Fields[0] == "T")
				Result.Times[Fields[1]] = strtod(Fields[2].c_str(), nullptr);
			else if (Fields.size() == 2 && Fields[0] == "E")
				Result.Errors++;
			else if (!Fields.empty() && Fields[0] == "C")
			{
				Result.HeaderCounters.assign(Fields.begin() + 1, Fields.end());
				Result.Sent = true;
			}
		}
		if (WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
			return Result.Errors == 0;
		if (WIFSIGNALED(Status))
			fprintf(stderr, "%s: the benchmark's process ended on signal %d\n", Name.c_str(), WTERMSIG(Status));
		else
			fprintf(stderr, "%s: the benchmark's process ended with exit status %d\n", Name.c_str(), WEXITSTATUS(Status));
		return false;
	}

	void PrintRatios(const std::map<std::string, double>& Times)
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

	// Whether the command line asks only for the list of benchmarks.
	bool AsksForList(const std::vector<std::string>& Args)
	{
		for (const std::string& A : Args)
			if (A == "--benchmark_list_tests" || A == "--benchmark_list_tests=true" || A == "--benchmark_list_tests=1")
				return true;
		return false;
	}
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
	if (argc == 2 && strcmp(argv[1], "--mission-tick-child") == 0)
		return MissionTickChild();
	const std::vector<std::string> Args(argv, argv + argc);
	PlatformMapMemory();
	InitCrcTables();
	InitEngineHeap();
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	if (AsksForList(Args))
	{
		benchmark::RunSpecifiedBenchmarks();
		benchmark::Shutdown();
		return 0;
	}
	std::vector<std::string> Names;
	if (!ListBenchmarks(Args, Names))
	{
		fprintf(stderr, "cannot list the benchmarks\n");
		return 1;
	}
	size_t Widest = 0;
	for (const std::string& Name : Names)
		Widest = std::max(Widest, Name.size());
	std::map<std::string, double> Times;
	FProcessResult Last;
	INT Failed = 0;
	for (size_t i = 0; i < Names.size(); i++)
	{
		FProcessResult Result;
		Result.HeaderCounters = Last.HeaderCounters;
		// The first process that reports prints the machine's description.
		if (!RunInOwnProcess(Names[i], !Last.Sent, Widest, Result))
			Failed++;
		Times.insert(Result.Times.begin(), Result.Times.end());
		if (Result.Sent)
			Last = std::move(Result);
	}
	PrintRatios(Times);
	benchmark::Shutdown();
	if (Failed)
	{
		fprintf(stderr, "%d of %zu benchmarks failed\n", Failed, Names.size());
		return 1;
	}
	return 0;
}
