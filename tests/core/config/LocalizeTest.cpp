/*
 * Checks how localised texts are found: which file a name and language lead to, what a lookup
 * returns when the text is there or not, and which files the preload reads in which order. The
 * fixture puts an in-memory file manager and a config cache into the engine's globals, so a lookup
 * goes from Localize through GlobalConfigCache to texts the test has set. The file manager's
 * Opened list serves as the trace of what was asked for. Tests that need a second cache swap the
 * global pointer and put it back before that cache goes out of scope.
 */
#include "devkit/files/MemoryFileManager.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/containers/TextParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "core/base/CoreGlobals.h"
#include "tests/support/PollingCoreHost.h"

namespace
{
	// Kept at file level because the poll hook is a plain function with no context argument; SetUp
	// sets it back to zero for each test.
	INT PollCount = 0;
	void CountPoll() { PollCount++; }

	// The engine has started; the system's cache reads from memory.
	class LocalizeTest : public testing::Test
	{
	protected:
		// Declared before Cache, so it is destroyed after it.
		FMemoryFileManager Files;
		FConfigCacheIni Cache;
		// These initialisers run when the fixture is built, before SetUp, and so hold the values
		// from before the swap.
		FFileManager* SavedPlatform = PlatformFileManager;
		FFileManager* SavedGlobal = GlobalFileManager;
		FConfigCache* SavedCache = GlobalConfigCache;
		INT SavedStarted = EngineStarted;
		INT SavedLanguage = GameLanguage;
		// SetUp leaves the build alone; it is saved because the preload test switches it to
		// BUILD_Offline.
		EBuildConfig SavedBuild = BuildConfig;

		void SetUp() override
		{
			// Swapped before Cache.Init, so that a file the cache asks for is looked up in memory.
			PlatformFileManager = GlobalFileManager = &Files;
			Cache.Init("pspgamenw.ini", "pspuser.ini", 0);
			GlobalConfigCache = &Cache;
			EngineStarted = 1;
			GameLanguage = LANG_English;
			PollCount = 0;
			SetTestPoll(CountPoll);
		}
		// GoogleTest runs this even after a failed ASSERT, so the globals do not keep pointing at
		// members of a destroyed fixture. The start map and the flag are cleared, not restored.
		void TearDown() override
		{
			PlatformFileManager = SavedPlatform;
			GlobalFileManager = SavedGlobal;
			GlobalConfigCache = SavedCache;
			EngineStarted = SavedStarted;
			GameLanguage = SavedLanguage;
			BuildConfig = SavedBuild;
			SetTestPoll(nullptr);
			StartMapName[0] = 0;
			AllowAnyConfigFile = 0;
		}
		// Names of the readers made, a run of the same name counted once.
		std::vector<std::string> OpenedOnce() const
		{
			std::vector<std::string> Names;
			// Only neighbours are folded: A, A, B, A gives A, B, A. A file read again later
			// therefore still shows up in an order check.
			for (const std::string& Name : Files.Opened)
				if (Names.empty() || Names.back() != Name)
					Names.push_back(Name);
			return Names;
		}
		// Compares the whole name with case, folder included, so "Engine.INT" would not count as
		// "Engine.int".
		bool Opened(const std::string& Name) const
		{
			for (const std::string& N : Files.Opened)
				if (N == Name)
					return true;
			return false;
		}
	};
}

TEST_F(LocalizeTest, KeysComeBackUnchangedBeforeTheEngineStarts)
{
	Files.SetFile("Core.int", "[General]\nNone=Nothing\n");
	// The file and the cache could both answer here, so getting the key back shows that
	// EngineStarted alone stops the lookup. The null cache is then tried the same way.
	EngineStarted = 0;
	EXPECT_STREQ(Localize("General", "None", "Core", "int"), "None");
	EngineStarted = 1;
	GlobalConfigCache = nullptr;
	EXPECT_STREQ(Localize("General", "None", "Core", "int"), "None");
	// Has to come before the last lookup, which does read the file.
	EXPECT_TRUE(Files.Opened.empty());
	GlobalConfigCache = &Cache;
	EXPECT_STREQ(Localize("General", "None", "Core", "int"), "Nothing");
}

