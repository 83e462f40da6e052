#include "core/base/Memory.h"
#include "render_psp/PSPResourceMap.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
	int LiveResourceCopies = 0;

	class FCountedCopy : public FPSPResourceCopy
	{
	public:
		FCountedCopy() { LiveResourceCopies++; }
		~FCountedCopy() override { LiveResourceCopies--; }
	};
} // namespace

// Copies are found by id through growth of the table (ids that share a
// bucket included), a replaced or removed copy is deleted and the rest stay
// findable, and a flush deletes them all and starts over with 8 buckets.
TEST(PSPResourceMapTest, FindReplaceRemoveAndFlush)
{
	LiveResourceCopies = 0;
	FPSPResourceMap* Map = new (EC_EngineNew) FPSPResourceMap();
	EXPECT_EQ(Map->BucketCount(), 8);
	std::vector<FPSPResourceCopy*> Copies;
	for (QWORD i = 0; i < 40; i++)
	{
		// Ids i * 256 + 7 and the same with a high word: (low + 23 high)
		// lands many of them in one bucket.
		QWORD Id = i % 2 ? (i << 8) + 7 : ((i << 32) | 7);
		Copies.push_back(new (EC_EngineNew) FCountedCopy());
		Map->Add(Id, Copies.back());
	}
	EXPECT_EQ(Map->Num(), 40);
	EXPECT_GT(Map->BucketCount(), 8);
	auto IdOf = [](QWORD i) { return i % 2 ? (i << 8) + 7 : ((i << 32) | 7); };
	for (QWORD i = 0; i < 40; i++)
		ASSERT_EQ(Map->Find(IdOf(i)), Copies[i]) << i;
	EXPECT_EQ(Map->Find(12345), nullptr);

	Map->Add(IdOf(3), new (EC_EngineNew) FCountedCopy());
	EXPECT_EQ(LiveResourceCopies, 40);
	Map->Remove(IdOf(0));
	Map->Remove(IdOf(39));
	Map->Remove(99999);
	EXPECT_EQ(LiveResourceCopies, 38);
	EXPECT_EQ(Map->Find(IdOf(0)), nullptr);
	for (QWORD i = 1; i < 39; i++)
		if (i != 3)
			ASSERT_EQ(Map->Find(IdOf(i)), Copies[i]) << i;

	Map->Flush();
	EXPECT_EQ(LiveResourceCopies, 0);
	EXPECT_EQ(Map->Num(), 0);
	EXPECT_EQ(Map->BucketCount(), 8);
	EngineDelete(Map);
}
