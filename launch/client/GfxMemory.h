#pragma once
#include "core/base/Types.h"

// A first-fit allocator over the graphics memory behind the movie's frame
// and depth buffers, for the movie player's planes and tables. Every block
// has a 12-byte header in front of its data (previous block's data
// address, tag, size) whose tags report overwrites and double frees on
// standard output. When the arena is full, blocks come from the engine
// heap instead. Reset at the start of every movie; only "user_main" calls it.

constexpr DWORD GFXMEM_TAG_FREE = 0x98765432u;
constexpr DWORD GFXMEM_TAG_USED = 0x12345678u;
constexpr DWORD GFXMEM_TAG_MERGED = 0x13572468u; // joined to its neighbour
constexpr DWORD GFXMEM_TAG_HEAP = 0x11223344u;   // a block from the engine heap
constexpr DWORD GFXMEM_TAG_HEAP_FREED = 0x55667788u;

// The arena starts this far into graphics memory: behind two 32-bit
// 512 x 272 colour buffers and the 16-bit depth buffer.
constexpr DWORD GFXMEM_ARENA_OFFSET = 0x154000u;
constexpr DWORD GFXMEM_HEADER_SIZE = 12;
// Larger requests are refused.
constexpr DWORD GFXMEM_MAX_ALLOC = 0x10000000u;

struct FGfxBlockHeader
{
	DWORD Prev; // data address of the block in front (0 for the first)
	DWORD Tag;
	DWORD Size; // from this data address to the next block's
};

// Null after a reset; set by the first allocation. A memory image restores
// them together with the arena's graphics memory.
struct FGfxArenaState
{
	BYTE* Begin = nullptr;     // data address of the first block
	BYTE* End = nullptr;       // end of graphics memory
	BYTE* FirstFree = nullptr; // the lowest block that may be free
};
extern FGfxArenaState GfxArena;

void GfxMemReset();
// Data address aligned to 128, or null.
void* GfxMemAlloc(DWORD Size);
// Null is ignored.
void GfxMemFree(void* Data);

inline DWORD RoundUp128(DWORD N) { return (N + 127u) & ~127u; }
inline DWORD RoundUp16(DWORD N) { return (N + 15u) & ~15u; }
// The smallest power of two at least N (1 for N up to 1; 2^31 at most).
DWORD NextPowerOfTwo(DWORD N);

inline FGfxBlockHeader* GfxBlockHeader(void* Data)
{
	return (FGfxBlockHeader*)((uintptr_t)Data - GFXMEM_HEADER_SIZE);
}
