#include "render_psp/DisplayListCache.h"
#include "core/base/FatalError.h"
#include "core/base/Memory.h"
#include "platform/MemoryMap.h"
#include "platform/VolatileMemory.h"

namespace
{
	// What a buffer keeps: its used bytes, 64-byte rounded, at least 64
	// (a block of the heap's free list, never one of its sub-pools, so
	// that shrinking it leaves it where it is).
	constexpr DWORD KeptAtLeast = 64;

	DWORD KeptBytes(DWORD Used)
	{
		const DWORD Kept = (Used + 63) & ~63u;
		return Kept < KeptAtLeast ? KeptAtLeast : Kept;
	}

	// Shrinks the block at Start (ending at End) to what its cursor needs;
	// answers the bytes given back and moves End.
	DWORD ShrinkBuffer(DWORD Start, DWORD Cursor, DWORD& End)
	{
		if (!Start || End <= Start || Cursor < Start || Cursor > End)
			return 0;
		void* Block = PlatformPtr(Start);
		if (IsInVolatileMemory(Block))
			return 0;
		const DWORD Kept = KeptBytes(Cursor - Start);
		if (Kept >= End - Start)
			return 0;
		// A shrink of a free-list block is done in place. A block that moved
		// has been freed behind every recorded address: nothing can be
		// mended from there, so it ends the program rather than going on
		// with lists that point into freed memory.
		void* Shrunk = GlobalAllocator->Realloc(Block, Kept, "DisplayListCache");
		if (!Shrunk)
			return 0;
		if (Shrunk != Block)
			FatalErrorf("The display-list cache's buffer at %08X moved when it was shrunk", (unsigned)Start);
		const DWORD Given = End - Start - Kept;
		End = Start + Kept;
		return Given;
	}
}

DWORD FPSPDisplayListCache::GiveBackUnusedBuffers()
{
	if (!Relocated || ArenasVolatile || !ListCursor)
		return 0;
	DWORD Given = ShrinkBuffer(ListStart, ListCursor, ListEnd);
	Given += ShrinkBuffer(MainStart, MainCursor, MainEnd);
	Given += ShrinkBuffer(VertexStart, VertexCursor, VertexEnd);
	Given += ShrinkBuffer(TextureStart, TextureCursor, TextureEnd);
	return Given;
}
