#include "tests/net/NetTestHelpers.h"

namespace
{
	std::vector<BYTE> Bytes(std::initializer_list<int> List)
	{
		std::vector<BYTE> Out;
		for (int B : List)
			Out.push_back((BYTE)B);
		return Out;
	}

	class PacketFormatTest : public NetTest
	{};
}

// The three datagrams of the format, byte for byte, as the client's
// connection writes them.
TEST_F(PacketFormatTest, DatagramsAreWrittenBitForBit)
{
	FTestNetLink Link(1);
	UNetConnection* C = Link.Client;

	// A keep-alive from a client: the packet number and the terminator.
	C->NextOutPacket = 5;
	Link.ClientDriver->ElapsedTime = 10.f;
	C->FlushNet();
	ASSERT_EQ(Link.Sent[0].size(), 1u);
	EXPECT_EQ(Link.Sent[0][0], Bytes({0x05, 0x40}));

	// Packet 5 carrying only the acknowledgement of packet 3.
	C->NextOutPacket = 5;
	C->SendAck(3, 1);
	C->FlushNet();
	ASSERT_EQ(Link.Sent[0].size(), 2u);
	EXPECT_EQ(Link.Sent[0][1], Bytes({0x05, 0xC0, 0x01, 0x20}));

	// Packet 0 with the control channel's reliable opening bunch (sequence
	// 1, type 1) and the 8-bit payload 0xAB.
	FTestNetLink Fresh(2);
	FOutBunch Bunch(Fresh.ClientControl(), 0);
	Bunch.bReliable = 1;
	BYTE Payload = 0xAB;
	Bunch << Payload;
	EXPECT_EQ(Fresh.ClientControl()->SendBunch(&Bunch, 0), 0);
	Fresh.Client->FlushNet();
	ASSERT_EQ(Fresh.Sent[0].size(), 1u);
	EXPECT_EQ(Fresh.Sent[0][0], Bytes({0x00, 0x80, 0x05, 0x40, 0x00, 0x41, 0x00, 0x56, 0x03}));
	// The hand-made form of the same packet agrees.
	FWireItem Item;
	Item.bOpens = Item.bReliable = 1;
	Item.Sequence = Item.Type = 1;
	Item.Payload = {0xAB};
	EXPECT_EQ(WireDatagram(0, {Item}), Fresh.Sent[0][0]);
}

TEST_F(PacketFormatTest, MalformedDatagramsAreDroppedWhole)
{
	FTestNetLink Link(3);
	UNetConnection* S = Link.Server;
	const BYTE Zero[] = {0x05, 0x00};
	S->ProcessDatagram(Zero, 2);
	S->ProcessDatagram(Zero, 0);
	EXPECT_EQ(S->LastInPacket, -1);
	EXPECT_EQ(S->FrameInPackets, 2);
	EXPECT_EQ(S->AcksSentOnce.Num, 0);

	// The terminator ends the packet: a last byte of 0x01 leaves
	// Count * 8 - 8 bits, so the packet number is all there is.
	const BYTE Short[] = {0x07, 0x00, 0x01};
	S->ProcessDatagram(Short, 3);
	EXPECT_EQ(S->LastInPacket, 7);
	// Too short for a packet number: nothing but the count.
	const BYTE Tiny[] = {0x81};
	S->ProcessDatagram(Tiny, 1);
	EXPECT_EQ(S->LastInPacket, 7);
}

