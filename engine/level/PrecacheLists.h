#pragma once
#include "core/config/URL.h"
#include "core/containers/Array.h"

class ULevel;

// The precache lists of a map load: fixed lists of assets and script
// classes that multiplayer and skirmish play, the lobby menus and the
// soldiers need but the map's own package may not reference. Each routine
// loads its list (a name that does not load is skipped) and marks every
// object it obtains with the keep flag, so that garbage collection never
// purges it and nothing loads in the middle of play. The offline build
// has only the sound list; the other three do nothing there.
void PrecacheLobbyMenuClasses(ULevel* Level, const FURL& URL);
void PrecacheCharacterAssets(ULevel* Level, const FURL& URL);
void PrecacheMultiplayerWeapons(ULevel* Level, const FURL& URL);
void PrecacheMultiplayerSounds(ULevel* Level, const FURL& URL);

// One entry of a list: a script class, or an object of the named class
// ("Texture", "LodMesh", "MeshAnimation", "Sound").
struct FPrecacheRequest
{
	const TCHAR* ClassName; // null for a script class
	const TCHAR* Name;
};
enum EPrecacheList
{
	PRECACHE_LobbyMenuClasses,
	PRECACHE_CharacterAssets,
	PRECACHE_MultiplayerWeapons,
	PRECACHE_MultiplayerSounds,
};
// What List asks to load for this level and URL, in order (the routines
// above load exactly this).
void GetPrecacheRequests(EPrecacheList List, ULevel* Level, const FURL& URL, TArray<FPrecacheRequest>& Out);
