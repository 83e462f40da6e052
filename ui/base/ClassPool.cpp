/*
 * Places objects of one class side by side in reserved blocks and frees a block whole when its
 * last object goes. Reserve pushes a block, Allocate moves NextFree forward in the newest one or
 * falls back to OrvelMalloc, and Release finds the owning block by address. A released place is
 * not handed out again while its block lives.
 */
#include "ui/base/ClassPool.h"
#include "core/base/Memory.h"

#include <cstring>

void OrvelClassPool::Reserve(INT Count)
{
	if (Count <= 0)
		return;
	// Room for the block's record first, so that a block is never lost.
	if (BlockCount == BlockRoom)
	{
		// The room for records grows 0, 4, 8, 16.
		const INT NewRoom = BlockRoom + (BlockRoom ? BlockRoom : 4);
		OrvelPoolBlock* NewBlocks = (OrvelPoolBlock*)OrvelMalloc((size_t)NewRoom * sizeof(OrvelPoolBlock));
		if (!NewBlocks)
		{
			Active = 0;
			return;
		}
		if (BlockCount)
			memcpy((void*)NewBlocks, Blocks, (size_t)BlockCount * sizeof(OrvelPoolBlock));
		OrvelFree(Blocks);
		Blocks = NewBlocks;
		BlockRoom = NewRoom;
	}
	BYTE* Room = (BYTE*)OrvelMalloc((size_t)Count * ObjectSize);
	if (!Room)
	{
		// The record array may have been made just above for this block; with no block in the pool
		// it goes back too.
		FreeRecordsWhenEmpty();
		Active = 0;
		return;
	}
	OrvelPoolBlock& Block = Blocks[BlockCount++];
	Block.First = Room;
	Block.NextFree = Room;
	Block.Live = 0;
	Block.Capacity = Count;
	Active = 1;
}

void* OrvelClassPool::Allocate(size_t Size)
{
	if (Active && BlockCount > 0 && Size == ObjectSize)
	{
		OrvelPoolBlock& Block = Blocks[BlockCount - 1];
		if (Block.NextFree < Block.First + (size_t)Block.Capacity * ObjectSize)
		{
			void* Object = Block.NextFree;
			Block.NextFree += ObjectSize;
			Block.Live++;
			return Object;
		}
	}
	return OrvelMalloc(Size);
}

void OrvelClassPool::Release(void* Object)
{
	if (!Object)
		return;
	BYTE* Place = (BYTE*)Object;
	for (INT Index = BlockCount - 1; Index >= 0; Index--)
	{
		OrvelPoolBlock& Block = Blocks[Index];
		if (Place >= Block.First && Place < Block.NextFree)
		{
			// This also removes a block that still has room. Later objects then go to the block
			// below it, or to OrvelMalloc when there is none.
			if (--Block.Live <= 0)
				RemoveBlock(Index);
			return;
		}
	}
	OrvelFree(Object);
}

void OrvelClassPool::ReleaseUnused()
{
	// Runs from the end down because RemoveBlock shifts the later records by one; those were
	// already visited, so none is skipped.
	for (INT Index = BlockCount - 1; Index >= 0; Index--)
		if (Blocks[Index].Live <= 0)
			RemoveBlock(Index);
}

void OrvelClassPool::RemoveBlock(INT Index)
{
	OrvelFree(Blocks[Index].First);
	for (INT Later = Index + 1; Later < BlockCount; Later++)
		Blocks[Later - 1] = Blocks[Later];
	BlockCount--;
	FreeRecordsWhenEmpty();
}

void OrvelClassPool::FreeRecordsWhenEmpty()
{
	// An empty pool holds no memory, its records included.
	if (BlockCount > 0)
		return;
	OrvelFree(Blocks);
	Blocks = nullptr;
	BlockRoom = 0;
}
