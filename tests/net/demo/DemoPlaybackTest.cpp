// Demo playback as "DEMOPLAY" starts it: a demo pending level whose demo
// driver reads files the demo driver's own recording connection wrote (or
// hand-made records where a file is damaged), ticked as the engine's tick
// runs a pending level.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "engine/level/NetDriverLink.h"
#include "platform/Clock.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/net/demo/DemoFixture.h"

#include <cmath>
#include <limits>

namespace
{
	class DemoPlaybackTest : public DemoTest
	{
	protected:
		UDemoPlayPendingLevel* Pending = nullptr;
		FRecordedLines Log;
		FRecordedLines Warn;
		FOutputDevice* SavedLog = nullptr;
		FFeedbackContext* SavedWarn = nullptr;

		void SetUp() override
		{
			DemoTest::SetUp();
			SavedLog = GlobalLog;
			SavedWarn = GlobalWarn;
			GlobalLog = &Log;
			GlobalWarn = &Warn;
		}
		void TearDown() override
		{
			if (Pending)
				UObject::DeleteObject(Pending);
			Pending = nullptr;
			GlobalLog = SavedLog;
			GlobalWarn = SavedWarn;
			DemoTest::TearDown();
		}
		UDemoRecDriver* Driver() const { return Pending ? Pending->GetDriver() : nullptr; }
		UNetConnection* Connection() const { return Driver() ? Driver()->ServerConnection : nullptr; }
		UPackageMap* Map() const { return Connection() ? Connection()->PackageMap : nullptr; }
		void Start(const char* URL)
		{
			Pending = Play(URL);
			ASSERT_NE(Driver(), nullptr) << *Pending->ErrorText;
		}
		void Frames(INT Count)
		{
			for (INT i = 0; i < Count; i++)
				PendingFrame(Pending);
		}
	};

	const char* const UsesCore = "USES GUID=00000000000000000000000000000001 PKG=Core FLAGS=0 SIZE=100 GEN=1";
	const char* const DemoWelcome = "WELCOME LEVEL=NetProbeMap LONE=0 CLIENTDEMO TICKRATE=30";
}

// Until the login is through, each frame plays one record: a recorded
// frame's empty record, then its packet. The welcome, with every package
// present, builds the package map, takes the recorded level as the map to
// load and starts the driver's clock again; lines other than the two are
// left alone.
TEST_F(DemoPlaybackTest, APendingDemoPlaysOneRecordAFrameUntilTheWelcome)
{
	Record("clip.dem", {{0.05f, {UsesCore}}, {0.05f, {"CHALLENGE VER=2226 CHALLENGE=9"}}, {0.05f, {DemoWelcome}}});
	Start("clip.dem");
	EXPECT_EQ(Connection()->State, USOCK_Pending);
	Frames(1);
	EXPECT_EQ(Map()->List.Num, 0);
	Frames(1);
	ASSERT_EQ(Map()->List.Num, 1);
	EXPECT_STREQ(Map()->List[0].Parent->GetName(), "Core");
	EXPECT_EQ(Map()->List[0].FileSize, 100);
	EXPECT_EQ(Map()->List[0].RemoteGeneration, 1);
	Frames(3);
	EXPECT_FALSE(Pending->Welcomed);
	EXPECT_EQ(Map()->List.Num, 1);
	EXPECT_TRUE(Pending->ErrorText.IsEmpty());
	EXPECT_EQ(Driver()->FrameNum, 3);
	Frames(1);
	EXPECT_TRUE(Pending->Welcomed);
	EXPECT_TRUE(NetDriverLink->IsReadyToJoin(Pending));
	EXPECT_FLOAT_EQ(Driver()->ElapsedTime, 0.f);
	EXPECT_EQ(std::string(*Pending->URL.Map), "NetProbeMap");
	EXPECT_TRUE(Pending->ErrorText.IsEmpty());
}

