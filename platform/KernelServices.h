#pragma once
#include <cstddef>
#include <cstdint>

// The console's kernel objects on the host, as the sound engine and its
// threads use them: event flags, threads that sleep and are woken, and
// variable-size memory pools. Time and delays are the platform clock's
// (platform/Clock.h), so a manual clock drives the time-outs here too.
// Every operation is safe from any thread.

// Answers of the kernel operations. 0 is success; the several-waiters
// answer keeps the console's number, because callers tell it apart.
enum : int
{
	PLATFORM_KERNEL_OK = 0,
	PLATFORM_KERNEL_TIMED_OUT = -2,
	PLATFORM_KERNEL_DELETED = -3,
	// A thread that has not ended cannot be deleted: host threads are never
	// killed, their owner asks them to end and waits for it.
	PLATFORM_KERNEL_BUSY = -4,
	PLATFORM_KERNEL_NO_MEMORY = -5,
	PLATFORM_KERNEL_BAD_ARGUMENT = -6,
	PLATFORM_KERNEL_SEVERAL_WAITERS = (int)0x800201B0u,
};

// --- Event flags: 32 bits that threads wait on.

// Attribute: more than one thread may wait at a time (without it a second
// waiter is answered PLATFORM_KERNEL_SEVERAL_WAITERS at once).
constexpr uint32_t PLATFORM_EVENT_FLAG_SEVERAL_WAITERS = 0x200;
// Wait modes: all bits of the pattern (AND) or any of them (OR); on
// success clear the pattern's bits, or every bit.
constexpr uint32_t PLATFORM_EVENT_WAIT_AND = 0x00;
constexpr uint32_t PLATFORM_EVENT_WAIT_OR = 0x01;
constexpr uint32_t PLATFORM_EVENT_WAIT_CLEAR_ALL = 0x10;
constexpr uint32_t PLATFORM_EVENT_WAIT_CLEAR = 0x20;
// No time-out.
constexpr int64_t PLATFORM_KERNEL_FOREVER = -1;

class FPlatformEventFlag;

// A new flag with its bits; null when the host cannot make one.
FPlatformEventFlag* PlatformCreateEventFlag(const char* Name, uint32_t Attributes, uint32_t InitialBits);
// Waits until the bits satisfy Pattern under Mode, at most TimeoutMicros
// of the platform clock (PLATFORM_KERNEL_FOREVER: no limit). OutBits, when
// given, receives the bits as they were when the wait was satisfied (or at
// its end). Answers OK, TIMED_OUT, DELETED (the flag was deleted during
// the wait) or SEVERAL_WAITERS.
int PlatformWaitEventFlag(FPlatformEventFlag* Flag, uint32_t Pattern, uint32_t Mode, uint32_t* OutBits, int64_t TimeoutMicros);
// Sets bits and wakes the waiters they satisfy.
int PlatformSetEventFlag(FPlatformEventFlag* Flag, uint32_t Bits);
// Keeps only the bits of Mask.
int PlatformClearEventFlag(FPlatformEventFlag* Flag, uint32_t Mask);
// The current bits.
uint32_t PlatformEventFlagBits(const FPlatformEventFlag* Flag);
// Threads waiting on the flag now.
int PlatformEventFlagWaiters(const FPlatformEventFlag* Flag);
// Ends every wait with DELETED, waits for the waiters to leave and frees
// the flag. Null is ignored.
int PlatformDeleteEventFlag(FPlatformEventFlag* Flag);

// --- Threads.

// Status of a thread, and why a waiting thread waits.
enum : int
{
	PLATFORM_THREAD_RUNNING = 1,
	PLATFORM_THREAD_WAITING = 4,
	PLATFORM_THREAD_DORMANT = 16, // created and not started, or ended
};
enum : int
{
	PLATFORM_WAIT_NONE = 0,
	PLATFORM_WAIT_SLEEP = 1,
	PLATFORM_WAIT_EVENT_FLAG = 4,
	PLATFORM_WAIT_THREAD_END = 9,
};

struct FPlatformThreadStatus
{
	int Status;      // PLATFORM_THREAD_*
	int WaitType;    // PLATFORM_WAIT_*, while waiting
	int WakeupCount; // wake-ups sent while the thread was not asleep
	int ExitStatus;  // the entry's answer once ended
	int Priority;    // as created (the host's scheduler does not use it)
};

class FPlatformKernelThread;

// The entry receives its own copy of the ArgSize bytes given to the start;
// its answer is the thread's exit status.
typedef int (*FPlatformKernelThreadEntry)(uint32_t ArgSize, void* Arg);

// The most argument bytes a start copies.
constexpr uint32_t PLATFORM_THREAD_ARG_MAX = 64;

// A thread that does not run yet; null when Entry is null.
FPlatformKernelThread* PlatformCreateKernelThread(const char* Name, FPlatformKernelThreadEntry Entry, int Priority, size_t StackSize, uint32_t Attributes);
// Runs the thread's entry with a copy of the argument bytes. BUSY when it
// was started already; BAD_ARGUMENT beyond PLATFORM_THREAD_ARG_MAX bytes.
int PlatformStartKernelThread(FPlatformKernelThread* Thread, uint32_t ArgSize, const void* Arg);
// Ends the calling thread with an exit status, from any depth of its
// entry. Only a thread made here may call it.
[[noreturn]] void PlatformExitKernelThread(int Status);
// The calling thread sleeps until it is woken; a wake-up sent while it was
// awake is used up at once. BAD_ARGUMENT for a thread not made here.
int PlatformSleepKernelThread();
// Wakes a sleeping thread, or counts the wake-up for its next sleep.
int PlatformWakeupKernelThread(FPlatformKernelThread* Thread);
int PlatformReferKernelThreadStatus(const FPlatformKernelThread* Thread, FPlatformThreadStatus* Out);
// Waits until the thread has ended (PLATFORM_KERNEL_FOREVER: no limit) and
// answers its exit status, or TIMED_OUT. A thread never started answers
// its status at once.
int PlatformWaitKernelThreadEnd(FPlatformKernelThread* Thread, int64_t TimeoutMicros);
// Frees an ended (or never started) thread; BUSY while it runs.
int PlatformDeleteKernelThread(FPlatformKernelThread* Thread);
// The thread made here that is calling, or null.
FPlatformKernelThread* PlatformCurrentKernelThread();
// A number for the calling thread, whoever made it: never 0, never the
// same for two threads of one process.
uint32_t PlatformKernelThreadId();

// --- Variable-size memory pools: a fixed amount of memory that serves
// blocks of any size until it is full.

class FPlatformVariablePool;

// Null when Size is 0 or the host cannot give the memory.
FPlatformVariablePool* PlatformCreateVariablePool(const char* Name, uint32_t Size);
// A block of Size bytes (8-byte aligned) in Out, or NO_MEMORY when the
// pool has no room for it. Each block also uses 8 bytes of the pool.
int PlatformTryAllocateVariablePool(FPlatformVariablePool* Pool, uint32_t Size, void** Out);
int PlatformFreeVariablePool(FPlatformVariablePool* Pool, void* Block);
// Frees the pool and every block still in it. Null is ignored.
int PlatformDeleteVariablePool(FPlatformVariablePool* Pool);
