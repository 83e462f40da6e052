#include "tests/net/NetTestHelpers.h"

namespace
{
	class ChannelTest : public NetTest
	{
	protected:
		// The server's control channel, opened by the client's first line
		// (sequence 1), with lines "2" to "4" delivered after it.
		UChannel* OpenServerControl(FTestNetLink& Link)
		{
			std::vector<FWireItem> Items = {WireLines(0, 1, {"1"}, 1)};
			for (INT Seq = 2; Seq <= 4; Seq++)
				Items.push_back(WireLines(0, Seq, {std::to_string(Seq)}));
			Feed(Link.Server, WireDatagram(NextPacket++, Items));
			return Link.Server->ChannelTable[0];
		}
		void Feed(UNetConnection* C, const std::vector<BYTE>& D) { C->ProcessDatagram(D.data(), (INT)D.size()); }
		INT NextPacket = 0;
	};
}

// Early reliable bunches wait in sequence order and are drained once the
// gap fills; a second copy of a waiting one is dropped.
TEST_F(ChannelTest, ReliableBunchesAreDeliveredOnceInOrder)
{
	FTestNetLink Link(11);
	UChannel* Control = OpenServerControl(Link);
	ASSERT_NE(Control, nullptr);
	ASSERT_EQ(Link.ServerNotify.Lines.size(), 4u);
	Link.ServerNotify.Lines.clear();
	Feed(Link.Server, WireDatagram(NextPacket++, {WireLines(0, 5, {"5"})}));
	Feed(Link.Server, WireDatagram(NextPacket++, {WireLines(0, 7, {"7"})}));
	EXPECT_EQ(Control->InQueueCount, 1);
	Feed(Link.Server, WireDatagram(NextPacket++, {WireLines(0, 7, {"7"})}));
	EXPECT_EQ(Control->InQueueCount, 1);
	Feed(Link.Server, WireDatagram(NextPacket++, {WireLines(0, 6, {"6"})}));
	EXPECT_EQ(Control->InQueueCount, 0);
	Feed(Link.Server, WireDatagram(NextPacket++, {WireLines(0, 7, {"7"})}));
	EXPECT_EQ(Link.ServerNotify.Lines, std::vector<std::string>({"5", "6", "7"}));
	EXPECT_EQ(Link.Server->InSequence[0], 7);
}

// One bunch may carry several lines, each handed on in order; an empty
// bunch hands on none.
TEST_F(ChannelTest, ControlChannelReadsEveryLineOfABunch)
{
	FTestNetLink Link(12);
	ASSERT_NE(OpenServerControl(Link), nullptr);
	Link.ServerNotify.Lines.clear();
	Feed(Link.Server, WireDatagram(NextPacket++, {WireLines(0, 5, {"JOIN", "HAVE GUID=1", "NETSPEED 2600"})}));
	FWireItem Empty = WireLines(0, 6, {});
	Feed(Link.Server, WireDatagram(NextPacket++, {Empty}));
	EXPECT_EQ(Link.ServerNotify.Lines, std::vector<std::string>({"JOIN", "HAVE GUID=1", "NETSPEED 2600"}));
	EXPECT_EQ(Link.Server->InSequence[0], 6);
	// Too long a string sets the critical error: a client's bunch closes
	// its connection on the server.
	const std::string Long(FInBunch::MaxStringLength + 1, 'x');
	FWireItem Huge = WireLines(0, 7, {Long});
	UNetConnection* S = Link.Server;
	S->MaxPacketSize = 16 * 1024;
	Feed(S, WireDatagram(NextPacket++, {Huge}, 16 * 1024));
	EXPECT_EQ(S->State, USOCK_Closed);
	EXPECT_EQ(Link.ServerNotify.Lines.size(), 3u);
}

