/*
 * Joins a client's and a server's network driver in memory and carries their datagrams between
 * them. A send records the bytes and queues them for the other side; Deliver takes each queue,
 * applies the chances of loss, duplication and reordering, and feeds the rest to the receiving
 * connection. The link creates the drivers and deletes them, except for a client driver it has
 * adopted. StartNetClasses must run before a link is made.
 */
#include "tests/support/TestNetTransport.h"
#include "engine/game_engine/EngineClasses.h"
#include "net/NetClasses.h"
#include "net/channel/ControlChannel.h"
#include "tests/support/PackageFixture.h"

#include <utility>

IMPLEMENT_CLASS(UTestNetConnection, "EngineTest", "TestNetConnection", CF_Transient)

void StartNetClasses()
{
	StartPackageSystem();
	RegisterEngineClasses();
	RegisterNetClasses();
	UTestNetConnection::GetClassObject();
	// These flags are global, so a lost connection in one test would otherwise still show in the
	// next.
	GServerConnectionLost = GClientConnectionLost = GNetTimedOut = 0;
	GNetPendingLevelActive = 0;
}

void UTestNetConnection::LowLevelSend(void* Data, INT Count)
{
	if (!Link)
		return;
	// The bytes are copied, since the datagram waits in flight after the sender's call has
	// returned.
	std::vector<uint8_t> Bytes((const uint8_t*)Data, (const uint8_t*)Data + Count);
	Link->Sent[Side].push_back(Bytes);
	Link->InFlight[1 - Side].push_back(std::move(Bytes));
}

FString UTestNetConnection::LowLevelDescribe()
{
	return FString(Side ? "server end" : "client end");
}

FString UTestNetConnection::LowLevelGetRemoteAddress()
{
	return FString(Side ? "127.0.0.2" : "127.0.0.1");
}

UBOOL FTestNetNotify::CanOpenChannel(UObject* Object)
{
	// Refusal is tested first, so it wins when both switches are on.
	if (bRefuseAll)
		return 0;
	if (bAcceptAll)
		return 1;
	UChannel* Channel = (UChannel*)Object;
	UNetDriver* Driver = Channel->Connection ? Channel->Connection->Driver : nullptr;
	// A driver with a ServerConnection is the client's; a server's driver leaves that field null.
	if (Driver && Driver->ServerConnection)
		return Channel->ChannelType == CHANNEL_Actor;
	return (Channel->ChannelType == CHANNEL_Control && Channel->ChannelIndex == 0) || Channel->ChannelType == CHANNEL_File;
}

namespace
{
	UTestNetConnection* MakeTestConnection(FTestNetLink* Link, UNetDriver* Driver, INT Side, INT MaxPacketSize)
	{
		UTestNetConnection* C = (UTestNetConnection*)UObject::ConstructObject(UTestNetConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		C->InitConnection(Driver, FURL(nullptr));
		C->Link = Link;
		C->Side = Side;
		C->State = USOCK_Open;
		C->MaxPacketSize = MaxPacketSize;
		C->DatagramOverhead = 32;
		// InitOut comes last, once the packet size and the overhead have their values.
		C->InitOut();
		return C;
	}

	UNetDriver* MakeTestDriver()
	{
		UNetDriver* D = (UNetDriver*)UObject::ConstructObject(UNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		D->ConnectionTimeout = 60.f;
		D->InitialConnectTimeout = 120.f;
		D->KeepAliveTime = 0.2f;
		return D;
	}
}

FTestNetLink::FTestNetLink(uint32_t Seed, INT MaxPacketSize)
	: Random(Seed)
{
	ClientDriver = MakeTestDriver();
	ServerDriver = MakeTestDriver();
	FString Error;
	FURL URL(nullptr);
	ClientDriver->InitConnect(&ClientNotify, URL, Error);
	ServerDriver->InitListen(&ServerNotify, URL, Error);
	Client = MakeTestConnection(this, ClientDriver, 0, MaxPacketSize);
	ClientDriver->ServerConnection = Client;
	Server = MakeTestConnection(this, ServerDriver, 1, MaxPacketSize);
	ServerDriver->ClientConnections.AddItem(Server);
	Client->NewChannel(CHANNEL_Control, 1, 0);
}

FTestNetLink::~FTestNetLink()
{
	// A link may outlive the object system, and there is then nothing left to delete through it.
	if (ObjectSystemInitialized)
	{
		if (bOwnsClientDriver)
			UObject::DeleteObject(ClientDriver);
		UObject::DeleteObject(ServerDriver);
	}
}

UControlChannel* FTestNetLink::ClientControl() const
{
	return ClientDriver->ServerConnection ? (UControlChannel*)ClientDriver->ServerConnection->ChannelTable[0] : nullptr;
}

void FTestNetLink::AdoptClientDriver(UNetDriver* Driver)
{
	// The old driver is cut off from the connection before it is deleted, as the connection lives
	// on under the new one.
	ClientDriver->ServerConnection = nullptr;
	UObject::DeleteObject(ClientDriver);
	Client->Driver = Driver;
	Driver->ServerConnection = Client;
	ClientDriver = Driver;
	bOwnsClientDriver = false;
}

void FTestNetLink::Deliver()
{
	std::uniform_real_distribution<double> Chance(0.0, 1.0);
	for (INT Side = 0; Side < 2; Side++)
	{
		std::vector<std::vector<uint8_t>> Batch;
		// Swapping empties the queue before anything is processed, so replies sent meanwhile are
		// kept. The client's side goes first: what it answers reaches the server in this same
		// call, while the server's answers wait for the next.
		Batch.swap(InFlight[Side]);
		std::vector<std::vector<uint8_t>> Arriving;
		for (std::vector<uint8_t>& Datagram : Batch)
		{
			// Draws lie from 0 up to but not including 1, so a rate of 0 never loses a datagram
			// and a rate of 1 loses every one.
			if (Chance(Random) < LossRate)
				continue;
			Arriving.push_back(Datagram);
			if (Chance(Random) < DuplicateRate)
				Arriving.push_back(Datagram);
		}
		// The swaps run forward, so one datagram may be pushed back several places in a row.
		for (size_t i = 0; i + 1 < Arriving.size(); i++)
			if (Chance(Random) < ReorderRate)
				std::swap(Arriving[i], Arriving[i + 1]);
		UNetConnection* To = Side ? (UNetConnection*)(ServerDriver->ClientConnections.Num ? ServerDriver->ClientConnections[0] : nullptr) : ClientDriver->ServerConnection;
		for (std::vector<uint8_t>& Datagram : Arriving)
			if (To)
				To->ProcessDatagram(Datagram.data(), (INT)Datagram.size());
	}
}

void FTestNetLink::Step(FLOAT DeltaSeconds)
{
	ClientDriver->TickDispatch(DeltaSeconds);
	ServerDriver->TickDispatch(DeltaSeconds);
	Deliver();
	ClientDriver->TickFlush();
	ServerDriver->TickFlush();
}
