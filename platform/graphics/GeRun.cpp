#include "platform/graphics/GeRun.h"

#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GeWorkers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
	std::atomic<FGeRunObserver> RunObserver{nullptr};

	// The engine's thread and the lists waiting for it.
	struct FEngineThread
	{
		std::mutex Mutex;
		std::condition_variable Work, Idle;
		std::deque<std::pair<uint32_t, uint32_t>> Lists;
		// Lists handed over and not yet run to their end.
		std::atomic<int> Outstanding{0};
		bool Started = false;

		void Main()
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			for (;;)
			{
				Work.wait(Lock, [this] { return !Lists.empty(); });
				const auto [Start, Stall] = Lists.front();
				Lists.pop_front();
				// With a list behind it, this one's pixels may still be
				// shading as the next begins.
				const bool Followed = !Lists.empty();
				Lock.unlock();
				PlatformGeEngineRunList(Start, Stall, Followed);
				Lock.lock();
				if (Outstanding.fetch_sub(1, std::memory_order_release) == 1)
					Idle.notify_all();
			}
		}

		void Hand(uint32_t Start, uint32_t Stall)
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (!Started)
			{
				Started = true;
				// Lives as long as the process, which it never holds up at
				// exit.
				std::thread([this] { Main(); }).detach();
			}
			Lists.emplace_back(Start, Stall);
			Outstanding.fetch_add(1, std::memory_order_relaxed);
			Work.notify_one();
		}

		void WaitIdle()
		{
			if (Outstanding.load(std::memory_order_acquire) == 0)
				return;
			std::unique_lock<std::mutex> Lock(Mutex);
			Idle.wait(Lock, [this] { return Outstanding.load(std::memory_order_acquire) == 0; });
		}
	};

	FEngineThread& Engine()
	{
		static FEngineThread* Thread = new FEngineThread();
		return *Thread;
	}
} // namespace

void PlatformGeRunList(uint32_t StartAddress, uint32_t StallAddress)
{
	if (FGeRunObserver Observer = RunObserver.load())
		Observer(StartAddress, StallAddress);
	if (FGeWorkers::Get().Threads() > 1)
	{
		Engine().Hand(StartAddress, StallAddress);
		return;
	}
	// One thread: what is handed over runs after what was before.
	Engine().WaitIdle();
	PlatformGeEngineRunList(StartAddress, StallAddress);
}

void PlatformGeWaitIdle()
{
	Engine().WaitIdle();
}

void PlatformGeSetRunObserver(FGeRunObserver Observer)
{
	RunObserver.store(Observer);
}
