#include "tests/support/EngineFuzzTargets.h"
#include "core/base/CoreGlobals.h"
#include "core/base/MemCache.h"
#include "core/config/ConfigCache.h"
#include "core/config/URL.h"
#include "core/object/ObjectLoading.h"
#include "devkit/level/MissionMap.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "tests/support/PackageFixture.h"

#include <optional>

namespace
{
	// A fresh package system with the engine classes registered and Bytes
	// loaded as their script package "Engine".
	UObject* LoadEnginePackage(const std::string& Bytes)
	{
		StartPackageSystem();
		PackageFiles().SetFile("Engine", Bytes);
		RegisterEngineClasses();
		UObject::BeginLoad();
		UObject* Package = UObject::LoadPackage(nullptr, "Engine", 0);
		UObject::EndLoad();
		return Package;
	}

	// Every object in memory is named whole, then garbage is collected.
	void NameEverythingAndCollect()
	{
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (ObjectTable[i])
				ObjectTable[i]->GetFullName();
		UObject::CollectGarbage(OF_Native);
	}

	// The configuration of the running mission, and the one it replaced.
	std::optional<FConfigCacheIni> MissionConfig;
	FConfigCache* ConfigBefore = nullptr;

	// The sample mission running in a game engine, as the saved-game tests
	// start it; the globals it sets go back when it ends.
	struct FFuzzMission
	{
		UGameEngine* Engine = nullptr;
		ULevel* Level = nullptr;

		bool Start()
		{
			EndFuzzEngineWorld();
			const std::string& Map = FuzzMissionMapBytes();
			if (Map.empty() || !LoadEnginePackage(FuzzEngineScriptBytes()))
				return false;
			PackageFiles().SetFile(SampleMissionFile, Map);
			ConfigBefore = GlobalConfigCache;
			MissionConfig.emplace();
			MissionConfig->Init("game.ini", "user.ini", 0);
			GlobalConfigCache = &*MissionConfig;
			ScriptingEnabled = 1;
			Engine = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), UObject::GetTransientPackage(), FName("FuzzGameEngine", FNAME_Add), 0);
			if (!Engine)
				return false;
			Engine->UEngine::Init();
			FString Error;
			Level = Engine->LoadMap(URL({}), nullptr, nullptr, Error);
			return Level != nullptr;
		}
		static FURL URL(std::initializer_list<const TCHAR*> Options)
		{
			FURL Result("");
			Result.Map = SampleMissionFile;
			for (const TCHAR* Option : Options)
				Result.Options.AddItem(FString(Option));
			Result.Valid = 1;
			return Result;
		}
		~FFuzzMission() { EndFuzzEngineWorld(); }
	};
}

void EndFuzzEngineWorld()
{
	SetGameEngineLink(nullptr);
	ScriptingEnabled = 0;
	MapLoadPhase = 0;
	ListenSwitch = JoinedSwitch = 0;
	HudEffectTextures[0] = HudEffectTextures[1] = nullptr;
	SavedGameStore = nullptr;
	if (MissionConfig)
	{
		GlobalConfigCache = ConfigBefore;
		MissionConfig.reset();
	}
	if (GlobalMemCache.Initialized)
		GlobalMemCache.Exit(1);
	FURL::StaticExit();
	FURL::ForgetDefaults();
	StopPackageSystem();
}

const std::string& FuzzEngineScriptBytes()
{
	static const std::string Bytes = [] {
		StartPackageSystem();
		RegisterEngineClasses();
		if (!AddEngineScriptParts() || !SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine"))
			return std::string();
		return PackageFiles().GetFile("Engine");
	}();
	return Bytes;
}

const std::string& FuzzMissionMapBytes()
{
	static const std::string Bytes = [] {
		if (!LoadEnginePackage(FuzzEngineScriptBytes()) || !WriteSampleMissionMap(SampleMissionFile))
			return std::string();
		return PackageFiles().GetFile(SampleMissionFile);
	}();
	return Bytes;
}

std::string FuzzMissionSave()
{
	FFuzzMission Mission;
	if (!Mission.Start() || !Mission.Engine->SaveGame(0))
		return std::string();
	return PackageFiles().GetFile("Save0.usa");
}

const char* RunMapPackageFuzzInput(const BYTE* Data, size_t Size)
{
	if (Size < 1 || Size > (1u << 20))
		return nullptr;
	const std::string Rest((const char*)Data + 1, Size - 1);
	if (!(Data[0] & 1))
	{
		StartPackageSystem();
		PackageFiles().SetFile("Engine", Rest);
		RegisterEngineClasses();
		UObject::BeginLoad();
		UObject::LoadPackage(nullptr, "Engine", LOAD_Forgiving);
		UObject::EndLoad();
	}
	else
	{
		if (!LoadEnginePackage(FuzzEngineScriptBytes()))
			return "the engine package does not load";
		PackageFiles().SetFile("Fuzz.jexmap", Rest);
		UObject::LoadObjectByName(ULevel::GetClassObject(), nullptr, "MyLevel", "Fuzz.jexmap", LOAD_Forgiving, nullptr);
	}
	NameEverythingAndCollect();
	StopPackageSystem();
	return nullptr;
}

const char* RunSavedGameFuzzInput(const BYTE* Data, size_t Size)
{
	if (Size < 1 || Size > (1u << 20))
		return nullptr;
	FFuzzMission Mission;
	if (!Mission.Start())
		return "the mission does not start";
	PackageFiles().SetFile("Save0.usa", std::string((const char*)Data + 1, Size - 1));
	UGameEngine* Engine = Mission.Engine;
	if (Data[0] & 1)
	{
		FURL Load = FFuzzMission::URL({"load=0"});
		FString Error;
		Engine->Browse(Load, nullptr, Error);
		if (!Engine->CurrentLevel)
			return "no level after travel to a saved game";
	}
	else
	{
		Engine->LoadGame(0);
		if (Engine->CurrentLevel != Mission.Level)
			return "a load into the running level changed the level";
		for (INT i = 0; i < Mission.Level->Actors.Num; i++)
			if (!Mission.Level->Actors[i])
				return "an empty entry in the actor list after a load";
	}
	Engine->CurrentLevel->Tick(2, 0.05f);
	NameEverythingAndCollect();
	return nullptr;
}
