/*
 * Passes the volatile block between the game and the system while keeping the system state in
 * step. Taking it locks the block, empties the bump area and only then resumes the state; giving
 * it back suspends the state first, while the memory is still held. The power callback's flags
 * decide whether a take has to wait.
 */
#include "launch/VolatileMemory.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "core/base/PlatformTime.h"
#include "platform/ImageSection.h"
#include "platform/SystemEvents.h"
#include "platform/VolatileMemory.h"

BYTE VolatileMemoryDialogActive = 0;

INT AcquireVolatileMemory(BYTE NoWait)
{
	if (!NoWait && !PlatformVolatileBlockHeld() && SuspendPending)
	{
		do
		{
			SleepSeconds(0.5f);
			// The power callback runs inside this check; without it ResumeComplete could not
			// change and the wait would not end.
			PlatformCheckCallbacks();
			HandleExitRequest();
			if (PlatformVolatileBlockHeld())
				return 0;
		} while (!ResumeComplete);
	}
	FPSPSystemState* State = FPSPSystemState::Get();
	UBOOL Allowed = !State->Enabled || State->State == SYSSTATE_Resumed || State->State == SYSSTATE_Released ||
		State->State == SYSSTATE_Suspended || State->State == SYSSTATE_Initial;
	if (!Allowed || PlatformVolatileBlockHeld())
		return 0;
	if (PlatformVolatileBump().Bottom != 0 && ReleaseVolatileMemory(0) != 0)
		return -1;
	if (!PlatformAcquireVolatileBlock())
		return -1;
	// Resume may allocate its arenas from the bump area, so the reset has to come first.
	PlatformResetVolatileBump();
	State->Resume();
	return 0;
}

INT ReleaseVolatileMemory(BYTE ForSuspend)
{
	ResumeComplete = 0;
	FPSPSystemState* State = FPSPSystemState::Get();
	UBOOL Allowed = !State->Enabled || State->State == SYSSTATE_Ready || State->State == SYSSTATE_Reloading ||
		State->State == SYSSTATE_Resumed;
	if (!Allowed)
	{
		if (ForSuspend)
			State->State = SYSSTATE_Suspended;
		return 0;
	}
	if (PlatformVolatileBlockHeld())
	{
		State->Suspend(ForSuspend);
		if (!PlatformReleaseVolatileBlock())
			return -1;
	}
	return 0;
}
