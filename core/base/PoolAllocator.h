#pragma once
#include "core/base/Memory.h"

// Small-block pool: size classes of `Granularity` bytes carved from large
// chunks, no per-block header. A block goes back with the size it was taken
// with. Free blocks hold the 32-bit address of the next free block.
class FPoolAllocator
{
public:
	static constexpr INT NumClasses = 1024;

	FPoolAllocator(INT InChunkSize, INT InGranularity, INT InLimit);
	~FPoolAllocator();
	FPoolAllocator(const FPoolAllocator&) = delete;
	FPoolAllocator& operator=(const FPoolAllocator&) = delete;

	// FreeListsOnly: take the block from the class lists only (the offline
	// build's object allocation while the main loop runs); null when empty.
	void* Malloc(DWORD Size, bool FreeListsOnly = false);
	void Free(void* Ptr, DWORD Size);
	void Reset();
	// Visits every block of every free list and changes nothing; returns
	// the number of blocks visited.
	INT WalkFreeLists() const;

	// Offline build option: an empty class may be served by cutting up one
	// block of the largest non-empty larger class.
	bool SplitLargerBlocks = false;

	INT GetChunkCount() const { return ChunkNum; }
	INT GetGranularity() const { return Granularity; }
	DWORD GetLargestPooledSize() const { return LargestPooled; }
	DWORD ClassOf(DWORD Size) const { return (Size - 1) / (DWORD)Granularity + 1; }
	DWORD FreeListHead(INT Class) const { return FreeLists[Class]; }
	bool OwnsBlock(const void* Ptr) const;
	// Every block the pool hands out (from a class, from the heap past the
	// classes, or past the pool while packages load) is aligned to this:
	// the granularity, at most 16. The object pool's blocks hold objects,
	// which need 16 for their widest members whatever size their class has.
	DWORD BlockAlignment() const { return Granularity < 16 ? (DWORD)Granularity : 16u; }

private:
	bool NewChunk();
	// The heap aligns a block by its size: 16 for a multiple of 16, 8 for
	// one of 8. A pool of 4-byte blocks keeps the size as asked.
	DWORD AlignSize(DWORD Size) const
	{
		const DWORD Align = BlockAlignment();
		return Align > 4 ? (Size + Align - 1) & ~(Align - 1) : Size;
	}

	BYTE** Chunks = nullptr;
	INT ChunkNum = 0;
	INT ChunkMax = 0;
	INT ChunkSize;
	INT CurrentChunk = 0;
	BYTE* Bump = nullptr;
	DWORD FreeLists[NumClasses];
	INT Granularity;
	DWORD LargestPooled;
};

extern FPoolAllocator SmallBlockPool; // 32 KiB chunks, 4-byte classes up to 1020
extern FPoolAllocator ObjectPool;     // 192 KiB chunks, 16-byte classes up to 16368
extern FPoolAllocator StringPool;     // 64 KiB chunks, 16-byte classes up to 240

// Resets the three pools; a boot pass that re-initialises the engine heap
// calls it so that no pool keeps chunks of the old heap.
void ResetCorePools();

// Mark-and-release stack allocator. Released chunks go to one spare list
// shared by every stack.
class FMemStack
{
public:
	struct FChunk
	{
		FChunk* Next;
		INT DataSize;
		INT Pad;
		BYTE* Data() { return (BYTE*)(this + 1); }
	};

	BYTE* Top = nullptr;
	BYTE* End = nullptr;
	INT DefaultChunkSize = 0;
	FChunk* TopChunk = nullptr;

	void Init(INT InDefaultChunkSize);
	BYTE* AllocateChunk(INT MinSize);
	void ReleaseToChunk(FChunk* Chunk);
	INT GetByteCount() const;
	static void FreeSpareChunks();
	static FChunk* SpareChunks();

	// The users' allocation protocol: Top aligned up, then moved by Count;
	// a new chunk of at least Count + Align when the top chunk is full.
	BYTE* PushBytes(INT Count, INT Align)
	{
		BYTE* Result = (BYTE*)(((uintptr_t)Top + Align - 1) & ~(uintptr_t)(Align - 1));
		if (!Top || Result + Count > End)
		{
			AllocateChunk(Count + Align);
			if (!Top)
				return nullptr;
			Result = (BYTE*)(((uintptr_t)Top + Align - 1) & ~(uintptr_t)(Align - 1));
		}
		Top = Result + Count;
		return Result;
	}
};

// A mark on a memory stack; releasing goes back to it.
class FMemMark
{
public:
	explicit FMemMark(FMemStack& InStack) : Stack(InStack),
											Top(InStack.Top),
											Chunk(InStack.TopChunk) {}
	void Pop()
	{
		if (Stack.TopChunk != Chunk)
			Stack.ReleaseToChunk(Chunk);
		Stack.Top = Top;
	}

private:
	FMemStack& Stack;
	BYTE* Top;
	FMemStack::FChunk* Chunk;
};
