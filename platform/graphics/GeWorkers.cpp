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

// A run's tasks. Claim holds the run's number, its task count and the
// next task in one word: a worker takes a task only by moving Claim on
// from a value of that run, so it never takes a task of a run that has
// ended or whose count it did not see; the run ends once Done reaches
// its count, and its function and argument stay until then.
struct FGeRunSlot
{
	static constexpr int FIELD_BITS = 24;
	static constexpr uint64_t FIELD_MASK = (1ull << FIELD_BITS) - 1;

	std::atomic<uint64_t> Claim{0};
	std::atomic<int> Done{0};
	// A run of owned tasks (Open with Owners): task t waits while
	// Owned[t] is set, for whoever clears it; worker t % Owners looks at
	// it first. OwnedLeft counts those not taken yet.
	static constexpr int MAX_OWNED = 64;
	std::atomic<bool> Owned[MAX_OWNED] = {};
	std::atomic<int> OwnedLeft{0}, Owners{1};
	int Count = 0; // the last run's, for the thread that opened it
	FGeWorkers::FTask Task = nullptr;
	void* Arg = nullptr;

	// Takes the next task of the run and answers the run's count; 0 when no
	// task is left.
	int Take(int* Index)
	{
		uint64_t V = Claim.load(std::memory_order_acquire);
		for (;;)
		{
			const uint64_t Next = V & FIELD_MASK, Tasks = (V >> FIELD_BITS) & FIELD_MASK;
			if (Next >= Tasks)
				return 0;
			if (Claim.compare_exchange_weak(V, V + 1, std::memory_order_acq_rel, std::memory_order_acquire))
			{
				*Index = (int)Next;
				return (int)Tasks;
			}
		}
	}

	// Runs one task; false when none is left.
	bool WorkOne()
	{
		int t;
		const int Tasks = Take(&t);
		if (!Tasks)
			return false;
		Task(Arg, t);
		// The last one through wakes a caller that sleeps in its wait.
		if (Done.fetch_add(1, std::memory_order_acq_rel) + 1 == Tasks)
			Done.notify_all();
		return true;
	}

	// Runs owned task t if no one has taken it.
	bool TakeOwned(int t)
	{
		if (!Owned[t].load(std::memory_order_relaxed) || !Owned[t].exchange(false, std::memory_order_acquire))
			return false;
		OwnedLeft.fetch_sub(1, std::memory_order_relaxed);
		const int Tasks = Count;
		Task(Arg, t);
		if (Done.fetch_add(1, std::memory_order_acq_rel) + 1 == Tasks)
			Done.notify_all();
		return true;
	}

	// Runs one owned task, worker Self's own first (Self -1: the caller,
	// which owns none); false when none is left.
	bool WorkOwned(int Self)
	{
		if (OwnedLeft.load(std::memory_order_relaxed) <= 0)
			return false;
		const int Step = Owners.load(std::memory_order_relaxed);
		for (int t = Self; Self >= 0 && t < MAX_OWNED; t += Step)
			if (TakeOwned(t))
				return true;
		for (int t = 0; t < MAX_OWNED; t++)
			if (TakeOwned(t))
				return true;
		return false;
	}

	// A new run (the last one has ended): Count tasks for whoever takes
	// them, or with Owners (at most MAX_OWNED tasks) task t for worker
	// t % Owners first.
	void Open(int NewCount, FGeWorkers::FTask NewTask, void* NewArg, int NewOwners = 0)
	{
		Task = NewTask;
		Arg = NewArg;
		Count = NewCount < (int)FIELD_MASK ? NewCount : (int)FIELD_MASK;
		Done.store(0, std::memory_order_relaxed);
		const uint64_t Number = (Claim.load(std::memory_order_relaxed) >> (2 * FIELD_BITS)) + 1;
		if (NewOwners)
		{
			Owners.store(NewOwners, std::memory_order_relaxed);
			OwnedLeft.store(Count, std::memory_order_relaxed);
			for (int t = 0; t < Count; t++)
				Owned[t].store(true, std::memory_order_release);
		}
		Claim.store(Number << (2 * FIELD_BITS) | (NewOwners ? 0 : (uint64_t)Count << FIELD_BITS), std::memory_order_release);
	}

	bool Ended() { return Done.load(std::memory_order_acquire) >= Count; }

	// Until every task is done: spins a while, then sleeps until the last
	// worker is through (a caller that yielded in a loop instead took most
	// of a shared core in system calls while a worker waited for one).
	void WaitEnded()
	{
		const int N = Count;
		int Now = Done.load(std::memory_order_acquire);
		for (int Spin = 0; Now < N && Spin < SPINS; Spin++)
		{
			Pause();
			Now = Done.load(std::memory_order_acquire);
		}
		while (Now < N)
		{
			Done.wait(Now, std::memory_order_acquire);
			Now = Done.load(std::memory_order_acquire);
		}
	}
};

