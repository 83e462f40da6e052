// The actor channel between a server level and a client level: the
// spawn from the opening bunch, changed values only, lost unreliable
// values sent again, one-shot and torn-off actors, the client's own
// controller kept when its channel closes, and replicated calls both ways.
#include "core/object/ObjectFlags.h"
#include "core/object/PropertyNet.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "net/connection/NetConnection.h"
#include "tests/net/channel/ActorChannelFixture.h"

#include <cmath>

namespace
{
	FRotator NoTurn()
	{
		return FRotator(0, 0, 0);
	}
}

TEST_F(ActorChannelTest, ASpawnedActorAppearsWithItsClassLocationAndValuesAndOnlyChangesFollow)
{
	AActor* Probe = SpawnProbe(FVector(100.4f, -50.6f, 30.f));
	ASSERT_NE(Probe, nullptr);
	IntOf(Probe, "Score") = 7;
	Probe->DrawScale = 2.f;
	UActorChannel* Server = OpenServerChannel(Probe);
	Server->ReplicateActor();
	Steps(3);

	UActorChannel* Client = ClientChannel(Server->ChannelIndex);
	ASSERT_NE(Client, nullptr);
	AActor* Copy = Client->Actor;
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->Class, ProbeClass);
	EXPECT_EQ(Copy->OwningLevel, ClientLevel);
	EXPECT_EQ(Copy->Location, FVector(100.f, -51.f, 30.f)) << "whole units";
	EXPECT_EQ(IntOf(Copy, "Score"), 7);
	EXPECT_EQ(Copy->DrawScale, 2.f);
	EXPECT_EQ(Copy->Role, 2) << "the server's remote role";
	EXPECT_EQ(Copy->RemoteRole, AActor::ROLE_Authority);
	EXPECT_TRUE(Server->OpenAcknowledged);

	// A changed value goes; an unchanged actor costs no bunch at all.
	IntOf(Probe, "Score") = 9;
	Server->ActorDirty = 1;
	INT Bunches = Link->Server->OutBunches;
	Server->ReplicateActor();
	EXPECT_EQ(Link->Server->OutBunches, Bunches + 1);
	Steps();
	EXPECT_EQ(IntOf(Copy, "Score"), 9);
	Bunches = Link->Server->OutBunches;
	Server->ActorDirty = 1;
	Server->ReplicateActor();
	Server->ReplicateActor();
	EXPECT_EQ(Link->Server->OutBunches, Bunches);
	EXPECT_EQ(Server->Dirty.Num, 0);
	EXPECT_STREQ(*Server->Describe(), *FString::Printf("Actor=%s (Role=4 RemoteRole=2) State=open", Probe->GetFullName()));
}

TEST_F(ActorChannelTest, ALostUnreliablePacketPutsExactlyItsIndicesIntoDirty)
{
	AActor* Probe = SpawnProbe();
	UActorChannel* Server = OpenServerChannel(Probe);
	Server->ReplicateActor();
	Steps(3);
	ASSERT_TRUE(Server->OpenAcknowledged);

	// Score goes unreliably and is lost.
	IntOf(Probe, "Score") = 11;
	Server->ActorDirty = 1;
	Server->ReplicateActor();
	Steps(1);
	ASSERT_EQ(Link->InFlight[0].size(), 1u);
	Link->InFlight[0].clear();
	const INT ScoreIndex = ProbeProperty("Score")->ReplicationIndex;
	EXPECT_EQ(Server->Retirement[ScoreIndex].Reliable, 0);

	// The next packet is acknowledged, which tells of the gap.
	Probe->DrawScale = 3.f;
	Server->ActorDirty = 1;
	Server->ReplicateActor();
	Steps(3);
	ASSERT_EQ(Server->Dirty.Num, 1);
	EXPECT_EQ(Server->Dirty[0], ScoreIndex);
	UActorChannel* Client = ClientChannel(Server->ChannelIndex);
	ASSERT_NE(Client, nullptr);
	EXPECT_EQ(Client->Actor->DrawScale, 3.f);
	EXPECT_EQ(IntOf(Client->Actor, "Score"), 0);
	// The next update sends it again.
	Server->ReplicateActor();
	Steps();
	EXPECT_EQ(IntOf(Client->Actor, "Score"), 11);
	EXPECT_EQ(Server->Dirty.Num, 0);
}

