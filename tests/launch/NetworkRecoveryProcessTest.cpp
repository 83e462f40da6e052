// Two online modules on loopback that lose each other for longer than the
// connection's timeout: a client stopped (SIGSTOP) and continued, a host
// stopped and continued, a host killed and started again. After each, both
// sides' state lines agree within a few seconds: the host counts no
// connection for a peer it gave up, the client shows its connection-failure
// page and has stopped sending. The consoles play from a copy of the
// sample whose connection timeout is 3 s (the sample's is 15 s) and whose
// render device draws nothing, so that the stops stay short.
#include "tests/launch/JoinFixture.h"

#include <chrono>
#include <thread>

namespace
{
	constexpr INT RecoveryTimeoutSeconds = 3;
	// Longer than the timeout: the peer that kept running gives this one up.
	constexpr INT RecoveryStopMilliseconds = 4500;
	constexpr INT RecoveryAgreeSeconds = 5;

	class NetworkRecoveryProcess : public FJoinTest
	{
	protected:
		std::vector<int> EarlierClients;

		void TearDown() override
		{
			for (int& Pid : EarlierClients)
				Stop(Pid, SIGKILL);
			FJoinTest::TearDown();
		}

		void MakeShortTimeoutDisc()
		{
			UseHostDiscWithIni({{DrawingRenderDevice, NullRenderDevice},
				{"ConnectionTimeout=15.0", "ConnectionTimeout=" + std::to_string(RecoveryTimeoutSeconds) + ".0"}});
		}

		// The last state line holding Needle that a log gained after its
		// first From bytes.
		static std::string LastLineSince(const std::string& Log, size_t From, const std::string& Needle)
		{
			const std::string Whole = ReadWholeFile(Log);
			return JoinLines::LastLineWith(From < Whole.size() ? Whole.substr(From) : std::string(), Needle);
		}
		static size_t SizeOf(const std::string& Log) { return ReadWholeFile(Log).size(); }

		std::string Logs() const { return "host:\n" + ReadWholeFile(HostLog) + "\nclient:\n" + ReadWholeFile(ClientLog); }

		void StartListeningHost()
		{
			ASSERT_NO_FATAL_FAILURE(StartHost({"M01_BEACH.jexmap?Listen", "-nosound"}, {"QOR_RUN_FRAMES=1000000"}));
			ASSERT_TRUE(WaitUntil([&] { return !JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening").empty() || !Running(HostPid); },
				JoinLines::DeadlineSeconds));
			ASSERT_TRUE(Running(HostPid)) << ReadWholeFile(HostLog);
		}

		// A new client (the earlier one keeps running) that joins the host.
		void JoinClient(const std::string& Instance)
		{
			if (ClientPid)
				EarlierClients.push_back(ClientPid);
			ClientPid = 0;
			ClientInstance = Instance;
			ClientLog = (Dir / ("client" + Instance + ".log")).string();
			const size_t HostFrom = SizeOf(HostLog);
			ASSERT_NO_FATAL_FAILURE(StartClient({"QOR_DISC0=" + HostDisc, "QOR_RUN_FRAMES=1000000"}));
			// Names are each side's own (a later client's controller has
			// another name on the host): the client holds a controller and
			// the host counts one open connection with a remote player.
			const bool Joined = WaitUntil(
				[&] {
					const std::string Client = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined, server connection open, player ");
					const std::string Host = LastLineSince(HostLog, HostFrom, "; listening, 1 open client connection,");
					return (!Client.empty() && Client.find("player none") == std::string::npos && Host.find(", remote player ") != std::string::npos) ||
						!Running(HostPid) || !Running(ClientPid);
				},
				JoinLines::DeadlineSeconds);
			ASSERT_TRUE(Joined && Running(HostPid) && Running(ClientPid)) << Logs();
		}

		// Within the agreement time of now, the host's new lines count no
		// open connection and the client's say its connection closed and
		// its failure page opened.
		void ExpectBothGaveUp(size_t HostFrom, size_t ClientFrom, INT Seconds)
		{
			std::string Host, Client;
			const bool Agreed = WaitUntil(
				[&] {
					Host = LastLineSince(HostLog, HostFrom, "; listening");
					Client = LastLineSince(ClientLog, ClientFrom, "; joined");
					return Host.find("; listening, 0 open client connections") != std::string::npos &&
						Client.find("; joined, server connection closed") != std::string::npos && Client.find("; 1 connection-failure page") != std::string::npos;
				},
				Seconds);
			EXPECT_TRUE(Agreed) << "host: " << Host << "\nclient: " << Client << "\n"
								<< Logs();
		}

		void StopFor(int Pid)
		{
			kill(Pid, SIGSTOP);
			std::this_thread::sleep_for(std::chrono::milliseconds(RecoveryStopMilliseconds));
			kill(Pid, SIGCONT);
		}
	};
}

TEST_F(NetworkRecoveryProcess, BothSidesAgreeAfterAStoppedClientAStoppedHostAndARestartedHost)
{
	HostInstance = "65";
	ASSERT_NO_FATAL_FAILURE(MakeShortTimeoutDisc());
	ASSERT_NO_FATAL_FAILURE(StartListeningHost());

	// The client stopped: the host gives it up meanwhile; the client, back,
	// gives its connection up at once rather than a timeout later.
	ASSERT_NO_FATAL_FAILURE(JoinClient("66"));
	StopFor(ClientPid);
	ExpectBothGaveUp(SizeOf(HostLog), SizeOf(ClientLog), RecoveryAgreeSeconds);

	// The host stopped: the client gives it up meanwhile and stops sending;
	// the host, back, keeps no ghost of it, though the client's last
	// datagrams waited in its socket.
	ASSERT_NO_FATAL_FAILURE(JoinClient("67"));
	StopFor(HostPid);
	ExpectBothGaveUp(SizeOf(HostLog), SizeOf(ClientLog), RecoveryAgreeSeconds);

	// The host killed and started again: the old client's datagrams open no
	// connection on the new host, and the client gives up at its timeout.
	ASSERT_NO_FATAL_FAILURE(JoinClient("68"));
	const size_t ClientFrom = SizeOf(ClientLog);
	Stop(HostPid, SIGKILL);
	HostLog = (Dir / "host2.log").string();
	ASSERT_NO_FATAL_FAILURE(StartListeningHost());
	ExpectBothGaveUp(0, ClientFrom, RecoveryTimeoutSeconds + RecoveryAgreeSeconds);
	// No line of the new host ever counted the old client.
	EXPECT_TRUE(JoinLines::LastLineWith(ReadWholeFile(HostLog), "; listening, 1 open client connection,").empty()) << ReadWholeFile(HostLog);
	EXPECT_TRUE(Running(HostPid) && Running(ClientPid)) << Logs();
}
