/*
 * Drives a sound timer with a manual clock, so that elapsed, paused and overflowing times can be
 * checked exactly.
 */
#include "platform/Clock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/events/SndTimer.h"

#include <gtest/gtest.h>

class FSndTimer : public testing::Test
{
protected:
	void SetUp() override
	{
		SndMemInit();
		PlatformSetManualClock(true, 5000000);
	}
	// Gives the real clock back, since the manual one would otherwise stay on for later tests.
	void TearDown() override { PlatformSetManualClock(false); }
};

// Elapsed microseconds / 15 read as 16.16 seconds.
TEST_F(FSndTimer, ElapsedTimeRunsOnFifteenMicrosecondTicks)
{
	const SndTimerHandle T = SND_fn_hCreateTimer();
	ASSERT_NE(T, SND_NO_TIMER);
	PlatformAdvanceManualClock(1000000);
	// 1,000,000 / 15 is 66,666.67, cut to 66,666. One unit second, 65536 ticks, therefore takes
	// 983,040 microseconds.
	EXPECT_EQ(SND_fn_xGetTimerElapsed(T), 66666);
	PlatformAdvanceManualClock(983040 - 1000000 + 1000000);
	EXPECT_EQ(SND_fn_xGetTimerElapsed(T), (983040 + 1000000) / 15);

	// Paused, the time stands; resumed, the pause is not counted.
	SND_fn_vPauseTimer(T);
	PlatformAdvanceManualClock(3000000);
	EXPECT_EQ(SND_fn_xGetTimerElapsed(T), (983040 + 1000000) / 15);
	SND_fn_vResumeTimer(T);
	PlatformAdvanceManualClock(15);
	EXPECT_EQ(SND_fn_xGetTimerElapsed(T), (983040 + 1000000) / 15 + 1);

	// Past 32,767 seconds: -2.
	PlatformAdvanceManualClock(32768ull * 983040ull);
	EXPECT_EQ(SND_fn_xGetTimerElapsed(T), -2);
	SND_fn_vDeleteTimer(T);

	// Without a timer, elapsed time reads 0, and pause and delete do nothing harmful.
	EXPECT_EQ(SND_fn_xGetTimerElapsed(SND_NO_TIMER), 0);
	SND_fn_vPauseTimer(SND_NO_TIMER);
	SND_fn_vDeleteTimer(SND_NO_TIMER);
}
