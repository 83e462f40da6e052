#pragma once
#include "net/connection/NetConnection.h"

// A split-screen player's connection: it belongs to a real (parent)
// connection and borrows its transport, packets and channels. It sends
// nothing and acknowledges nothing itself; flushing flushes the parent,
// readiness and the addresses are the parent's, and each tick copies the
// parent's state. Its Actor is the split-screen player's controller.
// Destroying it only ends the player: the parent's channels and the
// driver's lists stay as they are.
class UChildConnection : public UNetConnection
{
	DECLARE_CLASS(UChildConnection, UNetConnection, UObject)
public:
	UNetConnection* ParentConnection = nullptr;

	// The connection's default construction; the creator sets the parent,
	// the driver, the state and the URL.
	UChildConnection() {}

	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	using UNetConnection::Serialize;
	FString LowLevelGetRemoteAddress() override;
	FString LowLevelDescribe() override;
	void LowLevelSend(void* Data, INT Count) override
	{
		(void)Data;
		(void)Count;
	}
	void InitOut() override;
	void AssertValid() override;
	void SendAck(INT AckPacketId, UBOOL FirstTime = 1) override
	{
		(void)AckPacketId;
		(void)FirstTime;
	}
	void FlushNet() override;
	void Tick() override;
	INT IsNetReady(UBOOL Saturate) override;
	// Binds a split-screen controller to the viewport that "ADDSPLIT_MP
	// INDEX=1" adds, with a console of its own; without a new viewport
	// (no handler of that command adds one) nothing is bound.
	void HandleClientPlayer(UObject* Controller) override;
};