// Consecutive lines of one frame merge into one bunch with one sequence
// and one queued copy holding both; a bunch that cannot merge gets its own.
TEST_F(ChannelTest, ConsecutiveLinesMergeIntoOneBunch)
{
	FTestNetLink Link(13);
	UControlChannel* Control = Link.ClientControl();
	Control->Serialize("FIRST", NAME_Log);
	Control->Serialize("SECOND", NAME_Log);
	EXPECT_EQ(Control->OutQueueCount, 1);
	EXPECT_EQ(Link.Client->OutSequence[0], 1);
	ASSERT_NE(Control->OutQueue, nullptr);
	EXPECT_TRUE(Control->OutQueue->bOpens);
	Link.Client->FlushNet();
	Link.Deliver();
	EXPECT_EQ(Link.ServerNotify.Lines, std::vector<std::string>({"FIRST", "SECOND"}));

	// An acknowledgement written between them stops the merge.
	Control->Serialize("THIRD", NAME_Log);
	Link.Client->SendAck(40, 1);
	Control->Serialize("FOURTH", NAME_Log);
	EXPECT_EQ(Control->OutQueueCount, 3);
	EXPECT_EQ(Link.Client->OutSequence[0], 3);

	// An unreliable bunch merged into the queued reliable one turns reliable
	// and replaces the queued copy in place.
	Link.Client->FlushNet();
	Control->Serialize("FIFTH", NAME_Log);
	FOutBunch Extra(Control, 0);
	FString Text("SIXTH");
	Extra << Text;
	Control->SendBunch(&Extra, 1);
	EXPECT_EQ(Control->OutQueueCount, 4);
	FOutBunch* Last = Control->OutQueue;
	while (Last->NextBunch)
		Last = Last->NextBunch;
	EXPECT_EQ(Last->Sequence, 4);
	EXPECT_TRUE(Last->bReliable);
	EXPECT_EQ(Last->GetNumBits(), Extra.GetNumBits() * 2);
}

TEST_F(ChannelTest, AcknowledgementsReleaseFromTheHeadOnly)
{
	FTestNetLink Link(14);
	UControlChannel* Control = Link.ClientControl();
	for (const TCHAR* Text : {"A", "B"})
	{
		Control->Serialize(Text, NAME_Log);
		Link.Client->FlushNet();
	}
	ASSERT_EQ(Control->OutQueueCount, 2);
	Control->OutQueue->NextBunch->bAcked = 1;
	Control->ReceivedAcks();
	EXPECT_EQ(Control->OutQueueCount, 2);
	Control->OutQueue->bAcked = 1;
	Control->ReceivedAcks();
	EXPECT_EQ(Control->OutQueueCount, 0);
}

// Channel 0 resends what is unacknowledged every second until its opening
// is acknowledged; other channels and an acknowledged channel 0 never do.
TEST_F(ChannelTest, OnlyAnUnacknowledgedControlChannelResendsOnItsOwn)
{
	FTestNetLink Link(15);
	UControlChannel* Control = Link.ClientControl();
	Control->Serialize("HELLO", NAME_Log);
	Link.Client->FlushNet();
	const INT First = Control->OutQueue->PacketNumber;
	Link.ClientDriver->ElapsedTime = 0.9f;
	Control->Tick();
	EXPECT_EQ(Link.Client->OutgoingPacket.GetNumBits(), 0);
	Link.ClientDriver->ElapsedTime = 1.1f;
	Control->Tick();
	EXPECT_GT(Link.Client->OutgoingPacket.GetNumBits(), 0);
	EXPECT_EQ(Control->OutQueue->PacketNumber, First + 1);
	Link.Client->FlushNet();

	Control->OpenAcknowledged = 1;
	Link.ClientDriver->ElapsedTime = 100.f;
	Control->Tick();
	EXPECT_EQ(Link.Client->OutgoingPacket.GetNumBits(), 0);
	// A control channel at another index is an ordinary channel.
	UChannel* Side = Link.Client->NewChannel(CHANNEL_Control, 1, 5);
	ASSERT_NE(Side, nullptr);
	FOutBunch Bunch(Side, 0);
	Bunch.bReliable = 1;
	Side->SendBunch(&Bunch, 0);
	Link.Client->FlushNet();
	Link.ClientDriver->ElapsedTime = 200.f;
	Side->Tick();
	EXPECT_EQ(Link.Client->OutgoingPacket.GetNumBits(), 0);
}

