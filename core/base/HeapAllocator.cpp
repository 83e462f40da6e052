#include "core/base/HeapAllocator.h"
#include "core/base/CoreGlobals.h"
#include "platform/ExitCodes.h"
#include "platform/HostProcess.h"
#include "platform/MemoryMap.h"
#include "platform/UserPartition.h"
#include "platform/VolatileMemory.h"

#include <bit>
#include <cstdio>
#include <new>
#include <cstring>
#include "platform/ImageSection.h"

namespace
{
	// Words of a free block.
	enum
	{
		FB_Unused = 0,
		FB_Size = 1,
		FB_Next = 2,
		FB_Prev = 3
	};

	inline DWORD* Words(DWORD Addr) { return (DWORD*)(uintptr_t)Addr; }
	inline DWORD Addr(const void* P) { return (DWORD)(uintptr_t)P; }
	inline DWORD HeaderSize(DWORD Header) { return Header & 0x0FFFFFFFu; }
	inline DWORD HeaderSkip(DWORD Header) { return Header >> 28; }
	// The hint of sizes of at least Size bytes (below 0: the list head).
	inline INT HintOf(DWORD Size) { return std::bit_width(Size) - 1 - FHeapAllocator::FirstHintClass; }

	// Whether a free block serves Request bytes at the alignment Mask + 1.
	inline bool Fits(DWORD Block, DWORD Request, DWORD Mask)
	{
		DWORD BlockSize = Words(Block)[FB_Size];
		if (BlockSize <= Request)
			return false;
		uint64_t Payload = ((uint64_t)Block + 4 + Mask) & ~(uint64_t)Mask;
		return Payload + Request <= (uint64_t)Block + BlockSize;
	}
}

ENGINE_IMAGE_DATA FHeapAllocator EngineHeap;
INT EngineHeapSize = 0;

FHeapAllocator::FHeapAllocator(BYTE InConfiguration)
	: Configuration(InConfiguration)
{
}

FHeapAllocator::~FHeapAllocator()
{
	// Only the records are unlinked; their storage lies in the heap block.
	SubPools.Next = nullptr;
}

DWORD FHeapAllocator::FreeBlockSize(DWORD Block) { return Words(Block)[FB_Size]; }
DWORD FHeapAllocator::FreeBlockNext(DWORD Block) { return Words(Block)[FB_Next]; }
DWORD FHeapAllocator::FreeBlockPrev(DWORD Block) { return Words(Block)[FB_Prev]; }

void FHeapAllocator::Init(void* Base, DWORD Size, DWORD InAlignment)
{
	ResetState();
	FlagByte = 0;
	if (InAlignment)
		Size -= Size % InAlignment;
	// The region table bounds the heap at 48 MiB.
	if (Size > (DWORD)MaxRegions << RegionShift)
		Size = (DWORD)MaxRegions << RegionShift;
	Size &= ~3u;

	HeapBase = (BYTE*)Base;
	HeapSize = Size;
	Alignment = InAlignment;
	FirstFree = LastFree = Addr(Base);
	// A last, partial region counts too.
	RegionCount = (INT)((Size + (1u << RegionShift) - 1) >> RegionShift);
	if (RegionCount == 0)
		RegionCount = 1;
	RegionIndex = RegionTable;
	memset(RegionIndex, 0, sizeof(RegionTable));
	memset(RegionBits, 0, sizeof(RegionBits));
	RegionIndex[0] = Addr(Base);
	RegionBits[0] = 1;

	DWORD* W = Words(Addr(Base));
	W[FB_Unused] = 0;
	W[FB_Size] = Size;
	W[FB_Next] = 0;
	W[FB_Prev] = 0;
	for (DWORD& Hint : Hints)
		Hint = Addr(Base);
	ActiveHints = 0;
	HeadHints = 0;

	if (Configuration == 0)
	{
		SubPools = FHeapSubPool();
		AddSubPool(4, 768);
		AddSubPool(8, 1024);
		AddSubPool(16, 6400);
		if (InAlignment >= 16)
		{
			AddSubPool(24, 3440);
			AddSubPool(32, 1500);
		}
	}
	else
	{
		AddSubPool(4, 2048);
		AddSubPool(8, 1536);
		AddSubPool(12, 1280);
		AddSubPool(16, 896);
		AddSubPool(20, 768);
		AddSubPool(24, 1792);
		AddSubPool(32, 3328);
	}
}

