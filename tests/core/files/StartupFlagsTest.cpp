/*
 * Counts callback runs to show that only the poll after SetTestPoll reaches it.
 */
#include "tests/core/files/DeviceFixture.h"
#include "tests/support/PollingCoreHost.h"

TEST_F(FDeviceTest, PollRunsTheSystemCallbacks)
{
	static INT Calls;
	Calls = 0;
	PollSystemCallbacks();
	SetTestPoll([] { Calls++; });
	PollSystemCallbacks();
	EXPECT_EQ(Calls, 1);
}
