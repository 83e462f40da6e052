#include "engine/pawn/Controllers.h"
#include "tests/net/NetTestHelpers.h"
#include "platform/Clock.h"

namespace
{
	class NetConnectionTest : public NetTest
	{
	protected:
		void SetSpeeds(INT Internet, INT Lan)
		{
			UPlayer* Defaults = (UPlayer*)UPlayer::GetClassObject()->GetDefaultObject();
			Defaults->ConfiguredInternetSpeed = Internet;
			Defaults->ConfiguredLanSpeed = Lan;
		}
		UTestNetConnection* MakeConnection(UNetDriver* Driver, const TCHAR* URLText)
		{
			auto* C = (UTestNetConnection*)UObject::ConstructObject(UTestNetConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			FURL Base(nullptr);
			C->InitConnection(Driver, FURL(&Base, URLText, TK_Absolute));
			return C;
		}
	};
}

TEST_F(NetConnectionTest, SpeedComesFromThePlayerClassDefaults)
{
	FTestNetLink Link(21);
	struct FCase
	{
		INT Internet, Lan;
		const TCHAR* URL;
		INT Speed;
	};
	const FCase Cases[] = {
		{0, 0, "Map?Name=A", 2600},
		{1000, 0, "Map", 1800},
		{5000, 9000, "Map", 5000},
		{5000, 9000, "Map?LANPLAY", 9000},
		{5000, 0, "Map?lan", 2600},
	};
	for (const FCase& Case : Cases)
	{
		SetSpeeds(Case.Internet, Case.Lan);
		UTestNetConnection* C = MakeConnection(Link.ClientDriver, Case.URL);
		EXPECT_EQ(C->CurrentNetSpeed, Case.Speed) << Case.URL << " " << Case.Internet << " " << Case.Lan;
		EXPECT_EQ(C->Ping, 9999.f);
		EXPECT_EQ(C->LastInPacket, -1);
		ASSERT_NE(C->PackageMap, nullptr);
		EXPECT_EQ(C->PackageMap->GetClass()->GetFName(), FName("PackageMapLevel"));
		UObject::DeleteObject(C);
	}
	SetSpeeds(0, 0);
}

// The send allowance: a client's own speed, a server's 16384 shared and
// capped at 5000; unspent allowance carries over for two frames only.
TEST_F(NetConnectionTest, RateAllowance)
{
	FTestNetLink Link(22);
	Link.ClientDriver->KeepAliveTime = Link.ServerDriver->KeepAliveTime = 1000.f;
	ASSERT_EQ(Link.Client->CurrentNetSpeed, 2600);
	for (INT i = 0; i < 10; i++)
	{
		Link.ClientDriver->TickDispatch(0.1f);
		Link.Client->Tick();
	}
	EXPECT_EQ(Link.Client->SendDebt, -520);

	auto ServerAllowance = [&](INT Clients) {
		while (Link.ServerDriver->ClientConnections.Num < Clients)
			Link.ServerDriver->ClientConnections.AddItem(MakeConnection(Link.ServerDriver, "Map"));
		Link.Server->SendDebt = 0;
		Link.ServerDriver->TickDispatch(1.f);
		Link.Server->Tick();
		return -Link.Server->SendDebt;
	};
	EXPECT_EQ(ServerAllowance(2), 5000);
	EXPECT_EQ(ServerAllowance(4), 4096);
}

TEST_F(NetConnectionTest, NetReadinessFollowsTheDebt)
{
	FTestNetLink Link(23);
	UNetConnection* C = Link.Client;
	BYTE Bytes[100] = {};
	C->OutgoingPacket.Serialize(Bytes, 100);
	C->SendDebt = 5000;
	EXPECT_EQ(C->IsNetReady(1), 1);
	EXPECT_EQ(C->SendDebt, -100);
	C->InitOut();
	C->OutgoingPacket.Serialize(Bytes, 10);
	C->SendDebt = 50;
	EXPECT_EQ(C->IsNetReady(0), 0);
}

TEST_F(NetConnectionTest, PingAndLossCommands)
{
	FTestNetLink Link(24);
	struct FCase
	{
		FLOAT Ping;
		const char* Shown;
	};
	for (const FCase& Case : {FCase{0.002f, " 5"}, FCase{0.120f, " 120"}})
	{
		Link.Client->Ping = Case.Ping;
		FCollectingDevice Out;
		EXPECT_TRUE(Link.Client->Exec("GETPING", Out));
		EXPECT_STREQ(*Out.Text, (std::string(Case.Shown) + "\n").c_str());
	}
	Link.Client->InLossPercent = 12.7f;
	FCollectingDevice Loss;
	EXPECT_TRUE(Link.Client->Exec("GETLOSS", Loss));
	EXPECT_STREQ(*Loss.Text, " 12\n");
}

// A silent peer times out after the driver's timeout of driver time: a
// pending or unbound connection waits InitialConnectTimeout, a bound one
// ConnectionTimeout.
TEST_F(NetConnectionTest, SilentPeerTimesOut)
{
	FTestNetLink Link(25);
	UNetDriver* D = Link.ClientDriver;
	D->InitialConnectTimeout = 30.f;
	D->ConnectionTimeout = 10.f;
	D->KeepAliveTime = 1000.f;
	auto Run = [&](FLOAT Seconds) {
		for (FLOAT T = 0.f; T < Seconds; T += 1.f)
		{
			D->TickDispatch(1.f);
			D->TickFlush();
		}
	};
	Run(20.f);
	EXPECT_EQ(Link.Client->State, USOCK_Open);
	Run(11.f);
	EXPECT_EQ(Link.Client->State, USOCK_Closed);
	EXPECT_TRUE(GServerConnectionLost);
	EXPECT_TRUE(GNetTimedOut);
	EXPECT_FALSE(GClientConnectionLost);

	// Bound to a controller: ConnectionTimeout; a server's silent client
	// raises the client flag.
	GServerConnectionLost = GNetTimedOut = 0;
	FTestNetLink Bound(26);
	UNetDriver* S = Bound.ServerDriver;
	S->ConnectionTimeout = 10.f;
	S->InitialConnectTimeout = 30.f;
	S->KeepAliveTime = 1000.f;
	auto* Controller = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), UObject::GetTransientPackage(), FName("Bound"), 0);
	Bound.Server->Actor = Controller;
	for (INT i = 0; i < 11; i++)
	{
		S->TickDispatch(1.f);
		S->TickFlush();
	}
	EXPECT_EQ(Bound.Server->State, USOCK_Closed);
	EXPECT_TRUE(GClientConnectionLost);
	EXPECT_TRUE(GNetTimedOut);
	EXPECT_FALSE(GServerConnectionLost);
	Bound.Server->Actor = nullptr;
	GClientConnectionLost = GNetTimedOut = 0;
}

