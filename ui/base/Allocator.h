#pragma once
#include "core/base/Memory.h"
#include "core/base/Types.h"

#include <cstddef>
#include <new>
#include <string>
#include <vector>

// Memory of the menu runtime. Everything it allocates comes from the engine
// allocator through OrvelMalloc and goes back through OrvelFree: its objects
// (OrvelHeapObject, or a class pool: ui/base/ClassPool.h) and the storage of
// its standard containers (OrvelAllocator). The process's own operator new
// is never used, so a memory image holds the whole runtime.

// Standard allocator over OrvelMalloc. A request the engine allocator
// cannot serve throws std::bad_alloc, as the standard allocator does.
template<class T> struct OrvelAllocator
{
	using value_type = T;
	// The engine heap aligns a block by its size (16, 8 or 4 bytes), which
	// serves arrays of any type up to 8-byte alignment.
	static_assert(alignof(T) <= 8, "the engine heap aligns blocks to at most 8 bytes by their size");

	OrvelAllocator() noexcept = default;
	template<class U> OrvelAllocator(const OrvelAllocator<U>&) noexcept {}

	T* allocate(size_t Count)
	{
		if (Count > (size_t)0xFFFFFFF0u / sizeof(T))
			throw std::bad_alloc();
		void* Block = OrvelMalloc(Count * sizeof(T));
		if (!Block)
			throw std::bad_alloc();
		return static_cast<T*>(Block);
	}
	void deallocate(T* Block, size_t) noexcept { OrvelFree(Block); }

	template<class U> bool operator==(const OrvelAllocator<U>&) const noexcept { return true; }
};

template<class T> using OrvelVector = std::vector<T, OrvelAllocator<T>>;

// The runtime's texts shown on screen: 16-bit code units.
using OrvelWideString = std::basic_string<char16_t, std::char_traits<char16_t>, OrvelAllocator<char16_t>>;
// Names and file names: 8-bit text.
using OrvelString = std::basic_string<char, std::char_traits<char>, OrvelAllocator<char>>;

// Appends to a vector that grows to size + max(size, 1) when full, the
// growth every holder of the runtime uses.
template<class T> void OrvelAppend(OrvelVector<T>& Vector, const T& Item)
{
	if (Vector.size() == Vector.capacity())
		Vector.reserve(Vector.size() + (Vector.empty() ? 1 : Vector.size()));
	Vector.push_back(Item);
}

// The first item of a vector of objects with ids that has the id, or null.
template<class T> T* OrvelFindById(const OrvelVector<T*>& Items, DWORD Id)
{
	for (T* Item : Items)
		if (Item->Id == Id)
			return Item;
	return nullptr;
}

// Removes the first entry equal to Item; false when there is none.
template<class T> bool OrvelRemoveFirst(OrvelVector<T*>& Items, const T* Item)
{
	for (size_t Index = 0; Index < Items.size(); Index++)
		if (Items[Index] == Item)
		{
			Items.erase(Items.begin() + (ptrdiff_t)Index);
			return true;
		}
	return false;
}

// Whether a vector holds Item.
template<class T> bool OrvelHolds(const OrvelVector<T*>& Items, const T* Item)
{
	for (T* Held : Items)
		if (Held == Item)
			return true;
	return false;
}

// Base of the runtime's classes that are not pooled: new takes the object
// from OrvelMalloc (null when it has no room: nothing is constructed) and
// delete gives it back with OrvelFree.
struct OrvelHeapObject
{
	static void* operator new(size_t Size) noexcept { return OrvelMalloc(Size); }
	static void* operator new(size_t, void* Place) noexcept { return Place; }
	static void operator delete(void* Object) { OrvelFree(Object); }
	static void operator delete(void*, void*) {}
};
