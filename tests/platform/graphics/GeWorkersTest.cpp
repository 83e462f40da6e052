// The pixel workers' pool.
#include "platform/graphics/GeWorkers.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

// Tasks run beside a run that Start handed over return while that run's
// tasks are still out: they do not wait for the pool.
TEST(GeWorkersTest, RunBesideAnOutstandingRun)
{
	for (const int Threads : {2, 4})
	{
		FGeWorkers& Pool = FGeWorkers::Get();
		Pool.SetThreads(Threads);
		struct FShared
		{
			std::atomic<bool> BesideDone{false};
			std::atomic<int> MainSawBeside{0}, Beside{0};
		} Shared;
		// Each main task waits (a while at most) for the beside run.
		Pool.Start(
			3, [](void* Arg, int) {
			FShared& S = *(FShared*)Arg;
			const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
			while (!S.BesideDone.load() && std::chrono::steady_clock::now() < Until)
				std::this_thread::yield();
			S.MainSawBeside += S.BesideDone.load() ? 1 : 0; }, &Shared);
		Pool.RunBeside(
			16, [](void* Arg, int) { ((FShared*)Arg)->Beside++; }, &Shared);
		EXPECT_EQ(Shared.Beside.load(), 16) << Threads << " threads";
		Shared.BesideDone = true;
		Pool.Wait();
		EXPECT_EQ(Shared.MainSawBeside.load(), 3) << Threads << " threads";
		Pool.SetThreads(0);
	}
}

// A run of tasks owned by the workers: every task runs once a run (on
// whichever thread, the caller's only with no workers), and what the tasks
// wrote is seen after Wait; a beside run meanwhile still goes first.
TEST(GeWorkersTest, OwnedTasksRunOnceEachRun)
{
	for (const int Threads : {1, 2, 4})
	{
		SCOPED_TRACE(Threads);
		FGeWorkers& Pool = FGeWorkers::Get();
		Pool.SetThreads(Threads);
		struct FShared
		{
			std::thread::id Caller;
			int Runs[64] = {};
			bool OnCaller[64] = {};
		} Shared;
		Shared.Caller = std::this_thread::get_id();
		const FGeWorkers::FTask Task = [](void* Arg, int t) {
			FShared& S = *(FShared*)Arg;
			S.OnCaller[t] |= std::this_thread::get_id() == S.Caller;
			S.Runs[t]++;
		};
		int Tasks = 0;
		for (int Run = 0; Run < 50; Run++)
		{
			Tasks = Pool.StartOwned(3, Task, &Shared);
			if (Run % 10 == 0)
				Pool.RunBeside(
					4, [](void*, int) {}, nullptr);
			Pool.Wait();
		}
		ASSERT_EQ(Tasks, Threads > 1 ? 3 * (Threads - 1) : 3);
		for (int t = 0; t < 64; t++)
		{
			EXPECT_EQ(Shared.Runs[t], t < Tasks ? 50 : 0) << "task " << t;
			EXPECT_TRUE(Threads > 1 || Shared.OnCaller[t] || t >= Tasks) << "task " << t;
		}
		Pool.SetThreads(0);
	}
}

// Owned runs queued behind each other: while task 0 of the first run is
// held up, the second run's other tasks go ahead when it goes task by
// task (the same tasks and owners, not asked to wait for all), and none
// does when it waits for the whole run before (asked to, or other tasks);
// either way its task 0 begins only after the first run's, and sees what
// that wrote.
TEST(GeWorkersTest, QueuedOwnedRunsGoTaskByTask)
{
	struct FCase
	{
		const char* Name;
		int SecondPerWorker;
		bool AfterAll, AheadOfHeld;
	};
	const FCase Cases[] = {
		{"task by task", 1, false, true},
		{"after all, asked", 1, true, false},
		{"after all, other tasks", 2, false, false},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		FGeWorkers& Pool = FGeWorkers::Get();
		Pool.SetThreads(4);
		struct FShared
		{
			std::atomic<bool> Release{false};
			std::atomic<int> SecondRan{0};
			int FirstWrote[64] = {};
			int SecondSaw[64] = {};
		} Shared;
		struct FRun
		{
			FShared* S;
			bool First;
		} First = {&Shared, true}, Second = {&Shared, false};
		const FGeWorkers::FTask Task = [](void* Arg, int t) {
			const FRun& R = *(const FRun*)Arg;
			if (R.First)
			{
				const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
				while (t == 0 && !R.S->Release.load() && std::chrono::steady_clock::now() < Until)
					std::this_thread::yield();
				R.S->FirstWrote[t] = t + 1;
				return;
			}
			R.S->SecondSaw[t] = R.S->FirstWrote[t];
			R.S->SecondRan++;
		};
		uint64_t FirstRun = 0, SecondRun = 0;
		ASSERT_EQ(Pool.StartOwned(1, Task, &First, false, &FirstRun), 3);
		const int SecondTasks = Pool.StartOwned(C.SecondPerWorker, Task, &Second, C.AfterAll, &SecondRun);
		ASSERT_GT(SecondRun, FirstRun);
		// Two workers are free to take the second run's tasks 1 and 2 while
		// task 0 is held (or, waiting for all of it, to take none a while).
		const int Ahead = C.AheadOfHeld ? 2 : 0;
		const auto Until = std::chrono::steady_clock::now() + (C.AheadOfHeld ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(20));
		while ((C.AheadOfHeld ? Shared.SecondRan.load() < Ahead : true) && std::chrono::steady_clock::now() < Until)
			std::this_thread::yield();
		EXPECT_FALSE(Pool.Ended(FirstRun));
		EXPECT_EQ(Shared.SecondRan.load(), Ahead);
		Shared.Release = true;
		Pool.WaitRun(SecondRun);
		EXPECT_TRUE(Pool.Ended(FirstRun) && Pool.Ended(SecondRun) && Pool.Idle());
		EXPECT_EQ(Shared.SecondRan.load(), SecondTasks);
		for (int t = 0; t < SecondTasks && t < 3; t++)
			EXPECT_EQ(Shared.SecondSaw[t], t + 1) << "task " << t;
		Pool.SetThreads(0);
	}
}
