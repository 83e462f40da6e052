/*
 * Checks the hash map and the text hash beneath it. A map keeps its pairs in one array and links
 * them into buckets by index, so the tests look at the bucket count and the chains as well as at
 * lookups. Text keys are equal without regard to ASCII case, which needs a hash that folds the
 * same letters as the comparison. The remaining tests cover duplicate keys, resizing both ways,
 * removal while iterating, copies and archives.
 */
#include "core/containers/Map.h"
#include "core/serialize/MemoryArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Hash holds the index of a bucket's first pair, and HashNext leads on from pair to pair until
	// INDEX_NONE.
	INT ChainLength(TMap<FString, FString>& M, INT Bucket)
	{
		INT N = 0;
		for (INT i = M.Hash[Bucket]; i != INDEX_NONE; i = M.Pairs[i].HashNext)
			N++;
		return N;
	}
}

// The hash taken four characters at a step is the hash of one character
// at a time, at every length and with the characters around the folded
// letters (both cases, their neighbours, bytes whose low seven bits are
// letters).
TEST(TextHash, FourAtAStepIsOneAtATime)
{
	const char Chars[] = {'a', 'z', 'A', 'Z', '@', '[', '`', '{', '_', '0', '9', (char)0x80, (char)0xE1, (char)0xFA, (char)0xC1};
	const INT CharCount = (INT)sizeof(Chars);
	for (INT n = 0; n < 3000; n++)
	{
		std::string Text;
		// Lengths 0 to 13 cover every remainder after steps of four, with up to three whole steps.
		const INT Len = n % 14;
		for (INT i = 0, v = n * 7919 + 17; i < Len; i++, v = v / CharCount + n * (i + 3))
			Text += Chars[v % CharCount];
		// The plain form of the hash: it starts at 0 and has no final inversion, so an empty text
		// gives 0.
		DWORD Want = 0;
		for (char Ch : Text)
		{
			// The cast keeps bytes from 0x80 up from being sign-extended.
			DWORD C = (BYTE)Ch;
			if (C >= 'a' && C <= 'z')
				C -= 32;
			Want = (Want >> 8) ^ CrcTables.Crc[(C ^ Want) & 0xFF];
		}
		ASSERT_EQ(StrHashNoCase(Text.c_str(), Len), Want) << n;
		ASSERT_EQ(StrHashNoCase(Text.c_str()), Want) << n;
	}
}

TEST(TextHash, CaseInsensitiveAndTheTable)
{
	EXPECT_EQ(CrcTables.Crc[0], 0u);
	// The table has the CRC-32 polynomial in its unreflected form while the hash shifts right, so
	// results differ from the common CRC-32.
	EXPECT_EQ(CrcTables.Crc[1], 0x04C11DB7u);
	EXPECT_EQ(StrHashNoCase("abc"), 0xCDC14898u);
	EXPECT_EQ(StrHashNoCase("ABC"), 0xCDC14898u);
	EXPECT_EQ(StrHashNoCase("aBc"), 0xCDC14898u);
	EXPECT_EQ(StrHashNoCase(""), 0u);
	EXPECT_NE(StrHashNoCase("a_c"), StrHashNoCase("A_C") + 1);
	// The two bytes lie 32 apart, as a letter's two cases do, but must not fold.
	EXPECT_NE(StrHashNoCase("\xe9"), StrHashNoCase("\xc9")) << "only a-z fold";
	struct
	{
		// Rounds up, so 257 gives 9. 0 counts as 1, and the largest value gives 32, which is too
		// far to shift a DWORD.
		DWORD N, Log;
	} Cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {256, 8}, {257, 9},
		{65536, 16}, {65537, 17}, {0x1000000, 24}, {0x1000001, 25}, {0x80000000u, 31}, {0xFFFFFFFFu, 32}};
	for (auto C : Cases)
		EXPECT_EQ(CeilLogTwo(C.N), C.Log) << C.N;
}

TEST(Map, BucketsGrowAndEverythingStaysFindable)
{
	TMap<FString, FString> M;
	EXPECT_EQ(M.HashCount, 8);
	for (INT i = 1; i <= 24; i++)
		M.Add(FString::Printf("Key%d", i), FString::Printf("Value%d", i));
	EXPECT_EQ(M.HashCount, 8);
	// The buckets double once there are more pairs than twice their number plus 8: above 24 for 8
	// buckets, 40 for 16 and 72 for 32.
	M.Add(FString("Key25"), FString("Value25"));
	EXPECT_EQ(M.HashCount, 16);
	for (INT i = 26; i <= 41; i++)
		M.Add(FString::Printf("Key%d", i), FString("v"));
	EXPECT_EQ(M.HashCount, 32);
	for (INT i = 42; i <= 73; i++)
		M.Add(FString::Printf("Key%d", i), FString("v"));
	EXPECT_EQ(M.HashCount, 64);
	for (INT i = 1; i <= 25; i++)
	{
		FString* V = M.Find(FString::Printf("KEY%d", i));
		ASSERT_NE(V, nullptr) << i;
		EXPECT_STREQ(**V, *FString::Printf("Value%d", i));
	}
	INT Total = 0;
	for (INT b = 0; b < M.HashCount; b++)
		Total += ChainLength(M, b);
	// After three rebuilds the chains together still hold all 73 pairs.
	EXPECT_EQ(Total, 73);
}

