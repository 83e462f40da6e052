/*
 * Exercises the bit-level writer and reader, and the byte-array reader and writer, mostly by
 * writing a known pattern and reading it back. Bits fill each byte from the lowest upwards, and a
 * value may start at any bit, so tests often end with a single 1 bit that reads back wrongly if
 * the two sides disagree on a width. Integers are stored against a maximum, which both sides must
 * pass identically because it decides how many bits are used. Errors are sticky flags on the
 * archive, and the tests also pin down the position and the buffer after a refusal.
 */
#include "core/serialize/BitArchive.h"
#include "core/serialize/ByteArrayReader.h"

#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>

TEST(BitWriter, PacksBitsLowestFirstAndStopsAtTheMaximum)
{
	FBitWriter Writer(10);
	// The first eight bits give 1 + 4 + 8 = 0x0D, the last two give 0x03.
	const BYTE Bits[] = {1, 0, 1, 1, 0, 0, 0, 0, 1, 1};
	for (BYTE B : Bits)
		Writer.WriteBit(B);
	EXPECT_FALSE(Writer.IsError);
	EXPECT_EQ(Writer.GetNumBits(), 10);
	EXPECT_EQ(Writer.GetNumBytes(), 2);
	EXPECT_EQ(Writer.GetData()[0], 0x0D);
	EXPECT_EQ(Writer.GetData()[1], 0x03);

	Writer.WriteBit(1);
	EXPECT_TRUE(Writer.IsError);
	EXPECT_EQ(Writer.GetNumBits(), 10);
	EXPECT_EQ(Writer.GetData()[1], 0x03);
}

TEST(BitWriter, WriteThatDoesNotFitStoresNothing)
{
	FBitWriter Writer(20);
	BYTE Bytes[3] = {0xFF, 0xFF, 0xFF};
	Writer.WriteBit(1);
	Writer.Serialize(Bytes, 3); // 24 bits into 19 left
	EXPECT_TRUE(Writer.IsError);
	EXPECT_EQ(Writer.GetNumBits(), 1);
	EXPECT_EQ(Writer.GetData()[0], 0x01);
	EXPECT_EQ(Writer.GetData()[1], 0x00);
	EXPECT_EQ(Writer.GetData()[2], 0x00);

	DWORD V = 5;
	Writer.SerializeInt(V, 1u << 20); // 20 bits into 19 left
	EXPECT_EQ(Writer.GetNumBits(), 1);

	// No bits (an enumeration of one name) is not a write at all.
	FBitWriter Empty(0);
	// Zero bits fit even into a writer with no room, so the error flag must stay clear.
	Empty.SerializeBits(Bytes, 0);
	EXPECT_FALSE(Empty.IsError);
	EXPECT_EQ(Empty.GetNumBytes(), 0);
}

// Bits and bytes at every alignment come back as written, and nothing
// beyond the bits given leaks into the stream.
TEST(BitArchive, MixedWritesReadBackAtEveryAlignment)
{
	std::mt19937 Rng(7);
	for (INT Lead = 0; Lead < 8; Lead++)
	{
		for (INT Len : {1, 3, 7, 8, 9, 15, 16, 17, 40, 77})
		{
			BYTE Src[16];
			for (BYTE& B : Src)
				B = (BYTE)Rng();
			// Src is random beyond Len as well, so stray high bits of its last byte would damage
			// the 0xA5 that follows.
			BYTE LeadBits = 0xFF, Bytes[2] = {0xA5, 0x3C};
			// The capacity is exactly what is written, so a single surplus bit would raise the
			// error.
			FBitWriter Writer(Lead + Len + 16 + 1);
			Writer.SerializeBits(&LeadBits, Lead);
			Writer.SerializeBits(Src, Len);
			Writer.Serialize(Bytes, 2);
			Writer.WriteBit(1);
			ASSERT_FALSE(Writer.IsError);
			ASSERT_EQ(Writer.GetNumBits(), Lead + Len + 17);

			FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
			BYTE GotLead = 0, Got[16], GotBytes[2];
			// With this fill the masked comparison below holds only if the reader clears the
			// unused high bits of the last byte it writes.
			memset(Got, 0xEE, sizeof(Got));
			Reader.SerializeBits(&GotLead, Lead);
			Reader.SerializeBits(Got, Len);
			Reader.Serialize(GotBytes, 2);
			EXPECT_EQ(Reader.ReadBit(), 1);
			EXPECT_FALSE(Reader.IsError);
			EXPECT_TRUE(Reader.AtEnd());

			EXPECT_EQ(GotLead, Lead ? (BYTE)((1u << Lead) - 1) : 0);
			for (INT i = 0; i < Len / 8; i++)
			{
				EXPECT_EQ(Got[i], Src[i]) << Lead << " " << Len;
			}
			// For Len 9 the second byte carries one bit, so it must equal Src[1] & 0x01.
			if (Len & 7)
			{
				EXPECT_EQ(Got[Len / 8], Src[Len / 8] & ((1u << (Len & 7)) - 1)) << Lead << " " << Len;
			}
			EXPECT_EQ(GotBytes[0], 0xA5);
			EXPECT_EQ(GotBytes[1], 0x3C);
		}
	}
}

