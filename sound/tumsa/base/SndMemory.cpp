/*
 * Serves small requests from a fixed pool of slots and the rest from the engine heap, counting
 * allocations and frees under the category on top of a stack. The aligned calls are layered on the
 * plain ones and keep two words in front of the block to find their way back. A block must
 * therefore be freed by the family that made it. SndMemInit marks every slot free again, so no
 * pool block may be used across it.
 */
#include "sound/tumsa/base/SndMemory.h"
#include "core/base/HeapAllocator.h"
#include "sound/tumsa/base/SndError.h"

#include <cstring>

namespace
{
	// The pool: slot storage, the stack of free slot numbers and its top
	// (-1 when no slot is free). Until SndMemInit every request goes to the
	// heap.
	struct FSndPool
	{
		// Slots lie 12 bytes apart, so only 4-byte alignment holds for every slot: slot 1 starts
		// at offset 12.
		alignas(8) BYTE Slots[SND_POOL_SLOTS * SND_POOL_SLOT_SIZE];
		_WORD FreeStack[SND_POOL_SLOTS];
		SWORD Top;
	};
	FSndPool Pool = {{}, {}, -1};

	const TCHAR* const HeapTag = "Tumsa";

	// The category stack (its depth may pass its places: those pushes
	// count under the last place) and the counts per category.
	struct FSndCategories
	{
		BYTE Stack[SND_MEMORY_CATEGORIES];
		INT Depth;
		FSndCategoryCount Counts[SND_MEMORY_CATEGORIES];
	};
	FSndCategories Categories = {};

	FSndCategoryCount& CurrentCount()
	{
		const INT Top = Categories.Depth < SND_MEMORY_CATEGORIES ? Categories.Depth : SND_MEMORY_CATEGORIES;
		return Categories.Counts[Top > 0 ? Categories.Stack[Top - 1] : 0];
	}

	bool InPool(const void* Block)
	{
		const BYTE* P = (const BYTE*)Block;
		return P >= Pool.Slots && P <= Pool.Slots + sizeof(Pool.Slots);
	}

	DWORD AlignmentWords(size_t Alignment)
	{
		// Rounds up to a multiple of 4: 1 gives 4, 6 gives 8, 16 stays 16.
		return (DWORD)(((Alignment - 1) / 4 + 1) * 4);
	}
}

INT SndMemInit()
{
	memset(Pool.Slots, 0, sizeof(Pool.Slots));
	for (INT i = 0; i < SND_POOL_SLOTS; i++)
		Pool.FreeStack[i] = (_WORD)i;
	Pool.Top = SND_POOL_SLOTS - 1;
	Categories = {};
	return 1;
}

void SndPushMemoryCategory(INT Category)
{
	if (Categories.Depth < SND_MEMORY_CATEGORIES)
		Categories.Stack[Categories.Depth] = (BYTE)(Category >= 0 && Category < SND_MEMORY_CATEGORIES ? Category : 0);
	Categories.Depth++;
}

void SndPopMemoryCategory()
{
	if (Categories.Depth > 0)
		Categories.Depth--;
}

FSndCategoryCount SndMemoryCategoryCount(INT Category)
{
	return Category >= 0 && Category < SND_MEMORY_CATEGORIES ? Categories.Counts[Category] : FSndCategoryCount();
}

void SndMemShutdown()
{
}

void* SndMalloc(size_t Size)
{
	// A request for 0 bytes also takes a slot when one is free.
	if (Pool.Top < 0 || Size > SND_POOL_SLOT_SIZE)
	{
		void* Block = Size <= 0xFFFFFFFFu ? EngineHeap.Malloc((DWORD)Size, HeapTag) : nullptr;
		if (!Block)
			SndBreak(SND_ERR_MEMORY, "");
		else
			CurrentCount().Allocations++;
		return Block;
	}
	CurrentCount().Allocations++;
	const _WORD Slot = Pool.FreeStack[Pool.Top--];
	return Pool.Slots + (size_t)Slot * SND_POOL_SLOT_SIZE;
}

void SndFree(void* Block)
{
	if (!Block)
		return;
	// Counted under the category on top now, which may differ from the one the block was allocated
	// under.
	CurrentCount().Frees++;
	if (InPool(Block))
	{
		const size_t Slot = (size_t)((BYTE*)Block - Pool.Slots) / SND_POOL_SLOT_SIZE;
		// A slot given back twice, or the array's end, would overfill the
		// stack: a programming error, kept harmless here.
		if (Slot >= SND_POOL_SLOTS || Pool.Top >= SND_POOL_SLOTS - 1)
			return;
		Pool.FreeStack[++Pool.Top] = (_WORD)Slot;
		return;
	}
	EngineHeap.Free(Block);
}

