#pragma once
#include "sound/tumsa/base/SndFixed.h"

// The tool manager's services that the tools reach while they are made.

class TRenderer;

// A function the manager calls later, with its argument.
typedef void (*SndDeferredFunction)(void* Argument);

struct SndDeferredCall
{
	SndDeferredFunction Function;
	void* Argument;
};

// The sound engine's renderer: made by the tool manager's start and
// destroyed by its shutdown; null while there is none.
extern TRenderer* g_pSndRenderer;

class CSndManager
{
public:
	// The renderer's output latency (16.16 seconds): how long a produced
	// frame takes to be heard. 0 while there is no renderer. No lock.
	static SndFixed GetOutputLatency();
	// The output's channel mode for the voices (0 stereo pan, 1 pan and
	// front-back, 2 angle): the renderer's once the manager has started,
	// 0 until then. No lock.
	static INT GetSpatialMode();
	// Set by the manager's start from its renderer.
	static void SetSpatialMode(INT Mode);

	// The deferred calls: the transition voices queue their hooks from the
	// output side, where they may not call into the engine; the renderer's
	// update runs them later on the main thread. Queue and Purge take no
	// lock; Run takes the main lock and runs every call, oldest first.
	// Queue answers 0 when sound memory has no room for the call.
	static INT QueueCallback(SndDeferredFunction Function, void* Argument);
	static void RunCallbacks();
	// Drops, without running them, the calls of that argument.
	static void PurgeCallbacks(void* Argument);
	static INT QueuedCallbackCount();

	// The theme hooks the transition voices queue: the advance hook when a
	// voice needs its next part, the part-started hook when a new part is
	// heard. Null until set.
	static void SetAdvanceCallback(SndDeferredFunction Function);
	static void SetPartStartedCallback(SndDeferredFunction Function);
	static SndDeferredFunction GetAdvanceCallback();
	static SndDeferredFunction GetPartStartedCallback();

private:
	static INT SpatialMode;
};
