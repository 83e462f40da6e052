#pragma once
#include "frontend/options/OptionsRecord.h"
#include "core/base/Types.h"

class AActor;
class APlayerController;
class UAudioSubsystem;
class FMenuPage;
class OrvelProject;
class OrvelPage;
class ULevel;
class USound;
class UViewport;
struct OrvelEvent;

// The ten menu keys: the records the interaction chain hands over and
// pages compare what they receive with (by address).
extern const OrvelEvent MenuKeyUp, MenuKeyDown, MenuKeyLeft, MenuKeyRight, MenuKeyCross, MenuKeyTriangle, MenuKeySquare,
	MenuKeyCircle, MenuKeySelect, MenuKeyStart;
// The record of a console key code (38, 40, 37, 39, 47 .. 52), or null.
const OrvelEvent* MenuKeyRecord(INT Code);

constexpr INT MENU_DOCUMENT_SLOTS = 5;
constexpr INT MENU_DOCUMENT_NAME_SIZE = 64;
constexpr INT MENU_CUE_COUNT = 9;
// The game options: the crosshair and five options with an option-off bit.
constexpr INT MENU_GAME_OPTIONS = 6;
// The channels cues play on.
constexpr INT MENU_MUSIC_CHANNEL = 13;
constexpr INT MENU_CUE_CHANNEL = 6;

// The front end's one object between the game engine and the menu
// runtime: it makes the runtime, loads the menu documents, shows pages and
// attaches their page objects, feeds the runtime time, input and drawing,
// keeps the live options record and plays the interface cues and music.
// It lives for one boot pass, or until a travel inside one makes a new
// one; every page reaches it through GMenuManager.
class FMenuManager
{
public:
	// The option defaults but Difficulty and LastMissionTitle, the
	// skirmish progress at the first map of each group, every slot empty,
	// no viewport, level or level info, input and drawing on.
	FMenuManager();
	// Unloads every slot and destroys the runtime.
	~FMenuManager();
	// The same without the cues: what the end of a boot pass does, when
	// the objects the cues hold go with the object system.
	void CloseMenus();
	FMenuManager(const FMenuManager&) = delete;
	FMenuManager& operator=(const FMenuManager&) = delete;

	// Makes the runtime and the menus' final blend (once per run), picks
	// the language's extension (2 "fra", 3 "esp", else "int"), clears the
	// status bytes and registers the cues.
	void Init(INT Language);
	void SetViewport(UViewport* InViewport);
	void SetLevel(AActor* InLevelInfo) { LevelInfo = InLevelInfo; }

	// Loads a document from the disc's "ORVEL/" or the development folder
	// into a slot (-1: the first empty one). Only "QOR_INGAME.mgb" sets
	// bInGame, and then takes the boot copy of the options and applies
	// them. A slot outside 0..4, or -1 with every slot used, loads
	// nothing and changes no slot.
	void LoadDocument(const TCHAR* Name, INT Slot);
	// Pops every page, closes the slot's document and clears the page
	// registry (also for an empty slot).
	void UnloadDocument(INT Slot);
	// The loaded document of exactly that name (case-sensitive), searched
	// up to the first empty slot; null when absent.
	OrvelProject* FindDocument(const TCHAR* Name) const;
	// The page of that id in the loaded documents (slots in order), null.
	OrvelPage* FindPage(DWORD Id) const;

	// Showing pages: each answers the page object, or null (and nothing
	// changes) when no document has the page.
	FMenuPage* SwitchToPage(const TCHAR* PageId);
	FMenuPage* ShowPageById(DWORD Id, bool bOverlay);
	FMenuPage* OpenPage(const TCHAR* PageId, bool bOverlay, bool bPopTop);
	FMenuPage* OpenPageById(DWORD Id, bool bOverlay, bool bPopTop);
	FMenuPage* ShowPage(OrvelPage* Page, bool bOverlay);
	// The page object of the top page, or null.
	FMenuPage* GetTopPageObject() const;

