#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/base/PoolAllocator.h"
#include "platform/MemoryMap.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

TEST(PoolAllocator, SizeClassesAndLimits)
{
	FPoolAllocator Small(32 * 1024, 4, 1024);
	FPoolAllocator Objects(192 * 1024, 16, 16384);
	EXPECT_EQ(Small.GetLargestPooledSize(), 1020u);
	EXPECT_EQ(Small.ClassOf(1), 1u);
	EXPECT_EQ(Small.ClassOf(4), 1u);
	EXPECT_EQ(Objects.ClassOf(16368), 1023u);

	// 1 and 4 bytes are both 4-byte blocks of class 1: consecutive bumps.
	BYTE* A = (BYTE*)Small.Malloc(1);
	BYTE* B = (BYTE*)Small.Malloc(4);
	EXPECT_EQ(B, A + 4);
	EXPECT_EQ(Small.GetChunkCount(), 1);

	// Above the largest pooled size the request goes to the heap.
	void* Big = Small.Malloc(1021);
	EXPECT_FALSE(Small.OwnsBlock(Big));
	Small.Free(Big, 1021);

	void* Pooled = Objects.Malloc(16368);
	EXPECT_TRUE(Objects.OwnsBlock(Pooled));
	void* NotPooled = Objects.Malloc(16369);
	EXPECT_FALSE(Objects.OwnsBlock(NotPooled));
	Objects.Free(NotPooled, 16369);
	EXPECT_EQ(Small.Malloc(0), nullptr);
	Small.Reset();
	Objects.Reset();
}

TEST(PoolAllocator, FreedBlockIsReusedByItsClass)
{
	FPoolAllocator Strings(64 * 1024, 16, 256);
	void* P = Strings.Malloc(12);
	Strings.Malloc(40);
	Strings.Free(P, 12);
	EXPECT_EQ(Strings.Malloc(16), P) << "12 and 16 bytes share class 1";
	Strings.Free(nullptr, 16);
	Strings.Free(P, 0);
	EXPECT_EQ(Strings.WalkFreeLists(), 0) << "null and zero-size frees do nothing";
	Strings.Reset();
}

TEST(PoolAllocator, RestOfAFullChunkIsKeptForItsClass)
{
	// A 256-byte chunk with 16-byte classes: 200 + 48 bytes leave a rest of 8
	// when the next 48 comes; a rest of 48 is kept as one class-3 block.
	FPoolAllocator Pool(256, 16, 256);
	BYTE* First = (BYTE*)Pool.Malloc(200); // class 13: 208 bytes
	EXPECT_NE(First, nullptr);
	BYTE* Second = (BYTE*)Pool.Malloc(100); // rest 48 < 100: new chunk
	EXPECT_EQ(Pool.GetChunkCount(), 2);
	EXPECT_EQ(Pool.FreeListHead(3), PlatformAddr32(First + 208));
	EXPECT_EQ(Pool.Malloc(48), First + 208);
	(void)Second;

	// A rest of exactly one granularity is dropped.
	FPoolAllocator Tight(64, 16, 256);
	Tight.Malloc(48);
	Tight.Malloc(20);
	EXPECT_EQ(Tight.WalkFreeLists(), 0);
	EXPECT_EQ(Tight.GetChunkCount(), 2);
	Pool.Reset();
	Tight.Reset();
}

TEST(PoolAllocator, FullChunkWithTheHeapExhaustedHandsOutNoBlockTwice)
{
	// 4000 of a 4096-byte chunk used: a 100-byte block needs a new chunk,
	// which the exhausted heap cannot give. The 96 bytes left must then be
	// handed out once, by the free list or by cutting, not by both.
	FPoolAllocator Pool(4096, 16, 4096);
	BYTE* First = (BYTE*)Pool.Malloc(4000);
	ASSERT_NE(First, nullptr);
	std::vector<void*> Held;
	for (size_t Size = size_t(1) << 26; Size >= 16;)
	{
		if (void* P = EngineNewBlock(Size))
			Held.push_back(P);
		else
			Size /= 2;
	}
	EXPECT_EQ(Pool.Malloc(100), nullptr);
	std::vector<BYTE*> Given;
	for (DWORD Size : {96u, 16u, 16u, 32u, 16u, 16u})
		if (BYTE* P = (BYTE*)Pool.Malloc(Size))
		{
			for (BYTE* Other : Given)
				EXPECT_FALSE(P < Other + 16 && Other < P + Size) << "a block handed out twice";
			Given.push_back(P);
			EXPECT_TRUE(P >= First + 4000 && P + Size <= First + 4096);
		}
	EXPECT_FALSE(Given.empty()) << "the rest still serves blocks that fit";
	for (void* P : Held)
		EngineDeleteBlock(P);
	EXPECT_NE(Pool.Malloc(100), nullptr) << "with memory back, a new chunk";
	Pool.Reset();
}

