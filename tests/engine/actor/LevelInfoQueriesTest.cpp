// The level info's queries: the local player's controller, found among
// the level's actors and kept, and the map's localised texts looked up in
// its own package.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "devkit/files/MemoryFileManager.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/PawnLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
	// Players by controller (any object stands for one); a viewport is one
	// named "Viewport...".
	struct FQueryPawnLink : FPawnLink
	{
		// The link holds only what a test puts here, so clearing the map makes every controller
		// playerless at once.
		std::map<AActor*, UObject*> Players;
		// Asking first with count keeps operator[] from adding a null entry for a controller that
		// was merely looked up.
		UObject* GetPlayer(AActor* Controller) override { return Players.count(Controller) ? Players[Controller] : nullptr; }
	};
	struct FQueryClientLink : FClientLink
	{
		// A null player is refused before its name is read, and rfind with position 0 matches at
		// the very start only, so "Connection0" does not pass.
		bool IsViewport(UObject* Player) override { return Player && std::string(Player->GetName()).rfind("Viewport", 0) == 0; }
	};

	struct LevelInfoQueries : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		FQueryPawnLink Pawns;
		FQueryClientLink Client;

		void SetUp() override
		{
			// The package system has to run before the classes are registered, and both come
			// before the first object is constructed.
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "QueryMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			// The query walks the actors of the owning level, so the info must know its level
			// before any test asks it.
			Info->OwningLevel = Level;
			Level->Actors.AddItem(Info);
			SetPawnLink(&Pawns);
			SetClientLink(&Client);
		}
		void TearDown() override
		{
			// Both links point at members of this fixture, so the globals let go of them before
			// the fixture dies.
			SetPawnLink(nullptr);
			SetClientLink(nullptr);
			StopPackageSystem();
		}
		// The order of calls is the order in the level's actor list, which decides who counts as
		// first. A null PlayerName leaves the controller out of the map, so the link answers that
		// it has no player.
		AActor* Controller(const TCHAR* Name, const TCHAR* PlayerName, bool bPlayerController = true)
		{
			AActor* A = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName(Name), 0);
			if (bPlayerController)
				A->ActorFlags3 |= AActor::bIsPlayerController;
			if (PlayerName)
				Pawns.Players[A] = UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName(PlayerName), 0);
			Level->Actors.AddItem(A);
			return A;
		}
	};
}

TEST_F(LevelInfoQueries, LocalPlayerControllerIsTheFirstWithAViewportAndIsKept)
{
	// Each of these two misses one condition: "Remote" has the flag but its player is no viewport,
	// and "NotAPlayer" has a viewport but lacks the flag.
	Controller("Remote", "Connection0");
	Controller("NotAPlayer", "ViewportX", false);
	EXPECT_EQ(Info->GetLocalPlayerController(), nullptr);
	EXPECT_EQ(Info->LocalPlayerController, nullptr) << "nothing kept when none is found";

	AActor* Local = Controller("Local", "Viewport0");
	AActor* Second = Controller("Second", "Viewport1");
	EXPECT_EQ(Info->GetLocalPlayerController(), Local);
	// The second player is put aside before the map is emptied. With no players left a new search
	// would find nobody, so the next answer can only come from the kept pointer.
	UObject* SecondViewport = Pawns.Players[Second];
	Pawns.Players.clear();
	EXPECT_EQ(Info->GetLocalPlayerController(), Local) << "kept for the life of the level";

	// Until it is destroyed: then it is looked for again.
	Local->ActorFlags2 |= AActor::bDeleted;
	// The deleted controller is no longer answered, and the search that follows fails because the
	// map is still empty. Once the second player is back, the same call finds "Second".
	EXPECT_EQ(Info->GetLocalPlayerController(), nullptr);
	Pawns.Players[Second] = SecondViewport;
	EXPECT_EQ(Info->GetLocalPlayerController(), Second);
}

TEST_F(LevelInfoQueries, MapTextsComeFromTheMapsOwnPackage)
{
	// No file is put in, so each lookup below misses and its text shows which package, section and
	// key were asked for.
	FMemoryFileManager Files;
	FConfigCacheIni Cache;
	// This fixture does not save these globals itself. They are put back at the end of the test
	// because they point at locals that die with it.
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	const INT SavedStarted = EngineStarted;
	PlatformFileManager = GlobalFileManager = &Files;
	Cache.Init("pspgamenw.ini", "pspuser.ini", 0);
	GlobalConfigCache = &Cache;
	EngineStarted = 1;

	// A missing entry names the package and section that were asked.
	Info->LocalizationName = "Dock_7b";
	// Empty section and package arguments fall back to "LocalizedStrings" and the map's own name,
	// upper-cased behind "S_". The next call shows that given arguments are used as written.
	EXPECT_STREQ(*Info->S_Localize("Title", "", ""), "<?int?S_DOCK_7B.LocalizedStrings.Title?>");
	EXPECT_STREQ(*Info->S_Localize("Title", "Other", "Menu"), "<?int?Other.Menu.Title?>");
	// A game info with its unprefixed flag drops the "S_".
	AGameInfo* Game = (AGameInfo*)UObject::ConstructObject(AGameInfo::GetClassObject(), Map, FName("Game"), 0);
	Info->Game = Game;
	// Having a game info changes nothing by itself; the prefix goes only once the flag is set.
	EXPECT_STREQ(*Info->S_Localize("Title", "", ""), "<?int?S_DOCK_7B.LocalizedStrings.Title?>");
	Game->GameInfoFlags |= AGameInfo::bUnprefixedLocalization;
	EXPECT_STREQ(*Info->S_Localize("Title", "", ""), "<?int?DOCK_7B.LocalizedStrings.Title?>");
	Info->LocalizationOverride = "Shared";
	// The override replaces the map's name and is used as written, without the upper-casing.
	EXPECT_STREQ(*Info->S_Localize("Title", "", ""), "<?int?Shared.LocalizedStrings.Title?>");

	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
	GlobalConfigCache = SavedCache;
	EngineStarted = SavedStarted;
}