// A demo naming two packages this console lacks warns of each and keeps
// the first one's error; the connection closes, which ends the demo with
// the rest of the file unread, and the map never loads.
TEST_F(DemoPlaybackTest, TwoMissingPackagesGiveTwoWarningsAndTheFirstError)
{
	Record("gone.dem", {{0.05f, {"USES GUID=00000000000000000000000000000002 PKG=MissingOne FLAGS=0 SIZE=1 GEN=1", UsesCore, "USES GUID=00000000000000000000000000000003 PKG=MissingTwo FLAGS=0 SIZE=1 GEN=1", DemoWelcome}}, {0.05f, {"CHALLENGE VER=2226 CHALLENGE=9"}}});
	Start("gone.dem");
	Frames(2);
	EXPECT_EQ(Pending->MissingPackageWarnings, 2);
	EXPECT_EQ(Warn.CountWith("Warning: missing package 'MissingOne' for demo playback"), 1);
	EXPECT_EQ(Warn.CountWith("Warning: missing package 'MissingTwo' for demo playback"), 1);
	EXPECT_EQ(std::string(*Pending->ErrorText), "Missing package 'MissingOne' for demo playback");
	EXPECT_FALSE(Pending->Welcomed);
	EXPECT_EQ(Connection()->State, USOCK_Closed);
	EXPECT_TRUE(Driver()->bDemoEnded);
	EXPECT_FALSE(Driver()->FileAr->AtEnd());
}

// The file is outside input: a package line makes a package only for a
// plain name, as a server's line does.
TEST_F(DemoPlaybackTest, OnlyPlainPackageNamesMakePackages)
{
	Record("names.dem", {{0.05f, {"USES GUID=00000000000000000000000000000004 PKG=Core.Object FLAGS=0", "USES GUID=00000000000000000000000000000005 PKG=../Core FLAGS=0", "USES GUID=00000000000000000000000000000006 PKG= FLAGS=0", UsesCore}}});
	Start("names.dem");
	Frames(2);
	ASSERT_EQ(Map()->List.Num, 1);
	EXPECT_STREQ(Map()->List[0].Parent->GetName(), "Core");
}

// Records of a later frame stay where they are: nothing of them is read
// until the driver's frame reaches theirs.
TEST_F(DemoPlaybackTest, RecordsOfALaterFrameStayUnread)
{
	SetFileBytes("later.dem", DemoRecordBytes(0.05f, 5, 0) + DemoRecordBytes(0.05f, 5, 0));
	Start("later.dem");
	for (INT Frame = 1; Frame < 5; Frame++)
	{
		Frames(1);
		EXPECT_EQ(Driver()->FileAr->Tell(), 0) << Frame;
	}
	Frames(1);
	EXPECT_EQ(Driver()->FileAr->Tell(), 12);
	EXPECT_FALSE(Driver()->bDemoEnded);
}

// A record the player cannot take ends the demo as the end of the file
// does; a packet of the playback buffer's full size is still played.
TEST_F(DemoPlaybackTest, ADamagedRecordEndsTheDemo)
{
	const FLOAT NotANumber = std::numeric_limits<FLOAT>::quiet_NaN();
	const FLOAT Infinite = std::numeric_limits<FLOAT>::infinity();
	const std::string Later = DemoRecordBytes(0.05f, 9, 0);
	struct FCase
	{
		const char* What;
		std::string Bytes;
		bool bEnds;
	} Cases[] = {
		{"a negative count", DemoRecordBytes(0.05f, 1, -4) + Later, true},
		{"a count above the buffer", DemoRecordBytes(0.05f, 1, 521, std::string(521, '\0')) + Later, true},
		{"a delta that is not a number", DemoRecordBytes(NotANumber, 1, 0) + Later, true},
		{"an infinite delta", DemoRecordBytes(Infinite, 1, 0) + Later, true},
		{"a packet cut short", DemoRecordBytes(0.05f, 1, 100, std::string(10, '\0')), true},
		{"a header cut short", DemoRecordBytes(0.05f, 1, 0).substr(0, 7), true},
		{"a packet of the buffer's size", DemoRecordBytes(0.05f, 1, 520, std::string(520, '\0')) + Later, false},
	};
	for (const FCase& Case : Cases)
	{
		SetFileBytes("damaged.dem", Case.Bytes);
		Log.Lines.clear();
		Start("damaged.dem");
		Frames(1);
		EXPECT_EQ(Driver()->bDemoEnded != 0, Case.bEnds) << Case.What;
		EXPECT_EQ(Connection()->State == USOCK_Closed, Case.bEnds) << Case.What;
		EXPECT_EQ(Log.CountWith("Demo damaged.dem ended: "), Case.bEnds ? 1 : 0) << Case.What;
		EXPECT_EQ(Log.CountWith("Demo damaged.dem is damaged at byte 0"), Case.bEnds ? 1 : 0) << Case.What;
		UObject::DeleteObject(Pending);
		Pending = nullptr;
	}
}

