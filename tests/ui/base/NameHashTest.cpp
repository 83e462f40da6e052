/*
 * Checks NameHash against fixed ids: the digits give the standard CRC-32 check value, and a null
 * name hashes to 0 just as the empty one does.
 */
#include "ui/base/NameHash.h"

#include <gtest/gtest.h>

TEST(UiNameHash, CheckValuesAndTheFrontEndsIds)
{
	const struct
	{
		const char* Name;
		DWORD Id;
	} Cases[] = {
		{"", 0},
		{"123456789", 0xCBF43926u},
		{"sw_strings", 0xCFC6AC10u},
		{"Dialog", 0x42CDDD54u},
		{"T_Select", 0x9C4FF55Eu},
		{"Title", 0xEAF7576Fu},
	};
	for (const auto& Case : Cases)
		EXPECT_EQ(NameHash(Case.Name), Case.Id) << Case.Name;
	EXPECT_EQ(NameHash(nullptr), 0u);
	// Bytes are unsigned: a byte above 127 does not sign-extend.
	EXPECT_NE(NameHash("\xE9"), NameHash("\x69"));
}
