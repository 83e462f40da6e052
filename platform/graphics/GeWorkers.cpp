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

// A run's tasks. Claim holds the run's number (its low bits), its task
// count and the next task in one word: a worker takes a task only by
// moving Claim on from a value of that run, so it never takes a task of a
// run that has ended or whose count it did not see; the run ends once
// Done reaches its count, and its function and argument stay until then.
struct FGeRunSlot
{
	static constexpr int FIELD_BITS = 24;
	static constexpr uint64_t FIELD_MASK = (1ull << FIELD_BITS) - 1;
	static constexpr int MAX_OWNED = 64;

	std::atomic<uint64_t> Claim{0};
	std::atomic<int> Done{0};
	// A run of owned tasks: Owned[t] holds the run's number while task t
	// waits to be taken (0 once taken), so that a worker that looked at the
	// slot before it was opened again cannot take a task of the next run;
	// worker t % Owners looks at it first. OwnedLeft counts those not
	// taken yet.
	std::atomic<uint64_t> Owned[MAX_OWNED] = {};
	std::atomic<int> OwnedLeft{0}, Owners{1};
	// Whether the run's tasks wait for the whole run before (not just
	// their own task of it).
	std::atomic<bool> AfterAll{true};
	int Count = 0;            // the run's, read by those who took one of its tasks
	std::atomic<int> Size{0}; // the same, for those looking for one
	FGeWorkers::FTask Task = nullptr;
	void* Arg = nullptr;

	// Takes the next task of the run whose number's low bits are Tag (any
	// run's, Tag ~0) and answers the run's count; 0 when no task is left.
	int Take(int* Index, uint64_t Tag = ~0ull)
	{
		uint64_t V = Claim.load(std::memory_order_acquire);
		for (;;)
		{
			const uint64_t Next = V & FIELD_MASK, Tasks = (V >> FIELD_BITS) & FIELD_MASK;
			if (Next >= Tasks || (Tag != ~0ull && V >> (2 * FIELD_BITS) != Tag))
				return 0;
			if (Claim.compare_exchange_weak(V, V + 1, std::memory_order_acq_rel, std::memory_order_acquire))
			{
				*Index = (int)Next;
				return (int)Tasks;
			}
		}
	}

	// Runs one task of the beside run; false when none is left.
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

	// A new beside run (the last one has ended).
	void OpenBeside(int NewCount, FGeWorkers::FTask NewTask, void* NewArg)
	{
		Task = NewTask;
		Arg = NewArg;
		Count = NewCount < (int)FIELD_MASK ? NewCount : (int)FIELD_MASK;
		Done.store(0, std::memory_order_relaxed);
		const uint64_t Number = (Claim.load(std::memory_order_relaxed) >> (2 * FIELD_BITS)) + 1;
		Claim.store(Number << (2 * FIELD_BITS) | (uint64_t)Count << FIELD_BITS, std::memory_order_release);
	}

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
	// Runs out at once: run r in slot r % RING, opened once run r - RING
	// has ended.
	static constexpr int RING = 8;
	static constexpr uint64_t TAG_MASK = (1ull << (64 - 2 * FGeRunSlot::FIELD_BITS)) - 1;

	// Held while runs are out (from the first handed over to the wait that
	// finds them all done), so that the thread count changes between runs.
	std::mutex RunLock;
	bool Holding = false;
	// One beside run at a time, taken from StartBeside to WaitBeside: a
	// flag rather than a mutex, as the list's thread takes it and RunLock
	// in either order (the thread that runs the lists is the only one to
	// drive the pool, so neither waits for the other).
	std::atomic<bool> BesideTaken{false};
	bool BesideRunning = false;
	std::mutex SpawnLock; // held while workers are added
	std::atomic<int> Threads{1};
	std::vector<std::thread> Workers;
	// Changes with every run handed to the workers, and whenever a task
	// is through while a later run is out (one of its tasks may go now).
	std::atomic<uint32_t> Generation{0};
	// The runs: the last one opened, the last one up to which every one
	// has ended, and for each owned task the last run whose task it was
	// that is through (a line each: the workers raise them in turn).
	FGeRunSlot Ring[RING];
	std::atomic<uint64_t> Opened{0}, Through{0};
	struct alignas(64) FTaskThrough
	{
		std::atomic<uint64_t> Run{0};
	};
	FTaskThrough TaskThrough[FGeRunSlot::MAX_OWNED];
	// Changes as runs end, for the caller's wait.
	std::atomic<uint32_t> Endings{0};
	// The last run's tasks and owners (0: not owned), as it was opened.
	int LastCount = -1, LastOwners = -1;
	// RunBeside's run, whose tasks go first.
	FGeRunSlot Beside;