void* SndRealloc(void* Block, size_t Size)
{
	void* Result;
	if (Block && InPool(Block))
	{
		BYTE Old[SND_POOL_SLOT_SIZE];
		// The contents are saved first because the freed slot goes on top of the stack, and a new
		// request of up to 12 bytes gets that same slot back. If a larger request fails, the slot
		// has already been given up, so the caller must drop the old pointer.
		memcpy(Old, Block, sizeof(Old));
		SndFree(Block);
		Result = SndMalloc(Size);
		if (Result && Result != Block)
			memcpy(Result, Old, Size < SND_POOL_SLOT_SIZE ? Size : SND_POOL_SLOT_SIZE);
	}
	else
		Result = Size <= 0xFFFFFFFFu ? EngineHeap.Realloc(Block, (DWORD)Size, HeapTag) : nullptr;
	if (!Result)
		SndBreak(SND_ERR_MEMORY, "");
	return Result;
}

void* SndMallocAligned(size_t Size, size_t Alignment)
{
	if (Size == 0 || Size > 0x7FFFFFFFu || Alignment > 0x10000000u)
		return nullptr;
	if (Alignment == 0)
		Alignment = 1;
	const DWORD A = AlignmentWords(Alignment);
	// Room for the two words and the worst rounding. Size 100 at alignment 16 asks for 124 bytes;
	// a plain block at 0x1004 gives R = 0x100C, raised to 0x1010, and the data ends at 0x1074,
	// inside the block's end at 0x1080. With at least 1 + 4 + 8 bytes the request is too big for a
	// pool slot.
	BYTE* Plain = (BYTE*)SndMalloc(Size + A + 8);
	if (!Plain)
		return nullptr;
	uintptr_t R = (uintptr_t)Plain + 8;
	if (R % A)
		R += A - R % A;
	// Sound memory lies below 4 GiB (the pool in the program's data, the
	// heap in user memory), so the address fits its 4-byte word.
	const DWORD PlainWord = (DWORD)(uintptr_t)Plain;
	const DWORD SizeWord = (DWORD)Size;
	memcpy((BYTE*)R - 4, &PlainWord, 4);
	memcpy((BYTE*)R - 8, &SizeWord, 4);
	return (void*)R;
}

void SndFreeAligned(void* Block, size_t Alignment)
{
	(void)Alignment;
	if (!Block)
		return;
	DWORD PlainWord;
	memcpy(&PlainWord, (BYTE*)Block - 4, 4);
	SndFree((void*)(uintptr_t)PlainWord);
}

DWORD SndAlignedSize(const void* Block)
{
	if (!Block)
		return 0;
	DWORD SizeWord;
	memcpy(&SizeWord, (const BYTE*)Block - 8, 4);
	return SizeWord;
}

void* SndReallocAligned(void* Block, size_t Size, size_t Alignment)
{
	if (Size == 0)
	{
		SndFreeAligned(Block, Alignment);
		return nullptr;
	}
	// The new block is made while the old one still exists, so both take up memory until the copy
	// is done.
	void* New = SndMallocAligned(Size, Alignment);
	if (New && Block)
	{
		const size_t Old = SndAlignedSize(Block);
		SndMemCopy(New, Block, Size < Old ? Size : Old);
	}
	SndFreeAligned(Block, Alignment);
	return New;
}

void SndMemCopy(void* Destination, const void* Source, size_t Count)
{
	// Null pointers are allowed with a count of 0; memcpy itself does not permit them even then.
	if (Count)
		memcpy(Destination, Source, Count);
}

void SndMemMove(void* Destination, const void* Source, size_t Count)
{
	if (Count)
		memmove(Destination, Source, Count);
}

void SndMemSet(void* Destination, INT Value, size_t Count)
{
	if (Count)
		memset(Destination, (BYTE)Value, Count);
}

bool SndIsPoolBlock(const void* Block)
{
	return Block && InPool(Block);
}

INT SndFreePoolSlots()
{
	// Top is an index, so -1 means 0 free slots and 511 means 512.
	return Pool.Top + 1;
}
