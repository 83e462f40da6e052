/*
 * Checks the MD5 routines against known digests and confirms that finishing wipes the context.
 * Patterned bytes pass through start, append and finish in chunks of a chosen size, and the 16
 * digest bytes become lowercase hex so that they compare as text.
 */
#include "core/base/Md5.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	// Byte i of the test data is (i * 31 + 7) & 0xFF.
	std::vector<BYTE> Pattern(size_t Size)
	{
		std::vector<BYTE> Data(Size);
		for (size_t i = 0; i < Size; i++)
			Data[i] = (BYTE)((i * 31 + 7) & 0xFF);
		return Data;
	}

	std::string Hex(const BYTE Digest[16])
	{
		static const char Digits[] = "0123456789abcdef";
		std::string Text;
		for (INT i = 0; i < 16; i++)
		{
			Text += Digits[Digest[i] >> 4];
			Text += Digits[Digest[i] & 15];
		}
		return Text;
	}

	// Chunk must be above zero, since the loop advances by it. The last piece is shorter where
	// needed: 65 bytes by 64 go in as 64 and 1. Empty data appends nothing.
	std::string DigestOf(const std::vector<BYTE>& Data, size_t Chunk)
	{
		FMD5Context Context;
		Md5Start(&Context);
		for (size_t i = 0; i < Data.size(); i += Chunk)
			Md5Append(&Context, Data.data() + i, (INT)std::min(Chunk, Data.size() - i));
		BYTE Digest[16];
		Md5Finish(Digest, &Context);
		return Hex(Digest);
	}
}

// Expected digests are md5sum's output for the same bytes.
TEST(Md5, MatchesMd5sum)
{
	// MD5 pads with a marker byte and an 8-byte length to a multiple of 64: 55 bytes still fit one
	// block (55 + 1 + 8 = 64), 56 spill into a second.
	struct
	{
		size_t Size;
		const char* Digest;
	} Cases[] = {
		{0, "d41d8cd98f00b204e9800998ecf8427e"},
		{1, "89e74e640b8c46257a29de0616794d5d"},
		{55, "c9e512626618c9980ef21a96597af94c"},
		{56, "ecde7caa08e9f5657c863df107cac60a"},
		{63, "2f0301069e1c40af7f6c8f843b1b13f2"},
		{64, "b6bf87c24b1bc334e2541387a92b981b"},
		{65, "f168246f08b6134d66bd2a10343fa9f1"},
		{1 << 20, "3f2c8bd9cfde6550fdff4b36617c3261"},
	};
	for (const auto& C : Cases)
	{
		std::vector<BYTE> Data = Pattern(C.Size);
		EXPECT_EQ(DigestOf(Data, Data.size() ? Data.size() : 1), C.Digest) << C.Size;
		// Any split of the input gives the same digest.
		EXPECT_EQ(DigestOf(Data, 7), C.Digest) << C.Size;
		EXPECT_EQ(DigestOf(Data, 64), C.Digest) << C.Size;
	}
}

TEST(Md5, FinishClearsTheContext)
{
	FMD5Context Context;
	Md5Start(&Context);
	const BYTE Abc[] = {'a', 'b', 'c'};
	Md5Append(&Context, Abc, 3);
	BYTE Digest[16];
	Md5Finish(Digest, &Context);
	EXPECT_EQ(Hex(Digest), "900150983cd24fb0d6963f7d28e17f72");
	const BYTE* Raw = (const BYTE*)&Context;
	for (size_t i = 0; i < sizeof(Context); i++)
		ASSERT_EQ(Raw[i], 0);
}
