// The game engine's init without a client: the start URL of the command
// line, the start mode, the sound bank map name, the start map's load, the
// saved-game store, the mission list and the menu manager's set-up, the
// tactical-view textures and the HUD's sprite tables, through recording
// links in place of the game rules, the front end and the HUD.
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/object/Class.h"
#include "engine/framework/HudSpriteLink.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/GameEngineInit.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MissionListLink.h"
#include "engine/level/Level.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/game_engine/GameEngineFixture.h"
#include "tests/support/PackageFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
	std::string InitTestLog;

	class FInitTestMissionList : public FMissionListLink
	{
	public:
		bool Exists = false;
		bool HasList() override { return Exists; }
		void CreateList() override
		{
			Exists = true;
			InitTestLog += "list.create;";
		}
		void LoadCounts() override { InitTestLog += "list.counts;"; }
		void SyncWithURL(const FURL& URL, const TCHAR* Options) override
		{
			InitTestLog += std::string("list.sync ") + *URL.Map + " " + Options + ";";
		}
		// Known maps: "M01" a story map, "X05" an extra, "SKR_Farm" a
		// skirmish map.
		bool MapNameToUMDName(const TCHAR* Map, INT Kind, INT Variant, FString& Out) override
		{
			const struct
			{
				const TCHAR* Map;
				INT Kind;
				const TCHAR* Umd;
			} Known[] = {{"M01", 2, "M01_UMD"}, {"X05", 5, "X05_UMD"}, {"SKR_Farm", 3, "SKR_FARM_UMD"}};
			for (const auto& K : Known)
				if (Variant == 0 && Kind == K.Kind && StrCompareNoCase(Map, K.Map) == 0)
				{
					Out = K.Umd;
					return true;
				}
			return false;
		}
		void SelectMissionOfKind(INT Index, INT Kind) override
		{
			InitTestLog += "list.select " + std::to_string(Index) + " " + std::to_string(Kind) + ";";
		}
	};

	class FInitTestMenus : public FMenuManagerLink
	{
	public:
		bool Exists = false;
		bool HasManager() override { return Exists; }
		void CreateManager() override
		{
			Exists = true;
			InitTestLog += "menu.create;";
		}
		void Init(INT Language) override { InitTestLog += "menu.init " + std::to_string(Language) + ";"; }
		void SetViewport(UObject* Viewport) override { InitTestLog += Viewport ? "menu.viewport;" : "menu.noviewport;"; }
		void SetLevel(AActor* Info) override { InitTestLog += std::string("menu.info ") + (Info ? Info->GetName() : "none") + ";"; }
		void SetCurrentLevel(ULevel* Level) override
		{
			InitTestLog += std::string("menu.level ") + (Level ? Level->GetOutermost()->GetName() : "none") + ";";
		}
		void SetGUIController(UObject* Controller) override { InitTestLog += Controller ? "menu.gui;" : "menu.nogui;"; }
		void LoadDocument(const TCHAR* Name, INT Slot) override
		{
			InitTestLog += std::string("menu.load ") + Name + " " + std::to_string(Slot) + ";";
		}
		void SwitchToPage(const TCHAR* Page) override { InitTestLog += std::string("menu.page ") + Page + ";"; }
	};

	class FInitTestHud : public FHudSpriteLink
	{
	public:
		void InitSpriteTables() override { InitTestLog += "hud.tables;"; }
	};

	class GameEngineInitTest : public GameEngineFixture
	{
	protected:
		FInitTestMissionList Missions;
		FInitTestMenus Menus;
		FInitTestHud Hud;
		std::string SavedLine;

		void SetUp() override
		{
			SavedLine = GetCommandLineText();
			InitTestLog.clear();
			Missions.Exists = false;
			Menus.Exists = false;
			SetMissionListLink(&Missions);
			SetMenuManagerLink(&Menus);
			SetHudSpriteLink(&Hud);
			EngineIsClient = 0;
			MenuMapMode = 0;
			SkirmishHostStarted = 0;
			GameLanguage = 2;
		}
		void TearDown() override
		{
			SetMissionListLink(nullptr);
			SetMenuManagerLink(nullptr);
			SetHudSpriteLink(nullptr);
			EngineIsClient = 1;
			MenuMapMode = 0;
			SkirmishHostStarted = 0;
			GameLanguage = 1;
			SetCommandLineText(SavedLine.c_str());
			GameEngineFixture::TearDown();
		}

		// The fixture's engine before any init, with the maps written and
		// Line as the command line; then the game engine's init.
		void RunInit(const TCHAR* Line)
		{
			std::vector<std::pair<const TCHAR*, std::string>> Maps;
			for (const TCHAR* File : {"Menumap0.jexmap", "M01.jexmap", "SKR_Farm.jexmap"})
				Maps.emplace_back(File, WriteGameEngineMap(File));
			ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
			for (const auto& [File, Bytes] : Maps)
				PackageFiles().SetFile(File, Bytes);
			Config.emplace();
			Config->Init("game.ini", "user.ini", 0);
			const TCHAR* Url[][2] = {{"Protocol", "unreal"}, {"Name", "Player"}, {"Map", "Menumap0.jexmap"},
				{"LocalMap", "Menumap0.jexmap"}, {"MapExt", "jexmap"}, {"SaveExt", "usa"}, {"Port", "7777"}};
			for (const auto& U : Url)
				Config->SetString("URL", U[0], U[1]);
			SavedConfig = GlobalConfigCache;
			GlobalConfigCache = &*Config;
			ScriptingEnabled = 1;
			Engine = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), UObject::GetTransientPackage(),
				FName("InitTestEngine", FNAME_Add), 0);
			ASSERT_NE(Engine, nullptr);
			SetCommandLineText(Line);
			Engine->Init();
		}
	};
}

