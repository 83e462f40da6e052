#include "sound/tumsa/base/SndList.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
	// Walks the list both ways and checks that the links, the ends and the
	// count agree with the elements expected.
	template<class E>
	void ExpectSndList(const TSndList<E>& List, const std::vector<E>& Want)
	{
		ASSERT_EQ(List.Count, (INT)Want.size());
		std::vector<E> Forward, Backward;
		const typename TSndList<E>::FNode* Last = nullptr;
		for (auto* Node = List.Head; Node; Node = Node->Next)
		{
			ASSERT_EQ(Node->Prev, Last);
			Forward.push_back(Node->Element);
			Last = Node;
		}
		EXPECT_EQ(List.Tail, Last);
		for (auto* Node = List.Tail; Node; Node = Node->Prev)
			Backward.insert(Backward.begin(), Node->Element);
		EXPECT_EQ(Forward, Want);
		EXPECT_EQ(Backward, Want);
	}

	struct FSndDeferred
	{
		void* Callback;
		void* Argument;
		bool operator==(const FSndDeferred& O) const { return Callback == O.Callback && Argument == O.Argument; }
	};
}

TEST(SndList, RemovingHeadTailAndMiddleKeepsBothDirections)
{
	SndMemInit();
	TSndList<INT> List;
	List.Init();
	auto* One = List.PushBack(1);
	ExpectSndList(List, {1});
	EXPECT_EQ(List.Head, One);
	EXPECT_EQ(List.Tail, One);
	auto* Two = List.PushBack(2);
	auto* Zero = List.PushFront(0);
	List.PushBack(3);
	List.PushBack(4);
	ExpectSndList(List, {0, 1, 2, 3, 4});
	EXPECT_EQ(List.At(0), Zero);
	EXPECT_EQ(List.At(2), Two);
	EXPECT_EQ(List.At(5), nullptr);
	EXPECT_EQ(List.Find(3), List.At(3));
	EXPECT_EQ(List.Find(1, Two), nullptr);
	EXPECT_EQ(List.Find(9), nullptr);

	List.Remove(Two); // middle
	ExpectSndList(List, {0, 1, 3, 4});
	List.Remove(Zero); // head
	ExpectSndList(List, {1, 3, 4});
	List.Remove(List.Tail);
	ExpectSndList(List, {1, 3});
	EXPECT_EQ(List.PopBack(), 3);
	EXPECT_EQ(List.PopFront(), 1);
	ExpectSndList(List, {});
	EXPECT_EQ(List.Head, nullptr);
	EXPECT_EQ(List.Tail, nullptr);
	EXPECT_EQ(List.PopFront(), 0); // empty: nothing happens

	// One-word nodes of the host are larger than a pool slot; every node
	// goes back to sound memory all the same.
	for (int i = 0; i < 10; i++)
		List.PushFront(i);
	List.Clear();
	ExpectSndList(List, {});
	EXPECT_EQ(SndFreePoolSlots(), SND_POOL_SLOTS);
}

TEST(SndList, PairsAreFoundWordForWord)
{
	SndMemInit();
	int A, B;
	TSndList<FSndDeferred> Calls;
	Calls.PushBack({&A, &B});
	auto* Second = Calls.PushBack({&A, &A});
	Calls.PushFront({&B, &B});
	EXPECT_EQ(Calls.Find({&A, &A}), Second);
	EXPECT_EQ(Calls.Find({&B, &A}), nullptr);
	EXPECT_TRUE((Calls.PopBack() == FSndDeferred{&A, &A}));
	ExpectSndList(Calls, {{&B, &B}, {&A, &B}});
}
