// Profiles and saved games on boots of the online module as the
// executables boot it, each in a fresh process of this test program: a host
// folder made from the sample (the README's layout) takes the console's
// "LOADSAVE" commands and the player's "SaveProfileGame"; a fresh boot
// lists the save and loads it, lists damaged saves as damaged and goes on;
// a save or a profile copy cut by the file-size limit leaves the previous
// one loadable; a disc boot writes nothing.
#include "core/base/BuildConfig.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/LevelRecords.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "frontend/saves/LoadSaveManager.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "platform/SystemEvents.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	const char ProfileChildSetting[] = "QOR_PROFILE_CHILD"; // "write", "read" or "disc"

	struct FProfileBoot
	{
		UGameEngine* Engine = nullptr;
		UViewport* Viewport = nullptr;
		ULoadSaveManager* Manager = nullptr;

		// The reply lines of a command given as the console gives it, "!"
		// in front when no one took it.
		std::string Run(const char* Command)
		{
			FCollectingDevice Out;
			const UBOOL Taken = Viewport->Exec(Command, Out);
			std::string Text = *Out.Text;
			while (!Text.empty() && Text.back() == '\n')
				Text.pop_back();
			return (Taken ? "" : "!") + Text;
		}
	};

	FProfileBoot BootProfileMission(bool Disc)
	{
		BuildConfig = BUILD_Online;
		std::vector<const TCHAR*> Args = {"qoron", "M01_BEACH.jexmap", "-nosound", "-autoexit"};
		if (!Disc)
			Args.push_back("-HOST");
		EXPECT_EQ(RunUserMain((INT)Args.size(), Args.data(), &LaunchMain), 0);
		FProfileBoot Boot;
		Boot.Engine = GameEngineObject;
		Boot.Viewport = Boot.Engine ? FirstViewportOf(Boot.Engine->Client) : nullptr;
		Boot.Manager = Boot.Engine && Boot.Engine->Client ? Cast<ULoadSaveManager>(Boot.Engine->Client->LoadSaveManager) : nullptr;
		return Boot;
	}

	// The text of a saved game's main object's PlayerName.
	std::string PlayerNameOf(UObject* Main)
	{
		UStrProperty* P = Main ? FindField<UStrProperty>(Main->Class, "PlayerName") : nullptr;
		return P ? std::string(**(FString*)((BYTE*)Main + P->Offset)) : "<no PlayerName>";
	}

	std::string HostFolder()
	{
		return getenv("QOR_HOST0") ? getenv("QOR_HOST0") : "";
	}
}

