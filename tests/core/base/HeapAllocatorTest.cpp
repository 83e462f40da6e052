#include "core/base/CoreGlobals.h"
#include "core/base/HeapAllocator.h"
#include "core/base/Memory.h"
#include "platform/MemoryMap.h"
#include "platform/UserPartition.h"
#include "platform/VolatileMemory.h"

#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace
{
	// A heap of its own over a block of the user partition.
	struct FTestHeap
	{
		explicit FTestHeap(DWORD Size, DWORD Alignment = 0)
		{
			Block = PlatformPartitionAlloc(Size);
			EXPECT_NE(Block, nullptr);
			memset(Block, 0, Size);
			Heap.Init(Block, Size, Alignment);
		}
		~FTestHeap() { PlatformPartitionFree(Block); }

		struct FFree
		{
			DWORD Start, Size;
		};
		std::vector<FFree> FreeList() const
		{
			std::vector<FFree> Out;
			for (DWORD B = Heap.FirstFreeBlock(); B; B = FHeapAllocator::FreeBlockNext(B))
				Out.push_back({B, FHeapAllocator::FreeBlockSize(B)});
			return Out;
		}
		// The free list is sorted, doubly linked, never has two touching
		// blocks, ends at LastFree, and the region index names the lowest
		// free block of each region. (The random mix checks the whole list
		// after each of its steps: each block is tested with plain
		// comparisons first, and only a block that fails one goes through
		// the assertions that report it.)
		void Check() const
		{
			std::vector<DWORD> Expected(Heap.GetRegionCount(), 0);
			DWORD Prev = 0;
			const DWORD Base = PlatformAddr32(Heap.GetBase());
			for (DWORD B = Heap.FirstFreeBlock(); B; B = FHeapAllocator::FreeBlockNext(B))
			{
				const DWORD Size = FHeapAllocator::FreeBlockSize(B);
				const bool Sound = FHeapAllocator::FreeBlockPrev(B) == Prev && Size >= 16u && B % 4 == 0 && B + Size <= Base + Heap.GetSize() &&
					(!Prev || Prev + FHeapAllocator::FreeBlockSize(Prev) < B);
				if (!Sound)
				{
					ASSERT_EQ(FHeapAllocator::FreeBlockPrev(B), Prev);
					ASSERT_GE(Size, 16u);
					ASSERT_EQ(B % 4, 0u);
					ASSERT_LE(B + Size, Base + Heap.GetSize());
					if (Prev)
					{
						ASSERT_LT(Prev + FHeapAllocator::FreeBlockSize(Prev), B) << "free blocks touch or overlap";
					}
				}
				INT R = (INT)((B - Base) >> FHeapAllocator::RegionShift);
				if (!Expected[R])
					Expected[R] = B;
				Prev = B;
			}
			ASSERT_EQ(Heap.LastFreeBlock(), Prev);
			for (INT R = 0; R < Heap.GetRegionCount(); R++)
				if (Heap.GetRegionEntry(R) != Expected[R])
				{
					ASSERT_EQ(Heap.GetRegionEntry(R), Expected[R]) << "region " << R;
				}
		}
		bool IsFree(const void* P) const
		{
			const DWORD A = PlatformAddr32(P);
			for (DWORD B = Heap.FirstFreeBlock(); B; B = FHeapAllocator::FreeBlockNext(B))
				if (A >= B && A < B + FHeapAllocator::FreeBlockSize(B))
					return true;
			return false;
		}

		void* Block;
		FHeapAllocator Heap;
	};
}

TEST(HeapAllocator, ZeroSizeAndNull)
{
	FTestHeap T(256 * 1024);
	EXPECT_EQ(T.Heap.Malloc(0, "t"), nullptr);
	T.Heap.Free(nullptr);
	T.Check();
}

