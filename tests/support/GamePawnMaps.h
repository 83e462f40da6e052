#pragma once
// A map package of game pawns, saved with the package saver as a map holds
// them (the engine's and the game base package's classes with their script
// parts must be in memory): the level "MyLevel" of one box room, its level
// info and path node, a pawn list (German side: the game pawn class) whose
// lists hold none, a dead pawn, a destroyed pawn (marked deleted and out of
// the level) and a living pawn with a tick divider of 15, an inventory
// chain that comes back on itself, a claimed point and a controller whose
// route runs over the path node.
#include <string>

std::string WriteGamePawnMap(const char* Filename);

// A map package of the game's soldiers (the soldiers' script package must
// be in memory too), of values no soldier should meet: a level info of
// difficulty 1 that asks for the alternative turn fatigue; a German soldier
// whose aim poses name no sequence, with a tick divider of -1, a negative
// turn fatigue interval and threshold, and an AI controller; an American
// soldier a player controller possesses (the level's local player), whose
// regeneration rates are 0 and negative and whose accumulator is huge, on a
// mounted weapon it has not got; a wargame pawn drawn as a static mesh
// with a pending burst and recovery and pulse values far out of range; and
// a plain infantry soldier. All four are on the level's pawn list.
std::string WriteSoldierMap(const char* Filename);
