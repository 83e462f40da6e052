#include "launch/SystemCallbacks.h"
#include "core/base/CoreHost.h"
#include "launch/RepeatableRun.h"
#include "launch/StageReport.h"
#include "sound/AudioSubsystemLink.h"
#include "launch/CommandLineSwitches.h"
#include "launch/ModuleSwitch.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "net/level/LevelNet.h"
#include "core/base/CoreGlobals.h"
#include "core/files/DevicePaths.h"
#include "core/containers/CString.h"
#include "core/base/CoreGlobals.h"
#include "platform/Display.h"
#include "platform/FileDevices.h"
#include "platform/HostSettings.h"
#include "platform/HostProcess.h"
#include "platform/SystemEvents.h"

#include <cstdio>
#include "platform/ImageSection.h"

std::atomic<BYTE> SystemExitRequested{0};
std::atomic<BYTE> ImageLoading{0};
BYTE SuspendPending = 0;
BYTE ResumeComplete = 0;
BYTE HoldSwitch = 0;
BYTE Resuming = 0;
INT BatteryPercent = 0;

namespace
{
	constexpr INT PowerCallbackSlot = 0;
	// Set while the power callback is registered.
	bool PowerCallbackRegistered = false;
	std::atomic<bool> ExitThreadStarted{false};

	void PowerCallbackThunk(uint32_t PowerBits)
	{
		OnPowerEvent(1, PowerBits, nullptr);
	}

	void ExitCallbackThunk()
	{
		OnExitRequest();
	}

	void* ExitThreadEntry(void*)
	{
		ExitCallbackThreadMain();
		return nullptr;
	}

	// A standby or suspend during a mission ends the mission: the module
	// starts again on the menu map.
	[[noreturn]] void RestartAfterStandby()
	{
		AcquireVolatileMemory(0);
		ReleaseVolatileMemory(0);
		UnregisterPowerCallback();
		TCHAR Line[LAUNCH_COMMAND_LINE_SIZE];
		BuildStandbyRestartLine(Line, sizeof(Line));
		PlatformPowerUnlock();
		StartModule(0, Line);
	}
}

INT RegisterPowerCallback()
{
	if (PowerCallbackRegistered)
		return 0;
	INT Result = PlatformRegisterPowerCallback(PowerCallbackSlot, &PowerCallbackThunk);
	if (Result < 0)
	{
		printf("PowerCallback_RegisterPowerCallback: Cannot registrate KvoPowerCallback (%d)...\n", Result);
		return -1;
	}
	PowerCallbackRegistered = true;
	return 0;
}

INT UnregisterPowerCallback()
{
	if (PowerCallbackRegistered)
	{
		PlatformUnregisterPowerCallback(PowerCallbackSlot);
		PowerCallbackRegistered = false;
	}
	return 0;
}

INT StartExitCallbackThread()
{
	if (ExitThreadStarted.exchange(true))
		return 0;
	if (!PlatformStartDetachedThread("ExitCallbackThread", 0x400, &ExitThreadEntry, nullptr))
	{
		ExitThreadStarted.store(false);
		return -1;
	}
	return 0;
}

void ExitCallbackThreadMain()
{
	PlatformRegisterExitCallback(&ExitCallbackThunk);
	PlatformSleepWithCallbacks();
}

INT OnExitRequest()
{
	BYTE Earlier = SystemExitRequested.exchange(1);
	// A failed image load never returns, so the request cannot wait for the
	// main thread then. A second request means the main thread has not
	// come to its poll since the first: the host does not wait for it.
	if (ImageLoading.load() || Earlier)
	{
		fputs("Exiting at the system's request\n", stdout);
		EndRun(0);
	}
	return 0;
}

