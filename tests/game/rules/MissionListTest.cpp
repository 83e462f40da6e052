// The mission list on a mission list file written with the engine's ini
// cache: moving and selecting entries (and when the ini is read again),
// following a boot's URL (kind and role from its options, the menu map,
// the lists searched without the extension and ignoring case, the one-digit
// options) and the reboot URLs it builds, with the names that may not go
// into them left out.
#include "game/rules/MissionList.h"
#include "core/config/ConfigCache.h"
#include "core/config/URL.h"
#include "core/files/DevicePaths.h"
#include "devkit/files/MemoryFileManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	struct MissionList : public testing::Test
	{
		FMemoryFileManager Files;
		FFileManager* SavedPlatform = nullptr;
		FFileManager* SavedGlobal = nullptr;
		FConfigCache* SavedConfig = nullptr;
		FConfigCache* Cache = nullptr;
		FMissionList List;

		void SetUp() override
		{
			FURL::Defaults.MapExt = "jexmap";
			SavedPlatform = PlatformFileManager;
			SavedGlobal = GlobalFileManager;
			SavedConfig = GlobalConfigCache;
			PlatformFileManager = GlobalFileManager = &Files;
			Cache = CreateConfigCacheIni();
			GlobalConfigCache = Cache;
			SetDataRoot(DATA_ROOT_Disc);
			// Two story missions (the second with no movie), two skirmish
			// maps and two extras, the first extra also a story mission.
			const char* Values[][2] = {{"MenuMapName4UMD", "MENUMAP0"}, {"MenuMapName4PSP", "Menumap0"}, {"NumberOfStoryMission", "3"},
				{"NumberOfSkrMission", "2"}, {"StoryMissionNameList4PSP(0)", "M01_BEACH"}, {"StoryMissionNameList4PSP(1)", "M02_Town"},
				{"StoryMovieNameList4PSP(0)", "-FM_M01.BIK"}, {"StoryMissionNameList4UMD(0)", "M01UMD"},
				{"SkrMissionNameList4PSP(0)", "SKR_Hill"}, {"SkrMissionNameList4PSP(1)", "SKR_Farm"},
				{"SkrMissionNameList4UMD(1)", "FARM_SOLO"}, {"SkrMissionNameList4UMDS(1)", "FARM_HOST"},
				{"SkrMissionNameList4UMDC(1)", "FARM_CLIENT"}, {"ExtrasList4PSP(0)", "M01_BEACH"},
				{"ExtrasList4PSP(1)", "X_Bonus"}, {"ExtrasList4UMD(1)", "BONUS_UMD"}};
			for (const auto& V : Values)
				Set(V[0], V[1]);
		}
		void TearDown() override
		{
			GMissionList = nullptr;
			GlobalConfigCache = SavedConfig;
			delete Cache;
			PlatformFileManager = SavedPlatform;
			GlobalFileManager = SavedGlobal;
			SetDataRoot(DATA_ROOT_Disc);
			FURL::ForgetDefaults();
		}
		void Set(const char* Key, const char* Value)
		{
			const UBOOL Saved = AllowAnyConfigFile;
			AllowAnyConfigFile = 1;
			Cache->SetString(MissionListSection, Key, Value, MissionListFile);
			AllowAnyConfigFile = Saved;
		}
		void Sync(const char* Text)
		{
			FURL URL(nullptr, Text, TK_Absolute);
			List.SyncWithURL(URL, Text);
		}
		std::string StartURL(INT Index, INT Kind, INT Difficulty = 2, INT Mode = 0)
		{
			FString Map;
			return *List.StartURLOf(Index, Kind, Difficulty, Mode, Map);
		}
	};
}

