#pragma once
class ALevelInfo;
class ULevel;
class UObject;

// The sample mission's squads, when the game base package's script holds
// the unit's part: "UnitUSA0" (an ordinary unit of the two riflemen, led
// by Rifleman0, bound for PathNodeA1) and "UnitGerman0" (a unit that
// stands on its centroid: German0 to German2, led by German0, bound for
// PathNodeB2, Tag "GermanSquad" for the mission's script), each with its controller ("UnitCtrlUSA0",
// "UnitCtrlGerman0": the unit AI's infantry controller once the AI
// package's script part is in memory, else a plain one); the American one
// queues the doorway node and holds PathNodeB1 back for the bunker's
// trigger (its Tag the trigger's Event), and its unit moves in formation.
// The members' Unit names their unit. Run after the soldiers are placed.
void PlaceSampleSquads(UObject* Package, ULevel* Level, ALevelInfo* Info);
