// The settings of a run that repeats itself: the texts they take, the fixed
// seed and local time as the launcher's core host answers them, and the
// main loop's digest lines and frame limit.
#include "tests/launch/LaunchFixture.h"
#include "core/base/CoreHost.h"
#include "core/base/PlatformTime.h"
#include "engine/game_engine/GameEngineLink.h"
#include "launch/EngineStart.h"
#include "launch/RepeatableRun.h"
#include "platform/Clock.h"
#include "tests/support/SettingScope.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	// The count outlives a test, so the main loop's test sets it back to 0 before it starts the
	// loop.
	INT RepeatableTicks = 0;
	// Stands in for the game: a tick does nothing but count, so after the loop the count tells how
	// many frames it ran.
	class FRepeatableCountingEngine : public FGameEngineLink
	{
	public:
		void Tick(FLOAT) override { RepeatableTicks++; }
	};
	// Static because the main loop's test hands out its address; that test sets the link back to
	// null when the loop has returned.
	FRepeatableCountingEngine RepeatableEngine;
}

TEST(RepeatableRunTexts, LocalTimeTakesOneFormOfARealDate)
{
	struct FCase
	{
		const char* Text;
		bool Good;
		FPlatformLocalTime Want;
	};
	// The wanted values run year, month, weekday, day, so the third number is worked out from the
	// date and not read from the text. Weekdays count from Sunday as 0: 2026-12-18 is a Friday, 5,
	// and 2024-03-03 a Sunday, 0. The leap rule is tried from both sides: 2000 has a February 29,
	// 1900 has none.
	const std::vector<FCase> Cases = {
		{"2026-12-18 03:22:15", true, {2026, 12, 5, 18, 3, 22, 15, 0}},
		{"2000-02-29 23:59:59", true, {2000, 2, 2, 29, 23, 59, 59, 0}},
		{"2024-03-03 00:00:00", true, {2024, 3, 0, 3, 0, 0, 0, 0}},
		{"0001-01-01 00:00:00", true, {1, 1, 1, 1, 0, 0, 0, 0}},
		{"1900-02-29 00:00:00", false, {}},
		{"2023-02-29 00:00:00", false, {}},
		{"2024-04-31 00:00:00", false, {}},
		{"2024-13-01 00:00:00", false, {}},
		{"0000-01-01 00:00:00", false, {}},
		{"2024-01-01 24:00:00", false, {}},
		{"2024-01-01 12:60:00", false, {}},
		{"2024-01-01 12:00:60", false, {}},
		{"2024-1-01 12:00:00", false, {}},
		{"2024-01-01T12:00:00", false, {}},
		{"2024-01-01 12:00:00 ", false, {}},
		{"2024-01-01 12:00", false, {}},
		{"2024-01-01 +1:00:00", false, {}},
		{"", false, {}},
	};
	for (const FCase& Case : Cases)
	{
		// Filled with 7s so that a refused text which still wrote its year would show.
		FPlatformLocalTime Got{7, 7, 7, 7, 7, 7, 7, 7};
		ASSERT_EQ(ParseLocalTimeText(Case.Text, Got), Case.Good) << Case.Text;
		if (!Case.Good)
		{
			EXPECT_EQ(Got.Year, 7) << Case.Text; // left alone
			continue;
		}
		EXPECT_EQ((std::vector<INT>{Got.Year, Got.Month, Got.DayOfWeek, Got.Day, Got.Hour, Got.Minute, Got.Second}),
			(std::vector<INT>{Case.Want.Year, Case.Want.Month, Case.Want.DayOfWeek, Case.Want.Day, Case.Want.Hour,
				Case.Want.Minute, Case.Want.Second}))
			<< Case.Text;
	}
	FPlatformLocalTime Unused;
	EXPECT_FALSE(ParseLocalTimeText(nullptr, Unused));
}

