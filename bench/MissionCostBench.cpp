// What the game costs on top of the engine, on the sample mission as the
// executables load it.
//
// The level tick: the online module boots M01_BEACH (its command line's
// map) in a child process (this program started again with
// --mission-tick-child) and plays the stored M01_BEACH input under the
// manual clock; after the frame at which the Germans have seen the player
// (the watch after the main loop's frame, outside any draw) the child ticks
// the mission's level on its own, no frame drawn, once with every actor
// (every soldier's mind, the unit AI, the firing controllers, the HUD and
// its icons, the player's controller) and once with only the actors of the
// engine's own classes (the level's info, zones, lights, emitters, movers,
// navigation points: the idle tick of the same map; the game's actors stay
// in the level, passed over as its pass passes over empty slots). The time
// is a tick's, the mean of the ticks. The full tick's benchmark and the
// idle tick's report from the same children, each giving both figures.
//
// The whole run: the built online module itself, as a player runs it on
// one core, plays a long stored input through the front end and the
// mission, each frame drawn; the counter game_over_wall is the run's game
// time (the recorded steps of the frames it plays) over its wall time, boot
// and loading included. The run is Play.input (from the title to the
// mission's end) where it is stored, otherwise StoryStart.input (the
// title, the main menu, story and difficulty into M01_BEACH on a stick with
// a profile) followed by the mission walk M01_BEACH_win.input on its map,
// each with its own process. The figure is meant pinned to one core:
// `taskset -c 0 build/release/bench/qor_bench --benchmark_filter=WholeRun`.
#include "bench/BenchRatio.h"
#include "bench/BenchSmoke.h"
#include "bench/ReplayFramesChild.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Object.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "launch/EngineStart.h"
#include "launch/RepeatableRun.h"
#include "platform/FileDevices.h"
#include "platform/InputRecording.h"
#include "tests/support/ProfileSaves.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
	// The frame after which the level ticks on its own (the Germans have
	// the player in sight and fire), and how many ticks each form runs.
	constexpr int TICK_FROM = 300;
	constexpr int TICKS = 300;
	constexpr FLOAT TICK_STEP = 1.f / 60.f;
	constexpr INT LEVEL_TICK_ALL = 2;

	// Whether an actor's class is one of the engine's own (its package
	// Engine or Core); the game's classes live in its script packages.
	bool IsEngineActor(const AActor* Actor)
	{
		const UObject* Package = Actor->Class ? Actor->Class->GetOutermost() : nullptr;
		const char* Name = Package ? Package->GetName() : "";
		return strcmp(Name, "Engine") == 0 || strcmp(Name, "Core") == 0;
	}

	double TickSeconds(ULevel* Level, int Ticks)
	{
		const auto Start = std::chrono::steady_clock::now();
		for (int i = 0; i < Ticks; i++)
			Level->Tick(LEVEL_TICK_ALL, TICK_STEP);
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() / Ticks;
	}

	struct FMissionTickWatch : FRunFrameWatch
	{
		int From = TICK_FROM, Ticks = TICKS;
		std::string Folder;
		void AfterFrame(INT Frame) override
		{
			if (Frame != From)
				return;
			UGameEngine* Engine = GameEngineObject;
			ULevel* Level = Engine ? Engine->CurrentLevel : nullptr;
			if (!Level)
			{
				std::filesystem::remove_all(Folder);
				_exit(1);
			}
			const double Full = TickSeconds(Level, Ticks);
			// The game's actors out of the pass, then back in their slots.
			std::vector<std::pair<INT, AActor*>> Game;
			INT EngineActors = 0;
			for (INT i = 0; i < Level->Actors.Num; i++)
				if (AActor* A = Level->Actors[i]; A && !IsEngineActor(A))
				{
					Game.emplace_back(i, A);
					Level->Actors[i] = nullptr;
				}
				else if (A)
					EngineActors++;
			const double Idle = TickSeconds(Level, Ticks);
			for (const auto& [Slot, Actor] : Game)
				Level->Actors[Slot] = Actor;
			printf("mission-tick %.9f %.9f %zu %d\n", Full, Idle, Game.size(), (int)EngineActors);
			fflush(stdout);
			std::filesystem::remove_all(Folder);
			// The module's threads are left as they are.
			_exit(0);
		}
	};

	// One child's figures: a full tick's and an idle tick's seconds and the
	// two counts of actors.
	struct FTickRun
	{
		double Full = 0, Idle = 0, GameActors = 0, EngineActors = 0;
	};

	bool RunTickChild(FTickRun& Run)
	{
		const std::string Line = BenchChildLine("env -u QOR_GRAPHICS_THREADS", "--mission-tick-child", "mission-tick ");
		return sscanf(Line.c_str(), "mission-tick %lf %lf %lf %lf", &Run.Full, &Run.Idle, &Run.GameActors, &Run.EngineActors) == 4;
	}

	// How many children run: each gives both benchmarks an iteration.
	constexpr int TICK_RUNS = 3;
	int TickRunCount()
	{
		return BenchIterations(TICK_RUNS);
	}

	// The children's figures. Each child ticks the level both ways, so the
	// first of the two benchmarks to run starts them and the other reports
	// from the same figures. Each benchmark runs in a process of its own,
	// forked from the one that lists them (BenchMain.cpp): the figures lie
	// in a page those processes share, mapped before the first is forked.
	struct FTickRuns
	{
		bool Started;
		int Count;
		FTickRun Runs[TICK_RUNS];
	};

	FTickRuns& SharedTickRuns()
	{
		static FTickRuns* const Shared = [] {
			void* Page = mmap(nullptr, sizeof(FTickRuns), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
			return Page == MAP_FAILED ? new FTickRuns() : new (Page) FTickRuns();
		}();
		return *Shared;
	}
	// Mapped as the program starts.
	const bool TickRunsMapped = (SharedTickRuns(), true);

	// The children's figures, run on the first call in the whole program;
	// null unless every child gave its figures.
	const FTickRuns* TickRuns()
	{
		FTickRuns& Shared = SharedTickRuns();
		if (!Shared.Started)
		{
			Shared.Started = true;
			while (Shared.Count < TickRunCount() && RunTickChild(Shared.Runs[Shared.Count]))
				Shared.Count++;
		}
		return Shared.Count == TickRunCount() ? &Shared : nullptr;
	}

	void MissionTick(benchmark::State& State, bool WithGame)
	{
		const FTickRuns* Runs = TickRuns();
		if (!Runs)
		{
			State.SkipWithError("the mission's level did not tick");
			return;
		}
		const FTickRun* Run = nullptr;
		int Next = 0;
		for (auto _ : State)
		{
			Run = &Runs->Runs[Next++ % Runs->Count];
			State.SetIterationTime(WithGame ? Run->Full : Run->Idle);
		}
		if (!Run)
			return;
		State.counters["actors"] = WithGame ? Run->GameActors + Run->EngineActors : Run->EngineActors;
		// A tick's share of the console's frame.
		State.counters["of_frame"] = (WithGame ? Run->Full : Run->Idle) * 59.94;
	}

	void BM_MissionLevelTick(benchmark::State& State)
	{
		MissionTick(State, true);
	}

	void BM_MissionIdleLevelTick(benchmark::State& State)
	{
		MissionTick(State, false);
	}

	// The game time of an input's first Frames frames: their recorded steps.
	double InputSeconds(const std::vector<FInputFrame>& Input, size_t Frames)
	{
		double Seconds = 0;
		for (size_t i = 0; i < Frames && i < Input.size(); i++)
			Seconds += Input[i].DeltaSeconds;
		return Seconds;
	}

	// A stick folder holding one saved profile, saved by the profile store
	// through the launcher's save-data request as the profile pages save
	// one.
	bool WriteBenchProfileStick(const std::string& Stick, const char* Name, std::string& Why)
	{
		std::filesystem::create_directories(Stick);
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_MS0, Stick.c_str());
		if (!OpenProfileSaves())
		{
			Why = "no volatile block for the profile's save";
			return false;
		}
		const bool Saved = SaveProfileToSlot(0, [&](FOptionsRecord& Record) { strcpy(Record.ProfileName, Name); }) == 2;
		CloseProfileSaves();
		if (!Saved)
			Why = "the profile was not saved";
		return Saved;
	}

	struct FRunPart
	{
		const char* Input;
		const char* Map;
	};

	// The whole run's parts, in turn on one stick: the main job's own run
	// from the title (Play.input, qoron without arguments on an empty
	// stick, where the player creates a profile) once it is stored, until
	// then the story start and the winning walk. The story start's stick
	// holds the profile a player's earlier run would have saved (an empty
	// stick leads to profile creation instead).
	struct FRun
	{
		std::vector<FRunPart> Parts;
		bool NeedsProfile;
	};

	FRun WholeRun()
	{
		if (std::filesystem::exists(QOR_REPLAY_DIR "/Play.input"))
			return {{{"Play.input", nullptr}}, false};
		return {{{"StoryStart.input", nullptr}, {"M01_BEACH_win.input", "M01_BEACH.jexmap"}}, true};
	}

	// Plays one part with the built module; answers its wall seconds, or a
	// negative number.
	double PlayPart(const FRunPart& Part, const std::string& Stick, const std::string& Host, int Frames)
	{
		const std::string Command = "env -u QOR_EDRAM_FD -u QOR_GRAPHICS_THREADS QOR_DISC0='" QOR_SAMPLE_DISC0 "' QOR_MS0='" +
			Stick + "' QOR_HOST0='" + Host + "' QOR_INPUT='" QOR_REPLAY_DIR "/" + Part.Input +
			"' QOR_RUN_FRAMES=" + std::to_string(Frames) +
			" QOR_REPLAY_NO_WAIT=1 QOR_SEED=20061 'QOR_LOCAL_TIME=2006-06-01 12:00:00' QOR_FRAME_DIR= QOR_AUDIO_WAV= "
			"QOR_RECORD_INPUT= QOR_INPUT_RESUME= QOR_STATE_REPORT= timeout 300 '" QOR_QORON_PATH "' " +
			(Part.Map ? Part.Map : "") + " >/dev/null 2>&1";
		const auto Start = std::chrono::steady_clock::now();
		const int Status = system(Command.c_str());
		const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
		return Status == 0 ? Seconds : -1.0;
	}

	void BM_WholeRunOneCore(benchmark::State& State)
	{
		char Folder[] = "/tmp/qor_whole_run_XXXXXX";
		if (!mkdtemp(Folder))
		{
			State.SkipWithError("no folder for the run");
			return;
		}
		const std::string Stick = std::string(Folder) + "/ms", Host = std::string(Folder) + "/host";
		const FRun Run = WholeRun();
		std::string Why;
		std::filesystem::create_directories(Stick);
		if (Run.NeedsProfile && !WriteBenchProfileStick(Stick, "Bench Player", Why))
		{
			std::filesystem::remove_all(Folder);
			State.SkipWithError(Why.c_str());
			return;
		}
		std::filesystem::create_directories(Host);
		// Each part's frames and their game time.
		std::vector<int> Frames;
		double GameSeconds = 0;
		for (const FRunPart& Part : Run.Parts)
		{
			std::vector<FInputFrame> Input;
			if (!LoadInputFile((std::string(QOR_REPLAY_DIR "/") + Part.Input).c_str(), Input, Why))
			{
				std::filesystem::remove_all(Folder);
				State.SkipWithError((std::string(Part.Input) + ": " + Why).c_str());
				return;
			}
			Frames.push_back(BenchSmokeRun() ? 60 : (int)Input.size());
			GameSeconds += InputSeconds(Input, (size_t)Frames.back());
		}
		double WallSeconds = 0;
		for (auto _ : State)
		{
			WallSeconds = 0;
			for (size_t i = 0; i < Run.Parts.size(); i++)
			{
				const double Wall = PlayPart(Run.Parts[i], Stick, Host, Frames[i]);
				if (Wall < 0)
				{
					std::filesystem::remove_all(Folder);
					State.SkipWithError((std::string(Run.Parts[i].Input) + " did not play").c_str());
					return;
				}
				WallSeconds += Wall;
			}
			State.SetIterationTime(WallSeconds);
		}
		std::filesystem::remove_all(Folder);
		State.counters["game_s"] = GameSeconds;
		State.counters["game_over_wall"] = WallSeconds > 0 ? GameSeconds / WallSeconds : 0.0;
	}
} // namespace

int MissionTickChild()
{
	FMissionTickWatch Watch;
	if (BenchSmokeRun())
	{
		Watch.From = 60;
		Watch.Ticks = 10;
	}
	RunBeachChild("qor_mission_tick", BUILD_Online, Watch.From + 1, [&](const std::string& Folder) {
		Watch.Folder = Folder;
		SetRunFrameWatch(&Watch);
	});
	// The watch ends the process; a run that never reached its frame did
	// not tick the mission.
	_exit(1);
}

BENCHMARK(BM_MissionLevelTick)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(TickRunCount());
BENCHMARK(BM_MissionIdleLevelTick)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(TickRunCount());
BENCH_RATIO(BM_MissionLevelTick, BM_MissionIdleLevelTick);
BENCHMARK(BM_WholeRunOneCore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
