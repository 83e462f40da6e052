// The ad hoc driver and connection on loopback: the listen port on the air,
// the limit on new connections from one address, what makes a connection
// at all and the bounds on logins in progress, the address texts, child
// connections, a client and a server exchanging control lines from two
// processes of this test program (instances 31 and 32), and six connections
// from another console's process (instances 37 and 38).
#include "core/base/HeapAllocator.h"
#include "core/config/ConfigCache.h"
#include "devkit/files/MemoryFileManager.h"
#include "engine/game_engine/EngineClasses.h"
#include "net/NetClasses.h"
#include "net/adhoc/IpDrvClasses.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/adhoc/TcpipConnection.h"
#include "net/connection/ChildConnection.h"
#include "platform/AdhocNet.h"
#include "platform/Clock.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/AdhocInstance.h"
#include "tests/support/FreshProcess.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{
	constexpr const char* DriverChildSetting = "QOR_TEST_ADHOC_DRIVER_CHILD";

	// A listening level's or pending level's answers: connections are
	// accepted, lines kept.
	class FAcceptingNotify : public FTestNetNotify
	{
	public:
		INT Accepted = 0;
		INT CanAcceptConnection() override { return 1; }
		void ConnectionAccepted(UObject*) override { Accepted++; }
	};

	// A listening level that counts how often it was asked.
	class FCountingNotify : public FAcceptingNotify
	{
	public:
		INT Asked = 0;
		INT CanAcceptConnection() override { return Asked++, 1; }
	};

	class TcpNetDriverTest : public NetTest
	{
	protected:
		void SetUp() override
		{
			NetTest::SetUp();
			RegisterIpDrvClasses();
		}
		UTcpNetDriver* MakeDriver()
		{
			UTcpNetDriver* D = (UTcpNetDriver*)UObject::ConstructObject(UTcpNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			D->ConnectionTimeout = 60.f;
			D->InitialConnectTimeout = 120.f;
			D->KeepAliveTime = 0.2f;
			return D;
		}
		// A driver listening on the URL port 7777 for Notify; null when it
		// cannot.
		UTcpNetDriver* Listening(FLevelNetNotify& Notify)
		{
			UTcpNetDriver* D = MakeDriver();
			FURL URL(nullptr);
			URL.Port = 7777;
			FString Error;
			if (D->InitListen(&Notify, URL, Error))
				return D;
			UObject::DeleteObject(D);
			return nullptr;
		}
	};

	struct FCommandLineScope
	{
		std::string Old;
		explicit FCommandLineScope(const char* Text) : Old(GetCommandLineText()) { SetCommandLineText(Text); }
		~FCommandLineScope() { SetCommandLineText(Old.c_str()); }
	};

	std::vector<BYTE> EmptyPacket(INT Id) { return WireDatagram(Id, {}); }
	// The first datagram of a login: its bunch opens the control channel.
	std::vector<BYTE> LoginPacket(INT Id = 1) { return WireDatagram(Id, {WireLines(0, 1, {"HELLO"}, 1)}); }

	// What the login does to a connection the server welcomed.
	void Welcome(UNetConnection* Connection)
	{
		Connection->LoggedIn = 1;
		Connection->PackageListStage = 0;
	}

	// A console at another adapter address: a socket of that instance.
	std::unique_ptr<FAdhocProbe> ProbeAt(const char* Instance, _WORD Port)
	{
		FSettingScope At("QOR_ADHOC_INSTANCE", Instance);
		return std::make_unique<FAdhocProbe>(Port);
	}
}