TEST(RepeatableRunTexts, SeedsAndFrameCountsStayInTheirRange)
{
	struct FSeedCase
	{
		const char* Text;
		bool Good;
		DWORD Want;
	};
	// Decimal or 0x hexadecimal, up to the full 32 bits. 4294967296 and 0x100000000 are one past
	// the end and must be refused, not wrapped round to seed 0, which is itself a good seed.
	for (const FSeedCase& Case : std::vector<FSeedCase>{{"0", true, 0}, {"12345", true, 12345}, {"4294967295", true, 0xFFFFFFFFu},
			 {"0xdeadBEEF", true, 0xDEADBEEFu}, {"0XFF", true, 255}, {"4294967296", false, 0}, {"0x100000000", false, 0},
			 {"0x", false, 0}, {"-1", false, 0}, {"12a", false, 0}, {" 1", false, 0}, {"", false, 0}})
	{
		DWORD Got = 7;
		EXPECT_EQ(ParseSeedText(Case.Text, Got), Case.Good) << Case.Text;
		// On a refusal the 7 from above must still be there.
		EXPECT_EQ(Got, Case.Good ? Case.Want : 7u) << Case.Text;
	}
	struct FCountCase
	{
		const char* Text;
		bool Good;
		INT Want;
	};
	// Unlike a seed, a count starts at 1, and it ends at the greatest signed 32-bit value. The
	// twenty-digit text is too big even for 64 bits, so an overflow on the way must not pass for a
	// small number.
	for (const FCountCase& Case : std::vector<FCountCase>{{"1", true, 1}, {"600", true, 600}, {"2147483647", true, 0x7FFFFFFF},
			 {"0", false, 0}, {"2147483648", false, 0}, {"99999999999999999999", false, 0}, {"-5", false, 0}, {"5x", false, 0}, {"", false, 0}})
	{
		INT Got = 7;
		EXPECT_EQ(ParseFrameCountText(Case.Text, Got), Case.Good) << Case.Text;
		EXPECT_EQ(Got, Case.Good ? Case.Want : 7) << Case.Text;
	}
	for (const char* Text : {"", "2", "01", "1 ", "yes", "on"})
	{
		// Starts as true, since a refused text that wrote false would otherwise go unseen.
		bool Got = true;
		EXPECT_FALSE(ParseSwitchText(Text, Got)) << Text;
		EXPECT_TRUE(Got) << Text;
	}
	bool Got = false;
	// Got goes from false to true here and back to false on the next line, so both texts are seen
	// to write their value.
	EXPECT_TRUE(ParseSwitchText("1", Got) && Got);
	EXPECT_TRUE(ParseSwitchText("0", Got) && !Got);
}

