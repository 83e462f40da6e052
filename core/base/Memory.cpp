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
	// The heap serves requests up to its largest sub-pool block from the
	// sub-pools, whose blocks keep only word alignment: a request that asks
	// for more is taken from the free list, which honours it.
	if (Alignment > 4 && Size != 0 && Size <= EngineHeap.SplitThreshold())
		Size = EngineHeap.SplitThreshold() + 4;
	return EngineHeap.AllocateAligned(Alignment, Size);
}
