#pragma once
// A game engine object on a fresh object system whose "Engine" package
// holds the script parts devkit writes, with map files in memory and a
// configuration cache of its own.
#include "core/config/ConfigCache.h"
#include "core/config/URL.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AActor;
class ALevelInfo;
class UClient;

// A network level being joined, as networking makes it (a plain level base).
class UGameEngineTestPendingLevel : public ULevelBase
{
	DECLARE_CLASS(UGameEngineTestPendingLevel, ULevelBase, UObject)
public:
	UGameEngineTestPendingLevel() {}
};

// Fills a map's package: its level ("MyLevel") already holds the level
// info (entry 0) and a plain actor standing for the default brush (entry
// 1).
typedef std::function<void(UObject* Map, ULevel* Level, ALevelInfo* Info)> FGameMapFiller;

// The bytes of a map package saved as File (its package is named after the
// file, without extension), written in a fresh object system.
std::string WriteGameEngineMap(const TCHAR* File, const FGameMapFiller& Fill = nullptr);
// A new actor of Class in the map, placed in the level.
AActor* AddGameMapActor(UObject* Map, ULevel* Level, UClass* Class, const TCHAR* Name);

class GameEngineFixture : public testing::Test
{
protected:
	UGameEngine* Engine = nullptr;
	std::optional<FConfigCacheIni> Config;
	FConfigCache* SavedConfig = nullptr;
	std::optional<std::pair<UBOOL, std::string>> SavedCoreStart;

	// A fresh object system with the given map files (name, bytes), the
	// configuration cache installed, and a game engine (of the game engine
	// class EngineClass gives once the object system is up; null:
	// UGameEngine) after the engine base's init, rooted.
	void StartGameEngine(const std::vector<std::pair<std::string, std::string>>& MapFiles = {}, UClass* (*EngineClass)() = nullptr);
	void TearDown() override;
	// The system ini of a started core ("game.ini") names the viewport's
	// canvas and input classes, so that viewports made after this get
	// theirs; TearDown puts the core's start state back.
	void UseViewportClassesFromIni();
	// A client of Class (in the transient package, named Name) attached to
	// the engine.
	UClient* AttachClient(UClass* Class, const TCHAR* Name);

	// A local URL of Map with the options, as travel would hand it over.
	static FURL MapURL(const TCHAR* Map, std::initializer_list<const TCHAR*> Options = {});
};
