// The lockstep of two consoles without sockets: each console's port is a
// queue the test fills (and reorders, as a busy machine may), so that
// what each dispatch hands on is seen frame by frame.
#include "net/adhoc/Lockstep.h"
#include "net/connection/NetConnection.h"
#include "platform/AdhocNet.h"
#include "tests/support/SettingScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace
{
	AdhocAddress LockstepAddress(BYTE Instance, _WORD Port)
	{
		AdhocAddress A = {};
		const BYTE Mac[6] = {0x02, 0x00, 0x7F, 0x00, 0x00, Instance};
		memcpy(A.Mac, Mac, sizeof(Mac));
		A.Port = Port;
		return A;
	}

	// One console: what reaches it waits in Inbox; what its lockstep hands
	// on is kept as text.
	class FLockstepConsole final : public FLockstepPort
	{
	public:
		AdhocAddress Me;
		FLockstepConsole* Other = nullptr;
		FAdhocLockstep Lockstep;
		std::deque<std::pair<AdhocAddress, std::vector<BYTE>>> Inbox;
		std::vector<std::string> Delivered;
		INT PeerState = USOCK_Open;
		bool Exit = false;
		// Receives that find a datagram of another console, one after the
		// other without a pause, before the socket is quiet again; and how
		// many receives were made.
		INT StrangerDatagrams = 0;
		INT Receives = 0;

		explicit FLockstepConsole(const AdhocAddress& InMe) : Me(InMe) {}

		INT Receive(AdhocAddress& From, BYTE* Data, INT& Length, DWORD) override
		{
			Receives++;
			if (StrangerDatagrams > 0)
			{
				StrangerDatagrams--;
				From = LockstepAddress(43, 0x77);
				Data[0] = 'S';
				Data[1] = 0x80;
				Length = 2;
				return Length;
			}
			if (Inbox.empty())
				return ADHOC_ERROR_TIMEOUT;
			From = Inbox.front().first;
			Length = (INT)Inbox.front().second.size();
			memcpy(Data, Inbox.front().second.data(), Length);
			Inbox.pop_front();
			return Length;
		}
		void Deliver(const AdhocAddress&, const BYTE* Data, INT Length) override { Delivered.emplace_back((const char*)Data, Length); }
		void ReceiveFailed(const AdhocAddress&, INT) override {}
		INT PeerConnectionState(const AdhocAddress&) override { return PeerState; }
		void Send(const AdhocAddress&, const BYTE* Data, INT Length) override { Other->Inbox.emplace_back(Me, std::vector<BYTE>(Data, Data + Length)); }
		bool ExitRequested() override { return Exit; }

		// A game datagram (its text, which never ends in a zero byte) to
		// the other console, through the lockstep's tagging.
		void SendGame(const std::string& Text)
		{
			BYTE Out[64];
			bool Tagged = false;
			const INT Length = Lockstep.Tag(Other->Me, (const BYTE*)Text.data(), (INT)Text.size(), Out, Tagged);
			Send(Other->Me, Tagged ? Out : (const BYTE*)Text.data(), Length);
		}
		// One dispatch: whether the lockstep held it, and what it handed on.
		std::vector<std::string> Dispatch(bool* Held = nullptr)
		{
			Delivered.clear();
			const bool Result = Lockstep.Dispatch(*this);
			if (Held)
				*Held = Result;
			return Delivered;
		}
	};

	using FTexts = std::vector<std::string>;

	class FLockstepTest : public ::testing::Test
	{
	protected:
		FLockstepConsole Host{LockstepAddress(41, 0x611E)}, Client{LockstepAddress(42, 0x3412)};
		void SetUp() override
		{
			Host.Other = &Client;
			Client.Other = &Host;
		}
		// The host waits at its frame 2; the client has sent its login and
		// its first step, which the host's second dispatch hands on.
		void StartPair()
		{
			FSettingScope Setting("QOR_NET_LOCKSTEP", "2");
			Host.Lockstep.StartListening();
			Client.Lockstep.StartClient(Host.Me);
			ASSERT_TRUE(Host.Lockstep.Active() && Client.Lockstep.Active());
			bool Held = false;
			EXPECT_EQ(Client.Dispatch(&Held), FTexts{});
			EXPECT_TRUE(Held) << "the client's first frame reads nothing";
			Client.SendGame("HELLO");
			Client.Lockstep.EndFrame(Client);
			EXPECT_EQ(Host.Dispatch(&Held), FTexts{});
			EXPECT_TRUE(Held) << "the host's frames before its frame 2 read nothing";
			Host.Lockstep.EndFrame(Host);
			EXPECT_TRUE(Client.Inbox.empty()) << "no step before the host has a peer";
			EXPECT_EQ(Host.Dispatch(), FTexts{"HELLO"});
		}
	};
}

