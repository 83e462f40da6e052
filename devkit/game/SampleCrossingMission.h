#pragma once

class ALevelInfo;
class ATank;
class ULevel;
class UObject;

// The tank map's mission ("CrossingMission0", of the class
// CrossingMissionScript, over the sample mission's BeachMissionScript of
// the scripted-event package, whose objective panel, records, end pages
// and death state it keeps):
//
//   function bool PanzerStanding() { return Panzer != None && Panzer.Health >= 1; }
//   auto state Crossing
//   {
//   Begin:
//       ShowObjective("DestroyPanzer", "Destroy the Panzer", 1, 0);
//   Watch:
//       WaitForAbsoluteTime(GetAbsoluteTime() + 0.25);
//       if (PanzerStanding())
//           goto Watch;
//       ShowObjective("DestroyPanzer", "Destroy the Panzer", 2, 4);
//       WaitForAbsoluteTime(GetAbsoluteTime() + 4);
//       SetObjective("Mission", 2);
//       OpenMissionMenu(0);                       // won
//   }
//
// A destroyed tank stays in the level with its health at 0 or below. The
// player's death takes the script to the death state "PlayerIsDead" (the
// open objective failed, the failed page) as every triggered script is
// taken there: the map's game, "SampleCrossingGame" (the engine's plain
// game with the story rules' Killed, devkit/game/GameplayScript.h), sets
// the level's bPlayerDead when the player is killed.
extern const char SampleCrossingMissionClassName[];
extern const char SampleCrossingObjectiveName[];
extern const char SampleCrossingObjectiveText[];
extern const char SampleCrossingGameClassName[];
// How often the mission looks at the Panzer.
constexpr float SampleCrossingWatchSeconds = 0.25f;

// Builds the class into Package (the scripted-event package, after the
// sample mission's script class); false when a member is missing.
bool AddSampleCrossingMission(UObject* Package);

// Places "CrossingMission0" watching Panzer and the mission manager
// "MissionMan0" its records go to (the map's game spawns none), and builds
// the map's game into Package, which the level info names as its game
// class; nothing without the mission's class in memory.
void PlaceSampleCrossingMission(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Panzer);