TEST(HeapAllocator, SubPoolsOfTheEngineHeap)
{
	FTestHeap T(512 * 1024);
	const FHeapSubPool* P = T.Heap.FirstSubPool();
	DWORD Sizes[3], Counts[3];
	for (INT i = 0; i < 3; i++, P = P->Next)
	{
		ASSERT_NE(P, nullptr);
		Sizes[i] = P->BlockSize;
		Counts[i] = P->BlockCount;
	}
	EXPECT_EQ(P, nullptr);
	EXPECT_EQ(Sizes[0], 4u);
	EXPECT_EQ(Counts[0], 768u);
	EXPECT_EQ(Sizes[1], 8u);
	EXPECT_EQ(Counts[1], 1024u);
	EXPECT_EQ(Sizes[2], 16u);
	EXPECT_EQ(Counts[2], 6400u);
	EXPECT_EQ(T.Heap.SplitThreshold(), 32u);

	// 12 bytes come from the 16-byte sub-pool.
	void* Twelve = T.Heap.Malloc(12, "t");
	EXPECT_TRUE(T.Heap.IsSubPoolBlock(Twelve));
	EXPECT_EQ(T.Heap.UsableSize(Twelve), 16u);

	// Once the 4-byte sub-pool is used up, 4 bytes come from the 8-byte one.
	std::vector<void*> Fours;
	for (INT i = 0; i < 768; i++)
	{
		Fours.push_back(T.Heap.Malloc(4, "t"));
		ASSERT_EQ(T.Heap.UsableSize(Fours.back()), 4u);
	}
	void* Next = T.Heap.Malloc(4, "t");
	EXPECT_EQ(T.Heap.UsableSize(Next), 8u);
	// A freed block is reused at once.
	T.Heap.Free(Fours[10]);
	EXPECT_EQ(T.Heap.Malloc(4, "t"), Fours[10]);
	T.Check();
}

TEST(HeapAllocator, DefaultAlignmentBySize)
{
	FTestHeap T(512 * 1024);
	struct
	{
		DWORD Size, Align;
	} Cases[] = {{24, 8}, {32, 16}, {20, 4}, {40, 8}, {48, 16}, {100, 4}, {4096, 16}, {17, 4}};
	for (auto C : Cases)
	{
		for (INT Rep = 0; Rep < 4; Rep++)
		{
			// Shift the free space by odd amounts so that alignment is needed.
			T.Heap.AllocateAligned(4, 20 + 4 * Rep);
			void* P = T.Heap.Malloc(C.Size, "t");
			ASSERT_NE(P, nullptr);
			EXPECT_EQ(PlatformAddr32(P) % C.Align, 0u) << C.Size;
			EXPECT_GE(T.Heap.UsableSize(P), C.Size);
		}
	}
	void* P64 = T.Heap.AllocateAligned(64, 200);
	EXPECT_EQ(PlatformAddr32(P64) % 64, 0u);
	T.Heap.Free(P64);
	T.Check();
}

TEST(HeapAllocator, FreeMergesNeighbours)
{
	FTestHeap T(256 * 1024);
	auto Before = T.FreeList();
	void* A = T.Heap.Malloc(100, "t");
	void* B = T.Heap.Malloc(100, "t");
	void* C = T.Heap.Malloc(100, "t");
	T.Heap.Free(A);
	T.Check();
	T.Heap.Free(C);
	T.Check();
	T.Heap.Free(B);
	T.Check();
	auto After = T.FreeList();
	ASSERT_EQ(After.size(), Before.size());
	EXPECT_EQ(After.back().Start, Before.back().Start);
	EXPECT_EQ(After.back().Size, Before.back().Size);
}

TEST(HeapAllocator, SplitThresholdDecidesWholeOrSplit)
{
	for (DWORD Request : {168u, 164u})
	{
		FTestHeap T(256 * 1024);
		void* X = T.Heap.AllocateAligned(4, 200); // block of 204 bytes
		void* Guard = T.Heap.AllocateAligned(4, 200);
		T.Heap.Free(X);
		void* P = T.Heap.AllocateAligned(4, Request);
		ASSERT_EQ(P, X) << "first fit takes the hole";
		DWORD Remainder = 200 - Request;
		if (Remainder <= 32)
		{
			EXPECT_EQ(T.Heap.UsableSize(P), 200u) << "the remainder goes with the block";
		}
		else
		{
			EXPECT_EQ(T.Heap.UsableSize(P), Request);
			auto Free = T.FreeList();
			ASSERT_GE(Free.size(), 2u);
			EXPECT_EQ(Free[0].Start, PlatformAddr32(P) + Request);
			EXPECT_EQ(Free[0].Size, Remainder);
		}
		T.Check();
		(void)Guard;
	}
}