TEST_F(TcpNetDriverTest, ListenPortGoesOnTheAirWithItsBytesExchanged)
{
	FAdhocInstance Up("33", "33", false);
	ASSERT_TRUE(Up.Connected());
	struct
	{
		const char* CommandLine;
		INT UrlPort;
		INT Port;
	} Cases[] = {{"M01_BEACH.jexmap?Listen", 7777, 7777}, {"M01_BEACH.jexmap?Listen PORT=0", 7777, 7777}, {"M01_BEACH.jexmap?Listen PORT=7778", 7777, 7778}};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.CommandLine);
		FCommandLineScope Line(C.CommandLine);
		UTcpNetDriver* D = MakeDriver();
		FAcceptingNotify Notify;
		FURL URL(nullptr);
		URL.Port = C.UrlPort;
		FString Error;
		ASSERT_TRUE(D->InitListen(&Notify, URL, Error));
		EXPECT_EQ(PlatformAdhocPdpPort(D->Socket), SwapPortBytes(C.Port));
		EXPECT_EQ(URL.Port, C.Port);
		EXPECT_STREQ(*URL.Host, "02.00.7F.00.00.21");
		EXPECT_STREQ(*D->GetNetworkNumber(), "02.00.7F.00.00.21");
		const INT Socket = D->Socket;
		UObject::DeleteObject(D);
		EXPECT_EQ(PlatformAdhocPdpPort(Socket), 0) << "the driver's socket goes with it";
	}
	EXPECT_EQ(SwapPortBytes(7777), 24862);
}

TEST_F(TcpNetDriverTest, ASixthNewConnectionFromOneAddressWithinAMinuteIsRefused)
{
	FAdhocInstance Up("34", "34", false);
	ASSERT_TRUE(Up.Connected());
	FAcceptingNotify Notify;
	UTcpNetDriver* D = Listening(Notify);
	ASSERT_NE(D, nullptr);
	EXPECT_EQ(D->MaxConnPerIPPerMinute, 0);
	AdhocAddress Server = D->LocalAddress;

	// Six consoles behind one MAC address (six ports).
	std::vector<std::unique_ptr<FAdhocProbe>> Probes;
	for (INT i = 0; i < 6; i++)
		Probes.push_back(std::make_unique<FAdhocProbe>(7101 + i));
	// Each is welcomed before the next comes (two logins of one address
	// may be in progress at once).
	for (INT i = 0; i < 5; i++)
	{
		Probes[i]->Send(LoginPacket(), Server);
		D->TickDispatch(0.1f);
		ASSERT_EQ(D->ClientConnections.Num, i + 1);
		Welcome(D->ClientConnections[i]);
	}
	EXPECT_EQ(D->MaxConnPerIPPerMinute, 5) << "0 means 5";
	ASSERT_EQ(D->ClientConnections.Num, 5);
	EXPECT_EQ(Notify.Accepted, 5);
	for (INT i = 0; i < 5; i++)
	{
		UTcpipConnection* C = (UTcpipConnection*)D->ClientConnections[i];
		EXPECT_EQ(C->RemoteAddress.Port, 7101 + i) << "in the order they came";
		EXPECT_EQ(C->State, USOCK_Open);
		EXPECT_EQ(C->MaxPacketSize, 1444);
		EXPECT_EQ(C->Socket, D->Socket);
		EXPECT_STREQ(*C->URL.Host, "02.00.7F.00.00.22");
	}
	// Datagrams of known connections are never counted; the sixth new one
	// is dropped.
	Probes[0]->Send(EmptyPacket(2), Server);
	Probes[5]->Send(LoginPacket(), Server);
	D->TickDispatch(0.1f);
	EXPECT_EQ(D->ClientConnections.Num, 5);
	EXPECT_EQ(Notify.Accepted, 5);
	EXPECT_EQ(D->ClientConnections[0]->LastInPacket, 2);
	UObject::DeleteObject(D);
}