TEST_F(LocalizeTest, FileNamesFollowTheLanguage)
{
	// Too long for the output buffer: the builder must return 0 and still leave an empty,
	// terminated string in Out.
	const std::string Long(300, 'N');
	const struct
	{
		// 0 and 9 are not languages of the table and take the English form, without folder and
		// with ".int".
		INT Language;
		// An extension given here is dropped. A known map code anywhere in the name replaces the
		// whole name: "xxD1_0930yy.unr" holds D1_0930 and becomes D1_0930_VIERVILLE. "d1_0930"
		// stays as it is, since codes compare with case.
		std::string Name;
		// An empty text means that the call must fail. Extras keeps ".ini" in every language and
		// gets only the folder.
		const char* Expected;
	} Cases[] =
		{
			{LANG_English, "Engine", "Engine.int"},
			{LANG_English, "Engine.INT", "Engine.int"},
			{LANG_French, "Engine.INT", "fra\\Engine.fra"},
			{LANG_Spanish, "Engine", "esp\\Engine.esp"},
			{LANG_German, "Engine", "deu\\Engine.deu"},
			{LANG_Italian, "Engine", "ita\\Engine.ita"},
			{0, "Engine", "Engine.int"},
			{9, "Engine", "Engine.int"},
			{LANG_Spanish, "xxD1_0930yy.unr", "esp\\D1_0930_VIERVILLE.esp"},
			{LANG_English, "D0_0700_EXIT2", "D0_0700_EXIT4.int"},
			{LANG_English, "d1_0930", "d1_0930.int"},
			{LANG_English, "extras", "Extras.ini"},
			{LANG_French, "Extras.int", "fra\\Extras.ini"},
			{LANG_English, "MenuMap", "MenuMap.int"},
			// The last row is a map like any other.
			{LANG_English, "SKR_US_TAKINGTHEHILL_b", "S_SKR_US_TAKINGTHEHILL.int"},
			{LANG_English, Long, ""},
		};
	for (const auto& Case : Cases)
	{
		GameLanguage = Case.Language;
		TCHAR Out[LOCALISATION_NAME_SIZE];
		EXPECT_EQ(BuildLocalisationFileName(Case.Name.c_str(), Out) != 0, Case.Expected[0] != 0) << Case.Name;
		EXPECT_STREQ(Out, Case.Expected) << Case.Name << " in language " << Case.Language;
	}
}

TEST_F(LocalizeTest, KnownMapTable)
{
	for (INT Row = 0; Row < KNOWN_MAP_COUNT; Row++)
	{
		// Holds only while no earlier code is contained in a later one, because the first match
		// wins. A new row that breaks this fails here.
		EXPECT_EQ(FindKnownMapIndex(KnownMapCodes[Row]), Row) << KnownMapCodes[Row];
		// A miss must not look like a row number.
		EXPECT_NE(Row, KNOWN_MAP_NONE);
	}
	// This text is also the file name of row 2, so a name from the table passed through the search
	// again may land on another row.
	EXPECT_EQ(FindKnownMapIndex("D0_0700_EXIT2"), 1) << "the first code in row order wins";
	// Row 16 has the code D07_1501 but the name D07_1500_BLOODYGULCH, so names cannot be derived
	// from codes.
	EXPECT_EQ(FindKnownMapIndex("prefix-D07_1501-suffix"), 16);
	EXPECT_EQ(FindKnownMapIndex("Entry"), KNOWN_MAP_NONE);
	EXPECT_EQ(FindKnownMapIndex(""), KNOWN_MAP_NONE);
	EXPECT_EQ(FindKnownMapIndex("skr_us_takingthehill"), KNOWN_MAP_NONE) << "codes compare with case";
	// The names run parallel to the codes. A row added to just one of the tables shifts these
	// fixed positions.
	EXPECT_STREQ(MapLocalisationNames[2], "D0_0700_EXIT2");
	EXPECT_STREQ(MapLocalisationNames[16], "D07_1500_BLOODYGULCH");
	EXPECT_STREQ(MapLocalisationNames[27], "S_SKR_DE_CHURCH");
	EXPECT_STREQ(MapLocalisationNames[38], "S_SKR_US_TAKINGTHEHILL");
}