TEST_F(ActorChannelTest, AOneShotActorGoesOnceUnreliablyAndJoinsTheSentList)
{
	// One-shot actors are so by their class.
	AActor* Defaults = (AActor*)ProbeClass->GetDefaultObject();
	Defaults->ActorFlags5 |= AActor::bNetOneShot;
	AActor* Probe = SpawnProbe(FVector(8.f, 0.f, 0.f));
	ASSERT_TRUE(Probe->ActorFlags5 & AActor::bNetOneShot);
	IntOf(Probe, "Score") = 5;
	UActorChannel* Server = OpenServerChannel(Probe);
	EXPECT_EQ(Server->Recent.Num, 0);
	const INT Index = Server->ChannelIndex;
	Server->ReplicateActor();
	EXPECT_TRUE(Server->UnreliableOpen);
	EXPECT_TRUE(Link->Server->OneShotActorsSent.ContainsItem(Probe));
	for (const FRetirement& R : Server->Retirement)
		EXPECT_EQ(R.Reliable, 0);
	Steps();
	Defaults->ActorFlags5 &= ~AActor::bNetOneShot;
	// The client's copy stays when its channel goes with the bunch.
	EXPECT_EQ(Link->Client->ChannelTable[Index], nullptr);
	AActor* Copy = nullptr;
	for (INT i = 0; i < ClientLevel->Actors.Num; i++)
		if (ClientLevel->Actors[i] && ClientLevel->Actors[i]->Class == ProbeClass)
			Copy = ClientLevel->Actors[i];
	ASSERT_NE(Copy, nullptr);
	EXPECT_FALSE(Copy->IsPendingDelete());
	EXPECT_EQ(IntOf(Copy, "Score"), 5);
}

TEST_F(ActorChannelTest, ATornOffActorLivesOnWithAuthorityAndLaterBunchesAreIgnored)
{
	AActor* Probe = SpawnProbe();
	UActorChannel* Server = OpenServerChannel(Probe);
	Server->ReplicateActor();
	Steps();
	UActorChannel* Client = ClientChannel(Server->ChannelIndex);
	ASSERT_NE(Client, nullptr);
	AActor* Copy = Client->Actor;

	Probe->ActorFlags3 |= AActor::bTearOff;
	Server->ActorDirty = 1;
	Server->ReplicateActor();
	Steps();
	EXPECT_TRUE(Client->TornOff);
	EXPECT_EQ(Client->Actor, nullptr);
	EXPECT_EQ(Copy->Role, AActor::ROLE_Authority);
	EXPECT_EQ(Copy->RemoteRole, 0);
	EXPECT_EQ(Link->Client->ActorChannelMap.Find(Copy), nullptr);

	IntOf(Probe, "Score") = 3;
	Server->ActorDirty = 1;
	Server->ReplicateActor();
	Steps();
	EXPECT_EQ(IntOf(Copy, "Score"), 0);
	Server->Close();
	Steps();
	EXPECT_FALSE(Copy->IsPendingDelete());
}

TEST_F(ActorChannelTest, ClosingAChannelDestroysTheCopyButNotTheClientsOwnController)
{
	AActor* Probe = SpawnProbe();
	// The channel's copy of the probe's values holds its texts too; closing
	// releases each element of the array once.
	UProperty* Notes = ProbeProperty("Notes");
	ASSERT_TRUE(Notes && Notes->ArrayCount == 3);
	for (INT i = 0; i < 3; i++)
		((FString*)((BYTE*)Probe + Notes->Offset))[i] = FString::Printf("note %d of the probe", i);
	AActor* Controller = ServerLevel->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), NoTurn(), nullptr, 1);
	ASSERT_NE(Controller, nullptr);
	UActorChannel* ProbeChannel = OpenServerChannel(Probe);
	UActorChannel* ControllerChannel = OpenServerChannel(Controller);
	ProbeChannel->ReplicateActor();
	ControllerChannel->ReplicateActor();
	Steps();
	AActor* ProbeCopy = ClientChannel(ProbeChannel->ChannelIndex)->Actor;
	AActor* ControllerCopy = ClientChannel(ControllerChannel->ChannelIndex)->Actor;
	ASSERT_NE(ProbeCopy, nullptr);
	ASSERT_NE(ControllerCopy, nullptr);
	EXPECT_TRUE(ControllerCopy->ActorFlags3 & AActor::bIsPlayerController);

	ProbeChannel->Close();
	ControllerChannel->Close();
	Steps();
	EXPECT_TRUE(ProbeCopy->IsPendingDelete());
	EXPECT_FALSE(ControllerCopy->IsPendingDelete());
	EXPECT_EQ(Link->Client->ChannelTable[ControllerChannel->ChannelIndex], nullptr);
}

