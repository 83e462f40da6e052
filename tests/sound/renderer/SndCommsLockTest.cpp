#include "devkit/sound/SndReportRecorder.h"
#include "platform/Clock.h"
#include "sound/tumsa/renderer/SndCommsLock.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

// A wait of more than a second is reported and goes on waiting: the lock
// never lets a second thread in while the first holds it.
TEST(SndCommsLock, ALongWaitIsReportedAndKeepsWaiting)
{
	CSndReportRecorder Reports;
	PlatformSetManualClock(true, 1000000);
	g_SndCommsLock.Create();
	g_SndCommsLock.Acquire();
	g_SndCommsLock.Acquire(); // the holder takes it again
	std::atomic<bool> Inside{false};
	std::thread Waiter([&] {
		g_SndCommsLock.Acquire();
		Inside.store(true);
		g_SndCommsLock.Release();
	});
	for (int i = 0; i < 5000 && Reports.Count(8) == 0; i++)
	{
		PlatformAdvanceManualClock(100000);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_EQ(Reports.Count(8, "commsLock: waited more than a second for the lock."), 1);
	EXPECT_FALSE(Inside.load());
	g_SndCommsLock.Release();
	EXPECT_FALSE(Inside.load()) << "still held once";
	g_SndCommsLock.Release();
	Waiter.join();
	EXPECT_TRUE(Inside.load());
	g_SndCommsLock.Delete();
	PlatformSetManualClock(false);
}
