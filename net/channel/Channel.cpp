#include "net/channel/Channel.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(UChannel, "Engine", "Channel", CF_Abstract | CF_Transient)

ENGINE_IMAGE_DATA UClass* ChannelClassTable[CHANNEL_MAX] = {};

bool IsKnownChannelType(INT Type)
{
	return Type >= 0 && Type < CHANNEL_MAX && ChannelClassTable[Type] != nullptr;
}

namespace
{
	// What an early bunch kept in a queue takes from the heap.
	INT QueuedBytes(const FInBunch& Bunch) { return (INT)sizeof(FInBunch) + Bunch.GetNumBytes(); }
}

void UChannel::Init(UNetConnection* InConnection, INT InChannelIndex, INT InOpenedHere)
{
	Connection = InConnection;
	ChannelIndex = InChannelIndex;
	OpenedHere = InOpenedHere;
	OpenPacket = INDEX_NONE;
	NegotiatedVersion = InConnection ? InConnection->NegotiatedVersion : 0;
}

void UChannel::FreeQueues()
{
	while (OutQueue)
	{
		FOutBunch* Next = OutQueue->NextBunch;
		if (Connection && Connection->LastReliableBunch == OutQueue)
			Connection->LastReliableBunch = nullptr;
		delete OutQueue;
		OutQueue = Next;
	}
	while (InQueue)
	{
		FInBunch* Next = InQueue->NextBunch;
		if (Connection)
			Connection->QueuedInBytes -= QueuedBytes(*InQueue);
		delete InQueue;
		InQueue = Next;
	}
	OutQueueCount = InQueueCount = 0;
}

void UChannel::Destroy()
{
	Closing = 1;
	FreeQueues();
	if (UNetConnection* C = Connection)
	{
		const INT Listed = C->OpenChannelList.FindItem(this);
		if (Listed != INDEX_NONE)
			C->OpenChannelList.Remove(Listed);
		if (ChannelIndex >= 0 && ChannelIndex < MaxChannels && C->ChannelTable[ChannelIndex] == this)
			C->ChannelTable[ChannelIndex] = nullptr;
		// The packet's last bunch can no longer be extended by this
		// channel's successor at the same index.
		if (C->LastSentBunch.ChannelIndex == ChannelIndex)
			C->bMergeAllowed = 0;
		Connection = nullptr;
	}
	UObject::Destroy();
}

INT UChannel::DestroyThroughConnection()
{
	if (!Connection || !(((UObject*)Connection)->Flags & OF_Unreached))
		return 0;
	// The collector takes both: the connection goes first and destroys its
	// channels, this one among them.
	Flags &= ~OF_DestroyStarted;
	if (UObject::DestroyOnce((UObject*)Connection))
		return 1;
	Flags |= OF_DestroyStarted;
	return 0;
}

void UChannel::Close()
{
	if (Closing || !Connection || (Connection->State != USOCK_Pending && Connection->State != USOCK_Open))
		return;
	FOutBunch CloseBunch(this, 1);
	if (CloseBunch.IsError)
		return;
	CloseBunch.bReliable = 1;
	SendBunch(&CloseBunch, 0);
}

FString UChannel::Describe()
{
	return FString("State=") + (Closing ? "closing" : "open");
}

INT UChannel::SendBunch(FOutBunch* Bunch, INT Merge)
{
	UNetConnection* C = Connection;
	if (!C || !Bunch || Bunch->IsError)
		return INDEX_NONE;
	if (OpenPacket == INDEX_NONE && OpenedHere)
	{
		Bunch->bOpens = 1;
		UnreliableOpen = Bunch->bReliable ? 0 : 1;
	}

	// Merging: the new payload extends the last bunch written, which is
	// taken back out of the packet and written again whole.
	FOutBunch* Queued = nullptr;
	FOutBunch& Last = C->LastSentBunch;
	if (Merge && Last.ChannelIndex == ChannelIndex && C->bMergeAllowed && C->LastBunchEnd.Num != 0 &&
		C->LastBunchEnd.Num == C->OutgoingPacket.GetNumBits() &&
		C->MaxPacketSize >= C->OutgoingPacket.GetNumBytes() + Bunch->GetNumBytes() + 9 &&
		Bunch->GetNumBits() <= Last.GetMaxBits() - Last.GetNumBits())
	{
		Last.SerializeBits(Bunch->GetData(), Bunch->GetNumBits());
		Last.bReliable |= Bunch->bReliable;
		Last.bOpens |= Bunch->bOpens;
		Last.bCloses |= Bunch->bCloses;
		Queued = C->LastReliableBunch;
		Bunch = &Last;
		C->LastBunchStart.Restore(C->OutgoingPacket);
		C->OutBunches--;
	}

	if (Bunch->bReliable)
	{
		if (Queued)
		{
			// The merged bunch takes the queued copy's place and sequence.
			FOutBunch* Next = Queued->NextBunch;
			const INT Sequence = Queued->Sequence;
			*Queued = *Bunch;
			Queued->NextBunch = Next;
			Queued->Sequence = Sequence;
		}
		else
		{
			Bunch->NextBunch = nullptr;
			Bunch->Sequence = ++C->OutSequence[ChannelIndex];
			Queued = new FOutBunch(*Bunch);
			if (!Queued)
				EngineOutOfMemory(sizeof(FOutBunch), "FOutBunch");
			FOutBunch** Tail = &OutQueue;
			while (*Tail)
				Tail = &(*Tail)->NextBunch;
			*Tail = Queued;
			OutQueueCount++;
		}
		Bunch = Queued;
		C->LastReliableBunch = Bunch;
	}
	else
	{
		C->LastReliableBunch = nullptr;
	}

	Bunch->bAcked = 0;
	const INT PacketId = C->WriteBunch(Bunch, 1);
	if (OpenPacket == INDEX_NONE && OpenedHere)
		OpenPacket = PacketId;
	if (Bunch->bCloses)
		SetClosing();
	if (Bunch != &Last)
		Last = *Bunch;
	C->LastBunchEnd = FBitMark(C->OutgoingPacket);
	return PacketId;
}

