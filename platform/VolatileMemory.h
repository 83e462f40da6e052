#pragma once
#include <cstddef>
#include <cstdint>

// The volatile memory block that the system lends to the game while no
// system dialog is open, with the bump allocator that package loading uses
// during a replayed load.

// Takes the block when it is not held; false when the system refuses.
bool PlatformAcquireVolatileBlock();
// Gives the block back and forgets every allocation in it.
void PlatformReleaseVolatileBlock();
bool PlatformVolatileBlockHeld();

// Bump allocation in the volatile block, acquiring it first when needed.
// From the top, the top pointer moves down by the size and is then aligned
// down; from the bottom, the bottom pointer is aligned up and then moves up
// by the size. Null when the top would fall below the bottom.
void* AllocVolatileMemory(uint32_t Size, uint32_t Alignment, bool FromTop);

// True when the address lies inside the volatile block.
bool IsInVolatileMemory(const void* Address);