TEST_F(LocalizeTest, LookupsReadTheLanguageFolderAndExtension)
{
	Files.SetFile("Engine.int", "[General]\nFoo=Hello\n");
	Files.SetFile("fra\\Engine.fra", "[General]\nFoo=Bonjour\n");
	Files.SetFile("esp\\Engine.esp", "[General]\nFoo=Hola\n");
	// English needs no preload: the file is read on the first lookup.
	EXPECT_STREQ(Localize("General", "Foo", "Engine", "int"), "Hello");
	EXPECT_STREQ(LocalizeGeneral("Foo", "Engine.INT", "int"), "Hello");
	EXPECT_TRUE(Opened("Engine.int"));

	const struct
	{
		INT Language;
		const char* Ext;
		const char* File;
		const char* Text;
	} Cases[] =
		{
			{LANG_French, "fra", "fra\\Engine.fra", "Bonjour"},
			{LANG_Spanish, "esp", "esp\\Engine.esp", "Hola"},
		};
	for (const auto& Case : Cases)
	{
		// A new cache for each language, so that nothing loaded earlier can answer.
		FConfigCacheIni Local;
		Local.Init("pspgamenw.ini", "pspuser.ini", 0);
		GlobalConfigCache = &Local;
		GameLanguage = Case.Language;
		// For French this is "<?fra?Engine.General.Foo?>".
		std::string Missing = std::string("<?") + Case.Ext + "?Engine.General.Foo?>";
		EXPECT_EQ(Localize("General", "Foo", "Engine", Case.Ext), Missing) << "found only once the preload loaded it";
		// Engine is on the preload list, which is why its text is found from here on.
		PreloadLocalisationFiles();
		EXPECT_STREQ(Localize("General", "Foo", "Engine", Case.Ext), Case.Text);
		EXPECT_STREQ(LocalizeGeneral("Foo", "Engine", Case.Ext), Case.Text);
		EXPECT_TRUE(Opened(Case.File));
		// Local is destroyed at the end of this pass, so the global must let go of it first.
		GlobalConfigCache = &Cache;
	}
}

TEST_F(LocalizeTest, MissingTextsKeepTheirForm)
{
	Files.SetFile("Engine.int", "[General]\nFoo=Hello\n");
	// The form is extension, package, section, key. A missing key, section or file all give the
	// same form, so it does not tell which of them was absent.
	EXPECT_STREQ(Localize("General", "Bar", "Engine", "int"), "<?int?Engine.General.Bar?>");
	EXPECT_STREQ(Localize("Nowhere", "Foo", "Engine", "int"), "<?int?Engine.Nowhere.Foo?>");
	EXPECT_STREQ(Localize("General", "Foo", "Nopackage", "int"), "<?int?Nopackage.General.Foo?>");
	EXPECT_STREQ(Localize("General", "Bar", "Engine"), "<?int?Engine.General.Bar?>");
	// The last argument marks the text as optional: a miss gives an empty string instead of the
	// marker.
	EXPECT_STREQ(Localize("General", "Bar", "Engine", "int", 1), "");
	// These helpers differ only in the section they fix: Errors, Progress and Query.
	EXPECT_STREQ(LocalizeError("Bar", "Engine", "int"), "<?int?Engine.Errors.Bar?>");
	EXPECT_STREQ(LocalizeProgress("Bar", "Engine", "int"), "<?int?Engine.Progress.Bar?>");
	EXPECT_STREQ(LocalizeQuery("Bar", "Engine", "int"), "<?int?Engine.Query.Bar?>");

	std::string LongKey(2000, 'K');
	const TCHAR* Cut = Localize("General", LongKey.c_str(), "Engine", "int");
	// The marker is cut to fill the buffer, with one place kept for the terminating zero.
	EXPECT_EQ(strlen(Cut), (size_t)SCRATCH_STRING_SIZE - 1);
}

