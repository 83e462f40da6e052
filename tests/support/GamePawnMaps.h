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
