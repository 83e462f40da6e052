#include "net/channel/ControlChannel.h"
#include "engine/level/Level.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

IMPLEMENT_CLASS_FULL(UControlChannel, "Engine", "ControlChannel", CF_Transient, "System", &UControlChannel::StaticConstructor)

void UControlChannel::StaticConstructor(UObject* Defaults)
{
	ChannelClassTable[CHANNEL_Control] = Defaults->Class;
	((UControlChannel*)Defaults)->ChannelType = CHANNEL_Control;
}

void UControlChannel::Destroy()
{
	if (DestroyThroughConnection())
		return;
	UChannel::Destroy();
}

FString UControlChannel::Describe()
{
	return FString("Text ") + UChannel::Describe();
}

void UControlChannel::ReceivedBunch(FInBunch& Bunch)
{
	for (;;)
	{
		FString Text;
		Bunch << Text;
		if (Bunch.IsError)
			break;
		// Each line may end the channel's life (a notify that closes the
		// connection): nothing of this channel is read after the last one.
		UNetConnection* C = Connection;
		if (!C || !C->Driver || !C->Driver->Notify)
			continue;
		C->Driver->Notify->ReceivedText(C, *Text);
		if (Bunch.AtEnd())
			break;
	}
}

void UControlChannel::Serialize(const TCHAR* Text, EName Event)
{
	(void)Event;
	FOutBunch Bunch(this, 0);
	Bunch.bReliable = 1;
	FString Line(Text ? Text : "");
	Bunch << Line;
	if (!Bunch.IsError)
		SendBunch(&Bunch, 1);
}
