#include "platform/graphics/GeMemory.h"

#include "platform/MemoryMap.h"
#include "platform/VolatileMemory.h"

const uint8_t* PlatformGeBytes(uint32_t Address, uint32_t Size)
{
	if (!PlatformMemoryMapped())
		return nullptr;
	const uint32_t A = Address & GE_ADDRESS_MASK;
	uint32_t PlaceholderBase = 0, PlaceholderSize = 0;
	PlatformPlaceholderRegion(&PlaceholderBase, &PlaceholderSize);
	// User memory and a placeholder region right behind it read as one.
	uint32_t UserSize = PlatformUserMemorySize();
	if (PlaceholderSize && PlaceholderBase == USER_MEMORY_BASE + UserSize)
		UserSize += PlaceholderSize;
	const uint32_t Bases[5] = {SCRATCHPAD_BASE, EDRAM_BASE, VOLATILE_BASE, USER_MEMORY_BASE, PlaceholderBase};
	const uint32_t Sizes[5] = {SCRATCHPAD_SIZE, EDRAM_SIZE, VOLATILE_SIZE, UserSize, PlaceholderSize};
	for (int i = 0; i < 5; i++)
	{
		if (Sizes[i] == 0)
			continue;
		// The volatile block's pages are open only while the game holds it.
		if (Bases[i] == VOLATILE_BASE && !PlatformVolatileBlockHeld())
			continue;
		if (PlatformInRegion((const void*)(uintptr_t)A, Size, Bases[i], Sizes[i]))
			return (const uint8_t*)PlatformPtr(A);
	}
	return nullptr;
}