TEST_F(FLaunchTest, RepeatableRunFixesTheSeedAndTheLocalTimeThroughTheLaunchersHost)
{
	InstallSystemCallbacks();
	{
		// The braces end these scopes before the next block sets the same two names to bad texts.
		FSettingScope Seed("QOR_SEED", "0x1234");
		FSettingScope Time("QOR_LOCAL_TIME", "2031-07-04 18:30:05");
		EXPECT_EQ(CoreHost->RandomSeed(), 0x1234u);
		EXPECT_EQ(CoreHost->CalendarSeed(), 0x1234u);
		INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, Micro;
		for (INT i = 0; i < 2; i++)
		{
			// The clock stands still.
			GetLocalTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, Micro);
			// The weekday, 5, follows from the date (a Friday); the text has no fraction of a
			// second, so the last field is 0.
			EXPECT_EQ((std::vector<INT>{Year, Month, DayOfWeek, Day, Hour, Min, Sec, Micro}),
				(std::vector<INT>{2031, 7, 5, 4, 18, 30, 5, 0}));
		}
	}
	{
		// A refused text is named once the loop starts, and the real clock
		// holds.
		FSettingScope Time("QOR_LOCAL_TIME", "tomorrow");
		FSettingScope Seed("QOR_SEED", "seven");
		FSettingScope DrawFrom("QOR_DRAW_FROM", "0");
		FSettingScope NoWait("QOR_REPLAY_NO_WAIT", "yes");
		FSettingScope RealTime("QOR_REPLAY_REAL_TIME", "on");
		FSettingScope ClockStart("QOR_REPLAY_CLOCK_START", "-5");
		// The bad texts are all set before the check runs, and its messages go to stderr, so the
		// capture encloses just that call.
		testing::internal::CaptureStderr();
		CheckRepeatableRunSettings();
		const std::string Errors = testing::internal::GetCapturedStderr();
		EXPECT_NE(Errors.find("QOR_LOCAL_TIME=\"tomorrow\""), std::string::npos) << Errors;
		EXPECT_NE(Errors.find("QOR_SEED=\"seven\""), std::string::npos) << Errors;
		EXPECT_NE(Errors.find("QOR_DRAW_FROM=\"0\""), std::string::npos) << Errors;
		EXPECT_EQ(DrawFromFrame(), 0) << "every frame is shaded";
		EXPECT_NE(Errors.find("QOR_REPLAY_NO_WAIT=\"yes\""), std::string::npos) << Errors;
		EXPECT_FALSE(ReplayWithoutWait()) << "the frames wait";
		EXPECT_NE(Errors.find("QOR_REPLAY_REAL_TIME=\"on\""), std::string::npos) << Errors;
		EXPECT_FALSE(ReplayAtRecordedPace()) << "the frames keep the loop's own pace";
		EXPECT_NE(Errors.find("QOR_REPLAY_CLOCK_START=\"-5\""), std::string::npos) << Errors;
		uint64_t Start = 0;
		EXPECT_FALSE(ReplayClockStart(Start)) << "each loop's start is its time 0";
		INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, Micro;
		GetLocalTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, Micro);
		const FPlatformLocalTime Real = PlatformLocalTime();
		// Only the year is compared, because the two clock reads happen at different moments.
		EXPECT_EQ(Year, Real.Year);
	}
	SetCoreHost(nullptr);
}

TEST_F(FLaunchTest, RepeatableRunPrintsDigestLinesAndEndsAfterItsFrames)
{
	// With a line every 2 frames and a limit of 5, lines are due at frames 2 and 4, and the loop
	// ends before 6.
	FSettingScope Report("QOR_STATE_REPORT", "1");
	FSettingScope Every("QOR_STATE_EVERY", "2");
	FSettingScope Frames("QOR_RUN_FRAMES", "5");
	UseRoot(DATA_ROOT_Host);
	RepeatableTicks = 0;
	SetGameEngineLink(&RepeatableEngine);
	PlatformSetManualClock(true, 5000000);
	PlatformSetManualDelays(true);
	// The seconds clock is reset after the switch to the manual clock, and again below after the
	// switch back.
	ResetSecondsClock();

	testing::internal::CaptureStdout();
	MainLoop();
	const std::string Out = testing::internal::GetCapturedStdout();

	// The clock, the delays and the engine link belong to the whole process, so they are put back
	// before anything is checked.
	PlatformSetManualDelays(false);
	PlatformSetManualClock(false);
	ResetSecondsClock();
	SetGameEngineLink(nullptr);

	EXPECT_EQ(RepeatableTicks, 5);
	// The frame limit alone ends this loop, and it leaves the running flag cleared.
	EXPECT_EQ(EngineRunning, 0);
	// Without a game engine object the level is missing: digest 0.
	EXPECT_NE(Out.find("Frame 2, digest 0000000000000000; Engine state: "), std::string::npos) << Out;
	EXPECT_NE(Out.find("Frame 4, digest 0000000000000000; "), std::string::npos) << Out;
	// The comma closes the number, so this looks for frame 1 itself and not for a longer number
	// that begins with 1.
	EXPECT_EQ(Out.find("Frame 1,"), std::string::npos) << Out;
	EXPECT_EQ(Out.find("Frame 6,"), std::string::npos) << Out;
	EXPECT_NE(Out.find("; no level\n"), std::string::npos) << Out;
}
