/*
 * Exercises the sound base layer through its public calls: error reports and breaks, the name
 * checksum, the slope and random helpers, sub-block selection and memory transfers. A recorder on
 * the stack takes the global report hook for as long as it lives, so it is built before the calls
 * whose reports are counted. Several tests change global state, such as break switches, the core
 * host or the sound heap, and put it back so that later tests start from the same ground.
 */
#include "core/base/CoreHost.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndTransfer.h"
#include "sound/tumsa/base/SndUtility.h"
#include "tests/sound/base/SndHeapState.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace
{
	class FFixedCalendarHost : public FCoreHost
	{
	public:
		// A constant seed makes two SeedRandom calls start the same sequence.
		DWORD CalendarSeed() override { return 20061; }
	};
}

TEST(SndError, ReportsReachTheHookAndBreakOnlyWhenSwitchedOn)
{
	CSndReportRecorder Reports;
	SndReportError(8, "Too Many Streaming ::SStream", SND_SEVERITY_ERROR);
	SndBreak(10, "");
	SndReportError(500, "beyond the switches", SND_SEVERITY_ERROR);
	ASSERT_EQ(Reports.Total(), 3);
	EXPECT_FALSE(Reports.Entries()[0].IsBreak);
	EXPECT_TRUE(Reports.Entries()[1].IsBreak);
	// The switch table is global, so the entry goes back to 0 right after the one call that needs
	// it. With it on, a single SndReportError(8) records two entries.
	SndBreakSwitch[8] = 1;
	SndReportError(8, "again", SND_SEVERITY_ERROR);
	SndBreakSwitch[8] = 0;
	EXPECT_EQ(Reports.Count(8, "again"), 2); // the report, then its break
	EXPECT_TRUE(Reports.Entries().back().IsBreak);
	{
		// A nested recorder takes the reports and gives the hook back.
		CSndReportRecorder Inner;
		SndBreak(3, "in SynchroSound");
		EXPECT_EQ(Inner.Count(3, "in SynchroSound"), 1);
	}
	EXPECT_EQ(SndGetReportHook(), &Reports);
	// The inner recorder took the break with code 3, so the outer one must not have seen it.
	EXPECT_EQ(Reports.Count(3), 0);
}

TEST(SndUtility, ChecksumIsZlibsCrc32)
{
	CEventNameChecksum Crc;
	// The name with \xE9 bytes checks values above 127, where a sign-extended char would go wrong.
	for (const char* Name : {"", "a", "Play_Music_Menu", "STOP_ALL", "Amb_Beach_Loop", "M01_BEACH", "\xE9v\xE9nement", "123456789"})
		EXPECT_EQ(Crc.Checksum(Name), (DWORD)crc32(0, (const Bytef*)Name, (uInt)strlen(Name))) << Name;
	// This is the standard CRC-32 check value, so the test does not rest on zlib alone.
	EXPECT_EQ(Crc.Checksum("123456789"), 0xCBF43926u);
}

TEST(SndUtility, SlopeToTurnByWholeDegrees)
{
	struct FCase
	{
		FLOAT Slope, Turn;
	};
	// Turns are fractions of a full circle, counted in whole degrees and kept to four decimals:
	// 0.0028 is 1/360 and 0.2472 is 89/360. Slope -0.5 is 26.57 degrees and gives 26/360, or
	// 0.0722, with its sign. Slope 1 is expected at 44/360, and even 0.001 gives a whole degree.
	for (const FCase& Case : std::vector<FCase>{{0.f, 0.f}, {0.001f, 0.0028f}, {1.0f, 0.1222f}, {1e20f, 0.25f}, {-1e20f, -0.25f},
			 {0.0174550656f, 0.0028f}, {57.3f, 0.2472f}, {-0.5f, -0.0722f}})
		EXPECT_FLOAT_EQ(SlopeToTurn(Case.Slope), Case.Turn) << Case.Slope;
	EXPECT_LT(SlopeToTurn(-1.5f), 0.f);
	EXPECT_FLOAT_EQ(SlopeToTurn(-1.5f), -SlopeToTurn(1.5f));
}

TEST(SndUtility, RandomFixedStaysInRangeAndRepeatsFromTheHostsSeed)
{
	FFixedCalendarHost Host;
	SetCoreHost(&Host);
	SeedRandom();
	std::vector<SndFixed> First;
	for (int i = 0; i < 2000; i++)
	{
		const SndFixed R = RandomFixed(65536);
		ASSERT_GE(R, 0);
		// The bound itself is a permitted result.
		ASSERT_LE(R, 65536);
		First.push_back(R);
	}
	SeedRandom();
	for (SndFixed Want : First)
		ASSERT_EQ(RandomFixed(65536), Want);
	EXPECT_EQ(RandomFixed(0), 0);
	// Host is a local, so the global pointer must not outlive it.
	SetCoreHost(nullptr);
}

