#include "launch/EngineStart.h"
#include "launch/CommandLineSwitches.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/base/PoolAllocator.h"
#include "platform/ImageSection.h"
#include "platform/SystemEvents.h"

ENGINE_IMAGE_DATA FLOAT EngineFramesPerSecond = 0.f;
ENGINE_IMAGE_DATA UBOOL (*EngineHasPendingLevel)() = nullptr;
ENGINE_IMAGE_DATA void (*SaveProfileUpdateHook)() = nullptr;
ENGINE_IMAGE_DATA void (*FinishJoinedStartupHook)() = nullptr;
ENGINE_IMAGE_DATA INT MainLoopFrameCount = 0;

namespace
{
	constexpr FLOAT MinFrameSeconds = 0.01f;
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

	while (EngineRunning && !ExitRequested.load())
	{
		DWORD Now = FrameTicks();
		FLOAT Step = TicksToSeconds(Now - Previous);
		if (Step < MinFrameSeconds)
		{
			do
			{
				SleepSeconds(MinFrameSeconds);
				Now = FrameTicks();
				Step = TicksToSeconds(Now - Previous);
			} while (Step < MinFrameSeconds);
			Step = MinFrameSeconds;
		}
		else if (Step > MaxFrameSeconds)
		{
			Step = MaxFrameSeconds;
		}

		if (!IsOfflineBuild() && MainLoopFrameCount == 15 && JoinedSwitch && (LinearLoadReplay || LinearLoadRecord))
		{
			if (EngineHasPendingLevel && EngineHasPendingLevel())
				MainLoopFrameCount = 5;
			else if (FinishJoinedStartupHook)
				FinishJoinedStartupHook();
		}

		if (IsOfflineBuild() || DisplayListCache)
		{
			PlatformCheckCallbacks();
			HandleExitRequest();
			INT State = FPSPSystemState::Get()->Tick();
			if (SaveProfileUpdateHook)
				SaveProfileUpdateHook();
			if (State == SYSSTATE_Reloading || State == SYSSTATE_Resumed || State == SYSSTATE_Suspended)
			{
				if (State == SYSSTATE_Reloading)
					ReloadSeen = 1;
				// The display's buffer swap paces these frames; without a
				// display the loop must not spin.
				if (!SystemStateHooks.SwapBuffers)
					SleepSeconds(MinFrameSeconds);
				continue;
			}
			if (State == SYSSTATE_Ready && ReloadSeen)
			{
				if (SystemStateHooks.ResumeSound)
					SystemStateHooks.ResumeSound();
				ReloadSeen = 0;
			}
		}
		else
		{
			PollSystemCallbacks();
		}

		MainLoopFrameCount++;
		if (GameTickHook)
			GameTickHook(Step);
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
			EngineFramesPerSecond = (FLOAT)FpsCount / TicksToSeconds(Since);
			FpsCount = 0;
			FpsBase = Now;
		}
		Previous = Now;
	}
	EngineRunning = 0;
}
