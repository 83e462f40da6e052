#include "launch/LaunchUtil.h"
#include "core/files/DevicePaths.h"
#include "core/config/Localize.h"
#include "core/base/Memory.h"

#include <gtest/gtest.h>
#include <cstdlib>

TEST(LaunchUtil, SystemLanguage)
{
	struct
	{
		const char* Setting;
		INT Language;
	} Cases[] = {
		{nullptr, LANG_English},
		{"1", LANG_English},
		{"2", LANG_French},
		{"3", LANG_Spanish},
		{"0", LANG_English},
		{"4", LANG_English},
		{"5", LANG_English},
		{"11", LANG_English},
		{"12", LANG_English},
		{"-2", LANG_English},
		{"fr", LANG_English},
		{"", LANG_English},
	};
	for (auto& C : Cases)
	{
		if (C.Setting)
			setenv("QOR_LANGUAGE", C.Setting, 1);
		else
			unsetenv("QOR_LANGUAGE");
		GameLanguage = 0;
		EXPECT_EQ(GetSystemLanguage(), C.Language) << (C.Setting ? C.Setting : "unset");
		EXPECT_EQ(GameLanguage, C.Language);
	}
	unsetenv("QOR_LANGUAGE");
	GameLanguage = LANG_English;
}

TEST(LaunchUtil, StickAxisAndSmallServices)
{
	EXPECT_EQ(NormalizeStickAxis(0), -1.f);
	EXPECT_EQ(NormalizeStickAxis(128), 0.f);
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
