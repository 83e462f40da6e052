// A listening host module with a joined client module, and the rest of the
// loopback link against it, played by this test process
// (tests/launch/HostLoadPeers.h): a flood of datagrams that mean nothing
// from many addresses, and consoles that log in, join and quit over and
// over. The host keeps its frames going and its client joined; the flood
// costs it no memory, and the consoles that left leave nothing behind once
// the garbage of a batch of destroyed actors has been collected.
//
// The figures here are a small load that still shows each bound; with
// QOR_TEST_FULL_LOAD=1 the tests run the full load (20,000 datagrams from
// 50 addresses over 20 s; 2,000 join-and-quit cycles from 50 addresses).
// Each test has a process of its own: it brings the process's one ad hoc
// session up and moves it from address to address.
#include "devkit/level/SampleSoldier.h"
#include "engine/level/Level.h"
#include "launch/EngineStart.h"
#include "net/adhoc/IpDrvClasses.h"
#include "tests/launch/HostLoadPeers.h"
#include "tests/launch/JoinFixture.h"
#include "tests/support/AdhocInstance.h"
#include "tests/support/TestNetTransport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
	bool FullLoad()
	{
		const char* Text = getenv("QOR_TEST_FULL_LOAD");
		return Text && strcmp(Text, "1") == 0;
	}

	// What a host's state line says about it.
	struct FHostState
	{
		INT Frame = -1;
		// Network: what the network code made that outlives a frame
		// (connections, their maps and channels, the player controllers
		// and their pawns), which the mission's own churn leaves alone.
		long long Objects = -1, Actors = -1, Network = -1, Heap = -1, Open = -1;
		std::string Line;
	};

	FHostState HostStateOf(const std::string& Line)
	{
		FHostState S;
		S.Line = Line;
		S.Frame = JoinLines::FrameOf(Line);
		S.Objects = JoinLines::NumberBefore(Line, "objects,");
		S.Actors = JoinLines::NumberBefore(Line, "actors,");
		S.Network = JoinLines::NumberBefore(Line, "network objects,");
		S.Heap = JoinLines::NumberBefore(Line, "bytes in use");
		const size_t At = Line.find("; listening, ");
		S.Open = At == std::string::npos ? -1 : atoll(Line.c_str() + At + 13);
		return S;
	}

	class HostUnderLoadOwnProcess : public FJoinTest
	{
	protected:
		std::unique_ptr<FAdhocInstance> Console;
		// The joined client's player, and how many addresses the load
		// comes from.
		std::string Player;
		const INT Addresses = FullLoad() ? 50 : 10;

		// The host and its joined client; this process is the console at
		// Own, with the network classes of a client.
		// Drawn: the host and the client draw their frames (else both play
		// from a copy of the sample whose render device draws nothing).
		void StartGame(const char* Host, const char* Client, const char* Own, bool Drawn = true)
		{
			HostInstance = Host;
			ClientInstance = Client;
			StartNetClasses();
			RegisterIpDrvClasses();
			Console = std::make_unique<FAdhocInstance>(Own, Own, false);
			ASSERT_TRUE(Console->Connected());
			// The host runs for as long as the test needs it.
			if (!Drawn)
			{
				ASSERT_NO_FATAL_FAILURE(UseHostDiscWithIni({{DrawingRenderDevice, NullRenderDevice}}));
			}
			ASSERT_NO_FATAL_FAILURE(StartHost({"M01_BEACH.jexmap?Listen", "-nosound"}, {"QOR_RUN_FRAMES=1000000", "QOR_STATE_EVERY=10"}));
			ASSERT_NO_FATAL_FAILURE(StartClient({"QOR_DISC0=" + (Drawn ? std::string(QOR_SAMPLE_DISC0) : HostDisc), "QOR_RUN_FRAMES=1000000", "QOR_STATE_EVERY=10"}));
			ASSERT_NO_FATAL_FAILURE(ExpectJoined());
			Player = ClientPlayer();
			ASSERT_NE(Player, "");
		}
		void TearDown() override
		{
			Console.reset();
			FJoinTest::TearDown();
		}
		FHostState HostState() { return HostStateOf(JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening")); }
		// The host's first state line from a frame after Frame.
		FHostState HostStateAfter(INT Frame)
		{
			FHostState S;
			WaitUntil(
				[&] {
					S = HostState();
					return S.Frame > Frame || !Running(HostPid);
				},
				JoinLines::DeadlineSeconds);
			return S;
		}
		std::string ClientPlayer()
		{
			return WordAfter(JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined"), "server connection open, player ");
		}
		static double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
	};
}

// Empty, two-byte and random datagrams from many addresses, none of which
// begins a login: no connection is made for any of them.
TEST_F(HostUnderLoadOwnProcess, AFloodOfMeaninglessDatagramsCostsTheHostNothing)
{
	ASSERT_NO_FATAL_FAILURE(StartGame("84", "85", "86"));
	const INT Datagrams = FullLoad() ? 20000 : 3000;
	const double Seconds = FullLoad() ? 20.0 : 3.0;

	// A second of frames before the flood, for the frame rate.
	const FHostState Settled = HostStateAfter(HostState().Frame);
	const double RateStart = Now();
	const FHostState Before = HostStateAfter(Settled.Frame + 100);
	const double RateBefore = (Before.Frame - Settled.Frame) / (Now() - RateStart);
	ASSERT_GT(Before.Heap, 0) << Before.Line;

	const double FloodStart = Now();
	const INT Sent = FloodHost(HostGamePort(84), InstanceRange(150, Addresses), 5, Datagrams, Seconds);
	const double FloodSeconds = Now() - FloodStart;
	const FHostState During = HostStateAfter(Before.Frame);
	const FHostState After = HostStateAfter(HostState().Frame);
	const double RateDuring = (During.Frame - Before.Frame) / FloodSeconds;
	printf("flood: %d datagrams from %d addresses in %.1f s; host frames a second %.1f before, %.1f during; engine heap in use %lld "
		   "bytes before, %lld after\n",
		Sent, Addresses, FloodSeconds, RateBefore, RateDuring, Before.Heap, After.Heap);

	EXPECT_EQ(Sent, Datagrams);
	ASSERT_TRUE(Running(HostPid)) << ReadWholeFile(HostLog);
	EXPECT_GT(During.Frame, Before.Frame) << "the host's frames went on";
	EXPECT_EQ(After.Open, 1) << After.Line;
	ASSERT_GT(Before.Network, 0) << Before.Line;
	EXPECT_EQ(After.Network, Before.Network) << "no connection, channel, controller or pawn was left\n"
											 << Before.Line << "\n"
											 << After.Line;
	EXPECT_LE(std::llabs(After.Heap - Before.Heap), Before.Heap / 100) << Before.Line << "\n"
																	   << After.Line;
	EXPECT_EQ(ReadWholeFile(HostLog).find("refused"), std::string::npos) << "no datagram came near a limit";
	// The client still plays the player the host gave it.
	ASSERT_TRUE(Running(ClientPid)) << ReadWholeFile(ClientLog);
	EXPECT_EQ(ClientPlayer(), Player);
	EXPECT_NE(After.Line.find("remote player " + Player + " at"), std::string::npos) << After.Line;
}

// Consoles that log in, join and quit from many addresses at once: each
// quit takes its controller and pawn out of the level at once, and the
// objects they leave are collected with each batch of destroyed actors.
TEST_F(HostUnderLoadOwnProcess, ConsolesThatJoinAndQuitLeaveNothingBehind)
{
	// What is counted is in the state lines: neither console draws.
	ASSERT_NO_FATAL_FAILURE(StartGame("87", "88", "89", false));
	// Each cycle destroys a controller and its pawn; the small load passes
	// one batch of destroyed actors (128), so that one collection runs.
	const INT Cycles = FullLoad() ? 2000 : 100;
	// What the level held is counted once the squad's walk at the mission's
	// start is over (the squads' part of the state line names no walking
	// member) and the hand markers its riflemen's steps left have run out,
	// each after its lifetime (as many frames as the lifetime holds of the
	// main loop's shortest frame).
	FHostState Walked;
	ASSERT_TRUE(WaitUntil(
		[&] {
			Walked = HostState();
			return (Walked.Frame >= 0 && Walked.Line.find(" walking ") == std::string::npos) || !Running(HostPid);
		},
		JoinLines::DeadlineSeconds));
	const INT MarkerFrames = (INT)std::ceil(SampleHandMarkerLifetime / MAIN_LOOP_MIN_FRAME_SECONDS);
	const FHostState Before = HostStateAfter(Walked.Frame + MarkerFrames);
	ASSERT_GE(Before.Frame, Walked.Frame + MarkerFrames) << Before.Line;

	const FJoinQuitResult Done = RunJoinQuitCycles(87, InstanceRange(200, Addresses), Cycles, FullLoad() ? 600.0 : 120.0);
	printf("join and quit: %d cycles from %d addresses (%d logins unanswered, %d refused)\n", Done.Cycles, Addresses, Done.Unanswered,
		Done.Refused);
	EXPECT_GE(Done.Cycles, Cycles);
	EXPECT_EQ(Done.Refused, 0);
	ASSERT_TRUE(Running(HostPid)) << ReadWholeFile(HostLog);

	// Once the last connection has gone, the level holds what it held (the
	// host's HUD's own compass beacon among it, spawned once on its first
	// compass frame in the level's third second). The mission plays on
	// meanwhile: a German whose cover no longer holds spawns his mind's
	// path exclusion tracker the first time he looks for a new point, before
	// the count or during the cycles (only German1 looks: the sentry's static
	// mind decides nothing, the gunner keeps his gun).
	constexpr long long SoldierTrackers = 1;
	const auto Settled = [&](const FHostState& S) { return S.Actors >= Before.Actors && S.Actors <= Before.Actors + SoldierTrackers; };
	FHostState After;
	WaitUntil(
		[&] {
			After = HostState();
			return (After.Open == 1 && After.Network == Before.Network && Settled(After)) || !Running(HostPid);
		},
		JoinLines::DeadlineSeconds);
	printf("level before: %lld actors, %lld objects; after: %lld actors, %lld objects\n", Before.Actors, Before.Objects, After.Actors,
		After.Objects);
	EXPECT_EQ(After.Open, 1) << After.Line;
	// Every connection that came, its channels and maps, and the
	// controller and pawn it played are gone.
	ASSERT_GT(Before.Network, 0) << Before.Line;
	EXPECT_EQ(After.Network, Before.Network) << Before.Line << "\n"
											 << After.Line;
	EXPECT_TRUE(Settled(After)) << "actors before " << Before.Actors << ": " << After.Line;
	// What waits for the next collection: at most a batch of destroyed
	// actors and what the consoles they served left.
	EXPECT_LE(After.Objects, Before.Objects + 2 * ULevel::DESTROYED_BATCH) << After.Line;
	ASSERT_TRUE(Running(ClientPid)) << ReadWholeFile(ClientLog);
	EXPECT_EQ(ClientPlayer(), Player);
}
