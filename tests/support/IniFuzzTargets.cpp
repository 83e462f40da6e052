/*
 * Feeds arbitrary bytes to the config cache and the localisation code as files in memory, and
 * checks that the results agree with each other. Each run installs a memory file manager and a
 * silent warning sink through FGlobalsGuard, which puts the globals back on every return. A run
 * answers null when its checks hold, else a text naming the first fault. The Check helpers compare
 * the cache's answers with the parsed file it holds.
 */
#include "tests/support/IniFuzzTargets.h"
#include "tests/support/EngineFixture.h"
#include "devkit/files/MemoryFileManager.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/containers/TextParse.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// Warnings of hostile files are expected; they go nowhere.
	class FQuietFeedback : public FFeedbackContext
	{
	public:
		void Serialize(const TCHAR*, EName) override {}
		// Answers yes at once, so no input can stop a run at a question.
		UBOOL YesNo(const TCHAR*) override { return 1; }
	};

	// Puts back every global an input changes.
	struct FGlobalsGuard
	{
		// These initialisers save the old values before the constructor body replaces any of them.
		// The start map name is copied as text because its buffer gets overwritten.
		FFileManager* Platform = PlatformFileManager;
		FFileManager* Global = GlobalFileManager;
		FFeedbackContext* Warn = GlobalWarn;
		FConfigCache* Cache = GlobalConfigCache;
		INT Started = EngineStarted;
		INT Language = GameLanguage;
		UBOOL AllowAny = AllowAnyConfigFile;
		std::string StartMap = StartMapName;
		FQuietFeedback Quiet;

		explicit FGlobalsGuard(FFileManager* Files)
		{
			PlatformFileManager = GlobalFileManager = Files;
			GlobalWarn = &Quiet;
		}
		// The body runs before the members are destroyed, so GlobalWarn leaves Quiet while Quiet
		// still exists.
		~FGlobalsGuard()
		{
			PlatformFileManager = Platform;
			GlobalFileManager = Global;
			GlobalWarn = Warn;
			GlobalConfigCache = Cache;
			EngineStarted = Started;
			GameLanguage = Language;
			AllowAnyConfigFile = AllowAny;
			StrCopyBounded(StartMapName, START_MAP_NAME_SIZE, StartMap.c_str());
		}
	};

	// Sections per file and pairs per section that the checks look at, so
	// that an input costs time in proportion to its length.
	constexpr INT CHECKED = 64;

	// Searches from the end because the last pair with a key is the newest. Keys match without
	// regard to case: after "A=1" and "a=2", a search for "A" gives "2".
	const FString* NewestValue(const FIniSection& Section, const TCHAR* Key)
	{
		for (INT i = Section.Pairs.Num - 1; i >= 0; i--)
			if (StrCompareNoCase(*Section.Pairs[i].Key, Key) == 0)
				return &Section.Pairs[i].Value;
		return nullptr;
	}

	// Equal means the same sections and pairs in the same order, compared with case, so a
	// reordered file counts as different.
	bool SameFile(const FIniFile& A, const FIniFile& B)
	{
		if (A.Sections.Num() != B.Sections.Num())
			return false;
		for (INT i = 0; i < A.Sections.Num(); i++)
		{
			const auto& SA = A.Sections.Pairs[i];
			const auto& SB = B.Sections.Pairs[i];
			if (strcmp(*SA.Key, *SB.Key) != 0 || SA.Value.Num() != SB.Value.Num())
				return false;
			for (INT j = 0; j < SA.Value.Num(); j++)
			{
				const auto& PA = SA.Value.Pairs[j];
				const auto& PB = SB.Value.Pairs[j];
				if (strcmp(*PA.Key, *PB.Key) != 0 || strcmp(*PA.Value, *PB.Value) != 0)
					return false;
			}
		}
		return true;
	}

	// Every lookup of a key answers the newest pair, cut to the buffer.
	const char* CheckLookups(FConfigCache& Cache, const FIniFile& File, const TCHAR* Name)
	{
		for (INT i = 0; i < File.Sections.Num() && i < CHECKED; i++)
		{
			const auto& Section = File.Sections.Pairs[i];
			for (INT j = 0; j < Section.Value.Num() && j < CHECKED; j++)
			{
				// The key comes from this very section, so a pair is always found and Newest is
				// not null.
				const FString* Newest = NewestValue(Section.Value, *Section.Value.Pairs[j].Key);
				std::vector<TCHAR> Buffer((size_t)Newest->Len() + 1);
				if (!Cache.GetString(*Section.Key, *Section.Value.Pairs[j].Key, Buffer.data(), (INT)Buffer.size(), Name))
					return "a key of the file is not found";
				if (strcmp(Buffer.data(), **Newest) != 0)
					return "a lookup does not answer the newest value";
				// Room for three characters and the final zero: "abcdef" must come back as "abc".
				// The last byte has to be zero for shorter values too.
				TCHAR Short[4];
				Cache.GetString(*Section.Key, *Section.Value.Pairs[j].Key, Short, (INT)sizeof(Short), Name);
				if (strncmp(Short, **Newest, 3) != 0 || Short[3] != 0)
					return "a cut value is not the start of the value";
			}
		}
		return nullptr;
	}

	// The section list holds whole entries in order and ends with its
	// final zero inside the buffer.
	const char* CheckSectionList(FConfigCache& Cache, const FIniFile& File, INT Size)
	{
		for (INT i = 0; i < File.Sections.Num() && i < CHECKED; i++)
		{
			const auto& Section = File.Sections.Pairs[i];
			// The filling of 'x' makes a missing final zero show, since no untouched byte can pass
			// for one.
			std::vector<TCHAR> Buffer((size_t)Size, 'x');
			if (!Cache.GetSection(*Section.Key, Buffer.data(), Size))
				return "a section of the file is not found";
			INT Pos = 0;
			for (INT j = 0; Pos < Size && Buffer[Pos]; j++)
			{
				if (j >= Section.Value.Num())
					return "the section list holds more entries than the section";
				std::string Expected = std::string(*Section.Value.Pairs[j].Key) + "=" + *Section.Value.Pairs[j].Value;
				// An entry needs its text, its own zero and the zero that ends the list. "A=1"
				// thus takes 5 bytes, and with only 4 left it must have been dropped whole.
				if ((size_t)(Size - Pos) < Expected.size() + 2 || memcmp(&Buffer[Pos], Expected.c_str(), Expected.size() + 1) != 0)
					return "a section list entry is wrong";
				Pos += (INT)Expected.size() + 1;
			}
			if (Pos >= Size || Buffer[Pos] != 0)
				return "the section list does not end inside the buffer";
		}
		return nullptr;
	}

	// Models what a stored value may keep: "a[b]" followed by a line break becomes "ab". Without
	// this a value could open a section or a line of its own in the written file.
	std::string CleanedValue(const std::string& Text)
	{
		std::string Out;
		for (char C : Text)
			if (C != '\r' && C != '\n' && C != '[' && C != ']')
				Out += C;
		return Out;
	}
}

