#include "platform/graphics/GeMemory.h"

#include "platform/MemoryMap.h"
#include "platform/VolatileMemory.h"

const uint8_t* PlatformGeBytes(uint32_t Address, uint32_t Size)
{
	if (!PlatformMemoryMapped())
		return nullptr;
	const uint32_t A = Address & GE_ADDRESS_MASK;
	const uint32_t Bases[4] = {SCRATCHPAD_BASE, EDRAM_BASE, VOLATILE_BASE, USER_MEMORY_BASE};
	const uint32_t Sizes[4] = {SCRATCHPAD_SIZE, EDRAM_SIZE, VOLATILE_SIZE, PlatformUserMemorySize()};
	for (int i = 0; i < 4; i++)
	{
		// The volatile block's pages are open only while the game holds it.
		if (Bases[i] == VOLATILE_BASE && !PlatformVolatileBlockHeld())
			continue;
		if (PlatformInRegion((const void*)(uintptr_t)A, Size, Bases[i], Sizes[i]))
			return (const uint8_t*)PlatformPtr(A);
	}
	return nullptr;
}
