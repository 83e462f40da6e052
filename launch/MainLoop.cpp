#include "launch/EngineStart.h"
#include "launch/RepeatableRun.h"
#include "launch/CommandLineSwitches.h"
#include "launch/SystemCallbacks.h"
#include "launch/StageReport.h"
#include "launch/SystemState.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "render_psp/RenderDeviceLink.h"
#include "sound/AudioSubsystemLink.h"
#include "frontend/ProfileStoreLink.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/base/PoolAllocator.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/ImageSection.h"
#include "platform/InputRecording.h"
#include "platform/audio/AudioOutput.h"
#include "platform/SystemEvents.h"

#include <algorithm>
#include <cstdint>

ENGINE_IMAGE_DATA INT MainLoopFrameCount = 0;

namespace
{
	constexpr FLOAT MinFrameSeconds = MAIN_LOOP_MIN_FRAME_SECONDS;
	constexpr FLOAT MaxFrameSeconds = 0.2f;
	constexpr DWORD TicksPerSecond = 65536;

	// The engine clock as 16.16 fixed point, wrapping at 32 bits.
	DWORD FrameTicks()
	{
		double Ticks = (double)GetSeconds() * (double)TicksPerSecond;
		if (!(Ticks > 0.0))
			return 0;
		if (Ticks >= 18446744073709551615.0)
			return 0xFFFFFFFFu;
		return (DWORD)(QWORD)Ticks;
	}

	FLOAT TicksToSeconds(DWORD Ticks)
	{
		return (FLOAT)((double)Ticks / (double)TicksPerSecond);
	}
}

