/*
 * Copies are found by hashing an id to a bucket and following a chain of array indices, which stay
 * valid when the entry array is reallocated. Adding links an entry at its chain's head and doubles
 * the table as chains lengthen; removing fills the hole with the last entry, so the entries stay
 * packed from 0 to Count - 1.
 */
#include "render_psp/PSPResourceMap.h"
#include "core/base/Memory.h"

#include <cstring>

namespace
{
	constexpr INT INITIAL_BUCKETS = 8;
}

FPSPResourceMap::FPSPResourceMap()
{
	Rehash(INITIAL_BUCKETS);
}

FPSPResourceMap::~FPSPResourceMap()
{
	// Flush deletes the copies but ends by making a new empty table, which Release then frees.
	Flush();
	Release();
}

// Ids are a counter times 256 plus the resource's kind: the bits are mixed
// so that one kind's ids spread over every bucket.
INT FPSPResourceMap::Bucket(QWORD CacheId) const
{
	QWORD H = (CacheId ^ (CacheId >> 31)) * 0x9E3779B97F4A7C15ull;
	// The mask needs a power-of-two bucket count: with 8 buckets it keeps the low three bits.
	return (INT)((H ^ (H >> 32)) & (QWORD)(Buckets - 1));
}

void FPSPResourceMap::Rehash(INT NewBuckets)
{
	INT* NewTable = (INT*)GlobalAllocator->Malloc(NewBuckets * sizeof(INT), "PSPResourceMap");
	if (!NewTable)
		return;
	GlobalAllocator->Free(Table);
	Table = NewTable;
	Buckets = NewBuckets;
	for (INT i = 0; i < Buckets; i++)
		Table[i] = -1;
	for (INT i = 0; i < Count; i++)
	{
		INT B = Bucket(Entries[i].CacheId);
		Entries[i].Next = Table[B];
		Table[B] = i;
	}
}

void FPSPResourceMap::Release()
{
	GlobalAllocator->Free(Entries);
	GlobalAllocator->Free(Table);
	Entries = nullptr;
	Table = nullptr;
	Count = Capacity = Buckets = 0;
}

FPSPResourceCopy* FPSPResourceMap::Find(QWORD CacheId) const
{
	if (!Buckets)
		return nullptr;
	for (INT i = Table[Bucket(CacheId)]; i >= 0; i = Entries[i].Next)
		if (Entries[i].CacheId == CacheId)
			return Entries[i].Copy;
	return nullptr;
}

void FPSPResourceMap::Add(QWORD CacheId, FPSPResourceCopy* Copy)
{
	if (!Buckets)
		Rehash(INITIAL_BUCKETS);
	if (!Buckets)
	{
		EngineDelete(Copy);
		return;
	}
	for (INT i = Table[Bucket(CacheId)]; i >= 0; i = Entries[i].Next)
		if (Entries[i].CacheId == CacheId)
		{
			// Adding the same pointer again must not delete the copy that is being kept.
			if (Entries[i].Copy != Copy)
				EngineDelete(Entries[i].Copy);
			Entries[i].Copy = Copy;
			return;
		}
	if (Count == Capacity)
	{
		INT NewCapacity = Capacity ? Capacity * 2 : INITIAL_BUCKETS;
		FEntry* Grown = (FEntry*)GlobalAllocator->Realloc(Entries, NewCapacity * sizeof(FEntry), "PSPResourceMap");
		if (!Grown)
		{
			// The map owns what it was given, kept or not.
			EngineDelete(Copy);
			return;
		}
		// Entries and Capacity change only once the growth has succeeded.
		Entries = Grown;
		Capacity = NewCapacity;
	}
	INT B = Bucket(CacheId);
	Entries[Count] = FEntry{Table[B], CacheId, Copy};
	Table[B] = Count++;
	// The 17th entry in 8 buckets brings 16 buckets.
	if (Count > Buckets * 2)
		Rehash(Buckets * 2);
}

void FPSPResourceMap::Remove(QWORD CacheId)
{
	if (!Buckets)
		return;
	INT* Link = &Table[Bucket(CacheId)];
	while (*Link >= 0 && Entries[*Link].CacheId != CacheId)
		Link = &Entries[*Link].Next;
	const INT Found = *Link;
	if (Found < 0)
		return;
	EngineDelete(Entries[Found].Copy);
	*Link = Entries[Found].Next;
	// The last entry takes the removed one's place: the link to it moves.
	const INT Last = --Count;
	if (Found == Last)
		return;
	// The removed entry is already unlinked, so this walk works even when both share a chain.
	// Removing index 2 of five points the link that held 4 at 2, then copies entry 4 there.
	Link = &Table[Bucket(Entries[Last].CacheId)];
	while (*Link != Last)
		Link = &Entries[*Link].Next;
	*Link = Found;
	Entries[Found] = Entries[Last];
}

void FPSPResourceMap::Flush()
{
	for (INT i = 0; i < Count; i++)
		EngineDelete(Entries[i].Copy);
	Count = 0;
	GlobalAllocator->Free(Entries);
	Entries = nullptr;
	Capacity = 0;
	Rehash(INITIAL_BUCKETS);
}
