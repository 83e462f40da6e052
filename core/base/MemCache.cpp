/*
 * Keeps cached data in one block of memory, described by an address-ordered list of items and gaps
 * that ends in a sentinel, Last. An item's size is the distance to its neighbour's Data, so
 * splitting and merging only move or unlink list entries. Get finds an item through a hash table
 * or the most recently used shortcut, and Create evicts the cheapest run of neighbours that is
 * large enough. Locks are counted inside Cost, in units of COST_INFINITE. Item records come from a
 * fixed pool chained through LinearNext.
 */
#include "core/base/MemCache.h"
#include "core/base/FatalError.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/containers/Array.h"
#include "core/containers/TextParse.h"

#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FMemCache GlobalMemCache;

namespace
{
	inline BYTE* AlignUp(BYTE* P, INT Alignment)
	{
		if (Alignment <= 1)
			return P;
		// Alignment must be a power of two for the mask to work: 0x1001 aligned to 16 gives
		// 0x1010.
		return (BYTE*)(((uintptr_t)P + Alignment - 1) & ~(uintptr_t)(Alignment - 1));
	}
}

void FMemCache::Init(INT BytesToAllocate, INT MaxItems, void* Memory, INT SegmentSize)
{
	MemSize = BytesToAllocate;
	NumItems = MaxItems;
	MruId = 0;
	MruItem = nullptr;
	NumGets = NumCreates = NumFlushes = 0;
	Time = 0;
	INT Segments = SegmentSize > 0 ? (BytesToAllocate + SegmentSize - 1) / SegmentSize : 1;
	// Each segment starts as one gap and the sentinel takes one more item: 1000 bytes in segments
	// of 300 make 4 segments and need 5 items. Segment numbers, the sentinel's included, must fit
	// a BYTE.
	if (BytesToAllocate <= 0 || Segments > 255 || MaxItems < Segments + 1)
		FatalErrorf("Memory cache: %i bytes, %i items and segments of %i bytes do not fit", BytesToAllocate, MaxItems, SegmentSize);

	CacheMemory = Memory ? (BYTE*)Memory : (BYTE*)GlobalAllocator->Malloc((DWORD)BytesToAllocate, "");
	Items = (FCacheItem*)GlobalAllocator->Malloc((DWORD)(MaxItems * sizeof(FCacheItem)), "FCacheItem");
	// Said as every other shortage of engine memory is.
	if (!CacheMemory)
		EngineOutOfMemory((QWORD)BytesToAllocate, "FMemCache");
	if (!Items)
		EngineOutOfMemory((QWORD)MaxItems * sizeof(FCacheItem), "FCacheItem");
	UnusedItems = nullptr;
	for (INT i = MaxItems - 1; i >= 0; i--)
	{
		Items[i].LinearNext = UnusedItems;
		UnusedItems = &Items[i];
	}

	First = nullptr;
	FCacheItem* Prev = nullptr;
	auto Append = [&](BYTE* Data, BYTE Segment) {
		FCacheItem* Item = UnusedItems;
		UnusedItems = Item->LinearNext;
		*Item = FCacheItem{0, Data, 0, Segment, 0, nullptr, Prev, nullptr};
		if (Prev)
			Prev->LinearNext = Item;
		else
			First = Item;
		Prev = Item;
	};
	for (INT k = 0; k < Segments; k++)
		Append(CacheMemory + (SegmentSize > 0 ? k * SegmentSize : 0), (BYTE)k);
	// The sentinel's Data is the end of the block, which gives the last real item its size. Its
	// segment number belongs to no other item.
	Append(CacheMemory + BytesToAllocate, (BYTE)Segments);
	Last = Prev;
	memset(HashItems, 0, sizeof(HashItems));
	Initialized = 1;
}

void FMemCache::Exit(UBOOL FreeMemory)
{
	if (!Initialized)
		return;
	GlobalAllocator->Free(Items);
	Items = nullptr;
	if (FreeMemory)
		GlobalAllocator->Free(CacheMemory);
	CacheMemory = nullptr;
	Initialized = 0;
}

