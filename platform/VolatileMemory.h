#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/MemoryMap.h"

// The volatile memory block that the system lends to the game while no
// system dialog and no suspend needs it, with the bump allocator inside
// the held block.
//
// While the block is not held its pages are inaccessible: any access
// faults. Each time it is taken again every byte holds the poison pattern
// VOLATILE_POISON_BYTE, so that nothing can rely on what it held before.
// The bookkeeping lives here, outside the memory image, and survives a
// restore.

constexpr uint8_t VOLATILE_POISON_BYTE = 0xDB;

// Takes the block when it is not held (the system's lock): base and size
// are reported. False when the system refuses (see
// PlatformRefuseVolatileLock). Taking a held block answers true and
// changes nothing.
bool PlatformAcquireVolatileBlock(uint32_t* OutBase = nullptr, uint32_t* OutSize = nullptr);
// Gives the block back (the system's unlock) and forgets every allocation
// in it. False when the system refuses (see PlatformRefuseVolatileUnlock);
// the block then stays held.
bool PlatformReleaseVolatileBlock();
bool PlatformVolatileBlockHeld();

// Fault injection for tests: the next locks or unlocks fail while set.
void PlatformRefuseVolatileLock(bool Refuse);
void PlatformRefuseVolatileUnlock(bool Refuse);

// Bump allocation in the held block, taking it first when needed (null
// when it cannot be had). From the top, the top moves down by the size
// and is then aligned down; from the bottom, the bottom is aligned up and
// the result is the old bottom before it moves up by the size. An
// allocation that does not fit answers null and leaves its end moved.
// Alignment is a power of two (anything else counts as 4).
void* AllocVolatileMemory(uint32_t Size, uint32_t Alignment, bool FromTop);

// The bump ends: bottom, top and limit (base + size while held); 0 while
// the block is not held.
struct FVolatileBump
{
	uint32_t Base, Size, Bottom, Top, Limit;
};
FVolatileBump PlatformVolatileBump();
// Top = limit: everything allocated from the top is given back.
void PlatformResetVolatileTop();
// Bottom = base, top = limit = base + size.
void PlatformResetVolatileBump();

// True when the address lies inside the volatile block's range.
inline bool IsInVolatileMemory(const void* Address)
{
	return (uintptr_t)Address - VOLATILE_BASE < VOLATILE_SIZE;
}
