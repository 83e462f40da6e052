#pragma once
#include <cstddef>

// The host's process services in place of the console's threads, module
// restart and game exit.

// The smallest stack a thread of the engine gets on the host, whatever the
// console gave it: host libraries and the sanitizers need far more.
constexpr size_t PLATFORM_MIN_THREAD_STACK = 256u * 1024u;

typedef void* (*FPlatformThreadEntry)(void* Arg);

// Runs Entry(Arg) on a new thread with a stack of at least StackSize bytes
// and waits for it; the thread's result goes to Result. False when the
// thread could not be started.
bool PlatformRunThread(const char* Name, size_t StackSize, FPlatformThreadEntry Entry, void* Arg, void** Result);

// Starts a thread that nobody waits for. False when it could not start.
bool PlatformStartDetachedThread(const char* Name, size_t StackSize, FPlatformThreadEntry Entry, void* Arg);

// A named thread that its starter joins later. Not copyable; a thread
// still running when its handle goes away is detached, so that the end of
// the process never waits on it.
class FPlatformThread
{
public:
	FPlatformThread() = default;
	~FPlatformThread();
	FPlatformThread(const FPlatformThread&) = delete;
	FPlatformThread& operator=(const FPlatformThread&) = delete;

	// Runs Entry(Arg) on a new thread named Name with a stack of at least
	// StackSize bytes. False when one is already started and not joined,
	// or when the thread could not be started.
	bool Start(const char* Name, size_t StackSize, FPlatformThreadEntry Entry, void* Arg);
	// Started and not yet joined.
	bool Started() const { return IsStarted; }
	// Waits for the thread to end; does nothing when none is started.
	void Join();

private:
	unsigned long Handle = 0;
	bool IsStarted = false;
};

// The running executable's own path. Answers its length, or -1.
int PlatformExecutablePath(char* Out, size_t OutSize);

// The path of the executable named Name in the running executable's
// folder. Name must be a plain file name (no separator, not "." or "..").
// Answers the path's length, or -1.
int PlatformSiblingExecutable(const char* Name, char* Out, size_t OutSize);

// Replaces the process with the executable at Path (the console's module
// restart): the arguments are Path itself followed by ArgCount texts.
// Standard output and error are flushed first. The graphics memory file
// stays open across it (platform/MemoryMap.h). Returns only when the
// system refused, with the error number.
int PlatformExecModule(const char* Path, const char* const* Args, int ArgCount);

// Ends the game at once with the exit code, standard output and error
// flushed (the console's game exit).
[[noreturn]] void PlatformExitGame(int Code);

// Ends the process at once with the exit code (fatal errors, a missing
// heap): standard output and error are flushed, the temporary files of
// unfinished file replacements are removed (FileDevices.h), and no
// destructor or exit handler runs.
[[noreturn]] void PlatformExitProcess(int Code);
