/*
 * Checks the fixed-address memory regions, the allocators for the user partition and the volatile
 * block, and the test that recognises the graphics memory file. The allocators work on state
 * shared by the whole process, so the tests measure it or release it first and give back what they
 * took.
 */
#include "platform/MemoryMap.h"
#include "platform/UserPartition.h"
#include "platform/VolatileMemory.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

TEST(MemoryMap, RegionsLieAtTheConsoleAddresses)
{
	PlatformMapMemory();
	PlatformMapMemory(); // idempotent
	ASSERT_TRUE(PlatformMemoryMapped());
	struct
	{
		uint32_t Base, Size;
	} Regions[] = {
		{SCRATCHPAD_BASE, SCRATCHPAD_SIZE},
		{EDRAM_BASE, EDRAM_SIZE},
		{VOLATILE_BASE, VOLATILE_SIZE},
	};
	// The volatile block is only accessible while it is held.
	ASSERT_TRUE(PlatformAcquireVolatileBlock());
	for (auto R : Regions)
	{
		// Touching the first and last byte shows that the region is mapped over its full size;
		// volatile keeps the compiler from answering the reads from the values just written.
		volatile uint8_t* P = (uint8_t*)PlatformPtr(R.Base);
		P[0] = 0x5A;
		P[R.Size - 1] = 0xA5;
		EXPECT_EQ(P[0], 0x5A);
		EXPECT_EQ(P[R.Size - 1], 0xA5);
	}
	PlatformReleaseVolatileBlock();
	EXPECT_EQ(PlatformUserMemorySize(), USER_MEMORY_DEFAULT);

	// The uncached alias sees the same graphics memory.
	uint32_t* Cached = (uint32_t*)PlatformPtr(EDRAM_BASE + 0x1000);
	uint32_t* Uncached = (uint32_t*)PlatformPtr((EDRAM_BASE + 0x1000) | UNCACHED_ALIAS_BIT);
	*Cached = 0xDEADBEEF;
	EXPECT_EQ(*Uncached, 0xDEADBEEFu);
	EXPECT_GE(PlatformEdramFd(), 0);
	EXPECT_TRUE(PlatformInRegion(Cached, 4, EDRAM_BASE, EDRAM_SIZE));
	// Cached lies 0x1000 bytes into the region, so this length ends 0x1000 bytes past it: the end
	// of a range counts, not just its start.
	EXPECT_FALSE(PlatformInRegion(Cached, EDRAM_SIZE, EDRAM_BASE, EDRAM_SIZE));
}

TEST(UserPartition, BlocksProbesAndMerging)
{
	// The baseline for the whole test. It can only come back at the end if the freed blocks join
	// the free space around them again.
	uint32_t Largest = PlatformPartitionLargestFree();
	ASSERT_GT(Largest, 1024u * 1024u);
	EXPECT_TRUE(PlatformProbeFreeBlock(Largest));
	EXPECT_FALSE(PlatformProbeFreeBlock(Largest + 16));
	EXPECT_EQ(PlatformPartitionLargestFree(), Largest) << "a probe gives its block back";

	void* A = PlatformPartitionAlloc(4096, 64);
	void* B = PlatformPartitionAlloc(4096);
	ASSERT_NE(A, nullptr);
	ASSERT_NE(B, nullptr);
	EXPECT_EQ(PlatformAddr32(A) % 64, 0u);
	EXPECT_TRUE(PlatformInRegion(A, 4096, USER_MEMORY_BASE, PlatformUserMemorySize()));
	memset(A, 1, 4096);
	PlatformPartitionFree(A);
	PlatformPartitionFree(B);
	PlatformPartitionFree(B); // a second free is ignored
	EXPECT_EQ(PlatformPartitionLargestFree(), Largest);
	EXPECT_EQ(PlatformPartitionAlloc(0), nullptr);
}

