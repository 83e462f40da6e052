#include "platform/Clock.h"
#include "platform/KernelServices.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
	// Polls a condition for up to five seconds of real time.
	template<class F>
	bool KernelEventually(F Condition)
	{
		for (int i = 0; i < 5000; i++)
		{
			if (Condition())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return Condition();
	}

	// The manual clock for one test, off again afterwards.
	struct FKernelManualClock
	{
		FKernelManualClock() { PlatformSetManualClock(true, 5000000); }
		~FKernelManualClock() { PlatformSetManualClock(false); }
	};

	struct FRoundThread
	{
		std::atomic<int> Rounds{0};
		std::atomic<bool> Stop{false};
	};

	int RoundEntry(uint32_t ArgSize, void* Arg)
	{
		if (ArgSize != sizeof(FRoundThread*))
			return -1;
		FRoundThread* Self;
		memcpy(&Self, Arg, sizeof(Self));
		while (!Self->Stop.load())
		{
			Self->Rounds.fetch_add(1);
			PlatformSleepKernelThread();
		}
		return 7;
	}

	// Exits from the deepest frame: no call ever returns, which the
	// compiler's recursion check takes for a recursion without end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
	void ExitDeep(int Depth)
	{
		if (Depth == 0)
			PlatformExitKernelThread(42);
		ExitDeep(Depth - 1);
	}
#pragma GCC diagnostic pop

	int ExitingEntry(uint32_t, void*)
	{
		ExitDeep(5);
		return 0;
	}

	bool Sleeping(FPlatformKernelThread* Thread)
	{
		FPlatformThreadStatus S;
		return PlatformReferKernelThreadStatus(Thread, &S) == PLATFORM_KERNEL_OK && S.Status == PLATFORM_THREAD_WAITING &&
			S.WaitType == PLATFORM_WAIT_SLEEP;
	}
}

TEST(KernelEventFlag, WaitTakesTheBitAndSeveralWaitersShareTheFlag)
{
	FPlatformEventFlag* Flag = PlatformCreateEventFlag("commsLock", 0, 1);
	uint32_t Bits = 0;
	ASSERT_EQ(PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, &Bits, PLATFORM_KERNEL_FOREVER), PLATFORM_KERNEL_OK);
	EXPECT_EQ(Bits, 1u);
	EXPECT_EQ(PlatformEventFlagBits(Flag), 0u);

	// A flag for one waiter answers a second one at once.
	std::thread First([&] { EXPECT_EQ(PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, nullptr, PLATFORM_KERNEL_FOREVER), PLATFORM_KERNEL_OK); });
	ASSERT_TRUE(KernelEventually([&] { return PlatformEventFlagWaiters(Flag) == 1; }));
	EXPECT_EQ(PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, nullptr, PLATFORM_KERNEL_FOREVER), PLATFORM_KERNEL_SEVERAL_WAITERS);
	PlatformSetEventFlag(Flag, 1);
	First.join();
	EXPECT_EQ(PlatformEventFlagBits(Flag), 0u);
	PlatformDeleteEventFlag(Flag);

	// With several waiters allowed, each set lets exactly one through, and
	// deleting the flag ends the waits left.
	Flag = PlatformCreateEventFlag("g_hMutexSnd", PLATFORM_EVENT_FLAG_SEVERAL_WAITERS, 0);
	std::atomic<int> Passed{0}, Deleted{0};
	std::vector<std::thread> Waiters;
	for (int i = 0; i < 3; i++)
		Waiters.emplace_back([&] {
			int R = PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, nullptr, PLATFORM_KERNEL_FOREVER);
			(R == PLATFORM_KERNEL_OK ? Passed : Deleted).fetch_add(1);
		});
	ASSERT_TRUE(KernelEventually([&] { return PlatformEventFlagWaiters(Flag) == 3; }));
	PlatformSetEventFlag(Flag, 1);
	ASSERT_TRUE(KernelEventually([&] { return Passed.load() == 1 && PlatformEventFlagWaiters(Flag) == 2; }));
	PlatformDeleteEventFlag(Flag);
	for (std::thread& T : Waiters)
		T.join();
	EXPECT_EQ(Passed.load(), 1);
	EXPECT_EQ(Deleted.load(), 2);
}

TEST(KernelEventFlag, TimeOutFollowsTheManualClock)
{
	FKernelManualClock Clock;
	FPlatformEventFlag* Flag = PlatformCreateEventFlag("commsLock", 0, 0);
	std::atomic<int> Result{1};
	std::thread Waiter([&] { Result = PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, nullptr, 1000000); });
	ASSERT_TRUE(KernelEventually([&] { return PlatformEventFlagWaiters(Flag) == 1; }));
	PlatformAdvanceManualClock(999999);
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(Result.load(), 1) << "the wait ended before its time";
	PlatformAdvanceManualClock(1);
	Waiter.join();
	EXPECT_EQ(Result.load(), PLATFORM_KERNEL_TIMED_OUT);
	PlatformDeleteEventFlag(Flag);
}