TEST_F(ActorChannelTest, CallsGoBothWaysAndACallTheServerRefusesIsReadAndDropped)
{
	// The probe belongs to the client's player.
	APlayerController* Controller =
		(APlayerController*)ServerLevel->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), NoTurn(), nullptr, 1);
	ASSERT_NE(Controller, nullptr);
	Controller->Player = Link->Server;
	AActor* Probe = SpawnProbe();
	Probe->SetOwner(Controller);
	// Calls go only over a connection whose control channel is open.
	Link->ClientControl()->Serialize("HELLO", NAME_Log);
	UActorChannel* ControllerChannel = OpenServerChannel(Controller);
	UActorChannel* Server = OpenServerChannel(Probe);
	ControllerChannel->ReplicateActor();
	Server->ReplicateActor();
	Steps();
	UActorChannel* Client = ClientChannel(Server->ChannelIndex);
	ASSERT_NE(Client, nullptr);
	AActor* Copy = Client->Actor;
	ASSERT_NE(Copy, nullptr);

	struct
	{
		INT Value;
	} Parms;
	// Server to client.
	Parms.Value = 21;
	Probe->CallEvent(Probe->FindFunction(FName("ClientHear")), &Parms);
	EXPECT_EQ(IntOf(Probe, "Heard"), 0) << "sent, not run here";
	Steps();
	EXPECT_EQ(IntOf(Copy, "Heard"), 21);

	// Client to server: the refused call is read and dropped, the one
	// after it in the same bunch arrives.
	UProperty* Allow = ProbeProperty("bAllow");
	*(DWORD*)((BYTE*)Copy + Allow->Offset) |= ((UBoolProperty*)Allow)->ValueBit;
	Parms.Value = 99;
	Copy->CallEvent(Copy->FindFunction(FName("ServerRefused")), &Parms);
	Parms.Value = 34;
	Copy->CallEvent(Copy->FindFunction(FName("ServerTell")), &Parms);
	EXPECT_EQ(IntOf(Copy, "Heard"), 21);
	Steps();
	EXPECT_EQ(IntOf(Probe, "Heard"), 34);
	EXPECT_FALSE(Server->Broken);

	// A call of a native that has no code here is read and dropped: a
	// peer cannot stop the server by naming it.
	Parms.Value = 41;
	Copy->CallEvent(Copy->FindFunction(FName("NoteAndMark")), &Parms);
	Steps();
	EXPECT_EQ(IntOf(Probe, "Heard"), 34);
	EXPECT_FALSE(Server->Broken);
}

namespace
{
	// A bunch from the server to the client's channel, written by hand.
	struct FHandBunch
	{
		FBitWriter Bits{8 * 256};
		FClassNetCache* Cache;
		explicit FHandBunch(FClassNetCache* InCache) : Cache(InCache) {}
		FHandBunch& Field(UField* F)
		{
			Bits.WriteInt((DWORD)Cache->GetFromField(F)->FieldNetIndex, (DWORD)Cache->GetMaxIndex());
			return *this;
		}
		FHandBunch& Byte(BYTE B)
		{
			Bits.Serialize(&B, 1);
			return *this;
		}
		FHandBunch& Word(DWORD W)
		{
			Bits.Serialize(&W, 4);
			return *this;
		}
		void DeliverTo(UActorChannel* Channel, INT PacketNumber)
		{
			FInBunch In(Channel->Connection);
			FBitReader Reader(Bits.GetData(), Bits.GetNumBits());
			In.SetData(Reader, Bits.GetNumBits());
			In.PacketNumber = PacketNumber;
			Channel->ReceivedBunch(In);
		}
	};
}