TEST(VolatileMemory, BumpFromBothEnds)
{
	// The exact addresses below hold only for an empty block, so whatever is still allocated goes
	// first.
	PlatformReleaseVolatileBlock();
	void* Top = AllocVolatileMemory(100, 64, true);
	ASSERT_NE(Top, nullptr);
	// The start is rounded down to the alignment. If the region ends on a multiple of 64, 100
	// bytes below the end becomes 128 below it.
	EXPECT_EQ(PlatformAddr32(Top), (VOLATILE_BASE + VOLATILE_SIZE - 100) & ~63u);
	void* Bottom = AllocVolatileMemory(10, 4, false);
	EXPECT_EQ(PlatformAddr32(Bottom), VOLATILE_BASE);
	void* Next = AllocVolatileMemory(10, 16, false);
	// The first block took bytes 0 to 9; the next multiple of 16 is 16.
	EXPECT_EQ(PlatformAddr32(Next), VOLATILE_BASE + 16);
	EXPECT_TRUE(IsInVolatileMemory(Top));
	// The address just past the end is already outside.
	EXPECT_FALSE(IsInVolatileMemory(PlatformPtr(VOLATILE_BASE + VOLATILE_SIZE)));
	EXPECT_EQ(AllocVolatileMemory(VOLATILE_SIZE, 4, true), nullptr) << "the top may not pass the bottom";
	EXPECT_EQ(AllocVolatileMemory(VOLATILE_SIZE, 4, false), nullptr);
	PlatformReleaseVolatileBlock();
	EXPECT_FALSE(PlatformVolatileBlockHeld());
}

TEST(MemoryMap, OnlyTheModulesOwnMemoryFileCountsAsGraphicsMemory)
{
	PlatformMapMemory();
	EXPECT_TRUE(PlatformIsGraphicsMemoryFile(PlatformEdramFd()));

	auto MemoryFile = [](const char* Name, off_t Size) {
		int Fd = memfd_create(Name, MFD_CLOEXEC);
		if (Fd >= 0 && ftruncate(Fd, Size) != 0)
		{
			close(Fd);
			return -1;
		}
		return Fd;
	};
	auto PlainFile = [](const std::string& Path, off_t Size) {
		int Fd = open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
		// The open descriptor keeps the file alive without its name, so nothing stays in the
		// folder even if a check fails later.
		if (Fd >= 0)
			unlink(Path.c_str());
		if (Fd >= 0 && ftruncate(Fd, Size) != 0)
		{
			close(Fd);
			return -1;
		}
		return Fd;
	};
	int Pipe[2] = {-1, -1};
	ASSERT_EQ(pipe2(Pipe, O_CLOEXEC), 0);
	std::string Tag = std::to_string(getpid());
	struct
	{
		const char* What;
		int Fd;
		bool Taken;
	} Cases[] = {
		{"a memory file of the module's name", MemoryFile("qor-edram", EDRAM_SIZE), true},
		{"a memory file of another name", MemoryFile("qor-edram-not", EDRAM_SIZE), false},
		{"a memory file of another size", MemoryFile("qor-edram", EDRAM_SIZE / 2), false},
		{"a plain file", PlainFile(testing::TempDir() + "qor_edram_plain_" + Tag, EDRAM_SIZE), false},
		// Files in a memory-backed folder accept seals questions too.
		{"a file of /dev/shm", PlainFile("/dev/shm/qor-edram." + Tag, EDRAM_SIZE), false},
		{"a pipe", Pipe[1], false},
		{"a closed descriptor", 1000, false},
		{"no descriptor", -1, false},
	};
	for (auto& C : Cases)
	{
		// /dev/shm may be missing or not writable. Its row is then skipped, as -1 has a row of its
		// own.
		if (strcmp(C.What, "a file of /dev/shm") != 0 || C.Fd >= 0)
		{
			EXPECT_EQ(PlatformIsGraphicsMemoryFile(C.Fd), C.Taken) << C.What;
		}
		// 1000 is only a number assumed not to be open, so there is nothing to close for it.
		if (C.Fd >= 0 && C.Fd != 1000)
			close(C.Fd);
	}
	// The loop closed Pipe[1] through its row; the reading end was in none.
	close(Pipe[0]);
}
