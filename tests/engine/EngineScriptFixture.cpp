/*
 * Turns the engine classes and their script parts into package bytes, and loads such bytes back,
 * alone or beneath a map. Writing and loading each begin with a fresh package system.
 */
#include "tests/engine/EngineScriptFixture.h"
#include "core/object/ObjectLoading.h"
#include "devkit/game/GameScriptPackages.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/GameInfos.h"
#include "engine/pawn/Controllers.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

std::string WriteEngineScriptPackage()
{
	StartPackageSystem();
	RegisterEngineClasses();
	EXPECT_TRUE(AddEngineScriptParts());
	EXPECT_TRUE(SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine"));
	return PackageFiles().GetFile("Engine");
}

UObject* LoadEngineScriptPackage(const std::string& Bytes)
{
	return StartWithEnginePackage(Bytes);
}

UObject* LoadMapPackage(const std::string& EngineBytes, const TCHAR* File, const std::string& MapBytes,
	const std::vector<std::pair<std::string, std::string>>& Extra)
{
	// Comes before any SetFile, because it starts the package system that the files below are
	// added to; when it fails, no file is set.
	if (!LoadEngineScriptPackage(EngineBytes))
		return nullptr;
	PackageFiles().SetFile(File, MapBytes);
	for (const auto& E : Extra)
	{
		PackageFiles().SetFile(E.first, E.second);
		// The game's classes are native: registered before their package.
		if (E.first == "jexBase")
			RegisterGameScriptClasses();
	}
	UObject::BeginLoad();
	UObject* Map = UObject::LoadPackage(nullptr, File, 0);
	UObject::EndLoad();
	return Map;
}

const std::string& EngineScriptPackageBytes()
{
	// The first call runs the writer and so starts a fresh package system; later calls only return
	// the stored string.
	static const std::string Bytes = WriteEngineScriptPackage();
	return Bytes;
}
