#pragma once
// A map package of tanks whose records no editor would write, saved with
// the package saver as a map holds them (the engine's and the game's
// classes with their script parts must be in memory, the vehicles' among
// them): the level "MyLevel" of one box room and its level info; Shermans
// "TwoWheels" (two records, a wheel a track), "HundredWheels" (counts of
// 100 over eight records), "NegativeCounts" (-2 and 6 over eight),
// "FlatWheels" (eight records of size 0), "NoDivisor" (a tread pan rate
// divisor of 0, a tread panner and a wheel rotator a track) and
// "NoTopSpeed" (a top speed of 0 and full steering and throttle); a Panzer
// IV "Panzer" with its controller; the gun controllers "WrongModelGun" (a
// Sherman's main gun bound to the Panzer and its controller),
// "NoMeshMainGun" and "NoMeshBowGun" (TwoWheels's, which has no mesh,
// under its controller) and "ZeroWeightsGun" (a range of 0 and every
// weight 0); a Sherman "WrongBones" whose mesh has none of the bones its
// names ask for, with its main and bow guns "WrongBonesMainGun" and
// "WrongBonesBowGun" under its controller and its top gun
// "ZeroRangeTopGun" (an M10's, aim ranges 0, manned by the Panzer, with
// its fire mode; the flashes are transient, so a map holds none); and the
// anti-tank records of tests/support/AntiTankMaps.h.
#include <string>

std::string WriteTankMap(const char* Filename);

class ULevel;
// Steps every tank of Level (those a loaded map holds) three times through
// its physics step and its per-frame job; a fault when a tank's place or
// its track speeds are no finite numbers, or when a tank the map gave
// counts that do not fit its records has moved, else null.
const char* ExerciseTanks(ULevel* Level);
// Then its gun controllers: every tank queued (the aim point and seen time
// set), three beats of the timer each followed by an aim step toward the
// current target and the model's tick job; a fault when a priority is no
// number within 0..1, a turret angle left its range, or a gun turned a
// tank not of its model.
const char* ExerciseTankGuns(ULevel* Level);
// Then its top machine guns: aimed all round, fired, zoomed and stopped,
// and fired with a flash of each class spawned without emitters; a fault
// when a manned top gun's aim left its limits; then its anti-tank guns
// and crews (ExerciseAntiTankGuns).
const char* ExerciseTankTopGuns(ULevel* Level);