TEST(LockstepTrailer, OnlyAWholeTrailerIsOne)
{
	BYTE Data[16] = {'A', 'B', 'C'};
	FAdhocLockstep::WriteTrailer(Data + 3, {0x01020304u, 0x0506, FAdhocLockstep::KIND_Data});
	FAdhocLockstep::FTrailer Read;
	ASSERT_TRUE(FAdhocLockstep::ReadTrailer(Data, 3 + FAdhocLockstep::TrailerBytes, Read));
	EXPECT_EQ(Read.Frame, 0x01020304u);
	EXPECT_EQ(Read.Place, 0x0506);
	EXPECT_EQ(Read.Kind, FAdhocLockstep::KIND_Data);

	struct FCase
	{
		const char* What;
		INT Payload;
		BYTE Kind, Last;
		bool Trailer;
	} Cases[] = {
		{"a step alone", 0, FAdhocLockstep::KIND_Step, 0, true},
		{"a leaving step alone", 0, FAdhocLockstep::KIND_Leaving, 0, true},
		{"data without a packet", 0, FAdhocLockstep::KIND_Data, 0, false},
		{"a step with bytes before it", 3, FAdhocLockstep::KIND_Step, 0, false},
		{"an unknown kind", 3, 4, 0, false},
		{"a game packet (its last byte holds the end bit)", 3, FAdhocLockstep::KIND_Data, 0x80, false},
	};
	for (const FCase& C : Cases)
	{
		BYTE Bytes[16] = {1, 2, 3};
		FAdhocLockstep::WriteTrailer(Bytes + C.Payload, {7, 0, C.Kind});
		Bytes[C.Payload + FAdhocLockstep::TrailerBytes - 1] = C.Last;
		EXPECT_EQ(FAdhocLockstep::ReadTrailer(Bytes, C.Payload + FAdhocLockstep::TrailerBytes, Read), C.Trailer) << C.What;
	}
	EXPECT_FALSE(FAdhocLockstep::ReadTrailer(Data, FAdhocLockstep::TrailerBytes - 1, Read)) << "too short";
}

TEST(LockstepSetting, WithoutItNothingIsTaggedOrHeld)
{
	FSettingScope Setting("QOR_NET_LOCKSTEP", nullptr);
	FLockstepConsole Client(LockstepAddress(42, 1)), Host(LockstepAddress(41, 2));
	Client.Other = &Host;
	Client.Lockstep.StartClient(Host.Me);
	EXPECT_FALSE(Client.Lockstep.Active());
	EXPECT_FALSE(Client.Lockstep.PacesFrames());
	bool Held = true;
	Client.Dispatch(&Held);
	EXPECT_FALSE(Held);
	Client.SendGame("HELLO");
	Client.Lockstep.EndFrame(Client);
	ASSERT_EQ(Host.Inbox.size(), 1u) << "the packet alone, no step";
	EXPECT_EQ(std::string(Host.Inbox[0].second.begin(), Host.Inbox[0].second.end()), "HELLO");
}

