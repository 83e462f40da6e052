/*
 * Provides event flags, threads and variable-size memory pools with result codes, built on host
 * mutexes and condition variables. Waits with a timeout go through WaitClocked, which measures
 * them by the platform clock, while FWaitMark shows the calling thread as waiting. A thread object
 * is created, started once, runs its entry inside KernelThreadMain and can be deleted only before
 * its start or after its end. Deleting an event flag wakes its waiters and waits until they have
 * left.
 */
#include "platform/KernelServices.h"
#include "platform/Clock.h"
#include "platform/HostProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

class FPlatformEventFlag
{
public:
	char Name[32] = {};
	uint32_t Attributes = 0;
	uint32_t Bits = 0;
	int Waiters = 0;
	bool Deleted = false;
	mutable std::mutex Mutex;
	std::condition_variable Changed;
};

class FPlatformKernelThread
{
public:
	char Name[32] = {};
	FPlatformKernelThreadEntry Entry = nullptr;
	int Priority = 0;
	size_t StackSize = 0;
	FPlatformThread Host;
	uint8_t Arg[PLATFORM_THREAD_ARG_MAX] = {};
	uint32_t ArgSize = 0;

	// Read without the lock by status queries.
	std::atomic<int> Status{PLATFORM_THREAD_DORMANT};
	// Atomic because a waiting thread changes these while holding the mutex of the flag or thread
	// it waits on, not its own.
	std::atomic<int> WaitType{PLATFORM_WAIT_NONE};

	mutable std::mutex Mutex;
	std::condition_variable Changed;
	int WakeupCount = 0;
	int ExitStatus = 0;
	bool Started = false;
	bool Ended = false;
	bool Sleeping = false;
};

class FPlatformVariablePool
{
public:
	char Name[32] = {};
	uint8_t* Memory = nullptr;
	uint32_t Size = 0;
	std::mutex Mutex;
	// Taken ranges {offset, length}, in address order; a block's 8 bytes of
	// bookkeeping lie in front of it.
	std::vector<std::pair<uint32_t, uint32_t>> Used;
};

namespace
{
	constexpr uint32_t PoolBlockOverhead = 8;

	// Null on threads that PlatformStartKernelThread did not make, which therefore cannot sleep
	// and show no wait state.
	thread_local FPlatformKernelThread* CurrentThread = nullptr;
	thread_local uint32_t CurrentThreadId = 0;
	std::atomic<uint32_t> NextThreadId{1};

	// Thrown by PlatformExitKernelThread and caught where the thread began.
	struct FThreadExit
	{
		int Status;
	};

	void CopyName(char (&Out)[32], const char* Name)
	{
		snprintf(Out, sizeof(Out), "%s", Name ? Name : "");
	}

	// Waits on Changed (Lock held) until Ready() holds or TimeoutMicros of
	// the platform clock have passed. A manual clock is looked at in short
	// slices, so that a test moving it ends the wait soon after.
	template<class FReady>
	bool WaitClocked(std::condition_variable& Changed, std::unique_lock<std::mutex>& Lock, int64_t TimeoutMicros, FReady Ready)
	{
		// Negative waits without limit, and 0 tests Ready without blocking.
		if (TimeoutMicros < 0)
		{
			Changed.wait(Lock, Ready);
			return true;
		}
		const uint64_t Deadline = PlatformSystemTime64() + (uint64_t)TimeoutMicros;
		for (;;)
		{
			if (Ready())
				return true;
			const uint64_t Now = PlatformSystemTime64();
			if (Now >= Deadline)
				return false;
			// Both Ready and the platform clock are looked at again after each slice: with 50 ms
			// left on a running clock and no wake-up, the waits are about 20, 20 and 10 ms.
			const uint64_t Slice = PlatformManualClockOn() ? 2000 : std::min<uint64_t>(Deadline - Now, 20000);
			Changed.wait_for(Lock, std::chrono::microseconds(Slice));
		}
	}

	// Marks the calling thread (when made here) as waiting for a reason.
	struct FWaitMark
	{
		explicit FWaitMark(int Type)
		{
			if (CurrentThread)
			{
				CurrentThread->WaitType.store(Type);
				CurrentThread->Status.store(PLATFORM_THREAD_WAITING);
			}
		}
		~FWaitMark()
		{
			if (CurrentThread)
			{
				CurrentThread->Status.store(PLATFORM_THREAD_RUNNING);
				CurrentThread->WaitType.store(PLATFORM_WAIT_NONE);
			}
		}
	};

	bool Satisfied(uint32_t Bits, uint32_t Pattern, uint32_t Mode)
	{
		// With Bits 0x5 and Pattern 0x3 the OR mode is satisfied by bit 0, while the default is
		// not, since bit 1 is missing.
		return (Mode & PLATFORM_EVENT_WAIT_OR) ? (Bits & Pattern) != 0 : (Bits & Pattern) == Pattern;
	}

