// A text from outside put into a travel URL: the characters that would end
// the map part, start an option or break the command line become '_'.
#include "frontend/menu/UrlText.h"

#include <gtest/gtest.h>

TEST(UrlTextTest, TheBreakingCharactersBecomeUnderscores)
{
	const struct
	{
		const char* Text;
		const char* Want;
	} Cases[] = {
		{"Wanda", "Wanda"},
		{"Ann Lee", "Ann_Lee"},
		{"X?game=Rich", "X_game_Rich"},
		{"a/b\\c#d", "a_b_c_d"},
		{"tab\there\nnext", "tab_here_next"},
		{"\x7f"
		 "del",
			"_del"},
		{"caf\xe9-1_2", "caf\xe9-1_2"},
		{"", ""},
	};
	for (const auto& Case : Cases)
		EXPECT_STREQ(*UrlOptionText(Case.Text), Case.Want) << Case.Text;
	EXPECT_STREQ(*UrlOptionText(nullptr), "");
}