TEST(HeapAllocator, ReallocGrowsByMovingAndShrinksInPlace)
{
	FTestHeap T(256 * 1024);
	BYTE* P = (BYTE*)T.Heap.Malloc(100, "t");
	memset(P, 0x5A, 100);
	BYTE* Grown = (BYTE*)T.Heap.Realloc(P, 200, "t");
	EXPECT_NE(Grown, P) << "growing always moves, even into free space";
	for (INT i = 0; i < 100; i++)
		ASSERT_EQ(Grown[i], 0x5A);
	T.Check();

	BYTE* Q = (BYTE*)T.Heap.AllocateAligned(4, 100);
	void* Guard = T.Heap.Malloc(64, "t");
	EXPECT_EQ(T.Heap.Realloc(Q, 40, "t"), Q);
	EXPECT_EQ(T.Heap.UsableSize(Q), 40u);
	EXPECT_TRUE(T.IsFree(Q + 40));
	bool Found60 = false;
	for (auto F : T.FreeList())
		Found60 |= F.Start == PlatformAddr32(Q + 40) && F.Size == 60;
	EXPECT_TRUE(Found60);
	T.Check();

	// Small reallocations always move.
	void* S = T.Heap.Malloc(64, "t");
	void* S2 = T.Heap.Realloc(S, 8, "t");
	EXPECT_NE(S2, S);
	EXPECT_TRUE(T.Heap.IsSubPoolBlock(S2));
	EXPECT_EQ(T.Heap.Realloc(S2, 0, "t"), nullptr);
	T.Check();
	(void)Guard;
}

TEST(HeapAllocator, FailedReallocKeepsTheOldBlock)
{
	FTestHeap T(128 * 1024);
	BYTE* P = (BYTE*)T.Heap.Malloc(1000, "t");
	memset(P, 0x33, 1000);
	EXPECT_EQ(T.Heap.Realloc(P, 1 << 20, "t"), nullptr);
	EXPECT_FALSE(T.IsFree(P));
	for (INT i = 0; i < 1000; i++)
		ASSERT_EQ(P[i], 0x33);
	// A failed small reallocation out of a big block keeps it too.
	for (DWORD Small : {4u, 8u, 16u})
		while (T.Heap.Malloc(Small, "t"))
			;
	EXPECT_EQ(T.Heap.Realloc(P, 8, "t"), nullptr);
	EXPECT_FALSE(T.IsFree(P));
	EXPECT_EQ(T.Heap.Malloc(1 << 20, "t"), nullptr);
	T.Check();
}

// The regions cover the whole heap, a last partial one included.
TEST(HeapAllocator, RegionsCoverTheHeap)
{
	const DWORD Region = 1u << FHeapAllocator::RegionShift;
	FTestHeap T(Region / 2);
	EXPECT_EQ(T.Heap.GetRegionCount(), 1);
	FTestHeap U(48 * Region + 100);
	EXPECT_EQ(U.Heap.GetRegionCount(), 49);
	// Everything but a free tail of 60 bytes, which starts in the partial
	// region at the top.
	const DWORD Rest = FHeapAllocator::FreeBlockSize(U.Heap.FirstFreeBlock());
	void* Low = U.Heap.AllocateAligned(4, Rest - 64);
	ASSERT_NE(Low, nullptr);
	U.Check();
	ASSERT_EQ(U.Heap.LastFreeBlock(), PlatformAddr32(U.Heap.GetBase()) + 48 * Region + 40);
	EXPECT_EQ(U.Heap.GetRegionEntry(48), U.Heap.LastFreeBlock());
	U.Heap.Free(Low);
	U.Check();
	EXPECT_EQ(U.FreeList().size(), 1u);
}

// A freed block finds its neighbours below through the region index when
// the nearest free block lies in its own region, in the region just below,
// or far below across many empty regions (more than one word of the bitmap
// of regions in use); merging on either side keeps the index exact.
TEST(HeapAllocator, FreeFindsItsPlaceAcrossEmptyRegions)
{
	const DWORD Region = 1u << FHeapAllocator::RegionShift;
	FTestHeap T(2 * 1024 * 1024);
	std::vector<void*> Blocks;
	for (INT i = 0; i < 420; i++)
		Blocks.push_back(T.Heap.Malloc(i % 3 ? Region - 96 : 200, "t"));
	for (void* P : Blocks)
		ASSERT_NE(P, nullptr);
	const size_t Base = T.FreeList().size();
	// Far apart, then into the stretch between them from both ends, then
	// beside each other inside one region.
	for (INT i : {1, 418, 300, 150, 2, 417, 299, 301, 151, 149, 0, 419, 3, 416})
	{
		T.Heap.Free(Blocks[i]);
		Blocks[i] = nullptr;
		T.Check();
		if (HasFatalFailure())
			FAIL() << "freeing block " << i;
	}
	// Runs 0-3, 149-151 and 299-301 each merged into one block, and
	// 416-419 into the free top of the heap.
	EXPECT_EQ(T.FreeList().size(), Base + 3);
	for (void* P : Blocks)
		if (P)
			T.Heap.Free(P);
	T.Check();
	EXPECT_EQ(T.FreeList().size(), 1u);
}

