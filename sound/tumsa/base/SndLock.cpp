/*
 * Builds a re-entrant lock from an event flag plus an owner id and a hold count. The first take
 * waits for bit 0 and clears it, nested takes only raise the count, and the last release sets the
 * bit again. Create must run before the lock excludes anyone.
 */
#include "sound/tumsa/base/SndLock.h"
#include "platform/KernelServices.h"
#include "sound/tumsa/base/SndError.h"

#include <cstdio>
#include <cstring>

CSndLock g_hMutexSnd("g_hMutexSnd", true);
CSndLock g_hMutexTool("g_hMutexTool", false);

CSndLock::CSndLock(const char* Name, bool InKeepsOwner) : LockName(Name),
														  KeepsOwner(InKeepsOwner)
{
}

CSndLock::~CSndLock()
{
	if (Flag)
		PlatformDeleteEventFlag(Flag);
}

void CSndLock::Create()
{
	if (Flag)
		Delete();
	// Made taken (pattern 0), then set free.
	Flag = PlatformCreateEventFlag(LockName, PLATFORM_EVENT_FLAG_SEVERAL_WAITERS, 0);
	Owner.store(0);
	Holds.store(0);
	OwnerFileName[0] = 0;
	State = EState::Live;
	PlatformSetEventFlag(Flag, 1);
}

void CSndLock::Delete()
{
	if (Flag)
		PlatformDeleteEventFlag(Flag);
	Flag = nullptr;
	Owner.store(0);
	Holds.store(0);
	// A lock that was never created keeps that state, so Acquire still reports code 4 and not 31.
	if (State == EState::Live)
		State = EState::Deleted;
}

bool CSndLock::HeldByCaller() const
{
	return Owner.load() == PlatformKernelThreadId() && Holds.load() > 0;
}

void CSndLock::Acquire(const char* File)
{
	if (State != EState::Live || !Flag)
	{
		if (State == EState::NeverCreated)
			SndBreak(SND_ERR_LOCK_UNCREATED, "");
		else
		{
			char Text[128];
			snprintf(Text, sizeof(Text), "%s is NULL; maybe TUMSA is currenlty not initialized.", LockName);
			SndBreak(SND_ERR_LOCK_NULL, Text);
		}
		return;
	}
	const uint32_t Self = PlatformKernelThreadId();
	// Only the holder can find its own id here; waiting on the flag instead would block it on
	// itself.
	if (Owner.load() == Self && Holds > 0)
		Holds++;
	else
	{
		// Whatever the wait answers, the caller goes on as the holder.
		PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, nullptr, PLATFORM_KERNEL_FOREVER);
		Owner.store(Self);
		Holds.store(1);
	}
	if (KeepsOwner)
		snprintf(OwnerFileName, sizeof(OwnerFileName), "%s", File ? File : "");
}

void CSndLock::Release()
{
	if (State != EState::Live || !Flag || Owner.load() != PlatformKernelThreadId() || Holds.load() <= 0)
		return;
	if (Holds.fetch_sub(1) == 1)
	{
		// The owner is cleared before the flag is set. The other way round, a woken thread could
		// store its id and have it wiped here.
		Owner.store(0);
		PlatformSetEventFlag(Flag, 1);
	}
}
