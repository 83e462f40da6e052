#pragma once

class ALevelInfo;
class FConfigCache;
class UClass;

// The sample's texts the wargame HUD shows beyond its own section: the
// items' names of the pickup offers, key "PickupName" of each item's
// section of "jexinventory.int" (the rifle, "SampleRifle"; the hand
// grenade, "UsableHandGrenade").
void WriteSampleItemNames(FConfigCache& Cache);

// The mission's title card: its texts in section "LevelInfo0" of the
// map's own localisation ("M01_BEACH.int": "Title", "TitleLocation",
// "TitleDay", "TitleDate"), the level info's localisation name and its
// card shown from the start (state 1 over black, faded in over 1.5 s,
// the compass's north at yaw 0).
void WriteSampleMapTexts(FConfigCache& Cache);
void SetSampleTitleCard(ALevelInfo* Info);

// The story rules' part of the card: the map's texts read under the map's
// own name (no "S_" prefix), and 3 s after the game begins its timer
// fades the card out (state 2 from that time), until the mission's script
// takes the card over.
//
//   event BeginPlay() { SetTimer(SampleTitleCardSeconds, false); }
//   event Timer() { Level.TitleCardState = 2; Level.TitleCardStart = Level.TimeSeconds; }
bool AddSampleTitleCardTimer(UClass* Game);
constexpr float SampleTitleCardSeconds = 3.f;
