#pragma once
#include "engine/pawn/RouteRecords.h"

// A compact copy of the route search's ordered list. The search keeps its
// list in the records themselves (their weights and list links, which it
// always writes); the copy holds the same weights and links, and each
// record's cost, side by side in one array, found by record through a
// table. Insertion walks and the edges into records already in the list
// read the copy instead of the records, which lie far apart in memory.
//
// It is work space of one search: each search starts it afresh, a search
// that finds it in use (one nested in another) goes without it, and so
// does a search from the moment the copy is full or a record's own links
// say something the copy does not know (a record the reset did not reach).
class FRouteOpenList
{
public:
	static constexpr INT Capacity = 8192;
	struct FEntry
	{
		FRouteRecord Record;
		INT Weight;
		INT Cost;
		FEntry* Next;
		FEntry* Prev;
	};

	// Takes the copy for a list that holds Start alone (the first entry);
	// false when the copy is in use or Start's links are not those of a
	// fresh list.
	bool Begin(const FRouteRecord& Start);
	// Gives the copy back.
	void End();
	FEntry* First() { return Entries; }
	// The entry of Record, or null.
	FEntry* Find(const UActorLite* Record) const
	{
		for (DWORD Slot = SlotOf(Record);; Slot = (Slot + 1) & (Slots - 1))
		{
			const FSlot& At = Table[Slot];
			if (At.Stamp != Stamp)
				return nullptr;
			if (At.Record == Record)
				return At.Entry;
		}
	}
	// A new entry, unlinked, with the record's weight and cost; null when
	// the copy is full.
	FEntry* Add(const FRouteRecord& Record);

private:
	static constexpr INT Slots = 2 * Capacity;
	struct FSlot
	{
		const UActorLite* Record;
		FEntry* Entry;
		DWORD Stamp;
	};
	static DWORD SlotOf(const UActorLite* Record)
	{
		return (DWORD)(((uintptr_t)Record * 0x9E3779B97F4A7C15ull) >> 50) & (Slots - 1);
	}

	FEntry Entries[Capacity];
	FSlot Table[Slots];
	INT Count = 0;
	DWORD Stamp = 0;
	bool InUse = false;
};
