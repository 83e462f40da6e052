#include "tests/net/channel/ActorChannelFixture.h"
#include "core/object/ObjectFlags.h"
#include "core/object/ObjectLoading.h"
#include "core/script/Script.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptBuilder.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Primitive.h"
#include "net/NetClasses.h"
#include "net/package_map/PackageMapLevel.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/PackageFixture.h"

namespace
{
	constexpr INT NATIVE_LessInt = 150;
	constexpr INT NATIVE_EqualEqualInt = 154;
	constexpr BYTE CAST_ByteToInt = 58;
	constexpr BYTE EndOfScript = 0x53;

	// "Core" (the base object class) and "Engine" as files, so that every
	// class up to the base object class has a loader and a net index.
	struct FEngineFiles
	{
		std::string Core, Engine;
	};
	const FEngineFiles& EngineFiles()
	{
		static const FEngineFiles Files = [] {
			StartPackageSystem();
			RegisterEngineClasses();
			EXPECT_TRUE(AddEngineScriptParts());
			EXPECT_TRUE(SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine"));
			EXPECT_TRUE(SaveCoreObjectPackage("Core"));
			FEngineFiles Saved{PackageFiles().GetFile("Core"), PackageFiles().GetFile("Engine")};
			StopPackageSystem();
			return Saved;
		}();
		return Files;
	}

	// A fresh object system with the engine classes and both files loaded.
	bool StartWithEngineFiles()
	{
		StartPackageSystem();
		PackageFiles().SetFile("Core", EngineFiles().Core);
		PackageFiles().SetFile("Engine", EngineFiles().Engine);
		RegisterEngineClasses();
		UObject::BeginLoad();
		UObject* Package = UObject::LoadPackage(nullptr, "Engine", 0);
		UObject::EndLoad();
		return Package != nullptr;
	}

	// "Role OP 4" as a condition expression.
	void RoleAgainstAuthority(FScriptAssembler& Code, INT Native, UProperty* Role)
	{
		Code.Native(Native).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(Role).IntConst(4).EndParms();
	}

	UFunction* HeardCall(UClass* Class, const TCHAR* Name, UProperty* Heard, DWORD Flags = 0)
	{
		UFunction* F = MakeFunction(Class, Name, FF_Event | FF_Net | FF_NetReliable | Flags);
		UProperty* Value = AddParm<UIntProperty>(F, "Value");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Heard).Local(Value);
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
		return F;
	}

	UProperty* FindOwn(UStruct* Owner, const TCHAR* Name)
	{
		return FindField<UProperty>(Owner, Name);
	}

	ULinkerLoad* LinkerOf(const TCHAR* Package)
	{
		for (INT i = 0; i < PackageLoaders.Num; i++)
			if (PackageLoaders[i] && !strcmp(PackageLoaders[i]->LinkerRoot->GetName(), Package))
				return PackageLoaders[i];
		return nullptr;
	}

	struct FTestEngineLink : public FGameEngineLink
	{
		UPrimitive* Primitive = nullptr;
		UPrimitive* GetDefaultPrimitive() override { return Primitive; }
	};
	FTestEngineLink TestEngine;
}

