#include "core/base/Memory.h"
#include "core/base/HeapAllocator.h"

namespace
{
	// The allocator before the engine heap exists: every operation gives
	// null or does nothing.
	class FNullAllocator final : public FMalloc
	{
	public:
		void* Malloc(DWORD, const TCHAR*) override { return nullptr; }
		void* Realloc(void*, DWORD, const TCHAR*) override { return nullptr; }
		using FMalloc::Realloc;
		void Free(void*) override {}
		DWORD GetStateWord() override { return 0; }
		void ResetState() override {}
	};
	FNullAllocator NullAllocator;
}

FMalloc* GlobalAllocator = &NullAllocator;

FMalloc* GetNullAllocator()
{
	return &NullAllocator;
}

void* OrvelMalloc(size_t Size)
{
	return Size > 0xFFFFFFF0u ? nullptr : GlobalAllocator->Malloc((DWORD)Size, "");
}

void OrvelFree(void* Ptr)
{
	GlobalAllocator->Free(Ptr);
}

void* EngineNewBlock(size_t Size)
{
	return Size > 0xFFFFFFF0u ? nullptr : EngineHeap.MallocTagged((DWORD)Size, "new");
}

void EngineDeleteBlock(void* Ptr)
{
	EngineHeap.Free(Ptr);
}

void* AllocAligned(DWORD Alignment, DWORD Size)
{
	return EngineHeap.AllocateAligned(Alignment, Size);
}
