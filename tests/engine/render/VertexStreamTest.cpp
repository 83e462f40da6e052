// The raw copies that vertex streams and index buffers hand the render
// device: made once, 16-byte aligned, kept until released.
#include "tests/engine/render/RenderTestStreams.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>

TEST(VertexStream, RawCopyIsMadeOnceAlignedAndKeptUntilReleased)
{
	FTestStream Stream(40);
	void* First = nullptr;
	Stream.GetRawStreamData(&First, 3);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ((uintptr_t)First % 16, 0u);
	EXPECT_GE((BYTE*)First, (BYTE*)Stream.RawData);
	EXPECT_LT((BYTE*)First, (BYTE*)Stream.RawData + 16) << "the copy starts at the block's first multiple of 16";
	EXPECT_EQ(memcmp(First, Stream.Bytes.data(), 40), 0) << "the first vertex argument does not move the copy";

	// Changed vertices do not reach the copy until it is released.
	Stream.Bytes[0] = 0xEE;
	Stream.Asked.clear();
	void* Second = nullptr;
	Stream.GetRawStreamData(&Second, 0);
	EXPECT_EQ(Second, First);
	EXPECT_TRUE(Stream.Asked.empty()) << "no second copy";
	EXPECT_NE(((BYTE*)Second)[0], 0xEE);

	Stream.ReleaseRawStreamData();
	EXPECT_EQ(Stream.RawData, nullptr);
	Stream.ReleaseRawStreamData(); // nothing to release
	void* Third = nullptr;
	Stream.GetRawStreamData(&Third, 0);
	EXPECT_EQ(((BYTE*)Third)[0], 0xEE);
}

TEST(VertexStream, EmptyStreamStillGetsABlockAndIsNotAskedForData)
{
	FTestStream Stream(0);
	void* Data = nullptr;
	Stream.GetRawStreamData(&Data, 0);
	ASSERT_NE(Stream.RawData, nullptr);
	EXPECT_GE((BYTE*)Data, (BYTE*)Stream.RawData);
	EXPECT_LT((BYTE*)Data, (BYTE*)Stream.RawData + 16);
	// A stream destroyed without ever making a copy frees nothing.
	FTestStream Unused(8);
	EXPECT_EQ(Unused.RawData, nullptr);
}

TEST(IndexBuffer, RawCopyFollowsTheStreamRule)
{
	FTestIndexBuffer Buffer;
	Buffer.Indices = {3, 1, 4, 1, 5};
	void* First = nullptr;
	Buffer.GetRawIndexData(&First);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ((uintptr_t)First % 16, 0u);
	EXPECT_EQ(memcmp(First, Buffer.Indices.data(), 10), 0);
	Buffer.Indices[0] = 9;
	void* Second = nullptr;
	Buffer.GetRawIndexData(&Second);
	EXPECT_EQ(Second, First);
	EXPECT_EQ(((_WORD*)Second)[0], 3);
	Buffer.ReleaseRawIndexData();
	EXPECT_EQ(Buffer.RawData, nullptr);
	EXPECT_EQ(Buffer.GetFlags(), 0);
}