TEST(HeapAllocator, ReplayedPackageLoadsUseTheVolatileBlock)
{
	FTestHeap T(256 * 1024);
	LinearLoadReplay = 1;
	PackageLoadBypass = 1;
	void* V = T.Heap.Malloc(1000, "t");
	void* W = T.Heap.AllocateAligned(64, 100);
	// Without an alignment asked for, the heap's own for the size: a block
	// of a multiple of 8 or 16 bytes may hold the host's pointers.
	void* Odd = T.Heap.Malloc(12, "t");
	void* Eight = T.Heap.Malloc(24, "t");
	void* Sixteen = T.Heap.Malloc(48, "t");
	PackageLoadBypass = 0;
	EXPECT_TRUE(IsInVolatileMemory(V));
	EXPECT_TRUE(IsInVolatileMemory(W));
	EXPECT_EQ(PlatformAddr32(W) % 64, 0u);
	EXPECT_EQ(PlatformAddr32(Odd) % 4, 0u);
	EXPECT_EQ(PlatformAddr32(Eight) % 8, 0u);
	EXPECT_EQ(PlatformAddr32(Sixteen) % 16, 0u);
	EXPECT_LT(W, V) << "taken from the top downwards";
	auto Before = T.FreeList();
	T.Heap.Free(V);
	auto After = T.FreeList();
	EXPECT_EQ(Before.size(), After.size());
	// Without bypass the heap serves as usual, and its Free still ignores
	// volatile memory while the replay runs.
	void* H = T.Heap.Malloc(1000, "t");
	EXPECT_FALSE(IsInVolatileMemory(H));
	LinearLoadReplay = 0;
	PlatformReleaseVolatileBlock();
	T.Check();
}

// Blocks a replayed package load took from the volatile memory stay out of
// the heap once the replay is over: a reallocation copies one into the heap
// and leaves it, and freeing one leaves the free list as it was.
TEST(HeapAllocator, VolatileBlocksStayOutOfTheHeapAfterTheReplay)
{
	FTestHeap T(256 * 1024);
	LinearLoadReplay = 1;
	PackageLoadBypass = 1;
	BYTE* V = (BYTE*)T.Heap.Malloc(1000, "t");
	void* W = T.Heap.Malloc(2000, "t");
	PackageLoadBypass = 0;
	LinearLoadReplay = 0;
	ASSERT_TRUE(IsInVolatileMemory(V));
	memset(V, 7, 1000);
	const auto Before = T.FreeList();

	BYTE* Moved = (BYTE*)T.Heap.Realloc(V, 500, "t");
	ASSERT_NE(Moved, nullptr);
	EXPECT_FALSE(IsInVolatileMemory(Moved));
	EXPECT_EQ(Moved[0], 7);
	EXPECT_EQ(Moved[499], 7);
	T.Heap.Free(W);
	T.Heap.Free(Moved);
	const auto After = T.FreeList();
	ASSERT_EQ(After.size(), Before.size());
	for (size_t i = 0; i < After.size(); i++)
	{
		EXPECT_EQ(After[i].Start, Before[i].Start);
		EXPECT_EQ(After[i].Size, Before[i].Size);
	}
	T.Check();
	PlatformReleaseVolatileBlock();
}

TEST(HeapAllocator, ReinitForgetsEverything)
{
	FTestHeap T(256 * 1024);
	auto Fresh = T.FreeList();
	for (INT i = 0; i < 50; i++)
		T.Heap.Malloc(100 + i, "t");
	memset(T.Block, 0, 256 * 1024);
	T.Heap.Init(T.Block, 256 * 1024, 0);
	auto Again = T.FreeList();
	ASSERT_EQ(Again.size(), Fresh.size());
	EXPECT_EQ(Again[0].Start, Fresh[0].Start);
	EXPECT_EQ(Again[0].Size, Fresh[0].Size);
}

