#pragma once
#include "core/base/Types.h"

class ULevel;
class UObject;

// The sample disc's skirmish map "SKR_SAMPLE": the mission map's rooms
// (devkit/level/MissionMap.h) with their walls, shell and sky, a light
// under each room's ceiling, path nodes in both rooms and the doorway and
// two player starts in room A ("PlayerStart0" for the first player,
// "PlayerStart1" for the second), with the route graph built by the path
// builder. Its level info, of the map's script class "SampleSkirmishInfo",
// answers the start page's "IsClientReady" (a second player's controller
// is in the level) and takes its "StartSkirmishGame" (nothing to do), and
// names the skirmish game info
// "jexGameplay.WargameSkirmish" (devkit/game/GameplayScript.h) as its game
// class, when that class is in memory. The skirmish ends at its two
// player triggers by room A's west wall: won at the objective behind the
// second player start, lost at the minefield behind the first, on both
// consoles of a two-console game
// (devkit/game/SampleSkirmishEnd.h). Nothing else: no soldiers, no
// mission script, so the map stays small beside the mission's.

// The name the mission list uses for it, and the file it is saved as.
extern const TCHAR SampleSkirmishName[];
extern const TCHAR SampleSkirmishFile[];

// Builds the map's level (named "MyLevel") into Package; the engine
// classes must be registered.
ULevel* BuildSampleSkirmishLevel(UObject* Package);

// Builds it into a new package and saves it to Filename through the
// global file manager; the engine classes must carry their script parts.
// False when the save failed.
UBOOL WriteSampleSkirmishMap(const TCHAR* Filename);
