#pragma once
#include "ui/base/Allocator.h"

#include <cstddef>

// The items a walk goes over, copied before it starts. The walk's
// callbacks may change the vector the items came from (a listener removes
// itself, a page listener pops or pushes pages), so the walk goes over its
// own copy and checks each item against the vector before it uses it. Up
// to 16 items are held in place, more in a vector of the runtime's
// allocator.
template<class T> class OrvelSnapshot
{
public:
	static constexpr size_t InlineCount = 16;

	// Count: how many items will be added (room is made for them at once).
	explicit OrvelSnapshot(size_t Count)
	{
		if (Count > InlineCount)
			Spill.reserve(Count);
	}
	OrvelSnapshot(const OrvelSnapshot&) = delete;
	OrvelSnapshot& operator=(const OrvelSnapshot&) = delete;

	void Add(const T& Item)
	{
		if (Count < InlineCount)
			Inline[Count] = Item;
		else
		{
			if (Spill.empty())
				Spill.assign(Inline, Inline + InlineCount);
			Spill.push_back(Item);
		}
		Count++;
	}
	size_t Size() const { return Count; }
	const T& operator[](size_t Index) const { return Count <= InlineCount ? Inline[Index] : Spill[Index]; }

private:
	T Inline[InlineCount] = {};
	OrvelVector<T> Spill;
	size_t Count = 0;
};