// Values from a peer are outside input: an element the property lacks
// breaks the channel, a value that is not finite is not applied, and an
// actor that cannot be spawned leaves the channel broken, not bound.
TEST_F(ActorChannelTest, APeersValuesCannotWritePastAPropertyOrApplyNonFiniteSizes)
{
	AActor* Probe = SpawnProbe();
	Probe->DrawScale = 2.f;
	UActorChannel* Server = OpenServerChannel(Probe);
	Server->ReplicateActor();
	Steps(3);
	UActorChannel* Client = ClientChannel(Server->ChannelIndex);
	ASSERT_NE(Client, nullptr);
	AActor* Copy = Client->Actor;
	FClassNetCache* Cache = Link->Client->PackageMap->GetClassNetCache(ProbeClass);
	ASSERT_NE(Cache, nullptr);

	const DWORD NaN = 0x7FC00000;
	FHandBunch Sizes(Cache);
	Sizes.Field(FindField<UProperty>(AActor::GetClassObject(), "DrawScale")).Word(NaN);
	Sizes.Field(FindField<UProperty>(UActorLite::GetClassObject(), "CollisionRadius")).Word(NaN);
	Sizes.DeliverTo(Client, 1000);
	EXPECT_FALSE(Client->Broken);
	EXPECT_EQ(Copy->DrawScale, 2.f);
	EXPECT_TRUE(std::isfinite(Copy->CollisionRadius));

	// A base that is no actor (a struct of the engine package).
	UPackageMap* Map = Link->Client->PackageMap;
	UObject* Struct = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	ASSERT_NE(Struct, nullptr);
	ASSERT_NE(Map->ObjectToIndex(Struct), INDEX_NONE);
	FHandBunch NoActor(Cache);
	NoActor.Field(FindField<UProperty>(UActorLite::GetClassObject(), "Base"));
	NoActor.Bits.WriteBit(0);
	NoActor.Bits.WriteInt((DWORD)Map->ObjectToIndex(Struct), (DWORD)Map->GetMaxObjectIndex());
	NoActor.DeliverTo(Client, 999);
	EXPECT_EQ(Copy->Base, nullptr);

	FHandBunch Past(Cache);
	Past.Field(ProbeProperty("Marks")).Byte(1).Word(5);
	Past.DeliverTo(Client, 1001);
	EXPECT_FALSE(Client->Broken);
	EXPECT_EQ(((INT*)((BYTE*)Copy + ProbeProperty("Marks")->Offset))[1], 5);
	FHandBunch Beyond(Cache);
	Beyond.Field(ProbeProperty("Marks")).Byte(2).Word(6);
	Beyond.DeliverTo(Client, 1002);
	EXPECT_TRUE(Client->Broken);

	// An opening bunch naming an abstract actor class: no spawn either time.
	ASSERT_TRUE(AInfo::GetClassObject()->ClassFlags & CF_Abstract);
	UActorChannel* Fresh = (UActorChannel*)Link->Client->NewChannel(CHANNEL_Actor, 0);
	ASSERT_NE(Fresh, nullptr);
	FBitWriter Open(8 * 64);
	Open.WriteBit(0);
	Open.WriteInt((DWORD)Link->Client->PackageMap->ObjectToIndex(AInfo::GetClassObject()), (DWORD)Link->Client->PackageMap->GetMaxObjectIndex());
	FVector Origin(0.f, 0.f, 0.f);
	SerializePackedVector(Open, Origin);
	DWORD Zero = 0;
	Open.Serialize(&Zero, 4);
	FInBunch In(Link->Client);
	FBitReader Reader(Open.GetData(), Open.GetNumBits());
	In.SetData(Reader, Open.GetNumBits());
	In.bOpens = 1;
	const INT Actors = ClientLevel->Actors.Num;
	Fresh->ReceivedBunch(In);
	EXPECT_TRUE(Fresh->Broken);
	EXPECT_EQ(Fresh->Actor, nullptr);
	EXPECT_EQ(ClientLevel->Actors.Num, Actors);
}

// A replicated native called from script: the sender reads the argument
// from the caller's code and puts the code position back, so that the
// machine reads it again and the statement after the call runs.
TEST_F(ActorChannelTest, AStatementAfterAReplicatedNativeCallRuns)
{
	AActor* Probe = SpawnProbe();
	UActorChannel* Server = OpenServerChannel(Probe);
	Server->ReplicateActor();
	Steps(3);
	UActorChannel* Client = ClientChannel(Server->ChannelIndex);
	ASSERT_NE(Client, nullptr);
	AActor* Copy = Client->Actor;
	Link->ClientControl()->Serialize("HELLO", NAME_Log);
	Steps(3);

	struct
	{
		INT Value;
	} Parms{41};
	Copy->CallEvent(Copy->FindFunction(FName("NoteAndMark")), &Parms);
	EXPECT_EQ(IntOf(Copy, "Heard"), 5);

	// The call on the wire: the native's field index, a presence bit and
	// the value.
	FClassNetCache* Cache = Link->Client->PackageMap->GetClassNetCache(ProbeClass);
	const FOutBunch& Sent = Link->Client->LastSentBunch;
	EXPECT_EQ(Sent.ChannelIndex, Client->ChannelIndex);
	EXPECT_TRUE(Sent.bReliable);
	FBitReader Bits(Sent.GetData(), Sent.GetNumBits());
	EXPECT_EQ((INT)Bits.ReadInt((DWORD)Cache->GetMaxIndex()), Cache->GetFromField(FindField<UFunction>(ProbeClass, "ServerNote"))->FieldNetIndex);
	EXPECT_EQ(Bits.ReadBit(), 1);
	INT Value = 0;
	Bits.Serialize(&Value, 4);
	EXPECT_EQ(Value, 41);
	// Not the client's player's actor: the server reads the call and drops it.
	Steps(3);
	EXPECT_FALSE(Server->Broken);
	EXPECT_EQ(IntOf(Probe, "Heard"), 0);
}
