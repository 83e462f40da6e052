// The replication of the player replication info's ping, a weapon's
// ammunition, the pawn's packed position, vehicles and weapon attachments
// between a server and a client level; the received updates of the level
// info, attachments, stationary weapons and player replication infos; and
// what a client's closing player-controller channel leaves behind.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/containers/CString.h"
#include "core/object/CoreStartup.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/Volumes.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/CheatManager.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnKinds.h"
#include "engine/pawn/PlayerInput.h"
#include "net/connection/NetConnection.h"
#include "tests/net/channel/ActorChannelFixture.h"
#include "tests/support/ViewportConfig.h"

#include <limits>
#include <string>
#include <vector>

namespace
{
	// The events the classes below hear, in order.
	std::vector<std::string> ReplicatedClassesHeard;

	void HearReplicatedClassEvent(UFunction* Function) { ReplicatedClassesHeard.push_back(Function->GetName()); }
}

class AChannelTestAttachment : public AWeaponAttachment
{
	DECLARE_CLASS(AChannelTestAttachment, AWeaponAttachment, UObject)
public:
	AChannelTestAttachment() {}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		HearReplicatedClassEvent(Function);
		AWeaponAttachment::CallEvent(Function, Parms);
	}
};
IMPLEMENT_CLASS(AChannelTestAttachment, "NetTest", "ChannelTestAttachment", 0)

class AChannelTestTurret : public AStationaryWeapons
{
	DECLARE_CLASS(AChannelTestTurret, AStationaryWeapons, UObject)
public:
	AChannelTestTurret() {}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		HearReplicatedClassEvent(Function);
		AStationaryWeapons::CallEvent(Function, Parms);
	}
};
IMPLEMENT_CLASS(AChannelTestTurret, "NetTest", "ChannelTestTurret", 0)

class AChannelTestPlayerInfo : public APlayerReplicationInfo
{
	DECLARE_CLASS(AChannelTestPlayerInfo, APlayerReplicationInfo, UObject)
public:
	AChannelTestPlayerInfo() {}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		HearReplicatedClassEvent(Function);
		APlayerReplicationInfo::CallEvent(Function, Parms);
	}
};
IMPLEMENT_CLASS(AChannelTestPlayerInfo, "NetTest", "ChannelTestPlayerInfo", 0)

class UChannelTestClient : public UClient
{
	DECLARE_CLASS(UChannelTestClient, UClient, UObject)
public:
	UChannelTestClient() {}
};
IMPLEMENT_CLASS(UChannelTestClient, "NetTest", "ChannelTestClient", CF_Transient)

class UChannelTestViewport : public UViewport
{
	DECLARE_CLASS(UChannelTestViewport, UViewport, UObject)
public:
	UChannelTestViewport() {}
};
IMPLEMENT_CLASS(UChannelTestViewport, "NetTest", "ChannelTestViewport", CF_Transient)

namespace
{
	// A client with one viewport, made under a configuration that names
	// the viewport's canvas and input classes; both go at the end.
	struct FChannelTestViewport
	{
		FViewportConfigScope Config;
		UClient* Client = nullptr;
		UViewport* Viewport = nullptr;

		FChannelTestViewport()
		{
			Client = (UClient*)UObject::ConstructObject(UChannelTestClient::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			Viewport = (UViewport*)UObject::ConstructObject(UChannelTestViewport::GetClassObject(), Client, FName(), 0);
		}
		~FChannelTestViewport()
		{
			if (Client)
				UObject::DeleteObject(Client);
		}
	};

	class ReplicatedClassesTest : public ActorChannelTest
	{
	protected:
		void SetUp() override
		{
			ActorChannelTest::SetUp();
			ReplicatedClassesHeard.clear();
		}