// Each dispatch hands on the peer's last frame whole, in the order it was
// sent, whatever order it arrived in; a datagram of a later frame waits; a
// datagram sent again is taken once; one without a trailer goes at once;
// the peer's leaving step ends the lockstep after its frame.
TEST_F(FLockstepTest, HandsOnThePeersFramesOneAtATimeInTheirOrder)
{
	ASSERT_NO_FATAL_FAILURE(StartPair());
	EXPECT_TRUE(Host.Lockstep.PacesFrames());

	Host.SendGame("WELCOME");
	Host.SendGame("ACTORS");
	Host.Lockstep.EndFrame(Host);
	ASSERT_EQ(Client.Inbox.size(), 3u);
	std::swap(Client.Inbox[0], Client.Inbox[1]);
	// The host, waiting long, sends its last frame again.
	Client.Inbox.push_back(Client.Inbox[0]);
	Client.Inbox.push_back(Client.Inbox[2]);
	EXPECT_EQ(Client.Dispatch(), (FTexts{"WELCOME", "ACTORS"}));
	EXPECT_EQ(Client.Inbox.size(), 2u) << "the copies wait in the socket";

	// The client's next two frames, the second's datagram arriving first.
	Client.SendGame("MOVE1");
	Client.Lockstep.EndFrame(Client);
	Client.SendGame("MOVE2");
	Client.Lockstep.EndFrame(Client);
	ASSERT_EQ(Host.Inbox.size(), 4u);
	std::rotate(Host.Inbox.begin(), Host.Inbox.begin() + 2, Host.Inbox.begin() + 3);
	// An untagged datagram (a console without the lockstep) goes at once.
	Host.Inbox.emplace_front(Client.Me, std::vector<BYTE>{'X', 0x80});
	EXPECT_EQ(Host.Dispatch(), (FTexts{"X\x80", "MOVE1"}));
	Host.Lockstep.EndFrame(Host);
	EXPECT_EQ(Host.Dispatch(), FTexts{"MOVE2"});
	EXPECT_TRUE(Host.Inbox.empty());

	// The client ends the game: its quit line, then its leaving step.
	EXPECT_EQ(Client.Dispatch(), FTexts{}) << "the copies were taken once";
	Client.SendGame("CLIENTQUIT");
	Client.Lockstep.Leave(Client);
	EXPECT_FALSE(Client.Lockstep.Active());
	EXPECT_EQ(Host.Dispatch(), FTexts{"CLIENTQUIT"});
	EXPECT_FALSE(Host.Lockstep.Active());
	EXPECT_TRUE(Host.Lockstep.PacesFrames()) << "the connections keep the frames' clock";
	bool Held = true;
	Host.Dispatch(&Held);
	EXPECT_FALSE(Held) << "the socket is drained as usual";
}

// A peer whose connection closed is waited for no more; what it sends
// from then on reaches the connections without its trailer, a step not at
// all.
TEST_F(FLockstepTest, APeersClosedConnectionEndsTheWait)
{
	ASSERT_NO_FATAL_FAILURE(StartPair());
	Host.SendGame("HOSTQUIT");
	Host.Lockstep.EndFrame(Host);
	Client.PeerState = USOCK_Closed;
	bool Held = true;
	EXPECT_EQ(Client.Dispatch(&Held), FTexts{});
	EXPECT_FALSE(Held);
	EXPECT_FALSE(Client.Lockstep.Active());
	ASSERT_EQ(Client.Inbox.size(), 2u);
	const std::vector<BYTE>& Quit = Client.Inbox[0].second;
	EXPECT_EQ(std::string((const char*)Quit.data(), Client.Lockstep.Unwrap(Quit.data(), (INT)Quit.size())), "HOSTQUIT");
	const std::vector<BYTE>& Step = Client.Inbox[1].second;
	EXPECT_EQ(Client.Lockstep.Unwrap(Step.data(), (INT)Step.size()), 0);
}

// A console asked to end the game while it waits for its peer's step
// stops waiting at once, also while other consoles' datagrams keep its
// socket busy (they go on to their connections as they come).
TEST_F(FLockstepTest, AConsoleAskedToEndStopsWaitingWhileOthersSend)
{
	ASSERT_NO_FATAL_FAILURE(StartPair());
	Host.Lockstep.EndFrame(Host);
	Host.Exit = true;
	Host.StrangerDatagrams = 1000;
	Host.Receives = 0;
	bool Held = false;
	EXPECT_EQ(Host.Dispatch(&Held), FTexts{"S\x80"});
	EXPECT_TRUE(Held) << "its last frame reads nothing more";
	EXPECT_EQ(Host.Receives, 1);
	EXPECT_TRUE(Host.Lockstep.Active()) << "its leaving step is still to go";
}