TEST(ProfileProcess, ProfilesAndSavesOnAHostBootAndADiscBoot)
{
	namespace fs = std::filesystem;
	const fs::path Dir = fs::temp_directory_path() / ("qor_profiles_" + std::to_string(getpid()));
	fs::remove_all(Dir);
	const fs::path UsrDir = fs::path(QOR_SAMPLE_DISC0) / "PSP_GAME/USRDIR";
	const fs::path Host = Dir / "host0";
	fs::create_directories(Host);
	fs::copy(UsrDir / "SYSTEM", Host, fs::copy_options::recursive);
	fs::copy(UsrDir / "MAPS", Host / "MAPS", fs::copy_options::recursive);
	fs::create_directories(Dir / "ms0");
	const std::vector<std::string> HostBoot = {"QOR_DISC0=" + (Dir / "none").string(), "QOR_HOST0=" + Host.string(), "QOR_EDRAM_FD="};

	auto RunChild = [&](const char* Step, std::vector<std::string> Settings) {
		const fs::path Run = Dir / Step;
		fs::create_directories(Run);
		Settings.push_back(std::string(ProfileChildSetting) + "=" + Step);
		const int Status = RunThisTestProgram("ProfileProcess.ChildBoots", Run.string(), Settings);
		const std::string Log = ReadWholeFile(Run / "child.log");
		EXPECT_EQ(Status, 0) << Step << "\n"
							 << Log;
		EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Step << "\n"
																	  << Log;
	};

	RunChild("write", HostBoot);
	// The profile's two inis hold the template with its name; the folder
	// of the deleted one stays.
	const std::string User = ReadWholeFile(Host / "PROFILES/BRAVO/USER.INI");
	EXPECT_NE(User.find("Name=Bravo"), std::string::npos) << User;
	EXPECT_NE(User.find("Joy1Cross=Jump"), std::string::npos) << User;
	EXPECT_EQ(ReadWholeFile(Host / "BRAVO.INI"), User);
	// Loaded, it became the engine's user ini.
	EXPECT_EQ(ReadWholeFile(Host / "PSPUSER.INI"), User);
	EXPECT_TRUE(fs::is_directory(Host / "PROFILES/CHARLIE"));
	EXPECT_FALSE(fs::exists(Host / "PROFILES/CHARLIE/USER.INI"));
	EXPECT_FALSE(fs::exists(Host / "CHARLIE.INI"));
	const std::string Save = ReadWholeFile(Host / "SAVES/SLOT1/SP_SAVE_GAME");
	ASSERT_FALSE(Save.empty());
	// Damaged saves beside it: empty, a wrong tag, cut inside an export.
	std::string WrongTag = Save;
	WrongTag[0] ^= 0x5A;
	const std::pair<const char*, std::string> Damaged[] = {{"EMPTY", ""}, {"WRONGTAG", WrongTag}, {"CUT", Save.substr(0, Save.size() - 8)}};
	for (const auto& D : Damaged)
	{
		fs::create_directories(Host / "SAVES" / D.first);
		WriteWholeFile(Host / "SAVES" / D.first / "SP_SAVE_GAME", D.second);
	}
	RunChild("read", HostBoot);
	for (const auto& D : Damaged)
	{
		EXPECT_EQ(ReadWholeFile(Host / "SAVES" / D.first / "SP_SAVE_GAME"), D.second) << D.first;
		EXPECT_NE(ReadWholeFile(Dir / "read/child.log").find(std::string("Saves/") + D.first + "/SP_SAVE_GAME is damaged"), std::string::npos) << D.first;
	}
	RunChild("disc", {std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_MS0=" + (Dir / "ms0").string(), "QOR_EDRAM_FD="});
	EXPECT_TRUE(fs::is_empty(Dir / "ms0"));
	fs::remove_all(Dir);
}

// The fresh process's part of the test above.
TEST(ProfileProcess, ChildBoots)
{
	const char* Step = getenv(ProfileChildSetting);
	if (!Step)
		GTEST_SKIP() << "run by ProfilesAndSavesOnAHostBootAndADiscBoot in a fresh process";
	const std::string Which = Step;
	FProfileBoot Boot = BootProfileMission(Which == "disc");
	ASSERT_TRUE(Boot.Engine && Boot.Engine->CurrentLevel && Boot.Viewport && Boot.Manager);
	if (Which == "write")
	{
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Bravo"), "1");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Charlie"), "1");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE COUNT"), "2");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE LIST DEVICE=0 UNIQUE=0"), "Bravo,Charlie");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE INLIST NAME=bravo"), "1");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE LOAD DEVICE=0 NAME=Bravo"), "1");
		// The sample controller's "UpdatePlayer" keeps the profile's name.
		EXPECT_STREQ(*Boot.Viewport->Actor->ProfileName, "Bravo");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE GETCURRENTPLAYER DEVICE=0"), "Bravo");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE DELETE DEVICE=0 NAME=Charlie CURRENT=0"), "1");
		const std::string Ini = HostFolder() + "/PSPGAMENW.INI";
		const std::string SystemIni = ReadWholeFile(Ini);
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=../System/pspgamenw"), "0");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=User"), "0");
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=pspgamenw"), "0");
		EXPECT_EQ(ReadWholeFile(Ini), SystemIni);

		// The player saves; the file is there whole.
		EXPECT_EQ(Boot.Run("SaveProfileGame Slot1"), "");
		const INT Size = GlobalFileManager->FileSize("Saves/Slot1/SP_SAVE_GAME");
		ASSERT_GT(Size, 0);
		EXPECT_EQ(ULoadSaveManager::FindSavePackage(), nullptr);

		// Cut by the file-size limit: the save and the profile's copies
		// fail and the previous files stay.
		const std::string Profile = ReadWholeFile(HostFolder() + "/PROFILES/BRAVO/USER.INI");
		PlatformInstallSignalHandlers();
		struct rlimit Limit, Small;
		ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
		Small = Limit;
		Small.rlim_cur = (rlim_t)Profile.size() / 2;
		setrlimit(RLIMIT_FSIZE, &Small);
		Boot.Run("SaveProfileGame Slot1");
		const std::string Updated = Boot.Run("LOADSAVE PROFILE UPDATENAMED NAME=Bravo");
		setrlimit(RLIMIT_FSIZE, &Limit);
		EXPECT_EQ(Updated, "0");
		EXPECT_EQ(GlobalFileManager->FileSize("Saves/Slot1/SP_SAVE_GAME"), Size);
		EXPECT_EQ(ReadWholeFile(HostFolder() + "/PROFILES/BRAVO/USER.INI"), Profile);
		EXPECT_EQ(ULoadSaveManager::FindSavePackage(), nullptr);
	}
	else if (Which == "read")
	{
		UManifest* List = Boot.Manager->GetManifest();
		ASSERT_NE(List, nullptr);
		// Names found on disk are as the engine wrote them, in capitals; a
		// deleted profile's folder stays, so it is listed again.
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE LIST DEVICE=0 UNIQUE=0"), "BRAVO,CHARLIE");
		INT Found = 0;
		for (const FSaveGameEntry& Entry : List->ManifestEntries)
		{
			const std::string Name = *Entry.Name; // in capitals
			EXPECT_STREQ(*Entry.Date, "10/2/2002") << Name;
			EXPECT_STREQ(*Entry.Time, "10:44 AM") << Name;
			EXPECT_EQ(Entry.Corrupt, Name == "SLOT1" ? 0 : 1) << Name;
			// The sample's "FillSavedGameInfo": the player's name of a
			// save that loads, nothing for a damaged one.
			EXPECT_STREQ(*Entry.Details, Name == "SLOT1" ? "Bravo" : "") << Name;
			EXPECT_EQ(Entry.Object, nullptr) << Name;
			if (Name == "SLOT1")
			{
				EXPECT_EQ(Entry.FileSize, GlobalFileManager->FileSize("Saves/Slot1/SP_SAVE_GAME"));
				Found++;
			}
		}
		EXPECT_EQ(List->ManifestEntries.Num, 4);
		EXPECT_EQ(Found, 1);
		EXPECT_EQ(Boot.Run("LoadProfileGame Slot1"), "");
		UObject* Main = Boot.Manager->LoadSavePackage("Slot1");
		ASSERT_NE(Main, nullptr);
		EXPECT_STREQ(Main->Class->GetName(), "ProfileBase");
		EXPECT_EQ(PlayerNameOf(Main), "Bravo");
		EXPECT_TRUE(Boot.Manager->UnloadSavePackage(Boot.Manager->FindSave("Slot1")));
		for (const char* Damaged : {"Empty", "WrongTag", "Cut"})
		{
			EXPECT_EQ(Boot.Run((std::string("LoadProfileGame ") + Damaged).c_str()), "");
			EXPECT_EQ(ULoadSaveManager::FindSavePackage(), nullptr) << Damaged;
		}
		// The level goes on.
		for (INT i = 0; i < 5; i++)
			Boot.Engine->Tick(1.f / 60.f);
	}
	else
	{
		// The disc takes nothing: no list, no profile, no save.
		EXPECT_EQ(Boot.Manager->GetManifest(), nullptr);
		EXPECT_EQ(Boot.Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Bravo"), "0");
		EXPECT_EQ(Boot.Run("SaveProfileGame Slot1"), "");
		EXPECT_EQ(Boot.Manager->LoadSavePackage("Slot1"), nullptr);
		EXPECT_EQ(ULoadSaveManager::FindSavePackage(), nullptr);
	}
}
