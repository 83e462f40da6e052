/*
 * Answers time questions from the platform's microsecond counters and the core host's local clock,
 * and holds the exit flag. GetSeconds adds up steps in state that ResetSecondsClock clears, while
 * GetSecondsSinceStart measures from StartTime, which has to be set first.
 */
#include "core/base/PlatformTime.h"
#include "core/base/CoreHost.h"
#include "core/base/OutputDevice.h"
#include "platform/Clock.h"

QWORD StartTime = 0;
FLOAT SecondsPerCycle = 0.f;
std::atomic<UBOOL> ExitRequested{0};

namespace
{
	FLOAT SecondsTotal = 0.f;
	DWORD LastMicros = 0;
	TCHAR BaseDirectory[4] = "";
}

FLOAT GetSeconds()
{
	DWORD Now = PlatformMicroseconds32();
	// The unsigned difference survives one wrap of the counter: from 0xFFFFFFF0 to 0x10 it gives
	// 32 microseconds.
	SecondsTotal += (FLOAT)(DWORD)(Now - LastMicros) * 0.000001f;
	LastMicros = Now;
	return SecondsTotal;
}

void ResetSecondsClock()
{
	SecondsTotal = 0.f;
	LastMicros = 0;
}

FLOAT GetSecondsSinceStart()
{
	return (FLOAT)(SQWORD)(PlatformSystemTime64() - StartTime) * 0.000001f;
}

DWORD GetCycles()
{
	// Microseconds times megahertz are cycles, so the result counts thousands of them: 2000
	// microseconds at 333 MHz give 666.
	double C = (double)PlatformMicroseconds32() * (double)PlatformCpuClockMhz() * 0.001;
	return (DWORD)(QWORD)C;
}

void SleepSeconds(FLOAT Seconds)
{
	double Micros = (double)Seconds * 1000000.0;
	// Written as a negation so that NaN returns here too, along with zero and negative times.
	if (!(Micros > 0.0))
		return;
	PlatformDelayMicroseconds(Micros >= 4294967295.0 ? 0xFFFFFFFFu : (DWORD)Micros);
}

void GetLocalTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec)
{
	const FPlatformLocalTime T = CoreHost->LocalTime();
	Year = T.Year;
	Month = T.Month;
	DayOfWeek = T.DayOfWeek;
	Day = T.Day;
	Hour = T.Hour;
	Min = T.Minute;
	Sec = T.Second;
	MSec = T.Microsecond;
}

void RequestExit(UBOOL)
{
	ExitRequested.store(1);
}

const TCHAR* GetBaseDirectory()
{
	BaseDirectory[0] = 0;
	return BaseDirectory;
}

const TCHAR* GetComputerName()
{
	return "Computer";
}

void LaunchURL(const TCHAR* Target, const TCHAR*, FString*)
{
	// The console starts no other program: a travel of another protocol
	// (or a map name with a device before it, which reads as one) ends
	// here, said in the log.
	if (GlobalWarn && Target)
		GlobalWarn->Logf("Not opened: %s (the console opens no address of another protocol, and a map is named without a device)", Target);
}

void PlatformStartup()
{
}

void PlatformEngineInit()
{
}
