#pragma once
#include "core/base/HeapAllocator.h"

#include <cstdint>

// What the engine heap holds, to tell that the sound engine gave back all
// it took: the bytes of the free list and the sub-pool blocks in use.
struct FSndHeapState
{
	uint64_t FreeBytes = 0;
	uint64_t SubPoolBlocks = 0;
	bool operator==(const FSndHeapState& O) const { return FreeBytes == O.FreeBytes && SubPoolBlocks == O.SubPoolBlocks; }
};

inline FSndHeapState SndHeapStateNow()
{
	FSndHeapState State;
	for (DWORD Block = EngineHeap.FirstFreeBlock(); Block; Block = FHeapAllocator::FreeBlockNext(Block))
		State.FreeBytes += FHeapAllocator::FreeBlockSize(Block);
	for (const FHeapSubPool* Pool = EngineHeap.FirstSubPool(); Pool; Pool = Pool->Next)
		State.SubPoolBlocks += Pool->InUse;
	return State;
}
