/*
 * Lends out one fixed memory block and bump-allocates in it from both ends. Acquiring opens the
 * pages, poisons them and sets the ends; releasing zeroes the ends and closes the pages again.
 * Bottom grows up and Top grows down, and an allocation succeeds only while they do not cross.
 */
#include "platform/VolatileMemory.h"
#include "platform/MemoryMap.h"

#include <sys/mman.h>
#include <atomic>
#include <cstring>

namespace
{
	bool Held = false;
	uint32_t Base = 0;
	uint32_t Size = 0;
	uint32_t Bottom = 0;
	uint32_t Top = 0;
	uint32_t Limit = 0;
	std::atomic<bool> RefuseLock{false};
	std::atomic<bool> RefuseUnlock{false};

	void Protect(bool Accessible)
	{
		mprotect(PlatformPtr(VOLATILE_BASE), VOLATILE_SIZE, Accessible ? PROT_READ | PROT_WRITE : PROT_NONE);
	}
}

bool PlatformAcquireVolatileBlock(uint32_t* OutBase, uint32_t* OutSize)
{
	PlatformMapMemory();
	if (!Held)
	{
		if (RefuseLock.load())
			return false;
		// The pages must be writable before the poison fill, or the memset faults.
		Protect(true);
		memset(PlatformPtr(VOLATILE_BASE), VOLATILE_POISON_BYTE, VOLATILE_SIZE);
		Held = true;
		Base = VOLATILE_BASE;
		Size = VOLATILE_SIZE;
		Bottom = Base;
		Top = Limit = Base + Size;
	}
	if (OutBase)
		*OutBase = Base;
	if (OutSize)
		*OutSize = Size;
	return true;
}

bool PlatformReleaseVolatileBlock()
{
	if (!Held)
		return true;
	if (RefuseUnlock.load())
		return false;
	Held = false;
	Base = Size = Bottom = Top = Limit = 0;
	Protect(false);
	return true;
}

bool PlatformVolatileBlockHeld()
{
	return Held;
}

void PlatformRefuseVolatileLock(bool Refuse)
{
	RefuseLock.store(Refuse);
}

void PlatformRefuseVolatileUnlock(bool Refuse)
{
	RefuseUnlock.store(Refuse);
}

void* AllocVolatileMemory(uint32_t InSize, uint32_t Alignment, bool FromTop)
{
	if (!Held && !PlatformAcquireVolatileBlock())
		return nullptr;
	if (Alignment == 0 || (Alignment & (Alignment - 1)))
		Alignment = 4;
	const int64_t Mask = (int64_t)Alignment - 1;
	if (FromTop)
	{
		// Signed 64-bit arithmetic lets an oversized request go negative instead of wrapping. With
		// Top 1000, size 100 and alignment 64, 900 rounds down to 896.
		int64_t NewTop = ((int64_t)Top - (int64_t)InSize) & ~Mask;
		// A top below the block's start stays at its start: the end is
		// still moved, never wrapped.
		Top = NewTop < (int64_t)Base ? Base : (uint32_t)NewTop;
		if (NewTop < (int64_t)Bottom)
			return nullptr;
		return PlatformPtr(Top);
	}
	int64_t Start = ((int64_t)Bottom + Mask) & ~Mask;
	int64_t NewBottom = Start + (int64_t)InSize;
	// Clamped to Limit, not Top, so a failed request can leave Bottom above Top; further requests
	// then fail until a reset or a release.
	Bottom = NewBottom > (int64_t)Limit ? Limit : (uint32_t)NewBottom;
	if (NewBottom > (int64_t)Top)
		return nullptr;
	return PlatformPtr((uint32_t)Start);
}

FVolatileBump PlatformVolatileBump()
{
	return FVolatileBump{Base, Size, Bottom, Top, Limit};
}

void PlatformResetVolatileTop()
{
	// Bottom stays, so blocks taken from the bottom survive.
	Top = Limit;
}

void PlatformResetVolatileBump()
{
	Bottom = Base;
	Top = Limit = Base + Size;
}
