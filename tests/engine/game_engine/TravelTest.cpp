// Travel: UGameEngine::Browse over map packages written by the package
// saver (link files, the fall-back menus, the entry level, the hub stack,
// restarts, saved games, servers), the save folder's file names and the
// client's travel request.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/files/LinearLoad.h"
#include "core/files/SystemPath.h"
#include "core/object/Class.h"
#include "core/object/CoreClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "tests/engine/game_engine/GameEngineFixture.h"
#include "core/files/DevicePaths.h"
#include "tests/support/PackageFixture.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
	// The warning log's lines while it lives.
	class FTravelWarnings : public FFeedbackContext
	{
	public:
		std::vector<std::string> Lines;
		FTravelWarnings() : Saved(GlobalWarn) { GlobalWarn = this; }
		~FTravelWarnings() override { GlobalWarn = Saved; }
		UBOOL YesNo(const TCHAR*) override { return 0; }
		void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
		INT CountWith(const std::string& Needle) const
		{
			INT Count = 0;
			for (const std::string& Line : Lines)
				Count += Line.find(Needle) != std::string::npos;
			return Count;
		}

	private:
		FFeedbackContext* Saved;
	};
}

// A game engine that keeps the progress messages it is given (outside the
// object: the object system frees objects without their destructors).
class UTravelTestEngine : public UGameEngine
{
	DECLARE_CLASS(UTravelTestEngine, UGameEngine, UObject)
public:
	static inline std::vector<std::string> Progress;
	UTravelTestEngine() {}
	void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override
	{
		Progress.push_back(std::string(Message) + "|" + Title + "|" + std::to_string((INT)Seconds));
	}
};
IMPLEMENT_CLASS(UTravelTestEngine, "EngineTest", "TravelTestEngine", 0)


namespace
{
	// Networking that makes pending levels, with or without a driver.
	struct FTravelNetLink : public FNetDriverLink
	{
		bool GiveDriver = true;
		std::vector<std::string> Requests;
		ULevelBase* CreatePendingLevel(UObject* Engine, const FURL& URL) override
		{
			(void)Engine;
			Requests.push_back(*URL.Host);
			ULevelBase* Pending = (ULevelBase*)UObject::ConstructObject(UGameEngineTestPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			if (GiveDriver)
				Pending->NetDriver = UObject::GetTransientPackage();
			return Pending;
		}
		void GetPendingLevelError(ULevelBase*, FString& Out) override { Out = "no adapter"; }
		// Every driver has a server connection with its control channel.
		UObject* GetServerConnection(UObject* Driver) override { return Driver; }
		bool HasControlChannel(UObject*) override { return true; }
		void CloseControlChannel(UObject*) override { Requests.push_back("close"); }
		void FlushConnection(UObject*) override { Requests.push_back("flush"); }
	};

	// A client that keeps the commands it is given.
	struct FTravelClientLink : public FClientLink
	{
		std::vector<std::string> Commands;
		UBOOL ExecClient(const TCHAR* Cmd, FOutputDevice&) override
		{
			Commands.push_back(Cmd);
			return 1;
		}
	};

	class TravelTest : public GameEngineFixture
	{
	protected:
		USystem* System = nullptr;
		EBuildConfig SavedBuild = BuildConfig;

		UTravelTestEngine* TravelEngine() { return (UTravelTestEngine*)Engine; }

		// A map with one extra actor, "Crate0".
		static std::pair<std::string, std::string> TravelMap(const TCHAR* File)
		{
			return {File, WriteGameEngineMap(File, [](UObject* Map, ULevel* Level, ALevelInfo*) {
						AddGameMapActor(Map, Level, AActor::GetClassObject(), "Crate0");
					})};
		}

