#pragma once
// The checks the actor-bunch fuzz target runs on one input; the corpus
// replay test runs the same ones. The world (tests/support/ActorChannelWorld.h)
// holds a server level and a client level joined by the test transport;
// each input gets a fresh receiving actor channel on each side. An input
// is a run of bunches, each a control byte, a length byte (0 to 255) and
// that many payload bytes, cut short at the input's end. Control bit 0
// picks the side (0 the server's channel, which reads what a client
// sends; 1 the client's), bit 1 sets bOpens, bit 2 bReliable, and bits 4
// to 7 move the bunch's packet number back (a late value). Whatever the
// bytes, a channel's actor must be of its class, with one retirement
// record per replication index, recent values of the class's size, a
// finite location, and the connection's map naming its channel.
#include "net/channel/ActorChannel.h"
#include "tests/support/ActorChannelWorld.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The two levels and their link, made once per process.
struct FActorBunchWorld
{
	UClass* ProbeClass = nullptr;
	FTestNetLink* Link = nullptr;
	FLevelTestNotify ServerNotify, ClientNotify;
	ULevel* ServerLevel = nullptr;
	ULevel* ClientLevel = nullptr;

	bool Start()
	{
		ProbeClass = StartNetProbeWorld();
		if (!ProbeClass)
			return false;
		Link = new FTestNetLink(3);
		ServerLevel = MakeNetLevel("ServerMap", 2);
		ClientLevel = MakeNetLevel("ClientMap", 3);
		ServerNotify.Level = ServerLevel;
		ClientNotify.Level = ClientLevel;
		Link->ServerDriver->Notify = &ServerNotify;
		Link->ClientDriver->Notify = &ClientNotify;
		ServerLevel->NetDriver = Link->ServerDriver;
		ClientLevel->NetDriver = Link->ClientDriver;
		ShareNetProbePackages(Link->Server->PackageMap);
		ShareNetProbePackages(Link->Client->PackageMap);
		return true;
	}
	void Stop()
	{
		delete Link;
		Link = nullptr;
		StopNetProbeWorld();
	}
};

inline const char* CheckActorChannel(UActorChannel* Channel)
{
	if (!Channel || !Channel->Actor)
		return nullptr;
	AActor* Actor = Channel->Actor;
	if (Actor->Class != Channel->ActorClass)
		return "the actor is not of the channel's class";
	if (Channel->Retirement.Num != Channel->ActorClass->ReplicatedProperties.Num)
		return "not one retirement record per replication index";
	if (Channel->Recent.Num != 0 && Channel->Recent.Num != Channel->ActorClass->DefaultsSize)
		return "recent values of another size than the class's";
	if (!std::isfinite(Actor->Location.X) || !std::isfinite(Actor->Location.Y) || !std::isfinite(Actor->Location.Z))
		return "a location that is not finite";
	UChannel** Mapped = Channel->Connection ? Channel->Connection->ActorChannelMap.Find(Actor) : nullptr;
	if (!Mapped || *Mapped != Channel)
		return "the connection's map does not name the channel";
	return nullptr;
}

// Null when every rule holds, else what broke.
inline const char* RunActorBunchFuzzInput(FActorBunchWorld& World, const uint8_t* Bytes, size_t Size)
{
	UNetConnection* Sides[2] = {World.Link->Server, World.Link->Client};
	UActorChannel* Channels[2] = {};
	const INT Before[2] = {World.ServerLevel->Actors.Num, World.ClientLevel->Actors.Num};
	for (INT s = 0; s < 2; s++)
		Channels[s] = (UActorChannel*)Sides[s]->NewChannel(CHANNEL_Actor, 0);
	if (!Channels[0] || !Channels[1])
		return "no channel";
	const char* Fault = nullptr;
	INT Packet = 100;
	size_t Pos = 0;
	while (Pos + 2 <= Size && !Fault)
	{
		const uint8_t Control = Bytes[Pos];
		const size_t Length = Bytes[Pos + 1];
		Pos += 2;
		const size_t Take = Length < Size - Pos ? Length : Size - Pos;
		UActorChannel* Channel = Channels[Control & 1];
		FInBunch Bunch(Sides[Control & 1]);
		// A copy of just those bytes, so that a read past them is seen.
		std::vector<uint8_t> Payload(Bytes + Pos, Bytes + Pos + Take);
		Pos += Take;
		FBitReader Reader(Payload.empty() ? nullptr : Payload.data(), (INT)Payload.size() * 8);
		Bunch.SetData(Reader, (INT)Payload.size() * 8);
		Bunch.bOpens = (Control >> 1) & 1;
		Bunch.bReliable = (Control >> 2) & 1;
		Bunch.PacketNumber = Packet++ - (Control >> 4);
		Channel->ReceivedBunch(Bunch);
		Fault = CheckActorChannel(Channel);
	}
	for (INT s = 0; s < 2; s++)
		UObject::DeleteObject(Channels[s]);
	// What the input spawned goes.
	ULevel* Levels[2] = {World.ServerLevel, World.ClientLevel};
	for (INT s = 0; s < 2; s++)
	{
		for (INT i = Levels[s]->Actors.Num - 1; i >= Before[s]; i--)
			if (AActor* A = Levels[s]->Actors[i])
				Levels[s]->DestroyActor(A, 1);
		Levels[s]->CleanupDestroyed(1);
	}
	return Fault;
}