		// An actor of Class on the server, with authority over a simulated
		// copy.
		template<class T> T* ServerSpawn(UClass* Class = T::GetClassObject(), const FVector& Where = FVector(0.f, 0.f, 0.f))
		{
			T* A = (T*)ServerLevel->SpawnActor(Class, FName(), Where, FRotator(0, 0, 0), nullptr, 1);
			EXPECT_NE(A, nullptr);
			if (A)
			{
				A->Role = AActor::ROLE_Authority;
				A->RemoteRole = 2;
			}
			return A;
		}
		// A player controller of the server that this connection's player
		// drives: what it owns is the connection's own.
		APlayerController* ConnectionsController()
		{
			APlayerController* PC = ServerSpawn<APlayerController>();
			if (PC)
				PC->Player = Link->Server;
			return PC;
		}
		// One update of the channel's actor as changed, delivered.
		void SendUpdate(UActorChannel* Channel)
		{
			Channel->ActorDirty = 1;
			Channel->ReplicateActor();
			Steps(3);
		}
		AActor* CopyOf(UActorChannel* Server)
		{
			UActorChannel* Client = ClientChannel(Server->ChannelIndex);
			return Client ? Client->Actor : nullptr;
		}
		INT IndexOf(UClass* Class, const TCHAR* Name) { return FindField<UProperty>(Class, Name)->ReplicationIndex; }
		// A script class over a test class, so that the engine's script
		// parts (their events among them) are its super classes'.
		UClass* ScriptOver(UClass* Native, const TCHAR* Name)
		{
			UClass* C = MakeScriptClass(UObject::CreatePackage(nullptr, "NetTestClasses"), Name, Native);
			FinishScriptClass(C);
			return C;
		}
		AActor* ClientSpawn(UClass* Class)
		{
			AActor* A = ClientLevel->SpawnActor(Class, FName(), FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
			EXPECT_NE(A, nullptr);
			ReplicatedClassesHeard.clear(); // the spawn's own events
			return A;
		}
	};
}

TEST_F(ReplicatedClassesTest, PingNeverGoesToItsOwnPlayerUnlessADemoRecords)
{
	struct
	{
		const char* What;
		bool bOwned;
		bool bDemo;
		INT Arrives;
	} Cases[] = {{"another player's", false, false, 120}, {"its own player's", true, false, 0}, {"its own, while a demo records", true, true, 120}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		APlayerReplicationInfo* Info = ServerSpawn<APlayerReplicationInfo>();
		ASSERT_NE(Info, nullptr);
		if (C.bOwned)
			Info->Owner = ConnectionsController();
		Info->Ping = 120;
		Info->PlayerName = "Ann";
		UActorChannel* Channel = OpenServerChannel(Info);
		if (C.bDemo)
			Info->ActorFlags5 |= AActor::bRecordingDemo;
		SendUpdate(Channel);
		Info->ActorFlags5 &= ~AActor::bRecordingDemo;
		APlayerReplicationInfo* Copy = (APlayerReplicationInfo*)CopyOf(Channel);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->PlayerName, FString("Ann")) << "the rest of the update arrives";
		EXPECT_EQ(Copy->Ping, C.Arrives);
		EXPECT_EQ(Channel->Retirement[IndexOf(APlayerReplicationInfo::GetClassObject(), "Ping")].OutPacket != INDEX_NONE, C.Arrives != 0);
	}
}

TEST_F(ReplicatedClassesTest, AWeaponsAmmoSendsOnlyTheChangedElements)
{
	APlayerController* Holder = ConnectionsController();
	AWeapon* Weapon = ServerSpawn<AWeapon>();
	ASSERT_TRUE(Holder && Weapon);
	Weapon->Owner = Holder;
	AAmmunition* Ammo[3];
	UActorChannel* AmmoChannels[3];
	for (INT i = 0; i < 3; i++)
	{
		Ammo[i] = ServerSpawn<AAmmunition>();
		ASSERT_NE(Ammo[i], nullptr);
		AmmoChannels[i] = OpenServerChannel(Ammo[i]);
		AmmoChannels[i]->ReplicateActor();
	}
	UActorChannel* Channel = OpenServerChannel(Weapon);
	SendUpdate(Channel);
	const INT First = IndexOf(AWeapon::GetClassObject(), "Ammo");
	for (INT e = 0; e < 3; e++)
		EXPECT_EQ(Channel->Retirement[First + e].OutPacket, INDEX_NONE) << "nothing differs yet: " << e;

	struct
	{
		INT Element;
		INT Ammunition;
	} Changes[] = {{1, 0}, {2, 2}, {1, 1}};
	for (const auto& S : Changes)
	{
		SCOPED_TRACE(S.Element);
		INT Before[3];
		for (INT e = 0; e < 3; e++)
			Before[e] = Channel->Retirement[First + e].OutPacket;
		Weapon->Ammo[S.Element] = Ammo[S.Ammunition];
		SendUpdate(Channel);
		for (INT e = 0; e < 3; e++)
			if (e == S.Element)
				EXPECT_NE(Channel->Retirement[First + e].OutPacket, Before[e]);
			else
				EXPECT_EQ(Channel->Retirement[First + e].OutPacket, Before[e]) << "unchanged element " << e << " went again";
		AWeapon* Copy = (AWeapon*)CopyOf(Channel);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ((AActor*)Copy->Ammo[S.Element], CopyOf(AmmoChannels[S.Ammunition]));
	}
}

// A client's start of fire ("ServerStartFire", the engine weapon's
// replicated call) reaches the server's acceptance: a mode the weapon
// lacks, or one past its three, is read and ignored; a start that comes
// before the mode's time is held for the server's weapon tick.
TEST_F(ReplicatedClassesTest, AClientsStartOfFireReachesTheServerWhichIgnoresAModeItLacks)
{
	APlayerController* Holder = ConnectionsController();
	AWeapon* Weapon = ServerSpawn<AWeapon>();
	AWeaponFire* Fire = ServerSpawn<AWeaponFire>();
	ASSERT_TRUE(Holder && Weapon && Fire);
	Weapon->SetOwner(Holder);
	Weapon->FireModes[0] = Fire;
	Fire->Weapon = Weapon;
	Fire->NextShotTime = ServerLevel->GetLevelInfo()->TimeSeconds + 5.f;
	Link->ClientControl()->Serialize("HELLO", NAME_Log);
	OpenServerChannel(Holder)->ReplicateActor();
	UActorChannel* Channel = OpenServerChannel(Weapon);
	SendUpdate(Channel);
	AActor* Copy = CopyOf(Channel);
	ASSERT_NE(Copy, nullptr);
	UFunction* Start = Copy->FindFunction(FName("ServerStartFire"));
	ASSERT_NE(Start, nullptr);
	ASSERT_TRUE(Start->FunctionFlags & FF_Net);

	struct
	{
		BYTE Mode;
		bool bHeld;
	} Cases[] = {{7, false}, {1, false}, {0, true}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE((INT)C.Mode);
		BYTE Parms = C.Mode;
		Copy->CallEvent(Start, &Parms);
		Steps(3);
		EXPECT_FALSE(Channel->Broken);
		EXPECT_EQ((Fire->WeaponFireFlags & AWeaponFire::bServerStartPending) != 0, C.bHeld);
		EXPECT_FALSE(Fire->WeaponFireFlags & AWeaponFire::bInBurst);
	}
}

// A pawn that does not belong to the connection sends its movement as one
// packed record, also between its full updates; its own connection's
// pawn never does.
TEST_F(ReplicatedClassesTest, APawnsMovementTravelsAsItsPackedPositionToOtherConnections)
{
	struct
	{
		const char* What;
		bool bOwned;
		bool bPacked;
	} Cases[] = {{"another connection's", false, true}, {"its own connection's", true, false}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		APawn* Pawn = ServerSpawn<APawn>();
		ASSERT_NE(Pawn, nullptr);
		Pawn->PawnFlags3 |= APawn::bUsePawnPosition;
		if (C.bOwned)
			Pawn->Owner = ConnectionsController();
		UActorChannel* Channel = OpenServerChannel(Pawn);
		SendUpdate(Channel);
		const INT Packed = IndexOf(APawn::GetClassObject(), "PawnPosition");
		const INT Location = IndexOf(UActorLite::GetClassObject(), "Location");
		EXPECT_EQ(Channel->Retirement[Packed].OutPacket, INDEX_NONE) << "the opening bunch placed it";
		const INT LocationSent = Channel->Retirement[Location].OutPacket;

		// 0.05 seconds later (within the throttle) the pawn has moved.
		ServerLevel->GetLevelInfo()->TimeSeconds += 0.05f;
		Pawn->Location = FVector(40.4f, -20.f, 7.f);
		SendUpdate(Channel);
		EXPECT_EQ(Channel->Retirement[Packed].OutPacket != INDEX_NONE, C.bPacked);
		EXPECT_EQ((Pawn->PawnFlags3 & APawn::bSentAsPawnPosition) != 0, C.bPacked);
		if (!C.bPacked)
			continue;
		EXPECT_EQ(Channel->Retirement[Location].OutPacket, LocationSent) << "the location does not go again on its own";
		APawn* Copy = (APawn*)CopyOf(Channel);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->Location, FVector(40.f, -20.f, 7.f)) << "whole units, placed exactly (it stands still)";
	}
}