void MainLoop()
{
	EngineRunning = 1;
	DWORD Previous = FrameTicks();
	DWORD FpsBase = Previous;
	INT FpsCount = 0;
	UBOOL ReloadSeen = 0;
	MainLoopFrameCount = 0;
	PlatformInputStartFromSettings();
	CheckRepeatableRunSettings();
	const INT StateEvery = StateReportInterval();
	const INT FrameLimit = RunFrameLimit();
	const INT DrawFrom = DrawFromFrame();
	const bool NoReplayWait = ReplayWithoutWait();
	// A replay at its recorded pace: the host's clock and the replay's own
	// time from this loop's start on, each frame beginning once the clock
	// has caught up with the steps played before it. Processes that share
	// one pace (QOR_REPLAY_CLOCK_START) count both from the same moment of
	// the machine's steady clock and from the input's first line, so a
	// module whose boot took longer than another's plays its frames without
	// waiting until it is back on their common time, and a module switch
	// does not move it.
	const bool RecordedPace = ReplayAtRecordedPace();
	uint64_t SharedStart = 0;
	const bool SharedPace = RecordedPace && ReplayClockStart(SharedStart);
	const auto PaceClock = [SharedPace] { return SharedPace ? PlatformHostSteadyMicros() : PlatformSystemTime64(); };
	const QWORD PaceWallStart = SharedPace ? SharedStart : PlatformSystemTime64();
	const QWORD PaceReplayStart = SharedPace ? 0 : PlatformInputReplayedMicros();
	// The run's frames (the frame counter above may be set back): a module
	// that goes on with an earlier one's input (the menus' start of a
	// mission) counts on from the input's frame, so that a run of
	// QOR_RUN_FRAMES=N plays N frames in all and its state lines number
	// them as one run, instead of playing N more frames on live input
	// once the recorded lines are used up.
	INT Ticks = (INT)std::min<uint32_t>(PlatformInputStartFrame(), 0x7FFFFFFF);

	while (EngineRunning && !ExitRequested.load())
	{
		if (RecordedPace && PlatformInputNextFrameReplayed())
			for (;;)
			{
				// The frame begins once the clock has reached the start (a
				// shared one may lie ahead) plus the steps played before it.
				const QWORD Due = PaceWallStart + (PlatformInputReplayedMicros() - PaceReplayStart);
				const QWORD Now = PaceClock();
				if (Now >= Due || ExitRequested.load())
					break;
				PlatformDelayMicroseconds((uint32_t)std::min<QWORD>(Due - Now, (QWORD)(MinFrameSeconds * 1e6f)));
			}
		DWORD Now = FrameTicks();
		FLOAT Step = TicksToSeconds(Now - Previous);
		if (Step < MinFrameSeconds)
		{
			// A frame of a replayed input takes the file's step, so with
			// QOR_REPLAY_NO_WAIT it does not wait for the host's clock.
			while (Step < MinFrameSeconds && !(NoReplayWait && PlatformInputNextFrameReplayed()))
			{
				SleepSeconds(MinFrameSeconds);
				Now = FrameTicks();
				Step = TicksToSeconds(Now - Previous);
			}
			Step = MinFrameSeconds;
		}
		else if (Step > MaxFrameSeconds)
		{
			Step = MaxFrameSeconds;
		}
		// A replayed input file gives the frame its recorded step.
		Step = PlatformInputNextFrame(Step).DeltaSeconds;

		if (!IsOfflineBuild() && MainLoopFrameCount == 15 && JoinedSwitch && (LinearLoadReplay || LinearLoadRecord))
		{
			if (GameEngineLink->HasPendingLevel())
				MainLoopFrameCount = 5;
			else
			{
				GameEngineLink->FinishJoinedStartup();
				FinishDisplayListCacheStartup();
			}
		}

		if (IsOfflineBuild() || DisplayListCache)
		{
			// An exit request is the game engine's tick's, which first tells
			// the network peers ("QUIT"); a frame that does not tick, or a
			// tick without an engine, ends the game here.
			PlatformCheckCallbacks();
			// A resume whose reload the tick ends at once (no cache to read
			// back) is a reload seen too: the sound paused when the block
			// was given back comes back with it.
			FPSPSystemState* System = FPSPSystemState::Get();
			if (System->State == SYSSTATE_Reloading)
				ReloadSeen = 1;
			INT State = System->Tick();
			ProfileStoreLink->Update();
			if (State == SYSSTATE_Reloading || State == SYSSTATE_Resumed || State == SYSSTATE_Suspended)
			{
				HandleExitRequest();
				if (State == SYSSTATE_Reloading)
					ReloadSeen = 1;
				// The display's buffer swap paces these frames; without a
				// display the loop must not spin.
				if (!RenderDeviceLink->PacesFrames())
					SleepSeconds(MinFrameSeconds);
				continue;
			}
			if (State == SYSSTATE_Ready && ReloadSeen)
			{
				AudioSubsystemLink->Unpause();
				ReloadSeen = 0;
			}
		}
		else
		{
			PollSystemCallbacks();
		}

		MainLoopFrameCount++;
		RenderDeviceLink->ShadeFrames(Ticks + 1 >= DrawFrom);
		GameEngineLink->Tick(Step);
		// The frames' pacing counts from the loop's second frame on: the
		// first ends the load before the loop.
		if (MainLoopFrameCount == 1)
			PlatformDisplayRestartPacing();
		// A replay's frames pace its sound: the frame's step of it is mixed
		// now, after the tick that set it up.
		PlatformAudioPaceByFrames(PlatformInputReplaying());
		PlatformAudioAdvanceFrame(Step);
		// The game engine's tick ends the game for an exit request (it
		// tells the network peers first, on its next frame when the request
		// came during this one); without that engine the request ends it
		// here.
		if (!GameEngineObject || GameEngineLink != GameEngineObject)
			HandleExitRequest();
		Ticks++;
		if (StateEvery && Ticks % StateEvery == 0)
			ReportFrameState(Ticks);
		WatchStages(Ticks);
		if (MainLoopFrameCount == POOL_WALK_FRAME)
		{
			SmallBlockPool.WalkFreeLists();
			ObjectPool.WalkFreeLists();
			StringPool.WalkFreeLists();
		}

		FpsCount++;
		DWORD Since = Now - FpsBase;
		if (Since > TicksPerSecond)
		{
			GameEngineLink->SetMeasuredTickRate((FLOAT)FpsCount / TicksToSeconds(Since));
			FpsCount = 0;
			FpsBase = Now;
		}
		Previous = Now;
		// Where a run of QOR_RUN_FRAMES=Ticks ends: a watch sees the engine
		// as that run leaves it.
		if (FRunFrameWatch* Watch = GetRunFrameWatch())
			Watch->AfterFrame(Ticks);
		if (FrameLimit && Ticks >= FrameLimit)
			break;
	}
	RenderDeviceLink->ShadeFrames(1);
	EngineRunning = 0;
}
