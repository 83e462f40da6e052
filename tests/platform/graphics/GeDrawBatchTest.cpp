// The draws' geometry worked out on the workers a batch at a time: what a
// draw reads that an earlier draw of the batch draws, and a list that
// stops on an error, come out as they do draw after draw on one thread.
#include "platform/graphics/GeTileBatch.h"
#include "platform/graphics/GeWorkers.h"
#include "tests/platform/graphics/GePixelFixture.h"

namespace
{
	// Through-mode vertex with 16-bit positions: colour 8888, x, y, z.
	constexpr uint32_t SHORT_VERTEX_TYPE = 0x800000 | (2 << 7) | (7 << 2);
	// Where the first draws lay out the last one's vertices, as pixels of a
	// target of their own (one 12-byte vertex is three 8888 pixels).
	constexpr uint32_t VERTEX_TARGET = 0x120000;
	// Draws of 32 triangles that fill two tile batches.
	constexpr int TRIANGLE_DRAWS = 2 * (int)FGeTileBatch::START_JOBS / 32;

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

		// The lower half of the target: thin blended triangles across it,
		// exactly two tile batches' worth (of 32 a draw; their spans, up to
		// nine a triangle, stay below the batch's limit).
		void DrawTwoBatchesOfTriangles()
		{
			On(GE_CMD_ABE);
			Cmd(GE_CMD_ALPHA, 2 | (3 << 4));
			Scissor(0, 32, 63, 63);
			uint32_t Seed = 4242;
			const auto Next = [&](uint32_t Range) {
				Seed = Seed * 1103515245u + 12345u;
				return (Seed >> 8) % Range;
			};
			for (int d = 0; d < TRIANGLE_DRAWS; d++)
			{
				std::vector<FGePixelVertex> V;
				for (int t = 0; t < 32; t++)
				{
					const float Y = 32.f + (float)Next(24);
					const uint32_t Abgr = 0x80000000u | Next(0x1000000);
					V.push_back({Abgr, 0.f, Y, 0.f});
					V.push_back({Abgr ^ 0x00FF00FFu, 64.f, Y + (float)Next(4), 0.f});
					V.push_back({Abgr ^ 0x0000FF00u, (float)Next(64), Y + 4.f + (float)Next(4), 0.f});
				}
				Draw(GE_PRIM_TRIANGLES, V);
			}
		}

		// The upper half: the lower half's rows as a texture (8888, linear:
		// read where it lies), one texel a pixel; then a sprite into another
		// target, which hands the sprite's batch to the workers while the
		// triangles' are out.
		void CopyLowerHalfUp()
		{
			struct FTexturedVertex
			{
				float U, V;
				uint32_t Abgr;
				float X, Y, Z;
			};
			Cmd(GE_CMD_ABE, 0);
			Scissor(0, 0, 63, 31);
			const uint32_t Rows = EDRAM_BASE + TARGET + 32 * 64 * 4;
			Cmd(GE_CMD_TME, 1);
			Cmd(GE_CMD_TPSM, 3);
			Cmd(GE_CMD_TMODE, 0);
			Cmd(GE_CMD_TBP0, Rows & 0xFFFFFF);
			Cmd(GE_CMD_TBW0, ((Rows >> 24) << 16) | 64);
			Cmd(GE_CMD_TSIZE0, 6 | 5 << 8);
			Cmd(GE_CMD_TFLT, 0);
			Cmd(GE_CMD_TFUNC, 0x100);
			const FTexturedVertex V[2] = {{0.f, 0.f, 0xFFFFFFFF, 0.f, 0.f, 0.f}, {64.f, 32.f, 0xFFFFFFFF, 64.f, 32.f, 0.f}};
			Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
			Pointer(GE_CMD_VADDR, Data(V, sizeof(V)));
			Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
			Cmd(GE_CMD_TME, 0);
			Target(GE_PSM_8888, VERTEX_TARGET, 64);
			Sprite(0.f, 0.f, 8.f, 8.f, 0xFF00FF00);
			Target(GE_PSM_8888, TARGET, 64);
		}