// An unreliable opening makes a one-shot channel, gone once its opening
// packet is acknowledged; a close is handshaken: the closing side keeps the
// channel until its close is acknowledged, the other side drops it on
// receipt.
TEST_F(ChannelTest, OneShotChannelsAndTheCloseHandshake)
{
	FTestNetLink Link(16);
	Link.ServerNotify.bAcceptAll = true;
	Link.ClientNotify.bAcceptAll = true;
	UControlChannel* Control = Link.ClientControl();
	Control->Serialize("HELLO", NAME_Log);
	for (INT i = 0; i < 6; i++)
		Link.Step(0.1f);
	ASSERT_TRUE(Control->OpenAcknowledged);

	UChannel* Shot = Link.Client->NewChannel(CHANNEL_Control, 1, 9);
	FOutBunch Once(Shot, 0);
	Shot->SendBunch(&Once, 0);
	EXPECT_TRUE(Shot->UnreliableOpen);
	Link.Client->FlushNet();
	Link.Deliver();
	// (The server skips it: an unreliable bunch opens a channel there only
	// when it closes it too.)
	EXPECT_EQ(Link.Client->ChannelTable[9], Shot);
	Link.Server->FlushNet();
	Link.Deliver();
	EXPECT_EQ(Link.Client->ChannelTable[9], nullptr);

	UChannel* Closing = Link.Client->NewChannel(CHANNEL_Control, 1, 10);
	FOutBunch Open(Closing, 0);
	Open.bReliable = 1;
	Closing->SendBunch(&Open, 0);
	Link.Step(0.1f);
	Link.Step(0.1f);
	ASSERT_NE(Link.Server->ChannelTable[10], nullptr);
	Closing->Close();
	EXPECT_TRUE(Closing->Closing);
	Link.Client->FlushNet();
	Link.Deliver();
	EXPECT_EQ(Link.Server->ChannelTable[10], nullptr);
	EXPECT_EQ(Link.Client->ChannelTable[10], Closing);
	Link.Server->FlushNet();
	Link.Deliver();
	EXPECT_EQ(Link.Client->ChannelTable[10], nullptr);

	// Closing on a closed connection sends nothing.
	UChannel* Late = Link.Client->NewChannel(CHANNEL_Control, 1, 11);
	Link.Client->State = USOCK_Closed;
	const INT Bits = Link.Client->OutgoingPacket.GetNumBits();
	Late->Close();
	EXPECT_FALSE(Late->Closing);
	EXPECT_EQ(Link.Client->OutgoingPacket.GetNumBits(), Bits);
}

TEST_F(ChannelTest, ReliableWindowAndSendRoom)
{
	FTestNetLink Link(17, 512);
	UControlChannel* Control = Link.ClientControl();
	EXPECT_EQ(Control->MaxSendBytes(), (4096 - 16 - 65) / 8);
	for (INT i = 0; i < ReliableQueueLimit; i++)
	{
		Control->Serialize("X", NAME_Log);
		Link.Client->FlushNet();
	}
	EXPECT_EQ(Control->OutQueueCount, ReliableQueueLimit);
	EXPECT_FALSE(Control->IsNetReady(0));
	FOutBunch Full(Control, 0);
	EXPECT_TRUE(Full.IsError);
	FOutBunch Close(Control, 1);
	EXPECT_FALSE(Close.IsError);
	// A line written now is dropped without a word.
	Control->Serialize("DROPPED", NAME_Log);
	EXPECT_EQ(Control->OutQueueCount, ReliableQueueLimit);
	EXPECT_EQ(Link.Client->OutgoingPacket.GetNumBits(), 0);
}