// A datagram from a new sender makes a connection only when it begins a
// login; anything else costs the server nothing, not even heap.
TEST_F(TcpNetDriverTest, OnlyTheStartOfALoginMakesAConnection)
{
	FAdhocInstance Up("78", "78", false);
	ASSERT_TRUE(Up.Connected());
	FAcceptingNotify Notify;
	UTcpNetDriver* D = Listening(Notify);
	ASSERT_NE(D, nullptr);
	const AdhocAddress Server = D->LocalAddress;

	FWireItem ActorOpen;
	ActorOpen.bOpens = ActorOpen.bReliable = 1;
	ActorOpen.Sequence = 1;
	ActorOpen.Type = CHANNEL_Actor;
	// An opening bunch whose header announces more bits than follow.
	FWireItem Long = WireLines(0, 1, {"HELLO"}, 1);
	Long.Payload.resize(100);
	std::vector<BYTE> Cut = WireDatagram(1, {Long});
	Cut.resize(12);
	Cut.push_back(0x01);
	const struct
	{
		const char* What;
		std::vector<BYTE> Bytes;
	} Refused[] = {
		{"empty", {}},
		{"two bytes", {0x34, 0x12}},
		{"no terminator", {0x01, 0x00}},
		{"a packet number alone", EmptyPacket(1)},
		{"acknowledgements alone", WireDatagram(1, {WireAck(0), WireAck(1)})},
		{"the control type on another channel", WireDatagram(1, {WireLines(3, 1, {"HELLO"}, 1)})},
		{"control lines that open nothing", WireDatagram(1, {WireLines(0, 1, {"HELLO"}, 0)})},
		{"an actor channel opening at 0", WireDatagram(1, {ActorOpen})},
		{"an opening bunch cut short", Cut},
	};
	std::vector<std::unique_ptr<FAdhocProbe>> Probes;
	const DWORD HeapBefore = EngineHeap.BytesInUse();
	for (const auto& C : Refused)
	{
		Probes.push_back(std::make_unique<FAdhocProbe>(7401 + (INT)Probes.size()));
		Probes.back()->Send(C.Bytes, Server);
	}
	D->TickDispatch(0.1f);
	EXPECT_EQ(D->ClientConnections.Num, 0);
	EXPECT_EQ(Notify.Accepted, 0);
	EXPECT_EQ(EngineHeap.BytesInUse(), HeapBefore) << "a refused datagram takes nothing from the heap";

	// Acknowledgements ahead of the opening bunch are passed over.
	for (const std::vector<BYTE>& Login : {LoginPacket(), WireDatagram(1, {WireAck(0), WireLines(0, 1, {"HELLO"}, 1)})})
	{
		Probes.push_back(std::make_unique<FAdhocProbe>(7401 + (INT)Probes.size()));
		Probes.back()->Send(Login, Server);
	}
	D->TickDispatch(0.1f);
	ASSERT_EQ(D->ClientConnections.Num, 2);
	EXPECT_EQ(Notify.Lines, (std::vector<std::string>{"HELLO", "HELLO"}));
	UObject::DeleteObject(D);
}

