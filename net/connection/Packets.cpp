// The datagram format: a packet number (14 bits), then items, each either
// an acknowledgement (a 1 bit and a packet number) or a bunch (a 0 bit, its
// header and payload), then a terminating 1 bit and zero padding to the
// byte. Numbers travel reduced to their field and are taken back as the
// full number nearest to the last one seen.
#include "engine/level/Level.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

namespace
{
	// The full number nearest to Last whose low bits are Wire (Range a
	// power of two).
	INT Unwrap(INT Wire, INT Last, INT Range)
	{
		const DWORD Half = (DWORD)Range / 2;
		const DWORD Offset = ((DWORD)Wire - (DWORD)Last + Half) & (DWORD)(Range - 1);
		return (INT)((DWORD)Last + Offset - Half);
	}

	// The bits of a datagram's packet: everything below its terminator,
	// the highest set bit of the last byte; -1 when there is none.
	INT PacketBits(const BYTE* Data, INT Count)
	{
		if (!Data || Count <= 0 || Count > MAXINT / 8 || Data[Count - 1] == 0)
			return -1;
		INT Bits = Count * 8 - 1;
		for (BYTE Last = Data[Count - 1]; !(Last & 0x80); Last = (BYTE)(Last << 1))
			Bits--;
		return Bits;
	}

	// A bunch item's header after its leading 0 bit. The sequence is as it
	// travels (reduced to its field). False when the reader runs out.
	struct FBunchHeader
	{
		BYTE bOpens = 0, bCloses = 0, bReliable = 0;
		INT ChannelIndex = 0, SequenceWire = 0, ChannelType = 0, PayloadBits = 0;
	};
	bool ReadBunchHeader(FBitReader& Reader, INT MaxPacketSize, FBunchHeader& Header)
	{
		const BYTE Control = Reader.ReadBit();
		Header.bOpens = Control ? Reader.ReadBit() : 0;
		Header.bCloses = Control ? Reader.ReadBit() : 0;
		Header.bReliable = Reader.ReadBit();
		Header.ChannelIndex = (INT)Reader.ReadInt(MaxChannels);
		Header.SequenceWire = Header.bReliable ? (INT)Reader.ReadInt(UNetConnection::MaxSequence) : 0;
		Header.ChannelType = (Header.bReliable || Header.bOpens) ? (INT)Reader.ReadInt(CHANNEL_MAX) : 0;
		Header.PayloadBits = (INT)Reader.ReadInt((DWORD)MaxPacketSize * 8);
		return !Reader.IsError;
	}
}

bool UNetConnection::OpensControlChannel(const BYTE* Data, INT Count, INT MaxPacketSize)
{
	const INT Bits = PacketBits(Data, Count);
	if (Bits < 0 || Count > FSlotBuffer::SlotCapacity)
		return false;
	// Read in the datagram slot: a refused datagram takes nothing from the
	// heap.
	FBitReader Reader(Data, Bits, 1);
	Reader.ReadInt(MaxPacketNumber);
	while (!Reader.AtEnd())
	{
		if (Reader.ReadBit())
		{
			Reader.ReadInt(MaxPacketNumber);
			continue;
		}
		FBunchHeader Header;
		return ReadBunchHeader(Reader, MaxPacketSize, Header) && Header.PayloadBits <= Reader.GetBitsLeft() && Header.bOpens &&
			Header.ChannelIndex == 0 && Header.ChannelType == CHANNEL_Control;
	}
	return false;
}

INT UNetConnection::ReserveBits(INT SizeBits)
{
	if (OutgoingPacket.GetMaxBits() == 0)
		return 0;
	if ((SQWORD)MaxPacketSize * 8 < (SQWORD)OutgoingPacket.GetNumBits() + SizeBits + 1)
		FlushNet();
	if (OutgoingPacket.GetNumBits() == 0)
		OutgoingPacket.WriteInt((DWORD)NextOutPacket, MaxPacketNumber);
	return OutgoingPacket.GetNumBits();
}

void UNetConnection::FlushIfFull()
{
	if (OutgoingPacket.GetMaxBits() != 0 && OutgoingPacket.GetNumBits() == MaxPacketSize * 8)
		FlushNet();
}

void UNetConnection::SendAck(INT AckPacketId, UBOOL FirstTime)
{
	if (bSelfAcknowledged)
		return;
	if (FirstTime)
	{
		RepeatAcks();
		AcksSentOnce.AddItem(AckPacketId);
	}
	ReserveBits(1 + 14);
	OutgoingPacket.WriteBit(1);
	OutgoingPacket.WriteInt((DWORD)AckPacketId, MaxPacketNumber);
	bMergeAllowed = 0;
	FlushIfFull();
}