BYTE* FMemCache::Get(QWORD Id, FCacheItem*& Item, INT Alignment)
{
	NumGets++;
	// The shortcut can leave Time alone: Tick clears it, so a hit here was already stamped during
	// this tick.
	if (Id == MruId && MruItem)
	{
		Item = MruItem;
	}
	else
	{
		for (Item = HashItems[HashOf(Id)]; Item && Item->Id != Id; Item = Item->HashNext)
			;
		if (!Item)
			return nullptr;
		MruId = Id;
		MruItem = Item;
		Item->Time = (_WORD)Time;
	}
	// Each Get adds one lock that one Unlock takes off. An item of 100 bytes just created costs
	// 0x1000064, and a Get raises that to 0x2000064.
	Item->Cost += COST_INFINITE;
	return AlignUp(Item->Data, Alignment);
}

// Must run while the item still has its old id, which selects the bucket. Clearing the shortcut
// keeps Get from returning an item that has been given up.
void FMemCache::Unhash(FCacheItem* Item)
{
	for (FCacheItem** Link = &HashItems[HashOf(Item->Id)]; *Link; Link = &(*Link)->HashNext)
	{
		if (*Link == Item)
		{
			*Link = Item->HashNext;
			break;
		}
	}
	if (MruItem == Item)
	{
		MruItem = nullptr;
		MruId = 0;
	}
}

// The item's successor leaves the list and becomes a spare item.
void FMemCache::MergeWithNext(FCacheItem* Item)
{
	// Next must not be Last, which has no successor to relink.
	FCacheItem* Next = Item->LinearNext;
	Item->LinearNext = Next->LinearNext;
	Next->LinearNext->LinearPrev = Item;
	Next->LinearNext = UnusedItems;
	UnusedItems = Next;
}

// Gives the bytes from Start up to Next to a gap. A gap before or after in the same segment is
// reused, otherwise a spare item is taken, so the caller checks UnusedItems first.
void FMemCache::MakeGap(BYTE* Start, FCacheItem* Prev, FCacheItem* Next, BYTE Segment)
{
	if (Prev && Prev->Id == 0 && Prev->Segment == Segment)
		return;
	if (Next->Id == 0 && Next->Segment == Segment && Next != Last)
	{
		Next->Data = Start;
		return;
	}
	FCacheItem* Gap = UnusedItems;
	UnusedItems = Gap->LinearNext;
	*Gap = FCacheItem{0, Start, 0, Segment, 0, Next, Prev, nullptr};
	Next->LinearPrev = Gap;
	if (Prev)
		Prev->LinearNext = Gap;
	else
		First = Gap;
}

BYTE* FMemCache::Create(QWORD Id, FCacheItem*& Item, INT Size, INT Alignment, INT Extra)
{
	NumCreates++;
	const SQWORD Need = (SQWORD)Size + Extra;
	SQWORD Best = COST_INFINITE, Running = 0;
	FCacheItem* BestStart = nullptr;
	FCacheItem* BestEnd = nullptr;
	FCacheItem* Start = First;
	// Slides a window over the list, adding costs at End and dropping them at Start. Take A (64
	// bytes, cost 64), a gap of 32 and B (64 bytes, cost 40) with 90 bytes needed: A and the gap
	// cost 64, then the gap and B cost 40 and win.
	for (FCacheItem* End = First; End != Last; End = End->LinearNext)
	{
		Running += End->Cost;
		while (Start != End->LinearNext && End->LinearNext->Data - AlignUp(Start->Data, Alignment) >= Need)
		{
			// Best starts at COST_INFINITE, so a window with a locked item cannot win. On equal
			// cost the lower address stays.
			if (Running < Best && Start->Segment == End->Segment)
			{
				Best = Running;
				BestStart = Start;
				BestEnd = End;
			}
			Running -= Start->Cost;
			Start = Start->LinearNext;
		}
	}
	if (!BestStart)
	{
		Exec("DUMPCACHE", *GlobalLog);
		FatalErrorf("Memory cache: no room for %i bytes", Size);
	}

	// Collapse the window into its first item.
	for (FCacheItem* I = BestStart;; I = I->LinearNext)
	{
		if (I->Id)
			Unhash(I);
		if (I == BestEnd)
			break;
	}
	while (BestStart->LinearNext != BestEnd->LinearNext)
	{
		// Tested before the merge, which puts BestEnd on the spare chain and overwrites its
		// LinearNext.
		bool EndReached = BestStart->LinearNext == BestEnd;
		MergeWithNext(BestStart);
		if (EndReached)
			break;
	}

	Item = BestStart;
	Item->Time = (_WORD)Time;
	Item->Id = Id;
	Item->Cost = Size + COST_INFINITE;
	DWORD Bucket = HashOf(Id);
	Item->HashNext = HashItems[Bucket];
	HashItems[Bucket] = Item;

	BYTE* Aligned = AlignUp(Item->Data, Alignment);
	if (UnusedItems && Aligned + Size < Item->LinearNext->Data)
		MakeGap(Aligned + Size, Item, Item->LinearNext, Item->Segment);
	// Shorter padding stays inside the item, so Get must be given the same alignment as Create:
	// with Data at 0x1004 and alignment 16 the contents start at 0x1010.
	if (UnusedItems && Aligned - Item->Data >= 256)
	{
		MakeGap(Item->Data, Item->LinearPrev, Item, Item->Segment);
		Item->Data = Aligned;
	}
	MruItem = Item;
	MruId = Id;
	return Aligned;
}

