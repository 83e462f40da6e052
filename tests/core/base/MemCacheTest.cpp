/*
 * Exercises the memory cache, mainly through a fixture that gives it 1000 bytes. Entries come back
 * locked from creation and lookup, so a test unlocks them before they can be flushed or replaced,
 * and ticks age them. Layout and state are read from the text that the dump command prints.
 */
#include "core/base/MemCache.h"
#include "core/base/OutputDevice.h"
#include "platform/ExitCodes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	struct FCollect : public FOutputDevice
	{
		std::vector<std::string> Lines;
		void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
	};

	struct FCacheFixture : public testing::Test
	{
		FMemCache Cache{};
		alignas(64) BYTE Memory[4096];
		void SetUp() override { Cache.Init(1000, 64, Memory, 0); }
		void TearDown() override { Cache.Exit(0); }

		// One line per entry or gap, in address order: the low byte of the id in hex, the size,
		// then the state. Id 0x1234 prints as 34, a gap as 00.
		std::vector<std::string> Dump()
		{
			FCollect Out;
			EXPECT_TRUE(Cache.Exec("DUMPCACHE", Out));
			return Out.Lines;
		}
	};
}

TEST_F(FCacheFixture, CreatePlacesAtTheStartAndLeavesAGap)
{
	EXPECT_EQ(Dump(), (std::vector<std::string>{"00 [1000]: Empty"}));
	FCacheItem* Item = nullptr;
	BYTE* Data = Cache.Create(0x1234, Item, 100, 16);
	EXPECT_EQ(Data, Memory);
	EXPECT_EQ(Item->GetSize(), 100);
	EXPECT_EQ(Dump(), (std::vector<std::string>{"34 [100]: Locked", "00 [900]: Empty"}));
	Item->Unlock();
	EXPECT_EQ(Dump()[0], "34 [100]: Fresh");
	Cache.Tick();
	EXPECT_EQ(Dump()[0], "34 [100]: Stale");

	FCacheItem* Found = nullptr;
	// Get locks the item again, so it needs an Unlock to match.
	EXPECT_EQ(Cache.Get(0x1234, Found, 16), Memory);
	EXPECT_EQ(Found, Item);
	EXPECT_TRUE(Found->IsLocked());
	Found->Unlock();
	EXPECT_EQ(Cache.Get(0x9999, Found), nullptr);
}

TEST_F(FCacheFixture, FlushLeavesMergedGapsAndSparesLockedItems)
{
	FCacheItem *A, *B, *C;
	Cache.Create(1, A, 100);
	Cache.Create(2, B, 100);
	Cache.Create(3, C, 100);
	A->Unlock();
	C->Unlock();
	Cache.Flush(1, ~0u);
	EXPECT_EQ(Dump(), (std::vector<std::string>{"00 [100]: Empty", "02 [100]: Locked", "03 [100]: Fresh", "00 [700]: Empty"}));
	// Item 3's 100 bytes join the 700 behind them to make 800; the first gap stays apart because
	// locked B lies between.
	Cache.Flush(3, ~0u);
	EXPECT_EQ(Dump(), (std::vector<std::string>{"00 [100]: Empty", "02 [100]: Locked", "00 [800]: Empty"}));
	Cache.Flush(); // everything unlocked; B stays
	EXPECT_EQ(Dump().size(), 3u);
	B->Unlock();
	Cache.Flush();
	EXPECT_EQ(Dump(), (std::vector<std::string>{"00 [1000]: Empty"}));
	FCacheItem* Found = nullptr;
	EXPECT_EQ(Cache.Get(2, Found), nullptr);
}

TEST_F(FCacheFixture, MaskedFlushAndWindowChoice)
{
	FCacheItem* Items[5];
	for (INT i = 0; i < 5; i++)
	{
		Cache.Create(0x100 + i, Items[i], 200);
		Items[i]->Unlock();
	}
	// Items 0x100 to 0x104 fill the cache. Lock the middle one: a new
	// 300-byte entry never takes a window through it.
	FCacheItem* Locked = nullptr;
	Cache.Get(0x102, Locked);
	FCacheItem* New = nullptr;
	// Each side of the locked item has 400 bytes, so 300 fit by evicting two unlocked neighbours
	// on one side.
	BYTE* Data = Cache.Create(0x200, New, 300);
	EXPECT_TRUE(Data + 300 <= Locked->Data || Data >= Locked->Data + 200);
	// Flush spares locked items, so 0x102 must be unlocked first or it would outlive the masked
	// flush. 0x200 stays because 0x200 & 0xF00 is 0x200, not 0x100.
	Locked->Unlock();
	New->Unlock();

	// Mask 0xF00 removes every id whose low word matches 0x1xx.
	Cache.Flush(0x155, 0xF00);
	for (INT i = 0; i < 5; i++)
	{
		FCacheItem* F = nullptr;
		if (Cache.Get(0x100 + i, F))
			F->Unlock();
		EXPECT_EQ(F, nullptr) << i;
	}
	FCacheItem* Kept = nullptr;
	EXPECT_NE(Cache.Get(0x200, Kept), nullptr);
	Kept->Unlock();
}

TEST_F(FCacheFixture, CostsDecayOnlyWhenUnused)
{
	FCacheItem* Item = nullptr;
	Cache.Create(7, Item, 320);
	Item->Unlock();
	Cache.Tick(); // used in tick 0: keeps its cost
	EXPECT_EQ(Item->Cost, 320);
	// Not used since the last tick, so this one takes 10 off the cost.
	Cache.Tick();
	EXPECT_EQ(Item->Cost, 310);
}

TEST_F(FCacheFixture, SixteenBitTimeDoesNotMisorderAfterWrapping)
{
	// 65,546 ticks carry a 16-bit count past its top and on to 10.
	for (INT i = 0; i < 65536 + 10; i++)
		Cache.Tick();
	FCacheItem* Item = nullptr;
	Cache.Create(9, Item, 320);
	Item->Unlock();
	EXPECT_EQ(Dump()[0], "09 [320]: Fresh");
	Cache.Tick(); // used in this tick: no decay
	EXPECT_EQ(Item->Cost, 320);
	Cache.Tick();
	EXPECT_EQ(Item->Cost, 310);
	EXPECT_EQ(Dump()[0], "09 [320]: Stale");
}

TEST(MemCache, GlobalCacheStartsUninitialised)
{
	EXPECT_FALSE(GlobalMemCache.Initialized);
	GlobalMemCache.Flush();
	GlobalMemCache.Exit(1);
	FCollect Out;
	EXPECT_FALSE(GlobalMemCache.Exec("OTHER", Out));
}

TEST(MemCache, NoRoomIsFatal)
{
	// The exit happens in a child process, so the test run goes on. 1000 bytes cannot fit in 256,
	// whatever is evicted.
	EXPECT_EXIT(
		{
			FMemCache Cache{};
			Cache.Init(256, 8, nullptr, 0);
			FCacheItem* Item;
			Cache.Create(1, Item, 1000);
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "");
}
