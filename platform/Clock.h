#pragma once
#include <atomic>
#include <cstdint>

// Kernel clocks in microseconds over the host's steady clock. Tests can put
// a manual clock in its place.

// The 64-bit system time in microseconds.
uint64_t PlatformSystemTime64();
// The kernel's 32-bit microsecond clock (the low 32 bits of the system time).
uint32_t PlatformMicroseconds32();
// The host's steady clock in microseconds since its own epoch (the
// machine's monotonic clock, the same in every process of the machine),
// never the manual clock.
uint64_t PlatformHostSteadyMicros();
// Delays the calling thread (not paced by the manual clock, unless manual
// delays are on: see below).
void PlatformDelayMicroseconds(uint32_t Micros);
// CPU clock in MHz, as the power service reports it (setting QOR_CPU_MHZ, default 333).
int PlatformCpuClockMhz();

// Manual clock for tests: while on, both clocks read Micros.
void PlatformSetManualClock(bool On, uint64_t Micros = 0);
void PlatformAdvanceManualClock(uint64_t Micros);
bool PlatformManualClockOn();

// Sleeps until the system time reaches Deadline, paced by whichever clock
// is in force (under the manual clock, until a test advances it), or until
// Cancel becomes true. Answers false when cancelled.
bool PlatformSleepUntil(uint64_t DeadlineMicros, const std::atomic<bool>& Cancel);
// Wakes every sleeper of PlatformSleepUntil to look at its Cancel again: a
// sleep cancelled just before ends at once (else within a few ms).
void PlatformWakeSleepers();

// Threads inside a wait: a delay, a sleep on the clock, or a wait that
// another part of the platform marks (the display's virtual vertical blank
// lets time pass only while somebody waits).
void PlatformClockWaitBegin();
void PlatformClockWaitEnd();
int PlatformClockWaiters();
// Counts the waits that have ended.
uint64_t PlatformClockWaitsEnded();
// While on together with the manual clock, a delay returns at once and
// moves the manual clock on by its length instead of sleeping.
void PlatformSetManualDelays(bool On);
// Delays asked for since the program started (every kind, tests read it).
uint64_t PlatformDelayCount();

struct FPlatformLocalTime
{
	int Year, Month, DayOfWeek, Day, Hour, Minute, Second, Microsecond;
};
// The calendar time: seconds since 1970-01-01 00:00 UTC.
int64_t PlatformCalendarTime();
// The real-time clock's local time; the day of week is 0 for Sunday.
FPlatformLocalTime PlatformLocalTime();