TEST(BitArchive, SerializeIntStoresOnlyTheBitsTheMaximumNeeds)
{
	struct FCase
	{
		DWORD Max, Value, Expected;
		INT Bits;
	};
	// A bit is sent only while the value so far plus that bit stays below Max. For Max 5, the
	// value 4 has its low bits clear, so 0 + 4 < 5 and the third bit is sent; 3 reaches 1 + 2, and
	// 3 + 4 is not below 5, so two bits do. The width therefore depends on the value, not just on
	// Max.
	const FCase Cases[] = {
		{0, 0, 0, 0}, // nothing lies below 0: read as 0, no bits
		{0, 5, 0, 0},
		{1, 0, 0, 0},
		{1, 9, 0, 0},
		{2, 1, 1, 1},
		{5, 4, 4, 3},
		{5, 3, 3, 2}, // the sum with the next bit would reach 5
		{5, 7, 3, 2}, // not below 5: the reader cannot have it back
		{256, 255, 255, 8},
		{257, 256, 256, 9},
		{0x80000000u, 0x7FFFFFFFu, 0x7FFFFFFFu, 31},
		{0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFEu, 32},
		{0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, 31},
		{16384, 16385, 1, 14}, // a power of two sends the value modulo itself
	};
	for (const FCase& C : Cases)
	{
		FBitWriter Writer(64);
		DWORD V = C.Value;
		Writer.SerializeInt(V, C.Max);
		EXPECT_EQ(Writer.GetNumBits(), C.Bits) << C.Max << " " << C.Value;
		// This 1 directly follows the integer, so it reads back right only if the reader stops
		// after as many bits as were written.
		Writer.WriteBit(1);
		FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
		// Even with no bits to read, the target must be overwritten, with 0.
		DWORD Got = 12345;
		Reader.SerializeInt(Got, C.Max);
		EXPECT_EQ(Got, C.Expected) << C.Max << " " << C.Value;
		EXPECT_EQ(Reader.ReadBit(), 1);
		EXPECT_FALSE(Reader.IsError);
	}
}

TEST(BitReader, UntrustedBitsNeverGiveAValueAtOrAboveTheMaximum)
{
	std::mt19937 Rng(11);
	const DWORD Maxes[] = {0, 1, 2, 3, 5, 6, 7, 100, 255, 1000, 0x80000001u, 0xFFFFFFFFu};
	for (DWORD Max : Maxes)
	{
		for (INT Trial = 0; Trial < 200; Trial++)
		{
			BYTE Data[4];
			for (BYTE& B : Data)
				B = (BYTE)Rng();
			// Between 0 and 32 bits are available, so some reads run out midway and must still
			// respect the maximum.
			FBitReader Reader(Data, (INT)(Rng() % 33));
			// Starts at a value that fails the check for each maximum, so a reader that leaves V
			// unset is caught.
			DWORD V = 0xFFFFFFFFu;
			Reader.SerializeInt(V, Max);
			// A maximum of 0 has nothing below it; the read must then yield 0, hence the bound of
			// 1.
			EXPECT_LT(V, Max ? Max : 1u);
		}
	}
}

