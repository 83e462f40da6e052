/*
 * Stands up a server level and a client level joined by the test link, and takes them down after
 * each test. The probe class is loaded first, because the package maps and every property lookup
 * rest on it. Each driver is then tied to its level in both directions, through its notify object
 * and through the level's NetDriver. Tests spawn on the server, open a channel there, and step
 * frames before they look at the client's side.
 */
#include "tests/net/channel/ActorChannelFixture.h"
#include "engine/actor/InfoActors.h"

void ActorChannelTest::SetUp()
{
	ProbeClass = StartNetProbeWorld();
	ASSERT_NE(ProbeClass, nullptr);
	Link = std::make_unique<FTestNetLink>(7);
	// Every frame flushes, so that acknowledgements go at once.
	Link->ClientDriver->KeepAliveTime = Link->ServerDriver->KeepAliveTime = 0.f;
	ServerLevel = MakeNetLevel("ServerMap", ALevelInfo::NM_ListenServer);
	ClientLevel = MakeNetLevel("ClientMap", ALevelInfo::NM_Client);
	ServerNotify.Level = ServerLevel;
	ClientNotify.Level = ClientLevel;
	Link->ServerDriver->Notify = &ServerNotify;
	Link->ClientDriver->Notify = &ClientNotify;
	ServerLevel->NetDriver = Link->ServerDriver;
	ClientLevel->NetDriver = Link->ClientDriver;

	// Both sides share the two packages, in the same order.
	for (UNetConnection* C : {(UNetConnection*)Link->Server, (UNetConnection*)Link->Client})
	{
		ASSERT_NE(C->PackageMap, nullptr);
		ShareNetProbePackages(C->PackageMap);
		ASSERT_NE(C->PackageMap->GetClassNetCache(ProbeClass), nullptr);
	}
}

void ActorChannelTest::TearDown()
{
	// The link was made after the probe world started, so it is released before that world stops.
	Link.reset();
	StopNetProbeWorld();
}

AActor* ActorChannelTest::SpawnProbe(const FVector& Location)
{
	AActor* A = ServerLevel->SpawnActor(ProbeClass, FName(), Location, FRotator(), nullptr, 1);
	EXPECT_NE(A, nullptr);
	return A;
}

UActorChannel* ActorChannelTest::OpenServerChannel(AActor* Actor)
{
	UActorChannel* Channel = (UActorChannel*)Link->Server->NewChannel(CHANNEL_Actor, 1);
	EXPECT_NE(Channel, nullptr);
	if (Channel)
		Channel->SetChannelActor(Actor);
	return Channel;
}

UActorChannel* ActorChannelTest::ClientChannel(INT Index)
{
	UChannel* Channel = Link->Client->ChannelTable[Index];
	// Null stands for an empty slot as well as for a channel of another type.
	return Channel && Channel->ChannelType == CHANNEL_Actor ? (UActorChannel*)Channel : nullptr;
}

void ActorChannelTest::Steps(INT Count)
{
	for (INT i = 0; i < Count; i++)
		Link->Step(0.05f);
}

UProperty* ActorChannelTest::ProbeProperty(const TCHAR* Name)
{
	return FindField<UProperty>(ProbeClass, Name);
}

INT& ActorChannelTest::IntOf(AActor* Actor, const TCHAR* Name)
{
	UProperty* P = ProbeProperty(Name);
	// Offset counts bytes from the start of the actor.
	return *(INT*)((BYTE*)Actor + (P ? P->Offset : 0));
}
