#include "tests/platform/graphics/GeListFixture.h"
#include "platform/graphics/GeMemory.h"

namespace
{
	// Keeps what the executor tells the rasteriser besides primitives.
	class FGeMemoryWatch : public FGeRasteriser
	{
	public:
		int Flushes = 0;
		std::vector<std::pair<uint32_t, uint32_t>> Written;
		void FlushTextures() override { Flushes++; }
		void MemoryWritten(uint32_t Address, uint32_t Size) override { Written.push_back({Address, Size}); }
	};

	class GeTransferTest : public GeListTest
	{
	protected:
		static constexpr uint32_t SOURCE = EDRAM_BASE + 0x100000;
		static constexpr uint32_t DEST = EDRAM_BASE + 0x110000;
		FGeMemoryWatch Watch;

		void SetUp() override
		{
			GeListTest::SetUp();
			SetGeRasteriser(&Watch);
			Watch.Flushes = 0;
			Watch.Written.clear();
			memset(PlatformPtr(SOURCE), 0, 0x20000);
		}
		// A transfer of Width x Height pixels of Bytes each.
		void Transfer(uint32_t From, uint32_t FromStride, int Sx, int Sy, uint32_t To, uint32_t ToStride, int Dx, int Dy, int Width, int Height, int Bytes)
		{
			Cmd(GE_CMD_TRXSBP, From & 0xFFFFFF);
			Cmd(GE_CMD_TRXSBW, ((From >> 24) << 16) | FromStride);
			Cmd(GE_CMD_TRXSPOS, (uint32_t)(Sy << 10 | Sx));
			Cmd(GE_CMD_TRXDBP, To & 0xFFFFFF);
			Cmd(GE_CMD_TRXDBW, ((To >> 24) << 16) | ToStride);
			Cmd(GE_CMD_TRXDPOS, (uint32_t)(Dy << 10 | Dx));
			Cmd(GE_CMD_TRXSIZE, (uint32_t)((Height - 1) << 10 | (Width - 1)));
			Cmd(GE_CMD_TRXKICK, Bytes == 4 ? 1 : 0);
		}
	};
} // namespace

TEST_F(GeTransferTest, CopiesARectangleBetweenStrides)
{
	for (int Bytes : {2, 4})
	{
		SCOPED_TRACE(Bytes);
		Words.clear();
		SetUp();
		// Source: 8 pixels a row, each byte of pixel (x, y) = 16 y + x + 1.
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 8; x++)
				memset((uint8_t*)PlatformPtr(SOURCE) + (y * 8 + x) * Bytes, 16 * y + x + 1, (size_t)Bytes);
		Transfer(SOURCE, 8, 2, 1, DEST, 16, 5, 2, 3, 2, Bytes);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		const uint8_t* D = (const uint8_t*)PlatformPtr(DEST);
		for (int y = 0; y < 6; y++)
			for (int x = 0; x < 16; x++)
			{
				const bool Inside = x >= 5 && x < 8 && y >= 2 && y < 4;
				const int Expected = Inside ? 16 * (y - 1) + (x - 3) + 1 : 0;
				for (int b = 0; b < Bytes; b++)
					ASSERT_EQ(D[(y * 16 + x) * Bytes + b], Expected) << x << "," << y;
			}
		// The rows written are reported, first byte to last.
		ASSERT_EQ(Watch.Written.size(), 1u);
		EXPECT_EQ(Watch.Written[0].first, (DEST + (2 * 16 + 5) * Bytes) & GE_ADDRESS_MASK);
		EXPECT_EQ(Watch.Written[0].second, (uint32_t)((16 + 3) * Bytes));
	}
}

TEST_F(GeTransferTest, RowsOutsideMappedMemoryAreSkipped)
{
	// Destination rows of 64 pixels from 2 rows before the end of graphics
	// memory: two rows land, the rest would fall off its end.
	const uint32_t To = EDRAM_BASE + EDRAM_SIZE - 2 * 64 * 4;
	memset(PlatformPtr(To), 0, 2 * 64 * 4);
	memset(PlatformPtr(SOURCE), 0x5A, 64 * 4 * 8);
	Transfer(SOURCE, 64, 0, 0, To, 64, 0, 0, 64, 8, 4);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(((const uint8_t*)PlatformPtr(To))[2 * 64 * 4 - 1], 0x5A);
	ASSERT_EQ(Watch.Written.size(), 1u);
	EXPECT_EQ(Watch.Written[0].second, 2u * 64 * 4);
}

TEST_F(GeTransferTest, TextureFlushReachesTheRasteriser)
{
	Cmd(GE_CMD_TFLUSH, 0);
	Cmd(GE_CMD_TFLUSH, 0);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	EXPECT_EQ(Watch.Flushes, 2);
	EXPECT_TRUE(Watch.Written.empty());
}