TEST(BitReader, ReadingPastTheEndSetsTheErrorAndYieldsZeros)
{
	BYTE Data[2] = {0xFF, 0xFF};
	FBitReader Reader(Data, 12);
	Data[0] = 0; // the reader holds its own copy
	BYTE Out[2] = {0x55, 0x55};
	Reader.SerializeBits(Out, 4);
	EXPECT_EQ(Out[0], 0x0F);
	// The refusal covers the whole request: the output is zeroed rather than partly filled, and
	// the position stays at 4.
	Reader.Serialize(Out, 2); // 16 bits, 8 left
	EXPECT_TRUE(Reader.IsError);
	EXPECT_EQ(Out[0], 0);
	EXPECT_EQ(Out[1], 0);
	EXPECT_EQ(Reader.GetPosBits(), 4);
	EXPECT_EQ(Reader.GetBitsLeft(), 8);

	FBitReader Short(Data, 1);
	Short.ReadBit();
	EXPECT_FALSE(Short.IsError);
	EXPECT_EQ(Short.ReadBit(), 0);
	EXPECT_TRUE(Short.IsError);
}

TEST(ByteArrayArchives, ReaderPositionsAndBounds)
{
	TArray<BYTE> Bytes;
	for (INT i = 0; i < 5; i++)
		Bytes.AddItem((BYTE)(10 + i));
	FByteArrayReader Reader(Bytes);
	EXPECT_TRUE(Reader.IsLoading);
	EXPECT_EQ(Reader.TotalSize(), 5);
	BYTE Out[4] = {};
	Reader.Serialize(Out, 2);
	EXPECT_EQ(Out[1], 11);
	EXPECT_EQ(Reader.Tell(), 2);
	Reader.Seek(4);
	EXPECT_FALSE(Reader.AtEnd());
	Reader.Serialize(Out, 1);
	EXPECT_EQ(Out[0], 14);
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_FALSE(Reader.IsError);

	// A read that overruns zeroes the requested bytes and does not advance, so Tell still gives 3.
	Reader.Seek(3);
	Out[0] = Out[1] = Out[2] = 0x77;
	Reader.Serialize(Out, 3); // two left
	EXPECT_TRUE(Reader.IsError);
	EXPECT_EQ(Out[0], 0);
	EXPECT_EQ(Out[2], 0);
	EXPECT_EQ(Reader.Tell(), 3);

	FByteArrayReader Seeker(Bytes);
	// A seek beyond the five bytes is refused and leaves the position where it was.
	Seeker.Seek(6);
	EXPECT_TRUE(Seeker.IsError);
	EXPECT_EQ(Seeker.Tell(), 0);
}

TEST(ByteArrayArchives, WriterGrowsAndOverwrites)
{
	TArray<BYTE> Bytes;
	FByteArrayWriter Writer(Bytes);
	EXPECT_TRUE(Writer.IsSaving);
	std::vector<BYTE> Expected;
	for (INT i = 0; i < 5000; i++)
	{
		BYTE B = (BYTE)(i * 7);
		Writer.Serialize(&B, 1);
		Expected.push_back(B);
	}
	BYTE Two[2] = {1, 2};
	// Position 4999 is the last byte written, so the two bytes overwrite one and append one, for
	// 5001 in total.
	Writer.Seek(4999);
	Writer.Serialize(Two, 2);
	Expected[4999] = 1;
	Expected.push_back(2);
	EXPECT_FALSE(Writer.IsError);
	ASSERT_EQ(Bytes.Num, 5001);
	EXPECT_EQ(Writer.Tell(), 5001);
	EXPECT_EQ(0, memcmp(Bytes.GetData(), Expected.data(), Expected.size()));
	Writer.Seek(5002);
	EXPECT_TRUE(Writer.IsError);
}

