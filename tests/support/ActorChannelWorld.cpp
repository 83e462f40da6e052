/*
 * Builds the package files, script class and levels that actor channel tests run on. The base
 * packages and a probe class with replicated properties and functions are each saved to bytes once
 * and kept in statics; starting a world puts those bytes back as files and loads the class from
 * them, which gives it a loader. A test starts the world, makes its levels, shares the packages
 * with its package maps and stops the world at the end. The package system, the scripting switch
 * and the engine link are global, so one world exists at a time.
 */
#include "tests/support/ActorChannelWorld.h"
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
#include "tests/support/PackageFixture.h"

#include <cstring>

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
			FEngineFiles Saved;
			// Both images are stored or neither is: a failed step leaves the two strings empty.
			// They are copies, so they outlive the package system stopped below.
			if (AddEngineScriptParts() && SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine") && SaveCoreObjectPackage("Core"))
				Saved = FEngineFiles{PackageFiles().GetFile("Core"), PackageFiles().GetFile("Engine")};
			StopPackageSystem();
			return Saved;
		}();
		return Files;
	}

	bool StartWithEngineFiles()
	{
		StartPackageSystem();
		PackageFiles().SetFile("Core", EngineFiles().Core);
		PackageFiles().SetFile("Engine", EngineFiles().Engine);
		RegisterEngineClasses();
		// The engine's natives bind as the package loads, as at a boot.
		AddNativeLookup(&FindEngineNative);
		UObject::BeginLoad();
		UObject* Package = UObject::LoadPackage(nullptr, "Engine", 0);
		// Closes the load before the result is looked at, so the begin and end calls stay paired
		// when the package is missing.
		UObject::EndLoad();
		return Package != nullptr;
	}

	// "Role OP 4" as a condition expression.
	void RoleAgainstAuthority(FScriptAssembler& Code, INT Native, UProperty* Role)
	{
		// Role is a byte while the two operators compare integers, hence the cast around the first
		// operand.
		Code.Native(Native).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(Role).IntConst(4).EndParms();
	}

	// Makes a reliable net event that stores its argument in Heard. The calls built here share
	// that property, so it tells the last value received, not which function ran.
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

	ULinkerLoad* LinkerOf(const TCHAR* Package)
	{
		// Slots can be empty or have no root, so both are tested before the name; the result is
		// null when no loader matches.
		for (INT i = 0; i < PackageLoaders.Num; i++)
			if (PackageLoaders[i] && PackageLoaders[i]->LinkerRoot && !strcmp(PackageLoaders[i]->LinkerRoot->GetName(), Package))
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
	// Runs once per process. A failure leaves the string empty for good, and StartNetProbeWorld
	// then returns null.
	static const std::string Bytes = [] {
		std::string Saved;
		if (!StartWithEngineFiles())
			return Saved;
		UObject* Package = UObject::CreatePackage(nullptr, "NetProbe");
		UClass* Actor = AActor::GetClassObject();
		UClass* C = MakeScriptClass(Package, "NetProbe", Actor);
		UProperty* Score = AddProperty<UIntProperty>(C, "Score", PF_Net);
		UProperty* Marks = AddProperty<UIntProperty>(C, "Marks", PF_Net, 2);
		// Heard and bAllow lack PF_Net, so they are not replicated as properties; a changed Heard
		// means that a function ran on this side.
		UProperty* Heard = AddProperty<UIntProperty>(C, "Heard");
		UProperty* Allow = AddProperty<UBoolProperty>(C, "bAllow");
		// Texts the channel keeps a copy of and releases: a fixed array.
		AddProperty<UStrProperty>(C, "Notes", 0, 3);
		UFunction* Tell = HeardCall(C, "ServerTell", Heard);
		UFunction* Hear = HeardCall(C, "ClientHear", Heard, FF_Simulated);
		UFunction* Refused = HeardCall(C, "ServerRefused", Heard);
		UProperty* Role = FindField<UProperty>(Actor, "Role");
		// A replicated native, and a function that calls it and then does
		// one more statement.
		UFunction* Note = MakeFunction(C, "ServerNote", FF_Native | FF_Net | FF_NetReliable);
		AddParm<UIntProperty>(Note, "Value");
		LinkFunction(Note);
		UFunction* NoteAndMark = MakeFunction(C, "NoteAndMark", FF_Event | FF_Simulated);
		UProperty* NoteValue = AddParm<UIntProperty>(NoteAndMark, "Value");
		LinkFunction(NoteAndMark);
		FScriptAssembler NoteCode;
		NoteCode.FinalCall(Note).Local(NoteValue).EndParms();
		// Heard becomes 5 only if execution goes on correctly behind the native call and its
		// parameters.
		NoteCode.Token(Tok::Let).Instance(Heard).IntConst(5);
		NoteCode.ReturnNothing();
		NoteCode.Byte(EndOfScript);
		NoteCode.InstallInto(NoteAndMark);

		// The replication conditions live in the class's script.
		FScriptAssembler Conditions;
		// An offset is taken just before its expression is emitted, and members with the same
		// condition share one. With Role 4, the test for Score, Marks and ClientHear holds, while
		// the "less than 4" test for ServerTell and ServerNote does not.
		Score->ReplicationOffset = (_WORD)Conditions.Here();
		Marks->ReplicationOffset = (_WORD)Conditions.Here();
		Hear->ReplicationOffset = (_WORD)Conditions.Here();
		RoleAgainstAuthority(Conditions, NATIVE_EqualEqualInt, Role);
		Tell->ReplicationOffset = (_WORD)Conditions.Here();
		Note->ReplicationOffset = (_WORD)Conditions.Here();
		RoleAgainstAuthority(Conditions, NATIVE_LessInt, Role);
		// ServerRefused depends on bAllow alone, which nothing here sets, so a test can switch
		// this condition without touching Role.
		Refused->ReplicationOffset = (_WORD)Conditions.Here();
		Conditions.BoolInstance(Allow);
		Conditions.Byte(EndOfScript);
		Conditions.InstallInto(C);
		FinishScriptClass(C);
		C->Flags |= OF_Importable;
		AActor* Defaults = (AActor*)C->GetDefaultObject();
		// Set on the default object before the save, so actors spawned from the loaded class start
		// with these roles.
		Defaults->Role = AActor::ROLE_Authority;
		Defaults->RemoteRole = 2;
		Saved = SavePackageToFile(Package, "NetProbe");
		StopPackageSystem();
		return Saved;
	}();
	return Bytes;
}