// Logins in progress are bounded, in all and for one address; a welcomed
// or closed connection is no login in progress, and connections of any
// kind are bounded in all. Refusals at a bound are written to the warning
// log, the first at once and the next ones summed up a second later.
TEST_F(TcpNetDriverTest, LoginsInProgressAreBoundedInAllAndPerAddress)
{
	FAdhocInstance Up("79", "79", false);
	ASSERT_TRUE(Up.Connected());
	UTcpNetDriver* D = MakeDriver();
	D->MaxPendingConnections = 3;
	FAcceptingNotify Notify;
	FURL URL(nullptr);
	URL.Port = 7777;
	FString Error;
	ASSERT_TRUE(D->InitListen(&Notify, URL, Error));
	const AdhocAddress Server = D->LocalAddress;
	FRecordedLines Warnings;
	FWarningsInto Into(Warnings);
	// The report's second passes on a clock the test moves.
	struct FManualClock
	{
		FManualClock() { PlatformSetManualClock(true, 1000000); }
		~FManualClock() { PlatformSetManualClock(false); }
	} Clock;
	std::vector<std::unique_ptr<FAdhocProbe>> Probes;
	auto Admitted = [&](INT Instance) {
		const INT Before = Notify.Accepted;
		Probes.push_back(ProbeAt(std::to_string(Instance).c_str(), (_WORD)(7501 + Probes.size())));
		Probes.back()->Send(LoginPacket(), Server);
		D->TickDispatch(0.1f);
		return Notify.Accepted > Before;
	};
	auto Pending = [&] {
		INT Count = 0;
		for (UNetConnection* C : D->ClientConnections)
			Count += C->State != USOCK_Closed && C->AwaitsWelcome();
		return Count;
	};

	EXPECT_TRUE(Admitted(90));
	EXPECT_TRUE(Admitted(90));
	EXPECT_FALSE(Admitted(90)) << "a third login from one address waits";
	ASSERT_EQ(Warnings.Lines.size(), 1u);
	// The address as the connections show theirs: the port in URL order.
	EXPECT_EQ(Warnings.Lines[0], "Connection from 02.00.7F.00.00.5A:" + std::to_string(SwapPortBytes(7503)) + " refused: its address has as many logins in progress as one address may");
	EXPECT_TRUE(Admitted(91));
	EXPECT_FALSE(Admitted(92)) << "MaxPendingConnections in all";
	Welcome(D->ClientConnections[0]);
	EXPECT_TRUE(Admitted(92)) << "a welcomed client is no login in progress";
	EXPECT_FALSE(Admitted(93));
	D->ClientConnections[1]->State = USOCK_Closed;
	EXPECT_TRUE(Admitted(93)) << "nor is a closed connection";
	EXPECT_EQ(Warnings.Lines.size(), 1u) << "refusals within the second are counted, not written";
	PlatformAdvanceManualClock((uint64_t)(UTcpNetDriver::RefusalReportSeconds * 1000000) + 10000);
	EXPECT_FALSE(Admitted(94));
	ASSERT_EQ(Warnings.Lines.size(), 2u);
	EXPECT_EQ(Warnings.Lines[1], "Connection from 02.00.7F.00.00.5E:" + std::to_string(SwapPortBytes(7509)) + " refused: as many logins as the host takes are in progress (MaxPendingConnections) (and 2 more refused "
																											  "since the last report)");

	// The ini's 0 is the default bound.
	D->MaxPendingConnections = 0;
	for (INT Instance = 95; Instance < 103; Instance++)
		Admitted(Instance);
	EXPECT_EQ(Pending(), UTcpNetDriver::DefaultMaxPendingConnections);

	// Welcomed clients, one an address, up to the bound on all connections.
	for (INT Instance = 110; D->ClientConnections.Num < UTcpNetDriver::MaxClientConnections; Instance++)
	{
		for (UNetConnection* C : D->ClientConnections)
			Welcome(C);
		ASSERT_TRUE(Admitted(Instance));
	}
	for (UNetConnection* C : D->ClientConnections)
		Welcome(C);
	PlatformAdvanceManualClock((uint64_t)(UTcpNetDriver::RefusalReportSeconds * 1000000) + 10000);
	EXPECT_FALSE(Admitted(109));
	EXPECT_NE(Warnings.Lines.back().find("refused: the host has as many connections as it takes"), std::string::npos) << Warnings.Lines.back();

	// Connections whose player never joined close once silent for the
	// driver's InitialConnectTimeout, and make room again.
	D->TickDispatch(D->InitialConnectTimeout + 1.f);
	D->TickFlush();
	for (UNetConnection* C : D->ClientConnections)
		EXPECT_EQ(C->State, USOCK_Closed);
	EXPECT_TRUE(Admitted(108));
	GClientConnectionLost = GNetTimedOut = 0;
	UObject::DeleteObject(D);
}

TEST_F(TcpNetDriverTest, ConnectionsDescribeTheirPeerAndState)
{
	FAdhocInstance Up("35", "35", false);
	ASSERT_TRUE(Up.Connected());
	UTcpNetDriver* D = MakeDriver();
	FAcceptingNotify Notify;
	// The server is this instance itself, so that a socket here can stand
	// for it.
	FURL URL(nullptr);
	URL.Host = "02.00.7F.00.00.23";
	URL.Port = 7777;
	FString Error;
	ASSERT_TRUE(D->InitConnect(&Notify, URL, Error));
	UTcpipConnection* C = (UTcpipConnection*)D->ServerConnection;
	ASSERT_NE(C, nullptr);
	EXPECT_EQ(C->RemoteAddress.Port, 24862);
	EXPECT_EQ(C->RemoteAddress.Mac[5], 0x23);
	EXPECT_NE(C->ChannelTable[0], nullptr) << "the control channel is opened at 0";
	EXPECT_EQ(D->LocalAddress.Port, 0);
	EXPECT_STREQ(*C->LowLevelGetRemoteAddress(), "02.00.7F.00.00.23:7777");
	EXPECT_EQ(C->GetRemotePort(), 7777);
	const char* States[] = {"Invalid", "Closed", "Pending", "Open", "Invalid"};
	for (INT State = 0; State < 5; State++)
	{
		C->State = State;
		EXPECT_EQ(std::string(*C->LowLevelDescribe()), std::string("02.00.7F.00.00.23 02.00.7F.00.00.23:7777 state: ") + States[State]);
	}
	C->State = USOCK_Pending;

	// A datagram from the server's MAC address on another port is not the
	// server's: the notify object decides about it.
	AdhocAddress Client = D->LocalAddress;
	Client.Port = PlatformAdhocPdpPort(D->Socket);
	FAdhocProbe OtherPort(7202);
	OtherPort.Send(LoginPacket(), Client);
	D->TickDispatch(0.1f);
	EXPECT_EQ(C->LastInPacket, -1);
	EXPECT_EQ(Notify.Accepted, 1);
	FAdhocProbe ServerPort(24862);
	ServerPort.Send(EmptyPacket(1), Client);
	D->TickDispatch(0.1f);
	EXPECT_EQ(C->LastInPacket, 1);
	EXPECT_EQ(Notify.Accepted, 1);
	UObject::DeleteObject(D);
}