void FHeapAllocator::AddSubPool(DWORD BlockSize, DWORD BlockCount)
{
	FHeapSubPool* Pool = (FHeapSubPool*)MallocTagged(sizeof(FHeapSubPool), "new");
	if (!Pool)
		return;
	new (Pool) FHeapSubPool();

	// Before the first record whose block size is at least the new one.
	FHeapSubPool* Prev = &SubPools;
	while (Prev->Next && Prev->Next->BlockSize < BlockSize)
		Prev = Prev->Next;
	Pool->Next = Prev->Next;
	Pool->Prev = Prev;
	if (Prev->Next)
		Prev->Next->Prev = Pool;
	Prev->Next = Pool;

	Pool->BlockSize = BlockSize;
	Pool->BlockCount = BlockCount;
	Pool->InUse = 0;
	if (BlockSize == 0 || BlockCount == 0)
		return;

	BYTE* Storage = (BYTE*)Malloc(BlockSize * BlockCount, "POOL");
	if (!Storage)
	{
		Pool->BlockCount = 0;
		return;
	}
	for (DWORD i = 0; i < BlockCount; i++)
		*(DWORD*)(Storage + i * BlockSize) = i + 1 < BlockCount ? Addr(Storage + (i + 1) * BlockSize) : 0;
	Pool->Start = Storage;
	Pool->End = Storage + BlockSize * BlockCount;
	Pool->FirstFree = Addr(Storage);

	if (BlockSize > SubPools.LargestBlockSize)
		SubPools.LargestBlockSize = BlockSize;
	if (!SubPools.Start || Storage < SubPools.Start)
		SubPools.Start = Storage;
	if (!SubPools.End || Pool->End > SubPools.End)
		SubPools.End = Pool->End;
}

inline DWORD FHeapAllocator::DefaultAlignmentFor(DWORD Size) const
{
	switch (Size & 15)
	{
	case 0: return 16;
	case 8: return 8;
	default: return 4;
	}
}

inline void FHeapAllocator::RegionEnter(DWORD Block)
{
	INT R = RegionOf(Block);
	if (RegionIndex[R] - 1 >= Block - 1)
	{
		RegionIndex[R] = Block;
		RegionBits[R >> 6] |= 1ull << (R & 63);
	}
}

inline void FHeapAllocator::RegionLeave(DWORD Block, DWORD NextInList)
{
	INT R = RegionOf(Block);
	if (RegionIndex[R] == Block)
	{
		if (NextInList && RegionOf(NextInList) == R)
		{
			RegionIndex[R] = NextInList;
		}
		else
		{
			RegionIndex[R] = 0;
			RegionBits[R >> 6] &= ~(1ull << (R & 63));
		}
	}
}

// The highest free block below Block (which is above the first free block):
// the lowest one of its region when that lies below it, else that of the
// nearest region below holding one, and on along the list from there.
inline DWORD FHeapAllocator::FreeBlockBelow(DWORD Block) const
{
	// The regions below Block's, and its own when its entry lies below.
	const INT R = RegionOf(Block);
	const QWORD Own = RegionIndex[R] - 1 < Block - 1 ? 1 : 0;
	INT Word = R >> 6;
	QWORD Bits = RegionBits[Word] & (((1ull << (R & 63)) - 1) | (Own << (R & 63)));
	while (!Bits && Word > 0)
		Bits = RegionBits[--Word];
	DWORD Prev = Bits ? RegionIndex[(Word << 6) + 63 - std::countl_zero(Bits)] : FirstFree;
	for (DWORD Next = Words(Prev)[FB_Next]; Next && Next < Block; Next = Words(Prev)[FB_Next])
		Prev = Next;
	return Prev;
}

// The hints rise with the class (the list end above every block), so the
// classes whose hint is a given block, or lies above a given address, form
// one run. Requests below the first hinted class walk from the list head:
// every free block has room for its four list words, so a hint would hardly
// ever skip one.