// A console stopped for longer than the limit (its driver's clock takes
// one short step for the whole stop) gives its connections up at its first
// tick: the peer has given it up meanwhile, whatever waited in the socket.
// A client's failed connection then sends nothing, keep-alives and what its
// player still writes included, so the server's side keeps no ghost.
TEST_F(NetConnectionTest, AConsoleStoppedPastTheLimitGivesUpAndAFailedClientSendsNothing)
{
	// The wall clock is the test's from before the link is made.
	PlatformSetManualClock(true, PlatformSystemTime64());
	FTestNetLink Link(28);
	UNetDriver* D = Link.ClientDriver;
	D->InitialConnectTimeout = D->ConnectionTimeout = 10.f;
	D->KeepAliveTime = 0.2f;
	for (INT i = 0; i < 10; i++)
		Link.Step(0.1f);
	// Stopped 9 s: within the limit, the link holds.
	PlatformAdvanceManualClock(9000000);
	Link.Step(0.2f);
	EXPECT_EQ(Link.Client->State, USOCK_Open);
	EXPECT_EQ(Link.Server->State, USOCK_Open);
	// Stopped 11 s: the next tick closes it, though the server just spoke.
	PlatformAdvanceManualClock(11000000);
	Link.Server->FlushNet();
	Link.Step(0.2f);
	EXPECT_EQ(Link.Client->State, USOCK_Closed);
	EXPECT_TRUE(GServerConnectionLost);
	EXPECT_TRUE(GNetTimedOut);

	// The server still talks (the client acknowledges nothing of it), the
	// client's side still writes lines.
	const size_t Before = Link.Sent[0].size();
	for (INT i = 0; i < 20; i++)
	{
		PlatformAdvanceManualClock(100000);
		Link.Client->Logf("HELLO");
		Link.Server->Logf("NETSPEED");
		Link.Step(0.5f);
	}
	EXPECT_EQ(Link.Sent[0].size(), Before) << "a failed client sends nothing more";
	EXPECT_TRUE(Link.Client->AcksToRepeat.Num == 0 && Link.Client->AcksSentOnce.Num == 0);
	PlatformSetManualClock(false);
	GServerConnectionLost = GNetTimedOut = 0;
}

// When the peer closes the control channel, the next tick closes the
// connection (and on a client raises the time-out flag).
TEST_F(NetConnectionTest, LosingTheControlChannelClosesTheConnection)
{
	FTestNetLink Link(27);
	Link.ClientControl()->Serialize("HELLO", NAME_Log);
	for (INT i = 0; i < 6; i++)
		Link.Step(0.1f);
	UChannel* ServerControl = Link.Server->ChannelTable[0];
	ASSERT_NE(ServerControl, nullptr);
	ServerControl->Close();
	for (INT i = 0; i < 6 && Link.Client->State == USOCK_Open; i++)
		Link.Step(0.1f);
	EXPECT_EQ(Link.Client->ChannelTable[0], nullptr);
	EXPECT_EQ(Link.Client->State, USOCK_Closed);
	EXPECT_TRUE(GNetTimedOut);
	GNetTimedOut = 0;
}