	void* KernelThreadMain(void* Raw)
	{
		FPlatformKernelThread* Thread = (FPlatformKernelThread*)Raw;
		CurrentThread = Thread;
		Thread->Status.store(PLATFORM_THREAD_RUNNING);
		int Result;
		try
		{
			Result = Thread->Entry(Thread->ArgSize, Thread->Arg);
		}
		catch (const FThreadExit& Exit)
		{
			Result = Exit.Status;
		}
		CurrentThread = nullptr;
		// The end is published under the mutex, so a waiter cannot miss the wake-up between its
		// test and its wait. The start holds this mutex too, so Ended is not set before Started.
		std::lock_guard<std::mutex> Lock(Thread->Mutex);
		Thread->ExitStatus = Result;
		Thread->Ended = true;
		Thread->Status.store(PLATFORM_THREAD_DORMANT);
		Thread->Changed.notify_all();
		return nullptr;
	}
}

// --- Event flags.

FPlatformEventFlag* PlatformCreateEventFlag(const char* Name, uint32_t Attributes, uint32_t InitialBits)
{
	FPlatformEventFlag* Flag = new FPlatformEventFlag;
	CopyName(Flag->Name, Name);
	Flag->Attributes = Attributes;
	Flag->Bits = InitialBits;
	return Flag;
}

int PlatformWaitEventFlag(FPlatformEventFlag* Flag, uint32_t Pattern, uint32_t Mode, uint32_t* OutBits, int64_t TimeoutMicros)
{
	if (!Flag || Pattern == 0)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::unique_lock<std::mutex> Lock(Flag->Mutex);
	if (Flag->Deleted)
		return PLATFORM_KERNEL_DELETED;
	auto Ready = [&] { return Flag->Deleted || Satisfied(Flag->Bits, Pattern, Mode); };
	// A second waiter is refused only if it would have to block; a pattern already satisfied is
	// answered at once.
	if (!Ready() && Flag->Waiters > 0 && !(Flag->Attributes & PLATFORM_EVENT_FLAG_SEVERAL_WAITERS))
		return PLATFORM_KERNEL_SEVERAL_WAITERS;
	Flag->Waiters++;
	bool Got;
	{
		FWaitMark Mark(PLATFORM_WAIT_EVENT_FLAG);
		Got = WaitClocked(Flag->Changed, Lock, TimeoutMicros, Ready);
	}
	Flag->Waiters--;
	// These are the bits before any clearing below, and they are answered on a timeout and a
	// deletion too.
	if (OutBits)
		*OutBits = Flag->Bits;
	if (Flag->Deleted)
	{
		// The deleter waits for the last waiter to leave.
		Flag->Changed.notify_all();
		return PLATFORM_KERNEL_DELETED;
	}
	if (!Got)
		return PLATFORM_KERNEL_TIMED_OUT;
	// Still under the mutex held since the test, so the first of several waiters can consume a bit
	// and the others go on waiting. Clearing Pattern 0x3 from Bits 0x7 leaves 0x4.
	if (Mode & PLATFORM_EVENT_WAIT_CLEAR_ALL)
		Flag->Bits = 0;
	else if (Mode & PLATFORM_EVENT_WAIT_CLEAR)
		Flag->Bits &= ~Pattern;
	return PLATFORM_KERNEL_OK;
}

int PlatformSetEventFlag(FPlatformEventFlag* Flag, uint32_t Bits)
{
	if (!Flag)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::lock_guard<std::mutex> Lock(Flag->Mutex);
	if (Flag->Deleted)
		return PLATFORM_KERNEL_DELETED;
	Flag->Bits |= Bits;
	Flag->Changed.notify_all();
	return PLATFORM_KERNEL_OK;
}

int PlatformClearEventFlag(FPlatformEventFlag* Flag, uint32_t Mask)
{
	if (!Flag)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::lock_guard<std::mutex> Lock(Flag->Mutex);
	// Mask names the bits to keep: Bits 0x7 with Mask 0x5 leaves 0x5. Nobody is notified, as
	// clearing bits cannot satisfy a wait.
	Flag->Bits &= Mask;
	return PLATFORM_KERNEL_OK;
}

uint32_t PlatformEventFlagBits(const FPlatformEventFlag* Flag)
{
	if (!Flag)
		return 0;
	std::lock_guard<std::mutex> Lock(Flag->Mutex);
	return Flag->Bits;
}

int PlatformEventFlagWaiters(const FPlatformEventFlag* Flag)
{
	if (!Flag)
		return 0;
	std::lock_guard<std::mutex> Lock(Flag->Mutex);
	return Flag->Waiters;
}

