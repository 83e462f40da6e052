#include "platform/graphics/GeWorkers.h"

#include "platform/HostSettings.h"

#include <atomic>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace
{
	constexpr int MAX_THREADS = 16;
	// How long a worker (and the caller, waiting for the workers) spins
	// before it sleeps: a batch of tiles follows another within a frame.
	constexpr int SPINS = 1000;

	inline void Pause()
	{
#if defined(__x86_64__) || defined(__i386__)
		__builtin_ia32_pause();
#endif
	}

	int SettingThreads()
	{
		int Threads = 0;
		if (PlatformNumberSetting("QOR_GRAPHICS_THREADS", 1, MAX_THREADS, Threads))
			return Threads;
		cpu_set_t Set;
		CPU_ZERO(&Set);
		const int Cores = sched_getaffinity(0, sizeof(Set), &Set) == 0 ? CPU_COUNT(&Set) : 1;
		return Cores < 1 ? 1 : (Cores > 4 ? 4 : Cores);
	}
} // namespace

struct FGeWorkers::FImpl
{
	std::mutex RunLock; // one run at a time, held from Start to Wait
	bool Running = false;
	std::atomic<int> Threads{1};
	std::vector<std::thread> Workers;
	// A run: its tasks, handed out from Next; Busy counts the workers not
	// yet through it.
	std::atomic<uint32_t> Generation{0};
	std::atomic<int> Next{0};
	std::atomic<int> Busy{0};
	int Count = 0;
	FTask Task = nullptr;
	void* Arg = nullptr;

	void Work()
	{
		for (int t; (t = Next.fetch_add(1, std::memory_order_relaxed)) < Count;)
			Task(Arg, t);
	}

	// Seen: the last run before the worker started.
	void WorkerMain(int Index, uint32_t Seen)
	{
		for (;;)
		{
			uint32_t Now = Generation.load(std::memory_order_acquire);
			for (int Spin = 0; Now == Seen && Spin < SPINS; Spin++)
			{
				Pause();
				Now = Generation.load(std::memory_order_acquire);
			}
			if (Now == Seen)
			{
				Generation.wait(Seen, std::memory_order_acquire);
				continue;
			}
			Seen = Now;
			// Workers beyond the thread count sit the run out.
			if (Index + 1 < Threads.load(std::memory_order_relaxed))
				Work();
			// The last one through wakes a caller that sleeps in Wait.
			if (Busy.fetch_sub(1, std::memory_order_release) == 1)
				Busy.notify_all();
		}
	}
};

FGeWorkers& FGeWorkers::Get()
{
	static FGeWorkers* Pool = new FGeWorkers();
	return *Pool;
}

FGeWorkers::FImpl* FGeWorkers::Started()
{
	static std::once_flag Once;
	std::call_once(Once, [this] {
		Impl = new FImpl();
		Impl->Threads = SettingThreads();
	});
	return Impl;
}

int FGeWorkers::Threads()
{
	return Started()->Threads;
}

void FGeWorkers::SetThreads(int Threads)
{
	FImpl* I = Started();
	std::lock_guard<std::mutex> Lock(I->RunLock);
	I->Threads = Threads > 0 ? (Threads < MAX_THREADS ? Threads : MAX_THREADS) : SettingThreads();
}

void FGeWorkers::Run(int Count, FTask Task, void* Arg)
{
	Start(Count, Task, Arg);
	Wait();
}

void FGeWorkers::Start(int Count, FTask Task, void* Arg)
{
	FImpl* I = Started();
	I->RunLock.lock();
	I->Running = true;
	if (I->Threads <= 1 || Count < 1)
	{
		for (int t = 0; t < Count; t++)
			Task(Arg, t);
		I->Count = 0;
		return;
	}
	while ((int)I->Workers.size() + 1 < I->Threads)
	{
		const int Index = (int)I->Workers.size();
		const uint32_t Seen = I->Generation.load(std::memory_order_relaxed);
		I->Workers.emplace_back([I, Index, Seen] { I->WorkerMain(Index, Seen); });
		// Lives as long as the process, which it never holds up at exit.
		I->Workers.back().detach();
	}
	I->Count = Count;
	I->Task = Task;
	I->Arg = Arg;
	I->Next.store(0, std::memory_order_relaxed);
	I->Busy.store((int)I->Workers.size(), std::memory_order_relaxed);
	I->Generation.fetch_add(1, std::memory_order_release);
	I->Generation.notify_all();
}

void FGeWorkers::Wait()
{
	FImpl* I = Started();
	if (!I->Running)
		return;
	if (I->Count > 0)
	{
		I->Work();
		// Spins a while, then sleeps until the last worker is through: a
		// caller that yielded in a loop instead took most of a shared core
		// in system calls while a worker waited for one.
		int Left = I->Busy.load(std::memory_order_acquire);
		for (int Spin = 0; Left > 0 && Spin < SPINS; Spin++)
		{
			Pause();
			Left = I->Busy.load(std::memory_order_acquire);
		}
		while (Left > 0)
		{
			I->Busy.wait(Left, std::memory_order_acquire);
			Left = I->Busy.load(std::memory_order_acquire);
		}
	}
	I->Running = false;
	I->RunLock.unlock();
}

bool FGeWorkers::Idle()
{
	FImpl* I = Started();
	return !I->Running || I->Count == 0 || (I->Next.load(std::memory_order_relaxed) >= I->Count && I->Busy.load(std::memory_order_acquire) == 0);
}
