#pragma once
// The bodies of the fuzz targets that need the engine's classes, shared by
// the libFuzzer entry points under tests/fuzz/ and by the tests that replay
// their corpora. Each runs one input in a fresh object system and answers
// null, or a description of the rule it broke; damaged input may also end
// in an orderly fatal stop (FatalExit), which the caller catches.
#include "core/base/Types.h"

#include <cstddef>
#include <string>
#include <vector>

// The input is a package as the engine boots with it. The first byte
// chooses: even, the rest is the engine's script package ("Engine") and is
// loaded as the boot loads it; odd, the rest is a map ("Fuzz.jexmap"), whose
// level is loaded as map loading does, beside the engine's and the game
// base package's script packages devkit writes (the game's classes
// registered), its emitter actors tick three times and its game pawns are
// dealt their phases, tick three frames and run their searches over the
// level's pawn list. Whatever loads is named whole and collected.
const char* RunMapPackageFuzzInput(const BYTE* Data, size_t Size);

// The input is the engine's script package: the sample mission is loaded
// on it as map loading loads it, and each of its level's actors runs every
// script function of its class (with cleared parameters) and the code of
// every state, under a lowered runaway-loop limit; then the level ticks
// twice. Every actor the level lists stays an object. An engine package
// that does not load, or on which the mission does not start, is refused
// early.
const char* RunScriptPackageFuzzInput(const BYTE* Data, size_t Size);

// The input is a saved game of the sample mission (the file "Save0.usa"),
// loaded into the running mission: the first byte's bit 0 chooses
// UGameEngine::LoadGame (0) or travel's "load=" (1). A refused or failed
// load leaves a level that plays on; the mission's level still ticks.
const char* RunSavedGameFuzzInput(const BYTE* Data, size_t Size);

// The input is a package of textures, palettes and cubemaps ("Tex.upk"),
// loaded beside the engine package devkit writes; every texture that loads
// gives its mips' pixels as colours, its corner texels and its sizes.
const char* RunTexturePackageFuzzInput(const BYTE* Data, size_t Size);

// A fresh package system (tests/support/PackageFixture.h) with the engine
// classes registered and Bytes loaded as their script package "Engine";
// answers the package, or null.
class UObject;
UObject* StartWithEnginePackage(const std::string& Bytes);

// The same, with the game's classes registered and the game's script
// packages (devkit/game/) beside the engine's, each under its name
// ("jexBase", "jexCharacters").
UObject* StartWithGamePackages();

// Puts back the globals a game engine and its map loads set (the engine
// link, the map load's state, the memory cache, the URL defaults) and stops
// the package system.
void ForgetGameEngineWorld();

// Puts back what an input changed of the engine's globals; the libFuzzer
// entry points call it after a fatal stop left an input part-way.
void EndFuzzEngineWorld();

// The seeds' pieces: the engine's script package as devkit writes it for
// the sample (its pawns dressed as the sample's soldier, whose package
// StartWithEnginePackage provides), the sample mission map, and a saved
// game of the running mission.
const std::string& FuzzEngineScriptBytes();
// The game's script packages in the order of GameScriptPackages, written
// with the engine's classes and boot script in a package system of their
// own, then the engine package as it stands after them (empty when they
// could not be written).
const std::vector<std::string>& FuzzGameScriptBytes();
const std::string& FuzzSoldierBytes();
const std::string& FuzzMissionMapBytes();
std::string FuzzMissionSave();
