#pragma once
#include "core/base/Types.h"
#include "devkit/menu/MenuDocumentWriter.h"
#include "devkit/menu/MenuFontWriter.h"

#include <string>
#include <vector>

class FConfigCache;
class UObject;

// The sample disc's menus: the front end's two documents in SYSTEM/ORVEL,
// where the file manager finds "ORVEL/QOR_Menu.mgb":
// - "QOR_Menu.mgb", loaded on the menu map: the boot, main, story,
//   chapter, difficulty, profile, keyboard and skirmish pages;
// - "QOR_INGAME.mgb", loaded on every mission map: the pause, spectator,
//   cheat, loading, result, connection and skirmish start pages;
// both with the message page "Dialog" and the four option pages (the pause
// pages open the options from the in-game document). Their pages and
// elements are the rows of SampleMenuPages.inc. Both are 480 x 272 (the
// screen's pixels), share the font "Menu" ("ORVEL/Menu.mft", its page
// "MENU_0" in group "HUD" of the interface textures) through the text
// styles "Title", "Body" and "Legend", and name their pictures by the
// hash of the picture's name; the pictures are P8 textures in the packages
// "QOR_Menu_mgm" and "QOR_INGAME_mgm", where the menus' picture lookup
// tries after the loaded textures.

enum ESampleMenuDocument
{
	MENU_DOC_MAIN = 1,
	MENU_DOC_INGAME = 2
};

// What an element of the list is made as.
enum ESampleMenuKind
{
	MENU_TITLE,      // a text in the style "Title"
	MENU_TEXT,       // a text in the style "Body"
	MENU_LEGEND,     // a text in the style "Legend"
	MENU_ITEM,       // a button of the "Button" symbol, its label the text
	MENU_FOCUS_ITEM, // the same, where the page's focus starts
	MENU_KEY,        // a keyboard key of the "Key" symbol
	MENU_FOCUS_KEY,  // the same, where the page's focus starts
	MENU_RECT,       // a rectangle: bars, markers, arrows, glyphs
	MENU_COVER,      // a rectangle hidden until the page shows it
	MENU_IMAGE,      // a picture, the text its name
	MENU_EDIT,       // an edit box of 12 characters with a caret
	MENU_LIST,       // a list of "Button" rows with two arrows
	MENU_MEDAL,      // a copy-unique holder of the medal symbol, hidden
					 // until the page shows it
	MENU_HIDDEN_TEXT // a text in the style "Body" hidden until the page
					 // shows it
};

struct FSampleMenuPage
{
	const char* Name;
	INT Documents;
	// Above 0: the items are a keyboard of that many columns (left and
	// right step through them in order, up and down by a row).
	INT KeyColumns;
};

struct FSampleMenuElement
{
	const char* Page;
	// The instance's name, or empty where only the Id is known.
	const char* Name;
	DWORD Id;
	ESampleMenuKind Kind;
	SWORD Left, Top, Width, Height;
	const char16_t* Text;
};

extern const FSampleMenuPage SampleMenuPages[];
extern const INT SampleMenuPageCount;
extern const FSampleMenuElement SampleMenuElements[];
extern const INT SampleMenuElementCount;

// The element's instance id: the hash of its name, else its Id.
DWORD SampleMenuElementId(const FSampleMenuElement& Element);

constexpr SWORD SampleMenuWidth = 480, SampleMenuHeight = 272;
// An edit box's room: a profile name within the save title.
constexpr INT SampleMenuNameLength = 12;
// The opening animation: its first instances fade and slide in over these
// frames at the pages' frame rate.
constexpr INT SampleMenuOpeningFrames = 10, SampleMenuFrameRate = 30;
// The string table the "@" texts name, and its entries.
constexpr DWORD SampleMenuStringTableId = 0xCFC6AC10u;

// The document's name ("QOR_Menu" or "QOR_INGAME") and file name.
const char* SampleMenuDocumentName(ESampleMenuDocument Document);
std::string SampleMenuDocumentFile(ESampleMenuDocument Document);

// The document as the writer writes it.
FMenuDocumentSpec SampleMenuDocument(ESampleMenuDocument Document);

