/*
 * Finds localised texts by turning a package name into a file name for GameLanguage and asking
 * GlobalConfigCache for the section and key in that file. The same name builder serves lookups and
 * preloading, so both arrive at the same cache entry. PreloadLocalisationFiles needs the cache and
 * StartMapName to be set, and has to run before the first lookup in a language other than English.
 */
#include "core/config/Localize.h"
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"

#include <cstring>

INT GameLanguage = LANG_English;

const TCHAR* const KnownMapCodes[KNOWN_MAP_COUNT] =
	{
		"D0_0130",
		"D0_0700",
		"D0_0745",
		"D0_1015",
		"D1_0900",
		"D1_0930",
		"D1_1830",
		"D2_0630",
		"D2_1000",
		"D3_0900",
		"D4_1800",
		"D5_0615",
		"D6_0500",
		"D6_1200",
		"D7_1400",
		"D7_1500",
		"D07_1501",
		"D8_0930",
		"D08_1030",
		"D09_0800",
		"D10_0600",
		"D10_0801",
		"D10_0802",
		"D15_1130",
		"D15_1230",
		"D15_1300",
		"D15_1330",
		"SKR_DE_CHURCH",
		"SKR_DE_CITYFIGHTING",
		"SKR_DE_DDAYDROP",
		"SKR_DE_HAMLET",
		"SKR_DE_HOLDINGTHELINE",
		"SKR_DE_WAREHOUSE",
		"SKR_US_BROKENTANKS",
		"SKR_US_BUNKER",
		"SKR_US_CROSSING",
		"SKR_US_RAILYARD",
		"SKR_US_SNIPERHILL",
		"SKR_US_TAKINGTHEHILL",
};

// Row i belongs to row i of KnownMapCodes, so a row added, removed or moved in one table needs the
// same change in the other. A name containing "D1_0900" matches row 4 and gives
// "D1_0900_VIERVILLE".
const TCHAR* const MapLocalisationNames[KNOWN_MAP_COUNT] =
	{
		"D0_0130_EAGLES",
		"D0_0700_EXIT4",
		"D0_0700_EXIT2",
		"D0_1015_XYZ",
		"D1_0900_VIERVILLE",
		"D1_0930_VIERVILLE",
		"D1_1830_DEADMANSCORNER",
		"D2_0630_CRACKOFDAWN",
		"D2_1000_FALLOFSTCOMEDUMONT",
		"D3_0900_BUYINGTHEFARM",
		"D4_1800_PURPLEHEARTLANE",
		"D5_0615_QUELDCHARGE",
		"D6_0500_PUSHINTOCARENTAN",
		"D6_1200_CHURCHTOWER",
		"D7_1400_NOBETTERSPOT",
		"D7_1500_NOBETTERSPOT",
		"D07_1500_BLOODYGULCH",
		"D8_0930_VICTORYINCARENTAN",
		"D08_1030_CLOSEQUARTERS",
		"D09_0800_BAUPTE",
		"D10_0600_RUNOFTHEMILL",
		"D10_0801_THEALLAMERICANS",
		"D10_0802_THEALLAMERICANS",
		"D15_1130_BOOKENDS",
		"D15_1230_BOOKENDS2",
		"D15_1300_BOOKENDS4",
		"D15_1330_BOOKENDS3",
		"S_SKR_DE_CHURCH",
		"S_SKR_DE_CITYFIGHTING",
		"S_SKR_DE_DDAYDROP",
		"S_SKR_DE_HAMLET",
		"S_SKR_DE_HOLDINGTHELINE",
		"S_SKR_DE_WAREHOUSE",
		"S_SKR_US_BROKENTANKS",
		"S_SKR_US_BUNKER",
		"S_SKR_US_CROSSING",
		"S_SKR_US_RAILYARD",
		"S_SKR_US_SNIPERHILL",
		"S_SKR_US_TAKINGTHEHILL",
};

namespace
{
	// The extensions here are dropped by BuildLocalisationFileName: in French "Engine.INT" is
	// loaded as "fra\Engine.fra".
	const TCHAR* const OnlinePreloadList[] =
		{
			"Newlocalize.INT",
			"LOCALONL.INT",
			"jexmp.INT",
			"Engine.INT",
			"gameplay.INT",
			"jexeffects.INT",
			"jexhud.INT",
			"jexbase.INT",
			"jexinventory.INT",
			"jexgameplay.INT",
			"MemoryStick.INT",
			"TrainingButtons.INT",
			"Extras.int",
	};
	const TCHAR* const OfflinePreloadList[] =
		{
			"Newlocalize.INT",
			"jexvehicles.INT",
			"jexScripted.INT",
			"jexCharacters.INT",
			"jexmp.INT",
			"Engine.INT",
			"gameplay.INT",
			"jexeffects.INT",
			"jexhud.INT",
			"jexbase.INT",
			"jexinventory.INT",
			"jexgameplay.INT",
			"MemoryStick.INT",
			"TrainingButtons.INT",
			"Extras.int",
	};

	struct FLanguageFiles
	{
		const TCHAR* Folder;
		const TCHAR* Extension;
	};
	// Indexed by Language - LANG_English, so the rows must keep the order of ELanguage.
	const FLanguageFiles LanguageFiles[] =
		{
			{"", ".int"},
			{"fra\\", ".fra"},
			{"esp\\", ".esp"},
			{"deu\\", ".deu"},
			{"ita\\", ".ita"},
	};

	const FLanguageFiles& FilesOf(INT Language)
	{
		if (Language < LANG_English || Language > LANG_Italian)
			Language = LANG_English;
		return LanguageFiles[Language - LANG_English];
	}

	void PollSystem()
	{
		PollSystemCallbacks();
	}

