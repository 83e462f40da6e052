#include "core/base/PoolAllocator.h"
#include "core/base/CoreGlobals.h"

#include <cstring>
#include "platform/ImageSection.h"

namespace
{
	inline DWORD Addr(const void* P) { return (DWORD)(uintptr_t)P; }
	inline DWORD& Link(DWORD Block) { return *(DWORD*)(uintptr_t)Block; }

	const char BypassTag[4] = {'F', 'X', 'X', 'K'};
}

ENGINE_IMAGE_DATA FPoolAllocator SmallBlockPool(32 * 1024, 4, 1024);
ENGINE_IMAGE_DATA FPoolAllocator ObjectPool(192 * 1024, 16, 16384);
ENGINE_IMAGE_DATA FPoolAllocator StringPool(64 * 1024, 16, 256);

void ResetCorePools()
{
	SmallBlockPool.Reset();
	ObjectPool.Reset();
	StringPool.Reset();
}

FPoolAllocator::FPoolAllocator(INT InChunkSize, INT InGranularity, INT InLimit)
	: ChunkSize(InChunkSize),
	  Granularity(InGranularity),
	  LargestPooled((DWORD)(InLimit - InGranularity))
{
	memset(FreeLists, 0, sizeof(FreeLists));
}

FPoolAllocator::~FPoolAllocator()
{
	// Chunks live in the engine heap, which outlives nothing at exit: only
	// forget them.
	Chunks = nullptr;
	ChunkNum = ChunkMax = 0;
}

bool FPoolAllocator::NewChunk()
{
	BYTE* Chunk = (BYTE*)EngineNewBlock((size_t)ChunkSize);
	if (!Chunk)
		return false;
	if (ChunkNum == ChunkMax)
	{
		INT NewMax = ChunkNum + 1 + 8;
		BYTE** NewChunks = (BYTE**)GlobalAllocator->Realloc(Chunks, (DWORD)(NewMax * sizeof(BYTE*)), "FAB");
		if (!NewChunks)
		{
			EngineDeleteBlock(Chunk);
			return false;
		}
		Chunks = NewChunks;
		ChunkMax = NewMax;
	}
	Chunks[ChunkNum] = Chunk;
	CurrentChunk = ChunkNum++;
	Bump = Chunk;
	return true;
}

bool FPoolAllocator::OwnsBlock(const void* Ptr) const
{
	const BYTE* P = (const BYTE*)Ptr;
	for (INT i = 0; i < ChunkNum; i++)
		if (P >= Chunks[i] && P < Chunks[i] + ChunkSize)
			return true;
	return false;
}

void* FPoolAllocator::Malloc(DWORD Size, bool FreeListsOnly)
{
	const DWORD Align = BlockAlignment();
	if (PackageLoadBypass)
	{
		// The tag sits just in front of the block; a pool of aligned blocks
		// puts it in a header of the alignment's size.
		const DWORD Header = Align > 4 ? Align : 4;
		PackageLoadBypass = 0;
		BYTE* Block = Size <= 0xFFFFFFE0u ? (BYTE*)GlobalAllocator->Malloc(AlignSize(Size) + Header, "") : nullptr;
		PackageLoadBypass = 1;
		if (!Block)
			return nullptr;
		memcpy(Block + Header - 4, BypassTag, 4);
		return Block + Header;
	}
	// A block past the pool's classes comes from the heap, asked for a
	// size that makes the heap align it as a pool block is aligned.
	if (Size > LargestPooled)
		return Size <= 0xFFFFFFE0u ? GlobalAllocator->Malloc(AlignSize(Size), "") : nullptr;
	if (Size == 0)
		return nullptr;

	const DWORD Class = ClassOf(Size);
	if (FreeLists[Class])
	{
		DWORD Block = FreeLists[Class];
		FreeLists[Class] = Link(Block);
		return (void*)(uintptr_t)Block;
	}
	if (FreeListsOnly)
		return nullptr;

	if (ChunkNum == 0)
	{
		if (!NewChunk())
			return nullptr;
		memset(FreeLists, 0, sizeof(FreeLists));
	}

	if (SplitLargerBlocks)
	{
		for (INT Larger = NumClasses - 1; Larger > (INT)Class; Larger--)
		{
			if (!FreeLists[Larger])
				continue;
			DWORD Block = FreeLists[Larger];
			FreeLists[Larger] = Link(Block);
			DWORD Step = Class * (DWORD)Granularity;
			DWORD Pieces = (DWORD)Larger / Class;
			for (DWORD i = Pieces - 1; i >= 1; i--)
			{
				DWORD Piece = Block + i * Step;
				Link(Piece) = FreeLists[Class];
				FreeLists[Class] = Piece;
			}
			return (void*)(uintptr_t)Block;
		}
	}

	BYTE* ChunkEnd = Chunks[CurrentChunk] + ChunkSize;
	if (Bump + Size >= ChunkEnd)
	{
		// The rest of the full chunk joins its class only once a new chunk
		// is taken: while none can be, the rest stays where smaller blocks
		// are cut, and is never both on a list and under the bump.
		BYTE* RestStart = Bump;
		const INT Rest = (INT)(ChunkEnd - Bump);
		if (!NewChunk())
			return nullptr;
		if (Rest > Granularity)
		{
			DWORD RestClass = (DWORD)(Rest / Granularity);
			Link(Addr(RestStart)) = FreeLists[RestClass];
			FreeLists[RestClass] = Addr(RestStart);
		}
	}
	BYTE* Result = Bump;
	Bump += Class * (DWORD)Granularity;
	return Result;
}

