#pragma once
#include <atomic>
#include <cstdint>

// The graphics engine's pool of pixel workers. Run hands out the tasks
// 0 .. Count - 1 to the workers and the calling thread, each task to one
// of them, and returns once every task is done; what the tasks wrote is
// then seen by the caller. Start hands them to the workers alone and
// returns at once; Wait joins in and returns once every run handed over
// is done. The pool has QOR_GRAPHICS_THREADS threads counting the caller
// (1 to 16; by default the cores the process may run on, at most 4); with
// 1 Run and Start do every task themselves. The workers start when first
// needed.
//
// Runs queue behind each other (at most RING out at once; one more waits
// for the oldest): a run Start hands over begins once every run before it
// is done. A run of owned tasks (StartOwned) may go task by task instead:
// its task t begins once task t of the run before is done, while that
// run's other tasks are still out, when both runs have the same tasks
// and owners and the caller does not ask for the whole run before
// (AfterAll). So a worker through with its tasks of one run goes on to
// its tasks of the next. Only one thread hands runs over and waits for
// them (the one that runs the lists).
//
// RunBeside is Run for tasks that must not wait for the runs Start handed
// over (the list's geometry while the tiles before it shade): it may be
// called while they are out, its tasks go before theirs, and it returns
// once they are done (one such run at a time). StartBeside and WaitBeside
// are its two halves, as Start and Wait are Run's: Start and Wait may come
// between them, and the caller's wait for the tiles takes the beside
// run's tasks too.
class FGeWorkers
{
public:
	using FTask = void (*)(void* Arg, int Task);

	static FGeWorkers& Get();
	// Threads that run tasks, the caller's included (asked for every
	// primitive: the count once known is read without a call).
	int Threads()
	{
		const int Known = Count.load(std::memory_order_acquire);
		return Known ? Known : FirstThreads();
	}
	void Run(int Count, FTask Task, void* Arg);
	void RunBeside(int Count, FTask Task, void* Arg);
	void StartBeside(int Count, FTask Task, void* Arg);
	void WaitBeside();
	void Start(int Count, FTask Task, void* Arg);
	// Start with PerWorker tasks for each worker (at most 64 in all, 4 a
	// worker for the most threads),
	// task t owned by worker t % workers: a worker takes its own first,
	// so that, while it keeps up, the memory a task works on stays in one
	// cache from run to run; then any left, as Wait's caller does. Answers
	// the task count (with no workers, the caller has done PerWorker), and
	// in Number the run's, for WaitRun and Ended (0 when done already).
	int StartOwned(int PerWorker, FTask Task, void* Arg, bool AfterAll = true, uint64_t* Number = nullptr);
	// Until every run handed over is done.
	void Wait();
	// Until run Number and every one before it are done; the caller joins
	// in with their tasks meanwhile.
	void WaitRun(uint64_t Number);
	bool Ended(uint64_t Number);
	// Whether the workers are through every run handed over (Wait then
	// returns at once).
	bool Idle();
	// Tests: another thread count from now on (0: the setting's).
	void SetThreads(int Threads);

	struct FImpl;

private:
	FGeWorkers() = default;
	FImpl* Impl = nullptr;
	// The thread count as Started and SetThreads set it (0 until then).
	std::atomic<int> Count{0};
	FImpl* Started();
	int FirstThreads();
};
