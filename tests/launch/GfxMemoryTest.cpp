#include "launch/client/GfxMemory.h"
#include "platform/MemoryMap.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	class GfxMemoryTest : public testing::Test
	{
	protected:
		void SetUp() override { GfxMemReset(); }
		void TearDown() override { GfxMemReset(); }

		static BYTE* First() { return (BYTE*)PlatformPtr(EDRAM_BASE + GFXMEM_ARENA_OFFSET + 128); }
		static DWORD ArenaSize() { return EDRAM_SIZE - GFXMEM_ARENA_OFFSET - 128; }

		// What a call writes to standard output.
		template<class F> static std::string Output(F Call)
		{
			testing::internal::CaptureStdout();
			Call();
			return testing::internal::GetCapturedStdout();
		}
	};

	const char DoubleFree[] = "Graphics memory free error (double free/overwrite?)!\n";
	const char BadHeapFree[] = "Graphics memory bad system free ptr (double free?)!\n";
}

TEST_F(GfxMemoryTest, BlocksFollowEachOtherAndFreeingJoinsThemAgain)
{
	BYTE* A = (BYTE*)GfxMemAlloc(6144);
	BYTE* B = (BYTE*)GfxMemAlloc(100000);
	EXPECT_EQ(A, First());
	EXPECT_EQ(B, First() + 6272);
	EXPECT_EQ(GfxArena.Begin, First());
	EXPECT_EQ(GfxArena.End, (BYTE*)PlatformPtr(EDRAM_BASE + EDRAM_SIZE));
	EXPECT_EQ(GfxBlockHeader(A)->Tag, GFXMEM_TAG_USED);
	EXPECT_EQ(GfxBlockHeader(A)->Size, 6272u);
	EXPECT_EQ(GfxBlockHeader(B)->Prev, PlatformAddr32(A));
	EXPECT_EQ(GfxArena.FirstFree, B + RoundUp128(100000) + 128);

	EXPECT_EQ(Output([&] { GfxMemFree(B); GfxMemFree(A); }), "");
	FGfxBlockHeader* H = GfxBlockHeader(First());
	EXPECT_EQ(H->Tag, GFXMEM_TAG_FREE);
	EXPECT_EQ(H->Size, ArenaSize());
	EXPECT_EQ(GfxArena.FirstFree, First());
	EXPECT_EQ(GfxBlockHeader(B)->Tag, GFXMEM_TAG_MERGED);

	// The other order joins the same way.
	A = (BYTE*)GfxMemAlloc(6144);
	B = (BYTE*)GfxMemAlloc(100000);
	BYTE* C = (BYTE*)GfxMemAlloc(128);
	GfxMemFree(A);
	GfxMemFree(B);
	EXPECT_EQ(GfxBlockHeader(A)->Size, 6272u + RoundUp128(100000) + 128);
	EXPECT_EQ(GfxBlockHeader(C)->Prev, PlatformAddr32(A));
	GfxMemFree(C);
	EXPECT_EQ(GfxBlockHeader(First())->Size, ArenaSize());
	// A freed hole is found again first.
	EXPECT_EQ(GfxMemAlloc(1), First());
}

TEST_F(GfxMemoryTest, DoubleFreesAndOverwritesAreReported)
{
	BYTE* A = (BYTE*)GfxMemAlloc(1000);
	BYTE* B = (BYTE*)GfxMemAlloc(1000);
	EXPECT_EQ(Output([&] { GfxMemFree(A); }), "");
	EXPECT_EQ(Output([&] { GfxMemFree(A); }), DoubleFree);
	// An address inside a block is no block.
	EXPECT_EQ(Output([&] { GfxMemFree(B + 4); }), DoubleFree);

	// An overwritten header stops the walk, and the request goes to the heap.
	BYTE* C = (BYTE*)GfxMemAlloc(1000);
	EXPECT_EQ(C, A);
	GfxBlockHeader(B)->Tag = 0;
	BYTE* D = nullptr;
	EXPECT_EQ(Output([&] { D = (BYTE*)GfxMemAlloc(1000); }), "Graphics memory allocator error (overwrite?)!\n");
	ASSERT_NE(D, nullptr);
	EXPECT_FALSE(D >= GfxArena.Begin && D < GfxArena.End);
	EXPECT_EQ(Output([&] { GfxMemFree(D); }), "");
	// Freeing next to it reports the bad neighbour and keeps the block.
	EXPECT_EQ(Output([&] { GfxMemFree(C); }), "Graphics memory bad next free error (overwrite?)!\n");
	EXPECT_EQ(GfxBlockHeader(C)->Tag, GFXMEM_TAG_USED);
	GfxBlockHeader(B)->Tag = GFXMEM_TAG_USED;

	// A header whose size would step past the arena is an overwrite too
	// (it must not send the walk outside graphics memory).
	GfxMemReset();
	A = (BYTE*)GfxMemAlloc(128);
	FGfxBlockHeader* Rest = GfxBlockHeader(GfxArena.FirstFree);
	DWORD RestSize = Rest->Size;
	Rest->Size = 0;
	EXPECT_EQ(Output([&] { D = (BYTE*)GfxMemAlloc(128); }), "Graphics memory allocator error (overwrite?)!\n");
	GfxMemFree(D);
	Rest->Size = RestSize;
	B = (BYTE*)GfxMemAlloc(128);
	memset(A, 0, 128 + 116);
	GfxBlockHeader(B)->Prev = PlatformAddr32(A) + 128;
	EXPECT_EQ(Output([&] { GfxMemFree(B); }), "Graphics memory bad previous free error (overwrite?)!\n");
}