void FPoolAllocator::Free(void* Ptr, DWORD Size)
{
	// A block taken while package loading bypassed the pool carries a tag
	// in front. Pool blocks lie inside a chunk, where the bytes in front are
	// another block's data, so a matching tag there means nothing.
	const DWORD Header = BlockAlignment() > 4 ? BlockAlignment() : 4;
	if ((uintptr_t)Ptr >= Header && memcmp((BYTE*)Ptr - 4, BypassTag, 4) == 0 && !OwnsBlock(Ptr))
	{
		GlobalAllocator->Free((BYTE*)Ptr - Header);
		return;
	}
	if (Size > LargestPooled)
	{
		GlobalAllocator->Free(Ptr);
		return;
	}
	if (!Ptr || Size == 0)
		return;
	DWORD Class = ClassOf(Size);
	Link(Addr(Ptr)) = FreeLists[Class];
	FreeLists[Class] = Addr(Ptr);
}

void FPoolAllocator::Reset()
{
	for (INT i = 0; i < ChunkNum; i++)
		EngineDeleteBlock(Chunks[i]);
	ChunkNum = ChunkMax = 0;
	if (Chunks)
		GlobalAllocator->Realloc(Chunks, 0, "FAB");
	Chunks = nullptr;
	memset(FreeLists, 0, sizeof(FreeLists));
	CurrentChunk = 0;
	Bump = nullptr;
}

INT FPoolAllocator::WalkFreeLists() const
{
	INT Count = 0;
	for (INT i = 0; i < NumClasses; i++)
		for (DWORD Block = FreeLists[i]; Block; Block = Link(Block))
			Count++;
	return Count;
}

namespace
{
	ENGINE_IMAGE_DATA FMemStack::FChunk* SpareList = nullptr;
}

FMemStack::FChunk* FMemStack::SpareChunks()
{
	return SpareList;
}

void FMemStack::Init(INT InDefaultChunkSize)
{
	DefaultChunkSize = InDefaultChunkSize;
	Top = End = nullptr;
	TopChunk = nullptr;
}

BYTE* FMemStack::AllocateChunk(INT MinSize)
{
	FChunk* Chunk = nullptr;
	for (FChunk** Link = &SpareList; *Link; Link = &(*Link)->Next)
	{
		if ((*Link)->DataSize >= MinSize)
		{
			Chunk = *Link;
			*Link = Chunk->Next;
			break;
		}
	}
	if (!Chunk)
	{
		INT DataSize = MinSize > DefaultChunkSize - 12 ? MinSize : DefaultChunkSize - 12;
		// Rounded to 16 bytes so that the heap aligns the chunk header.
		Chunk = (FChunk*)GlobalAllocator->Malloc((DWORD)((DataSize + sizeof(FChunk) + 15) & ~(size_t)15), "");
		if (!Chunk)
			return nullptr;
		Chunk->DataSize = DataSize;
	}
	Chunk->Next = TopChunk;
	TopChunk = Chunk;
	Top = Chunk->Data();
	End = Top + Chunk->DataSize;
	return Top;
}

void FMemStack::ReleaseToChunk(FChunk* Chunk)
{
	while (TopChunk != Chunk && TopChunk)
	{
		FChunk* Old = TopChunk;
		TopChunk = Old->Next;
		Old->Next = SpareList;
		SpareList = Old;
	}
	if (TopChunk)
	{
		Top = TopChunk->Data();
		End = Top + TopChunk->DataSize;
	}
	else
	{
		Top = End = nullptr;
	}
}

INT FMemStack::GetByteCount() const
{
	if (!TopChunk)
		return 0;
	INT Count = (INT)(Top - TopChunk->Data());
	for (FChunk* C = TopChunk->Next; C; C = C->Next)
		Count += C->DataSize;
	return Count;
}

void FMemStack::FreeSpareChunks()
{
	while (SpareList)
	{
		FChunk* Next = SpareList->Next;
		GlobalAllocator->Free(SpareList);
		SpareList = Next;
	}
}