// A long random mix of allocations, checked after every step against a
// model: contents kept, no overlap, free list and region index exact.
TEST(HeapAllocator, RandomMixAgainstModel)
{
	const DWORD Size = 4 * 1024 * 1024;
	FTestHeap T(Size);
	std::mt19937 Rng(12345);
	struct FLive
	{
		DWORD Size;
		BYTE Fill;
	};
	std::map<BYTE*, FLive> Live;

	auto Pick = [&](DWORD Limit) { return std::uniform_int_distribution<DWORD>(0, Limit)(Rng); };
	auto RandomSize = [&]() -> DWORD {
		switch (Pick(9))
		{
		case 0:
		case 1:
		case 2: return 1 + Pick(15);
		case 3:
		case 4:
		case 5: return 17 + Pick(240);
		case 6:
		case 7: return 256 + Pick(4000);
		case 8: return 4096 + Pick(60000);
		default: return 65536 + Pick(200000);
		}
	};
	auto Verify = [&](BYTE* P, const FLive& L) {
		for (DWORD i = 0; i < L.Size; i++)
			if (P[i] != L.Fill)
				return false;
		return true;
	};
	auto CheckNoOverlap = [&](BYTE* P, DWORD N) {
		auto It = Live.lower_bound(P);
		if (It != Live.end())
		{
			ASSERT_GE(It->first, P + N);
		}
		if (It != Live.begin())
		{
			--It;
			ASSERT_LE(It->first + It->second.Size, P);
		}
		ASSERT_FALSE(T.IsFree(P));
		ASSERT_FALSE(T.IsFree(P + N - 1));
		ASSERT_LE(P + N, (BYTE*)T.Heap.GetBase() + T.Heap.GetSize());
	};

	BYTE NextFill = 1;
	for (INT Step = 0; Step < 30000; Step++)
	{
		DWORD Op = Pick(99);
		if (Op < 45 || Live.empty())
		{
			DWORD N = RandomSize();
			BYTE* P = (BYTE*)(Op < 5 ? T.Heap.AllocateAligned(64, N) : T.Heap.Malloc(N, "t"));
			if (P)
			{
				// Sub-pool blocks do not honour the alignment.
				if (Op < 5 && N > 16)
				{
					ASSERT_EQ(PlatformAddr32(P) % 64, 0u);
				}
				CheckNoOverlap(P, N);
				memset(P, NextFill, N);
				Live[P] = {N, NextFill++};
				if (!NextFill) NextFill = 1;
			}
		}
		else
		{
			auto It = Live.begin();
			std::advance(It, Pick((DWORD)Live.size() - 1));
			BYTE* P = It->first;
			FLive L = It->second;
			ASSERT_TRUE(Verify(P, L)) << "contents lost at step " << Step;
			Live.erase(It);
			if (Op < 75)
			{
				T.Heap.Free(P);
			}
			else
			{
				DWORD N = RandomSize();
				BYTE* Q = (BYTE*)T.Heap.Realloc(P, N, "t");
				if (!Q)
				{
					// The old block stays as it was.
					Live[P] = L;
					ASSERT_TRUE(Verify(P, L));
				}
				else
				{
					FLive Kept{N < L.Size ? N : L.Size, L.Fill};
					ASSERT_TRUE(Verify(Q, Kept)) << "realloc lost contents at step " << Step;
					CheckNoOverlap(Q, N);
					memset(Q, L.Fill, N);
					Live[Q] = {N, L.Fill};
				}
			}
		}
		T.Check();
		if (HasFatalFailure())
			FAIL() << "at step " << Step;
	}
	for (auto& [P, L] : Live)
	{
		ASSERT_TRUE(Verify(P, L));
		T.Heap.Free(P);
	}
	T.Check();
	// With everything back, the main list is the one free block it was
	// after the sub-pools were built.
	EXPECT_EQ(T.FreeList().size(), 1u);
}

// Small blocks asked for with an alignment keep it: the sub-pools, which
// serve small requests, keep only word alignment.
TEST(HeapAllocator, SmallAlignedBlocksKeepTheirAlignment)
{
	std::vector<void*> Blocks;
	for (DWORD Alignment : {16u, 64u})
		for (DWORD Size : {1u, 4u, 8u, 12u, 16u, 20u, 32u, 48u})
		{
			void* Block = AllocAligned(Alignment, Size);
			ASSERT_NE(Block, nullptr);
			EXPECT_EQ((uintptr_t)Block % Alignment, 0u) << Size << " bytes at " << Alignment;
			EXPECT_FALSE(EngineHeap.IsSubPoolBlock(Block)) << Size;
			Blocks.push_back(Block);
		}
	for (void* Block : Blocks)
		EngineHeap.Free(Block);
}

namespace
{
	bool GHeapTestHugeConstructed = false;
	struct FHeapTestHugeObject
	{
		BYTE Bytes[0x100000000ull];
		FHeapTestHugeObject() { GHeapTestHugeConstructed = true; }
	};
}

// An engine "new" the heap cannot serve gives null and runs no constructor
// (callers such as the level's child views check for it).
TEST(HeapAllocator, EngineNewThatCannotBeServedGivesNullAndConstructsNothing)
{
	FHeapTestHugeObject* Object = new (EC_EngineNew) FHeapTestHugeObject();
	EXPECT_EQ(Object, nullptr);
	EXPECT_FALSE(GHeapTestHugeConstructed);
}
