// The opening payload's bits, the pawn's throttled updates, and a mover's
// key move from a received SimInterpolate, and a list field whose object
// slot another object took.
#include "core/object/ObjectFlags.h"
#include "engine/actor/ActorReplication.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Mover.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "net/connection/NetConnection.h"
#include "net/package_map/PackageMapLevel.h"
#include "tests/net/channel/ActorChannelFixture.h"

#include <algorithm>
#include <vector>

namespace
{
	// A level map in which one class has net index 5 of 64.
	class UFixedIndexMap : public UPackageMapLevel
	{
		DECLARE_CLASS(UFixedIndexMap, UPackageMapLevel, UObject)
	public:
		UClass* Fixed = nullptr;
		UFixedIndexMap() {}
		INT ObjectToIndex(UObject* Object) override { return Object && Object == Fixed ? 5 : UPackageMapLevel::ObjectToIndex(Object); }
		INT GetMaxObjectIndex() override { return 64; }
	};
	IMPLEMENT_CLASS(UFixedIndexMap, "Engine", "FixedIndexMap", CF_Transient)

	class ReplicationListsTest : public ActorChannelTest
	{
	protected:
		// The list the pawn's class gives now on the channel.
		std::vector<INT> ListOf(AActor* Actor, UActorChannel* Channel, bool bOwner)
		{
			Actor->ActorFlags2 |= AActor::bNetDirty;
			Actor->ActorFlags4 = bOwner ? Actor->ActorFlags4 | AActor::bNetOwner : Actor->ActorFlags4 & ~AActor::bNetOwner;
			std::vector<INT> List(Channel->Retirement.Num * 2 + 1);
			INT* End = Actor->GetOptimizedRepList(Channel->Recent.GetData(), Channel->Retirement.GetData(), List.data(),
				Link->Server->PackageMap, Channel);
			List.resize(End - List.data());
			Actor->ActorFlags2 &= ~AActor::bNetDirty;
			Actor->ActorFlags4 &= ~AActor::bNetOwner;
			return List;
		}
		INT IndexOf(UClass* Class, const TCHAR* Name) { return FindField<UProperty>(Class, Name)->ReplicationIndex; }
	};
}

