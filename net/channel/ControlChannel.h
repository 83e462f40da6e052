#pragma once
#include "net/channel/Channel.h"

// Channel 0: text lines of the login and control protocol. Every line
// written to it travels as one reliable bunch (lines of one frame usually
// merge into one); every line received goes to the driver's notify object.
class UControlChannel : public UChannel, public FOutputDevice
{
	DECLARE_CLASS(UControlChannel, UChannel, UObject)
public:
	UControlChannel() {}
	using UChannel::Serialize;
	static void StaticConstructor(UObject* Defaults);
	void Destroy() override;

	FString Describe() override;
	// Each string of the bunch, in order, until the payload is used up.
	void ReceivedBunch(FInBunch& Bunch) override;
	// Sends one line; dropped when the bunch cannot take it (the reliable
	// window is full, or the text is longer than a bunch).
	void Serialize(const TCHAR* Text, EName Event) override;
};
