/*
 * Checks the thread handle, the process exit and the settings read from the environment.
 * RecordThread writes to the shared Seen on the new thread and the test reads it back, so Join
 * must come before those reads: Name and Arg are not atomic.
 */
#include "platform/HostProcess.h"
#include "platform/HostSettings.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
	struct FThreadSeen
	{
		std::atomic<int> Runs{0};
		// Linux allows a thread name 16 bytes with its null, and pthread_getname_np refuses a
		// smaller buffer.
		char Name[16] = {};
		void* Arg = nullptr;
	};

	FThreadSeen Seen;

	void* RecordThread(void* Arg)
	{
		pthread_getname_np(pthread_self(), Seen.Name, sizeof(Seen.Name));
		Seen.Arg = Arg;
		Seen.Runs++;
		return nullptr;
	}
}

TEST(HostProcessTest, NamedThreadRunsOnceAndIsJoined)
{
	// Seen outlives the test, so a repeated run would otherwise count on from 2.
	Seen.Runs = 0;
	int Token = 0;
	{
		FPlatformThread Thread;
		EXPECT_FALSE(Thread.Started());
		ASSERT_TRUE(Thread.Start("ShowProgressThread", 0, RecordThread, &Token));
		EXPECT_TRUE(Thread.Started());
		// One thread per handle until it is joined.
		EXPECT_FALSE(Thread.Start("Second", 0, RecordThread, nullptr));
		Thread.Join();
		EXPECT_FALSE(Thread.Started());
		EXPECT_EQ(Seen.Runs.load(), 1);
		EXPECT_EQ(Seen.Arg, &Token);
		// The system keeps 15 characters of the name.
		EXPECT_STREQ(Seen.Name, "ShowProgressThr");
		Thread.Join();

		// A joined handle starts again.
		ASSERT_TRUE(Thread.Start("Again", 0, RecordThread, nullptr));
		Thread.Join();
	}
	// Two runs, not three: the refused "Second" never reached RecordThread.
	EXPECT_EQ(Seen.Runs.load(), 2);
	EXPECT_STREQ(Seen.Name, "Again");
}

TEST(HostProcessDeathTest, ExitProcessEndsWithTheCode)
{
	// EXPECT_EXIT runs the call in a child process, so the test program itself goes on.
	EXPECT_EXIT(PlatformExitProcess(7), testing::ExitedWithCode(7), "");
}

TEST(HostProcessTest, SettingsComeFromTheEnvironment)
{
	unsetenv("QOR_TEST_SETTING");
	EXPECT_EQ(PlatformGetSetting("QOR_TEST_SETTING"), nullptr);
	setenv("QOR_TEST_SETTING", "on", 1);
	ASSERT_NE(PlatformGetSetting("QOR_TEST_SETTING"), nullptr);
	EXPECT_EQ(std::string(PlatformGetSetting("QOR_TEST_SETTING")), "on");
	unsetenv("QOR_TEST_SETTING");
	EXPECT_EQ(PlatformGetSetting(""), nullptr);
	EXPECT_EQ(PlatformGetSetting(nullptr), nullptr);
}