TEST_F(ReplicationListsTest, TheOpeningPayloadOfASpawnedActor)
{
	UFixedIndexMap* Map = (UFixedIndexMap*)UObject::ConstructObject(UFixedIndexMap::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Map->Connection = Link->Server;
	Map->Fixed = ProbeClass;
	Map->Copy(Link->Server->PackageMap);
	Link->Server->PackageMap = Map;
	AActor* Probe = SpawnProbe(FVector(0.4f, -0.6f, 3.f));
	ASSERT_FALSE(Probe->ActorFlags3 & AActor::bNetInitialRotation);
	UActorChannel* Server = OpenServerChannel(Probe);
	Server->ReplicateActor();
	const FOutBunch& Sent = Link->Server->LastSentBunch;
	ASSERT_GE(Sent.GetNumBits(), 53);
	const BYTE Expected[7] = {0x8A, 0xC0, 0x1D, 0x00, 0x00, 0x00, 0x00};
	for (INT i = 0; i < 6; i++)
		EXPECT_EQ(Sent.GetData()[i], Expected[i]) << i;
	EXPECT_EQ(Sent.GetData()[6] & 0x1F, Expected[6]);
	EXPECT_TRUE(Sent.bOpens);
	EXPECT_TRUE(Sent.bReliable);
}

TEST_F(ReplicationListsTest, APawnOwnedByTheConnectionIsNeverThrottled)
{
	APawn* Pawn = (APawn*)ServerLevel->SpawnActor(APawn::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	ASSERT_NE(Pawn, nullptr);
	UActorChannel* Channel = OpenServerChannel(Pawn);
	ALevelInfo* Info = Pawn->Level;
	const INT Health = IndexOf(APawn::GetClassObject(), "Health");
	const INT Info_ = IndexOf(APawn::GetClassObject(), "PlayerReplicationInfo");
	auto Has = [](const std::vector<INT>& List, INT Index) { return std::find(List.begin(), List.end(), Index) != List.end(); };

	struct
	{
		const char* What;
		bool bOwner;
		bool bSecondFull;
	} Cases[] = {{"owned", true, true}, {"another connection's", false, false}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Channel->LastFullUpdateTime = -1.f;
		Info->TimeSeconds = 10.f;
		Pawn->Health = 50;
		Pawn->PlayerReplicationInfo = nullptr;
		std::vector<INT> First = ListOf(Pawn, Channel, C.bOwner);
		EXPECT_TRUE(Has(First, Health));
		EXPECT_EQ(Channel->LastFullUpdateTime, 10.f);
		EXPECT_FALSE(Pawn->HoldScriptReplication(Channel->LastFullUpdateTime));

		// 0.05 seconds later: a changed health and replication info.
		Info->TimeSeconds = 10.05f;
		Pawn->Health = 40;
		Pawn->PlayerReplicationInfo = ProbeClass;
		std::vector<INT> Second = ListOf(Pawn, Channel, C.bOwner);
		EXPECT_EQ(Has(Second, Health), C.bSecondFull);
		EXPECT_TRUE(Has(Second, Info_));
		if (!C.bSecondFull)
		{
			EXPECT_EQ(Second.size(), 1u);
			EXPECT_TRUE(Pawn->HoldScriptReplication(Channel->LastFullUpdateTime)) << "script values wait for the full update";
		}
	}
}

TEST_F(ReplicationListsTest, AReceivedSimInterpolateStartsTheKeyMoveItDescribes)
{
	AMover* Mover = (AMover*)ClientLevel->SpawnActor(AMover::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	ASSERT_NE(Mover, nullptr);
	Mover->SaveStateBeforeNetUpdate();
	Mover->SimOldPos = FVector(1.f, 2.f, 3.f);
	Mover->SimOldRotYaw = 1024;
	Mover->SimInterpolate = FVector(50.f, 200.f, 5.f + 256.f * 3.f);
	Mover->ApplyNetUpdate();
	EXPECT_EQ(Mover->CurrentKey, 5);
	EXPECT_EQ(Mover->PreviousKey, 3);
	EXPECT_FLOAT_EQ(Mover->MoveAlpha, 0.5f);
	EXPECT_FLOAT_EQ(Mover->MoveRate, 2.f);
	EXPECT_EQ(Mover->MoveStartLocation, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(Mover->MoveStartRotation.Yaw, 1024);
	EXPECT_EQ(Mover->Physics, PM_MovingBrush);
	EXPECT_TRUE(Mover->ActorFlags5 & AActor::bInterpolatingMove);

	// The same SimInterpolate again does not start the move anew.
	Mover->SaveStateBeforeNetUpdate();
	Mover->SimOldPos = FVector(9.f, 9.f, 9.f);
	Mover->ApplyNetUpdate();
	EXPECT_EQ(Mover->MoveStartLocation, FVector(1.f, 2.f, 3.f));
}

// While a demo records, a controller's list names its pawn twice; the
// channel sends it once.
TEST_F(ReplicationListsTest, AControllerRecordedByADemoListsItsPawnTwiceAndSendsItOnce)
{
	APawn* Pawn = (APawn*)ServerLevel->SpawnActor(APawn::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	AController* Controller =
		(AController*)ServerLevel->SpawnActor(AController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	ASSERT_TRUE(Pawn && Controller);
	OpenServerChannel(Pawn)->ReplicateActor();
	UActorChannel* Channel = OpenServerChannel(Controller);
	Controller->Pawn = Pawn;
	Controller->ActorFlags5 |= AActor::bRecordingDemo;
	const INT PawnIndex = IndexOf(AController::GetClassObject(), "Pawn");
	std::vector<INT> List = ListOf(Controller, Channel, false);
	EXPECT_EQ(std::count(List.begin(), List.end(), PawnIndex), 2);

	Channel->ReplicateActor();
	Controller->ActorFlags5 &= ~AActor::bRecordingDemo;
	EXPECT_NE(Channel->Retirement[PawnIndex].OutPacket, INDEX_NONE);
	Steps(3);
	UActorChannel* Client = ClientChannel(Channel->ChannelIndex);
	ASSERT_NE(Client, nullptr);
	ASSERT_NE(Client->Actor, nullptr);
	EXPECT_FALSE(Client->Broken);
	EXPECT_NE(((AController*)Client->Actor)->Pawn, nullptr);
}

// The level info sends its time dilation when it changed, while changed.
TEST_F(ReplicationListsTest, TheLevelInfoSendsAChangedTimeDilation)
{
	ALevelInfo* Info = ServerLevel->GetLevelInfo();
	ASSERT_NE(Info, nullptr);
	Info->Role = AActor::ROLE_Authority;
	UActorChannel* Channel = OpenServerChannel(Info);
	const INT Dilation = IndexOf(ALevelInfo::GetClassObject(), "TimeDilation");
	auto Has = [](const std::vector<INT>& List, INT Index) { return std::find(List.begin(), List.end(), Index) != List.end(); };
	const FLOAT Recent = ((ALevelInfo*)Channel->Recent.GetData())->TimeDilation;
	Info->TimeDilation = Recent + 0.5f;
	EXPECT_TRUE(Has(ListOf(Info, Channel, false), Dilation));
	Info->TimeDilation = Recent;
	EXPECT_FALSE(Has(ListOf(Info, Channel, false), Dilation));
}

// A player's name goes when it changed other than in case.
TEST_F(ReplicationListsTest, APlayerNameGoesWhenItChangedOtherThanInCase)
{
	APlayerReplicationInfo* Info = (APlayerReplicationInfo*)ServerLevel->SpawnActor(APlayerReplicationInfo::GetClassObject(), FName(),
		FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1);
	ASSERT_NE(Info, nullptr);
	Info->Role = AActor::ROLE_Authority;
	UActorChannel* Channel = OpenServerChannel(Info);
	const INT Name = IndexOf(APlayerReplicationInfo::GetClassObject(), "PlayerName");
	auto Has = [](const std::vector<INT>& List, INT Index) { return std::find(List.begin(), List.end(), Index) != List.end(); };
	((APlayerReplicationInfo*)Channel->Recent.GetData())->PlayerName = "Bob";
	Info->PlayerName = "BOB";
	EXPECT_FALSE(Has(ListOf(Info, Channel, false), Name));
	Info->PlayerName = "Rob";
	EXPECT_TRUE(Has(ListOf(Info, Channel, false), Name));
	((APlayerReplicationInfo*)Channel->Recent.GetData())->PlayerName = FString();
}

// A simulated pawn's received location: a small step is taken as it is
// (raised 2 units), a jump is approached from where the pawn was by at most
// its radius.
TEST_F(ReplicationListsTest, ASimulatedPawnApproachesAFarLocationSmoothly)
{
	struct
	{
		FLOAT Moved;
		FLOAT ExpectedX;
	} Cases[] = {{3.f, 3.f}, {40.f, 30.f}};
	for (const auto& C : Cases)
	{
		APawn* Pawn = (APawn*)ClientLevel->SpawnActor(APawn::GetClassObject(), FName(), FVector(0.f, 0.f, 100.f), FRotator(), nullptr, 1);
		ASSERT_NE(Pawn, nullptr);
		Pawn->Role = 2;
		Pawn->SetCollisionSize(10.f, 20.f);
		Pawn->Velocity = FVector(1.f, 0.f, 0.f);
		Pawn->SaveStateBeforeNetUpdate();
		Pawn->Location = FVector(C.Moved, 0.f, 100.f);
		Pawn->ApplyNetUpdate();
		// (The way back runs along the difference, which holds the raise.)
		EXPECT_NEAR(Pawn->Location.X, C.ExpectedX, 0.05f) << C.Moved;
		EXPECT_FALSE(Pawn->PawnFlags3 & APawn::bNetLocationResting);
		ClientLevel->DestroyActor(Pawn, 1);
	}
}

// A destroyable static mesh sends its rotation in its first update even
// unchanged, and never later; a pickup that replicates only bHidden
// writes nothing while it is unchanged.
TEST_F(ReplicationListsTest, ADestroyableMeshSendsItsRotationFirstAndAHiddenOnlyPickupNothingUnchanged)
{
	auto Make = [&](UClass* Class) {
		AActor* A = (AActor*)UObject::ConstructObject(Class, ServerLevel->GetOuter(), FName(), 0);
		A->Level = ServerLevel->GetLevelInfo();
		A->OwningLevel = ServerLevel;
		A->Role = AActor::ROLE_Authority;
		return A;
	};
	AActor* Mesh = Make(AStaticMeshActorDestroy::GetClassObject());
	Mesh->LiteFlags |= UActorLite::bRepRotation;
	UActorChannel* MeshChannel = OpenServerChannel(Mesh);
	const INT Rotation = IndexOf(UActorLite::GetClassObject(), "Rotation");
	auto Count = [](const std::vector<INT>& List, INT Index) { return std::count(List.begin(), List.end(), Index); };
	Mesh->ActorFlags4 |= AActor::bNetInitial;
	EXPECT_EQ(Count(ListOf(Mesh, MeshChannel, false), Rotation), 1);
	Mesh->ActorFlags4 &= ~AActor::bNetInitial;
	EXPECT_EQ(Count(ListOf(Mesh, MeshChannel, false), Rotation), 0);

	AActor* Pickup = Make(APickup::GetClassObject());
	((APickup*)Pickup)->PickupFlags |= APickup::bHiddenOnlyReplication;
	UActorChannel* PickupChannel = OpenServerChannel(Pickup);
	Pickup->DrawScale = 7.f;
	EXPECT_TRUE(ListOf(Pickup, PickupChannel, false).empty());
	Pickup->ActorFlags2 ^= AActor::bHidden;
	EXPECT_EQ(ListOf(Pickup, PickupChannel, false).size(), 1u);
}

// A list's field remembers its property by object slot and address; after
// a level's objects are freed another object can live in that slot at that
// address (a later boot's), and the field looks its property up again.
TEST_F(ReplicationListsTest, AFieldWhoseSlotAnotherObjectTookFindsItsPropertyAgain)
{
	UClass* Pawn = APawn::GetClassObject();
	UProperty* Health = FindField<UProperty>(Pawn, "Health");
	UProperty* Other = FindField<UProperty>(Pawn, "PlayerReplicationInfo");
	ASSERT_TRUE(Health && Other && (Health->PropFlags & PF_Net));
	FRepField Field("Health");
	EXPECT_EQ(Field.Find(Pawn), Health);
	Field.Property = Other;
	Field.ObjectIndex = Other->Index;
	EXPECT_EQ(Field.Find(Pawn), Health) << "another property in the remembered slot";
	Field.Property = (UProperty*)(UObject*)Pawn;
	Field.ObjectIndex = Pawn->Index;
	EXPECT_EQ(Field.Find(Pawn), Health) << "an object that is no property";
}