int PlatformDeleteEventFlag(FPlatformEventFlag* Flag)
{
	if (!Flag)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	{
		std::unique_lock<std::mutex> Lock(Flag->Mutex);
		Flag->Deleted = true;
		Flag->Changed.notify_all();
		// Waiting releases the mutex, which the waiters need to wake and count themselves out. The
		// scope then ends before the delete, so the mutex is not destroyed while held here.
		Flag->Changed.wait(Lock, [&] { return Flag->Waiters == 0; });
	}
	delete Flag;
	return PLATFORM_KERNEL_OK;
}

// --- Threads.

FPlatformKernelThread* PlatformCreateKernelThread(const char* Name, FPlatformKernelThreadEntry Entry, int Priority, size_t StackSize, uint32_t Attributes)
{
	(void)Attributes;
	if (!Entry)
		return nullptr;
	FPlatformKernelThread* Thread = new FPlatformKernelThread;
	CopyName(Thread->Name, Name);
	Thread->Entry = Entry;
	Thread->Priority = Priority;
	Thread->StackSize = StackSize;
	return Thread;
}

int PlatformStartKernelThread(FPlatformKernelThread* Thread, uint32_t ArgSize, const void* Arg)
{
	if (!Thread || ArgSize > PLATFORM_THREAD_ARG_MAX || (ArgSize && !Arg))
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::lock_guard<std::mutex> Lock(Thread->Mutex);
	if (Thread->Started)
		return PLATFORM_KERNEL_BUSY;
	// Copied into the thread object, so the caller's buffer need not outlive this call.
	if (ArgSize)
		memcpy(Thread->Arg, Arg, ArgSize);
	Thread->ArgSize = ArgSize;
	// Set before the host thread starts: afterwards it could overwrite the WAITING that a quick
	// thread has already stored.
	Thread->Status.store(PLATFORM_THREAD_RUNNING);
	if (!Thread->Host.Start(Thread->Name, Thread->StackSize, KernelThreadMain, Thread))
	{
		Thread->Status.store(PLATFORM_THREAD_DORMANT);
		return PLATFORM_KERNEL_NO_MEMORY;
	}
	Thread->Started = true;
	return PLATFORM_KERNEL_OK;
}

void PlatformExitKernelThread(int Status)
{
	// Unwinds the entry's stack, destroying its local objects, up to the catch in
	// KernelThreadMain. Call it only from a thread started through PlatformStartKernelThread,
	// where that catch is in place.
	throw FThreadExit{Status};
}

int PlatformSleepKernelThread()
{
	FPlatformKernelThread* Thread = CurrentThread;
	if (!Thread)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::unique_lock<std::mutex> Lock(Thread->Mutex);
	// Wake-ups sent while the thread was awake are used up first: after two of them, two sleeps
	// return at once and the third blocks.
	if (Thread->WakeupCount > 0)
	{
		Thread->WakeupCount--;
		return PLATFORM_KERNEL_OK;
	}
	Thread->Sleeping = true;
	// Declared after Lock and so destroyed before it: the status goes back to running while the
	// mutex is still held.
	FWaitMark Mark(PLATFORM_WAIT_SLEEP);
	Thread->Changed.wait(Lock, [&] { return !Thread->Sleeping; });
	return PLATFORM_KERNEL_OK;
}

int PlatformWakeupKernelThread(FPlatformKernelThread* Thread)
{
	if (!Thread)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::lock_guard<std::mutex> Lock(Thread->Mutex);
	if (Thread->Sleeping)
	{
		Thread->Sleeping = false;
		// Shown as running at once: a second wake-up must count.
		Thread->Status.store(PLATFORM_THREAD_RUNNING);
		Thread->WaitType.store(PLATFORM_WAIT_NONE);
		Thread->Changed.notify_all();
	}
	else
		Thread->WakeupCount++;
	return PLATFORM_KERNEL_OK;
}

int PlatformReferKernelThreadStatus(const FPlatformKernelThread* Thread, FPlatformThreadStatus* Out)
{
	if (!Thread || !Out)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::lock_guard<std::mutex> Lock(Thread->Mutex);
	Out->Status = Thread->Status.load();
	Out->WaitType = Out->Status == PLATFORM_THREAD_WAITING ? Thread->WaitType.load() : PLATFORM_WAIT_NONE;
	Out->WakeupCount = Thread->WakeupCount;
	Out->ExitStatus = Thread->ExitStatus;
	Out->Priority = Thread->Priority;
	return PLATFORM_KERNEL_OK;
}

int PlatformWaitKernelThreadEnd(FPlatformKernelThread* Thread, int64_t TimeoutMicros)
{
	if (!Thread)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	if (Thread == CurrentThread)
		return PLATFORM_KERNEL_BUSY;
	std::unique_lock<std::mutex> Lock(Thread->Mutex);
	if (!Thread->Started)
		return Thread->ExitStatus;
	FWaitMark Mark(PLATFORM_WAIT_THREAD_END);
	if (!WaitClocked(Thread->Changed, Lock, TimeoutMicros, [&] { return Thread->Ended; }))
		return PLATFORM_KERNEL_TIMED_OUT;
	return Thread->ExitStatus;
}