// The hint an idle class takes: the highest kept one holds for it too.
DWORD FHeapAllocator::GetHint(INT Index) const
{
	if (Index >= ActiveHints)
		Index = ActiveHints - 1;
	return Index < HeadHints ? FirstFree : Hints[Index];
}

void FHeapAllocator::ActivateHints(INT Class)
{
	if (HeadHints == ActiveHints)
		HeadHints = Class + 1;
	else
		for (const DWORD Start = Hints[ActiveHints - 1]; ActiveHints <= Class; ActiveHints++)
			Hints[ActiveHints] = Start;
	ActiveHints = Class + 1;
}

// A block leaves the free list or moves up (a split's tail, or the next
// block once it is taken whole): blocks below the successor are those
// below the block, so the hints on it move to it. The hints on the list
// head follow it by themselves (the caller has moved it); of the others,
// which rise with the class, those on the block are one run after the
// ones below it.
inline void FHeapAllocator::HintsLeave(DWORD Block, DWORD Successor)
{
	INT C = HeadHints;
	while (C < ActiveHints && Hints[C] - 1 < Block - 1)
		C++;
	for (; C < ActiveHints && Hints[C] == Block; C++)
		Hints[C] = Successor;
}

// A free block of Size bytes now starts at Block, having taken in the free
// block Gone above it (Block when there is none): the hints of the classes
// it serves come down to it if they lie above (wrapping makes the list
// end, 0, the highest), and those on the block taken in move to it. When
// the block is the list head, the classes it serves join the head's.
inline void FHeapAllocator::HintsEnter(DWORD Block, DWORD Size, DWORD Gone)
{
	INT Top = HintOf(Size);
	Top = Top < ActiveHints ? Top : ActiveHints - 1;
	if (Block == FirstFree)
		HeadHints = Top + 1 > HeadHints ? Top + 1 : HeadHints;
	else
		for (INT C = Top; C >= HeadHints && Hints[C] - 1 >= Block; C--)
			Hints[C] = Block;
	if (Gone != Block)
		HintsLeave(Gone, Block);
}

DWORD FHeapAllocator::ChooseFreeBlock(DWORD Request, DWORD InAlignment)
{
	// The class of Request + 4: a smaller block cannot hold the header and
	// the payload.
	INT Hint = HintOf(Request + 4);
	if (Hint < 0)
		return ChooseFreeBlockByList(Request, InAlignment);
	Hint = Hint < HintClasses ? Hint : HintClasses - 1;
	if (Hint >= ActiveHints)
		ActivateHints(Hint);
	const DWORD Least = 1u << (Hint + FirstHintClass);
	DWORD Block = Hint < HeadHints ? FirstFree : Hints[Hint];
	if (Block && Words(Block)[FB_Size] < Least)
	{
		// Leading blocks too small for the class: its hint, and any higher
		// kept one below it, move past them (those on the head leave it).
		do
			Block = Words(Block)[FB_Next];
		while (Block && Words(Block)[FB_Size] < Least);
		INT C = Hint;
		for (; C < HeadHints; C++)
			Hints[C] = Block;
		HeadHints = Hint < HeadHints ? Hint : HeadHints;
		for (; C < ActiveHints && Hints[C] - 1 < Block - 1; C++)
			Hints[C] = Block;
	}
	const DWORD Mask = InAlignment - 1;
	for (; Block; Block = Words(Block)[FB_Next])
		if (Fits(Block, Request, Mask))
			return Block;
	return 0;
}

DWORD FHeapAllocator::ChooseFreeBlockByList(DWORD Request, DWORD InAlignment) const
{
	for (DWORD Block = FirstFree; Block; Block = Words(Block)[FB_Next])
		if (Fits(Block, Request, InAlignment - 1))
			return Block;
	return 0;
}

bool FHeapAllocator::CheckHints() const
{
	for (INT Class = 0; Class < HintClasses; Class++)
	{
		const uint64_t Least = 1ull << (Class + FirstHintClass);
		const DWORD Hint = GetHint(Class);
		DWORD Block = FirstFree;
		for (; Block && Block != Hint; Block = Words(Block)[FB_Next])
			if (Words(Block)[FB_Size] >= Least)
				return false;
		if (Block != Hint)
			return false;
		if (Class > 0 && GetHint(Class - 1) - 1 > Hint - 1)
			return false;
	}
	return true;
}

