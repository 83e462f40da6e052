#pragma once
#include "core/base/Memory.h"

// One sub-pool of fixed-size blocks for tiny requests. The list head is
// embedded in the heap; its block size is 0 and it carries the largest block
// size and the overall storage range of all sub-pools.
struct FHeapSubPool
{
	DWORD LargestBlockSize = 0; // head only
	DWORD BlockSize = 0;
	FHeapSubPool* Next = nullptr;
	BYTE* Start = nullptr;
	BYTE* End = nullptr;
	DWORD BlockCount = 0;
	DWORD InUse = 0;
	DWORD FirstFree = 0; // 32-bit address of the first free block
	FHeapSubPool* Prev = nullptr;
};

// The engine heap: a first-fit heap over an address-ordered, doubly linked
// free list, merged on free, with an index of 1 KiB regions (and a bitmap
// of the regions holding a free block) that finds a freed block's place
// quickly, and sub-pools for requests of 16 bytes or less. Per size class
// (powers of two) a start hint skips the low free blocks too small for the
// class: the first fit starts its walk there and takes the same block as a
// walk from the list head. The heap block lies below 4 GiB: free-list links
// and sub-pool links are 32-bit addresses stored inside the blocks. Blocks
// a replayed package load took from the volatile memory never enter it.
//
// Free block: [word 0: unused][size][next][prev].
// Allocated block: [alignment words][header][payload]; the header holds the
// whole block size in its low 28 bits and the number of words between the
// block start and the header in its top 4 bits.
class FHeapAllocator : public FMalloc
{
public:
	static constexpr DWORD RegionShift = 10;
	static constexpr INT MaxRegions = (48 << 20) >> RegionShift;
	// Size classes 2^4 to 2^25 have a start hint each (the heap is at most
	// 48 MiB: larger requests start at the hint of 2^25).
	static constexpr INT FirstHintClass = 4;
	static constexpr INT HintClasses = 26 - FirstHintClass;
	static constexpr INT HintSlots = HintClasses;

	explicit FHeapAllocator(BYTE InConfiguration = 0);
	~FHeapAllocator();

	void Init(void* Base, DWORD Size, DWORD Alignment);
	void* AllocateAligned(DWORD Alignment, DWORD Size);
	void* MallocTagged(DWORD Size, const TCHAR* Tag) { return Malloc(Size, Tag); }
	void AddSubPool(DWORD BlockSize, DWORD BlockCount);

	void* Malloc(DWORD Size, const TCHAR* Tag) override;
	void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) override;
	using FMalloc::Realloc;
	void Free(void* Ptr) override;

	// Inspection, for tests and statistics.
	BYTE* GetBase() const { return HeapBase; }
	DWORD GetSize() const { return HeapSize; }
	DWORD FirstFreeBlock() const { return FirstFree; }
	DWORD LastFreeBlock() const { return LastFree; }
	INT GetRegionCount() const { return RegionCount; }
	DWORD GetRegionEntry(INT Region) const { return RegionIndex[Region]; }
	DWORD SplitThreshold() const { return (SubPools.LargestBlockSize + 19) & ~15u; }
	const FHeapSubPool* FirstSubPool() const { return SubPools.Next; }
	// Bytes from the base that hold anything: up to the end of the highest
	// allocated block, and the free-list words of a free block at the top
	// (the rest of that block is never read). A memory image stores this
	// much of the heap.
	DWORD UsedExtent() const;
	// Bytes given out: the heap's size less its free blocks (a sub-pool's
	// whole block counts as given out).
	DWORD BytesInUse() const;
	// Usable bytes of an allocated block (from the payload to its end).
	DWORD UsableSize(const void* Ptr) const;
	bool IsSubPoolBlock(const void* Ptr) const { return FindSubPool(Ptr) != nullptr; }
	static DWORD FreeBlockSize(DWORD Block);
	static DWORD FreeBlockNext(DWORD Block);
	static DWORD FreeBlockPrev(DWORD Block);
	// The free block a request of Request bytes (a multiple of 4, at least
	// 16 unless a sub-pool serves it) with the given alignment takes, or 0:
	// through the hints, as an allocation chooses it (it may move the hint
	// of the request's class forward), and by walking the whole list, to
	// check the former.
	DWORD ChooseFreeBlock(DWORD Request, DWORD Alignment);
	DWORD ChooseFreeBlockByList(DWORD Request, DWORD Alignment) const;
	// Every hint is a free block or 0 (the list end), every free block
	// below the hint of class c is smaller than 2^c, and the hints rise
	// with the class (0 counting as the highest).
	bool CheckHints() const;
	// The hint of a class (of an idle one, the one it takes when a request
	// first asks for it).
	DWORD GetHint(INT Index) const;

private:
	DWORD DefaultAlignmentFor(DWORD Size) const;
	FHeapSubPool* FindSubPool(const void* Ptr) const;
	void InsertFree(DWORD Block, DWORD Size);
	void RegionEnter(DWORD Block);
	void RegionLeave(DWORD Block, DWORD NextInList);
	DWORD FreeBlockBelow(DWORD Block) const;
	void HintsLeave(DWORD Block, DWORD Successor);
	void HintsEnter(DWORD Block, DWORD Size, DWORD Gone);
	void ActivateHints(INT Class);
	INT RegionOf(DWORD Block) const { return (INT)((Block - (DWORD)(uintptr_t)HeapBase) >> RegionShift); }

	BYTE FlagByte = 0;
	BYTE Configuration = 0;
	BYTE* HeapBase = nullptr;
	DWORD HeapSize = 0;
	DWORD Alignment = 0;
	DWORD FirstFree = 0;
	DWORD* RegionIndex = nullptr;
	INT RegionCount = 0;
	DWORD LastFree = 0;
	FHeapSubPool SubPools;
	// The region table of this heap (its entries bound it at 48 MiB): the
	// lowest free block starting in each region, or 0.
	DWORD RegionTable[MaxRegions];
	// One bit per region whose entry is not 0.
	QWORD RegionBits[MaxRegions / 64];
	// Hints[c - FirstHintClass]: a free block (or 0, the end of the list)
	// below which every free block is smaller than 2^c; they rise with c.
	// Only the classes below ActiveHints are kept: a class no request has
	// asked for yet is idle, and takes the highest kept hint (or the list
	// head) when one first does, so that allocations and frees step only
	// along the classes in use.
	DWORD Hints[HintSlots] = {};
	INT ActiveHints = 0;
	// The classes below HeadHints have the list head as their hint: it
	// moves with the head, whatever their slots hold.
	INT HeadHints = 0;
};

// The engine heap object and the start-up that gives it its block.
extern FHeapAllocator EngineHeap;

// Size of the engine heap block in bytes, set by the module entry before
// the first boot pass. When it is still 0, InitEngineHeap sizes the heap
// from the user partition as the module entry would.
extern INT EngineHeapSize;

// Takes the heap block on the first call, clears it, initialises the engine
// heap over it and makes the engine heap GlobalAllocator. Called at the
// start of every boot pass.
void InitEngineHeap();

// Called by the heap when no free block fits; it has no effect.
void NotifyHeapExhausted(INT Flag, INT Unused);