const std::string& NetProbePackageBytes()
{
	static const std::string Bytes = [] {
		EXPECT_TRUE(StartWithEngineFiles());
		UObject* Package = UObject::CreatePackage(nullptr, "NetProbe");
		UClass* Actor = AActor::GetClassObject();
		UClass* C = MakeScriptClass(Package, "NetProbe", Actor);
		UProperty* Score = AddProperty<UIntProperty>(C, "Score", PF_Net);
		UProperty* Heard = AddProperty<UIntProperty>(C, "Heard");
		UProperty* Allow = AddProperty<UBoolProperty>(C, "bAllow");
		UFunction* Tell = HeardCall(C, "ServerTell", Heard);
		UFunction* Hear = HeardCall(C, "ClientHear", Heard, FF_Simulated);
		UFunction* Refused = HeardCall(C, "ServerRefused", Heard);
		UProperty* Role = FindOwn(Actor, "Role");

		// The replication conditions live in the class's script.
		FScriptAssembler Conditions;
		Score->ReplicationOffset = (_WORD)Conditions.Here();
		Hear->ReplicationOffset = (_WORD)Conditions.Here();
		RoleAgainstAuthority(Conditions, NATIVE_EqualEqualInt, Role);
		Tell->ReplicationOffset = (_WORD)Conditions.Here();
		RoleAgainstAuthority(Conditions, NATIVE_LessInt, Role);
		Refused->ReplicationOffset = (_WORD)Conditions.Here();
		Conditions.BoolInstance(Allow);
		Conditions.Byte(EndOfScript);
		Conditions.InstallInto(C);
		FinishScriptClass(C);
		C->Flags |= OF_Importable;
		AActor* Defaults = (AActor*)C->GetDefaultObject();
		Defaults->Role = AActor::ROLE_Authority;
		Defaults->RemoteRole = 2;
		std::string Saved = SavePackageToFile(Package, "NetProbe");
		EXPECT_FALSE(Saved.empty());
		StopPackageSystem();
		return Saved;
	}();
	return Bytes;
}

void ActorChannelTest::SetUp()
{
	const std::string& Probe = NetProbePackageBytes();
	ASSERT_TRUE(StartWithEngineFiles());

	RegisterNetClasses();
	UTestNetConnection::GetClassObject();
	PackageFiles().SetFile("NetProbe", Probe);
	ProbeClass = UObject::LoadClassByName(AActor::GetClassObject(), nullptr, "NetProbe.NetProbe");
	ASSERT_NE(ProbeClass, nullptr);
	ScriptingEnabled = 1;

	Link = std::make_unique<FTestNetLink>(7);
	// Every frame flushes, so that acknowledgements go at once.
	Link->ClientDriver->KeepAliveTime = Link->ServerDriver->KeepAliveTime = 0.f;
	ServerLevel = MakeLevel("ServerMap", ALevelInfo::NM_ListenServer);
	ClientLevel = MakeLevel("ClientMap", ALevelInfo::NM_Client);
	ServerNotify.Level = ServerLevel;
	ClientNotify.Level = ClientLevel;
	Link->ServerDriver->Notify = &ServerNotify;
	Link->ClientDriver->Notify = &ClientNotify;
	ServerLevel->NetDriver = Link->ServerDriver;
	ClientLevel->NetDriver = Link->ClientDriver;
	TestEngine.Primitive = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), ServerLevel->GetOuter(), FName(), 0);
	SetGameEngineLink(&TestEngine);

	// Both sides share the two packages, in the same order.
	for (UNetConnection* C : {(UNetConnection*)Link->Server, (UNetConnection*)Link->Client})
	{
		ASSERT_NE(C->PackageMap, nullptr);
		C->PackageMap->AddLinker(LinkerOf("Engine"));
		C->PackageMap->AddLinker(LinkerOf("NetProbe"));
		C->PackageMap->Compute();
		ASSERT_NE(C->PackageMap->GetClassNetCache(ProbeClass), nullptr);
	}
}

void ActorChannelTest::TearDown()
{
	SetGameEngineLink(nullptr);
	ScriptingEnabled = 0;
	Link.reset();
	StopPackageSystem();
}

ULevel* ActorChannelTest::MakeLevel(const TCHAR* Name, BYTE NetMode)
{
	UObject* Map = UObject::CreatePackage(nullptr, Name);
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
	ALevelInfo* Info = (ALevelInfo*)Level->SpawnActor(ALevelInfo::GetClassObject(), FName("Info"), FVector(0.f, 0.f, 0.f), FRotator());
	EXPECT_NE(Info, nullptr);
	if (!Info)
		return Level;
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Info->NetMode = NetMode;
	Level->Engine = Map;
	return Level;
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
	return *(INT*)((BYTE*)Actor + (P ? P->Offset : 0));
}