void StartFuzzEngine()
{
	// The "C" locale keeps character classes and case rules the same whatever the host's settings.
	setlocale(LC_ALL, "C");
	PlatformMapMemory();
	StartEngineMemory();
}

const char* RunIniFuzzInput(const BYTE* Data, size_t Size)
{
	FMemoryFileManager Files;
	// Declared after Files and before Cache, so on return the cache goes first, then the globals
	// are put back, and only then do the memory files vanish.
	FGlobalsGuard Guard(&Files);
	const char* Name = "pspgamenw.ini";
	// The length is given, so zero bytes within the input reach the file.
	Files.SetFile(Name, std::string((const char*)Data, Size));

	FConfigCacheIni Cache;
	Cache.Init(Name, "pspuser.ini", 0);
	FIniFile* File = Cache.FindFile(nullptr, 0);
	if (!File)
		return "an existing system ini file is not available";
	if (File->Dirty)
		return "a file just read is dirty";

	if (const char* Fault = CheckLookups(Cache, *File, nullptr))
		return Fault;
	// The list size runs from 1 to 64: a first byte of 200 gives 1 + 200 % 64 = 9. Empty input
	// gives 1 without reading Data.
	if (const char* Fault = CheckSectionList(Cache, *File, 1 + (Size ? Data[0] % 64 : 0)))
		return Fault;
	if (File->NeverSave)
		return nullptr;

	// Written and read again, the file is the same, and writing that gives
	// the same text.
	FString Text;
	File->BuildText(Text);
	if (strchr(*Text, '\r'))
		return "a written file holds a carriage return";
	// Reading works on a copy, which keeps Text as it was written for the comparison with Second.
	FString Copy(Text);
	FIniFile Again;
	if (!Again.ReadText(Copy) || !SameFile(*File, Again))
		return "a written file reads back differently";
	FString Second;
	Again.BuildText(Second);
	if (strcmp(*Text, *Second) != 0)
		return "writing a file read back gives another text";

	// A value from outside stays inside its key.
	std::string Raw((const char*)Data, Size < 48 ? Size : 48);
	// Cuts the text at its first zero byte, where SetString's C string ends as well. At most 48
	// characters are left, so Stored cannot cut them.
	Raw = Raw.c_str();
	Cache.SetString("Fuzz Section", "FuzzKey", Raw.c_str());
	// Looked up again, so the checks below do not rest on the pointer taken before SetString.
	File = Cache.FindFile(nullptr, 0);
	TCHAR Stored[64];
	if (!Cache.GetString("Fuzz Section", "FuzzKey", Stored, (INT)sizeof(Stored)) || StrCompareNoCase(Stored, CleanedValue(Raw).c_str()) != 0)
		return "a value set is not the value stored";
	Cache.Flush(0);
	if (File->Dirty)
		return "a flushed file is still dirty";
	FString Written;
	// Reads from the memory files, not from the cache, so this sees what Flush really wrote.
	if (!LoadTextFile(Written, Name, &Files))
		return "the flushed file cannot be read";
	FIniFile Reread;
	if (!Reread.ReadText(Written) || !SameFile(*File, Reread))
		return "the flushed file does not read back as the cached one";
	return nullptr;
}