TEST(PoolAllocator, BypassBlocksGoBackWhateverTheSize)
{
	FPoolAllocator Pool(64 * 1024, 16, 256);
	PackageLoadBypass = 1;
	BYTE* P = (BYTE*)Pool.Malloc(20);
	PackageLoadBypass = 0;
	ASSERT_NE(P, nullptr);
	EXPECT_EQ(memcmp(P - 4, "FXXK", 4), 0);
	EXPECT_FALSE(Pool.OwnsBlock(P));
	Pool.Free(P, 9999);
	EXPECT_EQ(Pool.WalkFreeLists(), 0);

	// A pool block whose neighbour's data happens to end in the tag is
	// still an ordinary pool block.
	BYTE* A = (BYTE*)Pool.Malloc(16);
	BYTE* B = (BYTE*)Pool.Malloc(16);
	ASSERT_EQ(B, A + 16);
	memcpy(A + 12, "FXXK", 4);
	Pool.Free(B, 16);
	EXPECT_EQ(Pool.FreeListHead(1), PlatformAddr32(B));
	Pool.Reset();
}

TEST(PoolAllocator, FreeListsOnlyAndSplitting)
{
	FPoolAllocator Pool(192 * 1024, 16, 16384);
	EXPECT_EQ(Pool.Malloc(32, true), nullptr) << "nothing on the list yet";
	BYTE* Large = (BYTE*)Pool.Malloc(160); // class 10
	Pool.Free(Large, 160);
	Pool.SplitLargerBlocks = true;
	BYTE* Piece = (BYTE*)Pool.Malloc(48); // class 3: three pieces of the class-10 block
	EXPECT_EQ(Piece, Large);
	EXPECT_EQ(Pool.Malloc(48, true), Large + 48);
	EXPECT_EQ(Pool.Malloc(48, true), Large + 96);
	EXPECT_EQ(Pool.Malloc(48, true), nullptr);
	Pool.Reset();
}

TEST(MemStack, ChunksMarksAndSpareList)
{
	FMemStack::FreeSpareChunks();
	FMemStack Stack;
	Stack.Init(1024);
	EXPECT_EQ(Stack.GetByteCount(), 0);

	FMemMark Mark(Stack);
	BYTE* A = Stack.PushBytes(100, 16);
	EXPECT_EQ(PlatformAddr32(A) % 16, 0u);
	FMemStack::FChunk* First = Stack.TopChunk;
	Stack.PushBytes(2000, 4); // a chunk of its own (larger than the default)
	Stack.PushBytes(900, 4);  // and one more
	EXPECT_EQ(Stack.GetByteCount(), (1024 - 12) + (2000 + 4) + 900);

	Stack.ReleaseToChunk(nullptr);
	EXPECT_EQ(Stack.Top, nullptr);
	EXPECT_EQ(Stack.End, nullptr);
	INT Spares = 0;
	for (FMemStack::FChunk* C = FMemStack::SpareChunks(); C; C = C->Next)
		Spares++;
	EXPECT_EQ(Spares, 3);
	EXPECT_EQ(FMemStack::SpareChunks(), First) << "the oldest chunk is released last";

	// The first spare chunk big enough is reused.
	Stack.AllocateChunk(10);
	EXPECT_EQ(Stack.TopChunk, First);
	Mark.Pop();
	EXPECT_EQ(Stack.TopChunk, nullptr);
	EXPECT_EQ(Stack.GetByteCount(), 0);
	FMemStack::FreeSpareChunks();
	EXPECT_EQ(FMemStack::SpareChunks(), nullptr);
}
