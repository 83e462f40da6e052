// The path exclusion tracker of the loaded mission: its entries, their
// times, the copy script reads and the clearing (an allocator of the test
// counts every call of an empty clear).
#include "core/base/Memory.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	// Counts every call that reaches the engine allocator while installed.
	class FCallCounter : public FMalloc
	{
	public:
		FMalloc* Inner;
		INT Calls = 0;
		FCallCounter() : Inner(GlobalAllocator) { GlobalAllocator = this; }
		~FCallCounter() { GlobalAllocator = Inner; }
		void* Malloc(DWORD Size, const TCHAR* Tag) override { return ++Calls, Inner->Malloc(Size, Tag); }
		void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) override { return ++Calls, Inner->Realloc(Ptr, Size, Tag); }
		void Free(void* Ptr) override
		{
			++Calls;
			Inner->Free(Ptr);
		}
	};

	class PathExclusionTracker : public FGamePawnTest
	{
	};
}

TEST_F(PathExclusionTracker, EachObjectOnceWithTheTimeItFirstCameAndTheCopyIsExactlyTheList)
{
	auto* Tracker = Make<APathExclusionTracker>("TrackerUnderTest");
	AActor* A = Make<AActor>("TrackerEntryA");
	AActor* B = Make<AActor>("TrackerEntryB");
	World.Info->TimeSeconds = 3.f;
	Tracker->AddToExcludedList(A);
	World.Info->TimeSeconds = 4.f;
	Tracker->AddToExcludedList(A);
	Tracker->AddToExcludedList(nullptr);
	Tracker->AddToExcludedList(B);
	ASSERT_EQ(Tracker->ExcludedList.Num, 2);
	ASSERT_EQ(Tracker->ExcludedTimes.Num, 2);
	EXPECT_EQ(Tracker->ExcludedList[0], A);
	EXPECT_FLOAT_EQ(Tracker->ExcludedTimes[0], 3.f) << "the first time stays";
	EXPECT_EQ(Tracker->ExcludedList[1], B);
	EXPECT_FLOAT_EQ(Tracker->ExcludedTimes[1], 4.f);

	// Into a longer array: exactly the tracker's entries.
	TArray<UObject*> Copy;
	for (INT i = 0; i < 5; i++)
		Copy.AddItem(Tracker);
	Tracker->GetList(Copy);
	ASSERT_EQ(Copy.Num, 2);
	EXPECT_EQ(Copy[0], A);
	EXPECT_EQ(Copy[1], B);
	EXPECT_EQ(Copy.Max, 2) << "one allocation of the count";
	// Into itself: nothing changes.
	Tracker->GetList(Tracker->ExcludedList);
	EXPECT_EQ(Tracker->ExcludedList.Num, 2);

	Tracker->ClearList();
	EXPECT_EQ(Tracker->ExcludedList.Num, 0);
	EXPECT_EQ(Tracker->ExcludedList.Max, 0);
	EXPECT_EQ(Tracker->ExcludedTimes.Max, 0);
	EXPECT_EQ(Tracker->ExcludedList.Data, nullptr);
	{
		FCallCounter Counter;
		Tracker->ClearList();
		EXPECT_EQ(Counter.Calls, 0) << "an empty tracker allocates and frees nothing";
	}
}
