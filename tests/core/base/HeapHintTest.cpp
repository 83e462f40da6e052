#include "core/base/HeapAllocator.h"
#include "platform/MemoryMap.h"
#include "platform/UserPartition.h"

#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>

// The size-class hints only shorten the first-fit walk: every choice must be
// the block a walk from the head of the address-ordered list takes, and a
// heap saved and put back byte for byte must go on choosing the same blocks.

namespace
{
	struct FHintedHeap
	{
		FHintedHeap(DWORD InSize, DWORD Alignment) : Size(InSize)
		{
			Block = (BYTE*)PlatformPartitionAlloc(Size);
			EXPECT_NE(Block, nullptr);
			memset(Block, 0, Size);
			Heap.Init(Block, Size, Alignment);
		}
		~FHintedHeap() { PlatformPartitionFree(Block); }

		DWORD Size;
		BYTE* Block;
		FHeapAllocator Heap;
	};

	struct FHintScript
	{
		explicit FHintScript(DWORD Seed) : Rng(Seed) {}
		DWORD Pick(DWORD Limit) { return std::uniform_int_distribution<DWORD>(0, Limit)(Rng); }
		DWORD RandomSize()
		{
			switch (Pick(9))
			{
			case 0:
			case 1:
			case 2: return 1 + Pick(31);
			case 3:
			case 4:
			case 5: return 17 + Pick(240);
			case 6:
			case 7: return 256 + Pick(3000);
			default: return 4096 + Pick(30000);
			}
		}
		std::mt19937 Rng;
	};

	const DWORD HintAlignments[] = {4, 8, 16, 64};

	DWORD PayloadIn(DWORD Block, DWORD Alignment) { return (Block + 4 + Alignment - 1) & ~(Alignment - 1); }
}

// Random allocations (at every alignment), frees and reallocations. Before
// every step a spread of requests is put to the hints and to the list walk,
// which must agree; every allocation above the sub-pool sizes must return
// exactly the payload the list walk's block gives; the hints must hold after
// every step. Heaps with and without the larger sub-pools, and one too small
// for the 16-byte sub-pool, whose free blocks can then be tiny.
TEST(HeapHints, EveryChoiceIsTheListWalksChoice)
{
	struct
	{
		DWORD Size, Alignment, Seed;
	} Cases[] = {{4 << 20, 0, 7}, {2 << 20, 16, 8}, {48 << 10, 0, 9}};
	for (auto C : Cases)
	{
		SCOPED_TRACE(C.Size);
		FHintedHeap T(C.Size, C.Alignment);
		FHintScript S(C.Seed);
		const bool Small = C.Size < (1u << 20);
		std::vector<void*> Live;
		for (INT Step = 0; Step < 12000; Step++)
		{
			for (INT Probe = 0; Probe < 4; Probe++)
			{
				DWORD Request = 16 + 4 * S.Pick(Probe < 2 ? 16 : 4000);
				if (Small && Probe == 0)
					Request = 4 + 4 * S.Pick(3);
				DWORD Align = HintAlignments[S.Pick(3)];
				DWORD Expected = T.Heap.ChooseFreeBlockByList(Request, Align);
				ASSERT_EQ(T.Heap.ChooseFreeBlock(Request, Align), Expected)
					<< "request " << Request << " aligned " << Align << " at step " << Step;
			}
			DWORD Op = S.Pick(99);
			if (Op < 50 || Live.empty())
			{
				DWORD N = Small ? 1 + S.Pick(200) : S.RandomSize();
				void* P;
				if (N > 32)
				{
					DWORD Align = HintAlignments[S.Pick(3)];
					DWORD Chosen = T.Heap.ChooseFreeBlockByList((N + 3) & ~3u, Align);
					P = T.Heap.AllocateAligned(Align, N);
					ASSERT_EQ(PlatformAddr32(P), Chosen ? PayloadIn(Chosen, Align) : 0u)
						<< "size " << N << " aligned " << Align << " at step " << Step;
				}
				else
				{
					P = T.Heap.Malloc(N, "t");
				}
				if (P)
					Live.push_back(P);
			}
			else
			{
				size_t i = S.Pick((DWORD)Live.size() - 1);
				if (Op < 85)
				{
					T.Heap.Free(Live[i]);
					Live[i] = Live.back();
					Live.pop_back();
				}
				else if (void* Q = T.Heap.Realloc(Live[i], S.RandomSize(), "t"))
				{
					Live[i] = Q;
				}
			}
			ASSERT_TRUE(T.Heap.CheckHints()) << "at step " << Step;
		}
		for (void* P : Live)
			T.Heap.Free(P);
		ASSERT_TRUE(T.Heap.CheckHints());
		EXPECT_EQ(T.Heap.FirstFreeBlock(), T.Heap.LastFreeBlock()) << "everything given back merges into one block";
	}
}

