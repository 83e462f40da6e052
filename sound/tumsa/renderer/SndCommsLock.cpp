/*
 * Hands one lock between threads through a single event flag bit: the wait that takes the lock
 * clears it, and the outermost release sets it again. Owner lets the holding thread skip the wait
 * and count Depth instead.
 */
#include "sound/tumsa/renderer/SndCommsLock.h"
#include "platform/KernelServices.h"
#include "sound/tumsa/base/SndError.h"

CSndCommsLock g_SndCommsLock;

namespace
{
	constexpr int64_t CommsWaitMicros = 1000000;
}

void CSndCommsLock::Create()
{
	if (Flag)
		Delete();
	Flag = PlatformCreateEventFlag("commsLock", PLATFORM_EVENT_FLAG_SEVERAL_WAITERS, 1);
	Owner.store(0);
	Depth = 0;
}

void CSndCommsLock::Delete()
{
	if (!Flag)
		return;
	PlatformDeleteEventFlag(Flag);
	Flag = nullptr;
	Owner.store(0);
	Depth = 0;
}

void CSndCommsLock::Acquire()
{
	if (!Flag)
		return;
	const uint32_t Self = PlatformKernelThreadId();
	if (Owner.load() == Self)
	{
		Depth++;
		return;
	}
	bool Reported = false;
	for (;;)
	{
		const int Result = PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, nullptr, CommsWaitMicros);
		if (Result == PLATFORM_KERNEL_OK)
			break;
		if (Result == PLATFORM_KERNEL_DELETED)
			return;
		if (!Reported)
		{
			SndReportError(SND_ERR_FAILED, "commsLock: waited more than a second for the lock.", SND_SEVERITY_ERROR);
			Reported = true;
		}
	}
	Owner.store(Self);
	Depth = 1;
}

void CSndCommsLock::Release()
{
	if (!Flag || Owner.load() != PlatformKernelThreadId())
		return;
	if (--Depth > 0)
		return;
	// Owner is cleared before the bit is set: the other way round, this store could wipe the id of
	// the thread that has just taken the lock.
	Owner.store(0);
	PlatformSetEventFlag(Flag, 1);
}
