#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndTree.h"
#include "tests/sound/base/SndHeapState.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

namespace
{
	// The AA-tree's rules: a leaf has level 1; a left child is one level
	// below its parent; a right child is at its parent's level or one
	// below; a right grandchild is below its grandparent; keys in order.
	// Answers the number of nodes, or -1 after a failed check.
	int CheckAaNode(const TSndTree& Tree, const SndTreeNode* Node, uint64_t Low, uint64_t High)
	{
		if (Node == Tree.Bottom)
			return 0;
		const bool Ok = Node->Key >= Low && Node->Key <= High && Node->Left->Level == Node->Level - 1 &&
			(Node->Right->Level == Node->Level || Node->Right->Level == Node->Level - 1) &&
			Node->Right->Right->Level < Node->Level && (Node->Left != Tree.Bottom || Node->Right != Tree.Bottom || Node->Level == 1);
		if (!Ok)
			return -1;
		const int L = CheckAaNode(Tree, Node->Left, Low, (uint64_t)Node->Key - 1);
		const int R = CheckAaNode(Tree, Node->Right, (uint64_t)Node->Key + 1, High);
		return L < 0 || R < 0 ? -1 : L + R + 1;
	}

	// Takes the engine heap's room until a request of Size fails.
	std::vector<void*> FillSndHeap(DWORD Size)
	{
		std::vector<void*> Taken;
		for (DWORD Chunk = 1u << 24; Chunk >= Size; Chunk /= 2)
			while (void* P = EngineHeap.Malloc(Chunk, "test"))
				Taken.push_back(P);
		return Taken;
	}
}

TEST(SndTree, MatchesAMapOverSeededInsertsFindsAndRemoves)
{
	SndMemInit();
	const FSndHeapState Before = SndHeapStateNow();
	{
		TSndTree Tree;
		ASSERT_TRUE(Tree.Create());
		EXPECT_EQ(Tree.Bottom->Level, 0);
		EXPECT_EQ(Tree.Find(5), Tree.Bottom);
		EXPECT_EQ(Tree.Remove(5), 0);
		std::map<DWORD, INT> Want;
		std::mt19937 Random(20061);
		for (int Step = 0; Step < 100000; Step++)
		{
			// Keys spread over all 32 bits, so half of them compare above
			// 0x7FFFFFFF.
			const DWORD Key = (DWORD)(Random() % 600) * 0x9E3779B1u;
			const int Op = (int)(Random() % 3);
			if (Op == 0)
			{
				const bool Fresh = Want.count(Key) == 0;
				ASSERT_EQ(Tree.Insert(Step, Key), Fresh ? 1 : 0) << Step;
				if (Fresh)
					Want[Key] = Step;
			}
			else if (Op == 1)
			{
				ASSERT_EQ(Tree.Remove(Key), (INT)Want.erase(Key)) << Step;
			}
			else
			{
				const SndTreeNode* Node = Tree.Find(Key);
				EXPECT_EQ(Tree.Current, Node);
				if (Want.count(Key))
					ASSERT_TRUE(Node != Tree.Bottom && Node->Value == Want[Key]) << Step;
				else
					ASSERT_EQ(Node, Tree.Bottom) << Step;
			}
			ASSERT_EQ(CheckAaNode(Tree, Tree.Root, 0, 0xFFFFFFFFu), (int)Want.size()) << "step " << Step;
			ASSERT_EQ(Tree.Bottom->Level, 0);
			ASSERT_TRUE(Tree.Bottom->Left == Tree.Bottom && Tree.Bottom->Right == Tree.Bottom);
		}
		for (const auto& [Key, Value] : Want)
			ASSERT_EQ(Tree.Remove(Key), 1);
		EXPECT_TRUE(Tree.IsEmpty());
	}
	EXPECT_TRUE(SndHeapStateNow() == Before);
}

TEST(SndTree, ANodeThatCannotBeMadeLeavesTheTreeAsItWas)
{
	SndMemInit();
	TSndTree Tree;
	ASSERT_TRUE(Tree.Create());
	ASSERT_EQ(Tree.Insert(10, 100), 1);
	ASSERT_EQ(Tree.Insert(20, 200), 1);
	EXPECT_EQ(Tree.Insert(11, 100), 0); // present: the first value stays
	EXPECT_EQ(Tree.Find(100)->Value, 10);

	std::vector<void*> Taken = FillSndHeap(16);
	EXPECT_EQ(Tree.Insert(30, 300), 0);
	for (void* P : Taken)
		EngineHeap.Free(P);
	EXPECT_EQ(Tree.Find(300), Tree.Bottom);
	EXPECT_EQ(CheckAaNode(Tree, Tree.Root, 0, 0xFFFFFFFFu), 2);
	EXPECT_EQ(Tree.Insert(30, 300), 1);
}