void UNetConnection::RepeatAcks()
{
	// A flush while they go out moves acknowledgements into the list
	// behind them; those stay for their own second sending.
	const INT Count = AcksToRepeat.Num;
	for (INT i = 0; i < Count && i < AcksToRepeat.Num; i++)
		SendAck(AcksToRepeat[i], 0);
	if (Count >= AcksToRepeat.Num)
		AcksToRepeat.Empty(AckListSlack);
	else
		AcksToRepeat.Remove(0, Count);
}

INT UNetConnection::WriteBunch(FOutBunch* Bunch, INT bAllowMerge)
{
	bFlushThisFrame = 1;
	FBitWriter Header(64);
	Header.WriteBit(0);
	const BYTE Control = (Bunch->bOpens || Bunch->bCloses) ? 1 : 0;
	Header.WriteBit(Control);
	if (Control)
	{
		Header.WriteBit(Bunch->bOpens);
		Header.WriteBit(Bunch->bCloses);
	}
	Header.WriteBit(Bunch->bReliable);
	Header.WriteInt((DWORD)Bunch->ChannelIndex, MaxChannels);
	if (Bunch->bReliable)
		Header.WriteInt((DWORD)Bunch->Sequence, MaxSequence);
	if (Bunch->bReliable || Bunch->bOpens)
		Header.WriteInt((DWORD)Bunch->ChannelType, CHANNEL_MAX);
	Header.WriteInt((DWORD)Bunch->GetNumBits(), (DWORD)MaxPacketSize * 8);

	ReserveBits(Header.GetNumBits() + Bunch->GetNumBits());
	Bunch->PacketNumber = NextOutPacket;
	bMergeAllowed = bAllowMerge;
	Bunch->SentTime = DriverTime();
	LastBunchStart = FBitMark(OutgoingPacket);
	OutgoingPacket.SerializeBits(Header.GetData(), Header.GetNumBits());
	OutgoingPacket.SerializeBits(Bunch->GetData(), Bunch->GetNumBits());
	OutBunches++;
	FlushIfFull();
	return Bunch->PacketNumber;
}

void UNetConnection::FlushNet()
{
	LastBunchEnd = FBitMark();
	bFlushThisFrame = 0;
	if (State == USOCK_Closed && IsClientConnection() && OutgoingPacket.GetMaxBits() != 0)
	{
		// A client's failed connection sends nothing more (what its
		// player still writes, its close at the end): the server has
		// given it up, or would take it for a ghost.
		if (OutgoingPacket.GetNumBits() != 0)
			InitOut();
		AcksSentOnce.Empty(AckListSlack);
		AcksToRepeat.Empty(AckListSlack);
		return;
	}
	if (OutgoingPacket.GetMaxBits() != 0)
	{
		bool Send = OutgoingPacket.GetNumBits() != 0;
		if (!Send && Driver && DriverTime() - LastSendTime > Driver->KeepAliveTime && (Driver->ServerConnection || LoggedIn))
		{
			// A keep-alive: the packet number alone.
			ReserveBits(0);
			Send = true;
		}
		if (Send)
		{
			OutgoingPacket.WriteBit(1);
			while (OutgoingPacket.GetNumBits() & 7)
				OutgoingPacket.WriteBit(0);
			const INT Bytes = OutgoingPacket.GetNumBytes();
			LowLevelSend(OutgoingPacket.GetData(), Bytes);
			const INT Slot = NextOutPacket & (LagTableSize - 1);
			OutLagPacket[Slot] = NextOutPacket;
			OutLagTime[Slot] = DriverTime();
			NextOutPacket++;
			FrameOutPackets++;
			LastSendTime = DriverTime();
			SendDebt += Bytes + DatagramOverhead;
			InitOut();
		}
	}
	for (INT i = 0; i < AcksSentOnce.Num; i++)
		AcksToRepeat.AddItem(AcksSentOnce[i]);
	AcksSentOnce.Empty(AckListSlack);
}

void UNetConnection::ProcessDatagram(const BYTE* Data, INT Count)
{
	FrameInPackets++;
	const INT Bits = PacketBits(Data, Count);
	if (Bits < 0)
		return;
	FBitReader Reader(Data, Bits, 1);
	ProcessPacket(Reader);
}

void UNetConnection::ProcessPacket(FBitReader& Reader)
{
	LastHeardTime = DriverTime();
	const INT Wire = (INT)Reader.ReadInt(MaxPacketNumber);
	if (Reader.IsError)
		return;
	const INT PacketId = Unwrap(Wire, LastInPacket, MaxPacketNumber);
	if (PacketId > LastInPacket)
	{
		InLossCount += PacketId - LastInPacket - 1;
		LastInPacket = PacketId;
	}
	SendAck(PacketId, 1);

	while (!Reader.AtEnd() && State != USOCK_Closed)
	{
		const BYTE IsAck = Reader.ReadBit();
		if (Reader.IsError)
			break;
		if (IsAck)
		{
			const INT AckWire = (INT)Reader.ReadInt(MaxPacketNumber);
			if (Reader.IsError)
				break;
			ReceivedAck(Unwrap(AckWire, LastAckedPacket, MaxPacketNumber));
		}
		else if (!ReceiveBunchItem(Reader, PacketId))
		{
			break;
		}
	}
}

