#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ULevel;
class UObject;

// The bunker's beacon: "BunkerBeacon", a beacon class ("jexBeacons") of
// the HUD package whose Tick lists the beacon in the first entry of every
// wargame HUD's Beacons (the compass marks it), and "BunkerBeacon0" of it
// in room B at the bunker trigger, enabled from the start. The mission's
// script (devkit/game/SampleMissionStory.h) shows the bunker's objective
// with the text below, once reached for SampleObjectivePanelSeconds.
extern const char SampleBunkerBeaconClassName[];
extern const char SampleBunkerObjectiveText[];
constexpr float SampleObjectivePanelSeconds = 4.f;

// Builds the class in Package (the HUD package); false when a member is
// missing.
bool AddSampleBunkerBeacon(UObject* Package);

// Places "BunkerBeacon0" in the mission map; nothing without the class.
void PlaceSampleBunkerBeacon(UObject* Package, ULevel* Level, ALevelInfo* Info);