TEST(KernelThread, SleepWakeupStatusExitAndDelete)
{
	FRoundThread Round;
	FRoundThread* Arg = &Round;
	FPlatformKernelThread* Thread = PlatformCreateKernelThread("AudioDecodeThread", RoundEntry, 17, 0x4000, 0x4000);
	FPlatformThreadStatus S;
	ASSERT_EQ(PlatformReferKernelThreadStatus(Thread, &S), PLATFORM_KERNEL_OK);
	EXPECT_EQ(S.Status, PLATFORM_THREAD_DORMANT);
	ASSERT_EQ(PlatformStartKernelThread(Thread, sizeof(Arg), &Arg), PLATFORM_KERNEL_OK);
	ASSERT_TRUE(KernelEventually([&] { return Sleeping(Thread); }));
	EXPECT_EQ(Round.Rounds.load(), 1);
	PlatformReferKernelThreadStatus(Thread, &S);
	EXPECT_EQ(S.WakeupCount, 0);

	// Woken once, it runs one round and sleeps again.
	PlatformWakeupKernelThread(Thread);
	ASSERT_TRUE(KernelEventually([&] { return Round.Rounds.load() == 2 && Sleeping(Thread); }));
	std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_EQ(Round.Rounds.load(), 2);

	// A running thread cannot be deleted; it is asked to end and waited for.
	EXPECT_EQ(PlatformDeleteKernelThread(Thread), PLATFORM_KERNEL_BUSY);
	Round.Stop = true;
	PlatformWakeupKernelThread(Thread);
	EXPECT_EQ(PlatformWaitKernelThreadEnd(Thread, PLATFORM_KERNEL_FOREVER), 7);
	EXPECT_EQ(PlatformDeleteKernelThread(Thread), PLATFORM_KERNEL_OK);

	// Wake-ups sent while it is awake are counted and used up by its sleeps.
	FRoundThread Counted;
	Counted.Stop = false;
	Arg = &Counted;
	Thread = PlatformCreateKernelThread("AudioDecodeThread", RoundEntry, 17, 0x4000, 0);
	PlatformWakeupKernelThread(Thread);
	PlatformWakeupKernelThread(Thread);
	PlatformReferKernelThreadStatus(Thread, &S);
	EXPECT_EQ(S.WakeupCount, 2);
	PlatformStartKernelThread(Thread, sizeof(Arg), &Arg);
	ASSERT_TRUE(KernelEventually([&] { return Sleeping(Thread); }));
	EXPECT_EQ(Counted.Rounds.load(), 3);
	Counted.Stop = true;
	PlatformWakeupKernelThread(Thread);
	PlatformWaitKernelThreadEnd(Thread, PLATFORM_KERNEL_FOREVER);
	PlatformDeleteKernelThread(Thread);

	// An exit from deep inside the entry ends the thread with its status.
	Thread = PlatformCreateKernelThread("AudioWorkerThread", ExitingEntry, 0x10, 0x1000, 0);
	PlatformStartKernelThread(Thread, 0, nullptr);
	EXPECT_EQ(PlatformWaitKernelThreadEnd(Thread, PLATFORM_KERNEL_FOREVER), 42);
	EXPECT_EQ(PlatformDeleteKernelThread(Thread), PLATFORM_KERNEL_OK);

	// Thread numbers: never 0, one per thread.
	uint32_t Mine = PlatformKernelThreadId(), Other = 0;
	std::thread([&] { Other = PlatformKernelThreadId(); }).join();
	EXPECT_NE(Mine, 0u);
	EXPECT_NE(Other, 0u);
	EXPECT_NE(Mine, Other);
	EXPECT_EQ(Mine, PlatformKernelThreadId());
}

TEST(KernelVariablePool, ServesBlocksUntilFullThenRefuses)
{
	// The renderer's output buffer in its pool: one fits, a second does not.
	FPlatformVariablePool* Pool = PlatformCreateVariablePool("SNDPOOL", 132160);
	ASSERT_NE(Pool, nullptr);
	void* A = nullptr;
	void* B = nullptr;
	ASSERT_EQ(PlatformTryAllocateVariablePool(Pool, 131136, &A), PLATFORM_KERNEL_OK);
	memset(A, 0x5A, 131136);
	EXPECT_EQ((uintptr_t)A % 8, 0u);
	EXPECT_EQ(PlatformTryAllocateVariablePool(Pool, 131136, &B), PLATFORM_KERNEL_NO_MEMORY);
	void* Small = nullptr;
	ASSERT_EQ(PlatformTryAllocateVariablePool(Pool, 500, &Small), PLATFORM_KERNEL_OK);
	EXPECT_GE((uint8_t*)Small, (uint8_t*)A + 131136);
	EXPECT_EQ(PlatformFreeVariablePool(Pool, A), PLATFORM_KERNEL_OK);
	EXPECT_EQ(PlatformFreeVariablePool(Pool, A), PLATFORM_KERNEL_BAD_ARGUMENT);
	// The freed room in front of the small block is used again.
	ASSERT_EQ(PlatformTryAllocateVariablePool(Pool, 131000, &B), PLATFORM_KERNEL_OK);
	EXPECT_EQ(B, A);
	PlatformDeleteVariablePool(Pool);
	EXPECT_EQ(PlatformCreateVariablePool("SNDPOOL", 0), nullptr);
}
