#pragma once
#include "core/base/Types.h"

// One entry of the memory cache: data of a 64-bit id, or a gap (id 0). An
// item runs from its Data to the next item's Data.
struct FCacheItem
{
	QWORD Id;
	BYTE* Data;
	_WORD Time;
	BYTE Segment;
	INT Cost;
	FCacheItem* LinearNext;
	FCacheItem* LinearPrev;
	FCacheItem* HashNext;

	INT GetSize() const { return (INT)(LinearNext->Data - Data); }
	void Unlock() { Cost -= 0x1000000; }
	bool IsLocked() const { return Cost >= 0x1000000; }
};

// Data that other subsystems build and want to find again by id, in one
// fixed block. A new entry takes the run of neighbouring unlocked items of
// lowest combined cost; costs of unused items decay every tick.
class FMemCache
{
public:
	static constexpr INT COST_INFINITE = 0x1000000;
	static constexpr INT HASH_COUNT = 2048;

	UBOOL Initialized;
	INT Time;
	QWORD MruId;
	FCacheItem* MruItem;
	FCacheItem* Items;
	FCacheItem* First;
	FCacheItem* Last;
	FCacheItem* UnusedItems;
	FCacheItem* HashItems[HASH_COUNT];
	BYTE* CacheMemory;
	INT NumGets, NumCreates, NumFlushes;
	INT NumItems;
	INT MemSize;

	void Init(INT BytesToAllocate, INT MaxItems, void* Memory = nullptr, INT SegmentSize = 0);
	void Exit(UBOOL FreeMemory);
	// The item's data aligned up, locked; null when the id is not cached.
	BYTE* Get(QWORD Id, FCacheItem*& Item, INT Alignment = 1);
	// A new locked item of Size bytes (Extra more may be used past them).
	BYTE* Create(QWORD Id, FCacheItem*& Item, INT Size, INT Alignment = 1, INT Extra = 0);
	// The empty id flushes every unlocked item; mask -1 the one id; any
	// other mask every unlocked item whose id's low word matches under it.
	void Flush(QWORD Id = 0, DWORD Mask = ~0u);
	void Tick();
	UBOOL Exec(const TCHAR* Cmd, class FOutputDevice& Ar);

	static DWORD HashOf(QWORD Id)
	{
		DWORD Low = (DWORD)Id;
		return (Low ^ (Low >> 12) ^ (Low >> 24)) & (HASH_COUNT - 1);
	}

private:
	void MakeGap(BYTE* Start, FCacheItem* Prev, FCacheItem* Next, BYTE Segment);
	void Unhash(FCacheItem* Item);
	void MergeWithNext(FCacheItem* Item);
	void FreeItem(FCacheItem* Item);
	bool UsedThisTick(const FCacheItem* Item) const { return Item->Time == (_WORD)Time; }
};

// The system's one cache; uninitialised until the game engine starts it.
extern FMemCache GlobalMemCache;
