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
