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
#include "platform/Display.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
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
		const std::string Line = BenchChildLine(OneThread ? "QOR_GRAPHICS_THREADS=1" : "env -u QOR_GRAPHICS_THREADS",
			"--replay-frames-child", "replay-frames ");
		return sscanf(Line.c_str(), "replay-frames %lf %lf", Seconds, Frames) == 2 && *Frames > 0;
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
	FTimes Times;
	const int Result = RunBeachChild("qor_replay_bench", BUILD_Offline, BenchSmokeRun() ? FIRST_TIMED + 30 : FRAMES,
		[&](const std::string&) { PlatformDisplaySetPresentHook(&NotePresent, &Times); });
	if (Result < 0)
		return 1;
	const uint64_t Presents = Times.Presents.load();
	const double Seconds = std::chrono::duration<double>(Times.Last - Times.First).count();
	printf("replay-frames %.9f %.0f\n", Seconds, Presents > FIRST_TIMED ? (double)(Presents - FIRST_TIMED) : 0.0);
	fflush(stdout);
	// The module's threads are left as they are.
	_exit(Result == 0 ? 0 : 1);
}

BENCHMARK(BM_ReplayFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(3));
BENCHMARK(BM_ReplayFramesOneThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(3));
BENCH_RATIO(BM_ReplayFrames, BM_ReplayFramesOneThread);