		// The sprite copied the lower half's rows.
		void ExpectLowerHalfCopied()
		{
			for (const int Y : {0, 13, 31})
				for (const int X : {0, 40, 63})
					EXPECT_EQ(Raw(X, Y), Raw(X, Y + 32)) << X << ", " << Y;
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

// A texture flush between batched draws takes effect in its place: a
// texture changed in memory behind the engine's back since the last list
// (swizzled, so that it is copied as bound, not read where it lies) is
// sampled anew after the flush, although a draw waits in the batch before
// it.
TEST_F(GeDrawBatchTest, TextureFlushBetweenBatchedDraws)
{
	struct FTexturedVertex
	{
		float U, V;
		uint32_t Abgr;
		float X, Y, Z;
	};
	// 8 x 8 texels of one colour at the start of the data area.
	const uint32_t TexelsAt = DATA_AT;
	const auto TexturedSprite = [&](float X) {
		const FTexturedVertex V[2] = {{0.f, 0.f, 0xFFFFFFFF, X, 0.f, 0.f}, {8.f, 8.f, 0xFFFFFFFF, X + 8.f, 8.f, 0.f}};
		Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
		Pointer(GE_CMD_VADDR, Data(V, sizeof(V)));
		Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
	};
	const auto StartList = [&](uint32_t Abgr) {
		const std::vector<uint32_t> Texels(64, Abgr);
		memcpy(PlatformPtr(TexelsAt), Texels.data(), 64 * 4);
		Words.clear();
		DataEnd = TexelsAt + 64 * 4;
		Target(GE_PSM_8888, TARGET, 64);
		Scissor(0, 0, 63, 63);
	};
	const auto TextureOn = [&] {
		Cmd(GE_CMD_TME, 1);
		Cmd(GE_CMD_TPSM, 3);
		Cmd(GE_CMD_TMODE, 1);
		Cmd(GE_CMD_TBP0, TexelsAt & 0xFFFFFF);
		Cmd(GE_CMD_TBW0, ((TexelsAt >> 24) << 16) | 8);
		Cmd(GE_CMD_TSIZE0, 3 | 3 << 8);
		Cmd(GE_CMD_TFLT, 0);
		Cmd(GE_CMD_TFUNC, 0x100);
	};
	for (const int Threads : {1, 2, 4})
	{
		SCOPED_TRACE(Threads);
		FGeWorkers::Get().SetThreads(Threads);
		memset(PlatformPtr(EDRAM_BASE + TARGET), 0, 0x10000);
		PlatformGeResetExecutor(&E);
		// The first list samples the texture as it is then (the flush
		// first: the last round left other texels bound).
		StartList(0xFF0000FF);
		Cmd(GE_CMD_TFLUSH, 0);
		TextureOn();
		TexturedSprite(16.f);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		ASSERT_EQ(Raw(19, 3), 0xFF0000FFu);
		// The texels change; the second list draws, flushes and samples.
		StartList(0xFF00FF00);
		Cmd(GE_CMD_TME, 0);
		for (int i = 0; i < 4; i++)
			Sprite(4.f * (float)i, 60.f, 4.f * (float)i + 3.f, 63.f, 0xFF404040);
		Cmd(GE_CMD_TFLUSH, 0);
		TextureOn();
		TexturedSprite(32.f);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		EXPECT_EQ(Raw(35, 3), 0xFF00FF00u);
		EXPECT_EQ(Raw(19, 3), 0xFF0000FFu);
		EXPECT_EQ(Raw(1, 61), 0xFF404040u);
	}
}

// Blended triangles of many draws, more than the draw batches hold at once
// and more than a tile batch takes: the tiles shade them from the draws'
// own records, which must not be worked over by later draws before every
// tile batch that reads them is through (a record written again too soon
// shades another draw's spans and colours).
TEST_F(GeDrawBatchTest, TrianglesShadedFromRecordsLaterDrawsReuse)
{
	On(GE_CMD_ABE);
	Cmd(GE_CMD_ALPHA, 2 | (3 << 4)); // source alpha, one minus source alpha, added
	uint32_t Seed = 12345;
	const auto Next = [&](uint32_t Range) {
		Seed = Seed * 1103515245u + 12345u;
		return (Seed >> 8) % Range;
	};
	for (int d = 0; d < 300; d++)
	{
		std::vector<FGePixelVertex> V;
		for (int t = 0; t < 4; t++)
		{
			const float X = (float)Next(56), Y = (float)Next(56);
			const uint32_t Abgr = 0x80000000u | Next(0x1000000);
			V.push_back({Abgr, X, Y, 0.f});
			V.push_back({Abgr ^ 0x00FF00FFu, X + 4.f + (float)Next(20), Y + (float)Next(8), 0.f});
			V.push_back({Abgr ^ 0x0000FF00u, X + (float)Next(8), Y + 4.f + (float)Next(20), 0.f});
		}
		Draw(GE_PRIM_TRIANGLES, V);
	}
	Compare(GE_RUN_FINISH);
	EXPECT_EQ(E.Draws.Triangles, 1200u);
}

// Points and lines go into the tile batches a pixel at a time: blended
// over each other and over the triangles around them, textured and not,
// across the bands, they come out as drawn one after another on one
// thread (each pixel with its own colour, texture coordinates and level).
TEST_F(GeDrawBatchTest, PointsAndLinesBatchedAmongTriangles)
{
	struct FTexturedVertex
	{
		float U, V;
		uint32_t Abgr;
		float X, Y, Z;
	};
	uint32_t Seed = 777;
	const auto Next = [&](uint32_t Range) {
		Seed = Seed * 1103515245u + 12345u;
		return (Seed >> 8) % Range;
	};
	// 8 x 8 texels, swizzled (copied as bound).
	std::vector<uint32_t> Texels(64);
	for (uint32_t& T : Texels)
		T = 0x80000000u | Next(0x1000000);
	const uint32_t TexelsAt = Data(Texels.data(), Texels.size() * 4);
	On(GE_CMD_ABE);
	Cmd(GE_CMD_ALPHA, 2 | (3 << 4));
	for (int d = 0; d < 40; d++)
	{
		const float X = (float)Next(48), Y = (float)Next(48);
		const uint32_t Abgr = 0x80000000u | Next(0x1000000);
		Cmd(GE_CMD_TME, 0);
		Draw(GE_PRIM_TRIANGLES, {{Abgr, X, Y, 0.f}, {Abgr ^ 0xFFu, X + 12.f, Y + 2.f, 0.f}, {Abgr ^ 0xFF00u, X + 3.f, Y + 14.f, 0.f}});
		Draw(d % 2 ? GE_PRIM_LINES : GE_PRIM_POINTS, {{Abgr ^ 0xFF0000u, X, Y + 1.f, 0.f}, {Abgr, X + (float)Next(16), Y + 1.f + (float)Next(60), 0.f}});
		Cmd(GE_CMD_TME, 1);
		Cmd(GE_CMD_TPSM, 3);
		Cmd(GE_CMD_TMODE, 1);
		Cmd(GE_CMD_TBP0, TexelsAt & 0xFFFFFF);
		Cmd(GE_CMD_TBW0, ((TexelsAt >> 24) << 16) | 8);
		Cmd(GE_CMD_TSIZE0, 3 | 3 << 8);
		Cmd(GE_CMD_TFLT, d % 3 ? 1 : 0);
		Cmd(GE_CMD_TFUNC, 0x100 | (d % 2));
		const FTexturedVertex V[2] = {{0.f, 0.f, Abgr, (float)Next(60), (float)Next(8), 0.f}, {8.f, 8.f, Abgr ^ 0xFFFFu, (float)Next(60), 20.f + (float)Next(44), 0.f}};
		Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
		Pointer(GE_CMD_VADDR, Data(V, sizeof(V)));
		Cmd(GE_CMD_PRIM, (GE_PRIM_LINES << 16) | 2);
	}
	Compare(GE_RUN_FINISH);
	EXPECT_EQ(E.Draws.Lines, 60u);
	EXPECT_EQ(E.Draws.Points, 40u);
}

// A triangle batched after another of its draw that sampled alike takes
// the spans prepared for that one as they are: with mipmaps each must
// still sample at its own level of detail. One draw of triangles that
// magnify their texture (level 0) or minify it by two and by four (levels
// 1 and 2) in turn, the texture read where it lies, comes out as drawn
// one by one on one thread; a level taken from the triangle before would
// show another level's colours.
TEST_F(GeDrawBatchTest, TrianglesOfADrawSampleAtTheirOwnLevels)
{
	struct FTexturedVertex
	{
		float U, V;
		uint32_t Abgr;
		float X, Y, Z;
	};
	// Three levels of 8 x 8, 4 x 4 and 2 x 2 texels, rows 8 texels apart:
	// reds, greens and blues.
	std::vector<uint32_t> Texels(3 * 64);
	for (uint32_t i = 0; i < 64; i++)
	{
		Texels[i] = 0xFF000000u | (0x40u + i);
		Texels[64 + i] = 0xFF000000u | ((0x40u + i) << 8);
		Texels[128 + i] = 0xFF000000u | ((0x40u + i) << 16);
	}
	const uint32_t TexelsAt = Data(Texels.data(), Texels.size() * 4);
	Cmd(GE_CMD_TME, 1);
	Cmd(GE_CMD_TPSM, 3);
	Cmd(GE_CMD_TMODE, 2 << 16);
	for (uint32_t Level = 0; Level < 3; Level++)
	{
		const uint32_t At = TexelsAt + Level * 256;
		Cmd(GE_CMD_TBP0 + Level, At & 0xFFFFFF);
		Cmd(GE_CMD_TBW0 + Level, ((At >> 24) << 16) | 8);
		Cmd(GE_CMD_TSIZE0 + Level, (3 - Level) | (3 - Level) << 8);
	}
	Cmd(GE_CMD_TFLT, 4); // nearest texel of the nearest level
	Cmd(GE_CMD_TFUNC, 0x100);
	uint32_t Seed = 99;
	const auto Next = [&](uint32_t Range) {
		Seed = Seed * 1103515245u + 12345u;
		return (Seed >> 8) % Range;
	};
	std::vector<FTexturedVertex> V;
	for (int t = 0; t < 96; t++)
	{
		// 16 pixels over 8 texels, 4 over 8, 4 over 16.
		const float Size = t % 3 ? 4.f : 16.f, Texels = t % 3 == 2 ? 16.f : 8.f;
		const float X = (float)Next(48), Y = (float)Next(48);
		V.push_back({0.f, 0.f, 0xFFFFFFFF, X, Y, 0.f});
		V.push_back({Texels, 0.f, 0xFFFFFFFF, X + Size, Y, 0.f});
		V.push_back({0.f, Texels, 0xFFFFFFFF, X, Y + Size, 0.f});
	}
	Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
	Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FTexturedVertex)));
	Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | (uint32_t)V.size());
	Compare(GE_RUN_FINISH);
	// Every level shows.
	int Shown[3] = {};
	for (int Y = 0; Y < 64; Y++)
		for (int X = 0; X < 64; X++)
			for (int Level = 0; Level < 3; Level++)
				Shown[Level] += (Raw(X, Y) & (0xFFFFFFu ^ (0xFFu << (8 * Level)))) == 0 && (Raw(X, Y) >> (8 * Level) & 0xFF) != 0;
	EXPECT_GT(Shown[0], 0);
	EXPECT_GT(Shown[1], 0);
	EXPECT_GT(Shown[2], 0);
}

