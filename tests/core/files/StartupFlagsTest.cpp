#include "tests/core/files/DeviceFixture.h"

TEST_F(FDeviceTest, PollRunsTheSystemCallbacks)
{
	static INT Calls;
	Calls = 0;
	PollSystemCallbacks();
	SystemCallbackPoll = [] { Calls++; };
	PollSystemCallbacks();
	EXPECT_EQ(Calls, 1);
}