TEST_F(GfxMemoryTest, OversizeRequestsComeFromTheHeapAndGoBackOnce)
{
	BYTE* Big = (BYTE*)GfxMemAlloc(EDRAM_SIZE);
	ASSERT_NE(Big, nullptr);
	EXPECT_FALSE(Big >= GfxArena.Begin && Big < GfxArena.End);
	EXPECT_EQ(PlatformAddr32(Big) % 128, 0u);
	DWORD* Words = (DWORD*)Big;
	EXPECT_EQ(Words[-2], GFXMEM_TAG_HEAP);
	Big[EDRAM_SIZE - 1] = 1; // all of it is ours
	EXPECT_EQ(Output([&] { GfxMemFree(Big); }), "");
	EXPECT_EQ(Words[-2], GFXMEM_TAG_HEAP_FREED);
	EXPECT_EQ(Output([&] { GfxMemFree(Big); }), BadHeapFree);
	// An address that is no engine memory at all is refused without being read.
	EXPECT_EQ(Output([] { GfxMemFree(PlatformPtr(0x1000)); }), BadHeapFree);
	GfxMemFree(nullptr);

	EXPECT_EQ(Output([] { EXPECT_EQ(GfxMemAlloc(0xFFFFFFF0u), nullptr); }), "Graphics memory allocator system malloc failed!\n");
}

TEST_F(GfxMemoryTest, TheExactSizeOfTheLastFreeBlockUsesItWhole)
{
	BYTE* A = (BYTE*)GfxMemAlloc(ArenaSize() - 128);
	EXPECT_EQ(A, First());
	EXPECT_EQ(GfxBlockHeader(A)->Size, ArenaSize());
	EXPECT_EQ(GfxArena.FirstFree, GfxArena.End);
	// The arena is full: the next block comes from the heap.
	BYTE* B = (BYTE*)GfxMemAlloc(128);
	EXPECT_FALSE(B >= GfxArena.Begin && B < GfxArena.End);
	GfxMemFree(B);
	EXPECT_EQ(Output([&] { GfxMemFree(A); }), "");
	EXPECT_EQ(GfxBlockHeader(A)->Tag, GFXMEM_TAG_FREE);
	EXPECT_EQ(GfxArena.FirstFree, A);

	// Splitting leaves the block behind pointing at the new free block, so
	// a later free joins it.
	GfxMemReset();
	BYTE* X = (BYTE*)GfxMemAlloc(1000);
	BYTE* Y = (BYTE*)GfxMemAlloc(1000);
	GfxMemFree(X);
	BYTE* Small = (BYTE*)GfxMemAlloc(100); // splits X's block
	EXPECT_EQ(Small, X);
	EXPECT_EQ(GfxBlockHeader(Y)->Prev, PlatformAddr32(Small + 256));
	EXPECT_EQ(Output([&] { GfxMemFree(Y); }), "");
	EXPECT_EQ(GfxBlockHeader(Small + 256)->Size, ArenaSize() - 256);
}

TEST(GfxMemorySizes, RoundingAndPowersOfTwo)
{
	EXPECT_EQ(RoundUp128(0), 0u);
	EXPECT_EQ(RoundUp128(1), 128u);
	EXPECT_EQ(RoundUp128(128), 128u);
	EXPECT_EQ(RoundUp16(17), 32u);
	EXPECT_EQ(NextPowerOfTwo(0), 1u);
	EXPECT_EQ(NextPowerOfTwo(1), 1u);
	EXPECT_EQ(NextPowerOfTwo(480), 512u);
	EXPECT_EQ(NextPowerOfTwo(512), 512u);
	EXPECT_EQ(NextPowerOfTwo(0xFFFFFFFFu), 0x80000000u);
}
