#pragma once
// The checks the "LOADSAVE" fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is command lines, one a line,
// given to a fresh manager's Exec over files held in memory: the module's
// system and user inis in the System folder, the new-profile template, a profile "Able", a save "Slot1"
// and the engine's checkpoint 0. Whatever the lines, no file outside the
// profile, save and system folders is written or deleted (outside them
// only the engine's checkpoint files change), the module's system ini stays
// as it was, and no folder is made
// outside the profile and save folders.
#include "core/config/ConfigCache.h"
#include "core/files/FileManager.h"
#include "engine/game_engine/EngineClasses.h"
#include "frontend/saves/LoadSaveManager.h"
#include "tests/support/ObjectFixture.h"
#include "tests/support/PackageFixture.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace LoadSaveFuzz
{
	inline bool StartsWith(const std::string& Key, const char* Prefix)
	{
		return Key.compare(0, strlen(Prefix), Prefix) == 0 && Key.find("/..", 2) == std::string::npos;
	}

	// A key of the memory file manager (upper case) that the manager may write.
	inline bool MayWrite(const std::string& Key)
	{
		if (StartsWith(Key, "../PROFILES/") || StartsWith(Key, "../SAVES/") || StartsWith(Key, "../SYSTEM/"))
			return true;
		// The engine's checkpoint files "Save<N>.usa" in the save folder.
		if (Key.size() > 8 && Key.compare(0, 4, "SAVE") == 0 && Key.compare(Key.size() - 4, 4, ".USA") == 0)
			return Key.find_first_not_of("-0123456789", 4) == Key.size() - 4;
		return false;
	}
}

// Null when every rule holds, else what broke.
inline const char* RunLoadSaveCommandFuzzInput(const uint8_t* Bytes, size_t Size)
{
	FMemoryFileManager& Files = StartPackageSystem();
	Files.HasFolders = true;
	RegisterEngineClasses();
	RegisterLoadSaveManager();
	const std::string SystemIni = "[URL]\nMap=Entry.jexmap\n[Engine.Engine]\nLoadSaveManager=Engine.LoadSaveManager\n";
	Files.SetFile("../System/pspgamenw.ini", SystemIni);
	Files.SetFile("../System/pspuser.ini", "[DefaultPlayer]\nName=Player\n");
	Files.SetFile("../System/DefUser.ini", "[DefaultPlayer]\nName=Player\n");
	Files.MakeDirectory("../Profiles/Able");
	Files.SetFile("../Profiles/Able/User.ini", "[DefaultPlayer]\nName=Able\n");
	Files.MakeDirectory("../Saves/Slot1");
	Files.SetFile("../Saves/Slot1/SP_SAVE_GAME", EmptyPackageFile());
	Files.SetFile("Save0.usa", "checkpoint");
	const auto Before = Files.Files;
	const auto FoldersBefore = Files.Folders;

	FFileManager* SavedPlatform = PlatformFileManager;
	FConfigCache* SavedConfig = GlobalConfigCache;
	PlatformFileManager = &Files;
	FConfigCache* Cache = CreateConfigCacheIni();
	Cache->Init("../System/pspgamenw.ini", "../System/pspuser.ini", 0);
	GlobalConfigCache = Cache;
	ULoadSaveManager::ListsBuilt = 0;
	ULoadSaveManager* Manager =
		(ULoadSaveManager*)UObject::ConstructObject(ULoadSaveManager::GetClassObject(), UObject::GetTransientPackage(), FName());
	Manager->Init(nullptr);
	FCollectingDevice Out;
	const std::string Text((const char*)Bytes, Size);
	for (size_t Start = 0; Start <= Text.size();)
	{
		size_t End = Text.find('\n', Start);
		if (End == std::string::npos)
			End = Text.size();
		Manager->Exec(std::string(Text, Start, End - Start).c_str(), Out);
		Start = End + 1;
	}
	GlobalConfigCache->Flush(0);
	GlobalConfigCache = SavedConfig;
	delete Cache;
	PlatformFileManager = SavedPlatform;
	ULoadSaveManager::ListsBuilt = 0;
	ULoadSaveManager::Current = nullptr;

	if (Files.GetFile("../System/pspgamenw.ini") != SystemIni)
		return "the module's system ini changed";
	for (const auto& File : Files.Files)
	{
		auto Was = Before.find(File.first);
		if ((Was == Before.end() || Was->second != File.second) && !LoadSaveFuzz::MayWrite(File.first))
			return "a file outside the profile, save and system folders was written";
	}
	for (const auto& File : Before)
		if (!Files.Files.count(File.first) && !LoadSaveFuzz::MayWrite(File.first))
			return "a file outside the profile, save and system folders was deleted";
	for (const auto& Folder : Files.Folders)
		if (!FoldersBefore.count(Folder.first) && !LoadSaveFuzz::StartsWith(Folder.first, "../PROFILES/") &&
			!LoadSaveFuzz::StartsWith(Folder.first, "../SAVES"))
			return "a folder outside the profile and save folders was made";
	return nullptr;
}
