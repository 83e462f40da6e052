#pragma once
#include "core/base/Types.h"

#include <cstddef>

// Sound memory: every allocation of the sound engine. Blocks of up to 12
// bytes come from a pool of 512 slots with no header (a stack of free slot
// numbers); everything else, and every request once the pool is empty,
// comes from the engine heap with the tag "Tumsa". Whether a block is the
// pool's is decided by its address alone. Not locked: the engine allocates
// under its own locks, on the game thread.

constexpr INT SND_POOL_SLOTS = 512;
constexpr INT SND_POOL_SLOT_SIZE = 12;

// Empties the pool (every slot free). Runs at each start of the engine:
// the engine heap is cleared between boot passes, and the pool with it.
INT SndMemInit();
void SndMemShutdown();

void* SndMalloc(size_t Size);
void SndFree(void* Block);
// A pool block keeps its first min(12, Size) bytes; any other block goes
// to the heap's reallocation. Null (with a break of code 10) on failure.
void* SndRealloc(void* Block, size_t Size);

// Aligned blocks: Alignment a power of two; the plain block's address lies
// at R - 4 (as a 32-bit engine address) and the size at R - 8.
void* SndMallocAligned(size_t Size, size_t Alignment);
void SndFreeAligned(void* Block, size_t Alignment);
// Size 0 frees the block. The old block is freed even when the new one
// cannot be allocated: callers take null as failure and drop the old one.
void* SndReallocAligned(void* Block, size_t Size, size_t Alignment);
// The size recorded with an aligned block.
DWORD SndAlignedSize(const void* Block);

void SndMemCopy(void* Destination, const void* Source, size_t Count);
void SndMemMove(void* Destination, const void* Source, size_t Count);
void SndMemSet(void* Destination, INT Value, size_t Count);

// Memory categories, for accounting only: allocations and frees made while
// a category is on top of the stack (0 when it is empty) are counted under
// it. The map layer works under category 2. Categories outside 0..7 count
// under 0; a push past the stack's eight places still takes its pop.
constexpr INT SND_MEMORY_CATEGORIES = 8;
void SndPushMemoryCategory(INT Category);
void SndPopMemoryCategory();
struct FSndCategoryCount
{
	DWORD Allocations = 0;
	DWORD Frees = 0;
};
FSndCategoryCount SndMemoryCategoryCount(INT Category);

// A category for the length of a scope.
class FSndMemoryCategoryScope
{
public:
	explicit FSndMemoryCategoryScope(INT Category) { SndPushMemoryCategory(Category); }
	~FSndMemoryCategoryScope() { SndPopMemoryCategory(); }
	FSndMemoryCategoryScope(const FSndMemoryCategoryScope&) = delete;
	FSndMemoryCategoryScope& operator=(const FSndMemoryCategoryScope&) = delete;
};

// Inspection: whether a block is a pool slot, and how many slots are free.
bool SndIsPoolBlock(const void* Block);
INT SndFreePoolSlots();
