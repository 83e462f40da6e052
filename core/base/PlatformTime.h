#pragma once
#include "core/base/Types.h"
#include <atomic>

// Clocks, the exit request and the platform answers that every part of the
// engine uses.

extern QWORD StartTime;       // system time taken by the core start-up
extern FLOAT SecondsPerCycle; // set by the core start-up
extern std::atomic<UBOOL> ExitRequested;

// Time.
FLOAT GetSeconds();
FLOAT GetSecondsSinceStart();
DWORD GetCycles();
void SleepSeconds(FLOAT Seconds);
// The local date and time as the core host answers it (the real-time
// clock unless the host fixes one); MSec is the microsecond.
void GetLocalTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec);
void RequestExit(UBOOL Force);
// Forgets GetSeconds' running total (tests).
void ResetSecondsClock();

// Platform answers without content on this console.
const TCHAR* GetBaseDirectory();
const TCHAR* GetComputerName();
void LaunchURL(const TCHAR* Target, const TCHAR* Parameters, class FString* Error);
void PlatformStartup();
void PlatformEngineInit();
