// A recording cache gives back what its buffers hold beyond what it
// recorded once its recording is over: the frame drawn from it is the
// same, in place, and the engine heap holds that much less.
#include "core/base/HeapAllocator.h"
#include "tests/render_psp/CacheScene.h"

#include <gtest/gtest.h>

namespace
{
	class DisplayListCacheTrimTest : public testing::Test
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;

		void SetUp() override
		{
			PlatformGfxListInit();
			Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
			ASSERT_NE(Cache->ListStart, 0u);
		}
		void TearDown() override
		{
			EngineDelete(Cache);
			PlatformGfxListTerm();
			PlatformGfxInit();
		}
	};
}

TEST_F(DisplayListCacheTrimTest, ARelocatedRecordingKeepsOnlyWhatItRecordedAndDrawsTheSame)
{
	const FCacheScene S = RecordCacheScene(*Cache);
	ASSERT_EQ(Cache->Errors.BadAddresses + Cache->Errors.ListOverflows + Cache->Errors.ArenaExhausted, 0u);
	ASSERT_GT(Cache->MainCursor, Cache->MainStart) << "the scene uses every arena";
	// Still recording: nothing is given back.
	EXPECT_EQ(Cache->GiveBackUnusedBuffers(), 0u);
	EXPECT_EQ(Cache->VertexEnd - Cache->VertexStart, DLC_VERTEX_ARENA_BYTES);

	Cache->EndRecording();
	Cache->RelocateAll();
	DWORD Errors = 1;
	const std::vector<BYTE> Before = DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	ASSERT_EQ(Errors, 0u);

	const DWORD Starts[4] = {Cache->ListStart, Cache->MainStart, Cache->VertexStart, Cache->TextureStart};
	const DWORD Used = (Cache->ListCursor - Cache->ListStart) + (Cache->MainCursor - Cache->MainStart) +
		(Cache->VertexCursor - Cache->VertexStart) + (Cache->TextureCursor - Cache->TextureStart);
	constexpr DWORD Whole = DLC_LIST_BYTES + DLC_MAIN_ARENA_BYTES + DLC_VERTEX_ARENA_BYTES + DLC_TEXTURE_ARENA_BYTES;
	const DWORD HeapBefore = EngineHeap.BytesInUse();
	const DWORD Given = Cache->GiveBackUnusedBuffers();
	// Each buffer keeps its used bytes rounded up to 64 bytes.
	EXPECT_GE(Given, Whole - Used - 4 * 64);
	EXPECT_LE(Given, Whole - Used);
	EXPECT_GE(HeapBefore - EngineHeap.BytesInUse(), Given - 4 * 64) << "the heap holds what was given back";
	const DWORD After[4] = {Cache->ListStart, Cache->MainStart, Cache->VertexStart, Cache->TextureStart};
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(After[i], Starts[i]) << "buffer " << i << " stays where its addresses point";
	EXPECT_EQ(Cache->ListEnd, Cache->ListStart + ((Cache->ListCursor - Cache->ListStart + 63) & ~63u));
	EXPECT_EQ(Cache->VertexEnd, Cache->VertexStart + ((Cache->VertexCursor - Cache->VertexStart + 63) & ~63u));
	EXPECT_TRUE(Cache->IsListOffset(S.Paletted));

	const std::vector<BYTE> Again = DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	EXPECT_TRUE(Before == Again) << "the frame drawn from the kept buffers is the same";
	// A second call has nothing more to give; the cache is freed as usual
	// (TearDown) from its shrunk blocks.
	EXPECT_EQ(Cache->GiveBackUnusedBuffers(), 0u);
}

// A cache that recorded nothing keeps 64 bytes of each buffer.
TEST_F(DisplayListCacheTrimTest, AnEmptyRecordingKeepsTheLeastOfEachBuffer)
{
	Cache->RelocateAll();
	const DWORD Given = Cache->GiveBackUnusedBuffers();
	EXPECT_EQ(Given, DLC_LIST_BYTES + DLC_MAIN_ARENA_BYTES + DLC_VERTEX_ARENA_BYTES + DLC_TEXTURE_ARENA_BYTES - 4 * 64);
	EXPECT_EQ(Cache->MainEnd - Cache->MainStart, 64u);
	EXPECT_EQ(Cache->TextureEnd - Cache->TextureStart, 64u);
}
