/*
 * Checks how archives turn integers, strings, arrays and raw bits into bytes and back. SaveIndex
 * and LoadIndex carry the compact index tests: one writes a value into a byte array under a chosen
 * LicenseeVer, the other reads it back and can report how many bytes that took. Other tests feed
 * hand-built bytes to a reader, so what they expect follows from the format and not from the
 * writer. Failure is observed through the error flags on the archive and through what is left in
 * the target variable.
 */
#include "core/serialize/MemoryArchive.h"
#include "core/containers/String.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
	std::vector<BYTE> SaveIndex(INT Value, INT Licensee = 24)
	{
		TArray<BYTE> Bytes;
		FBufferWriter W(Bytes);
		// Must be set before the value goes through, because it selects between the compact form
		// and four plain bytes.
		W.LicenseeVer = Licensee;
		W << AR_INDEX(Value);
		return std::vector<BYTE>(Bytes.begin(), Bytes.end());
	}
	INT LoadIndex(const std::vector<BYTE>& Bytes, INT Licensee = 24, INT* Consumed = nullptr)
	{
		FBufferReader R(Bytes.data(), (INT)Bytes.size());
		R.LicenseeVer = Licensee;
		// A load that stores nothing would hand back 12345 and fail the caller's comparison. Input
		// that is meant to fail cannot go through this helper, since it expects IsError to stay
		// clear.
		INT V = 12345;
		R << AR_INDEX(V);
		EXPECT_FALSE(R.IsError);
		if (Consumed)
			*Consumed = R.Tell();
		return V;
	}

	// Counts what passes through without loading or saving.
	class FCountingArchive : public FArchive
	{
	public:
		void Serialize(void*, INT Length) override { Bytes += Length; }
		INT Bytes = 0;
	};
}

TEST(CompactIndex, EncodingsFromTheRule)
{
	// In the first byte 0x80 is the sign, 0x40 says that more follows, and six bits hold the low
	// end of the magnitude; the next bytes add seven bits each, with 0x80 as continuation. 100 is
	// 36 + 1 * 64, so it becomes 0x40 | 0x24 = 0x64, then 0x01. The lowest INT has magnitude 2^31,
	// which leaves 0x10 for the fifth byte.
	struct
	{
		INT Value;
		std::vector<BYTE> Bytes;
	} Cases[] = {
		{0, {0x00}},
		{63, {0x3F}},
		{64, {0x40, 0x01}},
		{-1, {0x81}},
		{-64, {0xC0, 0x01}},
		{100, {0x64, 0x01}},
		{8191, {0x7F, 0x7F}},
		{8192, {0x40, 0x80, 0x01}},
		{2147483647, {0x7F, 0xFF, 0xFF, 0xFF, 0x0F}},
		{(INT)0x80000000u, {0xC0, 0x80, 0x80, 0x80, 0x10}},
	};
	for (auto& C : Cases)
	{
		EXPECT_EQ(SaveIndex(C.Value), C.Bytes) << C.Value;
		EXPECT_EQ(LoadIndex(C.Bytes), C.Value) << C.Value;
	}
}

TEST(CompactIndex, LengthsAndRoundTrips)
{
	// The length grows when the magnitude outgrows 6, 13, 20 or 27 bits: 8191 is 2^13 - 1 and fits
	// two bytes, 8192 needs a third.
	struct
	{
		INT Value;
		size_t Length;
	} Cases[] = {
		{0, 1},
		{63, 1},
		{64, 2},
		{-64, 2},
		{8191, 2},
		{8192, 3},
		{1048575, 3},
		{1048576, 4},
		{134217727, 4},
		{134217728, 5},
		{2147483647, 5},
	};
	for (auto C : Cases)
	{
		auto Bytes = SaveIndex(C.Value);
		EXPECT_EQ(Bytes.size(), C.Length) << C.Value;
		INT Used = 0;
		EXPECT_EQ(LoadIndex(Bytes, 24, &Used), C.Value);
		EXPECT_EQ((size_t)Used, C.Length);
		// From licensee version 33 on, four plain bytes.
		auto Plain = SaveIndex(C.Value, 33);
		ASSERT_EQ(Plain.size(), 4u);
		EXPECT_EQ(LoadIndex(Plain, 33), C.Value);
	}
	// The fixed seed repeats the same values on each run. Evenly drawn INTs rarely have a
	// magnitude below 2^27, so this mainly exercises the five-byte form, and the table above
	// covers the shorter ones.
	std::mt19937 Rng(7);
	for (INT i = 0; i < 20000; i++)
	{
		INT V = (INT)Rng();
		ASSERT_EQ(LoadIndex(SaveIndex(V)), V);
	}
}