void UChannel::ReceivedRawBunch(FInBunch& Bunch)
{
	UNetConnection* C = Connection;
	if (Bunch.bReliable && Bunch.Sequence != C->InSequence[ChannelIndex] + 1)
	{
		// Ahead of its turn: kept once, in sequence order.
		FInBunch** Link = &InQueue;
		for (; *Link; Link = &(*Link)->NextBunch)
		{
			if ((*Link)->Sequence == Bunch.Sequence)
				return;
			if ((*Link)->Sequence > Bunch.Sequence)
				break;
		}
		// A sender that keeps to its window never has more waiting; more
		// is a broken or hostile peer, which loses its connection rather
		// than this machine's memory.
		if (InQueueCount > ReliableQueueLimit)
		{
			C->RefusePeer("it sent more reliable bunches ahead of their turn than a channel keeps");
			return;
		}
		const INT Bytes = QueuedBytes(Bunch);
		if (C->QueuedInBytes + Bytes > UNetConnection::MaxQueuedInBytes)
		{
			C->RefusePeer("its reliable bunches waiting for their turn hold as much memory as a connection may");
			return;
		}
		FInBunch* Copy = new FInBunch(Bunch);
		if (!Copy)
			EngineOutOfMemory(sizeof(FInBunch), "FInBunch");
		Copy->NextBunch = *Link;
		*Link = Copy;
		InQueueCount++;
		C->QueuedInBytes += Bytes;
		return;
	}

	if (ReceivedSequencedBunch(Bunch))
		return;
	while (InQueue && InQueue->Sequence == C->InSequence[ChannelIndex] + 1)
	{
		FInBunch* Head = InQueue;
		InQueue = Head->NextBunch;
		InQueueCount--;
		C->QueuedInBytes -= QueuedBytes(*Head);
		const INT Deleted = ReceivedSequencedBunch(*Head);
		delete Head;
		if (Deleted)
			return;
	}
}

INT UChannel::ReceivedSequencedBunch(FInBunch& Bunch)
{
	if (Bunch.bReliable && Connection)
		Connection->InSequence[ChannelIndex] = Bunch.Sequence;
	if (!Closing)
		ReceivedBunch(Bunch);
	if (Bunch.bCloses)
	{
		UObject::DeleteObject(this);
		return 1;
	}
	return 0;
}

void UChannel::ReceivedAcks()
{
	bool Closed = false;
	while (OutQueue && OutQueue->bAcked)
	{
		FOutBunch* Release = OutQueue;
		OutQueue = Release->NextBunch;
		Closed |= Release->bCloses != 0;
		if (Connection && Connection->LastReliableBunch == Release)
			Connection->LastReliableBunch = nullptr;
		delete Release;
		OutQueueCount--;
	}
	if (Closed || (UnreliableOpen && OpenAcknowledged))
		UObject::DeleteObject(this);
}

void UChannel::ResendBunch(FOutBunch* Out)
{
	Connection->WriteBunch(Out, 0);
}

void UChannel::ReceivedNak(INT PacketNumber)
{
	for (FOutBunch* Out = OutQueue; Out; Out = Out->NextBunch)
		if (Out->PacketNumber == PacketNumber && !Out->bAcked)
			ResendBunch(Out);
}

void UChannel::Tick()
{
	if (ChannelIndex != 0 || OpenAcknowledged || !Connection)
		return;
	const FLOAT Now = Connection->DriverTime();
	for (FOutBunch* Out = OutQueue; Out; Out = Out->NextBunch)
		if (!Out->bAcked && Now - Out->SentTime > 1.f)
			ResendBunch(Out);
}

INT UChannel::IsNetReady(INT Saturate)
{
	if (OutQueueCount >= ReliableQueueLimit)
		return 0;
	return Connection ? Connection->IsNetReady(Saturate) : 0;
}

INT UChannel::MaxSendBytes()
{
	if (!Connection)
		return 0;
	const INT Used = Connection->OutgoingPacket.GetNumBits();
	INT Budget = Connection->MaxPacketSize * 8 - Used - 65;
	if (Used == 0)
		Budget -= 16;
	const INT Bytes = Budget / 8;
	return Bytes > 0 ? Bytes : 0;
}
