#pragma once
#include "core/base/Types.h"

// The engine allocator interface. The virtual operations keep the console's
// slot order; the empty ones exist so that every allocator has the same
// table.
class FMalloc
{
public:
	virtual void* Malloc(DWORD Size, const TCHAR* Tag) = 0;                         // 0
	virtual void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) = 0;             // 1
	virtual void* Realloc(void* Ptr, DWORD Size) { return Realloc(Ptr, Size, ""); } // 2
	virtual void Free(void* Ptr) = 0;                                               // 3
	virtual void DumpAllocs() {}                                                    // 4
	virtual void HeapCheck() {}                                                     // 5
	virtual void Tick() {}                                                          // 6
	virtual DWORD GetStateWord() { return StateWord; }                              // 7
	virtual void Track() {}                                                         // 8
	virtual void ResetState()
	{
		StateWord = 0;
		StateByte = 0;
	}                                   // 9
	virtual void Init() {}              // 10
	virtual void Exit() {}              // 11
	virtual void DumpStats() {}         // 12
	virtual DWORD Query() { return 0; } // 13

protected:
	BYTE StateByte = 0;
	DWORD StateWord = 0;
	~FMalloc() = default;
};

// The active engine allocator. Before the engine heap is set up it is the
// null allocator, whose operations give null and do nothing.
extern FMalloc* GlobalAllocator;

FMalloc* GetNullAllocator();

// Allocation entries of the menu runtime and the front end: Malloc with an
// empty tag and Free, through GlobalAllocator.
void* OrvelMalloc(size_t Size);
void OrvelFree(void* Ptr);

// Engine "new": a block of the engine heap with the tag "new". The host's
// own operator new stays with the C library; engine types that live in the
// engine heap are created with `new (EC_EngineNew) T(...)` and destroyed
// with EngineDelete. The allocation is declared not to throw, so a full
// heap makes the new-expression give null without running the constructor:
// callers check the result.
enum EEngineNew
{
	EC_EngineNew
};
void* EngineNewBlock(size_t Size);
void EngineDeleteBlock(void* Ptr);

inline void* operator new(size_t Size, EEngineNew) noexcept { return EngineNewBlock(Size); }
inline void* operator new[](size_t Size, EEngineNew) noexcept { return EngineNewBlock(Size); }
inline void operator delete(void* Ptr, EEngineNew) noexcept { EngineDeleteBlock(Ptr); }
inline void operator delete[](void* Ptr, EEngineNew) noexcept { EngineDeleteBlock(Ptr); }

template<class T> void EngineDelete(T* Ptr)
{
	if (Ptr)
	{
		Ptr->~T();
		EngineDeleteBlock(Ptr);
	}
}

// Allocation on the engine heap with an alignment (64 for display lists and
// device buffers), kept for small blocks too.
void* AllocAligned(DWORD Alignment, DWORD Size);