// A heap whose used extent and object are saved, both scrambled, then put
// back over a region whose every other byte is rubbish, goes on exactly as
// the heap it was saved from: the same addresses for the same requests.
TEST(HeapHints, RestoredHeapChoosesTheSameBlocks)
{
	FHintedHeap T(4 << 20, 0);
	FHintScript S(33);
	std::vector<void*> Live;
	auto Run = [&](FHintScript& Script, std::vector<void*>& Slots, INT Steps) {
		std::vector<DWORD> Trace;
		for (INT Step = 0; Step < Steps; Step++)
		{
			if (Script.Pick(2) == 0 && !Slots.empty())
			{
				size_t i = Script.Pick((DWORD)Slots.size() - 1);
				T.Heap.Free(Slots[i]);
				Slots[i] = Slots.back();
				Slots.pop_back();
			}
			else
			{
				DWORD N = Script.RandomSize();
				void* P = Script.Pick(3) == 0 ? T.Heap.AllocateAligned(HintAlignments[Script.Pick(3)], N) : T.Heap.Malloc(N, "t");
				Trace.push_back(PlatformAddr32(P));
				if (P)
					Slots.push_back(P);
			}
		}
		return Trace;
	};
	Run(S, Live, 3000);

	const size_t Extent = T.Heap.UsedExtent();
	ASSERT_LT(Extent, (size_t)T.Size) << "the top of the heap is free";
	for (void* P : Live)
		ASSERT_LE((size_t)((BYTE*)P - T.Block) + T.Heap.UsableSize(P), Extent);
	for (INT Class = 0; Class < FHeapAllocator::HintClasses; Class++)
	{
		if (DWORD Hint = T.Heap.GetHint(Class))
		{
			ASSERT_LE(Hint + 16 - PlatformAddr32(T.Block), Extent) << "a hint's block words lie in the saved extent";
		}
	}
	std::vector<BYTE> SavedBytes(T.Block, T.Block + Extent);
	std::vector<BYTE> SavedObject(sizeof(FHeapAllocator));
	memcpy(SavedObject.data(), (void*)&T.Heap, sizeof(FHeapAllocator));

	FHintScript Again = S;
	std::vector<void*> LiveAgain = Live;
	std::vector<DWORD> First = Run(S, Live, 3000);

	memset(T.Block, 0xA5, T.Size);
	memset((void*)&T.Heap, 0x5A, sizeof(FHeapAllocator));
	memcpy(T.Block, SavedBytes.data(), Extent);
	memcpy((void*)&T.Heap, SavedObject.data(), sizeof(FHeapAllocator));
	ASSERT_TRUE(T.Heap.CheckHints());
	std::vector<DWORD> Second = Run(Again, LiveAgain, 3000);
	EXPECT_EQ(First, Second);
	EXPECT_TRUE(T.Heap.CheckHints());
}

// A class no request has asked for yet is idle: the first request of it,
// long after the smaller classes have moved along a fragmented list, still
// takes the block the list walk takes, and every hint holds afterwards.
TEST(HeapHints, AClassFirstAskedForLateTakesTheListWalksBlock)
{
	FHintedHeap T(4 << 20, 0);
	// Small blocks with a pair of 100,000-byte ones among them (below
	// 2^17, like the sub-pools' storage), then holes: runs of freed
	// neighbours merge, and the large pair becomes one hole of 200,000
	// bytes in the middle of the list.
	std::vector<void*> Blocks;
	for (INT i = 0; i < 3000; i++)
		Blocks.push_back(T.Heap.Malloc(i == 1500 || i == 1501 ? 100000 : 40 + 8 * (i % 5), "t"));
	for (size_t i = 0; i < Blocks.size(); i += 1 + i % 23)
		for (size_t j = i; j < i + i % 7 && j < Blocks.size(); j++)
		{
			T.Heap.Free(Blocks[j]);
			Blocks[j] = nullptr;
		}
	for (size_t j : {1500, 1501})
		if (Blocks[j])
			T.Heap.Free(Blocks[j]);
	ASSERT_TRUE(T.Heap.CheckHints());
	for (DWORD Request : {200u, 150000u, 4000u, 100u, 1u << 20})
	{
		const DWORD Expected = T.Heap.ChooseFreeBlockByList(Request, 4);
		EXPECT_EQ(T.Heap.ChooseFreeBlock(Request, 4), Expected) << Request;
		void* P = T.Heap.AllocateAligned(4, Request);
		EXPECT_EQ(PlatformAddr32(P), PayloadIn(Expected, 4)) << Request;
		ASSERT_TRUE(T.Heap.CheckHints()) << Request;
	}
}
