// The replication pass's priority sort against a reference sort.
#include "net/level/ReplicationPriority.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
	// Count records with priorities drawn from [0, Spread), seeded.
	std::vector<FReplicationCandidate> SeededRecords(INT Count, INT Spread, uint32_t Seed)
	{
		std::mt19937 Random(Seed);
		std::uniform_int_distribution<INT> Priority(0, Spread - 1);
		std::vector<FReplicationCandidate> Records(Count);
		for (auto& R : Records)
			R.Priority = Priority(Random);
		return Records;
	}
}

TEST(SortActorPrioritiesTest, OrdersLikeAReferenceSortOnSeededArrays)
{
	const INT Counts[] = {0, 1, 2, 3, 8, 9, 10, 17, 100, 1000, 10000};
	// Many equal priorities, a few, and nearly all different; then
	// already sorted, reversed and all equal inputs.
	const INT Spreads[] = {2, 50, 1 << 30};
	uint32_t Seed = 1;
	for (INT Count : Counts)
		for (INT Spread : Spreads)
			for (INT Shape = 0; Shape < 4; Shape++)
			{
				SCOPED_TRACE(testing::Message() << Count << " records, spread " << Spread << ", shape " << Shape);
				std::vector<FReplicationCandidate> Records = SeededRecords(Count, Spread, Seed++);
				if (Shape == 1)
					std::sort(Records.begin(), Records.end(), [](auto& A, auto& B) { return A.Priority > B.Priority; });
				if (Shape == 2)
					std::sort(Records.begin(), Records.end(), [](auto& A, auto& B) { return A.Priority < B.Priority; });
				if (Shape == 3)
					for (auto& R : Records)
						R.Priority = 7;
				std::vector<FReplicationCandidate*> Order;
				for (auto& R : Records)
					Order.push_back(&R);
				std::vector<INT> Expected;
				for (auto& R : Records)
					Expected.push_back(R.Priority);
				std::sort(Expected.begin(), Expected.end(), [](INT A, INT B) { return A > B; });

				SortActorPriorities(Order.data(), Count);
				std::vector<INT> Sorted;
				for (auto* R : Order)
					Sorted.push_back(R->Priority);
				ASSERT_EQ(Sorted, Expected);
				// Every record is still there once.
				std::vector<FReplicationCandidate*> Seen = Order;
				std::sort(Seen.begin(), Seen.end());
				ASSERT_EQ(std::unique(Seen.begin(), Seen.end()), Seen.end());
			}
	SortActorPriorities(nullptr, 5);
}