	// FindFile is called only for its side effect of loading the file; with Create 0 a missing
	// file adds nothing. The system callbacks are polled before each load.
	void PreloadOne(FConfigCacheIni& Cache, const TCHAR* Name)
	{
		TCHAR FileName[LOCALISATION_NAME_SIZE];
		if (!BuildLocalisationFileName(Name, FileName))
			return;
		PollSystem();
		Cache.FindFile(FileName, 0);
	}
}

const TCHAR* LanguageFolder(INT Language)
{
	return FilesOf(Language).Folder;
}

const TCHAR* LanguageExtension(INT Language)
{
	return FilesOf(Language).Extension;
}

INT FindKnownMapIndex(const TCHAR* Text)
{
	if (!Text)
		return KNOWN_MAP_NONE;
	for (INT i = 0; i < KNOWN_MAP_COUNT; i++)
		if (strstr(Text, KnownMapCodes[i]))
			return i;
	return KNOWN_MAP_NONE;
}

UBOOL BuildLocalisationFileName(const TCHAR* Name, TCHAR* Out)
{
	// Emptied first because the appends below need a terminated text, and so that each failing
	// return leaves it empty.
	Out[0] = 0;
	const TCHAR* Source = Name ? Name : "";
	// The first dot ends the base name, so "A.B.int" is reduced to "A".
	const TCHAR* Dot = strchr(Source, '.');
	size_t BaseLen = Dot ? (size_t)(Dot - Source) : strlen(Source);
	TCHAR Base[LOCALISATION_NAME_SIZE];
	if (BaseLen >= sizeof(Base))
		return 0;
	memcpy(Base, Source, BaseLen);
	Base[BaseLen] = 0;

	const FLanguageFiles& Files = FilesOf(GameLanguage);
	const TCHAR* Stem = Base;
	const TCHAR* Extension = Files.Extension;
	// This stem brings its own extension, so the language's one is blanked: in French "Extras.int"
	// becomes "fra\Extras.ini".
	if (StrCompareNoCase(Base, "Extras") == 0)
	{
		Stem = "Extras.ini";
		Extension = "";
	}
	else
	{
		// The table name replaces the whole base, not just the code found inside it.
		INT Row = FindKnownMapIndex(Base);
		if (Row != KNOWN_MAP_NONE)
			Stem = MapLocalisationNames[Row];
	}
	// Checked before anything is appended, so Out is either complete or empty. One character is
	// kept for the terminator: 255 fit, 256 do not.
	if (strlen(Files.Folder) + strlen(Stem) + strlen(Extension) >= (size_t)LOCALISATION_NAME_SIZE)
		return 0;
	StrCatBounded(Out, Files.Folder, LOCALISATION_NAME_SIZE);
	StrCatBounded(Out, Stem, LOCALISATION_NAME_SIZE);
	StrCatBounded(Out, Extension, LOCALISATION_NAME_SIZE);
	return 1;
}

const TCHAR* Localize(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt, UBOOL Optional)
{
	// The scratch string is reused after further calls, so a caller that keeps the text must copy
	// it.
	TCHAR* Result = GetScratchString();
	Section = Section ? Section : "";
	Key = Key ? Key : "";
	Package = Package ? Package : "";
	if (!EngineStarted || !GlobalConfigCache)
	{
		StrCopyBounded(Result, SCRATCH_STRING_SIZE, Key);
		return Result;
	}
	TCHAR FileName[LOCALISATION_NAME_SIZE];
	UBOOL Found = BuildLocalisationFileName(Package, FileName) && GlobalConfigCache->GetString(Section, Key, Result, SCRATCH_STRING_SIZE, FileName);
	if (!Found)
	{
		// Overwrites whatever the lookup left. A missing "Title" in section "General" of "Engine"
		// reads "<?int?Engine.General.Title?>"; the package appears as passed, not as the file
		// name built from it.
		if (Optional)
			Result[0] = 0;
		else
			FormatToBufferSized(Result, SCRATCH_STRING_SIZE, "<?%s?%s.%s.%s?>", LangExt ? LangExt : "int", Package, Section, Key);
	}
	return Result;
}

const TCHAR* LocalizeError(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt)
{
	return Localize("Errors", Key, Package, LangExt, 0);
}

const TCHAR* LocalizeProgress(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt)
{
	return Localize("Progress", Key, Package, LangExt, 0);
}

const TCHAR* LocalizeQuery(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt)
{
	return Localize("Query", Key, Package, LangExt, 0);
}

const TCHAR* LocalizeGeneral(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt)
{
	return Localize("General", Key, Package, LangExt, 0);
}

void PreloadLocalisationFiles()
{
	// FindFile belongs to this class and not to the interface; without a cache, or with another
	// kind, nothing is preloaded.
	FConfigCacheIni* Cache = dynamic_cast<FConfigCacheIni*>(GlobalConfigCache);
	if (!Cache)
		return;
	// Nothing returns between here and the reset at the end, which keeps the lifted rule confined
	// to this function.
	AllowAnyConfigFile = 1;
	if (IsOfflineBuild())
		for (const TCHAR* Name : OfflinePreloadList)
			PreloadOne(*Cache, Name);
	else
		for (const TCHAR* Name : OnlinePreloadList)
			PreloadOne(*Cache, Name);

	// The start map's own text file: the one Localize reads for the map's
	// package (a built-in map's by the table, any other under its name).
	StartMapName[START_MAP_NAME_SIZE - 1] = 0;
	// The map codes are upper-case and matched with case, so "d1_0900" would miss its row without
	// this. The terminator set just before bounds the conversion.
	StrUpper(StartMapName);
	if (StartMapName[0])
		PreloadOne(*Cache, StartMapName);
	AllowAnyConfigFile = 0;
}