// Once the login is through, the recorded delta paces the frame and
// replaces the game's; a delta outside 0 to 1 second is held to that
// range, so a damaged file never stalls a frame. ("timedemo" skips the
// wait, which is all it changes here.)
TEST_F(DemoPlaybackTest, TheRecordedDeltaIsHeldToOneSecond)
{
	const struct
	{
		FLOAT Recorded;
		FLOAT Played;
	} Cases[] = {{0.04f, 0.04f}, {5000.f, 1.f}, {-3.f, 0.f}, {1.f, 1.f}};
	for (const auto& Case : Cases)
	{
		SetFileBytes("paced.dem", DemoRecordBytes(Case.Recorded, 1, 0) + DemoRecordBytes(Case.Recorded, 2, 0));
		Start("paced.dem?timedemo");
		// Open, as the arrival of the recorded player leaves it.
		Connection()->State = USOCK_Open;
		FLOAT Delta = 0.02f;
		EXPECT_FALSE(Driver()->UpdateDemoTime(Delta));
		EXPECT_FLOAT_EQ(Delta, Case.Played) << Case.Recorded;
		EXPECT_EQ(Driver()->FileAr->Tell(), 0);
		UObject::DeleteObject(Pending);
		Pending = nullptr;
	}
}

// Without "timedemo" the frame waits on the seconds clock for the recorded
// delta after the last frame's end, and no longer than a second for a
// damaged one. (The test's clock moves only with the waits.)
TEST_F(DemoPlaybackTest, PlaybackWaitsTheRecordedDeltaAtMostASecond)
{
	const struct
	{
		FLOAT Recorded;
		uint64_t WaitedMicros;
	} Cases[] = {{0.04f, 40000}, {5000.f, 1000000}, {-3.f, 0}};
	for (const auto& Case : Cases)
	{
		PlatformSetManualClock(true, 5000000);
		PlatformSetManualDelays(true);
		SetFileBytes("wait.dem", DemoRecordBytes(Case.Recorded, 1, 0) + DemoRecordBytes(Case.Recorded, 2, 0));
		Start("wait.dem");
		Connection()->State = USOCK_Open;
		const FLOAT Before = GetSeconds();
		Driver()->LastFrameTime = Before;
		FLOAT Delta = 0.02f;
		Driver()->UpdateDemoTime(Delta);
		const FLOAT Waited = GetSeconds() - Before;
		PlatformSetManualDelays(false);
		PlatformSetManualClock(false);
		EXPECT_NEAR(Waited, Case.WaitedMicros / 1e6f, 2e-3f) << Case.Recorded;
		UObject::DeleteObject(Pending);
		Pending = nullptr;
	}
}

// A clock that the wait does not move (a recorded-input run whose clock
// stands between frames) is waited on once, not again and again.
TEST_F(DemoPlaybackTest, PlaybackWaitsOnceOnAClockThatStands)
{
	PlatformSetManualClock(true, 5000000);
	SetFileBytes("still.dem", DemoRecordBytes(0.01f, 1, 0) + DemoRecordBytes(0.01f, 2, 0));
	Start("still.dem");
	Connection()->State = USOCK_Open;
	Driver()->LastFrameTime = GetSeconds();
	const uint64_t Before = PlatformDelayCount();
	FLOAT Delta = 0.02f;
	Driver()->UpdateDemoTime(Delta);
	const uint64_t Delays = PlatformDelayCount() - Before;
	PlatformSetManualClock(false);
	EXPECT_EQ(Delays, 1u);
	EXPECT_FLOAT_EQ(Delta, 0.01f);
}