// A vehicle's hidden driver goes only to the vehicle's own connection.
TEST_F(ReplicatedClassesTest, AVehiclesHiddenDriverGoesOnlyToItsOwner)
{
	struct
	{
		const char* What;
		bool bHidden;
		bool bOwned;
		bool bSent;
	} Cases[] = {{"a visible driver", false, false, true}, {"a hidden driver", true, false, false}, {"a hidden driver, to the owner", true, true, true}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		APawn* Driver = ServerSpawn<APawn>();
		AVehicle* Vehicle = ServerSpawn<AVehicle>();
		ASSERT_TRUE(Driver && Vehicle);
		OpenServerChannel(Driver)->ReplicateActor();
		if (C.bHidden)
			Driver->ActorFlags2 |= AActor::bHidden;
		if (C.bOwned)
			Vehicle->Owner = ConnectionsController();
		Vehicle->Driver = Driver;
		Vehicle->Team = 1;
		UActorChannel* Channel = OpenServerChannel(Vehicle);
		SendUpdate(Channel);
		EXPECT_EQ(Channel->Retirement[IndexOf(AVehicle::GetClassObject(), "Driver")].OutPacket != INDEX_NONE, C.bSent);
		AVehicle* Copy = (AVehicle*)CopyOf(Channel);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->Team, 1);
		EXPECT_EQ(Copy->Driver != nullptr, C.bSent);
	}
}

