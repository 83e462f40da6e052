/*
 * Puts itself in GlobalAllocator's place while it lives and forwards each call to the allocator it
 * found there. Nested instances must end in reverse order, since each destructor puts back the
 * pointer it saved.
 */
#pragma once
#include "core/base/Memory.h"

// Counts the engine allocator's live blocks while it is installed.
class FCountingAllocator : public FMalloc
{
public:
	FMalloc* Inner;
	INT Live = 0;
	INT Made = 0;

	FCountingAllocator() : Inner(GlobalAllocator) { GlobalAllocator = this; }
	~FCountingAllocator() { GlobalAllocator = Inner; }
	void* Malloc(DWORD Size, const TCHAR* Tag) override
	{
		void* P = Inner->Malloc(Size, Tag);
		Count(nullptr, P);
		return P;
	}
	void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) override
	{
		void* P = Inner->Realloc(Ptr, Size, Tag);
		Count(Ptr, P);
		return P;
	}
	void Free(void* Ptr) override
	{
		Count(Ptr, nullptr);
		Inner->Free(Ptr);
	}

private:
	// Resizing one block into another changes neither count. Freeing a block made before
	// installation lowers Live, which can then go below 0.
	void Count(void* Old, void* New)
	{
		if (!Old && New)
			Live++, Made++;
		else if (Old && !New)
			Live--;
	}
};
