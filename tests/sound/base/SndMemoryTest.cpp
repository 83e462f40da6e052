#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndList.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/base/SndTree.h"
#include "tests/sound/base/SndHeapState.h"

#include <gtest/gtest.h>
#include <vector>

TEST(SndMemory, SmallBlocksTakeSlotsUntilThePoolIsEmpty)
{
	SndMemInit();
	const FSndHeapState Before = SndHeapStateNow();
	std::vector<void*> Slots;
	for (int i = 0; i < SND_POOL_SLOTS; i++)
	{
		void* P = SndMalloc(i % 13); // 0 to 12 bytes: a whole slot each
		ASSERT_TRUE(SndIsPoolBlock(P)) << i;
		Slots.push_back(P);
	}
	EXPECT_EQ(SndFreePoolSlots(), 0);
	// The 513th comes from the heap and goes back to it.
	void* Extra = SndMalloc(12);
	ASSERT_NE(Extra, nullptr);
	EXPECT_FALSE(SndIsPoolBlock(Extra));
	EXPECT_FALSE(SndHeapStateNow() == Before);
	SndFree(Extra);
	EXPECT_EQ(SndFreePoolSlots(), 0);
	EXPECT_TRUE(SndHeapStateNow() == Before);
	for (void* P : Slots)
		SndFree(P);
	EXPECT_EQ(SndFreePoolSlots(), SND_POOL_SLOTS);

	// 13 bytes never take a slot, even with every slot free.
	void* Thirteen = SndMalloc(13);
	EXPECT_FALSE(SndIsPoolBlock(Thirteen));
	SndFree(Thirteen);
	SndFree(nullptr);
	EXPECT_EQ(SndFreePoolSlots(), SND_POOL_SLOTS);
	EXPECT_TRUE(SndHeapStateNow() == Before);

	// The heap's refusal is passed on after a break of code 10.
	CSndReportRecorder Reports;
	EXPECT_EQ(SndMalloc(0x7FFFFFFF), nullptr);
	EXPECT_EQ(Reports.Count(10, ""), 1);
}

// Categories count the allocations and frees made under the top of their
// stack; one past the stack's places, or out of range, still pops right.
TEST(SndMemory, CategoriesCountWhatIsMadeUnderThem)
{
	SndMemInit();
	void* Plain = SndMalloc(64);
	SndPushMemoryCategory(2);
	void* Small = SndMalloc(4);
	void* Large = SndMalloc(100);
	SndFree(Plain);
	SndPushMemoryCategory(99);
	SndFree(Small);
	SndPopMemoryCategory();
	for (INT i = 0; i < SND_MEMORY_CATEGORIES + 2; i++)
		SndPushMemoryCategory(5);
	SndFree(Large);
	for (INT i = 0; i < SND_MEMORY_CATEGORIES + 2; i++)
		SndPopMemoryCategory();
	SndPopMemoryCategory();
	SndPopMemoryCategory(); // one too many: nothing to pop
	void* Again = SndMalloc(8);
	SndFree(Again);
	EXPECT_EQ(SndMemoryCategoryCount(2).Allocations, 2u);
	EXPECT_EQ(SndMemoryCategoryCount(2).Frees, 1u);
	EXPECT_EQ(SndMemoryCategoryCount(5).Frees, 1u) << "the pushes past the stack's places count under the last";
	EXPECT_EQ(SndMemoryCategoryCount(0).Allocations, 2u);
	EXPECT_EQ(SndMemoryCategoryCount(0).Frees, 2u) << "out of range counts under 0";
	EXPECT_EQ(SndMemoryCategoryCount(-1).Allocations, 0u);
	SndMemInit();
	EXPECT_EQ(SndMemoryCategoryCount(2).Allocations, 0u);
}