		// The engine over the maps, with "../Save" as the save folder and
		// the URL defaults of the game's ini.
		void StartTravel(const TCHAR* SavePath = "../Save")
		{
			UTravelTestEngine::Progress.clear();
			ASSERT_NO_FATAL_FAILURE(StartGameEngine({TravelMap("Harbour.jexmap"), TravelMap("Beach.jexmap"), TravelMap("Menumap01.jexmap"), TravelMap("Entry.jexmap")},
				&UTravelTestEngine::GetClassObject));
			FURL::Defaults.MapExt = "jexmap";
			FURL::Defaults.SaveExt = "usa";
			FURL::Defaults.MenuMap = "Menumap01.jexmap";
			System = (USystem*)UObject::ConstructObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName("TravelSystem", FNAME_Add));
			UObject::AddToRoot(System);
			System->SavePath = SavePath;
			GlobalSystem = System;
			EngineIsClient = 1;
		}
		void TearDown() override
		{
			BuildConfig = SavedBuild;
			GlobalSystem = nullptr;
			SetNetDriverLink(nullptr);
			SetClientLink(nullptr);
			EngineIsClient = 0;
			LinearLoadSuspended = 0;
			GameEngineFixture::TearDown();
		}

		UBOOL Browse(const TCHAR* Text, FString& Error)
		{
			FURL URL(nullptr, Text, TK_Absolute);
			return Engine->Browse(URL, nullptr, Error);
		}
		const TCHAR* LevelName() const { return Engine->CurrentLevel ? Engine->CurrentLevel->GetOuter()->GetName() : "none"; }
	};

	bool TravelHasText(const FString& Text, const TCHAR* Part)
	{
		return strstr(*Text, Part) != nullptr;
	}
}

// Each kind of URL to what the engine plays afterwards.
TEST_F(TravelTest, BrowseTakesEachURLToItsLevel)
{
	const struct
	{
		const TCHAR* FailureMenu;
		const TCHAR* DefaultMenu;
		const TCHAR* URL;
		UBOOL Result;
		const TCHAR* Level;    // the current level's package afterwards
		const TCHAR* Option;   // an option the level's URL then has
		const TCHAR* ErrorKey; // in the error text; "" for none
	} Cases[] = {
		{"", "", "Beach.jexmap?Name=Ann", 1, "Beach", "Name=Ann", ""},
		{"", "", "Beach.jexmap?NOREBOOT", 1, "Beach", nullptr, ""},
		{"", "", "Nowhere.jexmap", 0, "Harbour", nullptr, "Nowhere.jexmap"},
		{"", "", "Beach.jexmap?failed", 1, "Menumap01", "Menu=GUI.jex_MenuMain", ""},
		{"", "", "Beach.jexmap?closed", 1, "Menumap01", "Menu=GUI.jex_MenuMain", ""},
		{"Fail", "Plain", "Beach.jexmap?failed", 1, "Menumap01", "Menu=Fail", ""},
		{"", "Plain", "Beach.jexmap?closed", 1, "Menumap01", "Menu=Plain", ""},
		{"", "", "Beach.jexmap?restart", 1, "Harbour", nullptr, ""},
		{"", "", "Beach.jexmap?pop", 0, "Harbour", nullptr, ""},
		{"", "", "/bad", 0, "Harbour", nullptr, "InvalidUrl"},
		{"", "", "mailto://someone", 0, "Harbour", nullptr, ""},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.URL);
		ASSERT_NO_FATAL_FAILURE(StartTravel());
		FString Error;
		ASSERT_TRUE(Browse("Harbour.jexmap", Error));
		Engine->FailureMenu = C.FailureMenu;
		Engine->DefaultMenu = C.DefaultMenu;

		FURL URL(nullptr, C.URL, TK_Absolute);
		EXPECT_EQ(Engine->Browse(URL, nullptr, Error), C.Result);
		EXPECT_STREQ(LevelName(), C.Level);
		EXPECT_FALSE(URL.HasOption("NOREBOOT"));
		if (C.Option)
		{
			EXPECT_TRUE(Engine->CurrentLevel->URL.HasOption(C.Option));
		}
		if (*C.ErrorKey)
		{
			EXPECT_TRUE(TravelHasText(Error, C.ErrorKey)) << *Error;
		}
		else
		{
			EXPECT_TRUE(Error.IsEmpty()) << *Error;
		}
		TearDown();
	}
}