// The owning connection gets a weapon attachment's hits but makes its own
// firing effects; another connection gets both.
TEST_F(ReplicatedClassesTest, AWeaponAttachmentsFiringGoesToOtherConnectionsOnly)
{
	for (bool bOwned : {false, true})
	{
		SCOPED_TRACE(bOwned ? "owned" : "another connection's");
		AWeaponAttachment* Attachment = ServerSpawn<AWeaponAttachment>();
		ASSERT_NE(Attachment, nullptr);
		if (bOwned)
			Attachment->Owner = ConnectionsController();
		Attachment->SpawnHitCount = 2;
		Attachment->FlashCount = 5;
		UActorChannel* Channel = OpenServerChannel(Attachment);
		SendUpdate(Channel);
		AWeaponAttachment* Copy = (AWeaponAttachment*)CopyOf(Channel);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->SpawnHitCount, 2);
		EXPECT_EQ(Copy->FlashCount, bOwned ? 0 : 5);
	}
}

// A received flash count and auto-fire reach the attachment's holder, each
// change played once; a holder it is not based on, or a locally controlled
// one whose controller does not allow it, plays nothing.
TEST_F(ReplicatedClassesTest, AReceivedFlashCountAndAutoFireAreTakenByTheHolder)
{
	UClass* AttachmentClass = ScriptOver(AChannelTestAttachment::GetClassObject(), "TestAttachment");
	struct
	{
		const char* What;
		bool bBased;
		bool bLocal;
		bool bAllowed;
		INT Effects;
	} Cases[] = {{"a remote holder", true, false, false, 2}, {"a holder it is not based on", false, false, false, 0},
		{"a local holder", true, true, false, 0}, {"a local holder that allows it", true, true, true, 2}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		APawn* Holder = (APawn*)ClientSpawn(APawn::GetClassObject());
		AWeaponAttachment* Attachment = (AWeaponAttachment*)ClientSpawn(AttachmentClass);
		ASSERT_TRUE(Holder && Attachment);
		if (C.bLocal)
		{
			AController* Mind = (AController*)ClientSpawn(AController::GetClassObject());
			ASSERT_NE(Mind, nullptr);
			Holder->Controller = Mind;
			if (C.bAllowed)
				Mind->ControllerFlags |= AController::bAllowsLocalAttachmentEffects;
		}
		Attachment->Instigator = Holder;
		if (C.bBased)
			Attachment->SetBase(Holder, FVector(0.f, 0.f, 1.f), 0);
		ReplicatedClassesHeard.clear();
		Attachment->SaveStateBeforeNetUpdate();
		Attachment->FlashCount = 3;
		Attachment->WeaponAttachmentFlags |= AWeaponAttachment::bAutoFire;
		Attachment->ApplyNetUpdate();
		EXPECT_EQ((INT)ReplicatedClassesHeard.size(), C.Effects);
		for (const std::string& E : ReplicatedClassesHeard)
			EXPECT_EQ(E, "ThirdPersonEffects");
		EXPECT_EQ(Holder->AttachmentFlashCount, C.Effects ? 3 : 0);
		EXPECT_EQ((Holder->PawnFlags3 & APawn::bAttachmentAutoFire) != 0, C.Effects != 0);
	}
}

