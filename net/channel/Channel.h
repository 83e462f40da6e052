#pragma once
#include "core/object/CoreClasses.h"

class UNetConnection;
class FOutBunch;
class FInBunch;

// Channel types: the type travels in every opening or reliable bunch.
enum EChannelType
{
	CHANNEL_None = 0,
	CHANNEL_Control = 1,
	CHANNEL_Actor = 2,
	CHANNEL_File = 3,
	CHANNEL_MAX = 8,
};

// A connection has channels 0 to MaxChannels - 1; channel 0 is the control
// channel. A channel keeps at most ReliableQueueLimit reliable bunches
// waiting for their acknowledgement (one more when it closes).
constexpr INT MaxChannels = 2047;
constexpr INT ReliableQueueLimit = 127;

// The channel class of each type, filled by each channel class when its
// class object is registered; null for a type without one.
extern UClass* ChannelClassTable[CHANNEL_MAX];
bool IsKnownChannelType(INT Type);

// One numbered stream of a connection. Over the connection's unreliable
// packets it gives an opening handshake, reliable bunches numbered per
// channel and delivered in order (the early ones wait in InQueue), resends
// of reliable bunches whose packet was lost, merging of consecutive
// bunches into one, and a closing handshake after which the channel
// deletes itself. Each class (control, actor, file) handles what it
// receives.
class UChannel : public UObject
{
	DECLARE_CLASS(UChannel, UObject, UObject)
public:
	UNetConnection* Connection = nullptr;
	INT OpenAcknowledged = 0;
	INT Closing = 0;
	INT ChannelIndex = 0;
	INT OpenedHere = 0;
	// The packet that carried the opening bunch; -1 until it was sent or
	// received.
	INT OpenPacket = INDEX_NONE;
	// The opening bunch was unreliable: the channel ends once its opening
	// packet is acknowledged.
	INT UnreliableOpen = 0;
	INT ChannelType = CHANNEL_None;
	INT InQueueCount = 0;
	INT OutQueueCount = 0;
	INT NegotiatedVersion = 0;
	// Reliable bunches received before their turn, by rising sequence.
	FInBunch* InQueue = nullptr;
	// Reliable bunches sent and not yet released, oldest first.
	FOutBunch* OutQueue = nullptr;
	INT Broken = 0;
	INT TornOff = 0;

	UChannel() {}
	void Destroy() override;

	virtual void Init(UNetConnection* InConnection, INT InChannelIndex, INT InOpenedHere); // 23
	virtual void SetClosing() { Closing = 1; }                                             // 24
	// Sends a close bunch (nothing when already closing or the connection
	// is neither pending nor open); the channel goes when it is
	// acknowledged.
	virtual void Close(); // 25
	// "State=" and "open" or "closing".
	virtual FString Describe(); // 26
	// A bunch of the channel's class, in order.
	virtual void ReceivedBunch(FInBunch& Bunch) { (void)Bunch; } // 27
	// Sends again the reliable bunches the lost packet carried.
	virtual void ReceivedNak(INT PacketNumber); // 28
	// Channel 0 sends its unacknowledged bunches again every second until
	// its opening is acknowledged; other channels do nothing.
	virtual void Tick(); // 29

	// Sends a bunch (the opening one sets bOpens), merged into the last
	// one written when Merge allows and nothing came between; a reliable
	// one gets its sequence and a queued copy. The packet number it went
	// into.
	INT SendBunch(FOutBunch* Bunch, INT Merge);
	// A bunch for this channel that passed the connection's checks:
	// reliable ones ahead of their turn wait in InQueue, the rest are
	// delivered, then whatever waited and is now due.
	void ReceivedRawBunch(FInBunch& Bunch);
	// Delivers one bunch in order; 1 when it closed the channel, which is
	// then gone.
	INT ReceivedSequencedBunch(FInBunch& Bunch);
	// Releases the acknowledged bunches from the head of OutQueue; the
	// channel deletes itself when a released bunch closed it, or when a
	// one-shot channel's opening is acknowledged.
	void ReceivedAcks();
	INT IsNetReady(INT Saturate);
	// The payload a new bunch can carry without starting a new packet.
	INT MaxSendBytes();
	// Whether the owning connection must go first (the garbage collector
	// takes both): it is destroyed, and with it this channel; 1 then.
	INT DestroyThroughConnection();

protected:
	// Writes a queued bunch again under a new packet number.
	void ResendBunch(FOutBunch* Out);
	// Frees the bunch copies of both queues.
	void FreeQueues();
};
