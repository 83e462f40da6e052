#pragma once
#include "core/base/Memory.h"

#include <set>

// Every block the engine allocator frees while this recorder stands in for
// it (a test installs it as GlobalAllocator and puts Inner back).
struct FFreeRecorder : FMalloc
{
	FMalloc* Inner = nullptr;
	std::multiset<void*> Freed;
	void* Malloc(DWORD Size, const TCHAR* Tag) override { return Inner->Malloc(Size, Tag); }
	void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) override
	{
		if (Ptr && !Size)
			Freed.insert(Ptr);
		return Inner->Realloc(Ptr, Size, Tag);
	}
	void Free(void* Ptr) override
	{
		if (Ptr)
			Freed.insert(Ptr);
		Inner->Free(Ptr);
	}
};
