/*
 * Checks the volatile memory block as something that is locked, used and given back: what it holds
 * after each acquire, that it faults once released, and how refusals show. The last test follows
 * the two bump ends, the bottom rising from the base and the top falling from the end. Hold state
 * and refusal switches are global, so the fixture resets them around each test.
 */
#include "platform/MemoryMap.h"
#include "platform/VolatileMemory.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
	class FVolatileBlockTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			PlatformMapMemory();
			PlatformRefuseVolatileLock(false);
			// Lifted before the release, because a refused unlock would leave the block held.
			PlatformRefuseVolatileUnlock(false);
			PlatformReleaseVolatileBlock();
		}
		void TearDown() override
		{
			PlatformRefuseVolatileLock(false);
			PlatformRefuseVolatileUnlock(false);
			PlatformReleaseVolatileBlock();
		}
	};
}

TEST_F(FVolatileBlockTest, TakenBlockHoldsOnlyPoison)
{
	ASSERT_TRUE(PlatformAcquireVolatileBlock());
	uint8_t* Block = (uint8_t*)PlatformPtr(VOLATILE_BASE);
	memset(Block, 0x11, 4096);
	Block[VOLATILE_SIZE - 1] = 0x22;
	ASSERT_TRUE(PlatformReleaseVolatileBlock());
	uint32_t Base = 0, Size = 0;
	ASSERT_TRUE(PlatformAcquireVolatileBlock(&Base, &Size));
	EXPECT_EQ(Base, VOLATILE_BASE);
	EXPECT_EQ(Size, VOLATILE_SIZE);
	// Nothing of the earlier hold is left.
	for (uint32_t Offset : {0u, 100u, 4095u, VOLATILE_SIZE - 1})
		EXPECT_EQ(Block[Offset], VOLATILE_POISON_BYTE) << Offset;
}

TEST_F(FVolatileBlockTest, GivenBackBlockFaultsOnAccess)
{
	ASSERT_TRUE(PlatformAcquireVolatileBlock());
	ASSERT_TRUE(PlatformReleaseVolatileBlock());
	// Making the pointer is harmless; the read faults, in the death test's child process. Volatile
	// keeps the compiler from dropping a read whose result is unused.
	volatile uint8_t* Block = (volatile uint8_t*)PlatformPtr(VOLATILE_BASE + 1234);
	EXPECT_DEATH((void)*Block, "");
}

TEST_F(FVolatileBlockTest, RefusedLockAndUnlock)
{
	PlatformRefuseVolatileLock(true);
	EXPECT_FALSE(PlatformAcquireVolatileBlock());
	EXPECT_FALSE(PlatformVolatileBlockHeld());
	EXPECT_EQ(AllocVolatileMemory(16, 4, false), nullptr);
	PlatformRefuseVolatileLock(false);
	ASSERT_TRUE(PlatformAcquireVolatileBlock());
	PlatformRefuseVolatileUnlock(true);
	EXPECT_FALSE(PlatformReleaseVolatileBlock());
	EXPECT_TRUE(PlatformVolatileBlockHeld()) << "a refused unlock leaves the block held";
}

TEST_F(FVolatileBlockTest, BumpEndsMoveEvenWhenAnAllocationFails)
{
	ASSERT_TRUE(PlatformAcquireVolatileBlock());
	// 100 bytes aligned to 64 from a bottom 0x10 past the base.
	ASSERT_NE(AllocVolatileMemory(0x10, 4, false), nullptr);
	void* P = AllocVolatileMemory(100, 64, false);
	// The bottom at 0x10 is aligned up to 0x40, and 100 bytes (0x64) more take it to 0xA4.
	EXPECT_EQ(PlatformAddr32(P), VOLATILE_BASE + 0x40);
	EXPECT_EQ(PlatformVolatileBump().Bottom, VOLATILE_BASE + 0xA4);

	void* Top = AllocVolatileMemory(100, 64, true);
	EXPECT_EQ(PlatformAddr32(Top), (VOLATILE_BASE + VOLATILE_SIZE - 100) & ~63u);
	// Too large from the top: null, and the top stays moved down.
	uint32_t TopBefore = PlatformVolatileBump().Top;
	// Such a block would start about 0x50 past the base, under the bottom at 0xA4, so it is
	// refused. The top has moved there all the same, which is why the small bottom request below
	// fails too.
	EXPECT_EQ(AllocVolatileMemory(TopBefore - VOLATILE_BASE - 0x50, 4, true), nullptr);
	EXPECT_LT(PlatformVolatileBump().Top, TopBefore);
	EXPECT_EQ(AllocVolatileMemory(16, 4, false), nullptr) << "the bottom may not pass the moved top";
	// A top request larger than the whole block never wraps.
	EXPECT_EQ(AllocVolatileMemory(0xFFFFFFF0u, 4, true), nullptr);
	EXPECT_GE(PlatformVolatileBump().Top, VOLATILE_BASE);

	PlatformResetVolatileTop();
	EXPECT_EQ(PlatformVolatileBump().Top, VOLATILE_BASE + VOLATILE_SIZE);
	PlatformResetVolatileBump();
	EXPECT_EQ(PlatformVolatileBump().Bottom, VOLATILE_BASE);
	EXPECT_TRUE(IsInVolatileMemory(PlatformPtr(VOLATILE_BASE)));
	// The end of the range is exclusive.
	EXPECT_FALSE(IsInVolatileMemory(PlatformPtr(VOLATILE_BASE + VOLATILE_SIZE)));
}
