#pragma once
// The engine classes with the script parts devkit writes for them: the
// package's bytes, and a fresh object system that has loaded them.
#include "core/object/CoreClasses.h"

#include <string>
#include <utility>
#include <vector>

// Writes the script package of every engine class in a fresh object
// system and answers its bytes.
std::string WriteEngineScriptPackage();
// A fresh package system (tests/support/PackageFixture.h) with the engine
// classes registered and Bytes loaded as their script package; answers
// the package, or null.
UObject* LoadEngineScriptPackage(const std::string& Bytes);
// LoadEngineScriptPackage(EngineBytes), then the map MapBytes under the
// file name File; answers the map package, or null.
// Extra names further package files (name, bytes) the map imports from;
// with the game base package ("jexBase") among them the game's classes are
// registered too.
UObject* LoadMapPackage(const std::string& EngineBytes, const TCHAR* File, const std::string& MapBytes,
	const std::vector<std::pair<std::string, std::string>>& Extra = {});
// The script package's bytes, written once per test binary.
const std::string& EngineScriptPackageBytes();
