/*
 * Checks how keyframes are placed in the blocks of their class pool and when those blocks go.
 * Reserve makes a block and switches the pool on, new then takes room from it, and
 * SetActive(false) ends the phase. Deleting the last live object of a block frees the block, while
 * a block that nothing was taken from stays until ReleaseUnused.
 */
#include "ui/base/ClassPool.h"
#include "ui/timeline/Keyframe.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <vector>

// The pools of the runtime's classes are process-wide: each test leaves the
// keyframe pool empty and off. Engine-heap memory is not seen by the
// sanitizers' leak check, so the engine allocator's live blocks are counted.
namespace
{
	OrvelClassPool& KeyframePool() { return OrvelKeyframe::Pool; }

	bool InPoolBlock(const void* Object)
	{
		for (INT Index = 0; Index < KeyframePool().GetBlockCount(); Index++)
		{
			const OrvelPoolBlock& Block = KeyframePool().GetBlock(Index);
			// NextFree is the end of the room handed out so far, so an address in a block's unused
			// rest does not count as inside.
			if ((const BYTE*)Object >= Block.First && (const BYTE*)Object < Block.NextFree)
				return true;
		}
		return false;
	}
}

TEST(UiClassPool, ObjectsOfThreeBlocksDestroyedInAnyOrderFreeEveryBlock)
{
	FCountingAllocator Count;
	std::vector<OrvelKeyframe*> Objects;
	// Each round fills its block exactly, which makes 4 + 2 + 5 = 11 objects in three blocks.
	for (INT Count3 : {4, 2, 5})
	{
		KeyframePool().Reserve(Count3);
		for (INT I = 0; I < Count3; I++)
			Objects.push_back(new OrvelKeyframe());
		KeyframePool().SetActive(false);
	}
	ASSERT_EQ(KeyframePool().GetBlockCount(), 3);
	for (OrvelKeyframe* Object : Objects)
		EXPECT_TRUE(InPoolBlock(Object));
	// Each block's objects lie one after another.
	EXPECT_EQ((BYTE*)Objects[1] - (BYTE*)Objects[0], (ptrdiff_t)sizeof(OrvelKeyframe));
	EXPECT_EQ(Count.Made, 3 + 1) << "one allocation per block, and the block records";

	// The fixed seed keeps the order the same from run to run while mixing the objects of the
	// three blocks.
	std::mt19937 Random(7);
	std::shuffle(Objects.begin(), Objects.end(), Random);
	for (OrvelKeyframe* Object : Objects)
		delete Object;
	EXPECT_EQ(KeyframePool().GetBlockCount(), 0);
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiClassPool, PastItsCapacityAnObjectComesFromTheHeap)
{
	FCountingAllocator Count;
	KeyframePool().Reserve(1);
	OrvelKeyframe* InBlock = new OrvelKeyframe();
	OrvelKeyframe* Extra = new OrvelKeyframe();
	KeyframePool().SetActive(false);
	EXPECT_TRUE(InPoolBlock(InBlock));
	EXPECT_FALSE(InPoolBlock(Extra));
	// Extra is alive too but is not counted, since Live covers only the block's own objects.
	EXPECT_EQ(KeyframePool().GetBlock(0).Live, 1);
	delete Extra;
	EXPECT_EQ(KeyframePool().GetBlockCount(), 1) << "the heap object goes to the heap, the block stays";
	delete InBlock;
	EXPECT_EQ(KeyframePool().GetBlockCount(), 0);
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiClassPool, UnusedBlocksGoWithReleaseUnused)
{
	FCountingAllocator Count;
	KeyframePool().Reserve(5);
	OrvelKeyframe* A = new OrvelKeyframe();
	OrvelKeyframe* B = new OrvelKeyframe();
	// Reserved while the first block still has room for three more, and nothing is taken from it.
	KeyframePool().Reserve(3);
	KeyframePool().SetActive(false);
	ASSERT_EQ(KeyframePool().GetBlockCount(), 2);

	KeyframePool().ReleaseUnused();
	ASSERT_EQ(KeyframePool().GetBlockCount(), 1) << "the block none was taken from goes";
	EXPECT_EQ(KeyframePool().GetBlock(0).Live, 2);
	// Two of five places were used; the block goes when Live falls from 2 to 0, whatever room was
	// never taken.
	delete B;
	delete A;
	EXPECT_EQ(KeyframePool().GetBlockCount(), 0);
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiClassPool, ReservationsThatMakeNoBlock)
{
	FCountingAllocator Count;
	KeyframePool().Reserve(0);
	KeyframePool().Reserve(-3);
	EXPECT_EQ(KeyframePool().GetBlockCount(), 0);
	EXPECT_FALSE(KeyframePool().IsActive()) << "a count of 0 or below leaves the flag as it was";

	// Switched on first, so that the false below can only come from the failed Reserve.
	KeyframePool().SetActive(true);
	KeyframePool().Reserve(0x7FFFFFFF);
	EXPECT_EQ(KeyframePool().GetBlockCount(), 0);
	EXPECT_FALSE(KeyframePool().IsActive()) << "a block the heap cannot give switches the pool off";
	OrvelKeyframe* Loose = new OrvelKeyframe();
	EXPECT_FALSE(InPoolBlock(Loose));
	delete Loose;
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiClassPool, ADerivedClassOfAnotherSizeNeverTakesTheBasesRoom)
{
	// Inherits the keyframe's pooled allocation but is at least 40 bytes larger, so taking a place
	// meant for the base would overrun it.
	struct FBigger : OrvelKeyframe
	{
		BYTE More[40] = {};
	};
	FCountingAllocator Count;
	KeyframePool().Reserve(2);
	OrvelKeyframe* Bigger = new FBigger();
	KeyframePool().SetActive(false);
	EXPECT_FALSE(InPoolBlock(Bigger));
	EXPECT_EQ(KeyframePool().GetBlock(0).Live, 0);
	delete Bigger;
	// The block never held an object, so no delete frees it and it has to be released here.
	KeyframePool().ReleaseUnused();
	EXPECT_EQ(Count.Live, 0);
}
