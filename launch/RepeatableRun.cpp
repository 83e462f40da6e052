/*
 * Reads the settings that make a run repeatable and prints the state it reaches. Each query looks
 * its setting up anew and passes it through a strict parser that writes its output only on
 * success, so a refused text acts like a missing one. CheckRepeatableRunSettings runs the same
 * parsers to warn of refused texts, without changing what the queries answer. ReportFrameState
 * prints the current level's digest, and the frame watch is one shared pointer.
 */
#include "launch/RepeatableRun.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/LevelDigest.h"
#include "launch/EngineStart.h"
#include "launch/MemoryImage.h"
#include "platform/HostSettings.h"

#include <cstdio>

namespace
{
	// Exactly Count decimal digits at Text.
	bool ReadDigits(const char* Text, INT Count, INT& Out)
	{
		Out = 0;
		for (INT i = 0; i < Count; i++)
		{
			if (Text[i] < '0' || Text[i] > '9')
				return false;
			Out = Out * 10 + (Text[i] - '0');
		}
		return true;
	}

	bool IsLeapYear(INT Year)
	{
		return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
	}

	INT DaysInMonth(INT Year, INT Month)
	{
		static constexpr INT Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
		return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
	}

	// 0 for Sunday (Sakamoto's method over the Gregorian calendar).
	INT DayOfWeek(INT Year, INT Month, INT Day)
	{
		static constexpr INT Offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
		// January and February count as the end of the year before, so that a leap day comes last.
		// 2024-02-29 uses 2023: 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and 2545 % 7 is 4, a
		// Thursday.
		if (Month < 3)
			Year--;
		return (Year + Year / 4 - Year / 100 + Year / 400 + Offsets[Month - 1] + Day) % 7;
	}
}

bool ParseLocalTimeText(const char* Text, FPlatformLocalTime& Out)
{
	// "YYYY-MM-DD hh:mm:ss" is 19 characters.
	if (!Text)
		return false;
	// Looking for an early end first keeps the fixed positions below, up to Text[19], within the
	// text.
	for (INT i = 0; i < 19; i++)
		if (!Text[i])
			return false;
	if (Text[19] || Text[4] != '-' || Text[7] != '-' || Text[10] != ' ' || Text[13] != ':' || Text[16] != ':')
		return false;
	// Parsed into a local record, because ReadDigits writes its output even when it fails; Out
	// keeps its old value on a refusal.
	FPlatformLocalTime T = {};
	if (!ReadDigits(Text, 4, T.Year) || !ReadDigits(Text + 5, 2, T.Month) || !ReadDigits(Text + 8, 2, T.Day) ||
		!ReadDigits(Text + 11, 2, T.Hour) || !ReadDigits(Text + 14, 2, T.Minute) || !ReadDigits(Text + 17, 2, T.Second))
		return false;
	// The month is tested before DaysInMonth uses it as an index. 2023-02-29 is refused here,
	// 2024-02-29 passes.
	if (T.Year < 1 || T.Month < 1 || T.Month > 12 || T.Day < 1 || T.Day > DaysInMonth(T.Year, T.Month) || T.Hour > 23 ||
		T.Minute > 59 || T.Second > 59)
		return false;
	T.DayOfWeek = DayOfWeek(T.Year, T.Month, T.Day);
	Out = T;
	return true;
}

bool ParseSeedText(const char* Text, DWORD& Out)
{
	if (!Text || !Text[0])
		return false;
	// Only the 0x prefix selects hex: "010" is ten, and "0x" without digits is refused.
	const bool Hex = Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
	const char* At = Hex ? Text + 2 : Text;
	if (!*At)
		return false;
	QWORD Value = 0;
	for (; *At; At++)
	{
		INT Digit;
		if (*At >= '0' && *At <= '9')
			Digit = *At - '0';
		else if (Hex && *At >= 'a' && *At <= 'f')
			Digit = *At - 'a' + 10;
		else if (Hex && *At >= 'A' && *At <= 'F')
			Digit = *At - 'A' + 10;
		else
			return false;
		Value = Value * (Hex ? 16 : 10) + (QWORD)Digit;
		// Tested after each digit, so Value stays below 2^32 between steps and the next
		// multiplication cannot overflow 64 bits.
		if (Value > 0xFFFFFFFFull)
			return false;
	}
	Out = (DWORD)Value;
	return true;
}

namespace
{
	// Decimal digits only, at most Max.
	bool ParseDecimalText(const char* Text, uint64_t Max, uint64_t& Out)
	{
		if (!Text || !Text[0])
			return false;
		uint64_t Value = 0;
		for (const char* At = Text; *At; At++)
		{
			// Asks whether Value * 10 plus the digit would pass Max without computing it, so Max
			// may be UINT64_MAX. With Max 2147483647, a Value of 214748364 takes a 7 (limit
			// 214748364) but not an 8 (limit 214748363).
			if (*At < '0' || *At > '9' || Value > (Max - (uint64_t)(*At - '0')) / 10)
				return false;
			Value = Value * 10 + (uint64_t)(*At - '0');
		}
		Out = Value;
		return true;
	}
}

