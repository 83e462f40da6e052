#pragma once
#include "core/Types.h"
#include <atomic>
#include <cstdarg>

// Clocks, block copies, random numbers and the small C-library wrappers
// that every part of the engine uses.

extern QWORD StartTime;               // system time taken by the core start-up
extern FLOAT SecondsPerCycle;         // set by the core start-up
extern INT   MemCopyDmaThreshold;     // copies of at least this many bytes use DMA
extern std::atomic<UBOOL> ExitRequested;

// Time.
FLOAT GetSeconds();
FLOAT GetSecondsSinceStart();
DWORD GetCycles();
void  SleepSeconds(FLOAT Seconds);
void  GetLocalTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec);
void  RequestExit(UBOOL Force);
// Forgets GetSeconds' running total (tests).
void  ResetSecondsClock();

// Platform answers without content on this console.
const TCHAR* GetBaseDirectory();
const TCHAR* GetComputerName();
void  LaunchURL(const TCHAR* Target, const TCHAR* Parameters, class FString* Error);
void  PlatformStartupHook();
void  PlatformEngineInitHook();

// Copies and text.
void  MemCopy(void* Dest, const void* Src, INT Count);
void  MemMove(void* Dest, const void* Src, INT Count);
void  NoOpCheck();
// Formatting into a caller's buffer; never writes past Size bytes. Returns
// the number of characters stored.
INT   FormatToBufferSized(TCHAR* Buffer, INT Size, const TCHAR* Fmt, ...) __attribute__((format(printf, 3, 4)));
INT   FormatToBufferV(TCHAR* Buffer, INT Size, const TCHAR* Fmt, va_list Args);
template<size_t N, class... A> INT FormatToBuffer(TCHAR (&Buffer)[N], const TCHAR* Fmt, A... Args)
{
	return FormatToBufferSized(Buffer, (INT)N, Fmt, Args...);
}
TCHAR* StrCatBounded(TCHAR* Buffer, const TCHAR* Text, INT Size);
const TCHAR* StrFindNoCase(const TCHAR* Text, const TCHAR* Pattern);
INT   StrCompareNoCase(const TCHAR* A, const TCHAR* B);
INT   StrCompareNoCaseN(const TCHAR* A, const TCHAR* B, INT Count);
TCHAR* StrUpper(TCHAR* Text);

// Random numbers.
INT   RandomInt();
FLOAT RandomFloat();
FLOAT FastRandomFloat();
FLOAT Fractional(FLOAT Value);
void  SeedRandom(INT Seed);
// The C library's own generator that SeedRandom seeds: 0 to 0x7fffffff.
INT   CRandom();
// Puts FastRandomFloat's seed back to its value at load (tests).
void  ResetFastRandomSeed();

// Measures the size from which a 16-byte aligned copy goes faster through
// DMA and sets MemCopyDmaThreshold (2147483647 when DMA never wins).
void  CalibrateMemCopyDma();
