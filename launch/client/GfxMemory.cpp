/*
 * Hands out 128-byte aligned blocks from an arena at the end of graphics memory, and from the
 * engine heap when no free block fits. The arena's blocks lie end to end, each with a header in
 * front of its data that holds its size and the address of the block before, so allocation walks
 * forward and freeing joins free neighbours on both sides. The first allocation after a reset lays
 * the arena out. GfxMemFree tells the two sources apart by address alone.
 */
#include "launch/client/GfxMemory.h"
#include "core/base/Memory.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"

#include <cstdio>

// Imaged together with the graphics memory whose block headers they point at.
ENGINE_IMAGE_DATA constinit FGfxArenaState GfxArena;

namespace
{
	void Report(const char* Text)
	{
		fputs(Text, stdout);
		fflush(stdout);
	}

	// A block whose header can be walked: in use or free, with a size that
	// keeps it inside the arena.
	bool Walkable(BYTE* Block, const FGfxBlockHeader* H)
	{
		if (H->Tag != GFXMEM_TAG_FREE && H->Tag != GFXMEM_TAG_USED)
			return false;
		// A size of 0 would keep the walk in GfxMemAlloc on the same block for ever.
		return H->Size >= 128 && (H->Size & 127u) == 0 && H->Size <= (DWORD)(GfxArena.End - Block);
	}

	bool InArena(const BYTE* P)
	{
		return GfxArena.Begin && P >= GfxArena.Begin && P < GfxArena.End;
	}

	bool BlockAddress(const BYTE* P)
	{
		return InArena(P) && ((P - GfxArena.Begin) & 127) == 0;
	}

	// Engine heap memory: the user partition or the volatile block.
	bool InEngineMemory(const void* P, size_t Size)
	{
		return PlatformInRegion(P, Size, USER_MEMORY_BASE, PlatformUserMemorySize()) || PlatformInRegion(P, Size, VOLATILE_BASE, VOLATILE_SIZE);
	}

	void StartArena()
	{
		DWORD Start = RoundUp128(EDRAM_BASE + GFXMEM_ARENA_OFFSET);
		GfxArena.Begin = (BYTE*)PlatformPtr(Start + 128);
		GfxArena.End = (BYTE*)PlatformPtr(EDRAM_BASE + EDRAM_SIZE);
		// One free block covers the whole arena; a Prev of 0 marks that nothing lies in front of
		// it.
		FGfxBlockHeader* H = GfxBlockHeader(GfxArena.Begin);
		H->Prev = 0;
		H->Tag = GFXMEM_TAG_FREE;
		H->Size = (DWORD)(GfxArena.End - GfxArena.Begin);
		GfxArena.FirstFree = GfxArena.Begin;
	}

	void* HeapAlloc(DWORD Size)
	{
		// Rounding up moves the address by at most 127 and the step after it by 128, hence 255. A
		// raw address ending in 0x10 gives data 240 bytes further on, which leaves room for the
		// two words in front.
		BYTE* Raw = (BYTE*)GlobalAllocator->Malloc(Size + 255, "");
		if (!Raw)
		{
			Report("Graphics memory allocator system malloc failed!\n");
			return nullptr;
		}
		BYTE* Data = (BYTE*)PlatformPtr(RoundUp128(PlatformAddr32(Raw)) + 128);
		DWORD* Words = (DWORD*)Data;
		Words[-2] = GFXMEM_TAG_HEAP;
		Words[-1] = PlatformAddr32(Raw);
		return Data;
	}

	void HeapFree(BYTE* Data)
	{
		if (!InEngineMemory(Data - 8, 8))
		{
			Report("Graphics memory bad system free ptr (double free?)!\n");
			return;
		}
		DWORD* Words = (DWORD*)Data;
		if (Words[-2] != GFXMEM_TAG_HEAP)
		{
			Report("Graphics memory bad system free ptr (double free?)!\n");
			return;
		}
		// Marked before the memory goes back, so a second free of the same pointer is reported as
		// long as nothing has overwritten the word.
		Words[-2] = GFXMEM_TAG_HEAP_FREED;
		GlobalAllocator->Free(PlatformPtr(Words[-1]));
	}
}

void GfxMemReset()
{
	GfxArena.Begin = nullptr;
	GfxArena.End = nullptr;
	GfxArena.FirstFree = nullptr;
}

// Gives 1 for 0 and 1, and 8 for 5. The shift stops at 0x80000000, because one more would make P 0
// and the loop endless.
DWORD NextPowerOfTwo(DWORD N)
{
	DWORD P = 1;
	while (P < N && P < 0x80000000u)
		P <<= 1;
	return P;
}