// The first byte picks the language, the text up to the first line feed is the package name, and
// the rest is the content of its file. Without a line feed the content is empty.
const char* RunLocalizeFuzzInput(const BYTE* Data, size_t Size)
{
	if (Size == 0)
		return nullptr;
	FMemoryFileManager Files;
	FGlobalsGuard Guard(&Files);
	GameLanguage = Data[0] % 7;

	std::string Rest((const char*)Data + 1, Size - 1);
	size_t LineEnd = Rest.find('\n');
	std::string Package = LineEnd == std::string::npos ? Rest : Rest.substr(0, LineEnd);
	std::string Content = LineEnd == std::string::npos ? std::string() : Rest.substr(LineEnd + 1);
	Package = Package.c_str();

	// The row found must be the lowest one whose code occurs in the name. If codes 3 and 5 both
	// occur, only 3 is right, and KNOWN_MAP_NONE is right only if no code occurs.
	INT Row = FindKnownMapIndex(Package.c_str());
	for (INT i = 0; i < KNOWN_MAP_COUNT; i++)
	{
		bool Occurs = strstr(Package.c_str(), KnownMapCodes[i]) != nullptr;
		if (Occurs && (Row == KNOWN_MAP_NONE || i < Row))
			return "a map code occurs before the row found";
		if (i == Row && !Occurs)
			return "the row found does not occur";
	}

	FConfigCacheIni Cache;
	Cache.Init("pspgamenw.ini", "pspuser.ini", 0);
	// PreloadLocalisationFiles and Localize take no cache argument, so the cache is handed over
	// through the global.
	GlobalConfigCache = &Cache;
	EngineStarted = 1;

	TCHAR FileName[LOCALISATION_NAME_SIZE];
	bool Named = BuildLocalisationFileName(Package.c_str(), FileName) != 0;
	if (Named)
	{
		if (strlen(FileName) >= (size_t)LOCALISATION_NAME_SIZE || strncmp(FileName, LanguageFolder(GameLanguage), strlen(LanguageFolder(GameLanguage))) != 0)
			return "a localisation file name is out of shape";
		// The cache gives a name without a short extension ".ini".
		std::string Stored = FileName;
		size_t Len = Stored.size();
		// The length test comes first and keeps both indexes in range. "ab.int" stays as it is,
		// while "ab.longer" is stored as "ab.longer.ini".
		if (Len < 5 || (Stored[Len - 4] != '.' && Stored[Len - 5] != '.'))
			Stored += ".ini";
		Files.SetFile(Stored, Content);
	}
	else if (FileName[0])
	{
		return "a name that does not fit leaves text behind";
	}

	// The package name serves as the start map too, cut to the buffer, which is why the check
	// below stops at START_MAP_NAME_SIZE - 1.
	StrCopyBounded(StartMapName, START_MAP_NAME_SIZE, Package.c_str());
	PreloadLocalisationFiles();
	if (AllowAnyConfigFile)
		return "the preload leaves any file admitted";
	for (size_t i = 0; i < Package.size() && i < (size_t)START_MAP_NAME_SIZE - 1; i++)
		if (StartMapName[i] != (TCHAR)toupper((unsigned char)Package[i]))
			return "the start map name is not upper-cased";

	// Set by hand for the lookups below, since the preload has to leave it at 0.
	AllowAnyConfigFile = 1;
	FIniFile* File = Named ? Cache.FindFile(FileName, 0) : nullptr;
	if (Named && !File)
		return "a localisation file that exists is not loaded";
	const TCHAR* Ext = "int";
	if (File)
	{
		for (INT i = 0; i < File->Sections.Num() && i < CHECKED; i++)
		{
			const auto& Section = File->Sections.Pairs[i];
			for (INT j = 0; j < Section.Value.Num() && j < CHECKED; j++)
			{
				const TCHAR* Key = *Section.Value.Pairs[j].Key;
				std::string Expected = **NewestValue(Section.Value, Key);
				// A localised text is limited to the scratch string size, so a longer value is
				// expected in its cut form.
				Expected = Expected.substr(0, SCRATCH_STRING_SIZE - 1);
				if (Expected != Localize(*Section.Key, Key, Package.c_str(), Ext))
					return "a localised text is not the newest value";
			}
		}
	}
	const TCHAR* Section = File && File->Sections.Num() ? *File->Sections.Pairs[0].Key : "General";
	TCHAR Missing[SCRATCH_STRING_SIZE];
	// A key with '=' inside cannot come from a line split at its first '=', so this text is
	// missing from any file. For a package "Map" without sections the form is
	// "<?int?Map.General.no=key?>".
	snprintf(Missing, sizeof(Missing), "<?%s?%s.%s.%s?>", Ext, Package.c_str(), Section, "no=key");
	if (strcmp(Localize(Section, "no=key", Package.c_str(), Ext), Missing) != 0)
		return "a missing text is not in its form";
	// The last argument marks the text as optional, which turns the marker form into an empty
	// string.
	if (Localize(Section, "no=key", Package.c_str(), Ext, 1)[0] != 0)
		return "an optional missing text is not empty";
	AllowAnyConfigFile = 0;
	return nullptr;
}