TEST_F(TcpNetDriverTest, AChildConnectionRidesOnItsParent)
{
	FAdhocInstance Up("36", "36", false);
	ASSERT_TRUE(Up.Connected());
	UTcpNetDriver* D = MakeDriver();
	FAcceptingNotify Notify;
	FURL URL(nullptr);
	URL.Host = "02.00.7F.00.00.24";
	URL.Port = 7777;
	FString Error;
	ASSERT_TRUE(D->InitConnect(&Notify, URL, Error));
	UNetConnection* Parent = D->ServerConnection;
	UChildConnection* Child = (UChildConnection*)D->CreateChildConnection(Parent);
	ASSERT_NE(Child, nullptr);
	ASSERT_EQ(Parent->Children.Num, 1);
	EXPECT_EQ(Parent->Children[0], Child);
	EXPECT_EQ(Child->ParentConnection, Parent);
	EXPECT_EQ(Child->Driver, D);
	EXPECT_EQ(Child->State, USOCK_Pending);
	EXPECT_EQ(Child->PackageMap, Parent->PackageMap);
	EXPECT_STREQ(*Child->URL.Host, "02.00.7F.00.00.24");
	EXPECT_EQ(Child->LowLevelDescribe(), Parent->LowLevelDescribe());
	EXPECT_EQ(Child->LowLevelGetRemoteAddress(), Parent->LowLevelGetRemoteAddress());
	for (UBOOL Saturate : {0u, 1u})
		EXPECT_EQ(Child->IsNetReady(Saturate), Parent->IsNetReady(Saturate));
	Parent->State = USOCK_Open;
	Child->Tick();
	EXPECT_EQ(Child->State, USOCK_Open);

	// Destroying a child leaves the parent's channels and the driver's
	// server connection.
	UObject::DeleteObject(Child);
	Parent->Children.Empty();
	EXPECT_NE(Parent->ChannelTable[0], nullptr);
	EXPECT_FALSE(Parent->ChannelTable[0]->Closing);
	EXPECT_EQ(D->ServerConnection, Parent);
	// The parent deletes the children it still has.
	UChildConnection* Second = (UChildConnection*)D->CreateChildConnection(Parent);
	ASSERT_NE(Second, nullptr);
	UObject::DeleteObject(D);
	EXPECT_EQ(Parent->Children.Num, 0);
}

