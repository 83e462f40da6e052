#pragma once
#include "core/base/Types.h"

class ULevel;
class UObject;

// The two maps the game engine loads at start-up on the sample disc:
// - the entry map "Entry": a level info and a box room (0 to 256 on each
//   axis);
// - the menu map "Menumap0": a room (0 to 1024 x 0 to 768 x 0 to 384)
//   with a player start in its middle and two lights under its ceiling.
// Each level is named "MyLevel"; its actor list starts with the level
// info and the default brush "Brush0". The game of both is the one the
// engine picks (the menu map names none). The online module's menu map
// for a boot whose network failed, "Menumap01", is the same room.

extern const TCHAR EntryMapName[];
extern const TCHAR EntryMapFile[];
extern const TCHAR MenuMapName[];
extern const TCHAR MenuMapFile[];
extern const TCHAR NetworkMenuMapName[];
extern const TCHAR NetworkMenuMapFile[];

// Build the levels into Package; the engine classes must be registered.
ULevel* BuildEntryLevel(UObject* Package);
ULevel* BuildMenuLevel(UObject* Package);

// Build each into a new package of its name and save it to Filename
// through the global file manager; the engine classes must carry their
// script parts. False when the save failed.
UBOOL WriteEntryMap(const TCHAR* Filename);
UBOOL WriteMenuMap(const TCHAR* Filename);
UBOOL WriteNetworkMenuMap(const TCHAR* Filename);
