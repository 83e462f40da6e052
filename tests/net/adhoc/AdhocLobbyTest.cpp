// The lobby of the ad hoc session on loopback. The session is brought up as
// the program brings it up; PDP sockets of the same instance stand for the
// other consoles, and the manual clock decides when a poll is due. The last
// test runs a host and a browser in two processes on the real clock.
#include "tests/support/AdhocInstance.h"
#include "platform/AdhocNet.h"
#include "platform/Clock.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{
	AdhocSession& Session() { return AdhocSession::Get(); }

	// The manual clock for one test, starting well past the session's last
	// poll.
	struct FManualClock
	{
		FManualClock() { PlatformSetManualClock(true, (QWORD)Session().GetLastPollTime() + 0x10000000ull); }
		~FManualClock() { PlatformSetManualClock(false); }
	};

	void SetClock(DWORD Micros) { PlatformSetManualClock(true, Micros); }

	// A poll at the first moment one is due.
	void DuePoll()
	{
		SetClock(Session().GetLastPollTime() + AdhocSession::PollInterval + 1);
		Session().PollLobby();
	}

	std::vector<BYTE> LobbyOf(std::initializer_list<INT> Values)
	{
		std::vector<BYTE> Out;
		for (INT V : Values)
			Out.push_back((BYTE)V);
		return Out;
	}

	std::vector<BYTE> PeersDatagram(const AdhocAddress& Peer)
	{
		std::vector<BYTE> Out{LobbyPeers};
		Out.insert(Out.end(), Peer.Mac, Peer.Mac + 6);
		return Out;
	}

	INT OccupiedHosts()
	{
		INT N = 0;
		for (INT i = 0; i < AdhocSession::HostSlots; i++)
			N += Session().GetHostTable()[i].Occupied != 0;
		return N;
	}

	AdhocAddress LobbyAddress() { return Session().GetLocalAddress(); }

	constexpr const char* LobbyChildSetting = "QOR_TEST_LOBBY_CHILD";
}

TEST(AdhocLobby, AHostAnswersSearchesAndKeepsItsOnePeer)
{
	FAdhocInstance Up("21", "21,22");
	ASSERT_TRUE(Up.Connected());
	EXPECT_EQ(LobbyAddress().Port, 1024);
	FManualClock Clock;
	const std::string Advert = "M01_BEACH?Name=A?Joined=0";
	Session().StartHosting(Advert.c_str());
	FAdhocProbe First(5001), Second(5002);

	// An empty datagram ahead of the search means nothing and ends
	// nothing: the search behind it is answered in the same poll.
	First.Send({}, LobbyAddress());
	First.Send(LobbyOf({LobbySearch}), LobbyAddress());
	// Exactly the interval after the last poll is not yet due.
	SetClock(Session().GetLastPollTime() + AdhocSession::PollInterval);
	Session().PollLobby();
	EXPECT_TRUE(First.Quiet());
	DuePoll();
	const std::vector<BYTE> Info = First.Receive();
	EXPECT_EQ(Info, LobbyBytes(LobbyHostInfo, Advert));
	EXPECT_EQ(Info.size(), Advert.size() + 2);

	First.Send(LobbyBytes(LobbyJoin, "Bob"), LobbyAddress());
	DuePoll();
	EXPECT_EQ(First.Receive(), LobbyBytes(LobbyAccept, Advert));
	EXPECT_EQ(First.Receive(), PeersDatagram(First.Address())) << "the host tells its peer who is in";
	const AdhocPeerSlot& Slot = Session().GetPeerTable()[0];
	ASSERT_TRUE(Slot.Occupied);
	EXPECT_STREQ(Slot.Entry.GetName(), "Bob");
	EXPECT_TRUE(Slot.Entry.GetAddress() == First.Address());

	// A second console is refused; the one in the slot keeps it.
	Second.Send(LobbyBytes(LobbyJoin, "Eve"), LobbyAddress());
	First.Send(LobbyBytes(LobbyJoin, "Bob"), LobbyAddress());
	DuePoll();
	EXPECT_EQ(Second.Receive(), LobbyOf({LobbyRefuse}));
	EXPECT_EQ(First.Receive(), LobbyBytes(LobbyAccept, Advert));
	EXPECT_TRUE(Session().GetPeerTable()[0].Entry.GetAddress() == First.Address());
	EXPECT_EQ(Session().GetRole(), ADHOC_ROLE_Hosting);
}

