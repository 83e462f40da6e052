#pragma once

class ALevelInfo;
class ULevel;
class UObject;

// The bunker's objective marker: "BunkerObjectiveIcon", an objective icon
// class ("InWorldObjectiveIcon") of the HUD package whose
// ShouldDrawForPlayer answers true while the bunker objective is not
// completed (the level's mission manager's record of it, devkit/game/
// SampleMissionScript.h, is missing or not 2), in gold and hidden by walls, and
// "BunkerIcon0" of it over the bunker trigger in room B, the icon of
// "BunkerBeacon0" (its MyInWorldIcon) and marking it; the wargame HUD
// lists it among its in-world icons as it lists every placed icon. The
// HUD's icon pass leaves objective icons out: the wargame HUD's script
// event UpdateInspectors draws the icons of its enabled beacons.
extern const char SampleObjectiveIconClassName[];

// Builds the class in Package (the HUD package) and the wargame HUD's
// UpdateInspectors; false when a member is missing.
bool AddSampleObjectiveIcon(UObject* Package);

// Places "BunkerIcon0" in the mission map (after "BunkerBeacon0"), the
// beacon's icon; nothing without the class.
void PlaceSampleObjectiveIcon(UObject* Package, ULevel* Level, ALevelInfo* Info);