// The item must already be out of the hash table. Merging both ways within the segment keeps two
// gaps from lying side by side there.
void FMemCache::FreeItem(FCacheItem* Item)
{
	if (Item->IsLocked())
		return;
	Item->Id = 0;
	Item->Cost = 0;
	FCacheItem* Prev = Item->LinearPrev;
	if (Prev && Prev->Id == 0 && Prev->Segment == Item->Segment)
	{
		MergeWithNext(Prev);
		Item = Prev;
	}
	FCacheItem* Next = Item->LinearNext;
	if (Next != Last && Next->Id == 0 && Next->Segment == Item->Segment)
		MergeWithNext(Item);
}

void FMemCache::Flush(QWORD Id, DWORD Mask)
{
	MruId = 0;
	MruItem = nullptr;
	if (!Initialized)
		return;
	NumFlushes++;
	// A mask of 0 makes both sides of the comparison below 0, so it matches every id.
	if (Id == 0)
		Mask = 0;
	if (Mask == ~0u)
	{
		for (FCacheItem* Item = HashItems[HashOf(Id)]; Item; Item = Item->HashNext)
		{
			if (Item->Id == Id)
			{
				if (!Item->IsLocked())
				{
					Unhash(Item);
					FreeItem(Item);
				}
				return;
			}
		}
		return;
	}
	for (FCacheItem* Item = First; Item != Last;)
	{
		FCacheItem* Next = Item->LinearNext;
		if (Item->Id && !Item->IsLocked() && ((DWORD)Id & Mask) == ((DWORD)Item->Id & Mask))
		{
			Unhash(Item);
			FCacheItem* Prev = Item->LinearPrev;
			// Worked out before FreeItem, which may turn the item into a spare whose links no
			// longer follow the list.
			bool MergesBack = Prev && Prev->Id == 0 && Prev->Segment == Item->Segment;
			FreeItem(Item);
			// The walk goes on after whatever gap the item became part of.
			FCacheItem* Gap = MergesBack ? Prev : Item;
			Next = Gap->LinearNext;
		}
		Item = Next;
	}
}

void FMemCache::Tick()
{
	MruId = 0;
	MruItem = nullptr;
	NumGets = NumCreates = NumFlushes = 0;
	if (Initialized)
		for (FCacheItem* Item = First; Item != Last; Item = Item->LinearNext)
			if (Item->Id && !UsedThisTick(Item))
				Item->Cost -= Item->Cost >> 5;
	// Advances after the decay loop, so items stamped during the ending tick kept their cost. Of
	// the others, a cost of 1000 fell by 31 to 969.
	Time++;
}

UBOOL FMemCache::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (!ParseCommandWord(Cmd, "DUMPCACHE"))
		return 0;
	if (!Initialized)
		return 1;
	for (FCacheItem* Item = First; Item != Last; Item = Item->LinearNext)
	{
		const TCHAR* State = Item->IsLocked() ? "Locked" : Item->Id == 0 ? "Empty"
			: UsedThisTick(Item)                                         ? "Fresh"
																		 : "Stale";
		Ar.Logf("%02X [%i]: %s", (DWORD)(Item->Id & 0xFF), Item->GetSize(), State);
	}
	return 1;
}