TEST(AdhocLobby, ABrowserListsAHostJoinsItAndHearsOnlyIt)
{
	FAdhocInstance Up("24", "24,25");
	ASSERT_TRUE(Up.Connected());
	FManualClock Clock;
	FAdhocProbe Host(6001), Other(6002);
	EXPECT_EQ(Session().GetRole(), ADHOC_ROLE_Browsing);

	// The advert's zero is missing: the text ends with the datagram. A
	// search reaching a console that does not host gets no answer.
	Host.Send(LobbyBytes(LobbyHostInfo, "M01_BEACH?Name=A?Joined=0", false), LobbyAddress());
	Host.Send(LobbyOf({LobbySearch}), LobbyAddress());
	Other.Send(LobbyBytes(LobbyHostInfo, std::string(300, 'x')), LobbyAddress());
	DuePoll();
	EXPECT_TRUE(Host.Quiet());
	ASSERT_EQ(OccupiedHosts(), 2);
	const AdhocHostEntry& Entry = Session().GetHostTable()[0].Entry;
	EXPECT_STREQ(Entry.GetDescription(), "M01_BEACH?Name=A?Joined=0");
	EXPECT_TRUE(Entry.GetAddress() == Host.Address());
	EXPECT_EQ(strlen(Session().GetHostTable()[1].Entry.GetDescription()), 255u);

	// The join goes out at once (the host's answer then comes within the
	// entry's second however the two consoles' polls lie), and again at
	// each poll.
	Session().JoinHost(&Entry, nullptr);
	EXPECT_EQ(Session().GetRole(), ADHOC_ROLE_Joined);
	EXPECT_EQ(Host.Receive(), LobbyBytes(LobbyJoin, "<NULL>"));
	DuePoll();
	EXPECT_EQ(Host.Receive(), LobbyBytes(LobbyJoin, "<NULL>"));

	// Only the joined host is heard: another console's start changes
	// nothing.
	// The host's accept keeps its entry alive.
	Other.Send(LobbyOf({LobbyStart}), LobbyAddress());
	Host.Send(LobbyBytes(LobbyAccept, "M01_BEACH?Name=A?Joined=1"), LobbyAddress());
	Host.Send(LobbyOf({LobbyPeers, 1, 2, 3}), LobbyAddress());
	DuePoll();
	EXPECT_STREQ(Entry.GetDescription(), "M01_BEACH?Name=A?Joined=1");
	EXPECT_FALSE(Session().IsGameStarted());
	EXPECT_FALSE(Session().GetPeerTable()[0].Occupied) << "a peers datagram under 7 bytes adds nothing";
	EXPECT_EQ(Host.Receive(), LobbyBytes(LobbyJoin, "<NULL>"));

	// Fourteen bytes: two addresses and a surplus byte; the one slot takes
	// the first. A type above 6 is skipped and the drain goes on.
	Host.Send(LobbyOf({LobbyPeers, 2, 0, 0x7F, 0, 0, 0x30, 2, 0, 0x7F, 0, 0, 0x31, 9}), LobbyAddress());
	Host.Send(LobbyBytes(LobbyAccept, "M01_BEACH?Name=A?Joined=1"), LobbyAddress());
	Host.Send(LobbyOf({7, 1, 2}), LobbyAddress());
	Host.Send(LobbyOf({LobbyStart}), LobbyAddress());
	DuePoll();
	const AdhocPeerSlot& Peer = Session().GetPeerTable()[0];
	ASSERT_TRUE(Peer.Occupied);
	EXPECT_EQ(Peer.Entry.GetAddress().Mac[5], 0x30);
	EXPECT_EQ(Peer.Entry.GetAddress().Port, 1024);
	EXPECT_STREQ(Peer.Entry.GetName(), "<NULL>");
	EXPECT_TRUE(Session().IsGameStarted());
	// The start ends the poll before anything is sent or the poll time
	// moves, so the next poll is due at once.
	const DWORD Before = Session().GetLastPollTime();
	EXPECT_NE(Before, (DWORD)(PlatformMicroseconds32()));
	EXPECT_TRUE(Host.Quiet());

	// The host's refusal forgets it.
	Host.Send(LobbyOf({LobbyRefuse}), LobbyAddress());
	Session().PollLobby();
	EXPECT_EQ(Session().GetJoinedHost(), nullptr);
}