TEST(Map, KeysFoldOnlyAsciiLetters)
{
	TMap<FString, FString> M;
	M.Add("Level_One", "1");
	EXPECT_NE(M.Find("LEVEL_ONE"), nullptr);
	EXPECT_NE(M.Find(FString("level_one")), nullptr);
	EXPECT_EQ(M.Find("Level-One"), nullptr);
	EXPECT_EQ(M.Find("Level_On"), nullptr);

	// The empty key hashes to 0: bucket 0.
	M.Add(FString(), "empty");
	// A new pair goes to the head of its chain, so the bucket names the pair added last.
	EXPECT_EQ(M.Hash[0], M.Pairs.Num - 1);
	EXPECT_STREQ(**M.Find(""), "empty");
}

TEST(Map, DuplicateKeysAndRemoval)
{
	TMap<FString, FString> M;
	M.Add("k", "first");
	// Add does not look for an equal key, so both pairs stay. Find meets the newer one first
	// because it heads the chain.
	M.Add("K", "second");
	EXPECT_EQ(M.Num(), 2);
	EXPECT_STREQ(**M.Find("k"), "second");
	{
		INT* Buckets = M.Hash;
		EXPECT_EQ(M.RemoveKey("missing"), 0);
		EXPECT_EQ(M.Hash, Buckets) << "no removal, no rebuild";
	}
	// Removes every pair with the key and returns how many there were.
	EXPECT_EQ(M.RemoveKey("k"), 2);
	EXPECT_EQ(M.Num(), 0);
	EXPECT_EQ(M.Find("k"), nullptr);
}

TEST(Map, SetReplacesOrAdds)
{
	TMap<FString, INT> M;
	EXPECT_EQ(*M.Set("a", 1), 1);
	EXPECT_EQ(*M.Set("A", 2), 2);
	EXPECT_EQ(M.Num(), 1) << "a key that is there keeps its one pair";
	EXPECT_EQ(*M.Find("a"), 2);
	M.Set("b", 3);
	EXPECT_EQ(M.Num(), 2);
	EXPECT_EQ(*M.Find("b"), 3);
}

TEST(Map, BucketsShrinkAfterRemovals)
{
	// Shrinking starts far below the point of growth: 16 buckets came with the 25th pair, stay
	// down to 4 pairs and become 8 at 3. The gap keeps a map near one limit from being rebuilt
	// again and again.
	for (INT Keep : {4, 3})
	{
		TMap<FString, INT> M;
		for (INT i = 0; i < 25; i++)
			M.Add(FString::Printf("k%d", i), i);
		ASSERT_EQ(M.HashCount, 16);
		for (INT i = Keep; i < 25; i++)
			EXPECT_EQ(M.RemoveKey(FString::Printf("k%d", i)), 1);
		EXPECT_EQ(M.HashCount, Keep == 4 ? 16 : 8);
		for (INT i = 0; i < Keep; i++)
			EXPECT_EQ(*M.Find(FString::Printf("K%d", i)), i);
	}
	TMap<INT, INT> Ints;
	for (INT i = 0; i < 100; i++)
		Ints.Add(i, i * i);
	EXPECT_EQ(*Ints.Find(7), 49);
	{
		// The inner scope ends the iterator before the map is used again.
		TMap<INT, INT>::TIterator It(Ints);
		for (; It; ++It)
			if (It.Key() % 2)
				It.RemoveCurrent();
	}
	EXPECT_EQ(Ints.Num(), 50);
	EXPECT_EQ(Ints.Find(7), nullptr);
	EXPECT_EQ(*Ints.Find(8), 64);
	// 100 pairs had brought 64 buckets, and the 50 left are too many to shrink.
	EXPECT_EQ(Ints.HashCount, 64);
	Ints.Empty();
	EXPECT_EQ(Ints.HashCount, 8);
	EXPECT_EQ(Ints.Num(), 0);
}

TEST(Map, CopiesAndArchives)
{
	TMap<FString, FString> M;
	for (INT i = 0; i < 30; i++)
		M.Add(FString::Printf("k%d", i), FString::Printf("v%d", i));
	TMap<FString, FString> C(M);
	EXPECT_EQ(C.HashCount, 16);
	EXPECT_STREQ(**C.Find("K29"), "v29");
	TMap<FString, FString> D;
	D = M;
	EXPECT_STREQ(**D.Find("k0"), "v0");

	TArray<BYTE> Bytes;
	FBufferWriter W(Bytes);
	W << M;
	TMap<FString, FString> L;
	// Loading must replace what the map held, not add to it.
	L.Add("stale", "x");
	FBufferReader R(Bytes.GetData(), Bytes.Num);
	R << L;
	EXPECT_FALSE(R.IsError);
	EXPECT_EQ(L.Num(), 30);
	EXPECT_EQ(L.Find("stale"), nullptr);
	EXPECT_STREQ(**L.Find("k17"), "v17");
}