TEST_F(LocalizeTest, PreloadLoadsTheListAndTheStartMapFileInOrder)
{
	// The order counts, as the names are compared as a sequence. Extras and the map file follow
	// the list: 12 + 2 = 14 names.
	const std::vector<std::string> Online =
		{
			"Newlocalize",
			"LOCALONL",
			"jexmp",
			"Engine",
			"gameplay",
			"jexeffects",
			"jexhud",
			"jexbase",
			"jexinventory",
			"jexgameplay",
			"MemoryStick",
			"TrainingButtons",
		};
	GameLanguage = LANG_French;
	std::vector<std::string> Expected;
	for (const std::string& Name : Online)
		Expected.push_back("fra\\" + Name + ".fra");
	Expected.push_back("fra\\Extras.ini");
	Expected.push_back("fra\\D1_0930_VIERVILLE.fra");
	for (const std::string& Name : Expected)
		if (Name != "fra\\LOCALONL.fra")
			Files.SetFile(Name, "[S]\nk=v\n");

	// Lower case on purpose: the preload turns StartMapName into upper case in place, and only
	// then does the code D1_0930 match.
	StrCopyBounded(StartMapName, START_MAP_NAME_SIZE, "d1_0930_test");
	PreloadLocalisationFiles();
	EXPECT_STREQ(StartMapName, "D1_0930_TEST");
	EXPECT_EQ(OpenedOnce(), Expected);
	EXPECT_EQ(PollCount, (INT)Expected.size()) << "the system poll runs before each file";
	EXPECT_EQ(Cache.Files.Num(), (INT)Expected.size() - 1) << "a missing file is skipped";
	// The flag is global and would outlast the call.
	EXPECT_EQ(AllowAnyConfigFile, 0u);

	// The offline build has its own list.
	FConfigCacheIni Offline;
	Offline.Init("pspgame.ini", "pspuser.ini", 0);
	GlobalConfigCache = &Offline;
	BuildConfig = BUILD_Offline;
	// Together with the new cache this keeps the online pass out of the result. Most offline files
	// do not exist, but their names are recorded all the same.
	Files.Opened.clear();
	StartMapName[0] = 0;
	PreloadLocalisationFiles();
	const std::vector<std::string> OfflineStart = {"fra\\Newlocalize.fra", "fra\\jexvehicles.fra", "fra\\jexScripted.fra", "fra\\jexCharacters.fra", "fra\\jexmp.fra"};
	std::vector<std::string> Names = OpenedOnce();
	// Fatal, because the next lines take the first five names and the last one. The list gives 14
	// names and Extras the fifteenth.
	ASSERT_EQ(Names.size(), 15u) << "no start map, no map file";
	EXPECT_EQ(std::vector<std::string>(Names.begin(), Names.begin() + 5), OfflineStart);
	EXPECT_EQ(Names.back(), "fra\\Extras.ini");
	GlobalConfigCache = &Cache;
}

// The start map's file is the one Localize reads for the map: a built-in
// map's by the table (the last row included), any other map's its own.
TEST_F(LocalizeTest, PreloadTakesTheFileTheStartMapIsLocalisedFrom)
{
	GameLanguage = LANG_French;
	const struct
	{
		const char* Map;
		const char* File;
	} Cases[] =
		{
			{"D0_0745_X", "fra\\D0_0700_EXIT2.fra"},
			{"SKR_US_TAKINGTHEHILL", "fra\\S_SKR_US_TAKINGTHEHILL.fra"},
			{"mainmenu", "fra\\MAINMENU.fra"},
		};
	for (const auto& Case : Cases)
	{
		Files.SetFile(Case.File, "[Map]\nTitle=Carte\n");
		FConfigCacheIni Local;
		Local.Init("pspgamenw.ini", "pspuser.ini", 0);
		GlobalConfigCache = &Local;
		Files.Opened.clear();
		StrCopyBounded(StartMapName, START_MAP_NAME_SIZE, Case.Map);
		PreloadLocalisationFiles();
		// The map file is read last, after Extras.
		EXPECT_EQ(OpenedOnce().back(), Case.File) << Case.Map;
		// Matters for mainmenu only: a map that is not in the table must not be taken for the last
		// row.
		EXPECT_FALSE(std::string(Case.Map) == "mainmenu" && Opened("fra\\S_SKR_US_TAKINGTHEHILL.fra"));
		// Uses StartMapName, which the preload has turned into upper case, so "mainmenu" leads to
		// MAINMENU.fra here as well.
		EXPECT_STREQ(Localize("Map", "Title", StartMapName, "fra"), "Carte") << Case.Map;
		GlobalConfigCache = &Cache;
	}
}
