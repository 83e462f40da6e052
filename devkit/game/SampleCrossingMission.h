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
//   function bool PlayerStanding()
//   {
//       local PlayerController PC;
//       PC = Level.GetLocalPlayerController();
//       if (PC == None) return true;
//       return PC.Pawn != None && PC.Pawn.Health >= 1;
//   }
//   auto state Crossing
//   {
//   Begin:
//       ShowObjective("DestroyPanzer", "Destroy the Panzer", 1, 0);
//   Watch:
//       WaitForAbsoluteTime(GetAbsoluteTime() + 0.25);
//       if (PanzerStanding())
//       {
//           if (!PlayerStanding())
//               GotoState('PlayerIsDead');   // the open objective failed, the failed page
//           goto Watch;
//       }
//       ShowObjective("DestroyPanzer", "Destroy the Panzer", 2, 4);
//       WaitForAbsoluteTime(GetAbsoluteTime() + 4);
//       SetObjective("Mission", 2);
//       OpenMissionMenu(0);                       // won
//   }
//
// The crossing plays under the engine's plain game, whose Killed sets no
// level flag for the player's death: the mission looks at the player's
// pawn itself, as it looks at the Panzer's health (a destroyed tank stays
// in the level with its health at 0 or below).
extern const char SampleCrossingMissionClassName[];
extern const char SampleCrossingObjectiveName[];
extern const char SampleCrossingObjectiveText[];
// How often the mission looks at the Panzer and the player.
constexpr float SampleCrossingWatchSeconds = 0.25f;

// Builds the class into Package (the scripted-event package, after the
// sample mission's script class); false when a member is missing.
bool AddSampleCrossingMission(UObject* Package);

// Places "CrossingMission0" watching Panzer and the mission manager
// "MissionMan0" its records go to (the crossing's plain game spawns
// none); nothing without the class in memory.
void PlaceSampleCrossingMission(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Panzer);