// A link file names the server; only the exact lower-case extension makes
// a link, and one without "Server" is an invalid link.
TEST_F(TravelTest, LinkFilesNameTheServer)
{
	ASSERT_NO_FATAL_FAILURE(StartTravel());
	PackageFiles().SetFile("Harbour.tessel.ini", "[Link]\nServer=Beach.jexmap?Team=2\n");
	PackageFiles().SetFile("Broken.tessel.ini", "[Link]\nClient=Beach.jexmap\n");

	// The URL parser reads a name with an extension other than the map's
	// or the save's as a host: link URLs come with their map set.
	FString Error;
	FURL Link = MapURL("Harbour.tessel", {"Name=Ann"});
	EXPECT_TRUE(Engine->Browse(Link, nullptr, Error)) << *Error;
	EXPECT_STREQ(LevelName(), "Beach");
	EXPECT_TRUE(Engine->CurrentLevel->URL.HasOption("Team=2"));
	EXPECT_FALSE(Engine->CurrentLevel->URL.HasOption("Name=Ann")) << "the link's URL replaces the whole URL";

	FURL Broken = MapURL("Broken.tessel");
	EXPECT_FALSE(Engine->Browse(Broken, nullptr, Error));
	EXPECT_TRUE(TravelHasText(Error, "InvalidLink")) << *Error;
	EXPECT_TRUE(TravelHasText(Error, "Broken.tessel")) << *Error;

	// Written in capitals it is a plain map name, which is not there.
	FURL Capitals = MapURL("Harbour.TESSEL");
	EXPECT_FALSE(Engine->Browse(Capitals, nullptr, Error));
	EXPECT_FALSE(TravelHasText(Error, "InvalidLink")) << *Error;
	EXPECT_STREQ(LevelName(), "Beach");
}