void* GfxMemAlloc(DWORD Size)
{
	if (Size > GFXMEM_MAX_ALLOC)
	{
		Report("Graphics memory allocator system malloc failed!\n");
		return nullptr;
	}
	Size = RoundUp128(Size);
	// The extra 128 bytes leave room for the header of the block behind: a request of 100 rounds
	// to 128 and takes 256.
	DWORD Needed = Size + 128;
	if (!GfxArena.Begin)
		StartArena();
	// No free block lies in front of FirstFree, so the walk can start there.
	for (BYTE* Block = GfxArena.FirstFree; Block && Block < GfxArena.End;)
	{
		FGfxBlockHeader* H = GfxBlockHeader(Block);
		if (!Walkable(Block, H))
		{
			Report("Graphics memory allocator error (overwrite?)!\n");
			break;
		}
		if (H->Tag == GFXMEM_TAG_FREE && H->Size >= Needed)
		{
			H->Tag = GFXMEM_TAG_USED;
			// Both sizes are multiples of 128, so the rest is 0 or at least 128, the least that
			// Walkable accepts.
			DWORD Rest = H->Size - Needed;
			if (Rest)
			{
				BYTE* Next = Block + Needed;
				FGfxBlockHeader* N = GfxBlockHeader(Next);
				N->Prev = PlatformAddr32(Block);
				N->Tag = GFXMEM_TAG_FREE;
				N->Size = Rest;
				H->Size = Needed;
				// The block behind the new one now has it in front.
				if (Next + Rest < GfxArena.End)
					GfxBlockHeader(Next + Rest)->Prev = PlatformAddr32(Next);
			}
			if (Block == GfxArena.FirstFree)
				GfxArena.FirstFree = Block + H->Size;
			return Block;
		}
		Block += H->Size;
	}
	return HeapAlloc(Size);
}

void GfxMemFree(void* Ptr)
{
	BYTE* Data = (BYTE*)Ptr;
	if (!Data)
		return;
	if (!InArena(Data))
	{
		HeapFree(Data);
		return;
	}
	FGfxBlockHeader* H = GfxBlockHeader(Data);
	if (!BlockAddress(Data) || H->Tag != GFXMEM_TAG_USED || !Walkable(Data, H))
	{
		Report("Graphics memory free error (double free/overwrite?)!\n");
		return;
	}
	BYTE* Block = Data;

	// Join the block in front when it is free.
	if (H->Prev)
	{
		BYTE* Prev = (BYTE*)PlatformPtr(H->Prev);
		FGfxBlockHeader* P = GfxBlockHeader(Prev);
		bool Placed = BlockAddress(Prev) && Prev < Block;
		if (Placed && P->Tag == GFXMEM_TAG_FREE && Walkable(Prev, P) && Prev + P->Size == Block)
		{
			// The absorbed header loses its used tag, so freeing the same pointer again is caught.
			H->Tag = GFXMEM_TAG_MERGED;
			P->Size += H->Size;
			if (Prev + P->Size < GfxArena.End)
				GfxBlockHeader(Prev + P->Size)->Prev = PlatformAddr32(Prev);
			Block = Prev;
			H = P;
		}
		else if (!Placed || P->Tag != GFXMEM_TAG_USED)
		{
			Report("Graphics memory bad previous free error (overwrite?)!\n");
			return;
		}
	}

	// Join the block behind when it is free.
	BYTE* Next = Block + H->Size;
	if (Next >= GfxArena.End)
	{
		H->Tag = GFXMEM_TAG_FREE;
	}
	else
	{
		FGfxBlockHeader* N = GfxBlockHeader(Next);
		if (N->Tag == GFXMEM_TAG_FREE && Walkable(Next, N))
		{
			N->Tag = GFXMEM_TAG_MERGED;
			H->Tag = GFXMEM_TAG_FREE;
			// With 384 bytes free in front, 256 being freed and 512 free behind, the front block
			// grows to 640 and here to 1152.
			H->Size += N->Size;
			if (Block + H->Size < GfxArena.End)
				GfxBlockHeader(Block + H->Size)->Prev = PlatformAddr32(Block);
		}
		else if (N->Tag == GFXMEM_TAG_USED)
		{
			H->Tag = GFXMEM_TAG_FREE;
		}
		else
		{
			Report("Graphics memory bad next free error (overwrite?)!\n");
			return;
		}
	}

	if (!GfxArena.FirstFree || Block < GfxArena.FirstFree)
		GfxArena.FirstFree = Block;
}
