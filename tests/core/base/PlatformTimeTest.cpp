/*
 * Checks the copy, random-number, text and clock helpers against memcmp, hand-worked constants and
 * fixed seeds. The helpers keep global state, so the DMA threshold is saved and put back, and the
 * manual clock is switched off at the end of its test.
 */
#include "core/base/PlatformTime.h"
#include "core/base/MemCopy.h"
#include "core/base/Random.h"
#include "core/containers/CString.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <cstring>

TEST(PlatformTime, MemCopyPaths)
{
	alignas(16) BYTE Src[80];
	alignas(16) BYTE Dst[80];
	for (INT i = 0; i < 80; i++)
		Src[i] = (BYTE)(i * 7 + 1);
	struct
	{
		INT DstOff, SrcOff, Count;
	} Cases[] = {
		{0, 0, 32}, // 16-byte aligned quads
		{4, 8, 30}, // 7 words and 2 bytes
		{1, 2, 33}, // byte copy
		{0, 0, 64}, // DMA once the threshold is low
	};
	INT Saved = MemCopyDmaThreshold;
	for (auto C : Cases)
	{
		// 1 << 20 lies far above the small counts, so the 64-byte case alone meets a threshold
		// below its size.
		MemCopyDmaThreshold = C.Count == 64 ? 16 : 1 << 20;
		memset(Dst, 0xEE, sizeof(Dst));
		MemCopy(Dst + C.DstOff, Src + C.SrcOff, C.Count);
		EXPECT_EQ(memcmp(Dst + C.DstOff, Src + C.SrcOff, C.Count), 0);
		// The guard keeps the probe inside Dst; the third case, for example, looks at byte 1 + 33
		// = 34.
		if (C.DstOff + C.Count < 80)
		{
			EXPECT_EQ(Dst[C.DstOff + C.Count], 0xEE) << "nothing past the count";
		}
	}
	MemCopyDmaThreshold = Saved;
	// These calls have no expectation: a null side or a zero count must simply return.
	MemCopy(nullptr, Src, 4);
	MemCopy(Dst, nullptr, 4);
	MemCopy(Dst, Src, 0);
}

TEST(PlatformTime, DmaCalibrationEnds)
{
	INT Saved = MemCopyDmaThreshold;
	MemCopyDmaThreshold = 16;
	CalibrateMemCopyDma();
	EXPECT_TRUE(MemCopyDmaThreshold == 2147483647 || (MemCopyDmaThreshold >= 16 && MemCopyDmaThreshold < 65536));
	MemCopyDmaThreshold = Saved;
}

TEST(PlatformTime, FractionalAndRandomNumbers)
{
	EXPECT_FLOAT_EQ(Fractional(-1.25f), 0.75f);
	EXPECT_EQ(Fractional(2.0f), 0.f);
	EXPECT_FLOAT_EQ(Fractional(3.5f), 0.5f);
	EXPECT_EQ(Fractional(-2.0f), 0.f);

	ResetFastRandomSeed();
	DWORD Seed = 907633515u;
	// The exponent bits of 1.0f with 23 seed bits as mantissa give a float in [1, 2). Here the low
	// bits are 1663851, so the result less 1 is about 0.1983.
	DWORD Bits = 0x3F800000u | (Seed & 0x7FFFFF);
	FLOAT OneToTwo;
	memcpy(&OneToTwo, &Bits, 4);
	EXPECT_EQ(FastRandomFloat(), OneToTwo - 1.f);
	for (INT i = 0; i < 1000; i++)
	{
		FLOAT F = FastRandomFloat();
		ASSERT_GE(F, 0.f);
		ASSERT_LT(F, 1.f);
		FLOAT R = RandomFloat();
		ASSERT_GE(R, 0.f);
		ASSERT_LT(R, 1.f);
		ASSERT_GE(RandomInt(), 0);
	}
	SeedRandom(1);
	INT A = CRandom();
	SeedRandom(1);
	EXPECT_EQ(CRandom(), A);
	// 1103515245 + 12345 = 1103527590 fits in 31 bits, so the mask changes nothing for seed 1.
	EXPECT_EQ(A, (INT)((1u * 1103515245u + 12345u) & 0x7FFFFFFF));
}

TEST(PlatformTime, TextWrappers)
{
	// Full has no terminator, so the length search must stop at 4 and the check uses memcmp.
	TCHAR Full[4] = {'a', 'b', 'c', 'd'};
	StrCatBounded(Full, "x", 4);
	EXPECT_EQ(memcmp(Full, "abcd", 4), 0) << "a full buffer is left alone";

	TCHAR Buf[8] = "ab";
	StrCatBounded(Buf, "cdefghijk", 8);
	EXPECT_STREQ(Buf, "abcdefg");

	const TCHAR* Text = "Menumap01.jexmap";
	EXPECT_EQ(StrFindNoCase(Text, "MENUMAP"), Text);
	EXPECT_EQ(StrFindNoCase(Text, "JEX"), Text + 10);
	EXPECT_EQ(StrFindNoCase(Text, "nothing"), nullptr);

	EXPECT_EQ(StrCompareNoCase("Abc", "aBC"), 0);
	EXPECT_LT(StrCompareNoCase("abc", "abd"), 0);
	EXPECT_GT(StrCompareNoCase("abcd", "abc"), 0);
	EXPECT_EQ(StrCompareNoCaseN("abcX", "ABCy", 3), 0);
	EXPECT_EQ(StrCompareNoCaseN("x", "y", 0), 0);
	TCHAR Up[] = "MiXed_1";
	EXPECT_STREQ(StrUpper(Up), "MIXED_1");

	TCHAR Small[6];
	// The result counts the characters stored, 5 plus a terminator in 6 bytes, not the 7 the
	// number needs.
	EXPECT_EQ(FormatToBuffer(Small, "%d", 1234567), 5);
	EXPECT_STREQ(Small, "12345");
	EXPECT_STREQ(GetComputerName(), "Computer");
	EXPECT_STREQ(GetBaseDirectory(), "");
}

TEST(PlatformTime, SecondsAcrossAClockWrap)
{
	// The low 32 bits go from 500000 below their top to 999999; unsigned subtraction still gives
	// 1500000 microseconds.
	PlatformSetManualClock(true, 0xFFFFFFFFull - 500000);
	ResetSecondsClock();
	GetSeconds();
	FLOAT Before = GetSeconds();
	PlatformAdvanceManualClock(1500000); // the 32-bit clock wraps here
	FLOAT After = GetSeconds();
	EXPECT_NEAR(After - Before, 1.5f, 0.01f);

	StartTime = 0xFFFFFFFFull - 500000;
	EXPECT_NEAR(GetSecondsSinceStart(), 1.5f, 0.01f);
	PlatformSetManualClock(false);
	ResetSecondsClock();
}
