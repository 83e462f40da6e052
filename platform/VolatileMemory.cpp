#include "platform/VolatileMemory.h"
#include "platform/MemoryMap.h"

namespace
{
	bool     Held   = false;
	uint32_t Bottom = VOLATILE_BASE;
	uint32_t Top    = VOLATILE_BASE + VOLATILE_SIZE;
}

bool PlatformAcquireVolatileBlock()
{
	if (!Held)
	{
		PlatformMapMemory();
		Held = true;
		Bottom = VOLATILE_BASE;
		Top = VOLATILE_BASE + VOLATILE_SIZE;
	}
	return true;
}

void PlatformReleaseVolatileBlock()
{
	Held = false;
	Bottom = VOLATILE_BASE;
	Top = VOLATILE_BASE + VOLATILE_SIZE;
}

bool PlatformVolatileBlockHeld()
{
	return Held;
}

void* AllocVolatileMemory(uint32_t Size, uint32_t Alignment, bool FromTop)
{
	if (!PlatformAcquireVolatileBlock())
		return nullptr;
	if (Alignment == 0 || (Alignment & (Alignment - 1)))
		Alignment = 4;
	uint64_t Mask = Alignment - 1;
	if (FromTop)
	{
		if ((uint64_t)Size > (uint64_t)Top - Bottom)
			return nullptr;
		uint32_t NewTop = (uint32_t)((Top - Size) & ~Mask);
		if (NewTop < Bottom)
			return nullptr;
		Top = NewTop;
		return PlatformPtr(Top);
	}
	uint64_t Start = ((uint64_t)Bottom + Mask) & ~Mask;
	if (Start + Size > Top)
		return nullptr;
	Bottom = (uint32_t)(Start + Size);
	return PlatformPtr((uint32_t)Start);
}

bool IsInVolatileMemory(const void* Address)
{
	uintptr_t A = (uintptr_t)Address;
	return A >= VOLATILE_BASE && A < (uintptr_t)VOLATILE_BASE + VOLATILE_SIZE;
}
