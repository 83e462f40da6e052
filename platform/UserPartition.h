#pragma once
#include <cstdint>

// The console's user memory partition: blocks handed out from the mapped
// user memory region. The module entry probes it for the largest free
// block and the engine heap block comes from it. The book-keeping lives in
// host memory, as the system's own does.

// A block of Size bytes aligned to Align (a power of two, at least 16), or
// null when no free range fits.
void* PlatformPartitionAlloc(uint32_t Size, uint32_t Align = 16);

// Gives a block back; null and addresses the partition never gave are ignored.
void PlatformPartitionFree(void* Block);

// True when one block of Size bytes could be had now.
bool PlatformProbeFreeBlock(uint32_t Size);

// Bytes in the largest free range.
uint32_t PlatformPartitionLargestFree();
