#pragma once
// A map package of weapons whose values no script would give them, saved
// with the package saver as a map holds them (the engine's and the
// inventory package's classes with their script parts must be in memory):
// the level "MyLevel" of one box room with its level info; a game pawn
// with a player controller holding "OddGun", a weapon whose current fire
// mode is -3, its first mode's ammunition index 200, its second's -7 and
// its third (an instant fire) 3, with one ammunition of -5 rounds, a clip
// of 9 in a clip size of 2 and a fire wish for every mode; and "LooseFire",
// an instant fire of no weapon or instigator with a trace length of -1 and
// huge damage ranges and scale.
#include <string>

std::string WriteWeaponMap(const char* Filename);

class ULevel;
// Runs the weapons' operations on what Level holds: every weapon's fire
// contract over the modes -1 to 7, its ammunition questions, the link's
// answers and a few ticks; every instant fire's trace from its place.
void ExerciseWeapons(ULevel* Level);
