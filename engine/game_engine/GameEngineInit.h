#pragma once
#include "core/base/Types.h"
#include "core/containers/String.h"

class FURL;
class UObject;

// What the game engine's init (UGameEngine::Init) leaves for the rest of
// the engine.

// The map name that names the map's sound banks.
constexpr INT SOUND_BANK_MAP_NAME_SIZE = 64;
extern TCHAR SoundBankMapName[SOUND_BANK_MAP_NAME_SIZE];
// The loading-progress value, 0 to 1, that the loading bar shows; the
// audio subsystem raises it while the map's banks load.
extern FLOAT GLoadingProgress;
// The viewport the init made (the skeletal-mesh drawing reads it).
extern UObject* GameViewport;
// The scene drawing's texture per surface kind (entry 0 always empty);
// all empty on the menu map.
constexpr INT TACTICAL_VIEW_TEXTURES = 10;
extern UObject* TacticalViewTextures[TACTICAL_VIEW_TEXTURES];
// Set when a skirmish map starts as a listen host.
extern BYTE SkirmishHostStarted;

// How the game was started (the FGameEngineLink::Start* values) from the
// start URL, its token and the command line: "Listen" (2 with
// "maxplayers=1", else 3), "?port=" in the line 3, the switch "ssk" 2, a
// map containing "menumap" 4, else 1.
INT ChooseStartMode(const FURL& StartURL, const TCHAR* Token, const TCHAR* CommandLine);
// The sound bank map name for a start URL's map and start mode: story maps
// use their UMD name of kind 2 (else kind 5), skirmish and network maps of
// kind 3, the menu map and maps the mission list does not know "menumap0".
// With the whole word "Editor" on the command line and a "(" in it, the
// text between the first "(" and the next ")" instead.
FString ChooseSoundBankMapName(const FURL& StartURL, INT StartMode, const TCHAR* CommandLine);