UClass* StartNetProbeWorld()
{
	// Fetched before the world starts, because building the bytes starts and stops the package
	// system itself.
	const std::string& Probe = NetProbePackageBytes();
	if (Probe.empty() || !StartWithEngineFiles())
		return nullptr;
	RegisterNetClasses();
	// Called for its effect only: the class has to exist before a test makes connections of it.
	UTestNetConnection::GetClassObject();
	PackageFiles().SetFile("NetProbe", Probe);
	UClass* ProbeClass = UObject::LoadClassByName(AActor::GetClassObject(), nullptr, "NetProbe.NetProbe");
	ScriptingEnabled = 1;
	TestEngine.Primitive = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	// Only the link holds it: a collection must keep it.
	UObject::AddToRoot(TestEngine.Primitive);
	SetGameEngineLink(&TestEngine);
	return ProbeClass;
}

void StopNetProbeWorld()
{
	// The link goes first, since its primitive belongs to the package system that is stopped last.
	SetGameEngineLink(nullptr);
	ScriptingEnabled = 0;
	StopPackageSystem();
}

void ShareNetProbePackages(UPackageMap* Map)
{
	if (!Map)
		return;
	Map->AddLinker(LinkerOf("Engine"));
	// Maps that are to agree on indexes need the same packages in the same order; Compute comes
	// after both adds so that it covers them.
	Map->AddLinker(LinkerOf("NetProbe"));
	Map->Compute();
}

// The level is named "Level" inside a package called Name, so a server and a client level in one
// world need different names.
ULevel* MakeNetLevel(const TCHAR* Name, BYTE NetMode)
{
	UObject* Map = UObject::CreatePackage(nullptr, Name);
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
	ALevelInfo* Info = (ALevelInfo*)Level->SpawnActor(ALevelInfo::GetClassObject(), FName("Info"), FVector(0.f, 0.f, 0.f), FRotator());
	if (!Info)
		return Level;
	// Marks play as begun by hand, as no startup of the level runs here.
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Info->NetMode = NetMode;
	Level->Engine = Map;
	return Level;
}