	FGeRunSlot& SlotOf(uint64_t Run) { return Ring[Run % RING]; }

	static void RaiseTo(std::atomic<uint64_t>& A, uint64_t Value)
	{
		uint64_t Now = A.load(std::memory_order_relaxed);
		while (Now < Value && !A.compare_exchange_weak(Now, Value, std::memory_order_acq_rel, std::memory_order_relaxed))
			;
	}

	// Whether task t of run Run may begin: the run before has ended, or
	// (task by task) its task t is through.
	bool Ready(const FGeRunSlot& S, uint64_t Run, int t)
	{
		if (Through.load(std::memory_order_acquire) + 1 >= Run)
			return true;
		return t >= 0 && !S.AfterAll.load(std::memory_order_relaxed) && TaskThrough[t].Run.load(std::memory_order_acquire) + 1 >= Run;
	}

	// Task t of Run (of Tasks; t -1 for one not owned) is through. Runs
	// end in order: a run's task begins only after the same task of the
	// run before (or all of it) is counted done.
	void Finished(FGeRunSlot& S, uint64_t Run, int t, int Tasks)
	{
		const bool Last = S.Done.fetch_add(1, std::memory_order_acq_rel) + 1 == Tasks;
		if (t >= 0)
			RaiseTo(TaskThrough[t].Run, Run);
		if (Last)
		{
			RaiseTo(Through, Run);
			Endings.fetch_add(1, std::memory_order_release);
			Endings.notify_all();
		}
		if (Opened.load(std::memory_order_relaxed) > Run)
			Publish();
	}

	bool TakeOwned(uint64_t Run, int t)
	{
		FGeRunSlot& S = SlotOf(Run);
		if (S.Owned[t].load(std::memory_order_acquire) != Run || !Ready(S, Run, t))
			return false;
		uint64_t Expected = Run;
		if (!S.Owned[t].compare_exchange_strong(Expected, 0, std::memory_order_acquire, std::memory_order_relaxed))
			return false;
		S.OwnedLeft.fetch_sub(1, std::memory_order_relaxed);
		const int Tasks = S.Count;
		S.Task(S.Arg, t);
		Finished(S, Run, t, Tasks);
		return true;
	}

	// One task of Run, worker Self's own (Self -1: the caller, which owns
	// none) or, with Any, whichever is left; false when none may go.
	bool WorkRun(uint64_t Run, int Self, bool Any)
	{
		FGeRunSlot& S = SlotOf(Run);
		if (S.OwnedLeft.load(std::memory_order_relaxed) > 0)
		{
			// The worker's own (Self, then every Owners-th), or all of them.
			const int Size = S.Size.load(std::memory_order_relaxed), Step = Any ? 1 : S.Owners.load(std::memory_order_relaxed);
			for (int t = Any ? 0 : Self; t < Size; t += Step)
				if (TakeOwned(Run, t))
					return true;
			return false;
		}
		if (!Any || !Ready(S, Run, -1))
			return false;
		int t;
		const int Tasks = S.Take(&t, Run & TAG_MASK);
		if (!Tasks)
			return false;
		S.Task(S.Arg, t);
		Finished(S, Run, t, Tasks);
		return true;
	}

	// One task of the runs out up to Last, oldest first: a worker's own
	// in any of them before any other's.
	bool WorkRuns(int Self, uint64_t Last)
	{
		uint64_t Newest = Opened.load(std::memory_order_acquire);
		Newest = Newest < Last ? Newest : Last;
		const uint64_t Oldest = Through.load(std::memory_order_acquire) + 1;
		if (Self >= 0)
			for (uint64_t Run = Oldest; Run <= Newest; Run++)
				if (WorkRun(Run, Self, false))
					return true;
		for (uint64_t Run = Oldest; Run <= Newest; Run++)
			if (WorkRun(Run, Self, true))
				return true;
		return false;
	}

