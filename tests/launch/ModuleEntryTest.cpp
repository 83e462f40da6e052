#include "launch/ModuleEntry.h"
#include "core/base/HeapAllocator.h"
#include "core/base/Memory.h"
#include "platform/UserPartition.h"

#include <gtest/gtest.h>

namespace
{
	INT Largest;
	INT Probes;

	INT ProbeUpTo(INT Size)
	{
		Probes++;
		return Size <= Largest ? 1 : -1;
	}
}

TEST(ModuleEntry, SearchEndsAtTheLargestBlockToTheByte)
{
	for (INT N : {0, 1, 1000, 1024 * 1024 - 1, 1024 * 1024, 1024 * 1024 + 1, 0x1800000, 0x1800000 + 12345, 120 * 1024 * 1024 - 7})
	{
		Largest = N;
		Probes = 0;
		EXPECT_EQ(FindLargestFreeBlock(&ProbeUpTo), N) << N;
		EXPECT_LT(Probes, 200) << N;
	}
}

TEST(ModuleEntry, ProbesTheUserPartition)
{
	// Whatever the partition holds now, the search finds its largest free
	// range, and a probe never keeps the block it tried.
	uint32_t Free = PlatformPartitionLargestFree();
	EXPECT_EQ(FindLargestFreeBlock(&ProbeFreeBlock), (INT)Free);
	EXPECT_EQ(PlatformPartitionLargestFree(), Free);
	EXPECT_EQ(ProbeFreeBlock((INT)Free + 16), -1);
	EXPECT_EQ(ProbeFreeBlock(0), 1);
}

TEST(ModuleEntry, SplitsTheLargestBlock)
{
	FModuleMemorySizes Online = ComputeModuleMemory(0x1800000, 0);
	EXPECT_EQ(Online.Available, 0x1735000);
	EXPECT_EQ(Online.CHeapKiB, 23764);
	EXPECT_EQ(Online.EngineHeapBytes, 0x16B5000);
	EXPECT_EQ(Online.EngineHeapBytes, 23810048);

	// The offline build keeps 256 KiB less back.
	FModuleMemorySizes Offline = ComputeModuleMemory(0x1800000, 1);
	EXPECT_EQ(Offline.EngineHeapBytes - Online.EngineHeapBytes, 0x40000);
	EXPECT_EQ(Offline.CHeapKiB - Online.CHeapKiB, 256);

	// Cut to whole KiB; nothing negative for a tiny block.
	EXPECT_EQ(ComputeModuleMemory(0x1800000 + 1023, 0).Available, 0x1735000);
	FModuleMemorySizes Tiny = ComputeModuleMemory(0x100000, 0);
	EXPECT_EQ(Tiny.Available, 0x100000 - 0xCB000);
	EXPECT_EQ(Tiny.EngineHeapBytes, 0);
	EXPECT_EQ(ComputeModuleMemory(0, 0).CHeapKiB, 0);
}

TEST(ModuleEntry, RunsMainOnItsOwnThreadWithABigStack)
{
	static const TCHAR* Seen;
	static INT SeenCount;
	const TCHAR* Args[] = {"qoron", "Map.jexmap", "-autoexit"};
	INT Result = RunUserMain(3, Args, [](INT ArgC, const TCHAR* const* ArgV) -> INT {
		SeenCount = ArgC;
		Seen = ArgV[2];
		// A frame this large needs far more than the console's stack.
		volatile BYTE Big[4 * 1024 * 1024];
		Big[0] = 1;
		Big[sizeof(Big) - 1] = 2;
		return 42 + Big[0] + Big[sizeof(Big) - 1] - 3;
	});
	EXPECT_EQ(Result, 42);
	EXPECT_EQ(SeenCount, 3);
	EXPECT_STREQ(Seen, "-autoexit");
}

TEST(ModuleEntry, AlignedAllocationsFromTheEngineHeap)
{
	void* P = AllocAligned(64, 100);
	ASSERT_NE(P, nullptr);
	EXPECT_EQ((uintptr_t)P % 64, 0u);
	EXPECT_TRUE(P >= EngineHeap.GetBase() && (BYTE*)P < EngineHeap.GetBase() + EngineHeap.GetSize());
	EngineHeap.Free(P);
}
