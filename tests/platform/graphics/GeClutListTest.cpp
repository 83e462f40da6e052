#include "tests/platform/graphics/GeListFixture.h"

// The CLUT is loaded when the list runs CLOAD, from the memory as it is
// then.
TEST_F(GeListTest, ClutLoadsAtTheCommand)
{
	uint32_t Colours[24];
	for (uint32_t i = 0; i < 24; i++)
		Colours[i] = 0xFF000000u | (i * 0x010203u);
	const uint32_t At = Data(Colours, sizeof(Colours));
	Cmd(GE_CMD_CBP, At & 0xFFFFFF);
	Cmd(GE_CMD_CBPH, (At >> 24) << 16);
	Cmd(GE_CMD_CLOAD, 2); // 16 colours of 8888
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	memset(PlatformPtr(At), 0x55, sizeof(Colours)); // after the load: not seen
	EXPECT_EQ(memcmp(E.State.Clut, Colours, 16 * 4), 0);
	const uint32_t Untouched[8] = {};
	EXPECT_EQ(memcmp(E.State.Clut + 16 * 4, Untouched, sizeof(Untouched)), 0);
}