void* FHeapAllocator::Malloc(DWORD Size, const TCHAR*)
{
	return AllocateAligned(Alignment, Size);
}

void* FHeapAllocator::AllocateAligned(DWORD InAlignment, DWORD Size)
{
	if (Size == 0)
		return nullptr;
	if (InAlignment == 0)
		InAlignment = DefaultAlignmentFor(Size);
	// The volatile block aligns as the heap does: a block of a multiple
	// of 8 or 16 bytes may hold the host's pointers.
	if (PackageLoadBypass && LinearLoadReplay)
		return AllocVolatileMemory(Size, InAlignment < 4 ? 4 : InAlignment, true);
	if (Size > 0xFFFFFFF0u)
	{
		NotifyHeapExhausted(0, 0);
		return nullptr;
	}
	DWORD Request = (Size + 3) & ~3u;

	if (Request <= SubPools.LargestBlockSize)
	{
		for (FHeapSubPool* Pool = SubPools.Next; Pool; Pool = Pool->Next)
		{
			if (Pool->BlockSize >= Request && Pool->FirstFree)
			{
				DWORD Block = Pool->FirstFree;
				Pool->FirstFree = *Words(Block);
				Pool->InUse++;
				return (void*)(uintptr_t)Block;
			}
		}
		if (Request < 16)
			Request = 16;
	}

	if (DWORD Block = ChooseFreeBlock(Request, InAlignment))
	{
		const DWORD Mask = InAlignment - 1;
		DWORD BlockSize = Words(Block)[FB_Size];
		uint64_t Payload = ((uint64_t)Block + 4 + Mask) & ~(uint64_t)Mask;
		uint64_t End = (uint64_t)Block + BlockSize;
		DWORD Used = (DWORD)(Payload + Request);
		DWORD Remainder = (DWORD)(End - Used);
		DWORD Next = Words(Block)[FB_Next];
		DWORD Prev = Words(Block)[FB_Prev];
		DWORD AllocSize;
		if (Remainder > SplitThreshold())
		{
			// The tail takes the block's place in the free list.
			DWORD* T = Words(Used);
			T[FB_Unused] = 0;
			T[FB_Size] = Remainder;
			T[FB_Next] = Next;
			T[FB_Prev] = Prev;
			if (Prev)
				Words(Prev)[FB_Next] = Used;
			else
				FirstFree = Used;
			if (Next)
				Words(Next)[FB_Prev] = Used;
			else
				LastFree = Used;
			RegionLeave(Block, Used);
			RegionEnter(Used);
			HintsLeave(Block, Used);
			AllocSize = Used - Block;
		}
		else
		{
			if (Prev)
				Words(Prev)[FB_Next] = Next;
			else
				FirstFree = Next;
			if (Next)
				Words(Next)[FB_Prev] = Prev;
			else
				LastFree = Prev;
			RegionLeave(Block, Next);
			HintsLeave(Block, Next);
			AllocSize = BlockSize;
		}
		DWORD Header = (DWORD)Payload - 4;
		*Words(Header) = AllocSize | (((Header - Block) >> 2) << 28);
		return (void*)(uintptr_t)Payload;
	}

	NotifyHeapExhausted(0, 0);
	return nullptr;
}

FHeapSubPool* FHeapAllocator::FindSubPool(const void* Ptr) const
{
	const BYTE* P = (const BYTE*)Ptr;
	if (!SubPools.Start || P < SubPools.Start || P >= SubPools.End)
		return nullptr;
	for (FHeapSubPool* Pool = SubPools.Next; Pool; Pool = Pool->Next)
		if (Pool->Start && P >= Pool->Start && P < Pool->End)
			return Pool;
	return nullptr;
}

DWORD FHeapAllocator::UsedExtent() const
{
	if (!HeapBase)
		return 0;
	const DWORD Base = Addr(HeapBase);
	// The free list is in address order: only its last block can reach
	// the end of the heap.
	if (LastFree && LastFree + FreeBlockSize(LastFree) == Base + HeapSize)
		return LastFree - Base + 4 * (FB_Prev + 1);
	return HeapSize;
}