// The menu map: start mode 4 and its sound banks, the map loaded, the
// mission list and the menu manager set up in order with the main menu's
// document on the memory card page, the menu-map flag set, no tactical
// textures and no HUD tables.
TEST_F(GameEngineInitTest, TheMenuMapOpensTheMainMenu)
{
	ASSERT_NO_FATAL_FAILURE(RunInit("Menumap0.jexmap -autoexit"));
	EXPECT_EQ(Engine->StartMode, FGameEngineLink::StartMenuMap);
	EXPECT_STREQ(SoundBankMapName, "menumap0");
	ASSERT_NE(Engine->CurrentLevel, nullptr);
	EXPECT_STREQ(Engine->CurrentLevel->GetOutermost()->GetName(), "Menumap0");
	EXPECT_EQ(Engine->Client, nullptr);
	EXPECT_EQ(Engine->EntryLevel, nullptr) << "no client: no entry level";
	EXPECT_NE(SavedGameStore, nullptr);
	EXPECT_EQ(InitTestLog, "list.create;list.counts;list.sync Menumap0.jexmap Menumap0.jexmap;"
						   "menu.create;menu.init 2;menu.noviewport;menu.info LevelInfo0;menu.level Menumap0;menu.nogui;"
						   "list.select 0 1;menu.load QOR_Menu.mgb -1;menu.page P_MemoryCard;");
	EXPECT_EQ(MenuMapMode, 1);
	for (UObject* Texture : TacticalViewTextures)
		EXPECT_EQ(Texture, nullptr);
}

// Other maps: the in-game document, the tactical textures looked up (none
// is there) and the HUD's tables; a skirmish map opens its start page and
// marks a listen host; the sound banks follow the mission list's names.
TEST_F(GameEngineInitTest, OtherMapsOpenTheInGameMenus)
{
	const struct
	{
		const TCHAR* Line;
		INT StartMode;
		const TCHAR* Banks;
		const char* Menus;
		BYTE HostStarted;
	} Cases[] = {
		{"M01.jexmap -autoexit", FGameEngineLink::StartStoryMission, "M01_UMD", "menu.load QOR_INGAME.mgb -1;", 0},
		{"SKR_Farm.jexmap?Listen?maxplayers=1 -ssk", FGameEngineLink::StartSkirmish, "SKR_FARM_UMD",
			"menu.load QOR_INGAME.mgb -1;menu.page P_SkirmishStart;", 1},
		{"SKR_Farm.jexmap -ssk", FGameEngineLink::StartSkirmish, "SKR_FARM_UMD", "menu.load QOR_INGAME.mgb -1;menu.page P_SkirmishStart;", 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Line);
		ASSERT_NO_FATAL_FAILURE(RunInit(C.Line));
		EXPECT_EQ(Engine->StartMode, C.StartMode);
		EXPECT_STREQ(SoundBankMapName, C.Banks);
		EXPECT_NE(Engine->CurrentLevel, nullptr);
		EXPECT_EQ(SkirmishHostStarted, C.HostStarted);
		EXPECT_EQ(MenuMapMode, 0);
		const size_t Menus = InitTestLog.find("menu.load");
		ASSERT_NE(Menus, std::string::npos) << InitTestLog;
		EXPECT_EQ(InitTestLog.substr(Menus), std::string(C.Menus) + "hud.tables;");
		for (UObject* Texture : TacticalViewTextures)
			EXPECT_EQ(Texture, nullptr);
		GameEngineInitTest::TearDown();
		GameEngineInitTest::SetUp();
	}
}