TEST_F(MissionList, NextAndSelectRefreshTheMapNameOnlyWhenTheSelectionMoves)
{
	EXPECT_EQ(List.MissionIndex, -1);
	EXPECT_EQ(List.StoryCount, 20);
	EXPECT_EQ(List.SkirmishCount, 12);
	List.LoadCounts();
	EXPECT_EQ(List.StoryCount, 20) << "the ini's count does not change it";

	List.Kind = MK_Story;
	EXPECT_STREQ(*List.NextMission(), "M01_BEACH") << "from -1 to 0";
	EXPECT_EQ(List.MissionIndex, 0);
	const struct
	{
		INT Kind, Index;
	} Last[] = {{MK_Story, 19}, {MK_SoloSkirmish, 11}, {MK_NetSkirmish, 11}};
	for (const auto& L : Last)
	{
		SCOPED_TRACE(L.Kind);
		List.Kind = L.Kind;
		List.MissionIndex = L.Index;
		List.MapName = "kept";
		EXPECT_STREQ(*List.NextMission(), "kept");
		EXPECT_EQ(List.MissionIndex, L.Index);
	}

	// The same selection reads nothing: a changed entry is not seen.
	List.SelectMissionOfKind(1, MK_Story);
	EXPECT_STREQ(*List.MapName, "M02_Town");
	Set("StoryMissionNameList4PSP(1)", "M02_Changed");
	EXPECT_STREQ(*List.SelectMission(1), "M02_Town");
	EXPECT_STREQ(*List.SetKind(MK_Story), "M02_Town");
	// A new kind at the same index reads it.
	EXPECT_STREQ(*List.SelectMissionOfKind(1, MK_SoloSkirmish), "SKR_Farm");
	EXPECT_STREQ(*List.SetKind(MK_Story), "M02_Changed");
	// The menu map follows the data root.
	EXPECT_STREQ(*List.SelectMissionOfKind(0, MK_MenuMap), "MENUMAP0");
	SetDataRoot(DATA_ROOT_Host);
	EXPECT_STREQ(*List.SetKind(MK_Story), "M01_BEACH");
	EXPECT_STREQ(*List.SetKind(MK_MenuMap), "Menumap0");
	EXPECT_STREQ(*List.SetKind(MK_Extra), "") << "no list names extras by index";
}