INT OnPowerEvent(INT, DWORD PowerBits, void*)
{
	BatteryPercent = (INT)(PowerBits & POWER_BATTERY_MASK);
	HoldSwitch = (PowerBits & POWER_HOLD_SWITCH) ? 1 : 0;
	if (PowerBits & POWER_STANDBY)
	{
		SuspendPending = 1;
		ReleaseVolatileMemory(1);
	}
	if (PowerBits & POWER_RESUME_COMPLETE)
	{
		if (GetDataRoot() == DATA_ROOT_Disc && !(PlatformDiscGetDriveState() & DISC_STATE_READY))
		{
			// Without a disc there is nothing to wait for here: the next
			// disc access waits for it with the system's callbacks served.
			if (PlatformDiscActivate() == FILE_OK)
				PlatformDiscWaitDriveState(DISC_STATE_READY, 0);
		}
		if (!VolatileMemoryDialogActive)
			AcquireVolatileMemory(1);
		SuspendPending = 0;
		ResumeComplete = 1;
		// A network game cannot go on after a standby: the level tick
		// reports it.
		GNetResumed = 1;
	}
	if (PowerBits & POWER_RESUMING)
	{
		Resuming = 1;
		FPSPSystemState::Get()->MarkResumed();
	}
	if (PowerBits & POWER_SUSPENDING)
	{
		SuspendPending = 1;
		ReleaseVolatileMemory(1);
	}
	return 0;
}

void HandleExitRequest()
{
	if (!SystemExitRequested.load())
		return;
	ExitAtSystemRequest();
}

void ExitAtSystemRequest()
{
	fputs("Exiting at the system's request\n", stdout);
	EndRun(0);
}

void FinishRun()
{
	AudioSubsystemLink->Destroy();
	FinishStageReport();
	// How the frames kept up with the display, from the main loop's second
	// frame on (QOR_FRAME_PACING_REPORT).
	if (PlatformGetSetting("QOR_FRAME_PACING_REPORT"))
	{
		const FDisplayPacing Pacing = PlatformDisplayPacing();
		printf("Frame pacing: %llu frames presented over %llu vertical blanks, %llu blanks without a new frame (at most %llu in a row)\n",
			(unsigned long long)Pacing.Presented, (unsigned long long)Pacing.Blanks, (unsigned long long)Pacing.Repeats,
			(unsigned long long)Pacing.LongestRepeat);
		fflush(stdout);
	}
}

void EndRun(INT Code)
{
	// A second end (a request on the exit thread while the main thread
	// ends the run) only exits.
	static std::atomic<bool> Ending{false};
	if (!Ending.exchange(true))
		FinishRun();
	PlatformExitGame(Code);
}

void RunSystemCallbacks()
{
	PlatformCheckCallbacks();
	HandleExitRequest();
	if (!IsOfflineBuild() && !MenuMapMode && SuspendPending)
		RestartAfterStandby();
}

namespace
{
	// The launcher as the core's host: its poll runs the system's callbacks;
	// the settings QOR_SEED and QOR_LOCAL_TIME fix the seeds (the engine's
	// and the sound engine's) and the local time for a run that repeats
	// itself.
	class FLaunchCoreHost : public FCoreHost
	{
	public:
		void PollSystemCallbacks() override { RunSystemCallbacks(); }
		DWORD RandomSeed() override
		{
			DWORD Seed;
			return FixedRandomSeed(Seed) ? Seed : FCoreHost::RandomSeed();
		}
		DWORD CalendarSeed() override
		{
			DWORD Seed;
			return FixedRandomSeed(Seed) ? Seed : FCoreHost::CalendarSeed();
		}
		FPlatformLocalTime LocalTime() override
		{
			FPlatformLocalTime T;
			return FixedLocalTime(T) ? T : FCoreHost::LocalTime();
		}
	};
	FLaunchCoreHost LaunchCoreHost;
}

void InstallSystemCallbacks()
{
	SetCoreHost(&LaunchCoreHost);
}

void BuildStandbyRestartLine(TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	Out[0] = 0;
	StrCatBounded(Out, "menumap01_8bit.jexmap?QTP=7 ", OutSize);
	StrCatBounded(Out, DataDeviceSwitchText(GetDataRoot()), OutSize);
	StrCatBounded(Out, " -ll ", OutSize);
	StrCatBounded(Out, " -mdu ", OutSize);
}
