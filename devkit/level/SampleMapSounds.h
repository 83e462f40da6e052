#pragma once
#include "core/base/Types.h"
#include "core/math/Vector.h"

class ALevelInfo;
class ULevel;
class UObject;

// The sample maps' sound sources beyond their zone ambience (the sound
// events of devkit/sound/SampleSound.h, by name):
// - on the menu map, the music player ("Music0") plays the menu's theme;
// - on the mission, the music player stands just inside the second room:
//   it plays the menu's theme, which hands over to the calm theme after
//   its first part, and the tense theme when the player's pawn walks into
//   it; the fountain's water plays at the fountain ("FountainSound0") and
//   the first crate hums, both positioned.

// Where the mission's music player stands, and its cylinder.
constexpr FVector SampleMusicCueAt(720.f, 256.f, 64.f);
constexpr FLOAT SampleMusicCueRadius = 48.f;
constexpr FLOAT SampleMusicCueHeight = 96.f;

void PlaceSampleMenuSounds(UObject* Package, ULevel* Level, ALevelInfo* Info);
void PlaceSampleMissionSounds(UObject* Package, ULevel* Level, ALevelInfo* Info);
