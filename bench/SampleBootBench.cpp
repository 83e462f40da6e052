// The sample menu map's boot from its memory image against the full start
// it replaces, through the built online module: each run is a fresh
// process on a copy of the sample data folder the build makes, with
// "-HOST -autoexit", once saving the image ("-mdm") and then either
// starting in full or restoring the image ("-mdu"). The module reports how
// long the engine's start took (QOR_BOOT_TIME_REPORT): the class
// registration, core start and game engine start, or the image's restore.
// That time is what the benchmark measures (the median of three boots for
// each iteration); the boot screens around it are the same for both.
// The process pair times the whole process instead, from its start to its
// end after the menu map's first frame ("QOR_RUN_FRAMES=1" in place of
// "-autoexit"): the loading of the executable and its libraries, the boot
// screens, the engine's start and the loading bar's end.
#include "bench/BenchSmoke.h"
#include "bench/BenchRatio.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
	struct FSampleFolder
	{
		std::string Folder;
		bool Ready = false;
		~FSampleFolder()
		{
			if (!Folder.empty())
				std::filesystem::remove_all(Folder);
		}
	};

	// Runs the module on the folder; answers what it printed.
	std::string RunModule(const std::string& Folder, const char* Switches)
	{
		std::string Command = "cd '" + Folder + "' && env -u QOR_EDRAM_FD QOR_HOST0='" + Folder +
			"' QOR_BOOT_TIME_REPORT=1 timeout 60 '" QOR_QORON_PATH "' Menumap0.jexmap -HOST -autoexit " + Switches +
			" 2>&1";
		std::string Out;
		FILE* P = popen(Command.c_str(), "r");
		if (!P)
			return Out;
		char Buffer[4096];
		size_t N;
		while ((N = fread(Buffer, 1, sizeof(Buffer), P)) > 0)
			Out.append(Buffer, N);
		pclose(P);
		return Out;
	}

	// The reported start time in seconds, when it was the expected kind.
	bool StartSeconds(const std::string& Out, const char* Kind, double& Seconds)
	{
		size_t At = Out.find("Engine started in ");
		unsigned long long Micros = 0;
		char Seen[32] = {};
		if (At == std::string::npos ||
			sscanf(Out.c_str() + At, "Engine started in %llu us (%31[^)])", &Micros, Seen) != 2 ||
			std::string(Seen) != Kind)
			return false;
		Seconds = (double)Micros / 1e6;
		return true;
	}

	// Runs the module on the folder until the menu map's first frame is
	// shown; answers its wall time in seconds, or a negative value when it
	// failed.
	double ProcessSeconds(const std::string& Folder, const char* Switch)
	{
		std::vector<std::string> Env;
		for (char** E = environ; *E; E++)
			if (strncmp(*E, "QOR_", 4) != 0)
				Env.push_back(*E);
		Env.push_back("QOR_HOST0=" + Folder);
		Env.push_back("QOR_RUN_FRAMES=1");
		std::vector<char*> EnvP;
		for (std::string& E : Env)
			EnvP.push_back(E.data());
		EnvP.push_back(nullptr);
		std::vector<const char*> Args{QOR_QORON_PATH, "Menumap0.jexmap", "-HOST"};
		if (Switch[0])
			Args.push_back(Switch);
		Args.push_back(nullptr);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
		posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
		const auto Began = std::chrono::steady_clock::now();
		pid_t Pid = 0;
		int Status = 0;
		bool Ok = posix_spawn(&Pid, QOR_QORON_PATH, &Actions, nullptr, (char* const*)Args.data(), EnvP.data()) == 0 &&
			waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
		const auto Ended = std::chrono::steady_clock::now();
		posix_spawn_file_actions_destroy(&Actions);
		return Ok ? std::chrono::duration<double>(Ended - Began).count() : -1.0;
	}

	FSampleFolder& Sample()
	{
		static FSampleFolder S;
		if (S.Ready)
			return S;
		char Template[] = "/tmp/qor_sample_boot_XXXXXX";
		if (!mkdtemp(Template))
			return S;
		S.Folder = Template;
		std::error_code Error;
		std::filesystem::copy(QOR_SAMPLE_DISC0 "/PSP_GAME/USRDIR/SYSTEM", S.Folder,
			std::filesystem::copy_options::recursive, Error);
		double Ignored;
		S.Ready = !Error && StartSeconds(RunModule(S.Folder, "-mdm"), "full start", Ignored) &&
			std::filesystem::exists(S.Folder + "/ON_MEMU_O.MDI");
		return S;
	}

	// Each iteration times the median of three boots: on a busy machine a
	// boot is now and then held up by milliseconds (a processor taken away
	// at the wrong moment), which would otherwise outweigh the start itself.
	constexpr int BootsPerIteration = 3;

	void SampleBoot(benchmark::State& State, const char* Switches, const char* Kind)
	{
		if (!Sample().Ready)
			return State.SkipWithError("the sample image could not be made");
		for (auto _ : State)
		{
			double Seconds[BootsPerIteration] = {};
			for (double& Each : Seconds)
				if (!StartSeconds(RunModule(Sample().Folder, Switches), Kind, Each))
					return State.SkipWithError("the module did not report the expected start");
			std::sort(Seconds, Seconds + BootsPerIteration);
			State.SetIterationTime(Seconds[BootsPerIteration / 2]);
		}
	}

	void SampleProcess(benchmark::State& State, const char* Switch)
	{
		if (!Sample().Ready)
			return State.SkipWithError("the sample image could not be made");
		for (auto _ : State)
		{
			double Seconds[BootsPerIteration] = {};
			for (double& Each : Seconds)
				if ((Each = ProcessSeconds(Sample().Folder, Switch)) < 0)
					return State.SkipWithError("the module failed");
			std::sort(Seconds, Seconds + BootsPerIteration);
			State.SetIterationTime(Seconds[BootsPerIteration / 2]);
		}
	}

	void BM_SampleMenuFullStart(benchmark::State& State) { SampleBoot(State, "", "full start"); }
	void BM_SampleMenuFromImage(benchmark::State& State) { SampleBoot(State, "-mdu", "memory image"); }
	void BM_SampleMenuProcessFullStart(benchmark::State& State) { SampleProcess(State, ""); }
	void BM_SampleMenuProcessFromImage(benchmark::State& State) { SampleProcess(State, "-mdu"); }
}

// Each boot is a whole process with its screens: a few iterations each.
BENCHMARK(BM_SampleMenuFullStart)->UseManualTime()->Iterations(BenchIterations(7))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleMenuFromImage)->UseManualTime()->Iterations(BenchIterations(7))->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_SampleMenuFromImage, BM_SampleMenuFullStart);
BENCHMARK(BM_SampleMenuProcessFullStart)->UseManualTime()->Iterations(BenchIterations(7))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleMenuProcessFromImage)->UseManualTime()->Iterations(BenchIterations(7))->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_SampleMenuProcessFromImage, BM_SampleMenuProcessFullStart);
