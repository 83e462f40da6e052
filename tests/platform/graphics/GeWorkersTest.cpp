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
