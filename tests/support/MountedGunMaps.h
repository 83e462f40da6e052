#pragma once
// A map package of manned guns with values no script would give them,
// saved as a map holds them (the engine's and the inventory package's
// classes with their script parts must be in memory): in the level of
// FTestMap, MG42s whose crew index is 5 ("FarCrewMG42") and -1
// ("NegativeCrewMG42"), one with pose ranges of 0 and a pitch limit of a
// quarter turn ("QuarterPitchMG42"), each on a mount without animations
// and manned by an AI soldier, and a usable gun with pose ranges of 0 used
// by a player's soldier ("ZeroRangeUsableGun").
#include <string>

std::string WriteMountedGunMap(const char* Filename);

class ULevel;
// Starts each manned gun's fire, aims it along its mount, straight up and
// behind it a few times and ticks it. Answers a fault (a crew index other
// than 0 that starts fire, a gun placed or turned to no finite place, or an
// aim pose whose weights are no finite numbers), else null.
const char* ExerciseMountedGuns(ULevel* Level);
