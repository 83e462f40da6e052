/*
 * Turns the platform's microsecond counters into seconds and cycle counts, and supplies the block
 * copies, bounded text helpers and random generators built on the platform and the C library. The
 * clock total and the two software seeds are file state that each call advances, so results depend
 * on the calls before. MemCopy picks DMA or the CPU by MemCopyDmaThreshold, which
 * CalibrateMemCopyDma finds by timing MemCopy itself with GetCycles.
 */
#include "core/PlatformTime.h"
#include "platform/Clock.h"
#include "platform/VectorUnit.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "platform/ImageSection.h"

QWORD StartTime = 0;
FLOAT SecondsPerCycle = 0.f;
ENGINE_IMAGE_DATA INT   MemCopyDmaThreshold = 16;
std::atomic<UBOOL> ExitRequested{0};

namespace
{
	FLOAT SecondsTotal = 0.f;
	DWORD LastMicros = 0;
	ENGINE_IMAGE_DATA DWORD FastSeed = 0;
	ENGINE_IMAGE_DATA DWORD CRandSeed = 1;
	TCHAR BaseDirectory[4] = "";
}

FLOAT GetSeconds()
{
	DWORD Now = PlatformMicroseconds32();
	// Unsigned subtraction survives the 32-bit counter's wrap: from 4294967000 to 704 gives 1000
	// microseconds. The counter wraps about every 71.6 minutes, so a longer gap between calls
	// loses whole turns.
	SecondsTotal += (FLOAT)(DWORD)(Now - LastMicros) * 0.000001f;
	LastMicros = Now;
	return SecondsTotal;
}

void ResetSecondsClock()
{
	SecondsTotal = 0.f;
	// With the last reading at 0, the next GetSeconds adds the counter's whole current value.
	LastMicros = 0;
}

FLOAT GetSecondsSinceStart()
{
	// Subtracting as 64-bit integers before the conversion keeps the small difference from
	// drowning in FLOAT rounding.
	return (FLOAT)(SQWORD)(PlatformSystemTime64() - StartTime) * 0.000001f;
}

DWORD GetCycles()
{
	// The factor 0.001 makes the unit a thousand cycles: 1000 microseconds at 333 MHz give 333.
	double C = (double)PlatformMicroseconds32() * (double)PlatformCpuClockMhz() * 0.001;
	return (DWORD)(QWORD)C;
}

void SleepSeconds(FLOAT Seconds)
{
	double Micros = (double)Seconds * 1000000.0;
	// Written as a negation so that NaN returns here too, along with zero and negative times.
	// Longer waits than 32 bits can hold are capped below.
	if (!(Micros > 0.0))
		return;
	PlatformDelayMicroseconds(Micros >= 4294967295.0 ? 0xFFFFFFFFu : (DWORD)Micros);
}

void GetLocalTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec)
{
	FPlatformLocalTime T = PlatformLocalTime();
	Year = T.Year; Month = T.Month; DayOfWeek = T.DayOfWeek; Day = T.Day;
	Hour = T.Hour; Min = T.Minute; Sec = T.Second; MSec = T.Microsecond;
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

void LaunchURL(const TCHAR*, const TCHAR*, FString*)
{
}

void PlatformStartupHook()
{
}

void PlatformEngineInitHook()
{
}

void MemCopy(void* Dest, const void* Src, INT Count)
{
	if (!Dest || !Src || Count <= 0)
		return;
	BYTE* D = (BYTE*)Dest;
	const BYTE* S = (const BYTE*)Src;
	// OR-ing the addresses tests both alignments at once. The blocks must not overlap on any of
	// these paths; MemMove handles that case.
	if ((Count & 15) == 0 && (((uintptr_t)D | (uintptr_t)S) & 15) == 0)
	{
		if (Count >= MemCopyDmaThreshold)
		{
			// DMA bypasses the data cache, so the source's cached bytes must reach memory first.
			// Afterwards the destination's cache lines are dropped, or reads could still see the
			// old contents.
			PlatformDcacheWritebackAll();
			PlatformDmaCopy(D, S, (size_t)Count);
			PlatformDcacheWritebackInvalidateRange(D, (size_t)Count);
		}
		else
		{
			for (INT i = 0; i < Count; i += 16)
				memcpy(D + i, S + i, 16);
		}
	}
	else if ((((uintptr_t)D | (uintptr_t)S) & 3) == 0)
	{
		// Whole words first, then the tail by bytes: a Count of 10 copies two words and bytes 8
		// and 9.
		INT Words = Count / 4;
		for (INT i = 0; i < Words; i++)
			memcpy(D + 4 * i, S + 4 * i, 4);
		for (INT i = Words * 4; i < Count; i++)
			D[i] = S[i];
	}
	else
	{
		memcpy(D, S, (size_t)Count);
	}
}

void MemMove(void* Dest, const void* Src, INT Count)
{
	if (Count > 0)
		memmove(Dest, Src, (size_t)Count);
}

void NoOpCheck()
{
}

INT FormatToBufferV(TCHAR* Buffer, INT Size, const TCHAR* Fmt, va_list Args)
{
	if (!Buffer || Size <= 0)
		return 0;
	int N = vsnprintf(Buffer, (size_t)Size, Fmt, Args);
	if (N < 0)
	{
		Buffer[0] = 0;
		return 0;
	}
	// vsnprintf returns the untruncated length, so a 10-character result in a Size of 8 reports
	// the 7 characters stored.
	return N < Size ? N : Size - 1;
}

INT FormatToBufferSized(TCHAR* Buffer, INT Size, const TCHAR* Fmt, ...)
{
	va_list Args;
	va_start(Args, Fmt);
	INT N = FormatToBufferV(Buffer, Size, Fmt, Args);
	va_end(Args);
	return N;
}

TCHAR* StrCatBounded(TCHAR* Buffer, const TCHAR* Text, INT Size)
{
	if (Size <= 0)
		return Buffer;
	INT Len = (INT)strnlen(Buffer, (size_t)Size);
	// No terminator within Size: the buffer stays untouched.
	if (Len >= Size)
		return Buffer;
	// strncpy copies at most Size - Len characters and zero-fills the span.
	strncpy(Buffer + Len, Text, (size_t)(Size - Len));
	// strncpy leaves no terminator when Text fills the span: "abcde" plus "wxyz" in 8 bytes ends
	// as "abcdewx".
	Buffer[Size - 1] = 0;
	return Buffer;
}

const TCHAR* StrFindNoCase(const TCHAR* Text, const TCHAR* Pattern)
{
	if (!Text || !Pattern)
		return nullptr;
	size_t PLen = strlen(Pattern);
	if (PLen == 0)
		return Text;
	for (const TCHAR* T = Text; *T; T++)
	{
		size_t i = 0;
		while (i < PLen && T[i] && tolower((unsigned char)T[i]) == tolower((unsigned char)Pattern[i]))
			i++;
		if (i == PLen)
			return T;
	}
	return nullptr;
}

INT StrCompareNoCase(const TCHAR* A, const TCHAR* B)
{
	for (;; A++, B++)
	{
		INT CA = tolower((unsigned char)*A), CB = tolower((unsigned char)*B);
		// Equal characters with A at its end mean both texts ended, which gives 0.
		if (CA != CB || !*A)
			return CA - CB;
	}
}

INT StrCompareNoCaseN(const TCHAR* A, const TCHAR* B, INT Count)
{
	for (; Count > 0; Count--, A++, B++)
	{
		INT CA = tolower((unsigned char)*A), CB = tolower((unsigned char)*B);
		if (CA != CB || !*A)
			return CA - CB;
	}
	return 0;
}

TCHAR* StrUpper(TCHAR* Text)
{
	for (TCHAR* P = Text; *P; P++)
		*P = (TCHAR)toupper((unsigned char)*P);
	return Text;
}

INT RandomInt()
{
	return (INT)(PlatformVfpuRandomWord() & 0x7FFFFFFFu);
}

FLOAT RandomFloat()
{
	return PlatformVfpuRandomFloat12() - 1.f;
}

FLOAT FastRandomFloat()
{
	FastSeed = FastSeed * 196314165u + 907633515u;
	// Random mantissa bits under the exponent of 1.0 give a value from 1 to below 2, and
	// Fractional removes the 1. Seed 0 yields about 0.198 first.
	DWORD Bits = 0x3F800000u | (FastSeed & 0x007FFFFFu);
	FLOAT F;
	memcpy(&F, &Bits, 4);
	return Fractional(F);
}

void ResetFastRandomSeed()
{
	FastSeed = 0;
}

FLOAT Fractional(FLOAT Value)
{
	FLOAT Whole = truncf(Value);
	// Rounds down rather than towards zero, so -1.25 gives 0.75.
	if (Value < 0.f && Whole != Value)
		Whole -= 1.f;
	return Value - Whole;
}

void SeedRandom(INT Seed)
{
	CRandSeed = (DWORD)Seed;
}

INT CRandom()
{
	CRandSeed = CRandSeed * 1103515245u + 12345u;
	return (INT)(CRandSeed & 0x7FFFFFFFu);
}

void CalibrateMemCopyDma()
{
	alignas(16) static BYTE Src[65536];
	alignas(16) static BYTE Dst[65536];
	// Sizes climb in steps of 16 from the current threshold, which must be a multiple of 16 for
	// MemCopy to reach the two paths compared here.
	INT Candidate = MemCopyDmaThreshold;
	INT Countdown = 4;
	INT Remembered = 0;
	while (Candidate < 65536)
	{
		// Above every candidate, this forces the CPU loop; setting the threshold to the candidate
		// below forces DMA.
		MemCopyDmaThreshold = 65536;
		DWORD T0 = GetCycles();
		MemCopy(Dst, Src, Candidate);
		DWORD VectorTime = GetCycles() - T0;

		MemCopyDmaThreshold = Candidate;
		T0 = GetCycles();
		MemCopy(Dst, Src, Candidate);
		DWORD DmaTime = GetCycles() - T0;

		if (DmaTime < VectorTime)
		{
			// DMA must win four sizes in a row, and the first of them becomes the threshold: wins
			// at 512, 528, 544 and 560 give 512. A tie or loss restarts the count.
			if (Countdown == 4)
				Remembered = Candidate;
			if (--Countdown == 0)
			{
				MemCopyDmaThreshold = Remembered;
				return;
			}
		}
		else
		{
			Countdown = 4;
		}
		Candidate += 16;
	}
	MemCopyDmaThreshold = 2147483647;
}
