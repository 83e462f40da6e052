/*
 * Measures time from a start that is moved on after each pause, so elapsed time is one
 * subtraction, with the moment of pausing standing in for the present while paused.
 */
#include "sound/tumsa/events/SndTimer.h"

#include "platform/Clock.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"

namespace
{
	struct SndTimer
	{
		INT Paused;
		uint64_t Start;
		uint64_t PauseTime;
	};

	SndTimer* TimerOf(SndTimerHandle Handle)
	{
		if (Handle == 0 || Handle == SND_NO_TIMER)
			return nullptr;
		return (SndTimer*)PlatformPtr((DWORD)Handle);
	}
}

SndTimerHandle SND_fn_hCreateTimer()
{
	SndTimer* Timer = (SndTimer*)SndMalloc(sizeof(SndTimer));
	if (!Timer)
		return SND_NO_TIMER;
	Timer->Paused = 0;
	Timer->Start = PlatformSystemTime64();
	Timer->PauseTime = 0;
	return (SndTimerHandle)PlatformAddr32(Timer);
}

SndFixed SND_fn_xGetTimerElapsed(SndTimerHandle Handle)
{
	const SndTimer* Timer = TimerOf(Handle);
	if (!Timer)
		return 0;
	const uint64_t Now = Timer->Paused ? Timer->PauseTime : PlatformSystemTime64();
	// 983,040 us / 15 = 65,536, which is 1.0 in 16.16. The whole seconds must fit the 15 bits
	// above the fraction, so more than 32,767 gives -2.
	const uint64_t Quotient = (Now - Timer->Start) / 15;
	if ((Quotient >> 16) > 32767)
		return -2;
	return (SndFixed)Quotient;
}

void SND_fn_vPauseTimer(SndTimerHandle Handle)
{
	SndTimer* Timer = TimerOf(Handle);
	if (!Timer || Timer->Paused)
		return;
	Timer->PauseTime = PlatformSystemTime64();
	Timer->Paused = 1;
}

void SND_fn_vResumeTimer(SndTimerHandle Handle)
{
	SndTimer* Timer = TimerOf(Handle);
	if (!Timer || !Timer->Paused)
		return;
	Timer->Paused = 0;
	// Paused at 5 s and resumed at 8 s, a start of 2 s becomes 5 s, so elapsed time goes on from 3
	// s.
	Timer->Start += PlatformSystemTime64() - Timer->PauseTime;
}

void SND_fn_vDeleteTimer(SndTimerHandle Handle)
{
	SndTimer* Timer = TimerOf(Handle);
	if (Timer)
		SndFree(Timer);
}