TEST(SndMemory, ReallocationsKeepTheBytesTheyShould)
{
	SndMemInit();
	struct FCase
	{
		size_t From, To;
		bool PoolBefore, PoolAfter;
		size_t Kept;
	};
	// Pool to pool and pool to heap keep min(12, size); heap blocks keep
	// what the heap keeps: min(old, new).
	for (const FCase& Case : std::vector<FCase>{{12, 100, true, false, 12}, {12, 4, true, true, 4}, {8, 12, true, true, 12},
			 {40, 8, false, false, 8}, {40, 200, false, false, 40}})
	{
		BYTE* P = (BYTE*)SndMalloc(Case.From);
		ASSERT_EQ(SndIsPoolBlock(P), Case.PoolBefore);
		const size_t Filled = Case.PoolBefore ? SND_POOL_SLOT_SIZE : Case.From;
		for (size_t i = 0; i < Filled; i++)
			P[i] = (BYTE)(i + 1);
		BYTE* Q = (BYTE*)SndRealloc(P, Case.To);
		ASSERT_NE(Q, nullptr);
		EXPECT_EQ(SndIsPoolBlock(Q), Case.PoolAfter) << Case.From << " to " << Case.To;
		for (size_t i = 0; i < Case.Kept; i++)
			ASSERT_EQ(Q[i], (BYTE)(i + 1)) << Case.From << " to " << Case.To << " byte " << i;
		SndFree(Q);
	}
	EXPECT_EQ(SndFreePoolSlots(), SND_POOL_SLOTS);
}

TEST(SndMemory, AlignedBlocksRecordTheirPlainBlock)
{
	SndMemInit();
	const FSndHeapState Before = SndHeapStateNow();
	BYTE* A = (BYTE*)SndMallocAligned(100, 64);
	ASSERT_NE(A, nullptr);
	EXPECT_EQ((uintptr_t)A % 64, 0u);
	EXPECT_EQ(SndAlignedSize(A), 100u);
	for (int i = 0; i < 100; i++)
		A[i] = (BYTE)i;
	// A smaller reallocation copies only the smaller size; the old block is
	// freed.
	BYTE* B = (BYTE*)SndReallocAligned(A, 40, 16);
	ASSERT_NE(B, nullptr);
	EXPECT_EQ((uintptr_t)B % 16, 0u);
	for (int i = 0; i < 40; i++)
		ASSERT_EQ(B[i], (BYTE)i);
	EXPECT_EQ(SndReallocAligned(B, 0, 16), nullptr);
	EXPECT_TRUE(SndHeapStateNow() == Before);

	EXPECT_EQ(SndMallocAligned(0, 64), nullptr);
	// A failed reallocation still frees the old block.
	CSndReportRecorder Reports;
	void* C = SndMallocAligned(64, 32);
	EXPECT_EQ(SndReallocAligned(C, 0x7FFFFF00, 32), nullptr);
	EXPECT_TRUE(SndHeapStateNow() == Before);
	EXPECT_EQ(Reports.Count(10), 1);

	// Byte helpers: the move copies backwards into an overlap.
	char Text[] = "abcdefgh";
	SndMemMove(Text + 2, Text, 5);
	EXPECT_STREQ(Text, "ababcdeh");
	SndMemSet(Text, 0x141, 3);
	EXPECT_EQ(Text[0], 'A');
	EXPECT_EQ(Text[2], 'A');
}

// The sound engine's life in one boot pass, twice in one process: start,
// every kind of allocation the base has, shutdown; the heap and the pool
// end as they began.
TEST(SndMemory, StartUseAndShutdownTwiceLeaveNothing)
{
	for (int Pass = 0; Pass < 2; Pass++)
	{
		SndMemInit();
		SND_fn_vInitProjectSettings();
		const FSndHeapState Before = SndHeapStateNow();
		{
			TSndList<void*> Objects;
			TSndTree Names;
			ASSERT_TRUE(Names.Create());
			for (int i = 0; i < 700; i++)
			{
				Objects.PushBack(SndMalloc(i % 40));
				Names.Insert(i, 0x9E3779B1u * i);
			}
			void* Aligned = SndMallocAligned(2048, 128);
			Aligned = SndReallocAligned(Aligned, 4096, 128);
			BYTE Channels[2 * SND_CHANNEL_RECORD_SIZE] = {};
			SND_fn_vSetMultiTrackChannels({Channels, 2});
			while (Objects.Count > 0)
				SndFree(Objects.PopFront());
			SndFreeAligned(Aligned, 128);
		}
		SND_fn_vFreeProjectSettings();
		SndMemShutdown();
		EXPECT_TRUE(SndHeapStateNow() == Before) << "pass " << Pass;
		EXPECT_EQ(SndFreePoolSlots(), SND_POOL_SLOTS);
	}
}
