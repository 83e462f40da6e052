/*
 * Copies memory by the route that alignment and size allow, and measures where DMA starts to pay.
 * CalibrateMemCopyDma steers MemCopy through the shared threshold to time both routes.
 */
#include "core/base/MemCopy.h"
#include "core/base/PlatformTime.h"
#include "platform/ImageSection.h"
#include "platform/VectorUnit.h"

#include <cstdint>
#include <cstring>

ENGINE_IMAGE_DATA INT MemCopyDmaThreshold = 16;

void MemCopy(void* Dest, const void* Src, INT Count)
{
	if (!Dest || !Src || Count <= 0)
		return;
	BYTE* D = (BYTE*)Dest;
	const BYTE* S = (const BYTE*)Src;
	if ((Count & 15) == 0 && (((uintptr_t)D | (uintptr_t)S) & 15) == 0)
	{
		if (Count >= MemCopyDmaThreshold)
		{
			// DMA bypasses the data cache: the source must reach memory first, and the
			// destination's old cache lines must go afterwards.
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
		// Word by word, front to back; blocks apart from each other copy
		// the same in one go.
		if (D + Count <= S || S + Count <= D)
		{
			memcpy(D, S, (size_t)Count);
			return;
		}
		// Overlap shows here: with Dest one word above Src, words 1 2 3 become 1 1 1.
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

void CalibrateMemCopyDma()
{
	alignas(16) static BYTE Src[65536];
	alignas(16) static BYTE Dst[65536];
	INT Candidate = MemCopyDmaThreshold;
	INT Countdown = 4;
	INT Remembered = 0;
	while (Candidate < 65536)
	{
		// Above every Candidate, so this copy avoids DMA; the next setting forces it.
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
			if (Countdown == 4)
				Remembered = Candidate;
			// DMA must win four sizes in a row: wins at 512, 528, 544 and 560 set 512.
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
