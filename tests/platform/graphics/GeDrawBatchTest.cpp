// The draws' geometry worked out on the workers a batch at a time: what a
// draw reads that an earlier draw of the batch draws, and a list that
// stops on an error, come out as they do draw after draw on one thread.
#include "platform/graphics/GeWorkers.h"
#include "tests/platform/graphics/GePixelFixture.h"

namespace
{
	// Through-mode vertex with 16-bit positions: colour 8888, x, y, z.
	constexpr uint32_t SHORT_VERTEX_TYPE = 0x800000 | (2 << 7) | (7 << 2);
	// Where the first draws lay out the last one's vertices, as pixels of a
	// target of their own (one 12-byte vertex is three 8888 pixels).
	constexpr uint32_t VERTEX_TARGET = 0x120000;

	class GeDrawBatchTest : public GePixelTest
	{
	protected:
		void TearDown() override
		{
			FGeWorkers::Get().SetThreads(0);
			GePixelTest::TearDown();
		}

		// Clear-mode sprites that write Values, one pixel each, into row 0 of
		// the vertex target.
		void WritePixels(const std::vector<uint32_t>& Values)
		{
			Target(GE_PSM_8888, VERTEX_TARGET, 64);
			Cmd(GE_CMD_CLEAR, 0x301);
			for (size_t i = 0; i < Values.size(); i++)
				Sprite((float)i, 0.f, (float)i + 1.f, 1.f, Values[i]);
			Cmd(GE_CMD_CLEAR, 0);
			Target(GE_PSM_8888, TARGET, 64);
		}

		// The list from the same graphics memory on one, two and four
		// threads: the same status, counts and graphics memory each time.
		void Compare(EGeRunStatus Expected)
		{
			const uint8_t* Memory = (const uint8_t*)PlatformPtr(EDRAM_BASE);
			const std::vector<uint8_t> Before(Memory, Memory + EDRAM_SIZE);
			const std::vector<uint32_t> List = Words;
			std::vector<uint8_t> OneThread;
			FGeDrawCounts OneCounts = {};
			for (const int Threads : {1, 2, 4})
			{
				memcpy(PlatformPtr(EDRAM_BASE), Before.data(), EDRAM_SIZE);
				Words = List;
				PlatformGeResetExecutor(&E);
				FGeWorkers::Get().SetThreads(Threads);
				ASSERT_EQ(Run(), Expected) << Threads << " threads";
				const FGeDrawCounts& C = E.Draws;
				if (Threads == 1)
				{
					OneThread.assign(Memory, Memory + EDRAM_SIZE);
					OneCounts = C;
					continue;
				}
				EXPECT_EQ(std::vector<uint32_t>({C.Points, C.Lines, C.Triangles, C.Sprites, C.Culled, C.Clipped}),
					std::vector<uint32_t>({OneCounts.Points, OneCounts.Lines, OneCounts.Triangles, OneCounts.Sprites, OneCounts.Culled, OneCounts.Clipped}))
					<< Threads << " threads";
				size_t First = 0;
				while (First < EDRAM_SIZE && OneThread[First] == Memory[First])
					First++;
				ASSERT_EQ(First, EDRAM_SIZE) << Threads << " threads draw other bytes than one, first at 0x" << std::hex << First;
			}
		}
	};
} // namespace

// The last draw's vertices are what the draws before it drew: they are
// drawn before its vertices are read, whether the draws that drew them
// wait in the batch being filled or in the one before it (26 draws ahead
// of the six that lay the vertices out fill a batch of 32).
TEST_F(GeDrawBatchTest, VerticesDrawnByTheDrawsBefore)
{
	for (const int Before : {8, 26})
	{
		SCOPED_TRACE(Before);
		Words.clear();
		SetUp();
		// Small triangles first, so that the batches hold work.
		for (int i = 0; i < Before; i++)
			Draw(GE_PRIM_TRIANGLES, {{0xFF204060, 2.f + (float)(i % 8), 40.f, 0.f}, {0xFF204060, 10.f + (float)(i % 8), 40.f, 0.f}, {0xFF204060, 2.f + (float)(i % 8), 48.f, 0.f}});
		// A sprite from (10, 20) to (30, 40), its vertices laid out as pixels.
		WritePixels({0xFF0000FF, 20u << 16 | 10u, 0u, 0xFF0000FF, 40u << 16 | 30u, 0u});
		Cmd(GE_CMD_VTYPE, SHORT_VERTEX_TYPE);
		Pointer(GE_CMD_VADDR, EDRAM_BASE + VERTEX_TARGET);
		Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
		Compare(GE_RUN_FINISH);
		EXPECT_EQ(Raw(15, 25), 0xFF0000FFu);
		EXPECT_EQ(Raw(31, 25), 0u);
	}
}

// A draw whose vertices lie outside memory stops the list; the draws
// before it are drawn, whatever the batch held.
TEST_F(GeDrawBatchTest, ErrorAfterBatchedDraws)
{
	for (int i = 0; i < 6; i++)
		Sprite(4.f * (float)i, 0.f, 4.f * (float)i + 3.f, 8.f, 0xFF00FF00 | (uint32_t)i);
	Cmd(GE_CMD_VTYPE, THROUGH_VERTEX_TYPE);
	Pointer(GE_CMD_VADDR, 0x0F000000);
	Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
	Compare(GE_RUN_ERROR);
	EXPECT_EQ(E.Error, GE_ERROR_VERTEX_READ);
	EXPECT_EQ(E.Draws.Sprites, 6u);
	EXPECT_EQ(Raw(21, 4), 0xFF00FF05u);
}
