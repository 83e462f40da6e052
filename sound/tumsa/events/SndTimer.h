#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// The stopwatches every fade of the event layer runs on. Elapsed time is
// microseconds of the system clock divided by 15 and read as 16.16
// seconds, so 1.0 stands for 983,040 us. Handles are 32-bit engine
// addresses of the records; -2 is no stopwatch and every operation ignores
// it (and 0). Not locked: used under the engine's main lock.

typedef INT SndTimerHandle;
constexpr SndTimerHandle SND_NO_TIMER = -2;

// Started now; -2 when sound memory has no room.
SndTimerHandle SND_fn_hCreateTimer();
// 16.16 seconds; -2 past 32,767 s; 0 for no stopwatch.
SndFixed SND_fn_xGetTimerElapsed(SndTimerHandle Timer);
void SND_fn_vPauseTimer(SndTimerHandle Timer);
// The start moves on by the time spent paused.
void SND_fn_vResumeTimer(SndTimerHandle Timer);
void SND_fn_vDeleteTimer(SndTimerHandle Timer);
