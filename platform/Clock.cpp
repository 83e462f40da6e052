/*
 * Gives the time in microseconds from one of two clocks, the host's steady clock or a manual one
 * that moves only when told to. Delays and sleeps count themselves in Waiters while they wait in
 * real time, and a move of the manual clock wakes those in PlatformSleepUntil. The flags and
 * counters are atomics, so reading the time takes no lock.
 */
#include "platform/Clock.h"
#include "platform/HostSettings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

namespace
{
	std::atomic<bool> ManualOn{false};
	std::atomic<uint64_t> ManualMicros{0};
	std::atomic<bool> ManualDelays{false};
	std::atomic<uint64_t> DelayCount{0};

	// Sleepers on the clock wake when the manual clock moves.
	std::atomic<int> Waiters{0};
	std::atomic<uint64_t> WaitsEnded{0};
	std::mutex SleepMutex;
	std::condition_variable SleepWake;

	void WakeSleepers()
	{
		std::lock_guard<std::mutex> Lock(SleepMutex);
		SleepWake.notify_all();
	}

	// The steady clock from the process's first reading of it, at one
	// second.
	uint64_t SteadyMicros()
	{
		static const uint64_t Origin = PlatformHostSteadyMicros();
		return PlatformHostSteadyMicros() - Origin + 1000000u;
	}
}

uint64_t PlatformSystemTime64()
{
	return ManualOn.load() ? ManualMicros.load() : SteadyMicros();
}

uint64_t PlatformHostSteadyMicros()
{
	using namespace std::chrono;
	return (uint64_t)duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t PlatformMicroseconds32()
{
	// Keeps the low 32 bits, which wrap to 0 after about 71.6 minutes (4294967296 microseconds).
	return (uint32_t)PlatformSystemTime64();
}

void PlatformDelayMicroseconds(uint32_t Micros)
{
	DelayCount.fetch_add(1);
	// Both flags are needed: with the manual clock alone on, the delay still sleeps in real time.
	if (ManualOn.load() && ManualDelays.load())
	{
		ManualMicros.fetch_add(Micros);
		return;
	}
	PlatformClockWaitBegin();
	std::this_thread::sleep_for(std::chrono::microseconds(Micros));
	PlatformClockWaitEnd();
}

void PlatformClockWaitBegin()
{
	Waiters.fetch_add(1);
}

void PlatformClockWaitEnd()
{
	Waiters.fetch_sub(1);
	WaitsEnded.fetch_add(1);
}

uint64_t PlatformClockWaitsEnded()
{
	return WaitsEnded.load();
}

int PlatformClockWaiters()
{
	return Waiters.load();
}

int PlatformCpuClockMhz()
{
	static const int Mhz = [] {
		int V = 333;
		PlatformNumberSetting("QOR_CPU_MHZ", 1, 1000, V);
		return V;
	}();
	return Mhz;
}

void PlatformSetManualClock(bool On, uint64_t Micros)
{
	// Stored before the switch, so a reader that finds the manual clock on also finds its new
	// time.
	ManualMicros.store(Micros);
	ManualOn.store(On);
	WakeSleepers();
}

void PlatformAdvanceManualClock(uint64_t Micros)
{
	ManualMicros.fetch_add(Micros);
	WakeSleepers();
}

bool PlatformManualClockOn()
{
	return ManualOn.load();
}

bool PlatformSleepUntil(uint64_t DeadlineMicros, const std::atomic<bool>& Cancel)
{
	// Short slices keep a cancel (which does not notify) and a switch of
	// clocks noticed without help.
	constexpr uint64_t SliceMicros = 2000;
	PlatformClockWaitBegin();
	std::unique_lock<std::mutex> Lock(SleepMutex);
	bool Reached = false;
	for (;;)
	{
		// Looked at before the deadline, so a cancelled sleep answers false even when its time has
		// come.
		if (Cancel.load())
			break;
		uint64_t Now = PlatformSystemTime64();
		if (Now >= DeadlineMicros)
		{
			Reached = true;
			break;
		}
		// With 500 microseconds left on the steady clock it waits 500, with 5000 left 2000. Manual
		// time left says nothing about host time, so there the full slice is used.
		uint64_t Wait = ManualOn.load() ? SliceMicros : std::min<uint64_t>(DeadlineMicros - Now, SliceMicros);
		SleepWake.wait_for(Lock, std::chrono::microseconds(Wait));
	}
	Lock.unlock();
	PlatformClockWaitEnd();
	return Reached;
}

void PlatformWakeSleepers()
{
	WakeSleepers();
}

int64_t PlatformCalendarTime()
{
	return (int64_t)time(nullptr);
}

FPlatformLocalTime PlatformLocalTime()
{
	timespec Ts;
	clock_gettime(CLOCK_REALTIME, &Ts);
	tm Tm;
	localtime_r(&Ts.tv_sec, &Tm);
	// tm counts years from 1900 and months from 0, hence the two corrections.
	return FPlatformLocalTime{Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_wday, Tm.tm_mday,
		Tm.tm_hour, Tm.tm_min, Tm.tm_sec, (int)(Ts.tv_nsec / 1000)};
}

void PlatformSetManualDelays(bool On)
{
	ManualDelays.store(On);
}

uint64_t PlatformDelayCount()
{
	return DelayCount.load();
}
