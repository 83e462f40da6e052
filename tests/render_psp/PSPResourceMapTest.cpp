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
		// Ids of one kind (i * 256 + 7), some with a high word.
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
	{
		if (i != 3)
		{
			ASSERT_EQ(Map->Find(IdOf(i)), Copies[i]) << i;
		}
	}

	// A replaced id finds its replacement; removals in any order leave every
	// other id findable and the removed ones gone.
	FPSPResourceCopy* Replacement = new (EC_EngineNew) FCountedCopy();
	Map->Add(IdOf(5), Replacement);
	EXPECT_EQ(Map->Find(IdOf(5)), Replacement);
	Copies[5] = Replacement;
	std::vector<bool> Removed(40, false);
	Removed[0] = Removed[39] = Removed[3] = true;
	Map->Remove(IdOf(3));
	for (QWORD Step = 0; Step < 20; Step++)
	{
		const QWORD i = (Step * 17 + 11) % 40;
		Map->Remove(IdOf(i));
		Removed[i] = true;
		for (QWORD k = 0; k < 40; k++)
			ASSERT_EQ(Map->Find(IdOf(k)), Removed[k] ? nullptr : Copies[k]) << Step << " " << k;
	}

	Map->Flush();
	EXPECT_EQ(LiveResourceCopies, 0);
	EXPECT_EQ(Map->Num(), 0);
	EXPECT_EQ(Map->BucketCount(), 8);
	EngineDelete(Map);
}