// The network's bit tables: a single bit, an integer below a power of two
// and one below 2047 pack into two bytes.
TEST(BitWriter, HeaderFieldsPackAsTheWireExpects)
{
	FBitWriter Writer(64);
	Writer.WriteBit(1);
	Writer.WriteInt(5, 8);
	Writer.WriteInt(1024, 2047);
	ASSERT_FALSE(Writer.IsError);
	EXPECT_EQ(Writer.GetNumBits(), 15);
	ASSERT_EQ(Writer.GetNumBytes(), 2);
	// The single 1 is bit 0 and 5 (binary 101) sets bits 1 and 3: 1 + 2 + 8 = 0x0B. 1024 starts at
	// bit 4, so its bit 10 lands on bit 14, which is 0x40 in the second byte.
	EXPECT_EQ(Writer.GetData()[0], 0x0B);
	EXPECT_EQ(Writer.GetData()[1], 0x40);

	FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
	EXPECT_EQ(Reader.ReadBit(), 1);
	EXPECT_EQ(Reader.ReadInt(8), 5u);
	EXPECT_EQ(Reader.ReadInt(2047), 1024u);
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_FALSE(Reader.IsError);
}

TEST(BitWriter, IntegerWidthsBelowAMaximum)
{
	struct FCase
	{
		DWORD Value, Max;
		INT Bits;
		DWORD Read;
	};
	// With a maximum of 2047, 1023 stops after ten bits because 1023 + 1024 is not below 2047,
	// while 1024 needs the eleventh. With a power of two the width is fixed and higher bits drop
	// out: 1026 below 1024 reads as 2.
	const FCase Cases[] = {
		{1023, 2047, 10, 1023},
		{1024, 2047, 11, 1024},
		{2046, 2047, 11, 2046},
		{16385, 16384, 14, 1}, // packet numbers wrap instead of sticking
		{16383, 16384, 14, 16383},
		{1026, 1024, 10, 2},
		{7, 1, 0, 0},
		{7, 0, 0, 0},
	};
	for (const FCase& C : Cases)
	{
		FBitWriter Writer(32);
		Writer.WriteInt(C.Value, C.Max);
		EXPECT_EQ(Writer.GetNumBits(), C.Bits) << C.Value << " below " << C.Max;
		// The reader gets all 32 bits, not the written count, so it has to find the end of the
		// integer by itself.
		FBitReader Reader(Writer.GetData(), 32);
		EXPECT_EQ(Reader.ReadInt(C.Max), C.Read) << C.Value << " below " << C.Max;
		EXPECT_EQ(Reader.GetPosBits(), C.Bits);
	}
}

TEST(BitWriter, RoomCheckCountsTheWholeWidthAndARefusalChangesNothing)
{
	// 12 free bits cannot take an integer below 16384, even though a 0
	// would only be 14 zero bits.
	FBitWriter Twelve(12);
	Twelve.WriteInt(0, 16384);
	EXPECT_TRUE(Twelve.IsError);
	EXPECT_EQ(Twelve.GetNumBits(), 0);

	// The flag stays, and a later write that fits goes in.
	FBitWriter Eight(8);
	BYTE Two[2] = {0xFF, 0xFF};
	Eight.SerializeBits(Two, 9);
	EXPECT_TRUE(Eight.IsError);
	EXPECT_EQ(Eight.GetNumBits(), 0);
	EXPECT_EQ(Eight.GetData()[0], 0);
	Eight.WriteBit(1);
	EXPECT_EQ(Eight.GetNumBits(), 1);
	EXPECT_EQ(Eight.GetData()[0], 1);

	FBitWriter Empty;
	EXPECT_EQ(Empty.GetNumBytes(), 0);
	FBitWriter Nine(16);
	// Nine bits round up to two bytes.
	for (INT i = 0; i < 9; i++)
		Nine.WriteBit(0);
	EXPECT_EQ(Nine.GetNumBytes(), 2);
}

TEST(BitReader, IntegerReadStopsAtTheEndWithWhatItHad)
{
	// These are ten 1 bits, or 1023, where 16384 asks for 14. Unlike a byte read, an integer read
	// that runs out keeps the bits it got and uses up the rest.
	BYTE Data[2] = {0xFF, 0x03};
	FBitReader Reader(Data, 10);
	EXPECT_EQ(Reader.ReadInt(16384), 1023u);
	EXPECT_TRUE(Reader.IsError);
	EXPECT_TRUE(Reader.AtEnd());

	// Taking exactly the last bit is not an error; only asking for more is.
	FBitReader Clean(Data, 3);
	EXPECT_FALSE(Clean.AtEnd());
	Clean.ReadInt(8);
	EXPECT_FALSE(Clean.IsError);
	EXPECT_TRUE(Clean.AtEnd());

	// A maximum of 1 is no bits at all.
	FBitReader None(Data, 10);
	EXPECT_EQ(None.ReadInt(1), 0u);
	EXPECT_EQ(None.GetPosBits(), 0);
}