// Tile batches queue behind each other, each share of bands after the
// same share of the batch before while they draw into one target. A sprite
// that samples, where they lie, rows of its own target that the triangles
// before it draw (two full tile batches of them, still out when the
// sprite's batch goes to the workers: other rows than the sprite's own,
// so read from memory) waits for every band of those batches, not just its own: one
// that did not would read rows another worker had yet to draw.
TEST_F(GeDrawBatchTest, SpriteSamplesRowsTheBatchesOutDraw)
{
	DrawTwoBatchesOfTriangles();
	CopyLowerHalfUp();
	// A worker that read too soon reads rows half drawn only some of the
	// time: three rounds.
	for (int Round = 0; Round < 3; Round++)
		Compare(GE_RUN_FINISH);
	EXPECT_EQ(E.Draws.Triangles, (uint32_t)(TRIANGLE_DRAWS * 32));
	ExpectLowerHalfCopied();
}

// The same in two lists, the sprite's behind the triangles' as the
// engine's thread runs them when the second waits as the first ends: the
// first leaves its batches out, and the second's sprite still waits for
// every band of them (the second list's end finishes them all).
TEST_F(GeDrawBatchTest, NextListSamplesRowsTheListBeforeLeftOut)
{
	DrawTwoBatchesOfTriangles();
	Cmd(GE_CMD_FINISH, 0);
	Cmd(GE_CMD_END, 0);
	const std::vector<uint32_t> First = Words;
	Words.clear();
	CopyLowerHalfUp();
	Cmd(GE_CMD_FINISH, 0);
	Cmd(GE_CMD_END, 0);
	const std::vector<uint32_t> Second = Words;
	uint8_t* Memory = (uint8_t*)PlatformPtr(EDRAM_BASE);
	const std::vector<uint8_t> Before(Memory, Memory + EDRAM_SIZE);
	std::vector<uint8_t> OneThread;
	for (int Round = 0; Round < 3; Round++)
		for (const int Threads : {1, 2, 4})
		{
			SCOPED_TRACE(Threads);
			memcpy(Memory, Before.data(), EDRAM_SIZE);
			PlatformGeResetExecutor(&E);
			FGeWorkers::Get().SetThreads(Threads);
			const uint32_t SecondAt = LIST_AT + (uint32_t)First.size() * 4;
			memcpy(PlatformPtr(LIST_AT), First.data(), First.size() * 4);
			memcpy(PlatformPtr(SecondAt), Second.data(), Second.size() * 4);
			E.Followed = true;
			ASSERT_EQ(PlatformGeExecute(&E, LIST_AT, 0), GE_RUN_FINISH);
			E.Followed = false;
			ASSERT_EQ(PlatformGeExecute(&E, SecondAt, 0), GE_RUN_FINISH);
			if (OneThread.empty())
			{
				OneThread.assign(Memory, Memory + EDRAM_SIZE);
				ExpectLowerHalfCopied();
				continue;
			}
			size_t At = 0;
			while (At < EDRAM_SIZE && OneThread[At] == Memory[At])
				At++;
			ASSERT_EQ(At, EDRAM_SIZE) << "other bytes than one thread's, first at 0x" << std::hex << At;
		}
}