// A stationary weapon tells its script of each change of its activation
// once; a first update that leaves it inactive tells nothing.
TEST_F(ReplicatedClassesTest, AStationaryWeaponTellsEachActivationChangeOnce)
{
	AStationaryWeapons* Turret = (AStationaryWeapons*)ClientSpawn(ScriptOver(AChannelTestTurret::GetClassObject(), "TestTurret"));
	ASSERT_NE(Turret, nullptr);
	struct
	{
		BYTE Active;
		const char* Heard;
	} Updates[] = {{0, nullptr}, {1, "Activated"}, {1, nullptr}, {0, "Deactivated"}};
	for (const auto& U : Updates)
	{
		ReplicatedClassesHeard.clear();
		Turret->SaveStateBeforeNetUpdate();
		Turret->bActive = U.Active;
		Turret->ApplyNetUpdate();
		EXPECT_EQ(ReplicatedClassesHeard, U.Heard ? std::vector<std::string>{U.Heard} : std::vector<std::string>{}) << (INT)U.Active;
		EXPECT_EQ(Turret->bActiveApplied, U.Active);
	}
}

// The level info's received gravity becomes its default volume's; a value
// that is not finite is not applied.
TEST_F(ReplicatedClassesTest, TheLevelInfosReceivedGravityReachesTheDefaultVolume)
{
	ALevelInfo* Info = ClientLevel->GetLevelInfo();
	ASSERT_NE(Info, nullptr);
	struct
	{
		FLOAT Received;
		FLOAT Gravity;
	} Updates[] = {{-500.f, -500.f}, {std::numeric_limits<FLOAT>::quiet_NaN(), -500.f}, {-250.f, -250.f}};
	for (const auto& U : Updates)
	{
		Info->SaveStateBeforeNetUpdate();
		Info->DefaultGravity = U.Received;
		Info->ApplyNetUpdate();
		APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume();
		ASSERT_NE(Volume, nullptr);
		EXPECT_EQ(Volume->Gravity.Z, U.Gravity);
	}
}

// On a client a player's changed name is remembered with the one before
// it and told to the script, a change of case is not; the local player's
// own ping loses half the lag to the server, and no ping goes below 0.
TEST_F(ReplicatedClassesTest, AClientsReplicationInfosTakeNamesAndTheirOwnPing)
{
	UClass* InfoClass = ScriptOver(AChannelTestPlayerInfo::GetClassObject(), "TestPlayerInfo");
	APlayerReplicationInfo* Info = (APlayerReplicationInfo*)ClientSpawn(InfoClass);
	ASSERT_NE(Info, nullptr);
	struct
	{
		const char* Name;
		const char* Old;
		bool bTold;
	} Names[] = {{"Ann", "", true}, {"ANN", "", false}, {"Bob", "Ann", true}};
	for (const auto& N : Names)
	{
		SCOPED_TRACE(N.Name);
		ReplicatedClassesHeard.clear();
		Info->SaveStateBeforeNetUpdate();
		Info->PlayerName = N.Name;
		Info->Ping = -5;
		Info->ApplyNetUpdate();
		EXPECT_EQ(ReplicatedClassesHeard.size(), N.bTold ? 1u : 0u);
		EXPECT_EQ(Info->OldName, FString(N.Old));
		EXPECT_EQ(Info->Ping, 0);
	}

	// The local player: a viewport's controller that names this info.
	FChannelTestViewport Local_;
	UViewport* Viewport = Local_.Viewport;
	ASSERT_NE(Viewport, nullptr);
	APlayerController* Local = (APlayerController*)ClientSpawn(APlayerController::GetClassObject());
	ASSERT_NE(Local, nullptr);
	Local->Player = Viewport;
	Local->PlayerReplicationInfo = Info;
	Link->Client->Ping = 0.2f;
	Info->SaveStateBeforeNetUpdate();
	Info->Ping = 150;
	Info->ApplyNetUpdate();
	EXPECT_EQ(Info->Ping, 50);
	Local->Player = nullptr;
}