DWORD FHeapAllocator::BytesInUse() const
{
	DWORD Free = 0;
	for (DWORD Block = FirstFree; Block && Free < HeapSize; Block = FreeBlockNext(Block))
		Free += FreeBlockSize(Block);
	return Free < HeapSize ? HeapSize - Free : 0;
}

DWORD FHeapAllocator::UsableSize(const void* Ptr) const
{
	if (FHeapSubPool* Pool = FindSubPool(Ptr))
		return Pool->BlockSize;
	DWORD Header = *Words(Addr(Ptr) - 4);
	DWORD Start = Addr(Ptr) - 4 - 4 * HeaderSkip(Header);
	return Start + HeaderSize(Header) - Addr(Ptr);
}

void FHeapAllocator::Free(void* Ptr)
{
	if (!Ptr)
		return;
	// A block from the volatile memory (a replayed package load's) goes
	// back with the whole volatile block, also once the replay is over: it
	// has no header and lies outside the heap.
	if (IsInVolatileMemory(Ptr))
		return;
	const BYTE* P = (const BYTE*)Ptr;
	FHeapSubPool* Pool = P >= SubPools.Start && P < SubPools.End ? FindSubPool(Ptr) : nullptr;
	if (Pool)
	{
		*(DWORD*)Ptr = Pool->FirstFree;
		Pool->FirstFree = Addr(Ptr);
		Pool->InUse--;
		return;
	}
	DWORD HeaderAddr = Addr(Ptr) - 4;
	DWORD Header = *Words(HeaderAddr);
	InsertFree(HeaderAddr - 4 * HeaderSkip(Header), HeaderSize(Header));
}

void FHeapAllocator::InsertFree(DWORD Block, DWORD Size)
{
	DWORD* B = Words(Block);
	B[FB_Unused] = 0;
	B[FB_Size] = Size;
	B[FB_Next] = 0;
	B[FB_Prev] = 0;

	if (!FirstFree)
	{
		FirstFree = LastFree = Block;
		RegionEnter(Block);
		HintsEnter(Block, Size, Block);
		return;
	}

	if (Block < FirstFree)
	{
		DWORD OldFirst = FirstFree;
		DWORD Gone = Block;
		FirstFree = Block;
		if (Block + Size == OldFirst)
		{
			DWORD After = Words(OldFirst)[FB_Next];
			B[FB_Size] += Words(OldFirst)[FB_Size];
			B[FB_Next] = After;
			if (After) Words(After)[FB_Prev] = Block;
			if (LastFree == OldFirst) LastFree = Block;
			RegionLeave(OldFirst, After);
			Gone = OldFirst;
		}
		else
		{
			B[FB_Next] = OldFirst;
			Words(OldFirst)[FB_Prev] = Block;
		}
		RegionEnter(Block);
		HintsEnter(Block, B[FB_Size], Gone);
		return;
	}

	// The nearest free block below, through the region index.
	DWORD Prev = FreeBlockBelow(Block);
	DWORD Next = Words(Prev)[FB_Next];

	if (Next)
	{
		B[FB_Prev] = Prev;
		B[FB_Next] = Next;
		Words(Prev)[FB_Next] = Block;
		Words(Next)[FB_Prev] = Block;
		RegionEnter(Block);
		DWORD Gone = Block;
		if (Block + B[FB_Size] == Next)
		{
			DWORD After = Words(Next)[FB_Next];
			B[FB_Size] += Words(Next)[FB_Size];
			B[FB_Next] = After;
			if (After)
				Words(After)[FB_Prev] = Block;
			else
				LastFree = Block;
			RegionLeave(Next, After);
			Gone = Next;
		}
		if (Prev + Words(Prev)[FB_Size] == Block)
		{
			DWORD After = B[FB_Next];
			Words(Prev)[FB_Size] += B[FB_Size];
			Words(Prev)[FB_Next] = After;
			if (After)
				Words(After)[FB_Prev] = Prev;
			else
				LastFree = Prev;
			RegionLeave(Block, After);
			HintsEnter(Prev, Words(Prev)[FB_Size], Gone == Block ? Prev : Gone);
		}
		else
		{
			HintsEnter(Block, B[FB_Size], Gone);
		}
	}
	else
	{
		// Above every free block: append after the last one.
		DWORD Last = LastFree;
		if (Last + Words(Last)[FB_Size] == Block)
		{
			Words(Last)[FB_Size] += Size;
			HintsEnter(Last, Words(Last)[FB_Size], Last);
		}
		else
		{
			B[FB_Prev] = Last;
			Words(Last)[FB_Next] = Block;
			LastFree = Block;
			RegionEnter(Block);
			HintsEnter(Block, Size, Block);
		}
	}
}