	// Every task that may go, the beside run's first; a worker (Self,
	// from 0) takes its own of an owned run's first. Last: the newest run
	// to look at.
	void Work(int Self = -1, uint64_t Last = ~0ull)
	{
		for (;;)
		{
			while (Beside.WorkOne())
				;
			if (!WorkRuns(Self, Last))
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

	// Until run Last and those before it have ended, taking their tasks
	// meanwhile (and the beside run's): spins a while, then sleeps until
	// a run ends.
	void WaitFor(uint64_t Last)
	{
		while (Through.load(std::memory_order_acquire) < Last)
		{
			Work(-1, Last);
			const uint32_t Seen = Endings.load(std::memory_order_acquire);
			bool Done = Through.load(std::memory_order_acquire) >= Last;
			for (int Spin = 0; !Done && Spin < SPINS; Spin++)
			{
				Pause();
				Done = Through.load(std::memory_order_acquire) >= Last;
			}
			if (!Done)
				Endings.wait(Seen, std::memory_order_acquire);
		}
	}

	// Hands over a run of Count tasks behind those out (Owners: owned, see
	// StartOwned) and answers its number.
	uint64_t Queue(int Count, FTask Task, void* Arg, int Owners, bool AfterAll)
	{
		if (!Holding)
		{
			RunLock.lock();
			Holding = true;
		}
		StartWorkers();
		const uint64_t Run = Opened.load(std::memory_order_relaxed) + 1;
		// The slot's last run.
		if (Run > RING)
			WaitFor(Run - RING);
		FGeRunSlot& S = SlotOf(Run);
		S.Task = Task;
		S.Arg = Arg;
		const int Most = Owners ? FGeRunSlot::MAX_OWNED : (int)FGeRunSlot::FIELD_MASK;
		S.Count = Count < Most ? Count : Most;
		S.Size.store(S.Count, std::memory_order_relaxed);
		S.Done.store(0, std::memory_order_relaxed);
		// Task by task only behind a run of the same tasks and owners.
		S.AfterAll.store(AfterAll || !Owners || Owners != LastOwners || S.Count != LastCount, std::memory_order_relaxed);
		LastOwners = Owners;
		LastCount = S.Count;
		const uint64_t Tag = (Run & TAG_MASK) << (2 * FGeRunSlot::FIELD_BITS);
		if (Owners)
		{
			S.Owners.store(Owners, std::memory_order_relaxed);
			S.OwnedLeft.store(S.Count, std::memory_order_relaxed);
			S.Claim.store(Tag, std::memory_order_relaxed);
			for (int t = 0; t < S.Count; t++)
				S.Owned[t].store(Run, std::memory_order_release);
		}
		else
		{
			S.OwnedLeft.store(0, std::memory_order_relaxed);
			S.Claim.store(Tag | (uint64_t)S.Count << FGeRunSlot::FIELD_BITS, std::memory_order_release);
		}
		Opened.store(Run, std::memory_order_release);
		Publish();
		return Run;
	}

	// The caller's wait for run Last; the thread count may change once
	// every run has ended.
	void WaitRun(uint64_t Last)
	{
		if (!Last)
			return;
		WaitFor(Last);
		if (Holding && Through.load(std::memory_order_acquire) >= Opened.load(std::memory_order_relaxed))
		{
			Holding = false;
			RunLock.unlock();
		}
	}

	// Hands the beside run Count tasks, or runs them on the caller when
	// fewer than Least would go to the workers (or there are none).
	void HandBeside(int Count, int Least, FTask Task, void* Arg)
	{
		if (Threads <= 1 || Count < Least)
		{
			for (int t = 0; t < Count; t++)
				Task(Arg, t);
			Beside.OpenBeside(0, nullptr, nullptr);
			return;
		}
		StartWorkers();
		Beside.OpenBeside(Count, Task, Arg);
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
	if (I->Threads <= 1)
	{
		for (int t = 0; t < Count; t++)
			Task(Arg, t);
		return;
	}
	I->Queue(Count, Task, Arg, 0, true);
}

int FGeWorkers::StartOwned(int PerWorker, FTask Task, void* Arg, bool AfterAll, uint64_t* Number)
{
	FImpl* I = Started();
	const int Workers = I->Threads - 1;
	if (Workers < 1)
	{
		for (int t = 0; t < PerWorker; t++)
			Task(Arg, t);
		if (Number)
			*Number = 0;
		return PerWorker;
	}
	int Count = Workers * (PerWorker > 0 ? PerWorker : 1);
	Count = Count < FGeRunSlot::MAX_OWNED ? Count : FGeRunSlot::MAX_OWNED;
	const uint64_t Run = I->Queue(Count, Task, Arg, Workers, AfterAll);
	if (Number)
		*Number = Run;
	return Count;
}

void FGeWorkers::Wait()
{
	FImpl* I = Started();
	I->WaitRun(I->Opened.load(std::memory_order_relaxed));
}

void FGeWorkers::WaitRun(uint64_t Number)
{
	Started()->WaitRun(Number);
}

bool FGeWorkers::Ended(uint64_t Number)
{
	return Started()->Through.load(std::memory_order_acquire) >= Number;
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
	I->HandBeside(Count, 2, Task, Arg);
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
	return I->Through.load(std::memory_order_acquire) >= I->Opened.load(std::memory_order_relaxed);
}
