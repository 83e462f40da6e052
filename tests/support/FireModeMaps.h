#pragma once
// A map package of the game's fire modes with values no script would give
// them, saved as a map holds them (the engine's and the inventory
// package's classes with their script parts must be in memory): in the
// level of FTestMap, a game pawn with a player controller and a secondary
// item without a held model, holding "ModeRifle" (an M1 whose rifle mode
// shoots every 0 s with a huge burst jitter, whose strike comes every
// -5 s and whose third mode uses the held-model-less item),
// "BorrowedRifle" (an M1 given the Flakvierling's and the mortar's fire
// modes) and "OddSmg" (a Thompson whose automatic fire takes ammunition
// entry 9 every -1 s).
#include <string>

std::string WriteFireModeMap(const char* Filename);

class ULevel;
// Runs every fire mode of Level: its shot, its firing effects, its stop
// check and its timing reset, and a few ticks. Answers a fault (a next
// shot time that is no number), else null.
const char* ExerciseFireModes(ULevel* Level);
