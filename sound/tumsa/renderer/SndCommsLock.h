#pragma once
#include "core/base/Types.h"

#include <atomic>

class FPlatformEventFlag;

// "commsLock": what the game thread and the output thread share (the
// output ring's counts, the hardware voices' command queue and tables, and
// every sound-voice library call that changes a voice) is used under it.
// An event flag whose one bit is set while the lock is free; the thread
// that holds it may take it again (a depth count). A wait of more than a
// second is reported (code 8) and goes on waiting: the lock never lets two
// threads in. Made by the renderer and deleted with it; while it does not
// exist (no renderer, so no output thread) taking it does nothing.
class CSndCommsLock
{
public:
	void Create();
	void Delete();
	void Acquire();
	void Release();
	bool Exists() const { return Flag != nullptr; }

private:
	FPlatformEventFlag* Flag = nullptr;
	std::atomic<uint32_t> Owner{0};
	INT Depth = 0;
};

extern CSndCommsLock g_SndCommsLock;

// Holds the lock for a scope.
struct FSndCommsScope
{
	FSndCommsScope() { g_SndCommsLock.Acquire(); }
	~FSndCommsScope() { g_SndCommsLock.Release(); }
	FSndCommsScope(const FSndCommsScope&) = delete;
	FSndCommsScope& operator=(const FSndCommsScope&) = delete;
};