TEST_F(MissionList, TheBootURLGivesKindRoleSelectionAndOptions)
{
	const struct
	{
		const char* URL;
		INT Kind, Role, Index;
		const char* Map;
		INT Difficulty, QTP, Mode;
		INT SinglePlayer;
	} Cases[] = {
		{"M01_BEACH.jexmap?Diff=2?QTP=1", MK_Story, SR_None, 0, "M01_BEACH", 2, 1, 0, 1},
		{"m01_beach.jexmap", MK_Story, SR_None, 0, "M01_BEACH", 0, 0, 0, 1},
		{"M02_Town.jexmap?Diff=12", MK_Story, SR_None, 1, "M02_Town", 1, 0, 0, 1},
		// A story URL naming only an extra.
		{"x_bonus.jexmap", MK_Extra, SR_None, 1, "X_Bonus", 0, 0, 0, 0},
		{"SKR_Farm.jexmap?Listen?port=7777?maxplayers=4", MK_NetSkirmish, SR_Host, 1, "SKR_Farm", 0, 0, 0, 0},
		{"SKR_Hill.jexmap?Listen?maxplayers=1?SMode=2", MK_SoloSkirmish, SR_None, 0, "SKR_Hill", 0, 0, 2, 0},
		{"SKR_Hill.jexmap?Listen?maxplayers=1", MK_SoloSkirmish, SR_None, 0, "SKR_Hill", 0, 0, 0, 1},
		{"SKR_Hill.jexmap?port=7777", MK_NetSkirmish, SR_Joined, 0, "SKR_Hill", 0, 0, 0, 0},
		// A skirmish map without a session: the solo start's reboot.
		{"SKR_Farm.jexmap?REBOOT?QTP=4?Diff=1?SMode=2", MK_SoloSkirmish, SR_None, 1, "SKR_Farm", 1, 4, 2, 0},
		{"skr_farm.jexmap?Name=Anna?Diff=0?SMode=0?QTP=5", MK_SoloSkirmish, SR_None, 1, "SKR_Farm", 0, 5, 0, 1},
		// The menu test follows the options and wins over them.
		{"Menumap0.jexmap?Listen", MK_MenuMap, SR_None, 0, "MENUMAP0", 0, 0, 0, 0},
		// A map in no list keeps the selection; so does a URL without a map
		// (the lists' absent entries read empty).
		{"Elsewhere.jexmap?Diff=3", MK_Story, SR_None, 0, "M01_BEACH", 3, 0, 0, 1},
		{"?Diff=1", MK_Story, SR_None, 0, "M01_BEACH", 1, 0, 0, 1},
		// A key without a digit keeps the field; ".jexmap" is cut only as
		// it is spelled.
		{"M01_BEACH.JEXMAP?Diff=", MK_Story, SR_None, 0, "M01_BEACH", 0, 0, 0, 1},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.URL);
		GMissionList = &List;
		List = FMissionList();
		List.MissionIndex = 0;
		List.MapName = "M01_BEACH";
		List.QTP = 5;
		GNetSessionLeft = 1;
		Sync(C.URL);
		EXPECT_EQ(List.Kind, C.Kind);
		EXPECT_EQ(List.SessionRole, C.Role);
		EXPECT_EQ(List.MissionIndex, C.Index);
		EXPECT_STREQ(*List.MapName, C.Map);
		EXPECT_EQ(List.Difficulty, C.Difficulty);
		EXPECT_EQ(List.QTP, C.QTP) << "an absent ?QTP= gives 0";
		EXPECT_EQ(List.SkirmishMode, C.Mode);
		EXPECT_EQ(GSinglePlayerGame, C.SinglePlayer);
		EXPECT_EQ(GNetSessionLeft, 0);
	}
	// "?Diff=" at the end of the text (or before another option) keeps
	// the difficulty.
	for (const char* Text : {"M01_BEACH.jexmap?Diff=", "M01_BEACH.jexmap?Diff=?QTP=4"})
	{
		List.Difficulty = 2;
		Sync(Text);
		EXPECT_EQ(List.Difficulty, 2) << Text;
	}
	EXPECT_EQ(List.QTP, 4);
	// A story mission that is an extra too is the story mission.
	Sync("M01_BEACH.jexmap");
	EXPECT_EQ(List.Kind, MK_Story);
	// An earlier difficulty stays when the URL has none; a joined game
	// keeps its host.
	List.Difficulty = 2;
	Sync("00.1A.2B.3C.4D.5E:7777/SKR_Farm.jexmap?port=7777");
	EXPECT_EQ(List.Difficulty, 2);
	EXPECT_STREQ(*List.ServerHost, "00.1A.2B.3C.4D.5E");
}

