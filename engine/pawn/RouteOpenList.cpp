/*
 * Starts each search with an empty table by advancing a stamp, which makes older slots count as
 * free.
 */
#include "engine/pawn/RouteOpenList.h"

bool FRouteOpenList::Begin(const FRouteRecord& Start)
{
	if (InUse || !Start || Start.NextOpen())
		return false;
	InUse = true;
	// On wrap to 0, leftover stamps could match again.
	if (++Stamp == 0)
	{
		for (FSlot& Slot : Table)
			Slot = FSlot();
		Stamp = 1;
	}
	Count = 0;
	Add(Start);
	return true;
}

void FRouteOpenList::End()
{
	InUse = false;
}

FRouteOpenList::FEntry* FRouteOpenList::Add(const FRouteRecord& Record)
{
	if (Count >= Capacity)
		return nullptr;
	DWORD Slot = SlotOf(Record.Object());
	// Ends, since at most 8192 of 16384 slots fill; duplicates go unnoticed.
	while (Table[Slot].Stamp == Stamp)
		Slot = (Slot + 1) & (Slots - 1);
	FEntry* Entry = &Entries[Count++];
	Table[Slot] = {Record.Object(), Entry, Stamp};
	*Entry = {Record, Record.PathWeight(), Record.NodeCost(), nullptr, nullptr};
	return Entry;
}
