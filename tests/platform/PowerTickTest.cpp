// The power tick: counted by type on the host; types outside the service's
// range are refused and counted nowhere.
#include "platform/SystemEvents.h"

#include <gtest/gtest.h>

TEST(PowerTick, CountsEachTypeAndRefusesOthers)
{
	const int Display = PlatformPowerTickCount(6);
	const int All = PlatformPowerTickCount(0);
	EXPECT_EQ(PlatformPowerTick(6), 0);
	EXPECT_EQ(PlatformPowerTick(6), 0);
	EXPECT_EQ(PlatformPowerTick(0), 0);
	EXPECT_EQ(PlatformPowerTickCount(6) - Display, 2);
	EXPECT_EQ(PlatformPowerTickCount(0) - All, 1);
	for (int Type : {-1, 32, 1000})
	{
		EXPECT_EQ(PlatformPowerTick(Type), -1) << Type;
		EXPECT_EQ(PlatformPowerTickCount(Type), 0) << Type;
	}
}