void* FHeapAllocator::Realloc(void* Ptr, DWORD Size, const TCHAR*)
{
	if (!Ptr)
		return AllocateAligned(Alignment, Size);
	if (Size == 0)
	{
		Free(Ptr);
		return nullptr;
	}
	if (Size > 0xFFFFFFF0u)
		return nullptr;
	DWORD Request = (Size + 3) & ~3u;

	// A block from the volatile memory has no header: copy what can lie in
	// it and leave it to be given back with the whole block.
	if (IsInVolatileMemory(Ptr))
	{
		void* New = AllocateAligned(Alignment, Size);
		if (!New)
			return nullptr;
		uintptr_t Avail = (uintptr_t)VOLATILE_BASE + VOLATILE_SIZE - (uintptr_t)Ptr;
		memcpy(New, Ptr, Request < Avail ? Request : Avail);
		return New;
	}

	FHeapSubPool* Pool = FindSubPool(Ptr);
	DWORD OldSize = Pool ? Pool->BlockSize : UsableSize(Ptr);

	if (Request > SubPools.LargestBlockSize && !Pool && OldSize >= Request)
	{
		// Shrink in place; a large enough tail goes back to the free list.
		DWORD HeaderAddr = Addr(Ptr) - 4;
		DWORD Header = *Words(HeaderAddr);
		DWORD Start = HeaderAddr - 4 * HeaderSkip(Header);
		DWORD Tail = OldSize - Request;
		if (Tail > SplitThreshold())
		{
			DWORD Cut = Addr(Ptr) + Request;
			*Words(HeaderAddr) = (Cut - Start) | (HeaderSkip(Header) << 28);
			InsertFree(Cut, Tail);
		}
		return Ptr;
	}

	// Move. A failed allocation keeps the old block.
	void* New = AllocateAligned(Alignment, Size);
	if (!New)
		return nullptr;
	memcpy(New, Ptr, OldSize < Request ? OldSize : Request);
	Free(Ptr);
	return New;
}

void NotifyHeapExhausted(INT, INT)
{
}

void InitEngineHeap()
{
	static BYTE* Block = nullptr;
	if (!Block)
	{
		PlatformMapMemory();
		if (EngineHeapSize <= 0)
		{
			// Sized as the module entry does: keep room for the system and
			// 512 KiB for the C runtime's own allocator.
			int64_t Available = ((int64_t)PlatformPartitionLargestFree() - 0xCB000) & ~0x3FFll;
			EngineHeapSize = (INT)(Available - 0x80000);
		}
		void* Raw = EngineHeapSize > 0 ? PlatformPartitionAlloc((DWORD)EngineHeapSize, 16) : nullptr;
		if (!Raw)
		{
			fprintf(stderr, "Cannot take the engine heap block of %d bytes\n", EngineHeapSize);
			PlatformExitProcess(EXIT_CODE_NO_HEAP);
		}
		Block = (BYTE*)(((uintptr_t)Raw + 15) & ~(uintptr_t)15);
		EngineHeapSize -= (INT)(Block - (BYTE*)Raw);
		// The first block comes straight from the user memory mapped at
		// program start, which nothing has written yet (the partition keeps
		// its book-keeping on the host side): it already reads as zero, and
		// clearing it would only fault in every page of it.
	}
	else
	{
		// Given back page by page: what an image mapped over the heap goes
		// too, and untouched pages cost nothing.
		PlatformZeroMemory(Block, (size_t)EngineHeapSize);
	}
	EngineHeap.Init(Block, (DWORD)EngineHeapSize, 0);
	GlobalAllocator = &EngineHeap;
}