bool ParseFrameCountText(const char* Text, INT& Out)
{
	uint64_t Value;
	// Zero is refused, so that the queries can answer 0 for "not set".
	if (!ParseDecimalText(Text, 0x7FFFFFFFull, Value) || Value == 0)
		return false;
	Out = (INT)Value;
	return true;
}

bool FixedRandomSeed(DWORD& Out)
{
	return ParseSeedText(PlatformGetSetting("QOR_SEED"), Out);
}

bool FixedLocalTime(FPlatformLocalTime& Out)
{
	return ParseLocalTimeText(PlatformGetSetting("QOR_LOCAL_TIME"), Out);
}

INT StateReportInterval()
{
	INT Every = 0;
	// The interval counts only when QOR_STATE_REPORT is given as well.
	if (!PlatformGetSetting("QOR_STATE_REPORT") || !ParseFrameCountText(PlatformGetSetting("QOR_STATE_EVERY"), Every))
		return 0;
	return Every;
}

INT RunFrameLimit()
{
	INT Frames = 0;
	return ParseFrameCountText(PlatformGetSetting("QOR_RUN_FRAMES"), Frames) ? Frames : 0;
}

INT DrawFromFrame()
{
	INT Frame = 0;
	return ParseFrameCountText(PlatformGetSetting("QOR_DRAW_FROM"), Frame) ? Frame : 0;
}

bool ParseSwitchText(const char* Text, bool& Out)
{
	// Exactly one character: an empty text, "01" or "true" is refused.
	if (!Text || (Text[0] != '0' && Text[0] != '1') || Text[1])
		return false;
	Out = Text[0] == '1';
	return true;
}

bool ReplayWithoutWait()
{
	bool On = false;
	return ParseSwitchText(PlatformGetSetting("QOR_REPLAY_NO_WAIT"), On) && On;
}

bool ReplayAtRecordedPace()
{
	bool On = false;
	return ParseSwitchText(PlatformGetSetting("QOR_REPLAY_REAL_TIME"), On) && On;
}

bool ReplayClockStart(uint64_t& Micros)
{
	// Unlike the frame counts, 0 is accepted, so only the returned bool tells whether a start was
	// given.
	return ParseDecimalText(PlatformGetSetting("QOR_REPLAY_CLOCK_START"), UINT64_MAX, Micros);
}

void CheckRepeatableRunSettings()
{
	DWORD Seed;
	bool Switch;
	FPlatformLocalTime Time;
	INT Count;
	uint64_t Micros;
	// Only the verdicts matter here: the parsed values go into locals that are dropped. A setting
	// that is not given brings no warning.
	if (const char* Text = PlatformGetSetting("QOR_SEED"); Text && !ParseSeedText(Text, Seed))
		PlatformWarnRefusedSetting("QOR_SEED", Text, "a 32-bit number (decimal, or 0x and hex digits)");
	if (const char* Text = PlatformGetSetting("QOR_LOCAL_TIME"); Text && !ParseLocalTimeText(Text, Time))
		PlatformWarnRefusedSetting("QOR_LOCAL_TIME", Text, "a date and time of the form YYYY-MM-DD hh:mm:ss");
	if (const char* Text = PlatformGetSetting("QOR_STATE_EVERY"); Text && !ParseFrameCountText(Text, Count))
		PlatformWarnRefusedSetting("QOR_STATE_EVERY", Text, "a frame count from 1");
	if (const char* Text = PlatformGetSetting("QOR_RUN_FRAMES"); Text && !ParseFrameCountText(Text, Count))
		PlatformWarnRefusedSetting("QOR_RUN_FRAMES", Text, "a frame count from 1");
	if (const char* Text = PlatformGetSetting("QOR_DRAW_FROM"); Text && !ParseFrameCountText(Text, Count))
		PlatformWarnRefusedSetting("QOR_DRAW_FROM", Text, "a frame number from 1");
	if (const char* Text = PlatformGetSetting("QOR_REPLAY_NO_WAIT"); Text && !ParseSwitchText(Text, Switch))
		PlatformWarnRefusedSetting("QOR_REPLAY_NO_WAIT", Text, "0 or 1");
	if (const char* Text = PlatformGetSetting("QOR_REPLAY_REAL_TIME"); Text && !ParseSwitchText(Text, Switch))
		PlatformWarnRefusedSetting("QOR_REPLAY_REAL_TIME", Text, "0 or 1");
	if (const char* Text = PlatformGetSetting("QOR_REPLAY_CLOCK_START"); Text && !ReplayClockStart(Micros))
		PlatformWarnRefusedSetting("QOR_REPLAY_CLOCK_START", Text, "a moment of the host's steady clock in microseconds");
	fflush(stderr);
}

void ReportFrameState(INT Frame)
{
	ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
	TCHAR Line[1536];
	DescribeStateLine(Line, sizeof(Line));
	printf("Frame %d, digest %016llX; %s\n", Frame, (unsigned long long)DigestLevelState(Level), Line);
	fflush(stdout);
}

namespace
{
	// Borrowed, and null until set: the watch must stay alive while it is installed, as nothing
	// here owns or deletes it.
	FRunFrameWatch* RunFrameWatch = nullptr;
}

void SetRunFrameWatch(FRunFrameWatch* Watch)
{
	RunFrameWatch = Watch;
}

FRunFrameWatch* GetRunFrameWatch()
{
	return RunFrameWatch;
}
