#pragma once
// A transport for tests: two connections, a client's and the server's,
// joined in memory. Each datagram one side sends waits in flight until the
// next Deliver, which may lose it, deliver it twice or swap it with its
// neighbour, by a seeded generator, so that runs repeat exactly.
#include "engine/level/Level.h"
#include "net/channel/ControlChannel.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct FTestNetLink;

class UTestNetConnection : public UNetConnection
{
	DECLARE_CLASS(UTestNetConnection, UNetConnection, UObject)
public:
	FTestNetLink* Link = nullptr;
	INT Side = 0; // 0 the client's connection, 1 the server's
	UTestNetConnection() {}
	void LowLevelSend(void* Data, INT Count) override;
	FString LowLevelDescribe() override;
	FString LowLevelGetRemoteAddress() override;
};

// A notify object that accepts what a level would (a client: actor
// channels; a server: the control channel at 0 and file channels) and
// keeps every text line it hears.
class FTestNetNotify : public FLevelNetNotify
{
public:
	bool bAcceptAll = false;
	bool bRefuseAll = false;
	std::vector<std::string> Lines;
	UBOOL CanOpenChannel(UObject* Channel) override;
	void ReceivedText(UObject* Connection, const TCHAR* Text) override { (void)Connection, Lines.push_back(Text); }
};

struct FTestNetLink
{
	UNetDriver* ClientDriver = nullptr;
	UNetDriver* ServerDriver = nullptr;
	UTestNetConnection* Client = nullptr;
	UTestNetConnection* Server = nullptr;
	bool bOwnsClientDriver = true;
	FTestNetNotify ClientNotify;
	FTestNetNotify ServerNotify;
	// Chances (0 to 1) that a datagram is lost, arrives twice, or swaps
	// places with the one after it.
	double LossRate = 0.0;
	double DuplicateRate = 0.0;
	double ReorderRate = 0.0;
	// Datagrams in flight towards each side (0 the client, 1 the server),
	// and every datagram each side ever sent.
	std::vector<std::vector<uint8_t>> InFlight[2];
	std::vector<std::vector<uint8_t>> Sent[2];
	std::mt19937 Random;

	// Two drivers (their clocks at 0, the given timeouts and keep-alive)
	// and the two connections, open, with the client's control channel
	// made locally at index 0. Needs the network classes registered.
	explicit FTestNetLink(uint32_t Seed, INT MaxPacketSize = 1444);
	~FTestNetLink();

	// Moves the client's connection (its control channel open at 0) to
	// Driver, a driver that another object owns (a pending level's), and
	// lets the link's own client driver go: the link no longer deletes it.
	void AdoptClientDriver(UNetDriver* Driver);

	// Hands the datagrams in flight to their receivers, after the loss,
	// duplication and reordering.
	void Deliver();
	// One frame on both sides: dispatch, delivery, flush.
	void Step(FLOAT DeltaSeconds);
	UControlChannel* ClientControl() const;
};

// Registers the network classes (with the engine classes) for a test.
void StartNetClasses();
