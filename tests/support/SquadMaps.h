#pragma once
// A map package of squads whose slots no script would fill so, saved with
// the package saver as a map holds them (the engine's and the game base
// package's classes with their script parts must be in memory): the level
// "MyLevel" of one box room, its level info and a path node; "LoopUnit",
// listed as its own sub-unit and with "CycleUnit" (whose sub-unit it is in
// turn), with a member count of 40 and a starting member count of 200 over
// a living soldier, a dead one and empty slots, bound for the path node;
// and "LoopController", its controller, queueing the path node twice.
#include <string>

std::string WriteSquadMap(const char* Filename);

class ULevel;
// Runs every squad operation on the units and controllers of Level (those
// a loaded map holds); the answers are not looked at.
void ExerciseSquads(ULevel* Level);
