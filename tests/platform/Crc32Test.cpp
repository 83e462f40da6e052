#include "platform/RawDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
	// zlib's checksum, one byte at a time: the reference every length and
	// alignment must agree with.
	uint32_t ReferenceCrc(uint32_t Crc, const uint8_t* P, size_t Size)
	{
		for (size_t i = 0; i < Size; i++)
			Crc = (uint32_t)crc32(Crc, P + i, 1);
		return Crc;
	}
}

TEST(Crc32Test, KnownValues)
{
	EXPECT_EQ(PlatformCrc32(0, "123456789", 9), 0xCBF43926u);
	EXPECT_EQ(PlatformCrc32(0, "", 0), 0u);
	std::vector<uint8_t> Zeros(4096, 0);
	EXPECT_EQ(PlatformCrc32(0, Zeros.data(), (uint32_t)Zeros.size()), (uint32_t)crc32(0, Zeros.data(), 4096));
}

// Lengths around the folded paths' limits (their minimums, each 16-, 64-
// and 256-byte step), at every alignment, from a fresh start and continued.
TEST(Crc32Test, MatchesReferenceAtEveryLengthAndAlignment)
{
	std::mt19937 Random(1234);
	std::vector<uint8_t> Data(70000);
	for (auto& B : Data)
		B = (uint8_t)Random();
	const size_t Lengths[] = {0, 1, 15, 16, 63, 64, 65, 127, 128, 255, 256, 257, 271, 272, 319, 320, 321, 511, 512, 513,
		527, 767, 768, 1000, 1023, 1024, 1039, 4096, 4111, 65536, 65537, 69000};
	for (size_t Length : Lengths)
		for (size_t Offset = 0; Offset < 16; Offset++)
			for (uint32_t Seed : {0u, 0xFFFFFFFFu, 0x12345678u})
			{
				ASSERT_EQ(PlatformCrc32(Seed, Data.data() + Offset, (uint32_t)Length),
					ReferenceCrc(Seed, Data.data() + Offset, Length))
					<< "length " << Length << " offset " << Offset << " seed " << Seed;
			}
}

// A checksum taken in pieces equals the one over the whole.
TEST(Crc32Test, PiecesContinueTheWhole)
{
	std::vector<uint8_t> Data(300000);
	std::mt19937 Random(99);
	for (auto& B : Data)
		B = (uint8_t)Random();
	const uint32_t Whole = PlatformCrc32(0, Data.data(), (uint32_t)Data.size());
	EXPECT_EQ(Whole, (uint32_t)crc32(0, Data.data(), (uInt)Data.size()));
	for (size_t Piece : {1u, 17u, 300u, 4096u, 65536u})
	{
		uint32_t Crc = 0;
		for (size_t Done = 0; Done < Data.size(); Done += Piece)
		{
			size_t N = Data.size() - Done < Piece ? Data.size() - Done : Piece;
			Crc = PlatformCrc32(Crc, Data.data() + Done, (uint32_t)N);
		}
		EXPECT_EQ(Crc, Whole) << "pieces of " << Piece;
	}
}

// Zero bytes taken by count give what reading them would.
TEST(Crc32Test, ZerosByCountMatchZerosRead)
{
	std::vector<uint8_t> Zeros(1 << 20, 0);
	for (uint64_t Count : {0ull, 1ull, 3ull, 16ull, 255ull, 4096ull, 65537ull, 1048576ull})
		for (uint32_t Seed : {0u, 0xFFFFFFFFu, 0xCBF43926u})
			EXPECT_EQ(PlatformCrc32Zeros(Seed, Count), PlatformCrc32(Seed, Zeros.data(), (uint32_t)Count))
				<< "count " << Count << " seed " << Seed;
	// Past 4 GiB, as two halves read.
	const uint32_t Half = PlatformCrc32Zeros(0x1234u, 3ull << 31);
	EXPECT_EQ(PlatformCrc32Zeros(0x1234u, 6ull << 31), PlatformCrc32Zeros(Half, 3ull << 31));
}
