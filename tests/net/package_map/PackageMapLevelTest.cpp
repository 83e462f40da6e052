#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "net/package_map/PackageMapLevel.h"
#include "tests/net/NetTestHelpers.h"

namespace
{
	class PackageMapLevelTest : public NetTest
	{
	protected:
		template<class T> T* Make(const TCHAR* Name)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), UObject::GetTransientPackage(), FName(Name), 0);
		}
		// Writes a reference through the map; the bits and the answer.
		UBOOL Write(UPackageMap* Map, UObject* Object, FBitWriter& Out) { return Map->SerializeObject(Out, UObject::GetClassObject(), Object); }
		UObject* Read(UPackageMap* Map, const FBitWriter& In, UClass* Expected)
		{
			FBitReader Reader(In.GetData(), In.GetNumBits());
			UObject* Got = Map;
			EXPECT_TRUE(Map->SerializeObject(Reader, Expected, Got));
			return Got;
		}
	};
}

// A spawned actor travels as its channel's index, and its reference is
// incomplete until the peer acknowledged the channel's opening.
TEST_F(PackageMapLevelTest, DynamicActorsTravelAsTheirChannel)
{
	FTestNetLink Link(41);
	UNetConnection* S = Link.Server;
	UPackageMap* Map = S->PackageMap;
	ASSERT_NE(Map, nullptr);
	auto* Actor = Make<AActor>("Projectile");
	EXPECT_FALSE(Map->CanSerializeObject(Actor));
	EXPECT_TRUE(Map->CanSerializeObject(nullptr));
	EXPECT_TRUE(Map->CanSerializeObject(Map));

	// Without a channel: index 0, incomplete.
	FBitWriter None(64);
	EXPECT_FALSE(Write(Map, Actor, None));
	FBitReader NoneBits(None.GetData(), None.GetNumBits());
	EXPECT_EQ(NoneBits.ReadBit(), 1);
	EXPECT_EQ(NoneBits.ReadInt(MaxChannels), 0u);

	UChannel* Channel = S->NewChannel(CHANNEL_Control, 1, 7);
	S->ActorChannelMap.Set(Actor, Channel);
	EXPECT_TRUE(Map->CanSerializeObject(Actor));
	FBitWriter Pending(64);
	EXPECT_FALSE(Write(Map, Actor, Pending));
	EXPECT_EQ(Pending.GetNumBits(), 1 + 11);
	FBitReader Bits(Pending.GetData(), Pending.GetNumBits());
	EXPECT_EQ(Bits.ReadBit(), 1);
	EXPECT_EQ(Bits.ReadInt(MaxChannels), 7u);
	Channel->OpenAcknowledged = 1;
	FBitWriter Done(64);
	EXPECT_TRUE(Write(Map, Actor, Done));
	EXPECT_EQ(Done.GetData()[0], Pending.GetData()[0]);

	// A static actor is the map's business, not a channel's: outside the
	// map's packages it goes as no object.
	Actor->ActorFlags2 |= AActor::bStatic;
	FBitWriter Static(64);
	EXPECT_TRUE(Write(Map, Actor, Static));
	EXPECT_EQ(Read(Map, Static, nullptr), nullptr);
	// Null goes as flag 1 and index 0 and reads back null.
	FBitWriter Null(64);
	EXPECT_TRUE(Write(Map, nullptr, Null));
	EXPECT_EQ(Null.GetNumBits(), 12);
	EXPECT_EQ(Read(Map, Null, nullptr), nullptr);
}

// Reading a channel reference gives the actor of an open actor channel of
// the expected class, and null for anything else.
TEST_F(PackageMapLevelTest, ChannelReferencesResolveOnlyToActorsOfTheExpectedClass)
{
	FTestNetLink Link(42);
	UNetConnection* C = Link.Client;
	UPackageMap* Map = C->PackageMap;
	auto* Controller = Make<APlayerController>("Remote");
	UChannel* Channel = C->NewChannel(CHANNEL_Control, 0, 7);
	// Actor channels come with actor replication: this one stands in.
	Channel->ChannelType = CHANNEL_Actor;
	C->ActorChannelMap.Set((AActor*)Controller, Channel);

	FBitWriter Ref(64);
	Ref.WriteBit(1);
	Ref.WriteInt(7, MaxChannels);
	EXPECT_EQ(Read(Map, Ref, AController::GetClassObject()), Controller);
	EXPECT_EQ(Read(Map, Ref, APawn::GetClassObject()), nullptr);
	Channel->Closing = 1;
	EXPECT_EQ(Read(Map, Ref, nullptr), nullptr);

	FBitWriter Far(64);
	Far.WriteBit(1);
	Far.WriteInt(2046, MaxChannels);
	EXPECT_EQ(Read(Map, Far, nullptr), nullptr);
	// A cut reference reads as null.
	FBitWriter Cut(64);
	Cut.WriteBit(1);
	FBitReader Short(Cut.GetData(), 5);
	UObject* Got = Map;
	Map->SerializeObject(Short, nullptr, Got);
	EXPECT_EQ(Got, nullptr);
	C->ActorChannelMap.Empty();
}

// A server's map copies the master's list and numbers names through the
// master's table.
TEST_F(PackageMapLevelTest, ServerMapUsesTheMastersNames)
{
	FTestNetLink Link(43);
	UPackageMap* Master = Link.ServerDriver->MasterMap;
	const FName Shared("Shared", FNAME_Add), LateName("Late", FNAME_Add);
	FPackageInfo Info;
	Master->List.AddItem(Info);
	Master->Compute();
	Master->MaxNameIndex = 10;
	Master->NameIndices[Shared.GetIndex()] = 4;
	Master->NameIndices[LateName.GetIndex()] = 9;
	auto* Srv = Make<UPackageMapSrv>("ServerMap");
	Srv->Connection = Link.Server;
	Srv->Copy(Master);
	EXPECT_EQ(Srv->MasterMap, Master);
	EXPECT_EQ(Srv->NameIndices.Num, 0);
	EXPECT_EQ(Srv->MaxNameIndex, 10);
	FBitWriter Out(64);
	FName Name = Shared;
	EXPECT_TRUE(Srv->SerializeName(Out, Name));
	FBitReader In(Out.GetData(), Out.GetNumBits());
	EXPECT_EQ(In.ReadInt(11), 4u);
	// A name the peer's (older) list does not reach goes as no name.
	Srv->MaxNameIndex = 8;
	FBitWriter Late(64);
	Name = LateName;
	EXPECT_FALSE(Srv->SerializeName(Late, Name));
	Srv->Compute();
	EXPECT_EQ(Srv->NameIndices.Num, 0);
	UObject::DeleteObject(Srv);
}