TEST(SndUtility, ResourceSubBlocksAndTheirReports)
{
	CSndReportRecorder Reports;
	struct FCase
	{
		DWORD Kind, Word36, Word44;
		INT Want;
		const char* Report; // code 24's text, or null for none
	};
	// For kind 1, Word36 must be 0 and a nonzero Word44 turns the answer from 0 to 1. Kind 6
	// answers 1, but a nonzero Word36 overrides that with -2. Kind 8 has an empty text rather than
	// null, so one report is still expected.
	for (const FCase& Case : std::vector<FCase>{{1, 0, 0, 0, nullptr}, {1, 0, 5, 1, nullptr}, {1, 1, 0, -2, "\nResource must not be streamed!\n"},
			 {6, 0, 0, 1, nullptr}, {6, 9, 3, -2, "\nResource must not be streamed!\n"}, {8, 0, 0, -2, ""}})
	{
		BYTE Description[148] = {};
		memcpy(Description + 4, &Case.Kind, 4);
		memcpy(Description + 36, &Case.Word36, 4);
		memcpy(Description + 44, &Case.Word44, 4);
		Reports.Clear();
		EXPECT_EQ(GetResourceSubBlock(Description), Case.Want) << Case.Kind;
		EXPECT_EQ(Reports.Total(), Case.Report ? 1 : 0) << Case.Kind;
		if (Case.Report)
		{
			EXPECT_EQ(Reports.Count(24, Case.Report), 1);
		}
	}
	Reports.Clear();
	EXPECT_EQ(IsTransferSubBlock(2), 1);
	EXPECT_EQ(IsTransferSubBlock(0), 0);
	EXPECT_EQ(IsTransferSubBlock(1), 0);
	EXPECT_EQ(Reports.Total(), 0);
	// Ids outside 0 to 2 answer 0 just as 0 and 1 do; the report is what tells them apart.
	EXPECT_EQ(IsTransferSubBlock(3), 0);
	EXPECT_EQ(IsTransferSubBlock(-1), 0);
	EXPECT_EQ(Reports.Count(0, "ERROR: Invalid SubBlock Id."), 2);
}

TEST(SndTransfer, EveryKindCopiesOnItsPollAndBadHandlesAreKept)
{
	SndMemInit();
	CSndReportRecorder Reports;
	// Taken after SndMemInit and before the first allocation, so equality later proves that each
	// block and handle was given back.
	const FSndHeapState Before = SndHeapStateNow();
	const char Source[] = "bank block bytes";
	for (INT Kind : {0, 1, 2, 3})
	{
		char* Block = (char*)SND_fn_pAllocKind(sizeof(Source), nullptr, Kind);
		ASSERT_NE(Block, nullptr) << Kind;
		SndTransferHandle* Handle = SND_fn_pNewTransfer(sizeof(Source), Block, Source, Kind);
		ASSERT_NE(Handle, nullptr);
		EXPECT_EQ(Handle->Marker, SND_TRANSFER_MARKER);
		// Starting a transfer copies nothing yet; the bytes arrive with the poll.
		EXPECT_NE(strcmp(Block, Source), 0);
		EXPECT_EQ(SND_fn_ePollTransfer(Handle), 3) << Kind; // done at its first poll, handle gone
		EXPECT_STREQ(Block, Source);
		EXPECT_EQ(SND_fn_lReadKind(-1, 4, Block, Kind), 0);
		SND_fn_vFreeKind(Block, Kind);
	}
	EXPECT_EQ(SND_fn_pAllocKind(16, nullptr, 4), nullptr);
	EXPECT_EQ(SND_fn_pNewTransfer(4, nullptr, Source, 7), nullptr);
	EXPECT_EQ(Reports.Total(), 0);
	EXPECT_TRUE(SndHeapStateNow() == Before);

	// Handles with a wrong tag are reported, answer 0 and stay allocated.
	SndPlatformTransfer* Platform = BeginTransfer(Source, nullptr, 0);
	Platform->Tag = 0x12345678;
	EXPECT_EQ(CompleteTransfer(Platform), 0);
	// The size is 0, so completing it later writes nothing through the null block.
	SndTransferHandle* Handle = SND_fn_pNewTransfer(0, nullptr, Source, 1);
	Handle->Marker = SND_TRANSFER_DONE;
	EXPECT_EQ(SND_fn_ePollTransfer(Handle), 0);
	EXPECT_EQ(SND_fn_ePollTransfer(nullptr), 0);
	EXPECT_EQ(CompleteTransfer(nullptr), 0);
	// Four refusals: the wrong platform tag, the handle already marked done, and the two null
	// handles.
	EXPECT_EQ(Reports.Count(8, "Invalid sound transfer handle."), 4);
	// The tags put right, both complete and go.
	Platform->Tag = SND_PLATFORM_TRANSFER_TAG;
	EXPECT_EQ(CompleteTransfer(Platform), 3);
	Handle->Marker = SND_TRANSFER_MARKER;
	EXPECT_EQ(SND_fn_ePollTransfer(Handle), 3);
	EXPECT_TRUE(SndHeapStateNow() == Before);
	EXPECT_EQ(SndFreePoolSlots(), SND_POOL_SLOTS);
}