// "entry" goes back to the entry level; with "failed" it says so unless a
// connection is still in progress.
TEST_F(TravelTest, EntryReturnsToTheEntryLevel)
{
	ASSERT_NO_FATAL_FAILURE(StartTravel());
	FString Error;
	ASSERT_TRUE(Browse("Entry.jexmap", Error));
	Engine->EntryLevel = Engine->CurrentLevel;
	Engine->EntryLevel->GetLevelInfo()->EngineStatus = 3;
	ASSERT_TRUE(Browse("Harbour.jexmap", Error));
	LinearLoadSuspended = 1;

	EXPECT_TRUE(Browse("Beach.jexmap?entry", Error));
	EXPECT_EQ(Engine->CurrentLevel, Engine->EntryLevel);
	EXPECT_EQ(Engine->EntryLevel->GetLevelInfo()->EngineStatus, 0);
	EXPECT_EQ(LinearLoadSuspended, 0u);
	EXPECT_TRUE(TravelEngine()->Progress.empty());

	EXPECT_TRUE(Browse("Beach.jexmap?entry?failed", Error));
	ASSERT_EQ(TravelEngine()->Progress.size(), 1u);
	EXPECT_NE(TravelEngine()->Progress[0].find("ConnectionFailed"), std::string::npos);
	EXPECT_NE(TravelEngine()->Progress[0].find("|6"), std::string::npos);

	Engine->PendingLevel = (ULevelBase*)UObject::ConstructObject(UGameEngineTestPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	EXPECT_TRUE(Browse("Beach.jexmap?entry?failed", Error));
	EXPECT_EQ(TravelEngine()->Progress.size(), 1u) << "no message while connecting";
}

// "push" stores the level on the hub stack; "pop" brings it back one
// level up, with the URL's portal, and keeps its place on the stack.
TEST_F(TravelTest, PopReturnsToTheHubLevel)
{
	ASSERT_NO_FATAL_FAILURE(StartTravel());
	FString Error;
	ASSERT_TRUE(Browse("Harbour.jexmap", Error));
	Engine->CurrentLevel->GetLevelInfo()->HubDepth = 1;
	ASSERT_TRUE(Browse("Beach.jexmap?push", Error));
	ASSERT_TRUE(PackageFiles().HasFile("../Save/Game1.usa"));
	EXPECT_EQ(Engine->CurrentLevel->GetLevelInfo()->HubDepth, 2);

	FURL Pop(nullptr, "Beach.jexmap?pop#Gate", TK_Absolute);
	EXPECT_TRUE(Engine->Browse(Pop, nullptr, Error)) << *Error;
	EXPECT_STREQ(*Engine->CurrentLevel->URL.Map, "../Save/Game1.usa");
	EXPECT_STREQ(*Engine->CurrentLevel->URL.Portal, "Gate");
	EXPECT_NE(FindObject<AActor>(Engine->CurrentLevel->GetOuter(), "Crate0"), nullptr);
	EXPECT_EQ(Engine->CurrentLevel->GetLevelInfo()->HubDepth, 1);
}

// "load=" starts a saved game as a map, keeps the hub levels under it with
// the save, and deletes the deeper hub levels of the game left behind.
TEST_F(TravelTest, LoadStartsASavedGameAndKeepsItsHubLevels)
{
	ASSERT_NO_FATAL_FAILURE(StartTravel());
	FString Error;
	ASSERT_TRUE(Browse("Harbour.jexmap?Name=Ann", Error));
	Engine->CurrentLevel->GetLevelInfo()->HubDepth = 2;
	ASSERT_FALSE(SavePackageToFile(Engine->CurrentLevel->GetOuter(), "../Save/Save3.usa", Engine->CurrentLevel, 0).empty());
	for (const char* Hub : {"Game0", "Game1", "Game2", "Game3", "Game5"})
		PackageFiles().SetFile(std::string("../Save/") + Hub + ".usa", Hub);
	ASSERT_TRUE(Browse("Beach.jexmap", Error));

	// A save that is not there fails without a message.
	EXPECT_FALSE(Browse("Beach.jexmap?load=7", Error));
	EXPECT_TRUE(Error.IsEmpty());
	EXPECT_STREQ(LevelName(), "Beach");

	EXPECT_TRUE(Browse("Beach.jexmap?load=3", Error));
	EXPECT_STREQ(LevelName(), "Save3");
	EXPECT_EQ(Engine->CurrentLevel->GetLevelInfo()->HubDepth, 2) << "a saved game keeps its depth";
	EXPECT_STREQ(*Engine->LastTravelURL.Map, "Harbour.jexmap") << "the saved level's own URL";
	EXPECT_EQ(PackageFiles().GetFile("../Save/Save3_Game0.usa"), "Game0");
	EXPECT_EQ(PackageFiles().GetFile("../Save/Save3_Game1.usa"), "Game1");
	EXPECT_FALSE(PackageFiles().HasFile("../Save/Save3_Game2.usa"));
	EXPECT_FALSE(PackageFiles().HasFile("../Save/Game2.usa"));
	EXPECT_FALSE(PackageFiles().HasFile("../Save/Game3.usa"));
	EXPECT_TRUE(PackageFiles().HasFile("../Save/Game5.usa")) << "deleting stops at the first missing level";
	EXPECT_TRUE(PackageFiles().HasFile("../Save/Game0.usa"));

	// A saved depth far beyond the hub levels there (the file comes from
	// outside) copies those there are and ends.
	Engine->CurrentLevel->GetLevelInfo()->HubDepth = 1 << 30;
	ASSERT_FALSE(SavePackageToFile(Engine->CurrentLevel->GetOuter(), "../Save/Save4.usa", Engine->CurrentLevel, 0).empty());
	EXPECT_TRUE(Browse("Beach.jexmap?load=4", Error));
	EXPECT_EQ(PackageFiles().GetFile("../Save/Save4_Game1.usa"), "Game1");
	EXPECT_FALSE(PackageFiles().HasFile("../Save/Save4_Game2.usa"));
	EXPECT_TRUE(PackageFiles().HasFile("../Save/Game5.usa"));
}

// A server URL hands over to a pending level, which the tick goes on
// with; without network it says so and keeps none.
TEST_F(TravelTest, ServerURLsStartAPendingLevel)
{
	ASSERT_NO_FATAL_FAILURE(StartTravel());
	BuildConfig = BUILD_Online;
	FString Error;
	ASSERT_TRUE(Browse("Harbour.jexmap", Error));
	const TCHAR* Server = "00.1A.2B.3C.4D.5E:7777/Beach.jexmap";

	// The do-nothing network: no pending level at all.
	EXPECT_FALSE(Browse(Server, Error));
	EXPECT_TRUE(Error.IsEmpty());
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	ASSERT_EQ(TravelEngine()->Progress.size(), 1u);
	EXPECT_EQ(TravelEngine()->Progress[0], "Networking Failed||6");

	FTravelNetLink Net;
	SetNetDriverLink(&Net);
	Net.GiveDriver = false;
	EXPECT_FALSE(Browse(Server, Error));
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	EXPECT_EQ(TravelEngine()->Progress.back(), "Networking Failed|no adapter|6");

	Net.GiveDriver = true;
	EXPECT_FALSE(Browse(Server, Error));
	EXPECT_NE(Engine->PendingLevel, nullptr);
	EXPECT_FALSE(Browse(Server, Error));
	EXPECT_NE(Engine->PendingLevel, nullptr);
	EXPECT_TRUE(Error.IsEmpty());
	// The second connection drops the first one's.
	const std::string Host = "00.1A.2B.3C.4D.5E";
	EXPECT_EQ(Net.Requests, std::vector<std::string>({Host, Host, "close", "flush", Host}));
	EXPECT_STREQ(LevelName(), "Harbour");

	// The offline build has no network: nothing happens at all.
	Engine->CancelPending();
	BuildConfig = BUILD_Offline;
	const size_t Messages = TravelEngine()->Progress.size();
	EXPECT_FALSE(Browse(Server, Error));
	BuildConfig = BUILD_Online;
	EXPECT_TRUE(Error.IsEmpty());
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	EXPECT_EQ(TravelEngine()->Progress.size(), Messages);

	// An engine that is no client does not open servers.
	EngineIsClient = 0;
	EXPECT_FALSE(Browse(Server, Error));
	EXPECT_TRUE(TravelHasText(Error, "ServerOpen")) << *Error;
}

// The save folder's names: an empty or escaping folder is the data
// device's top, never a host's root; a saved game's hub levels never
// share a name with each other or with a saved game.
TEST_F(TravelTest, SaveFolderNamesStayApartAndInside)
{
	ASSERT_NO_FATAL_FAILURE(StartTravel(""));
	EXPECT_STREQ(*SaveGameFileName(0), "Save0.usa");
	EXPECT_STREQ(*HubFileName(2), "Game2.usa");
	{
		// Each refused folder is said once, with its reason.
		FTravelWarnings Warnings;
		for (const TCHAR* Folder : {"/", "/tmp", "../../Save", "host0:Save", "C:\\Save"})
		{
			System->SavePath = Folder;
			EXPECT_STREQ(*SaveGameFileName(12), "Save12.usa") << Folder;
			EXPECT_STREQ(*HubFileName(0), "Game0.usa") << Folder;
			EXPECT_EQ(Warnings.CountWith(std::string("The save folder SavePath=") + Folder + " is refused ("), 1) << Folder;
		}
		EXPECT_EQ(Warnings.CountWith("(its \"..\" leads out of the game's folders): the saves go to the System folder"), 1);
		EXPECT_EQ(Warnings.CountWith("(it names a device or drive)"), 2);
	}
	System->SavePath = "../Save";
	EXPECT_STREQ(*SaveGameFileName(12), "../Save/Save12.usa");
	// The boot places the folder: the stick takes it as it stands, a disc
	// boot's is on the stick, a host boot's inside the host's folder.
	const struct
	{
		INT Root;
		const TCHAR* Folder;
		const TCHAR* Name;
	} Boots[] = {
		{DATA_ROOT_Disc, "../Save", "ms0:../Save/Save12.usa"},
		{DATA_ROOT_Disc, "", "ms0:Save12.usa"},
		{DATA_ROOT_Host, "../Save", "Save/Save12.usa"},
		{DATA_ROOT_Host, "..", "Save12.usa"},
		{DATA_ROOT_Host, "Saves/..", "Saves/../Save12.usa"},
	};
	for (const auto& B : Boots)
	{
		SetDataRoot(B.Root);
		System->SavePath = B.Folder;
		EXPECT_STREQ(*SaveGameFileName(12), B.Name) << B.Root << " " << B.Folder;
	}
	SetDataRoot(DATA_ROOT_MemoryStick);
	System->SavePath = "../Save";

	std::set<std::string> Names;
	size_t Count = 0;
	for (INT Save = 0; Save < 12; Save++)
	{
		Names.insert(*SaveGameFileName(Save));
		Count++;
		for (INT Depth = 0; Depth < 12; Depth++, Count++)
			Names.insert(*SavedHubFileName(Save, Depth));
	}
	EXPECT_EQ(Names.size(), Count) << "save 1 level 0 is not save 10";

	// A hub level pushed with an empty save folder lands at the top, and
	// "pop" finds it there.
	System->SavePath = "";
	FString Error;
	ASSERT_TRUE(Browse("Harbour.jexmap", Error));
	ASSERT_TRUE(Browse("Beach.jexmap?push", Error));
	EXPECT_TRUE(PackageFiles().HasFile("Game0.usa"));
	EXPECT_FALSE(PackageFiles().HasFile("/Game0.usa"));
	EXPECT_TRUE(Browse("Beach.jexmap?pop", Error)) << *Error;
	EXPECT_STREQ(LevelName(), "Game0");
}

// Map and link names from a URL never lead out of the data device.
TEST_F(TravelTest, URLNamesStayInsideTheDataDevice)
{
	// What a refusal says (null: the name stays inside).
	const struct
	{
		const TCHAR* Name;
		const char* Why;
	} Names[] = {
		{"Harbour.jexmap", nullptr},
		{"../Save/Save3.usa", nullptr},
		{"Maps/../../Save/x.usa", nullptr},
		{"./a/./b", nullptr},
		{"", nullptr},
		{"../../x.jexmap", "leads out of the game's folders"},
		{"..\\..\\x.jexmap", "leads out of the game's folders"},
		{"/etc/passwd", "begins at the root of the host's files"},
		{"\\x", "begins at the root of the host's files"},
		{"host0:x", "names a device or drive"},
		{"ms0:/x", "names a device or drive"},
		{"C:x", "names a device or drive"},
		{"a\nb", "holds a control character"},
	};
	for (const auto& N : Names)
	{
		const TCHAR* Why = DataDeviceNameRefusal(N.Name);
		EXPECT_EQ(IsDataDeviceName(N.Name), N.Why == nullptr) << N.Name;
		EXPECT_EQ(Why == nullptr, N.Why == nullptr) << N.Name;
		if (Why && N.Why)
		{
			EXPECT_NE(std::string(Why).find(N.Why), std::string::npos) << N.Name << ": " << Why;
		}
	}

	ASSERT_NO_FATAL_FAILURE(StartTravel());
	PackageFiles().SetFile("../../Out.tessel.ini", "[Link]\nServer=Beach.jexmap\n");
	PackageFiles().SetFile("../../Out.jexmap", PackageFiles().GetFile("Beach.jexmap"));
	FString Error;
	ASSERT_TRUE(Browse("Harbour.jexmap", Error));
	// Each refusal is in the warning log, with its reason.
	const struct
	{
		const TCHAR* Map;
		const char* Said;
	} Refused[] = {
		{"../../Out.tessel", nullptr},
		{"../../Out.jexmap", "(the map's name is refused: its \"..\" leads out of the game's folders)"},
		{"host0:Beach.jexmap", "(the map's name is refused: it names a device or drive)"},
	};
	for (const auto& R : Refused)
	{
		SCOPED_TRACE(R.Map);
		FTravelWarnings Warnings;
		FURL URL = MapURL(R.Map);
		EXPECT_FALSE(Engine->Browse(URL, nullptr, Error));
		EXPECT_FALSE(Error.IsEmpty());
		EXPECT_STREQ(LevelName(), "Harbour");
		if (R.Said)
		{
			EXPECT_NE(std::string(*Error).find(R.Said), std::string::npos) << *Error;
			EXPECT_EQ(Warnings.CountWith(std::string("Cannot load the map: ") + *Error), 1);
		}
	}
}

// A local player's travel request leaves the full-screen view first; a
// player that is no viewport, or another engine's request, records nothing.
// The login challenge's answer is the same on both sides.
TEST_F(TravelTest, ClientTravelAndChallenge)
{
	ASSERT_NO_FATAL_FAILURE(StartTravel());
	FTravelClientLink Client;
	SetClientLink(&Client);
	GameEngineLink->SetClientTravel(nullptr, Engine, "Harbour.jexmap", 0, 0);
	EXPECT_TRUE(Client.Commands.empty()) << "another engine's request";
	Engine->SetClientTravel(Engine->GetOuter(), "Harbour.jexmap", 1, 2);
	EXPECT_EQ(Client.Commands, std::vector<std::string>({"FULLSCREENVIEWPORT 0"}));

	EXPECT_EQ(Engine->ChallengeResponse(1234), Engine->ChallengeResponse(1234));
	EXPECT_NE(Engine->ChallengeResponse(1234), Engine->ChallengeResponse(1235));
}
