#include "launch/VolatileMemory.h"
#include "launch/SystemCallbacks.h"
#include "core/PlatformTime.h"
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
			PlatformCheckCallbacks();
			HandleExitRequest();
			if (PlatformVolatileBlockHeld())
				return 0;
		} while (!ResumeComplete);
	}
	if (PlatformVolatileBlockHeld())
		return 0;
	return PlatformAcquireVolatileBlock() ? 0 : -1;
}

INT ReleaseVolatileMemory(BYTE)
{
	ResumeComplete = 0;
	if (PlatformVolatileBlockHeld())
		PlatformReleaseVolatileBlock();
	return 0;
}