TEST_F(TcpNetDriverTest, AClientAndAServerExchangeLinesAcrossTwoProcesses)
{
	FAdhocInstance Up("31", "31,32", false);
	ASSERT_TRUE(Up.Connected());
	FAcceptingNotify Notify;
	UTcpNetDriver* D = Listening(Notify);
	ASSERT_NE(D, nullptr);
	ASSERT_EQ(PlatformAdhocPdpPort(D->Socket), 24862);

	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_driver_child_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	std::atomic<int> Status{-1};
	std::thread Run([&] {
		Status = RunThisTestProgram("TcpNetDriverTest.ConnectsAsAClient", Dir.string(),
			{std::string(DriverChildSetting) + "=" + Dir.string(), "QOR_ADHOC_INSTANCE=32", "QOR_ADHOC_BROADCAST=31,32"});
	});
	bool Replied = false;
	for (INT Frame = 0; Frame < 1000 && !std::filesystem::exists(Dir / "done"); Frame++)
	{
		D->TickDispatch(0.01f);
		if (!Replied && !Notify.Lines.empty() && D->ClientConnections.Num == 1)
		{
			D->ClientConnections[0]->Serialize("WELCOME", NAME_Log);
			Replied = true;
		}
		D->TickFlush();
		usleep(10000);
	}
	Run.join();
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	ASSERT_EQ(Notify.Lines.size(), 1u);
	EXPECT_EQ(Notify.Lines[0], "HELLO");
	ASSERT_EQ(D->ClientConnections.Num, 1);
	UTcpipConnection* Client = (UTcpipConnection*)D->ClientConnections[0];
	EXPECT_EQ(Client->RemoteAddress.Mac[5], 32);
	EXPECT_EQ(Status.load(), 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
	UObject::DeleteObject(D);
}

// The client's half of the test above, as instance 32.
TEST_F(TcpNetDriverTest, ConnectsAsAClient)
{
	const char* Dir = getenv(DriverChildSetting);
	if (!Dir)
		GTEST_SKIP() << "run by AClientAndAServerExchangeLinesAcrossTwoProcesses in a second process";
	FAdhocInstance Up("32", "31,32", false);
	ASSERT_TRUE(Up.Connected());
	UTcpNetDriver* D = MakeDriver();
	FAcceptingNotify Notify;
	FURL URL(nullptr);
	URL.Host = "02.00.7F.00.00.1F";
	URL.Port = 7777;
	FString Error;
	ASSERT_TRUE(D->InitConnect(&Notify, URL, Error));
	UTcpipConnection* Server = (UTcpipConnection*)D->ServerConnection;
	EXPECT_EQ(Server->RemoteAddress.Port, 24862) << "7777 on the air";
	EXPECT_NE(std::string(*Server->LowLevelDescribe()).find("state: Pending"), std::string::npos);
	Server->Serialize("HELLO", NAME_Log);
	for (INT Frame = 0; Frame < 500 && Notify.Lines.empty(); Frame++)
	{
		D->TickDispatch(0.01f);
		D->TickFlush();
		usleep(10000);
	}
	ASSERT_EQ(Notify.Lines.size(), 1u);
	EXPECT_EQ(Notify.Lines[0], "WELCOME");
	// The server has the last acknowledgements before the test ends.
	for (INT Frame = 0; Frame < 5; Frame++)
	{
		D->TickDispatch(0.01f);
		D->TickFlush();
		usleep(10000);
	}
	WriteWholeFile(std::filesystem::path(Dir) / "done", "1");
	UObject::DeleteObject(D);
}

// Another console (instance 38, in a second process of this test program)
// opens six connections to a server here (instance 37) from six client
// drivers, so six ports of one adapter address: the server accepts five
// and refuses the sixth within the minute while the five exist; once one
// of them has left, the sixth gets in. The descriptions are read where
// each state arises: the clients' pending server connections there, the
// server's open ones and the one its client closed here.
TEST_F(TcpNetDriverTest, ASixthConnectionFromAnotherConsoleWithinAMinuteIsRefused)
{
	FAdhocInstance Up("37", "37,38", false);
	ASSERT_TRUE(Up.Connected());
	FCountingNotify Notify;
	UTcpNetDriver* D = Listening(Notify);
	ASSERT_NE(D, nullptr);
	EXPECT_EQ(D->MaxConnPerIPPerMinute, 0);
	// A connection not yet constructed has no state of its own.
	UTcpipConnection* Unmade = (UTcpipConnection*)UObject::ConstructObject(UTcpipConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	EXPECT_EQ(std::string(*Unmade->LowLevelDescribe()), " 00.00.00.00.00.00:0 state: Invalid");
	UObject::DeleteObject(Unmade);

	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_driver_six_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	std::atomic<int> Status{-1};
	std::thread Run([&] {
		Status = RunThisTestProgram("TcpNetDriverTest.OpensSixConnectionsFromOneConsole", Dir.string(),
			{std::string(DriverChildSetting) + "=" + Dir.string(), "QOR_ADHOC_INSTANCE=38", "QOR_ADHOC_BROADCAST=37,38"});
	});
	std::vector<std::string> Open, Closed;
	std::vector<INT> Ports;
	INT Replied = 0;
	INT CountAtSixth = -1, AskedAtSixth = -1, LinesAtSixth = -1;
	bool SixthIn = false;
	for (INT Frame = 0; Frame < 1000 && !std::filesystem::exists(Dir / "done"); Frame++)
	{
		const bool SixthSent = std::filesystem::exists(Dir / "sixth");
		D->TickDispatch(0.01f);
		for (; Replied < 5 && Replied < D->ClientConnections.Num && Replied < (INT)Notify.Lines.size(); Replied++)
		{
			UTcpipConnection* C = (UTcpipConnection*)D->ClientConnections[Replied];
			Open.push_back(*C->LowLevelDescribe());
			Ports.push_back(C->GetRemotePort());
			C->Serialize("WELCOME", NAME_Log);
			Welcome(C);
		}
		if (SixthSent && CountAtSixth < 0)
		{
			// Everything the sixth client sent so far has been read.
			CountAtSixth = D->ClientConnections.Num;
			AskedAtSixth = Notify.Asked;
			LinesAtSixth = (INT)Notify.Lines.size();
			WriteWholeFile(Dir / "counted", "1");
		}
		if (!SixthIn && Notify.Asked == 6)
		{
			SixthIn = true;
			WriteWholeFile(Dir / "in", "1");
		}
		D->TickFlush();
		for (INT i = 0; i < D->ClientConnections.Num; i++)
			if (D->ClientConnections[i]->State == USOCK_Closed)
				Closed.push_back(*D->ClientConnections[i]->LowLevelDescribe());
		usleep(5000);
	}
	Run.join();
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status.load(), 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
	EXPECT_EQ(D->MaxConnPerIPPerMinute, 5) << "0 means 5";
	EXPECT_EQ(CountAtSixth, 5) << "the sixth is refused while the five exist";
	EXPECT_EQ(AskedAtSixth, 5) << "the limit refuses before the level is asked";
	EXPECT_EQ(LinesAtSixth, 5);
	EXPECT_EQ(std::vector<std::string>(Notify.Lines.begin(), Notify.Lines.begin() + std::min<size_t>(5, Notify.Lines.size())), std::vector<std::string>(5, "HELLO"));
	ASSERT_EQ(Open.size(), 5u);
	for (size_t i = 0; i < Open.size(); i++)
		EXPECT_EQ(Open[i], "02.00.7F.00.00.26 02.00.7F.00.00.26:" + std::to_string(Ports[i]) + " state: Open");
	for (size_t i = 1; i < Ports.size(); i++)
		EXPECT_NE(Ports[i], Ports[0]) << "one address, six ports";
	ASSERT_EQ(Closed.size(), 1u) << "the client that left";
	EXPECT_EQ(Closed[0], "02.00.7F.00.00.26 02.00.7F.00.00.26:" + std::to_string(Ports[0]) + " state: Closed");
	// With the closed one gone the sixth, still sending, gets in.
	EXPECT_EQ(Notify.Asked, 6);
	ASSERT_EQ(D->ClientConnections.Num, 5);
	const INT Sixth = D->ClientConnections[4]->GetRemotePort();
	EXPECT_EQ(std::find(Ports.begin(), Ports.end(), Sixth), Ports.end()) << "a port of its own";
	UObject::DeleteObject(D);
}

// The other console's half of the test above, as instance 38.
TEST_F(TcpNetDriverTest, OpensSixConnectionsFromOneConsole)
{
	const char* Dir = getenv(DriverChildSetting);
	if (!Dir)
		GTEST_SKIP() << "run by ASixthConnectionFromAnotherConsoleWithinAMinuteIsRefused in a second process";
	const std::filesystem::path Shared(Dir);
	FAdhocInstance Up("38", "37,38", false);
	ASSERT_TRUE(Up.Connected());
	UTcpNetDriver* Drivers[6];
	FAcceptingNotify Notify[6];
	UTcpipConnection* Servers[6];
	for (INT i = 0; i < 6; i++)
	{
		Drivers[i] = MakeDriver();
		FURL URL(nullptr);
		URL.Host = "02.00.7F.00.00.25";
		URL.Port = 7777;
		FString Error;
		ASSERT_TRUE(Drivers[i]->InitConnect(&Notify[i], URL, Error));
		Servers[i] = (UTcpipConnection*)Drivers[i]->ServerConnection;
		EXPECT_EQ(std::string(*Servers[i]->LowLevelDescribe()), "02.00.7F.00.00.25 02.00.7F.00.00.25:7777 state: Pending");
	}
	auto Tick = [&] {
		for (INT i = 0; i < 6; i++)
			if (Drivers[i])
			{
				Drivers[i]->TickDispatch(0.01f);
				Drivers[i]->TickFlush();
			}
		usleep(5000);
	};
	// Five connections, one after another, each let in before the next.
	for (INT i = 0; i < 5; i++)
	{
		Servers[i]->Serialize("HELLO", NAME_Log);
		for (INT Frame = 0; Frame < 200 && Notify[i].Lines.empty(); Frame++)
			Tick();
		ASSERT_EQ(Notify[i].Lines, std::vector<std::string>{"WELCOME"}) << "connection " << i;
	}
	// The sixth, sent again while the server reads it.
	Servers[5]->Serialize("HELLO", NAME_Log);
	for (INT Frame = 0; Frame < 10; Frame++)
		Tick();
	WriteWholeFile(Shared / "sixth", "1");
	for (INT Frame = 0; Frame < 400 && !std::filesystem::exists(Shared / "counted"); Frame++)
		Tick();
	EXPECT_TRUE(Notify[5].Lines.empty());
	EXPECT_EQ(std::string(*Servers[5]->LowLevelDescribe()), "02.00.7F.00.00.25 02.00.7F.00.00.25:7777 state: Pending") << "never answered";
	// The first client leaves; its control channel's close reaches the
	// server, which then has room for the sixth.
	UObject::DeleteObject(Drivers[0]);
	Drivers[0] = nullptr;
	for (INT Frame = 0; Frame < 400 && !std::filesystem::exists(Shared / "in"); Frame++)
		Tick();
	WriteWholeFile(Shared / "done", "1");
	for (INT i = 1; i < 6; i++)
		UObject::DeleteObject(Drivers[i]);
}

// The four keys are read from the class's section of the system ini, over
// what the base driver's section gives.
TEST(TcpNetDriverConfig, TheClientKeysComeFromTheDriversSection)
{
	StartPackageSystem();
	auto Files = std::make_unique<FMemoryFileManager>();
	Files->SetFile("pspgamenw.ini",
		"[Engine.NetDriver]\nMaxClientRate=8000\n"
		"[IpDrv.TcpNetDriver]\nAllowPlayerPortUnreach=True\nLogPortUnreach=True\nMaxConnPerIPPerMinute=7\nLogMaxConnPerIPPerMin=False\nConnectionTimeout=12.0\n"
		"MaxPendingConnections=6\n");
	auto Cache = std::make_unique<FConfigCacheIni>();
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	PlatformFileManager = GlobalFileManager = Files.get();
	Cache->Init("pspgamenw.ini", "pspuser.ini", 0);
	GlobalConfigCache = Cache.get();
	RegisterEngineClasses();
	RegisterNetClasses();
	RegisterIpDrvClasses();
	UClass* Class = UTcpNetDriver::GetClassObject();
	UTcpNetDriver* Defaults = (UTcpNetDriver*)Class->GetDefaultObject();
	EXPECT_EQ(Defaults->AllowPlayerPortUnreach & 1, 1u);
	EXPECT_EQ(Defaults->LogPortUnreach & 1, 1u);
	EXPECT_EQ(Defaults->MaxConnPerIPPerMinute, 7);
	EXPECT_EQ(Defaults->LogMaxConnPerIPPerMin & 1, 0u);
	EXPECT_EQ(Defaults->MaxPendingConnections, 6);
	EXPECT_FLOAT_EQ(Defaults->ConnectionTimeout, 12.f);
	EXPECT_EQ(Defaults->MaxInternetClientRate, 7000);
	// The class's own properties, in the order they were declared (the
	// field list takes each new one at its front): the four of the
	// "Client" category, then the bound on logins in progress.
	std::vector<std::string> Own;
	for (UField* F = Class->FirstChild; F; F = F->Next)
		if (F->Outer == Class)
			Own.insert(Own.begin(), F->GetName());
	EXPECT_EQ(Own, (std::vector<std::string>{"AllowPlayerPortUnreach", "LogPortUnreach", "MaxConnPerIPPerMinute", "LogMaxConnPerIPPerMin", "MaxPendingConnections"}));
	GlobalConfigCache = SavedCache;
	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
}