// Packet numbers and sequences are taken as the full number nearest to the
// last one seen.
TEST_F(PacketFormatTest, NumbersUnwrapToTheNearest)
{
	FTestNetLink Link(4);
	UNetConnection* S = Link.Server;
	S->LastInPacket = 16383;
	const std::vector<BYTE> Three = WireDatagram(3, {});
	S->ProcessDatagram(Three.data(), (INT)Three.size());
	EXPECT_EQ(S->LastInPacket, 16387);
	EXPECT_EQ(S->InLossCount, 3);

	// 10, 12, 11: the gap counts one loss; the late one changes nothing.
	S->LastInPacket = 9;
	S->InLossCount = 0;
	for (INT Id : {10, 12, 11})
	{
		const std::vector<BYTE> D = WireDatagram(Id, {});
		S->ProcessDatagram(D.data(), (INT)D.size());
	}
	EXPECT_EQ(S->LastInPacket, 12);
	EXPECT_EQ(S->InLossCount, 1);

	// The control channel opens, then sequence 2 after 1023 is 1026 and
	// waits; 1000 after 5 is -24, a duplicate.
	const std::vector<BYTE> Open = WireDatagram(13, {WireLines(0, 1, {"HELLO"}, 1)});
	S->ProcessDatagram(Open.data(), (INT)Open.size());
	UChannel* Control = S->ChannelTable[0];
	ASSERT_NE(Control, nullptr);
	ASSERT_EQ(Link.ServerNotify.Lines, std::vector<std::string>({"HELLO"}));
	S->InSequence[0] = 1023;
	const std::vector<BYTE> Early = WireDatagram(14, {WireLines(0, 2, {"EARLY"})});
	S->ProcessDatagram(Early.data(), (INT)Early.size());
	ASSERT_NE(Control->InQueue, nullptr);
	EXPECT_EQ(Control->InQueue->Sequence, 1026);
	EXPECT_EQ(Link.ServerNotify.Lines.size(), 1u);
	S->InSequence[0] = 5;
	const std::vector<BYTE> Old = WireDatagram(15, {WireLines(0, 1000, {"OLD"})});
	S->ProcessDatagram(Old.data(), (INT)Old.size());
	EXPECT_EQ(Control->InQueueCount, 1);
	EXPECT_EQ(Link.ServerNotify.Lines.size(), 1u);
}

TEST_F(PacketFormatTest, FirstBunchMustOpenTheControlChannel)
{
	FTestNetLink Link(5);
	UNetConnection* S = Link.Server;
	// A bunch on index 3 before any channel ends the packet: the control
	// bunch after it in the same packet is never read.
	FWireItem Stray = WireLines(3, 1, {"STRAY"}, 1);
	const std::vector<BYTE> Bad = WireDatagram(0, {Stray, WireLines(0, 1, {"HELLO"}, 1)});
	S->ProcessDatagram(Bad.data(), (INT)Bad.size());
	EXPECT_EQ(S->ChannelTable[3], nullptr);
	EXPECT_EQ(S->ChannelTable[0], nullptr);
	// It was still acknowledged.
	EXPECT_EQ(S->AcksSentOnce.Num, 1);

	// The control bunch opens channel 0; a second reliable bunch with its
	// sequence is a duplicate.
	const std::vector<BYTE> Good = WireDatagram(1, {WireLines(0, 1, {"HELLO"}, 1), WireLines(0, 1, {"AGAIN"})});
	S->ProcessDatagram(Good.data(), (INT)Good.size());
	ASSERT_NE(S->ChannelTable[0], nullptr);
	EXPECT_EQ(S->ChannelTable[0]->ChannelType, CHANNEL_Control);
	EXPECT_EQ(S->ChannelTable[0]->OpenPacket, 1);
	EXPECT_TRUE(S->ChannelTable[0]->OpenAcknowledged);
	EXPECT_EQ(Link.ServerNotify.Lines, std::vector<std::string>({"HELLO"}));

	// An unreliable bunch for a channel whose opening has not gone out (the
	// client's own channel 0 here) is skipped.
	FWireItem Unreliable;
	Unreliable.Index = 0;
	Unreliable.Payload = LinesPayload({"NOPE"});
	const std::vector<BYTE> Early = WireDatagram(0, {Unreliable});
	Link.Client->ProcessDatagram(Early.data(), (INT)Early.size());
	EXPECT_TRUE(Link.ClientNotify.Lines.empty());

	// A channel type without a class ends the packet.
	FWireItem Unknown = WireLines(5, 1, {"X"}, 1);
	Unknown.Type = 6;
	const std::vector<BYTE> Odd = WireDatagram(2, {Unknown});
	S->ProcessDatagram(Odd.data(), (INT)Odd.size());
	EXPECT_EQ(S->ChannelTable[5], nullptr);
}

