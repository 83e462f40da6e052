/*
 * Sets environment variables through FSettingScope, reads them back through the platform's parsers
 * and compares both the result and the exact text on stderr. Number settings are warned about once
 * for each refused text, while the save data key is warned about once for two different bad texts.
 */
#include "platform/HostSettings.h"
#include "platform/SaveData.h"
#include "tests/support/SettingScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

TEST(HostSettings, NumbersOutsideTheirRangeAreRefusedWithOneWarning)
{
	struct
	{
		const char* Text;
		bool Taken;
		int Value;
	} Cases[] = {
		{nullptr, false, 0},
		{"", false, 0},
		{"7", true, 7},
		{"-3", true, -3},
		{"0100", true, 100},
		{"101", false, 0},
		{"-6", false, 0},
		{"12abc", false, 0},
		{"abc", false, 0},
		{" 7", false, 0},
		{"-", false, 0},
		{"99999999999999999999", false, 0},
	};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.Text ? C.Text : "(not set)");
		FSettingScope Setting("QOR_TEST_NUMBER", C.Text);
		// The refused rows expect this 0 back.
		int Out = 0;
		testing::internal::CaptureStderr();
		EXPECT_EQ(PlatformNumberSetting("QOR_TEST_NUMBER", -5, 100, Out), C.Taken);
		// Read again: a refused text is named the first time only.
		int Again = 0;
		PlatformNumberSetting("QOR_TEST_NUMBER", -5, 100, Again);
		const std::string Err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(Out, C.Value);
		// An unset or empty setting is refused silently. "101" must give exactly one line for its
		// two reads, and "-6" gives its own line although the setting's name is the same.
		const bool Refused = C.Text && *C.Text && !C.Taken;
		EXPECT_EQ(Err, Refused ? std::string("The setting QOR_TEST_NUMBER=\"") + C.Text + "\" is not a whole number from -5 to 100; it is not used\n" : std::string());
	}
}

TEST(HostSettings, ARefusedSaveDataKeyIsNamedWithoutItsText)
{
	uint8_t Default[SAVEDATA_KEY_SIZE], Key[SAVEDATA_KEY_SIZE];
	{
		FSettingScope Setting("QOR_SAVEDATA_KEY", nullptr);
		// With the setting unset this gives the built-in key, which the refused texts must fall
		// back to.
		PlatformSaveDataKey(Default);
	}
	// Not hex, then too short: the game's own key, and one warning that
	// never holds the text.
	std::string Err;
	for (const char* Text : {"00112233445566778899aabbccddeeXX", "0011"})
	{
		FSettingScope Setting("QOR_SAVEDATA_KEY", Text);
		testing::internal::CaptureStderr();
		PlatformSaveDataKey(Key);
		Err += testing::internal::GetCapturedStderr();
		EXPECT_EQ(memcmp(Key, Default, sizeof(Key)), 0) << Text;
	}
	EXPECT_EQ(Err, "The setting QOR_SAVEDATA_KEY is not 32 hex digits; it is not used\n");
	// Capital digits are taken too. Each pair makes one byte in reading order: the first "00" is
	// Key[0], the last "FF" is Key[15].
	FSettingScope Setting("QOR_SAVEDATA_KEY", "00112233445566778899AABBCCDDEEFF");
	PlatformSaveDataKey(Key);
	EXPECT_EQ(Key[0], 0x00);
	EXPECT_EQ(Key[15], 0xFF);
}