// A menu manager that is there already is not set up again, and the
// mission list is then left alone.
TEST_F(GameEngineInitTest, AnExistingMenuManagerIsKept)
{
	Menus.Exists = true;
	ASSERT_NO_FATAL_FAILURE(RunInit("Menumap0.jexmap"));
	EXPECT_EQ(InitTestLog, "hud.tables;");
	EXPECT_EQ(MenuMapMode, 0) << "the flag comes with the menu manager's set-up";
}

// The start mode's rules in their order, and the sound bank map name's.
TEST_F(GameEngineInitTest, StartModeAndSoundBanksFollowTheURLAndTheCommandLine)
{
	const struct
	{
		const TCHAR* Token;
		const TCHAR* Line;
		INT Mode;
	} Modes[] = {
		{"SKR_Farm.jexmap?Listen?maxplayers=1", "SKR_Farm.jexmap?Listen?maxplayers=1", FGameEngineLink::StartSkirmish},
		{"SKR_Farm.jexmap?Listen?maxplayers=2", "SKR_Farm.jexmap?Listen?maxplayers=2", FGameEngineLink::StartNetworkGame},
		{"SKR_Farm.jexmap?Listen", "SKR_Farm.jexmap?Listen -ssk", FGameEngineLink::StartNetworkGame},
		{"SKR_Farm.jexmap", "SKR_Farm.jexmap?PORT=7777", FGameEngineLink::StartNetworkGame},
		{"SKR_Farm.jexmap", "SKR_Farm.jexmap -ssk", FGameEngineLink::StartSkirmish},
		{"Menumap01.jexmap", "Menumap01.jexmap -ssk", FGameEngineLink::StartSkirmish},
		{"MyMenuMap.jexmap", "MyMenuMap.jexmap", FGameEngineLink::StartMenuMap},
		{"M01.jexmap", "M01.jexmap", FGameEngineLink::StartStoryMission},
	};
	for (const auto& M : Modes)
	{
		// The URL of the token as the start-up parses it: its map and
		// options.
		FURL URL("");
		URL.Map = FString(M.Token).Mid(0, (INT)strcspn(M.Token, "?"));
		for (const TCHAR* Option = strchr(M.Token, '?'); Option; Option = strchr(Option + 1, '?'))
			URL.Options.AddItem(FString(Option + 1).Mid(0, (INT)strcspn(Option + 1, "?")));
		EXPECT_EQ(ChooseStartMode(URL, M.Token, M.Line), M.Mode) << M.Line;
	}

	const struct
	{
		const TCHAR* Map;
		INT Mode;
		const TCHAR* Line;
		const TCHAR* Banks;
	} Banks[] = {
		{"M01.jexmap", FGameEngineLink::StartStoryMission, "", "M01_UMD"},
		{"X05.jexmap", FGameEngineLink::StartStoryMission, "", "X05_UMD"},
		{"M99.jexmap", FGameEngineLink::StartStoryMission, "", "menumap0"},
		{"M01.jexmap", FGameEngineLink::StartSkirmish, "", "menumap0"},
		{"SKR_Farm.jexmap", FGameEngineLink::StartNetworkGame, "", "SKR_FARM_UMD"},
		{"SKR_Farm.jexmap", FGameEngineLink::StartMenuMap, "", "menumap0"},
		{"M01.jexmap", FGameEngineLink::StartStoryMission, "M01 Editor (Docks) x", "Docks"},
		{"M01.jexmap", FGameEngineLink::StartStoryMission, "M01 Editor (Docks", "Docks"},
		{"M01.jexmap", FGameEngineLink::StartStoryMission, "M01 Editor", "M01_UMD"},
		{"M01.jexmap", FGameEngineLink::StartStoryMission, "M01 TheEditor (Docks)", "M01_UMD"},
	};
	for (const auto& B : Banks)
	{
		FURL URL("");
		URL.Map = B.Map;
		EXPECT_STREQ(*ChooseSoundBankMapName(URL, B.Mode, B.Line), B.Banks) << B.Map << " " << B.Line;
	}
}