struct FGeWorkers::FImpl
{
	std::mutex RunLock; // one run at a time, held from Start to Wait
	// One beside run at a time, taken from StartBeside to WaitBeside: a
	// flag rather than a mutex, as the list's thread takes it and RunLock
	// in either order (the thread that runs the lists is the only one to
	// drive the pool, so neither waits for the other).
	std::atomic<bool> BesideTaken{false};
	bool BesideRunning = false;
	std::mutex SpawnLock; // held while workers are added
	bool Running = false;
	std::atomic<int> Threads{1};
	std::vector<std::thread> Workers;
	// Changes with every run handed to the workers.
	std::atomic<uint32_t> Generation{0};
	// Start's run, and RunBeside's, whose tasks go first.
	FGeRunSlot Main, Beside;

	// Every task left, the beside run's first; a worker (Self, from 0)
	// takes its own of an owned run's first.
	void Work(int Self = -1)
	{
		for (;;)
		{
			while (Beside.WorkOne())
				;
			if (Main.WorkOwned(Self))
				continue;
			if (!Main.WorkOne())
				break;
		}
	}

	void Publish()
	{
		Generation.fetch_add(1, std::memory_order_release);
		Generation.notify_all();
	}

	void WorkerMain(int Index)
	{
		for (;;)
		{
			// Read before the runs are looked at: a run handed over after it
			// changes it.
			const uint32_t Seen = Generation.load(std::memory_order_acquire);
			// Workers beyond the thread count sit the runs out.
			if (Index + 1 < Threads.load(std::memory_order_relaxed))
				Work(Index);
			uint32_t Now = Generation.load(std::memory_order_acquire);
			for (int Spin = 0; Now == Seen && Spin < SPINS; Spin++)
			{
				Pause();
				Now = Generation.load(std::memory_order_acquire);
			}
			if (Now == Seen)
				Generation.wait(Seen, std::memory_order_acquire);
		}
	}

	// Hands Slot a run of Count tasks, or runs them on the caller when
	// fewer than Least would go to the workers (or there are none).
	void Hand(FGeRunSlot& Slot, int Count, int Least, FTask Task, void* Arg)
	{
		if (Threads <= 1 || Count < Least)
		{
			for (int t = 0; t < Count; t++)
				Task(Arg, t);
			Slot.Open(0, nullptr, nullptr);
			return;
		}
		StartWorkers();
		Slot.Open(Count, Task, Arg);
		Publish();
	}

	void StartWorkers()
	{
		std::lock_guard<std::mutex> Lock(SpawnLock);
		while ((int)Workers.size() + 1 < Threads)
		{
			const int Index = (int)Workers.size();
			Workers.emplace_back([this, Index] { WorkerMain(Index); });
			// Lives as long as the process, which it never holds up at exit.
			Workers.back().detach();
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
		Count.store(Impl->Threads, std::memory_order_release);
	});
	return Impl;
}

int FGeWorkers::FirstThreads()
{
	return Started()->Threads;
}

void FGeWorkers::SetThreads(int Threads)
{
	FImpl* I = Started();
	std::lock_guard<std::mutex> Lock(I->RunLock);
	I->Threads = Threads > 0 ? (Threads < MAX_THREADS ? Threads : MAX_THREADS) : SettingThreads();
	Count.store(I->Threads, std::memory_order_release);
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
	I->Hand(I->Main, Count, 1, Task, Arg);
}

int FGeWorkers::StartOwned(int PerWorker, FTask Task, void* Arg)
{
	FImpl* I = Started();
	I->RunLock.lock();
	I->Running = true;
	const int Workers = I->Threads - 1;
	if (Workers < 1)
	{
		for (int t = 0; t < PerWorker; t++)
			Task(Arg, t);
		I->Main.Open(0, nullptr, nullptr);
		return PerWorker;
	}
	int Count = Workers * (PerWorker > 0 ? PerWorker : 1);
	Count = Count < FGeRunSlot::MAX_OWNED ? Count : FGeRunSlot::MAX_OWNED;
	I->StartWorkers();
	I->Main.Open(Count, Task, Arg, Workers);
	I->Publish();
	return Count;
}

void FGeWorkers::Wait()
{
	FImpl* I = Started();
	if (!I->Running)
		return;
	I->Work();
	I->Main.WaitEnded();
	I->Running = false;
	I->RunLock.unlock();
}

void FGeWorkers::RunBeside(int Count, FTask Task, void* Arg)
{
	StartBeside(Count, Task, Arg);
	WaitBeside();
}

void FGeWorkers::StartBeside(int Count, FTask Task, void* Arg)
{
	FImpl* I = Started();
	while (I->BesideTaken.exchange(true, std::memory_order_acquire))
		I->BesideTaken.wait(true, std::memory_order_relaxed);
	I->BesideRunning = true;
	// A single task is quicker on the caller than handed over.
	I->Hand(I->Beside, Count, 2, Task, Arg);
}

void FGeWorkers::WaitBeside()
{
	FImpl* I = Started();
	if (!I->BesideRunning)
		return;
	while (I->Beside.WorkOne())
		;
	I->Beside.WaitEnded();
	I->BesideRunning = false;
	I->BesideTaken.store(false, std::memory_order_release);
	I->BesideTaken.notify_one();
}

bool FGeWorkers::Idle()
{
	FImpl* I = Started();
	return !I->Running || I->Main.Ended();
}
