/*
 * Checks the launcher's language setting, stick scaling and small services. These are plain tests
 * with no fixture to reset the process, so each puts back the shared state it changes.
 */
#include "launch/LaunchUtil.h"
#include "core/files/DevicePaths.h"
#include "core/config/Localize.h"
#include "core/base/Memory.h"

#include <gtest/gtest.h>
#include <cstdlib>

TEST(LaunchUtil, SystemLanguage)
{
	// Whole numbers 0 to 11 pass quietly, though just 2 and 3 leave English; numbers outside that
	// and text also warn, while empty counts as unset.
	struct
	{
		const char* Setting;
		INT Language;
		bool Warned;
	} Cases[] = {
		{nullptr, LANG_English, false},
		{"1", LANG_English, false},
		{"2", LANG_French, false},
		{"3", LANG_Spanish, false},
		{"0", LANG_English, false},
		{"4", LANG_English, false},
		{"5", LANG_English, false},
		{"11", LANG_English, false},
		{"12", LANG_English, true},
		{"-2", LANG_English, true},
		{"fr", LANG_English, true},
		{"", LANG_English, false},
	};
	for (auto& C : Cases)
	{
		if (C.Setting)
			setenv("QOR_LANGUAGE", C.Setting, 1);
		else
			unsetenv("QOR_LANGUAGE");
		// Cleared so that the language stored by the case before cannot satisfy the check below.
		GameLanguage = 0;
		testing::internal::CaptureStderr();
		EXPECT_EQ(GetSystemLanguage(), C.Language) << (C.Setting ? C.Setting : "unset");
		const std::string Err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(GameLanguage, C.Language);
		EXPECT_EQ(Err.find("The setting QOR_LANGUAGE=") != std::string::npos, C.Warned) << Err;
	}
	unsetenv("QOR_LANGUAGE");
	GameLanguage = LANG_English;
}

TEST(LaunchUtil, StickAxisAndSmallServices)
{
	EXPECT_EQ(NormalizeStickAxis(0), -1.f);
	EXPECT_EQ(NormalizeStickAxis(128), 0.f);
	// The scale is (value - 128) / 128, so 255 gives 127/128; 0x180 keeps its low byte, 128, and
	// gives 0.
	EXPECT_EQ(NormalizeStickAxis(255), 0.9921875f);
	EXPECT_EQ(NormalizeStickAxis(0x180), 0.f);

	SetDataRoot(DATA_ROOT_MemoryStick);
	EXPECT_EQ(GetDataSourceDevice(), DATA_ROOT_MemoryStick);
	SetDataRoot(DATA_ROOT_Disc);

	void* Block = MovieKitAlloc(1000);
	ASSERT_NE(Block, nullptr);
	MovieKitFree(Block);
	MovieKitFree(nullptr);
}
