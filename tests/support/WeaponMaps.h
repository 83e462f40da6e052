#pragma once
// A map package of weapons whose values no script would give them, saved
// with the package saver as a map holds them (the engine's and the
// inventory package's classes with their script parts must be in memory):
// the level "MyLevel" of one box room with its level info; a game pawn
// with a player controller holding "OddGun", a weapon whose current fire
// mode is -3, its first mode's ammunition index 200, its second's -7 and
// its third (an instant fire) 3, with one ammunition of -5 rounds, a clip
// of 9 in a clip size of 2 and a fire wish for every mode; "LooseFire",
// an instant fire of no weapon or instigator with a trace length of -1 and
// huge damage ranges and scale; and "OddRifle", a zoomed wargame weapon of
// the holder's with a sway period of 0, a speed limit of -30, a huge scale
// and a huge first-person field of view; three grenades in the holder's
// hand with a gravity scale, a lob distance and a pitch span of 0, and a
// K98 lying beside him while his inventory chain loops on "OddGun".
#include <string>

std::string WriteWeaponMap(const char* Filename);

class ULevel;
// Runs the weapons' operations on what Level holds: every weapon's fire
// contract over the modes -1 to 7, its ammunition questions, the link's
// answers and a few ticks; every wargame weapon's sway in both modes and a
// few amplitudes; every instant fire's trace from its place; every
// grenade's lob, throw and a few ticks; every pickup's answer for each
// pawn and its pickup point. Answers a fault (a sway speed that is no
// finite number, a rate that is no number, a grenade's place or velocity
// that is no finite number), else null.
const char* ExerciseWeapons(ULevel* Level);