TEST(BitMark, RestoreZeroesWhatItTakesBack)
{
	FBitWriter Writer(64);
	for (INT i = 0; i < 13; i++)
		Writer.WriteBit((BYTE)(i % 3 != 0));
	const BYTE First = Writer.GetData()[0];
	// Of the 13 bits, five lie in the second byte, so 0x1F masks the part that must survive.
	const BYTE SecondLow = Writer.GetData()[1] & 0x1F;
	FBitMark Mark(Writer);
	for (INT i = 13; i < 40; i++)
		Writer.WriteBit(1);
	// Restore has to take back the error state as well as the bits.
	Writer.SetOverflowed();
	Mark.Restore(Writer);
	EXPECT_EQ(Writer.GetNumBits(), 13);
	EXPECT_FALSE(Writer.IsError);
	EXPECT_EQ(Writer.GetData()[0], First);
	EXPECT_EQ(Writer.GetData()[1], SecondLow);
	for (INT i = 2; i < 6; i++)
		EXPECT_EQ(Writer.GetData()[i], 0) << i;
	// The writer goes on from the mark as if the rest had never been.
	Writer.WriteBit(1);
	// Bit 13 is bit 5 of the second byte, hence 0x20.
	EXPECT_EQ(Writer.GetData()[1], SecondLow | 0x20);
}

TEST(BitArchive, CopyBitsLeavesBitsOutsideItsRange)
{
	BYTE Dest[3] = {0xFF, 0x00, 0xA5};
	const BYTE Src[2] = {0x05, 0xFF}; // 101 in its low bits
	CopyBits(Dest, 2, Src, 0, 3);
	EXPECT_EQ(Dest[0], 0xF7); // bits 2..4 are 1, 0, 1; the rest stays
	EXPECT_EQ(Dest[1], 0x00);
	// Source bits 4 to 9 are 0, 0, 0, 0, 1, 1 and go to bits 6 to 11: bits 6 and 7 of 0xF7 are
	// cleared, giving 0x37, and bits 10 and 11 give 0x0C.
	CopyBits(Dest, 6, Src, 4, 6); // crosses a byte in both
	EXPECT_EQ(Dest[0], 0x37);
	EXPECT_EQ(Dest[1], 0x0C);
	EXPECT_EQ(Dest[2], 0xA5);
	CopyBits(Dest, 0, Src, 0, 0);
	EXPECT_EQ(Dest[0], 0x37);
}

TEST(BitReader, SetDataTakesTheNextBitsOfAnotherReader)
{
	FBitWriter Writer(64);
	Writer.WriteInt(3, 8);
	BYTE Payload[2] = {0xAB, 0x01};
	Writer.SerializeBits(Payload, 9);
	FBitReader Packet(Writer.GetData(), Writer.GetNumBits(), 1);
	EXPECT_EQ(Packet.ReadInt(8), 3u);
	FBitReader Bunch;
	// A stale error must not survive being given new data.
	Bunch.IsError = 1;
	// The nine bits start at bit 3 of the packet but land at bit 0 of Bunch, and Packet moves past
	// them.
	Bunch.SetData(Packet, 9);
	EXPECT_FALSE(Bunch.IsError);
	EXPECT_EQ(Bunch.GetNumBits(), 9);
	EXPECT_EQ(Bunch.GetData()[0], 0xAB);
	EXPECT_EQ(Bunch.GetData()[1], 0x01);
	EXPECT_TRUE(Packet.AtEnd());
	FBitReader Short;
	// Packet is already used up, so the error is raised on the source, and Short gets zeros.
	Short.SetData(Packet, 4);
	EXPECT_TRUE(Packet.IsError);
	EXPECT_EQ(Short.GetData()[0], 0);
}