	// The frame: the top page's pre-tick, the page stack's update in whole
	// milliseconds, the draw, and a menu key (null for keys the menus do
	// not map): non-zero when the menus consumed it.
	void PreTick();
	void Tick(FLOAT DeltaSeconds);
	void Draw();
	INT HandleInput(const OrvelEvent* Key, bool bPressed, FLOAT Value);

	// Cues and music.
	void PlayCue(const TCHAR* Name);
	void PlayMusic(const TCHAR* Name, bool bForce);
	void StopMusic(const TCHAR* Name);
	USound* LoadSound(const TCHAR* SoundName);

	// The options record.
	INT ApplyOptions();
	// Its controller part, from the given values: the control type's key
	// group (type 0 group 0, type 1 group 4, other types none) on the
	// viewport's controller (or its input without one), the inverted look
	// and the controller's "SetAimingHelp" event; answers whether the
	// event was found.
	INT ApplyControlOptions(INT ControllerType, BYTE bInvertAim, BYTE bAimingHelp);
	// Its game part on the viewport's controller: the crosshair byte and
	// the option-off bits of training, hints, subtitles, suppression icons
	// and ally names, from these values in that order.
	void ApplyGameOptions(const BYTE (&Values)[MENU_GAME_OPTIONS]);
	void ResetOptions() { ResetOptionsRecord(Options); }
	void SaveStateToVram();
	void RestoreOptionsFromBoot();
	void ReapplyOptions();
	// Takes a record from outside (a memory image's) as the live record
	// and its saved copy, after the record check.
	void RestoreOptionsRecord(const BYTE* Record, INT Size);

	// The status bytes the result and connection pages and the engine set
	// and read for each other.
	enum EStatus
	{
		STATUS_HostQuit,
		STATUS_HostRestart,
		STATUS_ClientQuit,
		STATUS_ClientRestart,
		STATUS_ClientLeft,
		STATUS_ConnectionFailed,
		STATUS_ContinueFailed,
		STATUS_HostSpectated,
		STATUS_Count
	};

	FOptionsRecord Options{};
	// The copy the memory-card manager loads into and saves from.
	FOptionsRecord SavedOptions{};
	UViewport* Viewport = nullptr;
	AActor* LevelInfo = nullptr;
	ULevel* Level = nullptr;
	BYTE bInGame = 0;
	const TCHAR* LocalizationPackage = "NewLocalize";
	const TCHAR* LanguageExt = "int";
	BYTE Status[STATUS_Count] = {};
	OrvelProject* Documents[MENU_DOCUMENT_SLOTS] = {};
	TCHAR DocumentNames[MENU_DOCUMENT_SLOTS][MENU_DOCUMENT_NAME_SIZE] = {};
	BYTE bInputEnabled = 1;
	struct FCue
	{
		const TCHAR* Name = nullptr;
		USound* Sound = nullptr;
	};
	FCue Cues[MENU_CUE_COUNT];
	INT OptionsChanged = 0;
	BYTE bDrawPages = 1;
	// Which memory-stick request a page started last and whether its end
	// has been taken (frontend/pages/MemoryStickMonitor.h); 0 none yet.
	INT MemoryCardState = 0;
	// Set before each profile save of the pause page; nothing reads it yet.
	BYTE bProfileWrite = 0;

private:
	void RegisterCues();
	void ReleaseCues();
	USound* CueSound(const TCHAR* Name);
	bool CanPlay(APlayerController*& Player, UAudioSubsystem*& Audio) const;
	void ResolveStringTexts(OrvelPage* Page);
	FMenuPage* AttachPage(OrvelPage* Page, bool bOverlay, bool bReplaceListeners);
};

// Makes the menus' final blend once per run (kept from collection) and
// hands it to the menu drawing.
void EnsureMenuFinalBlend();
// A new boot pass: the blend lay in the old object system.
void ForgetMenuFinalBlend();

// The one manager, or null.
extern FMenuManager* GMenuManager;
// Set while a music cue of the manager plays.
extern BYTE GMenuMusicPlaying;