TEST_F(NetConnectionTest, NewChannelIndices)
{
	FTestNetLink Link(28);
	UNetConnection* C = Link.Server;
	// Index 0 is free on the server side, but only the control type takes
	// it from the search.
	UChannel* Other = C->NewChannel(CHANNEL_Control, 1, 5);
	ASSERT_NE(Other, nullptr);
	UChannel* Control = C->NewChannel(CHANNEL_Control, 1);
	ASSERT_NE(Control, nullptr);
	EXPECT_EQ(Control->ChannelIndex, 0);
	EXPECT_EQ(C->NewChannel(CHANNEL_Control, 1, 5), nullptr);
	// Every other type searches from 1.
	UChannel* File = C->NewChannel(CHANNEL_File, 1);
	ASSERT_NE(File, nullptr);
	EXPECT_EQ(File->ChannelIndex, 1);
	EXPECT_EQ(C->NewChannel(9, 1), nullptr);
	EXPECT_EQ(C->OpenChannelList.Num, 3);
}

// What a client can make its server hold is bounded: past the channels a
// console opens, or past the memory its early reliable bunches may keep,
// it loses its connection, and the warning log says why. (The notify here
// lets a peer open any channel, so that nothing but the connection's own
// bounds stands in the way.)
TEST_F(NetConnectionTest, AClientPastWhatItMayMakeItsServerHoldLosesItsConnection)
{
	FRecordedLines Warnings;
	FWarningsInto Into(Warnings);
	auto Feed = [](UNetConnection* C, INT Id, const std::vector<FWireItem>& Items) {
		const std::vector<BYTE> D = WireDatagram(Id, Items);
		C->ProcessDatagram(D.data(), (INT)D.size());
	};
	{
		FTestNetLink Link(27);
		Link.ServerNotify.bAcceptAll = true;
		UNetConnection* S = Link.Server;
		INT Id = 0;
		for (INT Index = 0; Index < UNetConnection::MaxPeerChannels; Index++)
			Feed(S, Id++, {WireLines(Index, 1, {"OPEN"}, 1)});
		EXPECT_EQ(S->OpenChannelList.Num, UNetConnection::MaxPeerChannels);
		EXPECT_NE(S->State, USOCK_Closed);
		Feed(S, Id++, {WireLines(UNetConnection::MaxPeerChannels, 1, {"ONE TOO MANY"}, 1)});
		EXPECT_EQ(S->State, USOCK_Closed);
		EXPECT_EQ(S->ChannelTable[UNetConnection::MaxPeerChannels], nullptr);
		ASSERT_EQ(Warnings.Lines.size(), 1u);
		EXPECT_EQ(Warnings.Lines.back(), "Closing the connection to " + std::string(*S->LowLevelGetRemoteAddress()) + ": it opened more channels than a console needs");
	}
	{
		FTestNetLink Link(28);
		Link.ServerNotify.bAcceptAll = true;
		UNetConnection* S = Link.Server;
		INT Id = 0;
		for (INT Index = 0; Index < 4; Index++)
			Feed(S, Id++, {WireLines(Index, 1, {"OPEN"}, 1)});
		// A gap filled gives back what waited.
		Feed(S, Id++, {WireLines(1, 3, {"THIRD"})});
		EXPECT_GT(S->QueuedInBytes, 0);
		Feed(S, Id++, {WireLines(1, 2, {"SECOND"})});
		EXPECT_EQ(S->QueuedInBytes, 0);
		// Large early bunches spread over the channels, none of them near
		// a channel's own limit.
		const std::string Big(1000, 'x');
		INT Sent = 0;
		for (INT Seq = 5; S->State != USOCK_Closed && Seq < 60; Seq++)
			for (INT Index = 0; Index < 4 && S->State != USOCK_Closed; Index++, Sent++)
				Feed(S, Id++, {WireLines(Index, Seq, {Big})});
		EXPECT_EQ(S->State, USOCK_Closed);
		EXPECT_LE(Sent * 1000, UNetConnection::MaxQueuedInBytes + 2000) << "closed once the bytes passed the bound";
		EXPECT_LE(S->QueuedInBytes, UNetConnection::MaxQueuedInBytes);
		EXPECT_NE(Warnings.Lines.back().find("its reliable bunches waiting for their turn hold as much memory as a connection may"), std::string::npos)
			<< Warnings.Lines.back();
	}
}