// The shared font's file ("Menu.mft") and its description: the printable
// ASCII codes and the trade-mark sign on one page.
extern const char SampleMenuFontFile[];
FMenuFontSpec SampleMenuFont();
// The font's page textures ("MENU_0" and on) in Outer (the interface
// package's group "HUD").
bool BuildSampleMenuFontPages(UObject* Outer);

// The pictures a document names, by name, and their textures in Outer:
// 64 x 64 P8 textures, each of its own colour and pattern.
std::vector<std::string> SampleMenuPictures(ESampleMenuDocument Document);
bool BuildSampleMenuPictures(UObject* Outer, ESampleMenuDocument Document);

// The sound packages the menu manager's cues name: "UI" with the cues
// and "Music" with the menus' music, each sound a "TumsaEvent" of the
// sample bank's event of its name (in the music's fix, so that it plays on
// every map). Makes them in the packages "UI" and "Music"; false when the
// bank lacks one.
constexpr INT SampleMenuCueSoundCount = 4, SampleMenuMusicSoundCount = 4;
extern const TCHAR* const SampleMenuCueSounds[SampleMenuCueSoundCount];
extern const TCHAR* const SampleMenuMusicSounds[SampleMenuMusicSoundCount];
bool BuildSampleMenuSounds();

// A text of "NewLocalize.int": its section, key and English words.
struct FSampleMenuText
{
	const TCHAR* Section;
	const TCHAR* Key;
	const TCHAR* Text;
};
// Writes Count rows into Cache.
void WriteSampleMenuTextRows(FConfigCache& Cache, const FSampleMenuText* Rows, INT Count);
// The front end's shared texts in "NewLocalize.int": the section "Menu"
// (the buttons' and titles' words) and "PopMsg" (the message boxes'
// texts). Written into Cache, which must admit any file name.
void WriteSampleMenuTexts(FConfigCache& Cache);
// The memory stick's messages in "MemoryStick.int" (section "BootUp") and
// the boot page's words in the section "Menu" of "NewLocalize.int".
void WriteSampleMemoryStickTexts(FConfigCache& Cache);
// The main menu's, story, chapter and difficulty pages' texts in
// "NewLocalize.int" (sections "MenuMain", "MenuStory", "MenuChapters" and
// "MenuDifficulty", and the credits legend in "Menu").
void WriteSampleStoryMenuTexts(FConfigCache& Cache);
// The profile pages' texts in "NewLocalize.int": the keyboard's keys
// ("MenuKeyboard") and the profiles page ("MenuProfiles").
void WriteSampleProfileMenuTexts(FConfigCache& Cache);
// The skirmish entry, lobby and setup pages' texts in "NewLocalize.int":
// "MenuSkrMain", "MenuSkrLobby", "MenuSkrCreate" (the setup's titles),
// "MenuSkr" (captions, sides, modes, skills, players and their states),
// "HOST", "READY", "UNREADY" and "START" in "Menu", and "NET_BACK",
// "NET_CLIENT_LOST_LOBBY" and "NET_UNAVAILABLE" in "PopMsg".
void WriteSampleSkirmishMenuTexts(FConfigCache& Cache);
// The options pages' texts in "NewLocalize.int": the hub ("MenuOptions")
// and the audio, controller and game options ("MenuOptionsAudio",
// "MenuOptionsController" with its legend, "MenuOptionsGame").
void WriteSampleOptionsMenuTexts(FConfigCache& Cache);
// The in-game pages' texts in "NewLocalize.int": the pauses ("MenuPause",
// "MenuSkrPause"), the cheat switches ("MenuCheat"), the mission complete
// page ("MenuCompleted", "MenuSkrCompletedorFailed"), the mission failed
// and connection failure pages ("MenuFailed", "MenuSkrMsg"), "LOADING" in "Menu"
// and "POP_RESTARTMISSION" in "PopMsg".
void WriteSampleInGameMenuTexts(FConfigCache& Cache);
// Closes the up-and-down links of a page's items into a ring on the pages
// that need one ("P_Difficulty"), and keeps "P_Completed"'s skirmish line
// out of its story lines' links.
void LinkSampleItemRing(const char* PageName, std::vector<FMenuDocInstance*>& Items);

// Saves the two picture packages and the two sound packages through the
// global file manager and writes them, the two documents and the font into
// SystemFolder (the engine's classes registered). False when one cannot be
// written.
bool WriteSampleMenus(const std::string& SystemFolder);