int PlatformDeleteKernelThread(FPlatformKernelThread* Thread)
{
	if (!Thread)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	{
		std::lock_guard<std::mutex> Lock(Thread->Mutex);
		if (Thread->Started && !Thread->Ended)
			return PLATFORM_KERNEL_BUSY;
	}
	// The host thread has left its entry; its last steps end at once.
	Thread->Host.Join();
	delete Thread;
	return PLATFORM_KERNEL_OK;
}

FPlatformKernelThread* PlatformCurrentKernelThread()
{
	return CurrentThread;
}

uint32_t PlatformKernelThreadId()
{
	if (!CurrentThreadId)
	{
		CurrentThreadId = NextThreadId.fetch_add(1);
		// 0 stands for no id yet, so that value is passed over when the counter wraps.
		if (!CurrentThreadId)
			CurrentThreadId = NextThreadId.fetch_add(1);
	}
	return CurrentThreadId;
}

// --- Variable-size pools.

FPlatformVariablePool* PlatformCreateVariablePool(const char* Name, uint32_t Size)
{
	if (Size == 0)
		return nullptr;
	// aligned_alloc is given a multiple of the alignment: 100 bytes become 128, while Pool->Size
	// stays 100 and limits what is handed out.
	const size_t Rounded = ((size_t)Size + 63) & ~(size_t)63;
	uint8_t* Memory = (uint8_t*)aligned_alloc(64, Rounded);
	if (!Memory)
		return nullptr;
	FPlatformVariablePool* Pool = new FPlatformVariablePool;
	CopyName(Pool->Name, Name);
	Pool->Memory = Memory;
	Pool->Size = Size;
	return Pool;
}

int PlatformTryAllocateVariablePool(FPlatformVariablePool* Pool, uint32_t Size, void** Out)
{
	if (!Pool || !Out || Size == 0)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	// A request of 10 bytes needs 16 + 8 = 24. Done in 64 bits, as a size near the 32-bit limit
	// would wrap to a small one.
	const uint64_t Need = (((uint64_t)Size + 7) & ~(uint64_t)7) + PoolBlockOverhead;
	std::lock_guard<std::mutex> Lock(Pool->Mutex);
	// First fit over the gaps between the taken ranges.
	uint64_t At = 0;
	size_t Index = 0;
	for (; Index <= Pool->Used.size(); Index++)
	{
		// The last index stands for the gap up to the pool's end. With {0, 24} and {40, 16} taken,
		// a request of 8 needs 16: it fits the gap from 24 to 40, goes in as entry 1 and is
		// answered as Memory + 32.
		const uint64_t GapEnd = Index < Pool->Used.size() ? Pool->Used[Index].first : Pool->Size;
		if (GapEnd >= At && GapEnd - At >= Need)
			break;
		if (Index < Pool->Used.size())
			At = (uint64_t)Pool->Used[Index].first + Pool->Used[Index].second;
	}
	if (Index > Pool->Used.size())
		return PLATFORM_KERNEL_NO_MEMORY;
	Pool->Used.insert(Pool->Used.begin() + (ptrdiff_t)Index, {(uint32_t)At, (uint32_t)Need});
	*Out = Pool->Memory + At + PoolBlockOverhead;
	return PLATFORM_KERNEL_OK;
}

int PlatformFreeVariablePool(FPlatformVariablePool* Pool, void* Block)
{
	if (!Pool || !Block)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	std::lock_guard<std::mutex> Lock(Pool->Mutex);
	const uint8_t* P = (const uint8_t*)Block;
	if (P < Pool->Memory + PoolBlockOverhead || P >= Pool->Memory + Pool->Size)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	const uint32_t Offset = (uint32_t)(P - Pool->Memory - PoolBlockOverhead);
	// Recorded lengths are above 0, so {Offset, 0} sorts just before the block that begins there.
	// The search relies on Used staying in address order. A pointer into the middle of a block
	// matches no start and is refused.
	auto It = std::lower_bound(Pool->Used.begin(), Pool->Used.end(), std::make_pair(Offset, 0u));
	if (It == Pool->Used.end() || It->first != Offset)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	Pool->Used.erase(It);
	return PLATFORM_KERNEL_OK;
}

int PlatformDeleteVariablePool(FPlatformVariablePool* Pool)
{
	if (!Pool)
		return PLATFORM_KERNEL_BAD_ARGUMENT;
	// Takes no lock and ends every block still out, so nobody may be using the pool or its blocks
	// by now.
	free(Pool->Memory);
	delete Pool;
	return PLATFORM_KERNEL_OK;
}