TEST_F(MissionList, StartURLsAndTheNamesLeftOutOfThem)
{
	List.QTP = 1;
	const struct
	{
		INT Index, Kind, Difficulty, Mode;
		const char* URL;
	} Cases[] = {
		{0, MK_MenuMap, 1, 0, "MENUMAP0.jexmap?REBOOT?QTP=1"},
		{0, MK_Story, 2, 0, "M01_BEACH.jexmap?REBOOT?QTP=1?Diff=2 -FM_M01.BIK"},
		{1, MK_Story, 0, 0, "M02_Town.jexmap?REBOOT?QTP=1?Diff=0"},
		{1, MK_SoloSkirmish, 1, 3, "SKR_Farm.jexmap?REBOOT?QTP=1?Diff=1?SMode=3 -ssk"},
		{0, MK_NetSkirmish, 2, 3, "SKR_Hill.jexmap?REBOOT?QTP=1?Diff=2"},
		// No entry: no map.
		{2, MK_Story, 2, 0, ""},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.URL);
		EXPECT_EQ(StartURL(C.Index, C.Kind, C.Difficulty, C.Mode), C.URL);
	}
	// A map that would add options, and a movie that would add a switch.
	Set("StoryMissionNameList4PSP(1)", "M01?game=X");
	EXPECT_EQ(StartURL(1, MK_Story), "");
	Set("StoryMovieNameList4PSP(0)", "-FM_A.BIK -HOST");
	EXPECT_EQ(StartURL(0, MK_Story), "M01_BEACH.jexmap?REBOOT?QTP=1?Diff=2");
	for (const char* Movie : {"-EM_Outro.BIK", "-FM_A_1-b.BIK"})
	{
		Set("StoryMovieNameList4PSP(0)", Movie);
		EXPECT_EQ(StartURL(0, MK_Story), std::string("M01_BEACH.jexmap?REBOOT?QTP=1?Diff=2 ") + Movie);
	}
	for (const char* Movie : {"FM_A.BIK", "-XM_A.BIK", "-FM_.BIK", "-FM_A.bik", "-FM_A/B.BIK"})
	{
		Set("StoryMovieNameList4PSP(0)", Movie);
		EXPECT_EQ(StartURL(0, MK_Story), "M01_BEACH.jexmap?REBOOT?QTP=1?Diff=2") << Movie;
	}
}

TEST_F(MissionList, StartingStoresTheSelectionAndAnEmptyEntryStartsTheMenu)
{
	List.Kind = MK_Story;
	List.MissionIndex = 0;
	// Without a menu viewport nothing travels, but the selection is kept:
	// the menu map keeps the kind, a mission takes its own.
	List.StartMission(0, MK_MenuMap, SR_None, 1, 0);
	EXPECT_EQ(List.Kind, MK_Story);
	EXPECT_STREQ(*List.MapName, "MENUMAP0");
	List.StartMission(1, MK_SoloSkirmish, SR_Host, 2, 1);
	EXPECT_EQ(List.Kind, MK_SoloSkirmish);
	EXPECT_EQ(List.MissionIndex, 1);
	EXPECT_EQ(List.SessionRole, SR_Host);
	EXPECT_STREQ(*List.MapName, "SKR_Farm");
	EXPECT_EQ(List.Difficulty, 0) << "not stored by a start";
	// An entry without a map starts the menu map instead.
	List.StartMission(5, MK_Story, SR_None, 2, 0);
	EXPECT_EQ(List.MissionIndex, 0);
	EXPECT_STREQ(*List.MapName, "MENUMAP0");
	EXPECT_EQ(List.Kind, MK_SoloSkirmish);
}

TEST_F(MissionList, DiscNamesAreBoundByTheIniCountsAndChosenByKind)
{
	const struct
	{
		const char* Map;
		INT Kind, Variant;
		const char* UMD;
	} Cases[] = {
		{"m01_beach", MK_Story, 0, "M01UMD"},
		{"SKR_Farm", MK_SoloSkirmish, 0, "FARM_SOLO"},
		{"SKR_Farm", MK_NetSkirmish, 2, "FARM_HOST"},
		{"SKR_Farm", MK_NetSkirmish, 1, "FARM_CLIENT"},
		// Another variant gives the entry itself.
		{"skr_farm", MK_NetSkirmish, 0, "SKR_Farm"},
		{"X_Bonus", MK_Extra, 0, "BONUS_UMD"},
		{"Nowhere", MK_Story, 0, nullptr},
		// Short names are compared whole.
		{"M01", MK_Story, 0, nullptr},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Map);
		FString Out = "left";
		EXPECT_EQ(MapNameToUMDName(C.Map, C.Kind, C.Variant, Out), C.UMD != nullptr);
		EXPECT_STREQ(*Out, C.UMD ? C.UMD : "left");
	}
	// The ini's counts bound the search.
	Set("NumberOfSkrMission", "1");
	FString Out;
	EXPECT_FALSE(MapNameToUMDName("SKR_Farm", MK_SoloSkirmish, 0, Out));
}
