/*
 * Builds map packages in memory and runs a game engine object on them for tests.
 * WriteGameEngineMap returns a map as bytes, which StartGameEngine takes in its list and registers
 * under their file names. Both begin by loading the script package into a fresh object system, so
 * maps are written before the engine starts. While a test runs, the global configuration cache
 * points at the fixture's own, and TearDown puts the former one back.
 */
#include "tests/engine/game_engine/GameEngineFixture.h"
#include "core/files/DevicePaths.h"
#include "core/base/CoreGlobals.h"
#include "core/base/MemCache.h"
#include "core/containers/CString.h"
#include "core/object/CoreStartup.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/PackageFixture.h"

#include <cstring>

IMPLEMENT_CLASS(UGameEngineTestPendingLevel, "EngineTest", "GameEngineTestPendingLevel", 0)

namespace
{
	template<class T> T* NewInGameMap(UObject* Map, UClass* Class, const TCHAR* Name)
	{
		return (T*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), OF_Importable);
	}
}

AActor* AddGameMapActor(UObject* Map, ULevel* Level, UClass* Class, const TCHAR* Name)
{
	AActor* Actor = NewInGameMap<AActor>(Map, Class, Name);
	Actor->Level = Level->GetLevelInfo();
	Actor->OwningLevel = Level;
	Level->Actors.AddItem(Actor);
	return Actor;
}

std::string WriteGameEngineMap(const TCHAR* File, const FGameMapFiller& Fill)
{
	EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	TCHAR Name[256];
	strncpy(Name, File, sizeof(Name) - 1);
	// strncpy leaves the buffer unterminated when File has 255 characters or more.
	Name[sizeof(Name) - 1] = 0;
	// The cut is at the first dot: "M01.jexmap" gives the package M01, and "A.B.jexmap" would give
	// A.
	if (TCHAR* Dot = strchr(Name, '.'))
		*Dot = 0;
	UPackage* Map = UObject::CreatePackage(nullptr, Name);
	ULevel* Level = NewInGameMap<ULevel>(Map, ULevel::GetClassObject(), "MyLevel");
	ALevelInfo* Info = NewInGameMap<ALevelInfo>(Map, ALevelInfo::GetClassObject(), "LevelInfo0");
	// The info is added by hand, before AddGameMapActor runs, because that function asks the level
	// for its info. Its own Level points to itself.
	Level->Actors.AddItem(Info);
	Info->Level = Info;
	AddGameMapActor(Map, Level, AActor::GetClassObject(), "Brush0");
	if (Fill)
		Fill(Map, Level, Info);
	return SavePackageToFile(Map, File);
}

void GameEngineFixture::StartGameEngine(const std::vector<std::pair<std::string, std::string>>& MapFiles, UClass* (*EngineClass)())
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	// The files in memory stand for a memory stick's, which takes files:
	// the save folder's names are the system's SavePath as it stands.
	SetDataRoot(DATA_ROOT_MemoryStick);
	for (const auto& [File, Bytes] : MapFiles)
		PackageFiles().SetFile(File.c_str(), Bytes);
	Config.emplace();
	Config->Init("game.ini", "user.ini", 0);
	SavedConfig = GlobalConfigCache;
	GlobalConfigCache = &*Config;
	ScriptingEnabled = 1;
	UGameEngine::GetClassObject();
	Engine = (UGameEngine*)UObject::ConstructObject(EngineClass ? EngineClass() : UGameEngine::GetClassObject(), UObject::GetTransientPackage(), FName("TestGameEngine", FNAME_Add), 0);
	ASSERT_NE(Engine, nullptr);
	ASSERT_EQ(GameEngineLink, (FGameEngineLink*)Engine) << "the game engine installs itself";
	// The qualified call bypasses virtual dispatch, so only the base class's init runs and the
	// game engine's own start-up steps are left out.
	Engine->UEngine::Init();
}

void GameEngineFixture::UseViewportClassesFromIni()
{
	// Saved on the first call only; a second call would otherwise record the values set below as
	// the ones to restore. Config must already exist, so StartGameEngine comes first.
	if (!SavedCoreStart)
		SavedCoreStart.emplace(CoreStarted, CoreStartupState.SystemIniName);
	CoreStarted = 1;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "game.ini");
	Config->SetString("Engine.Engine", "Canvas", "Engine.Canvas", "game.ini");
	Config->SetString("Engine.Engine", "Input", "Engine.Input", "game.ini");
}

UClient* GameEngineFixture::AttachClient(UClass* Class, const TCHAR* Name)
{
	UClient* Client = (UClient*)UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName(Name, FNAME_Add), 0);
	Client->Engine = Engine;
	Engine->Client = Client;
	return Client;
}

void GameEngineFixture::TearDown()
{
	SetDataRoot(DATA_ROOT_Disc);
	if (SavedCoreStart)
	{
		CoreStarted = SavedCoreStart->first;
		StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), SavedCoreStart->second.c_str());
		SavedCoreStart.reset();
	}
	// The global pointer refers to the object inside Config, so it is switched back before that
	// object is destroyed.
	GlobalConfigCache = SavedConfig;
	Config.reset();
	ForgetGameEngineWorld();
}

FURL GameEngineFixture::MapURL(const TCHAR* Map, std::initializer_list<const TCHAR*> Options)
{
	FURL URL("");
	URL.Map = Map;
	for (const TCHAR* Option : Options)
		URL.Options.AddItem(FString(Option));
	// Map and options are assigned directly, without parsing a URL text, so the valid mark is set
	// here.
	URL.Valid = 1;
	return URL;
}