// The decoder over bytes in memory answers as the streaming reader does for
// every length and sign, and takes nothing from any shorter run of bytes.
TEST(CompactIndex, DecoderMatchesTheStreamingReader)
{
	std::vector<std::vector<BYTE>> Encodings;
	for (INT V : {0, 63, -1, -63, 64, -64, 8191, -8192, 8192, -1048576, 1048576, -134217727, 134217728, 2147483647, (INT)0x80000000u})
		Encodings.push_back(SaveIndex(V));
	// A last byte with its continuation bit set ends the index all the same.
	Encodings.push_back({0x40, 0x80, 0x80, 0x80, 0xFF});
	Encodings.push_back({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
	for (const std::vector<BYTE>& Bytes : Encodings)
	{
		INT Used = 0;
		const INT Streamed = LoadIndex(Bytes, 24, &Used);
		// The loop over shorter runs below relies on Used being the full length of the encoding.
		ASSERT_EQ((size_t)Used, Bytes.size());
		INT Value = 12345;
		EXPECT_EQ(DecodeCompactIndex(Bytes.data(), (INT)Bytes.size(), Value), Used) << Streamed;
		EXPECT_EQ(Value, Streamed);
		// More bytes than the index takes change nothing.
		std::vector<BYTE> Padded = Bytes;
		Padded.push_back(0x7F);
		EXPECT_EQ(DecodeCompactIndex(Padded.data(), (INT)Padded.size(), Value), Used) << Streamed;
		// Each proper prefix, the empty one included, must give 0 and leave Value alone, so a
		// caller can tell "not enough bytes yet" from a decoded index.
		for (INT Available = 0; Available < Used; Available++)
		{
			Value = 12345;
			EXPECT_EQ(DecodeCompactIndex(Bytes.data(), Available, Value), 0) << Streamed << " in " << Available;
			EXPECT_EQ(Value, 12345);
		}
	}
}

TEST(CompactIndex, CollectingArchiveSeesFourBytes)
{
	FCountingArchive Counter;
	INT V = 100;
	// An archive that neither loads nor saves gets the plain INT, 4 bytes, although 100 would take
	// two in compact form.
	Counter << AR_INDEX(V);
	EXPECT_EQ(Counter.Bytes, 4);
	EXPECT_EQ(V, 100);
}

TEST(CompactIndex, TruncatedInputFailsCleanly)
{
	std::vector<BYTE> Cut = {0x40, 0x80}; // promises more bytes than there are
	// Built by hand because LoadIndex would report the expected error as a test failure.
	FBufferReader R(Cut.data(), (INT)Cut.size());
	INT V = 0;
	R << AR_INDEX(V);
	EXPECT_TRUE(R.IsError);
}

TEST(Archive, SerializeBitsClearsOnlyBeyondTheCount)
{
	BYTE Source[3] = {0xFF, 0xFF, 0xFF};
	for (INT Bits : {8, 16, 11})
	{
		// The 0xEE fill tells bytes that were never touched from bytes that were cleared. With 11
		// bits two bytes are read, the second is masked to its low 3 bits (0xFF becomes 0x07), and
		// the third keeps 0xEE.
		BYTE Out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
		FBufferReader R(Source, 3);
		R.SerializeBits(Out, Bits);
		if (Bits == 8)
		{
			EXPECT_EQ(Out[0], 0xFF);
			EXPECT_EQ(Out[1], 0xEE);
		}
		else if (Bits == 16)
		{
			EXPECT_EQ(Out[1], 0xFF);
			EXPECT_EQ(Out[2], 0xEE);
		}
		else
		{
			EXPECT_EQ(Out[1], 0x07) << "the top five bits of the second byte read back as 0";
			EXPECT_EQ(Out[2], 0xEE);
		}
	}
}

TEST(Archive, DefaultsWithoutAPosition)
{
	FCountingArchive A;
	EXPECT_EQ(A.Ver, 138);
	EXPECT_EQ(A.LicenseeVer, 24);
	// Without a position of its own the base class answers INDEX_NONE, so neither the end nor a
	// stopper can be reached.
	EXPECT_EQ(A.Tell(), INDEX_NONE);
	EXPECT_FALSE(A.AtEnd());
	A.SetStopper(0);
	EXPECT_FALSE(A.IsPastStopper());
	EXPECT_TRUE(A.Close());
	A.IsError = 1;
	EXPECT_FALSE(A.Close());
	EXPECT_TRUE(A.GetError());

	BYTE Data[4] = {};
	FBufferReader R(Data, 4);
	R.SetStopper(2);
	EXPECT_FALSE(R.IsPastStopper());
	INT V;
	R << V;
	// Reading the four-byte INT moves the position from 0 to 4, beyond the stopper at 2. The
	// stopper reports this but does not hold the read back.
	EXPECT_TRUE(R.IsPastStopper());
	EXPECT_TRUE(R.AtEnd());
}

TEST(Archive, ArraysAndStringsRoundTrip)
{
	TArray<BYTE> Bytes;
	{
		FBufferWriter W(Bytes);
		TArray<INT> Ints;
		for (INT i = 0; i < 100; i++)
			Ints.AddItem(i * 7 - 300);
		TArray<FString> Strings;
		Strings.AddItem(FString("alpha"));
		Strings.AddItem(FString());
		Strings.AddItem(FString("gamma"));
		TArray<INT> None;
		W << Ints << Strings << None;
	}
	FBufferReader R(Bytes.GetData(), Bytes.Num);
	TArray<INT> Ints;
	TArray<FString> Strings;
	TArray<INT> None;
	// The old element must go: loading a count of 0 also has to release the storage, hence the
	// null Data below.
	None.AddItem(5);
	R << Ints << Strings << None;
	EXPECT_FALSE(R.IsError);
	EXPECT_TRUE(R.AtEnd());
	ASSERT_EQ(Ints.Num, 100);
	EXPECT_EQ(Ints.Max, 100) << "loading reserves exactly the count";
	EXPECT_EQ(Ints[99], 99 * 7 - 300);
	ASSERT_EQ(Strings.Num, 3);
	EXPECT_STREQ(*Strings[0], "alpha");
	EXPECT_EQ(Strings[1].Num, 0);
	EXPECT_STREQ(*Strings[2], "gamma");
	EXPECT_EQ(None.Num, 0);
	EXPECT_EQ(None.Data, nullptr);
}

TEST(Archive, StringForms)
{
	// An empty string is its length 0 alone.
	TArray<BYTE> Bytes;
	FBufferWriter W(Bytes);
	FString Empty;
	W << Empty;
	ASSERT_EQ(Bytes.Num, 1);
	EXPECT_EQ(Bytes[0], 0);

	// Length 1 (the terminator alone) loads as the empty string; 16-bit
	// characters above 255 become 127.
	BYTE One[] = {0x01, 0x00};
	FBufferReader R1(One, sizeof(One));
	FString S("old");
	R1 << S;
	EXPECT_EQ(S.Num, 0);
	EXPECT_EQ(S.Data, nullptr);

	BYTE Wide[] = {0x83, 0x2C, 0x01, 'A', 0x00, 0x00, 0x00}; // -3: 300, 'A', 0
	// 0x83 is the sign bit plus 3. A negative length announces 16-bit characters, low byte first:
	// 0x2C, 0x01 is 300, which does not fit one byte.
	FBufferReader R2(Wide, sizeof(Wide));
	R2 << S;
	EXPECT_FALSE(R2.IsError);
	ASSERT_EQ(S.Num, 3);
	EXPECT_EQ((BYTE)S.Data[0], 0x7F);
	EXPECT_EQ(S.Data[1], 'A');
}

TEST(Archive, UntrustedLengthsAreRefused)
{
	// A string longer than the archive's bound: both error flags, string kept.
	BYTE Long[] = {0x40, 0x10, 'x'}; // length 1024
	FBufferReader R(Long, sizeof(Long));
	// The bound has to be in place before the string is read. 1024 exceeds 100, which raises the
	// critical flag; the next reader, with no bound set here, fails merely because the data runs
	// out.
	R.MaxSerializeSize = 100;
	FString S("kept");
	R << S;
	EXPECT_TRUE(R.IsError);
	EXPECT_TRUE(R.IsCriticalError);
	EXPECT_STREQ(*S, "kept");

	// Counts larger than what remains never allocate or read past the end.
	FBufferReader R2(Long, sizeof(Long));
	R2 << S;
	EXPECT_TRUE(R2.IsError);
	EXPECT_FALSE(R2.IsCriticalError);
	EXPECT_STREQ(*S, "kept");

	// The count decodes to 2^30 - 1. At four bytes per INT that is 4294967292 bytes, more than an
	// INT can hold, so a size check done in 32 bits could wrap.
	BYTE HugeArray[] = {0x7F, 0xFF, 0xFF, 0xFF, 0x07, 1, 2, 3};
	FBufferReader R3(HugeArray, sizeof(HugeArray));
	TArray<INT> Ints;
	R3 << Ints;
	EXPECT_TRUE(R3.IsError);
	EXPECT_EQ(Ints.Num, 0);

	// 0x81 decodes to -1, which is no valid element count.
	BYTE Negative[] = {0x81};
	FBufferReader R4(Negative, sizeof(Negative));
	R4 << Ints;
	EXPECT_TRUE(R4.IsError);

	// A string without its terminator still ends in one.
	BYTE NoZero[] = {0x03, 'a', 'b', 'c'};
	FBufferReader R5(NoZero, sizeof(NoZero));
	// The length 3 includes the terminator, so the third character gives way to it and 'c' is
	// lost.
	R5 << S;
	EXPECT_FALSE(R5.IsError);
	EXPECT_STREQ(*S, "ab");
}

TEST(Archive, ReadByte)
{
	BYTE Data[] = {0xFE};
	FBufferReader R(Data, 1);
	EXPECT_EQ(ArchiveReadByte(R), 254);
}
