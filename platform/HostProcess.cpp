/*
 * Starts threads, finds executables and ends or replaces the process. Every thread goes through
 * StartThread, which passes a heap record to ThreadTrampoline; the callers differ only in whether
 * they join, detach or keep the handle. The exec and exit paths settle replays, sound and open
 * replacements before the process image goes.
 */
#include "platform/HostProcess.h"
#include "platform/InputRecording.h"
#include "platform/Display.h"
#include "platform/audio/AudioOutput.h"
#include "platform/FileDevices.h"

#include <pthread.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
	// What a new thread needs before it runs its entry: it names itself
	// first, so nothing it does can be seen under another name.
	struct FThreadStart
	{
		char Name[16];
		FPlatformThreadEntry Entry;
		void* Arg;
	};

	void* ThreadTrampoline(void* Raw)
	{
		// Copied and freed before the entry runs, so the record does not leak if the entry ends
		// its thread without returning.
		FThreadStart Start = *(FThreadStart*)Raw;
		delete (FThreadStart*)Raw;
		if (Start.Name[0])
			pthread_setname_np(pthread_self(), Start.Name);
		return Start.Entry(Start.Arg);
	}

	bool StartThread(const char* Name, size_t StackSize, FPlatformThreadEntry Entry, void* Arg, pthread_t& Thread)
	{
		pthread_attr_t Attr;
		if (pthread_attr_init(&Attr) != 0)
			return false;
		if (StackSize < PLATFORM_MIN_THREAD_STACK)
			StackSize = PLATFORM_MIN_THREAD_STACK;
		// The new thread owns this record once pthread_create succeeds; until then it is freed
		// here. A null Name leaves the text empty, and the trampoline then sets no name.
		FThreadStart* Start = new FThreadStart{{}, Entry, Arg};
		// The system keeps 15 characters of a thread's name.
		if (Name)
			snprintf(Start->Name, sizeof(Start->Name), "%s", Name);
		bool Ok = pthread_attr_setstacksize(&Attr, StackSize) == 0 && pthread_create(&Thread, &Attr, ThreadTrampoline, Start) == 0;
		pthread_attr_destroy(&Attr);
		if (!Ok)
			delete Start;
		return Ok;
	}
}

bool PlatformRunThread(const char* Name, size_t StackSize, FPlatformThreadEntry Entry, void* Arg, void** Result)
{
	pthread_t Thread;
	if (!StartThread(Name, StackSize, Entry, Arg, Thread))
		return false;
	void* Value = nullptr;
	pthread_join(Thread, &Value);
	if (Result)
		*Result = Value;
	return true;
}

bool PlatformStartDetachedThread(const char* Name, size_t StackSize, FPlatformThreadEntry Entry, void* Arg)
{
	pthread_t Thread;
	if (!StartThread(Name, StackSize, Entry, Arg, Thread))
		return false;
	pthread_detach(Thread);
	return true;
}

static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "a thread handle fits its holder");

FPlatformThread::~FPlatformThread()
{
	if (IsStarted)
		pthread_detach((pthread_t)Handle);
}

bool FPlatformThread::Start(const char* Name, size_t StackSize, FPlatformThreadEntry Entry, void* Arg)
{
	// A second start would overwrite the handle, and the first thread could no longer be joined.
	if (IsStarted)
		return false;
	pthread_t Thread;
	if (!StartThread(Name, StackSize, Entry, Arg, Thread))
		return false;
	Handle = (unsigned long)Thread;
	IsStarted = true;
	return true;
}

void FPlatformThread::Join()
{
	if (!IsStarted)
		return;
	pthread_join((pthread_t)Handle, nullptr);
	// Cleared so that the destructor does not detach a thread already joined, and Start can be
	// used again.
	IsStarted = false;
	Handle = 0;
}

int PlatformExecutablePath(char* Out, size_t OutSize)
{
	if (!Out || OutSize < 2)
		return -1;
	ssize_t Len = readlink("/proc/self/exe", Out, OutSize - 1);
	// readlink cuts a long path without saying so and writes no end mark. A result that fills the
	// room may be cut and is refused: with OutSize 16, 14 characters pass and 15 do not.
	if (Len <= 0 || (size_t)Len >= OutSize - 1)
		return -1;
	Out[Len] = 0;
	return (int)Len;
}

int PlatformSiblingExecutable(const char* Name, char* Out, size_t OutSize)
{
	if (!Name || !*Name || strchr(Name, '/') || strcmp(Name, ".") == 0 || strcmp(Name, "..") == 0)
		return -1;
	char Self[4096];
	int Len = PlatformExecutablePath(Self, sizeof(Self));
	if (Len < 0)
		return -1;
	char* Slash = strrchr(Self, '/');
	if (!Slash)
		return -1;
	// Keeps the folder with its slash: "/a/b/main" becomes "/a/b/", and the name "tool" gives
	// "/a/b/tool".
	Slash[1] = 0;
	int Total = snprintf(Out, OutSize, "%s%s", Self, Name);
	if (Total < 0 || (size_t)Total >= OutSize)
		return -1;
	return Total;
}

int PlatformExecModule(const char* Path, const char* const* Args, int ArgCount)
{
	if (!Path || ArgCount < 0)
		return EINVAL;
	std::vector<char*> Argv;
	Argv.push_back(const_cast<char*>(Path));
	// A null argument becomes an empty text, since a null pointer would end the list early.
	for (int i = 0; i < ArgCount; i++)
		Argv.push_back(const_cast<char*>(Args[i] ? Args[i] : ""));
	Argv.push_back(nullptr);
	// A replay or a recording goes on in the new module.
	PlatformInputHandOver();
	// So do the sound file and the frames' numbers.
	PlatformAudioHandOver();
	PlatformDisplayHandOver();
	// execv discards whatever stdio still holds in its buffers.
	fflush(nullptr);
	execv(Path, Argv.data());
	// Reached only when execv failed. The number is saved first, as the calls below may change
	// errno.
	const int Error = errno;
	unsetenv("QOR_INPUT_RESUME");
	PlatformAudioTakeBack();
	PlatformDisplayTakeBack();
	return Error;
}

void PlatformExitGame(int Code)
{
	PlatformExitProcess(Code);
}

void PlatformExitProcess(int Code)
{
	// Files being replaced stay as they were.
	PlatformIoAbandonAllReplacements();
	// A recording keeps its last frame.
	PlatformInputStop();
	// _exit does not flush stdio. The flush comes after the steps above so that it also covers
	// what they may have written.
	fflush(nullptr);
	_exit(Code);
}
