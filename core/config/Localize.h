#pragma once
#include "core/base/CoreGlobals.h"
#include "core/base/Types.h"

// Localised texts. Each package or topic has a localisation file in the ini
// format whose sections map keys to texts; the language decides the folder
// and the extension of the file that is read. Localisation files of other
// languages than English are admitted to the configuration cache only by
// PreloadLocalisationFiles, once per boot.

// The language number the start-up takes from the console's system
// language: 1 English, 2 French, 3 Spanish (4 German and 5 Italian are
// known to the name builder but never chosen). Any other number is read as
// English.
enum ELanguage : INT
{
	LANG_English = 1,
	LANG_French = 2,
	LANG_Spanish = 3,
	LANG_German = 4,
	LANG_Italian = 5,
};
extern INT GameLanguage;


// The language's folder prefix ("" for English, "fra\" for French, ...) and
// file extension (".int", ".fra", ...).
const TCHAR* LanguageFolder(INT Language);
const TCHAR* LanguageExtension(INT Language);

// The text of a key in a section of a package's localisation file, in one
// of the rotating scratch strings. Before the engine has started, or
// without a configuration cache, the key itself. A missing text gives
// "<?ext?Package.Section.Key?>" with the given extension ("int" when null),
// or an empty text when Optional is set. The extension argument only shapes
// that text; the file always follows GameLanguage.
const TCHAR* Localize(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt = nullptr, UBOOL Optional = 0);
const TCHAR* LocalizeError(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt = nullptr);
const TCHAR* LocalizeProgress(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt = nullptr);
const TCHAR* LocalizeQuery(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt = nullptr);
const TCHAR* LocalizeGeneral(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt = nullptr);

// The localisation file name of a package or file name in the current
// language: the folder, the name without its extension (a built-in map's
// name replaced by its text file's), and the language's extension;
// "Extras" becomes "Extras.ini" in the folder. Out holds
// LOCALISATION_NAME_SIZE characters; a name that does not fit gives an
// empty text and 0.
constexpr INT LOCALISATION_NAME_SIZE = 256;
UBOOL BuildLocalisationFileName(const TCHAR* Name, TCHAR* Out);

// The built-in maps: the code that identifies each inside a longer name,
// and the base name of its localisation file. Rows 0-26 are the story
// missions, 27-38 the skirmish maps.
constexpr INT KNOWN_MAP_COUNT = 39;
extern const TCHAR* const KnownMapCodes[KNOWN_MAP_COUNT];
extern const TCHAR* const MapLocalisationNames[KNOWN_MAP_COUNT];
// The row of the first code (in row order) that occurs in the text, exact
// and case-sensitive; KNOWN_MAP_NONE when none does.
constexpr INT KNOWN_MAP_NONE = -1;
INT FindKnownMapIndex(const TCHAR* Text);

// Loads the language's localisation files of the fixed list and the start
// map's text file into the configuration cache, with the admission rule
// lifted; missing files are skipped. Upper-cases StartMapName.
void PreloadLocalisationFiles();