// A channel the notify object refuses is answered by a reliable close;
// refusing channel 0 closes the connection.
TEST_F(PacketFormatTest, RefusedChannelIsClosedAtOnce)
{
	FTestNetLink Link(6);
	UNetConnection* S = Link.Server;
	const std::vector<BYTE> Open = WireDatagram(0, {WireLines(0, 1, {"HELLO"}, 1)});
	S->ProcessDatagram(Open.data(), (INT)Open.size());
	ASSERT_NE(S->ChannelTable[0], nullptr);
	const size_t Before = Link.Sent[1].size();
	// A server takes control bunches only on channel 0.
	const std::vector<BYTE> Other = WireDatagram(1, {WireLines(4, 1, {"SIDE"}, 1)});
	S->ProcessDatagram(Other.data(), (INT)Other.size());
	EXPECT_EQ(S->ChannelTable[4], nullptr);
	EXPECT_EQ(S->State, USOCK_Open);
	ASSERT_EQ(Link.Sent[1].size(), Before + 1);
	// The close arrives on the client as a closing bunch on index 4 that
	// opens nothing there (the client refuses control channels but 0).
	EXPECT_EQ(S->OutSequence[4], 1);
	EXPECT_EQ(Link.ServerNotify.Lines, std::vector<std::string>({"HELLO"}));

	FTestNetLink Refusing(7);
	Refusing.ServerNotify.bRefuseAll = true;
	Refusing.Server->ProcessDatagram(Open.data(), (INT)Open.size());
	EXPECT_EQ(Refusing.Server->ChannelTable[0], nullptr);
	EXPECT_EQ(Refusing.Server->State, USOCK_Closed);
	// A closed connection acknowledges packets but reads no item.
	const std::vector<BYTE> Later = WireDatagram(1, {WireLines(0, 1, {"HELLO"}, 1)});
	Refusing.Server->ProcessDatagram(Later.data(), (INT)Later.size());
	EXPECT_EQ(Refusing.Server->LastInPacket, 1);
	EXPECT_EQ(Refusing.Server->ChannelTable[0], nullptr);
}

// An acknowledgement that skips packets reports each one lost, in order,
// and the reliable bunches they carried go out again.
TEST_F(PacketFormatTest, SkippedAcknowledgementsReportLoss)
{
	FTestNetLink Link(8);
	UNetConnection* C = Link.Client;
	UControlChannel* Control = Link.ClientControl();
	C->NextOutPacket = 17;
	for (const TCHAR* Text : {"A", "B", "C", "D"})
	{
		Control->Serialize(Text, NAME_Log);
		C->FlushNet();
	}
	// Packets 17 to 20 carry one line each.
	ASSERT_EQ(Control->OutQueueCount, 4);
	EXPECT_EQ(Control->OutQueue->PacketNumber, 17);
	C->LastAckedPacket = 16;
	const std::vector<BYTE> Acks = WireDatagram(0, {WireAck(17), WireAck(20)});
	C->ProcessDatagram(Acks.data(), (INT)Acks.size());
	EXPECT_EQ(C->LastAckedPacket, 20);
	EXPECT_EQ(C->OutLossCount, 2);
	// 17 is released; 18 and 19 went again into packet 21, in their order,
	// keeping their sequences; 20's line is acknowledged but waits behind
	// them.
	ASSERT_EQ(Control->OutQueueCount, 3);
	FOutBunch* B = Control->OutQueue;
	EXPECT_EQ(B->Sequence, 2);
	EXPECT_EQ(B->PacketNumber, 21);
	EXPECT_FALSE(B->bAcked);
	EXPECT_EQ(B->NextBunch->Sequence, 3);
	EXPECT_EQ(B->NextBunch->PacketNumber, 21);
	EXPECT_TRUE(B->NextBunch->NextBunch->bAcked);
}
