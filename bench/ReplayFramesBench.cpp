// The stored M01_BEACH replay drawn as the main job draws it: the offline
// module boots the sample mission map and plays the replay's input, the
// game ticking and the frames drawn through the render device and the
// host's graphics engine (the glow on every frame). Each run is a process
// of its own (this program started again with --replay-frames-child), in
// which the module runs under the manual clock, so that the main loop's
// pauses between frames take no time and the frames follow each other as
// fast as they are ticked and drawn. The time measured is the wall time
// from the 60th presented frame to the last, per frame; the counter
// game_over_wall is a frame's game time (its recorded step, 1/60 s) over
// it. One variant has the default graphics threads, the other one
// (QOR_GRAPHICS_THREADS=1: the lists run on the game's thread, the pixels
// on one thread).
#include "bench/BenchSmoke.h"
#include "bench/BenchRatio.h"
#include "bench/ReplayFramesChild.h"
#include "core/base/CoreGlobals.h"
#include "launch/LaunchMain.h"
#include "launch/ModuleEntry.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/InputRecording.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	constexpr int FRAMES = 600;
	constexpr int FIRST_TIMED = 60;

	struct FTimes
	{
		std::atomic<uint64_t> Presents{0};
		std::chrono::steady_clock::time_point First, Last;
	};

	void NotePresent(uint64_t, const FDisplayFrame&, void* Arg)
	{
		FTimes& T = *(FTimes*)Arg;
		const uint64_t N = ++T.Presents;
		const auto Now = std::chrono::steady_clock::now();
		if (N == FIRST_TIMED)
			T.First = Now;
		T.Last = Now;
	}

	// One child: wall seconds from the 60th present to the last and the
	// presents between, or nothing.
	bool RunChild(bool OneThread, double* Seconds, double* Frames)
	{
		std::string Command = std::string("'") + BenchProgramPath() + "' --replay-frames-child";
		Command = (OneThread ? "QOR_GRAPHICS_THREADS=1 " : "env -u QOR_GRAPHICS_THREADS ") + Command;
		FILE* P = popen(Command.c_str(), "r");
		if (!P)
			return false;
		char Line[512];
		bool Found = false;
		while (fgets(Line, sizeof(Line), P))
			if (sscanf(Line, "replay-frames %lf %lf", Seconds, Frames) == 2)
				Found = true;
		return pclose(P) == 0 && Found && *Frames > 0;
	}

	void Replay(benchmark::State& State, bool OneThread)
	{
		double PerFrame = 0;
		for (auto _ : State)
		{
			double Seconds = 0, Frames = 0;
			if (!RunChild(OneThread, &Seconds, &Frames))
			{
				State.SkipWithError("the replay did not run");
				return;
			}
			PerFrame = Seconds / Frames;
			State.SetIterationTime(PerFrame);
		}
		State.counters["game_over_wall"] = PerFrame > 0 ? (1.0 / 60.0) / PerFrame : 0.0;
	}

	void BM_ReplayFrames(benchmark::State& State)
	{
		Replay(State, false);
	}

	void BM_ReplayFramesOneThread(benchmark::State& State)
	{
		Replay(State, true);
	}
} // namespace

int ReplayFramesChild()
{
	char Folder[] = "/tmp/qor_replay_bench_XXXXXX";
	if (!mkdtemp(Folder))
		return 1;
	const std::string Host = std::string(Folder) + "/host", Ms = std::string(Folder) + "/ms";
	std::filesystem::create_directory(Host);
	std::filesystem::create_directory(Ms);
	// The module's settings as the replay tests give them.
	setenv("QOR_DISC0", QOR_SAMPLE_DISC0, 1);
	setenv("QOR_HOST0", Host.c_str(), 1);
	setenv("QOR_MS0", Ms.c_str(), 1);
	setenv("QOR_RUN_FRAMES", std::to_string(BenchSmokeRun() ? FIRST_TIMED + 30 : FRAMES).c_str(), 1);
	setenv("QOR_SEED", "20061", 1);
	setenv("QOR_LOCAL_TIME", "2006-06-01 12:00:00", 1);
	std::string Why;
	if (!PlatformInputStartReplay(QOR_REPLAY_INPUT, Why))
	{
		fprintf(stderr, "%s\n", Why.c_str());
		std::filesystem::remove_all(Folder);
		return 1;
	}
	FTimes Times;
	PlatformDisplaySetPresentHook(&NotePresent, &Times);
	PlatformSetManualClock(true, 1000000);
	PlatformSetManualDelays(true);
	// As the offline module's main starts it.
	BuildConfig = BUILD_Offline;
	const char* Args[] = {"qoroff", "M01_BEACH.jexmap"};
	const int Result = ModuleStart(2, Args, &LaunchMain);
	const uint64_t Presents = Times.Presents.load();
	const double Seconds = std::chrono::duration<double>(Times.Last - Times.First).count();
	printf("replay-frames %.9f %.0f\n", Seconds, Presents > FIRST_TIMED ? (double)(Presents - FIRST_TIMED) : 0.0);
	fflush(stdout);
	std::filesystem::remove_all(Folder);
	// The module's threads are left as they are.
	_exit(Result == 0 ? 0 : 1);
}

BENCHMARK(BM_ReplayFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(3));
BENCHMARK(BM_ReplayFramesOneThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(3));
BENCH_RATIO(BM_ReplayFrames, BM_ReplayFramesOneThread);