TEST(AdhocLobby, EntriesGoOnlyWhenOlderThanOneSecond)
{
	FAdhocInstance Up("26", "26,27");
	ASSERT_TRUE(Up.Connected());
	FManualClock Clock;
	FAdhocProbe Host(6101);
	struct
	{
		DWORD Age;
		bool Kept;
	} Cases[] = {{AdhocSession::EntryLifetime, true}, {AdhocSession::EntryLifetime + 1, false}};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.Age);
		Session().ReturnToBrowsing();
		Host.Send(LobbyBytes(LobbyHostInfo, "H"), LobbyAddress());
		DuePoll();
		ASSERT_EQ(OccupiedHosts(), 1);
		const DWORD Heard = Session().GetHostTable()[0].Entry.LastHeard;
		SetClock(Heard + C.Age);
		Session().PollLobby();
		EXPECT_EQ(OccupiedHosts(), C.Kept ? 1 : 0);
	}
	// A ninth host is ignored while eight are listed.
	Session().ReturnToBrowsing();
	std::vector<std::unique_ptr<FAdhocProbe>> Hosts;
	for (INT i = 0; i < 9; i++)
	{
		Hosts.push_back(std::make_unique<FAdhocProbe>(6110 + i));
		Hosts.back()->Send(LobbyBytes(LobbyHostInfo, "H" + std::to_string(i)), LobbyAddress());
	}
	DuePoll();
	EXPECT_EQ(OccupiedHosts(), 8);
	for (INT i = 0; i < 8; i++)
		EXPECT_NE(Session().GetHostTable()[i].Entry.GetAddress().Port, 6118);
}

TEST(AdhocLobby, AHostAndABrowserMeetAcrossTwoProcesses)
{
	FAdhocInstance Up("23", "22,23");
	ASSERT_TRUE(Up.Connected());
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_lobby_child_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	std::atomic<int> Status{-1};
	std::thread Run([&] {
		Status = RunThisTestProgram("AdhocLobby.HostsInASecondProcess", Dir.string(),
			{std::string(LobbyChildSetting) + "=" + Dir.string(), "QOR_ADHOC_INSTANCE=22", "QOR_ADHOC_BROADCAST=22,23"});
	});
	for (INT Wait = 0; Wait < 500 && !std::filesystem::exists(Dir / "hosting"); Wait++)
		usleep(10000);

	// The browser finds the host through its due polls' searches; how many
	// it takes depends on when the other process is scheduled, so only
	// that the search was made is checked.
	INT DuePolls = 0;
	DWORD LastPoll = Session().GetLastPollTime();
	for (INT Frame = 0; Frame < 300 && !OccupiedHosts(); Frame++)
	{
		Session().PollLobby();
		if (Session().GetLastPollTime() != LastPoll)
		{
			DuePolls++;
			LastPoll = Session().GetLastPollTime();
		}
		usleep(20000);
	}
	ASSERT_EQ(OccupiedHosts(), 1);
	EXPECT_GE(DuePolls, 1);
	const AdhocHostEntry& Host = Session().GetHostTable()[0].Entry;
	EXPECT_STREQ(Host.GetDescription(), "M01_BEACH?Name=A?Joined=0");
	EXPECT_EQ(Host.GetAddress().Mac[5], 22);

	Session().JoinHost(&Host, "Bob");
	for (INT Frame = 0; Frame < 300 && !Session().IsGameStarted(); Frame++)
	{
		Session().PollLobby();
		usleep(10000);
	}
	EXPECT_TRUE(Session().IsGameStarted());
	ASSERT_NE(Session().GetJoinedHost(), nullptr) << "the host accepted the join";
	// A third console is refused.
	FAdhocProbe Third(6201);
	Third.Send(LobbyBytes(LobbyJoin, "Eve"), *Session().GetJoinedHost());
	EXPECT_EQ(Third.Receive(3000000), std::vector<BYTE>{LobbyRefuse});
	WriteWholeFile(Dir / "done", "1");

	Run.join();
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status.load(), 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The host's half of the test above, as instance 22: hosts, starts the game
// once a peer has joined and goes on answering until the browser is done.
TEST(AdhocLobby, HostsInASecondProcess)
{
	const char* Dir = getenv(LobbyChildSetting);
	if (!Dir)
		GTEST_SKIP() << "run by AHostAndABrowserMeetAcrossTwoProcesses in a second process";
	FAdhocInstance Up("22", "22,23");
	ASSERT_TRUE(Up.Connected());
	Session().StartHosting("M01_BEACH?Name=A?Joined=0");
	WriteWholeFile(std::filesystem::path(Dir) / "hosting", "1");
	const AdhocPeerSlot& Peer = Session().GetPeerTable()[0];
	for (INT Frame = 0; Frame < 10000 && !Peer.Occupied; Frame++)
	{
		Session().PollLobby();
		usleep(1000);
	}
	ASSERT_TRUE(Peer.Occupied);
	EXPECT_STREQ(Peer.Entry.GetName(), "Bob");
	Session().SetAdvertisedText("M01_BEACH?Name=A?Joined=1");
	const BYTE Start = LobbyStart;
	for (INT i = 0; i < 5; i++)
		Session().SendTo(&Start, 1, Peer.Entry.GetAddress());
	for (INT Frame = 0; Frame < 10000 && !std::filesystem::exists(std::filesystem::path(Dir) / "done"); Frame++)
	{
		Session().PollLobby();
		usleep(1000);
	}
}