// A client closing its own player controller's channel keeps the
// controller, marks its viewport and lets go of both objects it owns.
TEST_F(ReplicatedClassesTest, ClosingTheClientsControllerChannelMarksItsViewportAndDropsItsObjects)
{
	APlayerController* Controller = ServerSpawn<APlayerController>();
	ASSERT_NE(Controller, nullptr);
	UActorChannel* Channel = OpenServerChannel(Controller);
	SendUpdate(Channel);
	APlayerController* Copy = (APlayerController*)CopyOf(Channel);
	ASSERT_NE(Copy, nullptr);
	FChannelTestViewport Local;
	UViewport* Viewport = Local.Viewport;
	ASSERT_NE(Viewport, nullptr);
	Copy->Player = Viewport;
	Copy->PlayerInput = UObject::ConstructObject(UPlayerInput::GetClassObject(), Copy, FName(), 0);
	Copy->CheatManager = UObject::ConstructObject(UCheatManager::GetClassObject(), Copy, FName(), 0);
	ASSERT_TRUE(Copy->PlayerInput && Copy->CheatManager);

	Channel->Close();
	Steps();
	EXPECT_FALSE(Copy->IsPendingDelete());
	EXPECT_EQ(Viewport->NetPlayerState, 2);
	EXPECT_EQ(Copy->PlayerInput, nullptr);
	EXPECT_EQ(Copy->CheatManager, nullptr);
	Copy->Player = nullptr;
}

// The engine's script parts type an actor's object members with their
// classes, so that a peer's value of another class is not applied.
TEST_F(ReplicatedClassesTest, AnObjectMemberTakesOnlyItsClassFromAPeer)
{
	struct
	{
		UClass* Class;
		const TCHAR* Member;
		UClass* Expected;
	} Members[] = {{AVehicle::GetClassObject(), "Driver", APawn::GetClassObject()},
		{APlayerReplicationInfo::GetClassObject(), "Team", ATeamInfo::GetClassObject()},
		{AActor::GetClassObject(), "Owner", AActor::GetClassObject()}};
	for (const auto& M : Members)
	{
		UObjectProperty* P = FindField<UObjectProperty>(M.Class, M.Member);
		ASSERT_NE(P, nullptr) << M.Member;
		EXPECT_EQ(P->ObjectClass, M.Expected) << M.Member;
	}

	// A server that names an ammunition item as a vehicle's driver.
	AAmmunition* NotAPawn = ServerSpawn<AAmmunition>();
	AVehicle* Vehicle = ServerSpawn<AVehicle>();
	ASSERT_TRUE(NotAPawn && Vehicle);
	UActorChannel* ItemChannel = OpenServerChannel(NotAPawn);
	ItemChannel->ReplicateActor();
	Vehicle->Driver = (APawn*)(AActor*)NotAPawn;
	Vehicle->Team = 2;
	UActorChannel* Channel = OpenServerChannel(Vehicle);
	SendUpdate(Channel);
	EXPECT_NE(Channel->Retirement[IndexOf(AVehicle::GetClassObject(), "Driver")].OutPacket, INDEX_NONE);
	AVehicle* Copy = (AVehicle*)CopyOf(Channel);
	ASSERT_NE(Copy, nullptr);
	ASSERT_NE(CopyOf(ItemChannel), nullptr);
	EXPECT_EQ(Copy->Team, 2);
	EXPECT_EQ(Copy->Driver, nullptr);
	Vehicle->Driver = nullptr;
}