// The end of the file ends the demo with its message to the player:
// "timedemo" adds the frame rate.
TEST_F(DemoPlaybackTest, TheEndMessageReportsTheFrameRateOnlyForATimedemo)
{
	Record("end.dem", {{0.05f, {UsesCore}}});
	for (const bool bTimeDemo : {false, true})
	{
		Log.Lines.clear();
		Start(bTimeDemo ? "end.dem?timedemo" : "end.dem");
		EXPECT_EQ(Driver()->bTimeDemo != 0, bTimeDemo);
		// One record a frame: the frame's empty record and its packet;
		// the end of the file then ends the demo.
		Frames(2);
		EXPECT_FALSE(Driver()->bDemoEnded);
		Frames(1);
		EXPECT_TRUE(Driver()->bDemoEnded);
		ASSERT_EQ(Log.CountWith("Demo end.dem ended: "), 1) << bTimeDemo;
		EXPECT_EQ(Log.CountWith(" fps)"), bTimeDemo ? 1 : 0);
		UObject::DeleteObject(Pending);
		Pending = nullptr;
	}
}

// "STOPDEMO" during playback writes its message and closes the
// connection: no further record is read and no end message follows.
// While the demo plays, "DEMOREC" and "DEMOPLAY" only say so.
TEST_F(DemoPlaybackTest, StopDuringPlaybackWritesItsMessageAndNoEndFollows)
{
	Record("stop.dem", {{0.05f, {UsesCore}}, {0.05f, {DemoWelcome}}});
	Start("stop.dem");
	Frames(1);
	FRecordedLines Console;
	EXPECT_TRUE(Driver()->Exec("DEMOPLAY other", Console));
	EXPECT_TRUE(Driver()->Exec("DEMOREC other", Console));
	EXPECT_TRUE(Driver()->Exec("STOPDEMO", Console));
	EXPECT_FALSE(Driver()->Exec("SOCKETSX", Console));
	ASSERT_EQ(Console.Lines.size(), 3u);
	EXPECT_EQ(Console.Lines[0], "Demo playback currently active: stop.dem");
	EXPECT_EQ(Console.Lines[1], "Demo playback currently active: stop.dem");
	EXPECT_EQ(Console.Lines[2], "Demo stop.dem stopped at frame 1");
	EXPECT_EQ(Connection()->State, USOCK_Closed);
	const INT At = Driver()->FileAr->Tell();
	Frames(4);
	EXPECT_EQ(Driver()->FileAr->Tell(), At);
	EXPECT_FALSE(Pending->Welcomed);
	EXPECT_EQ(Log.CountWith("ended"), 0);
}

// A file that is not there, or a name longer than a demo keeps, gives no
// driver and the reason.
TEST_F(DemoPlaybackTest, NoDriverWithoutTheFileOrForAnOverlongName)
{
	Pending = Play("nowhere.dem");
	EXPECT_EQ(Pending->DemoRecDriver, nullptr);
	EXPECT_EQ(std::string(*Pending->ErrorText), "Couldn't open demo file nowhere.dem for reading");
	UObject::DeleteObject(Pending);
	const std::string Long = std::string(252, 'a') + ".dem";
	SetFileBytes(Long.c_str(), DemoRecordBytes(0.05f, 1, 0));
	SetFileBytes(Long.substr(0, 255).c_str(), DemoRecordBytes(0.05f, 1, 0));
	Pending = Play(Long.c_str());
	EXPECT_EQ(Pending->DemoRecDriver, nullptr);
	EXPECT_NE(std::string(*Pending->ErrorText).find("longer than 255"), std::string::npos) << *Pending->ErrorText;
}