void UNetConnection::ReceivedAck(INT AckPacketId)
{
	if (AckPacketId > LastAckedPacket)
	{
		for (INT Lost = LastAckedPacket + 1; Lost < AckPacketId; Lost++)
		{
			PacketLost(Lost);
			OutLossCount++;
		}
		LastAckedPacket = AckPacketId;
	}
	const INT Slot = AckPacketId & (LagTableSize - 1);
	if (OutLagPacket[Slot] == AckPacketId)
	{
		LagSum += DriverTime() - OutLagTime[Slot] - RealFrameTime * 0.5f;
		LagSamples++;
	}
	for (INT i = OpenChannelList.Num - 1; i >= 0; i--)
	{
		if (i >= OpenChannelList.Num)
			continue;
		UChannel* Channel = OpenChannelList[i];
		for (FOutBunch* Out = Channel->OutQueue; Out; Out = Out->NextBunch)
			if (Out->PacketNumber == AckPacketId)
			{
				Out->bAcked = 1;
				if (Out->bOpens)
					Channel->OpenAcknowledged = 1;
			}
		if (Channel->OpenPacket == AckPacketId)
			Channel->OpenAcknowledged = 1;
		Channel->ReceivedAcks();
	}
}

bool UNetConnection::ReceiveBunchItem(FBitReader& Reader, INT PacketId)
{
	FBunchHeader Header;
	if (!ReadBunchHeader(Reader, MaxPacketSize, Header))
		return false;
	FInBunch Bunch(this);
	Bunch.PacketNumber = PacketId;
	Bunch.bOpens = Header.bOpens;
	Bunch.bCloses = Header.bCloses;
	Bunch.bReliable = Header.bReliable;
	Bunch.ChannelIndex = Header.ChannelIndex;
	if (Bunch.bReliable)
		Bunch.Sequence = Unwrap(Header.SequenceWire, InSequence[Bunch.ChannelIndex], MaxSequence);
	Bunch.ChannelType = Header.ChannelType;
	Bunch.SetData(Reader, Header.PayloadBits);
	if (Reader.IsError)
		return false;

	const INT Index = Bunch.ChannelIndex;
	UChannel* Channel = ChannelTable[Index];
	// Before anything else the peer must open the control channel.
	if (!Channel && !ChannelTable[0] && (Index != 0 || Bunch.ChannelType != CHANNEL_Control))
		return false;
	// Reliable bunches at or below the last delivered one are duplicates.
	if (Bunch.bReliable && Bunch.Sequence <= InSequence[Index])
		return true;
	// Unreliable ones need an opened channel, unless they open and close
	// one in the same bunch.
	if (!Bunch.bReliable && !(Bunch.bOpens && Bunch.bCloses) && (!Channel || Channel->OpenPacket == INDEX_NONE))
		return true;

	if (!Channel)
	{
		if (!IsKnownChannelType(Bunch.ChannelType))
			return false;
		if (Driver && !Driver->ServerConnection && PeerOpenedChannels() >= MaxPeerChannels)
		{
			RefusePeer("it opened more channels than a console needs");
			return false;
		}
		// While this machine logs in, only the control channel opens.
		if (GNetPendingLevelActive && Bunch.ChannelType != CHANNEL_Control)
			return true;
		Channel = NewChannel(Bunch.ChannelType, 0, Index);
		if (!Channel)
			return true;
		FLevelNetNotify* Notify = Driver ? Driver->Notify : nullptr;
		if (!Notify || !Notify->CanOpenChannel(Channel))
		{
			// Refused: the peer hears it as a close.
			FOutBunch CloseBunch(Channel, 1);
			CloseBunch.bReliable = 1;
			Channel->SendBunch(&CloseBunch, 0);
			FlushNet();
			UObject::DeleteObject(Channel);
			if (Index == 0)
				State = USOCK_Closed;
			return true;
		}
	}
	if (Bunch.bOpens)
	{
		Channel->OpenAcknowledged = 1;
		Channel->OpenPacket = PacketId;
	}
	Channel->ReceivedRawBunch(Bunch);
	// A client whose data broke the reader's limits loses its connection.
	if (Driver && !Driver->ServerConnection && Bunch.IsCriticalError)
		State = USOCK_Closed;
	return true;
}
