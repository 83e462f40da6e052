#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndLock.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

TEST(SndLock, TwoThreadsTakeItNestedAndTheCountStaysExact)
{
	CSndLock Lock("g_hMutexSnd", true);
	Lock.Create();
	// The engine's start releases the main lock it never took: ignored.
	Lock.Release();
	long Shared = 0;
	auto Work = [&] {
		for (int i = 0; i < 100000; i++)
		{
			Lock.Acquire("SndEvents.cpp");
			Lock.Acquire("SndTools.cpp");
			Shared++;
			Lock.Release();
			Lock.Release();
		}
	};
	std::thread Other(Work);
	Work();
	Other.join();
	EXPECT_EQ(Shared, 200000);
	EXPECT_EQ(Lock.HoldCount(), 0);

	Lock.Acquire("SndEvents.cpp");
	Lock.Acquire("SndEvents.cpp");
	EXPECT_TRUE(Lock.HeldByCaller());
	// A release by a thread that does not hold it changes nothing.
	std::thread([&] {
		Lock.Release();
		EXPECT_FALSE(Lock.HeldByCaller());
	}).join();
	EXPECT_EQ(Lock.HoldCount(), 2);
	Lock.Release();
	EXPECT_TRUE(Lock.HeldByCaller());
	Lock.Release();
	EXPECT_FALSE(Lock.HeldByCaller());

	// The owner's file name is kept to 128 characters.
	const std::string Long(300, 'x');
	Lock.Acquire(Long.c_str());
	EXPECT_EQ(std::string(Lock.OwnerFile()), Long.substr(0, 128));
	Lock.Release();
	Lock.Delete();
}

TEST(SndLock, UseBeforeCreationAndAfterDeletionIsReported)
{
	CSndReportRecorder Reports;
	CSndLock Lock("g_hMutexTool", false);
	Lock.Acquire("SndTools.cpp");
	Lock.Release();
	EXPECT_EQ(Reports.Count(4, ""), 1);
	Lock.Create();
	Lock.Acquire("SndTools.cpp");
	EXPECT_EQ(std::string(Lock.OwnerFile()), ""); // the tool lock keeps no owner
	// Deleted while held, as the engine's shutdown does.
	Lock.Delete();
	Lock.Acquire("SndTools.cpp");
	EXPECT_EQ(Reports.Count(31, "g_hMutexTool is NULL; maybe TUMSA is currenlty not initialized."), 1);
	EXPECT_EQ(Reports.Total(), 2);
	// A new engine start makes it again.
	Lock.Create();
	Lock.Acquire("SndTools.cpp");
	EXPECT_TRUE(Lock.HeldByCaller());
	Lock.Release();
	Lock.Delete();
}
